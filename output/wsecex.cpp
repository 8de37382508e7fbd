// Frame sections along the elements: one copy of its section mesh per frame element, with the
// positions the section node arrays hold at the first axial station.
#include <array>
#include <vector>

#include "common/viewer.hpp"
#include "driver/analise.hpp"
#include "output/writers.hpp"

namespace output {

SectionViewSize section_view_size(const Ctx& c) {
    const auto& m = c.mdl;
    SectionViewSize t;
    for (int e = 1; e <= m.nelp; ++e) {
        t.nodes += c.fcs.nnosec(m.isecp(e));
        t.triangles += c.fcs.nelsec(m.isecp(e));
    }
    return t;
}

int wsecex_unit(int nelp) {
    if (nelp <= 9) return 500;
    if (nelp <= 99) return 5000;
    if (nelp <= 999) return 50000;
    if (nelp <= 9999) return 500000;
    if (nelp <= 99999) return 5000000;
    return 0;
}

namespace {

// Where each node of each section type first appears: triangle t and local node k of the first
// incidence entry naming it, triangles and local nodes scanned in order; t = 0 when none does.
struct Place {
    int t = 0, k = 0;
};

std::vector<std::vector<Place>> first_places(const framesec::FrameSectionState& s) {
    std::vector<std::vector<Place>> where(static_cast<std::size_t>(s.nsecp) + 1);
    for (int sec = 1; sec <= s.nsecp; ++sec) {
        auto& w = where[static_cast<std::size_t>(sec)];
        w.assign(static_cast<std::size_t>(s.nnosec(sec)) + 1, Place{});
        for (int t = s.nelsec(sec); t >= 1; --t)
            for (int k = 10; k >= 1; --k) {
                const int n = s.incsec(sec, t, k);
                if (n >= 1 && n <= s.nnosec(sec)) w[static_cast<std::size_t>(n)] = {t, k};
            }
    }
    return where;
}

// Reference position and displacement of a section node of element e. A node that no triangle
// names repeats the values of the node located last before it in this call (zeros at first).
class SectionNodes {
public:
    explicit SectionNodes(const Ctx& c) : c_(c), where_(first_places(c.fcs)) {}
    const std::array<double, 6>& at(int e, int sec, int node) {
        const Place p = where_[static_cast<std::size_t>(sec)][static_cast<std::size_t>(node)];
        if (p.t != 0) {
            const double x = c_.ext.posp6(e, 1, p.t, p.k), y = c_.ext.posp5(e, 1, p.t, p.k), z = c_.ext.posp4(e, 1, p.t, p.k);
            last_ = {x, y, z, c_.ext.posp3(e, 1, p.t, p.k) - x, c_.ext.posp2(e, 1, p.t, p.k) - y, c_.ext.posp1(e, 1, p.t, p.k) - z};
        }
        return last_;
    }

private:
    const Ctx& c_;
    std::vector<std::vector<Place>> where_;
    std::array<double, 6> last_{};
};

}  // namespace

void wsecex(Ctx& c) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    const auto& s = c.fcs;
    const int passo = c.drv.passo;
    const SectionViewSize tot = section_view_size(c);
    if (passo != 1 && !driver::is_output_step(passo, m.nprint)) return;
    viewer::Writer w(c.io.out(wsecex_unit(m.nelp)), viewer::wide);
    SectionNodes at(c);
    if (passo == 1) {
        w.begin(tot.nodes, tot.triangles, announced_lists(c.drv.npt, m.nprint, 3));
        for (pw.iel = 1; pw.iel <= m.nelp; ++pw.iel) {
            pw.itsec = m.isecp(pw.iel);
            for (m.i = 1; m.i <= s.nnosec(pw.itsec); ++m.i) {
                const auto& p = at.at(pw.iel, pw.itsec, m.i);
                w.node(p[0], p[1], p[2], p[3], p[4], p[5]);
            }
        }
        w.begin_elements();
        int offset = 0;
        int nodes[10];
        for (pw.iel = 1; pw.iel <= m.nelp; ++pw.iel) {
            pw.itsec = m.isecp(pw.iel);
            for (int t = 1; t <= s.nelsec(pw.itsec); ++t) {
                for (int k = 1; k <= 10; ++k) nodes[k - 1] = offset + s.incsec(pw.itsec, t, k);
                w.element(viewer::triangle10, 3, nodes);
            }
            offset += s.nnosec(pw.itsec);
        }
    }
    const char* titles[3] = {"dx", "dy", "dz"};
    for (int l = 0; l < 3; ++l) {
        w.list(titles[l], passo);
        for (pw.iel = 1; pw.iel <= m.nelp; ++pw.iel) {
            pw.itsec = m.isecp(pw.iel);
            for (int n = 1; n <= s.nnosec(pw.itsec); ++n) {
                const auto& p = at.at(pw.iel, pw.itsec, n);
                w.value(p[3], p[4], p[5], p[3 + l]);
            }
        }
    }
}

}  // namespace output
