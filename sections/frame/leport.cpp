// Reader of the frame section file sec_portico.txt (unit 31): section meshes, reference points,
// plane and warping modes, frame materials, triangle materials and stress-strain curves. Echoes
// what it reads to saida (unit 50), allocates every frame section and frame material array and
// runs the mode-field and material-table steps between its groups.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/diagram.hpp"
#include "common/fatal.hpp"
#include "common/readcheck.hpp"
#include "materials/materials.hpp"
#include "sections/frame/frame_sections.hpp"

namespace framesec {

namespace {

// Capacities of the frame code that the file's counts must respect.
constexpr int max_triangles = 200;  // material-point history slots per section
// group6 rejects a plane-mode count above this; 0 plane modes is accepted.
constexpr int max_plane_modes = 30; // rows of the frame point table
// group6 counts warping modes from 1, since mode 1, the torsion warping, is always counted.
constexpr int max_warping_modes = 27;

using fort::item;
using fort::ListReader;

// Decimal text of an integer for error messages.
std::string num(long v) { return std::to_string(v); }

// Up to ten significant digits, so a value such as 0.3 prints as 0.3 and 1e-12 keeps its exponent
// instead of rounding to 0.
std::string real(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// run() reads the groups in file order. Each group sizes its arrays from counts that earlier
// groups read: maxtri from group2, maxnnos from group4, the mode counts from group6 and npcmax
// from group12. Calling a group before the ones it depends on would index arrays that are not yet
// allocated.
class Reader {
public:
    explicit Reader(Ctx& c) : c_(c), f_(c.fcs), rd_(c.io.in(31)), out_(c.io.out(50)) {}
    void run();

private:
    Ctx& c_;
    FrameSectionState& f_;
    ListReader& rd_;
    // Line numbers of earlier records, kept so that checks made after later groups can point back
    // at them. Each is indexed directly by section number 1..nsecp with slot 0 unused, hence the
    // size nsecp + 1 given in group1.
    fort::OutFile& out_;
    // Lines of records checked after later groups.
    std::vector<long> line_tri_;   // incidence record of (s, t)
    std::vector<long> line_ref_;   // reference point record of s
    std::vector<long> line_nn_;    // node count record of s
    std::vector<long> line_nt_;    // triangle count record of s

    // Flat index over (s, t) with a row length of maxtri + 1, so it is valid only once group2 has
    // sized line_tri_. For example, with maxtri 3, section 2 triangle 1 maps to 2 * 4 + 1 = 9.
    long& tri_line(int s, int t) {
        return line_tri_[static_cast<std::size_t>(s) * static_cast<std::size_t>(f_.maxtri + 1) + static_cast<std::size_t>(t)];
    }
    // bad reports at the reader's current record, while bad_at names a line remembered earlier;
    // bad_at is used for checks that run after the record has been left behind.
    [[noreturn]] void bad(const std::string& what) const { rd_.fail(what); }
    [[noreturn]] void bad_at(long line, const std::string& what) const {
        throw fort::InputError(rd_.name(), line, what + rd_.decimal_comma_hint(line, line));
    }
    // Reads one section number and rejects anything outside 1..nsecp before it is used as an
    // index.
    int section(const char* group) {
        int s = 0;
        rd_.read(item(s, "section number"));
        fort::check_range(rd_, s, 1, f_.nsecp, std::string("section number in ") + group);
        return s;
    }
    // Reads nnosec(s) records "n, a, b[, c]" of section s into the given arrays at mode j.
    void node_list(int s, int j, fort::Arr3<double>& a1, fort::Arr3<double>& a2, fort::Arr3<double>* a3,
                   const char* group);

    void group1();
    void group2();
    void group3();
    void group4();
    void check_mesh();
    void group5();
    void group6();
    void group7();
    void group8();
    void group9();
    void group10();
    void group11();
    void group12();
    void group13();
};

// Reads the two counts, refuses negative or zero ones and allocates the per-section and
// per-material scalar arrays. The mesh arrays wait for maxtri and maxnnos.
void Reader::group1() {
    rd_.skip();
    rd_.read(item(f_.nsecp, "nsecp (number of section types)"), item(f_.nmatp, "nmatp (number of materials)"));
    if (f_.nsecp < 0) bad("the number of section types " + num(f_.nsecp) + " is negative");
    if (f_.nmatp < 0) bad("the number of materials " + num(f_.nmatp) + " is negative");
    rd_.check_count(f_.nsecp, "nsecp (number of section types)");
    rd_.check_count(f_.nmatp, "nmatp (number of materials)");
    // The model's frame elements take their section types from this file and the triangles of
    // the sections their materials: a count of 0 leaves them none, and the lines given under it
    // would be read as later groups.
    if (f_.nsecp == 0) {
        // The frame element count comes from unit 3; its record line is quoted when known (line >
        // 0) so the message points at both files.
        const auto nelp = c_.io.in(3).count("nelp");
        bad("nsecp (number of section types) is 0, but the model has " + num(c_.mdl.nelp) + " frame elements" +
            (nelp.line > 0 ? " (nelp on " + nelp.file + " line " + num(nelp.line) + ")" : std::string()) +
            ", each of a section type of this file; expected 1 or more");
    }
    if (f_.nmatp == 0)
        bad("nmatp (number of materials) is 0, but the triangles of the sections take their materials from this "
            "file; expected 1 or more");
    rd_.note_count("nsecp", "nsecp (number of section types)", f_.nsecp);
    rd_.note_count("nmatp", "nmatp (number of materials)", f_.nmatp);
    out_.line("numero de secoes, numero de materiais");
    out_.list({f_.nsecp, f_.nmatp});

    // Only arrays indexed by section or material alone are sized here, because the per-triangle
    // and per-node dimensions are not known yet.
    const int ns = f_.nsecp, nm = f_.nmatp;
    f_.iptref.allocate(ns);
    f_.nnosec.allocate(ns);
    f_.xref.allocate(ns);
    f_.yref.allocate(ns);
    f_.nelsec.allocate(ns);
    for (auto* a : {&f_.exp, &f_.eyp, &f_.ezp, &f_.mixp, &f_.mip, &f_.mizp, &f_.rop, &f_.gmat, &f_.dilp, &f_.rgixyp,
                    &f_.rgixzp, &f_.rgiyzp})
        a->allocate(nm);
    line_ref_.assign(static_cast<std::size_t>(ns) + 1, 0);
    line_nn_.assign(static_cast<std::size_t>(ns) + 1, 0);
    line_nt_.assign(static_cast<std::size_t>(ns) + 1, 0);
}

// Every group holds exactly as many records as it has items: an item given twice, which stops at
// its line, is the only way one can be missing, so the blocks need no check for missing items.
void Reader::group2() {
    fort::ItemBlock seen(rd_, f_.nsecp, "section");
    // maxtri is the largest triangle count over all sections. For example, counts of 4, 12 and 7
    // give 12, so incsec becomes (nsecp, 12, 10) and every section reserves 12 rows.
    f_.maxtri = 0;
    for (int b = 1; b <= f_.nsecp; ++b) {
        rd_.skip();
        int s = 0, nt = 0;
        rd_.read(item(s, "section number"), item(nt, "number of triangles"));
        fort::check_range(rd_, s, 1, f_.nsecp, "section number in the triangle count records");
        if (nt < 0) bad("section " + num(s) + ": the number of triangles " + num(nt) + " is negative");
        if (nt > max_triangles)
            bad("section " + num(s) + ": " + num(nt) + " triangles, more than the " + num(max_triangles) +
                " a section may have");
        seen.take(s);
        f_.nelsec(s) = nt;
        line_nt_[static_cast<std::size_t>(s)] = rd_.record_line();
        f_.maxtri = std::max(f_.maxtri, nt);
        rd_.skip();
        int code = 0;
        double x = 0, y = 0;
        rd_.read(item(code, "reference point code"), item(x, "reference point x"), item(y, "reference point y"));
        fort::check_finite(rd_, x, "reference point x");
        fort::check_finite(rd_, y, "reference point y");
        f_.iptref(s) = code;
        f_.xref(s) = x;
        f_.yref(s) = y;
        line_ref_[static_cast<std::size_t>(s)] = rd_.line_number();
        out_.line("seção, número de elementos");
        out_.list({s, f_.nelsec(s)});
        out_.line("pt ref, x, y (0=>cc) (-1 no cg),      (-2 segue coor na seque)");
        out_.list({f_.iptref(s), f_.xref(s), f_.yref(s)});
    }
    // Allocated only after the loop, because every section's count must be seen before maxtri is
    // final.
    f_.incsec.allocate(f_.nsecp, f_.maxtri, 10);
    // Sized to match tri_line: (nsecp + 1) rows of maxtri + 1 entries.
    line_tri_.assign(static_cast<std::size_t>(f_.nsecp + 1) * static_cast<std::size_t>(f_.maxtri + 1), 0);
}

void Reader::group3() {
    fort::ItemBlock seen(rd_, f_.nsecp, "section");
    for (int b = 1; b <= f_.nsecp; ++b) {
        rd_.skip();
        const int s = section("the incidence blocks");
        seen.take(s);
        rd_.skip();
        out_.line("seção");
        out_.list({s});
        out_.line("Elemento,incidência");
        // Triangles may come in any order within the block; the number t, range-checked against
        // nelsec(s), picks the row.
        const int nt = f_.nelsec(s);
        fort::ItemBlock tri(rd_, nt, "section " + num(s) + ": triangle");
        for (int r = 1; r <= nt; ++r) {
            rd_.begin();
            int t = 0;
            rd_.get(t, "triangle number");
            fort::check_range(rd_, t, 1, nt, "section " + num(s) + ": triangle number");
            int n[10];
            // All ten node numbers are read before any is stored. Their range is checked only in
            // check_mesh, once the node counts of group4 exist.
            for (int k = 0; k < 10; ++k) rd_.get(n[k], "node number of the triangle");
            for (int k = 0; k < 10; ++k) f_.incsec(s, t, k + 1) = n[k];
            tri.take(t);
            tri_line(s, t) = rd_.line_number();
            std::vector<fort::Val> v{s, t};
            for (int k = 1; k <= 10; ++k) v.emplace_back(f_.incsec(s, t, k));
            out_.list(v);
        }
        // a further triangle line where the count says the block has ended: the count is short
        const ListReader::Count count{rd_.name(), "the number of triangles of section " + num(s), nt,
                                      line_nt_[static_cast<std::size_t>(s)]};
        fort::check_block_end(rd_, count, "the triangles of section " + num(s), 11);
    }
}

void Reader::group4() {
    fort::ItemBlock seen(rd_, f_.nsecp, "section");
    // maxnnos, the largest node count over the sections, sizes every per-node array from group5
    // on, including the solver work arrays.
    f_.maxnnos = 0;
    for (int b = 1; b <= f_.nsecp; ++b) {
        rd_.skip();
        int s = 0, nn = 0;
        rd_.read(item(s, "section number"), item(nn, "number of nodes"));
        fort::check_range(rd_, s, 1, f_.nsecp, "section number in the node count records");
        if (nn < 0) bad("section " + num(s) + ": the number of nodes " + num(nn) + " is negative");
        rd_.check_count(nn, "section " + num(s) + ": the number of nodes");
        seen.take(s);
        f_.nnosec(s) = nn;
        f_.maxnnos = std::max(f_.maxnnos, nn);
        line_nn_[static_cast<std::size_t>(s)] = rd_.line_number();
        out_.line("secao, numero de nos");
        out_.list({s, f_.nnosec(s)});
    }
}

// Once the node counts are known: incidences and reference codes name nodes of their section,
// and every node of a section belongs to a triangle.
void Reader::check_mesh() {
    // Runs after group4 because the incidences stored by group3 can only be range-checked once
    // nnosec is known.
    for (int s = 1; s <= f_.nsecp; ++s) {
        const int nn = f_.nnosec(s);
        for (int t = 1; t <= f_.nelsec(s); ++t) {
            const long line = tri_line(s, t);
            for (int k = 1; k <= 10; ++k) {
                const int n = f_.incsec(s, t, k);
                if (n < 1 || n > nn)
                    bad_at(line, "section " + num(s) + ", triangle " + num(t) + ": node " + num(n) + " at position " +
                                     num(k) + " is outside 1.." + num(nn));
            }
            // A node named twice collapses the triangle: a smaller one, and a gap in the section.
            for (int k = 1; k <= 10; ++k)
                for (int l = k + 1; l <= 10; ++l)
                    if (f_.incsec(s, t, k) == f_.incsec(s, t, l))
                        bad_at(line, "section " + num(s) + ", triangle " + num(t) + " names node " +
                                         num(f_.incsec(s, t, k)) + " twice (at positions " + num(k) + " and " +
                                         num(l) + "); expected ten different nodes");
        }
        // The reference code may name a node only within the section's own node range; the three
        // negative and zero codes are the special points.
        const int code = f_.iptref(s);
        if (!(code == 0 || code == -1 || code == -2 || (code >= 1 && code <= nn)))
            bad_at(line_ref_[static_cast<std::size_t>(s)],
                   "section " + num(s) + ": reference point code " + num(code) +
                       " is none of 0 (shear centre), -1 (centroid), -2 (given point) or a node number 1.." + num(nn));
    }
    // Each node's count is raised once per incidence entry naming it. For example, a corner shared
    // by three triangles ends at 3. A count of 0 means a node no triangle uses, and it is reported
    // at the section's node-count line.
    f_.ntrinod.allocate(f_.nsecp, f_.maxnnos);
    for (int s = 1; s <= f_.nsecp; ++s)
        for (int t = 1; t <= f_.nelsec(s); ++t)
            for (int p = 1; p <= 10; ++p) f_.ntrinod(s, f_.incsec(s, t, p)) += 1;
    for (int s = 1; s <= f_.nsecp; ++s)
        for (int n = 1; n <= f_.nnosec(s); ++n)
            if (f_.ntrinod(s, n) == 0)
                bad_at(line_nn_[static_cast<std::size_t>(s)],
                       "section " + num(s) + ": node " + num(n) + " lies in no triangle of the section");
}

// With a3 null, records carry two values; cc then stays 0, so the finite check below still passes
// for it. j is the mode slot written.
void Reader::node_list(int s, int j, fort::Arr3<double>& a1, fort::Arr3<double>& a2, fort::Arr3<double>* a3,
                       const char* group) {
    const int nn = f_.nnosec(s);
    fort::ItemBlock seen(rd_, nn, "section " + num(s) + ": node");
    for (int r = 1; r <= nn; ++r) {
        int n = 0;
        double a = 0, b = 0, cc = 0;
        if (a3)
            rd_.read(item(n, "node number"), item(a, "first value"), item(b, "second value"), item(cc, "third value"));
        else
            rd_.read(item(n, "node number"), item(a, "first value"), item(b, "second value"));
        for (const double v : {a, b, cc}) fort::check_finite(rd_, v, "a value of section " + num(s) + " in " + group);
        fort::check_range(rd_, n, 1, nn, "section " + num(s) + ": node number in " + group);
        seen.take(n);
        a1(s, n, j) = a;
        a2(s, n, j) = b;
        if (a3) {
            (*a3)(s, n, j) = cc;
            out_.list({s, n, a1(s, n, j), a2(s, n, j), (*a3)(s, n, j)});
        } else {
            out_.list({s, n, a1(s, n, j), a2(s, n, j)});
        }
    }
}

// Node coordinates. This group also allocates the temperature array and the one-section solver
// system, all sized by maxnnos, since no section has more unknowns than that.
void Reader::group5() {
    const int ns = f_.nsecp, mn = f_.maxnnos;
    f_.x1sec.allocate(ns, mn);
    f_.x2sec.allocate(ns, mn);
    f_.tport.allocate(ns, mn);
    f_.rigsec.allocate(mn, mn);
    f_.fsec1.allocate(mn);
    f_.fsec2.allocate(mn);
    f_.fsec3.allocate(mn);
    f_.escsec.allocate(mn);
    f_.bsec.allocate(mn);
    f_.indsec.allocate(mn);

    fort::ItemBlock seen(rd_, ns, "section");
    for (int b = 1; b <= ns; ++b) {
        rd_.skip();
        const int s = section("the node coordinate blocks");
        seen.take(s);
        rd_.skip();
        out_.line("elemento no x1(eta) x2(delta)");
        const int nn = f_.nnosec(s);
        fort::ItemBlock nodes(rd_, nn, "section " + num(s) + ": node");
        for (int r = 1; r <= nn; ++r) {
            int n = 0;
            double x1 = 0, x2 = 0;
            rd_.read(item(n, "node number"), item(x1, "x1 (eta)"), item(x2, "x2 (delta)"));
            fort::check_finite(rd_, x1, "x1 (eta)");
            fort::check_finite(rd_, x2, "x2 (delta)");
            fort::check_range(rd_, n, 1, nn, "section " + num(s) + ": node number in the node coordinates");
            // The section generator writes a third coordinate, 0, after x1 and x2: taken when the
            // line holds it, and warned about when it is not 0 (a section lies in its plane).
            // Text after the coordinates is left over, as on any line.
            if (rd_.number_on_line()) {
                double x3 = 0;
                rd_.get(x3, "x3");
                fort::check_finite(rd_, x3, "x3");
                if (x3 != 0.0)
                    rd_.warn(rd_.record_line(), "section " + num(s) + ": node " + num(n) + " has the third coordinate " +
                                                    real(x3) + ", not used: a section lies in its plane x1, x2");
            }
            nodes.take(n);
            f_.x1sec(s, n) = x1;
            f_.x2sec(s, n) = x2;
            out_.list({s, n, f_.x1sec(s, n), f_.x2sec(s, n)});
        }
    }
}

// The counts are echoed before the range checks, so a rejected value still appears in the echo.
void Reader::group6() {
    rd_.skip();
    rd_.read(item(f_.nmodpl, "nmodpl (number of plane modes)"), item(f_.nmodemp, "nmodemp (number of warping modes)"));
    out_.line("mun. de modos planos, numero de modos de empenemento");
    out_.list({f_.nmodpl, f_.nmodemp});
    if (f_.nmodpl < 0 || f_.nmodpl > max_plane_modes)
        bad("the number of plane modes " + num(f_.nmodpl) + " is outside 0.." + num(max_plane_modes));
    if (f_.nmodemp < 1 || f_.nmodemp > max_warping_modes)
        bad("the number of warping modes " + num(f_.nmodemp) + " is outside 1.." + num(max_warping_modes) +
            " (mode 1, the torsion warping, is always counted)");
    const int ns = f_.nsecp, mn = f_.maxnnos;
    // With nmodpl 0 the plane-mode arrays get an empty third dimension, and group7 reads nothing.
    for (auto* a : {&f_.cy1, &f_.cy2, &f_.by1, &f_.by2, &f_.cyp2, &f_.cyp1}) a->allocate(ns, mn, f_.nmodpl);
    for (auto* a : {&f_.wmod3, &f_.wmod1, &f_.wmod2, &f_.wmodp4, &f_.wmodp3, &f_.wmodp2, &f_.wmodp1})
        a->allocate(ns, mn, f_.nmodemp);
}

// For each plane mode j, every section gives one block with two node lists: cy at parameter -1,
// then by at parameter +1.
void Reader::group7() {
    rd_.skip();
    for (int j = 1; j <= f_.nmodpl; ++j) {
        fort::ItemBlock seen(rd_, f_.nsecp, "section");
        for (int b = 1; b <= f_.nsecp; ++b) {
            rd_.skip();
            const int s = section("the plane mode blocks");
            seen.take(s);
            rd_.skip();
            out_.line("itipk no cy1(eta) cy2(delta)");
            node_list(s, j, f_.cy1, f_.cy2, nullptr, "the plane mode shape at parameter -1");
            rd_.skip();
            out_.line("itipk no by1(eta) by2(delta)");
            node_list(s, j, f_.by1, f_.by2, nullptr, "the plane mode shape at parameter +1");
        }
    }
}

void Reader::group8() {
    rd_.skip();
    // Reading starts at mode 2, which leaves slot 1 of the warping arrays for the torsion warping
    // that torsec finds.
    for (int j = 2; j <= f_.nmodemp; ++j) {
        fort::ItemBlock seen(rd_, f_.nsecp, "section");
        for (int b = 1; b <= f_.nsecp; ++b) {
            rd_.skip();
            const int s = section("the warping mode blocks");
            seen.take(s);
            rd_.skip();
            out_.line(" itipk no empenamento");
            node_list(s, j, f_.wmod1, f_.wmod2, &f_.wmod3, "the warping mode records");
        }
    }
}

void Reader::group9() {
    static const fort::Format layout("(1X,I7,7(1X,F27.10))");
    rd_.skip();
    rd_.skip();
    out_.line("mate,ex,ey,ez,mix,mi,miz,esp,ro,dilatacao termica");
    fort::ItemBlock seen(rd_, f_.nmatp, "material");
    for (int r = 1; r <= f_.nmatp; ++r) {
        int m = 0;
        double v[8] = {};
        rd_.read(item(m, "material number"), item(v[0], "ex"), item(v[1], "ey"), item(v[2], "ez"), item(v[3], "mix"),
                 item(v[4], "mi"), item(v[5], "miz"), item(v[6], "ro"), item(v[7], "dilatacao termica"));
        for (const double c : v) fort::check_finite(rd_, c, "the elastic constants of material " + num(m));
        fort::check_range(rd_, m, 1, f_.nmatp, "material number in the elastic constants");
        // Tested before compliance_fault so that a zero divisor in the gmat formula gets its own
        // message.
        if (v[3] + 1.0 == 0.0)
            bad("material " + num(m) + ": the Poisson ratio mix of -1 leaves no shear modulus E / (2 (1 + mix))");
        // The compliance must be positive definite, the torsion shear modulus positive and the
        // density not negative (a negative mass moves the structure against its load).
        const std::string fault = materials::compliance_fault(v[0], v[1], v[2], v[3], v[4], v[5]);
        if (!fault.empty()) bad("material " + num(m) + ": " + fault);
        // Values are already known finite here. A mix below -1 would make gmat negative, so only
        // mix above -1 passes.
        if (!(v[3] + 1.0 > 0.0))
            bad("material " + num(m) + ": the Poisson ratio mix of " + real(v[3]) +
                " gives a negative shear modulus E / (2 (1 + mix)); expected mix above -1");
        if (v[6] < 0.0) bad("material " + num(m) + ": density " + real(v[6]) + "; expected a density of 0 or more");
        seen.take(m);
        f_.exp(m) = v[0];
        f_.eyp(m) = v[1];
        f_.ezp(m) = v[2];
        f_.mixp(m) = v[3];
        f_.mip(m) = v[4];
        f_.mizp(m) = v[5];
        f_.rop(m) = v[6];
        f_.dilp(m) = v[7];
        // For example, E 200000 and mix 0.25 give 200000 / 1.25 * 0.5 = 80000.
        f_.gmat(m) = (f_.exp(m) / (f_.mixp(m) + 1.0)) * 0.5;
        out_.fmt(layout, {m, f_.exp(m), f_.eyp(m), f_.ezp(m), f_.mixp(m), f_.mip(m), f_.mizp(m), f_.rop(m), f_.dilp(m)});
    }
    fort::check_block_end(rd_, rd_.count("nmatp"), "the elastic constants of the materials", 9);
}

void Reader::group10() {
    static const fort::Format layout("(1X,I7,7(1X,F27.10))");
    rd_.skip();
    out_.line("mate,rgixy,rgixz,rgiyz");
    fort::ItemBlock seen(rd_, f_.nmatp, "material");
    for (int r = 1; r <= f_.nmatp; ++r) {
        int m = 0;
        double a = 0, b = 0, cc = 0;
        rd_.read(item(m, "material number"), item(a, "rgixy"), item(b, "rgixz"), item(cc, "rgiyz"));
        for (const double c : {a, b, cc}) fort::check_finite(rd_, c, "the shear moduli of material " + num(m));
        fort::check_range(rd_, m, 1, f_.nmatp, "material number in the shear moduli");
        // Written as a negated conjunction, so a zero or negative modulus in any direction is
        // refused.
        if (!(a > 0.0 && b > 0.0 && cc > 0.0))
            bad("material " + num(m) + ": expected positive shear moduli rgixy, rgixz, rgiyz, found " + real(a) + ", " +
                real(b) + ", " + real(cc));
        seen.take(m);
        f_.rgixyp(m) = a;
        f_.rgixzp(m) = b;
        f_.rgiyzp(m) = cc;
        out_.fmt(layout, {m, f_.rgixyp(m), f_.rgixzp(m), f_.rgiyzp(m)});
    }
    fort::check_block_end(rd_, rd_.count("nmatp"), "the shear moduli of the materials", 4);
}

// One record per section: its number, then nelsec(s) material numbers read item by item. matsec is
// sized by maxtri, so shorter sections leave trailing slots untouched.
void Reader::group11() {
    f_.matsec.allocate(f_.nsecp, f_.maxtri);
    rd_.skip();
    rd_.skip();
    out_.line("material para tipo secao e camada");
    out_.line("tipo de secao,camada, material");
    fort::ItemBlock seen(rd_, f_.nsecp, "section");
    for (int r = 1; r <= f_.nsecp; ++r) {
        rd_.begin();
        int s = 0;
        rd_.get(s, "section number");
        fort::check_range(rd_, s, 1, f_.nsecp, "section number in the triangle materials");
        seen.take(s);
        std::vector<fort::Val> v{s};
        for (int t = 1; t <= f_.nelsec(s); ++t) {
            int m = 0;
            rd_.get(m, "material of a triangle");
            fort::check_range(rd_, m, 1, f_.nmatp, "section " + num(s) + ", triangle " + num(t) + ": material");
            f_.matsec(s, t) = m;
            v.emplace_back(m);
        }
        out_.list(v);
    }
    fort::check_block_end(rd_, rd_.count("nsecp"), "the triangle materials of the sections", 2);
}

// npcurv(m) counts points beyond the first, so each direction of material m has npcurv(m) + 1
// curve rows in group13.
void Reader::group12() {
    f_.npcurv.allocate(f_.nmatp);
    rd_.skip();
    out_.line("numero de pontos que muda o graficos");
    fort::ItemBlock seen(rd_, f_.nmatp, "material");
    f_.npcmax = 0;
    for (int b = 1; b <= f_.nmatp; ++b) {
        rd_.skip();
        int m = 0, np = 0;
        rd_.read(item(m, "material number"), item(np, "number of curve points"));
        fort::check_range(rd_, m, 1, f_.nmatp, "material number in the curve point counts");
        if (np < 0) bad("material " + num(m) + ": the number of curve points " + num(np) + " is negative");
        rd_.check_count(np, "material " + num(m) + ": the number of curve points");
        seen.take(m);
        f_.npcurv(m) = np;
        f_.npcmax = std::max(f_.npcmax, np);
        out_.line("material, pontos que muda o grafico");
        out_.list({m, f_.npcurv(m)});
    }
}

void Reader::group13() {
    // Two columns more than the largest count of additional points, so every material's npcurv + 1
    // rows fit. The frame work-area curve arrays below are sized with the same column count.
    const int nm = f_.nmatp, np = f_.npcmax + 2;
    for (auto* a : {&f_.curvbp3, &f_.curvbp2, &f_.curvbp1}) a->allocate(nm, 2, np);
    for (auto* a : {&f_.curvep6, &f_.curvep5, &f_.curvep4, &f_.curvep3, &f_.curvep2, &f_.curvep1})
        a->allocate(nm, np);
    auto& w = c_.pw();
    for (auto* a : {&w.curp7, &w.curp4, &w.curp3, &w.curp2, &w.curp1}) a->allocate(2, np);
    for (auto* a : {&w.curvp6, &w.curvp5, &w.curvp4, &w.curvp3, &w.curvp2, &w.curvp1}) a->allocate(np);
    for (auto* a : {&w.curp6, &w.curp5}) a->allocate(2, np);

    fort::ItemBlock seen(rd_, nm, "material");
    for (int b = 1; b <= nm; ++b) {
        rd_.skip();
        int m = 0;
        rd_.read(item(m, "material number"));
        fort::check_range(rd_, m, 1, nm, "material number of a curve block");
        seen.take(m);
        // Directions x, y, z: tensile stress, tensile strain, compressive stress, compressive strain.
        struct Dir {
            fort::Arr2<double>& ts;
            fort::Arr3<double>& strain;
            fort::Arr2<double>& cs;
        };
        // The arrays are in reverse direction order: x is stored in curvep3, curvbp3 and curvep6,
        // while z is stored in curvep1, curvbp1 and curvep4. In the strain array, index 1 is
        // tension and 2 is compression.
        Dir dirs[3] = {{f_.curvep3, f_.curvbp3, f_.curvep6},
                       {f_.curvep2, f_.curvbp2, f_.curvep5},
                       {f_.curvep1, f_.curvbp1, f_.curvep4}};
        // Line of each curve row per direction, used to place errors found after all three
        // directions have been read.
        std::vector<long> row_line[3];
        for (int di = 0; di < 3; ++di) {
            auto& d = dirs[di];
            rd_.skip();
            for (int k = 1; k <= f_.npcurv(m) + 1; ++k) {
                double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
                rd_.read(item(c1, "tensile stress"), item(c2, "tensile strain"), item(c3, "compressive stress"),
                         item(c4, "compressive strain"));
                for (const double c : {c1, c2, c3, c4}) fort::check_finite(rd_, c, "a point of a stress-strain curve");
                row_line[di].push_back(rd_.record_line());
                d.ts(m, k) = c1;
                d.strain(m, 1, k) = c2;
                d.cs(m, k) = c3;
                d.strain(m, 2, k) = c4;
            }
        }
        // The yield-criterion scaling divides by the yield stresses and takes roots of their
        // products: all six must be positive (the compressive ones as magnitudes).
        const char* names[3] = {"x", "y", "z"};
        for (int d = 0; d < 3; ++d) {
            // Row 1 of each direction holds the yield stresses that the table scaling divides by.
            const double t1 = dirs[d].ts(m, 1), c1 = dirs[d].cs(m, 1);
            if (!(t1 > 0.0) || !(c1 > 0.0))
                bad_at(row_line[d].front(), "material " + num(m) + ", direction " + names[d] +
                                 ": the first curve row must hold positive tensile and compressive yield stresses");
            fort::CurveRows rows;
            rows.line = row_line[d];
            for (int k = 1; k <= f_.npcurv(m) + 1; ++k) {
                rows.ts.push_back(dirs[d].ts(m, k));
                rows.te.push_back(dirs[d].strain(m, 1, k));
                rows.cs.push_back(dirs[d].cs(m, k));
                rows.ce.push_back(dirs[d].strain(m, 2, k));
            }
            fort::check_stress_strain_curve(rd_.name(), rows, "curve " + std::string(names[d]) + " of material " + num(m));
        }
        // Relies on frame_yield_tables having filled the base tables, which run() does before
        // group12.
        scale_frame_yield_tables(c_, m);
    }
}

// Besides the file order, some steps must fall between groups. dmatp and fatp are allocated before
// frame_yield_tables fills them. The orientation check precedes the tiling check, which needs one
// shared orientation. mode_fields runs once nodes, modes and materials are in.
void Reader::run() {
    group1();
    group2();
    group3();
    group4();
    check_mesh();
    group5();
    group6();
    group7();
    group8();
    group9();
    group10();
    group11();
    // Nine by nine and six per material, matching the quadratic and linear parts of the yield
    // criterion.
    f_.dmatp.allocate(f_.nmatp, 9, 9);
    f_.fatp.allocate(f_.nmatp, 6);
    // The first badly oriented triangle of a section is reported at its incidence line; its
    // returned index is 0 when all triangles share one sign.
    for (int s = 1; s <= f_.nsecp; ++s)
        if (int t = first_badly_oriented_triangle(c_, s))
            bad_at(tri_line(s, t),
                   "section " + num(s) + ", triangle " + num(t) +
                       ": zero or negative area (the nodes of every triangle must run the same way round, corners "
                       "at positions 1, 4 and 10)");
    for (int s = 1; s <= f_.nsecp; ++s)
        if (const TilingFault fault = first_tiling_fault(c_, s); fault.triangle != 0)
            bad_at(tri_line(s, fault.triangle),
                   "section " + num(s) + ", triangle " + num(fault.triangle) + fault.what);
    // Mode fields use the node coordinates, modes and triangle materials, all complete at this
    // point.
    mode_fields(c_);
    frame_yield_tables(c_);
    group12();
    group13();
    // values left on the last line, and lines after the last record, are warned about
    rd_.check_rest("the stress-strain curves of the last material");
    // The stress arrays hold what the frame stress recovery stores: ng1 axial points (slot 1 at
    // least, where the end-section stresses go) and the npga points of table A per triangle. The
    // position arrays hold the ten local nodes of a triangle at each element node (slot 1 is
    // the one filled). Sized from the model rather than the fixed 12 by 10, which for large
    // models is many times the memory, with the same entries in use.
    const auto& md = c_.mdl;
    // Clamping to at least 1 keeps every dimension positive. For example, ng1 0 gives nax 1, and
    // notp 3 with ng1 2 gives nst 3.
    const int nelp = md.nelp;
    const int nax = std::max(md.ng1, 1), npt = std::max(md.npga, 1);
    const int nst = std::max({md.notp, md.ng1, 1});
    for (auto* a : {&c_.frm.sigp11, &c_.frm.sigp22, &c_.frm.sigp33, &c_.frm.sigp12, &c_.frm.sigp13, &c_.frm.sigp23})
        a->allocate(nelp, nax, f_.maxtri, npt);
    for (auto* a : {&c_.ext.posp6, &c_.ext.posp5, &c_.ext.posp4, &c_.ext.posp3, &c_.ext.posp2, &c_.ext.posp1})
        a->allocate(nelp, nst, f_.maxtri, 10);
    // Per-triangle and per-node work arrays of one section, sized by the largest section.
    c_.ext.trisec.allocate(f_.maxtri, 10);
    c_.ext.acnsec.allocate(f_.maxnnos);
}

}  // namespace

void leport(Ctx& c) { Reader(c).run(); }

}  // namespace framesec
