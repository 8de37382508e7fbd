// Spring materials of the joints between frame elements (mola.txt, unit 65): elastic stiffness
// and moment-rotation diagram of each material, segment slopes and hinge stiffnesses.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/diagram.hpp"
#include "common/fatal.hpp"
#include "common/readcheck.hpp"
#include "model/topology.hpp"

namespace model {

void lemola(Ctx& c) {
    ModelState& m = c.mdl;
    fort::ListReader& rd = c.io.in(65);
    auto& log = c.io.out(50);
    constexpr int npmax = 100;

    rd.skip();
    rd.read(fort::item(m.nmatmola, "number of spring materials"));
    if (m.nmatmola < 0) rd.fail("a number of spring materials of 0 or more");
    rd.check_count(m.nmatmola, "the number of spring materials");
    log.list({"numero de materiais de mola"});
    m.rigidez.allocate(m.nmatmola);
    m.ntrechos.allocate(m.nmatmola);
    rd.skip();
    rd.skip();
    log.list({"rigidez para tipos de molas"});
    log.list({"tipo,rigidez"});
    // A type given twice would leave another without a line, its stiffness 0.
    fort::ItemBlock types(rd, m.nmatmola, "spring type");
    for (int l = 1; l <= m.nmatmola; ++l) {
        int t = 0;
        double k = 0.0;
        rd.begin();
        t = fort::read_in_range(rd, 1, m.nmatmola, "spring type number");
        types.take(t);
        fort::get_finite(rd, k, "stiffness");
        // The spring law divides by k0 + kplast and its hinges are defined against k0.
        if (!(k > 0.0))
            rd.fail("spring type " + std::to_string(t) + ": stiffness " + fort::real_text(k) +
                    "; expected a positive elastic stiffness");
        m.rigidez(t) = k;
        log.list({t, m.rigidez(t)});
    }
    m.momento.allocate(m.nmatmola, npmax);
    m.giro.allocate(m.nmatmola, npmax);
    m.kseg.allocate(m.nmatmola, npmax);
    m.kplast.allocate(m.nmatmola, npmax);
    // line of the file that last gave each diagram point, for the message on a vertical segment
    std::vector<long> ptline(static_cast<std::size_t>(m.nmatmola) * npmax, 0);
    fort::ItemBlock diagrams(rd, m.nmatmola, "spring material");
    for (int b = 1; b <= m.nmatmola; ++b) {
        rd.skip();
        log.list({"material, num.de trechos de diagram. incl. elast."});
        int mat = 0, nt = 0;
        rd.begin();
        mat = fort::read_in_range(rd, 1, m.nmatmola, "spring material number");
        diagrams.take(mat);
        rd.get(nt, "number of segments");
        const long segments_line = rd.record_line();
        // The diagram has at least its elastic segment: with none, the joint would have no
        // spring law at all and turn into a free hinge.
        if (nt < 1 || nt > npmax - 1)
            rd.fail("spring material " + std::to_string(mat) + ": number of segments " + std::to_string(nt) +
                    "; expected 1 to " + std::to_string(npmax - 1) +
                    " (the segments of its moment-rotation diagram, the elastic one included)");
        c.pw().imola = mat;
        m.ntrechos(mat) = nt;
        rd.skip();
        log.list({"ponto do grafico, momento, giro"});
        std::vector<char> given(static_cast<std::size_t>(npmax) + 1, 0);  // points of this block
        for (int l = 1; l <= nt + 1; ++l) {
            int p = 0;
            double mo = 0.0, gi = 0.0;
            rd.begin();
            p = fort::read_in_range(rd, 1, npmax, "diagram point number");
            fort::get_finite(rd, mo, "moment");
            fort::get_finite(rd, gi, "rotation");
            // The spring law starts its diagram at zero moment and rotation: it takes the moment of
            // point 1 as the moment below which the spring stays elastic, and the rotations of the
            // later points as breakpoints of the whole rotation, so a first point elsewhere would
            // give a law that does not follow the diagram.
            if (p == 1 && (mo != 0.0 || gi != 0.0))
                rd.fail("diagram point 1 of spring material " + std::to_string(mat) + ": moment " + fort::real_text(mo) +
                        ", rotation " + fort::real_text(gi) +
                        "; expected the origin, moment 0 and rotation 0 (the diagram starts at zero moment and "
                        "rotation)");
            // The joint update divides by the rotation of every point after the first.
            if (p >= 2 && !(gi > 0.0))
                rd.fail("diagram point " + std::to_string(p) + " of spring material " + std::to_string(mat) +
                        ": rotation " + fort::real_text(gi) +
                        "; expected a positive rotation for every point after the first");
            m.momento(mat, p) = mo;
            m.giro(mat, p) = gi;
            ptline[static_cast<std::size_t>(mat - 1) * npmax + (p - 1)] = rd.record_line();
            given[static_cast<std::size_t>(p)] = 1;
            log.list({p, m.momento(mat, p), m.giro(mat, p)});
        }
        // The segments use points 1 to nt + 1: a block that leaves one out (a point number given
        // twice) would take it as 0 or as a value from an earlier block.
        for (int k = 1; k <= nt + 1; ++k)
            if (!given[static_cast<std::size_t>(k)])
                rd.fail("point " + std::to_string(k) + " of spring material " + std::to_string(mat) +
                        " was never given; expected point numbers 1 to " + std::to_string(nt + 1) + " in its block");
        // A point line beyond the segments + 1 of the count would be taken for the next block's
        // comment line, or left unread after the last block: it stops where it stands.
        const std::string diagram = "the diagram of spring material " + std::to_string(mat);
        fort::check_block_end(rd,
                              {rd.name(), "the point count (segments + 1) of spring material " + std::to_string(mat),
                               nt + 1, segments_line},
                              diagram, 3);
    }
    rd.check_rest("the last diagram");  // values left on the last line, and lines after it, warned about
    for (int mat = 1; mat <= m.nmatmola; ++mat) {
        const double k0 = m.rigidez(mat);
        const int n = m.ntrechos(mat);
        std::vector<double> x, y;
        std::vector<long> lines;
        for (int k = 1; k <= n + 1; ++k) {
            x.push_back(m.giro(mat, k));
            y.push_back(m.momento(mat, k));
            lines.push_back(ptline[static_cast<std::size_t>(mat - 1) * npmax + (k - 1)]);
        }
        const std::string material = "spring material " + std::to_string(mat);
        const fort::DiagramNames names{"rotation", "moment", "rotations", "moments", "elastic stiffness", material, "the spring rule",
                                       "hardening diagrams",
                                       [&](int p) { return "point " + std::to_string(p) + " of " + material; }};
        // A segment as steep as the elastic spring has a rigid hinge: the series formula would
        // divide by a difference that is zero or rounding noise of either sign.
        const auto seg = fort::check_diagram(rd.name(), x, y, lines, k0, names);
        for (int k = 1; k <= n; ++k) {
            const double ks = seg[static_cast<std::size_t>(k - 1)].slope;
            m.kseg(mat, k) = ks;
            m.kplast(mat, k) = seg[static_cast<std::size_t>(k - 1)].as_steep ? std::numeric_limits<double>::infinity()
                                                                             : k0 * ks / (k0 - ks);
        }
    }
}

void choose_item_springs(Ctx& c) {
    ModelState& m = c.mdl;
    // End of element e at node i: 2 when i is its last node, else 1.
    auto end_at = [&](int e, int i) {
        for (int r = 1; r <= m.notp; ++r)
            if (m.incp(e, r) == i) return r == m.notp ? 2 : 1;
        return 1;
    };
    auto names_material = [&](int code) { return code >= 1 && code <= m.nmatmola; };
    for (int i = 1; i <= m.nnos; ++i)
        for (int j = 1; j <= m.nitem(i); ++j) {
            const int e1 = m.lcp(i, 1), e2 = m.lcp(i, m.itemno(i, j));
            const int c1 = m.m2(e1, end_at(e1, i)), c2 = m.m2(e2, end_at(e2, i));
            // The message names the end-condition lines of the codes at fault (of both, when neither
            // names a material).
            const auto joint = [&](bool first, bool second) {
                const std::string l1 = std::to_string(m.end_conditions_line(e1));
                const std::string l2 = std::to_string(m.end_conditions_line(e2));
                const std::string where =
                    first && second ? "lines " + l1 + " and " + l2 + " (the frame end conditions of elements " +
                                          std::to_string(e1) + " and " + std::to_string(e2) + ")"
                                    : "line " + (first ? l1 : l2) + " (the frame end conditions of element " +
                                          std::to_string(first ? e1 : e2) + ")";
                return "pavimento.txt, " + where + ": the joint of frame elements " + std::to_string(e1) + " and " +
                       std::to_string(e2) + " at node " + std::to_string(i) + " has the spring codes " +
                       std::to_string(c1) + " and " + std::to_string(c2);
            };
            // A code that is not negative must name a material: 0 names none.
            const bool bad1 = c1 >= 0 && !names_material(c1), bad2 = c2 >= 0 && !names_material(c2);
            if (bad1 || bad2)
                stop_run(c, joint(bad1, bad2) + "; expected spring materials 1 to " + std::to_string(m.nmatmola) +
                                " of mola.txt, or a negative code for none");
            int mat;
            if (c1 >= 0 && c2 >= 0)
                mat = m.rigidez(c1) > m.rigidez(c2) ? c2 : c1;  // the softer spring; a tie keeps c1
            else if (c1 >= 0)
                mat = c1;
            else if (c2 >= 0)
                mat = c2;
            else if (m.nmatmola == 1)
                mat = 1;
            else
                stop_run(c, joint(true, true) + ": both negative, and mola.txt has " + std::to_string(m.nmatmola) +
                                " spring materials; expected a spring material on at least one side, or exactly one "
                                "material in mola.txt");
            m.item_spring(i, j) = mat;
        }
}

}  // namespace model
