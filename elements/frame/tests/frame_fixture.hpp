// Frame test models: a straight member of frame elements written as the analysis program's input
// files in a scratch folder, read by the program's own model reader, and either run whole or set
// up for kernel checks.
#pragma once
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "elements/frame/frame_kernels.hpp"
#include "model/context.hpp"
#include "sections/frame/tests/section_fixture.hpp"

namespace frametest {

using Vec3 = std::array<double, 3>;

inline std::string num(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

struct Member {
    // geometry and elements
    int nelp = 1, notp = 4, ng1 = 4;
    double length = 1.0;
    Vec3 origin{0, 0, 0}, dir{1, 0, 0};  // first node and unit axis direction
    Vec3 key{0, 0, 10};                   // key node
    int pb = 0;                           // orientation code
    // section and material
    sectest::Mesh mesh;
    sectest::Modes modes;
    double E = 1000.0, nu = 0.25, rho = 1.0, dil = 0.0, yield = 1e6;
    double damp = 0.0;  // mass-proportional damping coefficient of every element
    // run
    int nprint = 1, itmax = 10;
    double tol = 1e-10;
    int npt = 1;
    double beta = 0.25, gama = 1.0, dt = 1.0;
    std::array<double, 11> law{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // time law of the nodal loads
    std::vector<std::pair<int, std::vector<int>>> restraints;      // node, one code per parameter
    std::vector<std::vector<double>> settlements;                   // per restraint line (default zero)
    std::vector<std::pair<int, std::vector<double>>> loads;         // node, one value per parameter
    std::vector<std::pair<int, std::vector<double>>> velocities;    // node, one value per parameter
    // section temperatures: the frame-temperature flag, the range and one uniform value per step
    int itport = 0;
    double tmax = 20.0, tmin = 20.0;
    std::vector<double> temps;

    // A member made of other than one straight line: node coordinates, the element's end
    // conditions (m1 first, m1 last, m2 first, m2 last) and the spring file (empty: defaults).
    std::vector<Vec3> coords;
    std::vector<std::array<int, 4>> ends;
    std::string springs;
    // Elements other than a chain along the nodes: each element's node numbers (nelp of them),
    // and several key nodes with the number each element names (empty: key, named by all).
    std::vector<std::vector<int>> incid;
    std::vector<Vec3> keys;
    std::vector<int> key_of;

    std::vector<int> element_nodes(int e) const {
        if (!incid.empty()) return incid[e - 1];
        std::vector<int> v;
        for (int k = 1; k <= notp; ++k) v.push_back((e - 1) * (notp - 1) + k);
        return v;
    }
    std::vector<Vec3> key_nodes() const { return keys.empty() ? std::vector<Vec3>{key} : keys; }
    int element_key(int e) const { return key_of.empty() ? 1 : key_of[e - 1]; }

    int nmodemp() const { return static_cast<int>(modes.warping.size()) + 1; }
    int nmodpl() const { return static_cast<int>(modes.plane.size()); }
    int ndofp() const { return nmodpl() + 2 * nmodemp() + 10; }
    int nnodes() const { return coords.empty() ? nelp * (notp - 1) + 1 : static_cast<int>(coords.size()); }
    Vec3 node_xyz(int n) const {
        if (!coords.empty()) return coords[n - 1];
        const double s = length * (n - 1) / (nnodes() - 1);
        return {origin[0] + s * dir[0], origin[1] + s * dir[1], origin[2] + s * dir[2]};
    }
    void fix(int node) { restraints.push_back({node, std::vector<int>(ndofp(), 1)}); }
    void load(int node, int param, double v) {
        std::vector<double> f(ndofp(), 0.0);
        f[param - 1] = v;
        loads.push_back({node, f});
    }
    // A torque T about the member axis at a node, as a couple on the two section vectors (pb 0,
    // key above the axis along x: g1 = -y, g2 = z). A rotation phi about x moves g1 by -phi z and
    // g2 by -phi y: loads -T/2 on z of g1 and -T/2 on y of g2 do work T phi.
    void torque(int node, double T) {
        std::vector<double> f(ndofp(), 0.0);
        f[6] = -T / 2;
        f[9] = -T / 2;
        loads.push_back({node, f});
    }
};

inline std::string section_text(const Member& s) {
    std::vector<std::string> L =
        sectest::section_file(s.mesh, -1, 0, 0, {sectest::Material{s.E, s.nu, s.yield, s.yield}}, s.modes);
    for (std::size_t i = 0; i + 1 < L.size(); ++i) {
        if (L[i] == "mate ex ey ez mix mi miz ro dil")
            L[i + 1] = "1 " + num(s.E) + " " + num(s.E) + " " + num(s.E) + " " + num(s.nu) + " " + num(s.nu) + " " +
                       num(s.nu) + " " + num(s.rho) + " " + num(s.dil);
        if (L[i] == "dir x" || L[i] == "dir y" || L[i] == "dir z")
            L[i + 1] = num(s.yield) + " " + num(s.yield / s.E) + " " + num(s.yield) + " " + num(s.yield / s.E);
    }
    return sectest::join(L);
}

inline std::string model_text(const Member& s, int nfc) {
    std::ostringstream o;
    const int nn = s.nnodes(), nd = s.ndofp();
    o << "rdat1, rdat2\n0.0 1.0\n";
    o << "querler, itmax, itcasca, itport, temperaturamax, tempmin\n0 " << s.itmax << " 0 " << s.itport << " "
      << num(s.tmax) << " " << num(s.tmin) << "\n";
    o << "noel, ng, ng3, nprint\n4 7 3 " << s.nprint << "\n";
    o << "notp, ng1, nelp, nkey\n" << s.notp << " " << s.ng1 << " " << s.nelp << " " << s.key_nodes().size() << "\n";
    o << "nnos, nel, nfc, tol, ngf, ngf1, ngf2\n" << nn << " 0 " << nfc << " " << num(s.tol) << " 0 0 0\n";
    o << "nbc\n0\nnode, shell element, side code\nshell incidences\nelement, no1 ... no10\n";
    o << "nperfil\n0\nprofile list\nframe incidences\nelement, nodes, key node, orientation code\n";
    for (int e = 1; e <= s.nelp; ++e) {
        o << e;
        for (int n : s.element_nodes(e)) o << " " << n;
        o << " " << s.element_key(e) << " " << s.pb << "\n";
    }
    o << "frame end conditions\nelement, m1 first, m1 last, m2 first, m2 last\n";
    for (int e = 1; e <= s.nelp; ++e) {
        const std::array<int, 4> k = e <= static_cast<int>(s.ends.size()) ? s.ends[e - 1] : std::array<int, 4>{1, 1, 0, 0};
        o << e << " " << k[0] << " " << k[1] << " " << k[2] << " " << k[3] << "\n";
    }
    o << "node coordinates\nno, x, y, z\n";
    for (int n = 1; n <= nn; ++n) {
        const Vec3 x = s.node_xyz(n);
        o << n << " " << num(x[0]) << " " << num(x[1]) << " " << num(x[2]) << "\n";
    }
    o << "key node coordinates\nno, x, y, z\n";
    const std::vector<Vec3> keys = s.key_nodes();
    for (std::size_t k = 0; k < keys.size(); ++k)
        o << k + 1 << " " << num(keys[k][0]) << " " << num(keys[k][1]) << " " << num(keys[k][2]) << "\n";
    o << "shell section type and damping\nelement, section type, damping\n";
    o << "frame section type and damping\nelement, section type, damping\n";
    for (int e = 1; e <= s.nelp; ++e) o << e << " 1 " << num(s.damp) << "\n";
    o << "nodes with initial velocity\n" << s.velocities.size() << "\nnode, velocities\n";
    for (const auto& v : s.velocities) {
        o << v.first;
        for (double x : v.second) o << " " << num(x);
        o << "\n";
    }
    o << "impact cube\ncentre and half edge\n(large)\n0.0 0.0 0.0 1.0e6\n";
    // one stage
    o << "stage 1: nnr, nnc, npt, nnrp\n0 " << s.loads.size() << " " << s.npt << " " << s.restraints.size() << "\n";
    o << "beta, gama, dt\n(Newmark)\n" << num(s.beta) << " " << num(s.gama) << " " << num(s.dt) << "\n";
    o << "restraints of shell nodes\nno, ko1 ... ko7\nrestraints of frame nodes\nno, ko\n";
    for (const auto& r : s.restraints) {
        o << r.first;
        for (int k : r.second) o << " " << k;
        o << "\n";
    }
    o << "settlements of shell nodes\nno, u\nsettlements of frame nodes\nno, u\n";
    for (std::size_t j = 0; j < s.restraints.size(); ++j) {
        o << s.restraints[j].first;
        for (int k = 0; k < nd; ++k) o << " " << (j < s.settlements.size() ? num(s.settlements[j][k]) : "0.0");
        o << "\n";
    }
    o << "time law of the base movement\n1 0 0 0 0 0 0 0 0 0 0\n";
    o << "nodal loads\nno, f\n";
    for (const auto& l : s.loads) {
        o << l.first;
        for (double x : l.second) o << " " << num(x);
        o << "\n";
    }
    o << "time law of the nodal loads\n";
    for (double c : s.law) o << num(c) << " ";
    o << "\nnodes with non-conservative loads\n0\nnon-conservative nodal loads\nno\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
    o << "shell elements with distributed loads\n0\nelement\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
    o << "shell elements with non-conservative distributed loads\n0\nelement\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
    o << "frame elements with distributed loads\n0\nelement\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
    return o.str();
}

inline std::string multex_text(const Member& s) {
    std::ostringstream o;
    o << " nnoex\n " << s.nnodes() << "\n incidenca dos elementos de casca\n elemento\n";
    o << " incidenca dos elementos de portico\n elemento\n";
    for (int e = 1; e <= s.nelp; ++e) {
        o << " " << e;
        for (int n : s.element_nodes(e)) o << " " << n;
        o << "\n";
    }
    o << " coordenadas dos nos\n no,x,y,z\n";
    for (int n = 1; n <= s.nnodes(); ++n) {
        const Vec3 x = s.node_xyz(n);
        o << " " << n << " " << num(x[0]) << " " << num(x[1]) << " " << num(x[2]) << "\n";
    }
    return o.str();
}

inline std::string temperature_text(const Member& s) {
    std::ostringstream o;
    for (std::size_t k = 0; k < s.temps.size(); ++k) {
        o << "passo\n" << k + 1 << "\nsecao\n1\nno temperatura\n";
        for (std::size_t n = 1; n <= s.mesh.xy.size(); ++n) o << n << " " << num(s.temps[k]) << "\n";
    }
    return o.str();
}

// The member's files in a scratch folder and a context reading them.
struct FrameRun {
    testfiles::TempDir dir{"frame_test"};
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    int status = -1;

    void write(const Member& s, int nfc) {
        testfiles::write_lines(dir.p / "pavimento.txt", {model_text(s, nfc)});
        testfiles::write_lines(dir.p / "multex.txt", {multex_text(s)});
        testfiles::write_lines(dir.p / "sec_portico.txt", {section_text(s)});
        testfiles::write_lines(dir.p / "mola.txt",
                               {s.springs.empty() ? "nmatmola\n0\nstiffness\ntype, k\nsegments\npoint" : s.springs});
        testfiles::write_lines(dir.p / "tp.txt", {temperature_text(s)});
        c->io.set_folder(dir.p.string());
        c->io.capture_console((dir.p / "console").string());
    }
    // The whole program on the member: model, one-time integrals and the stage (nfc = 1) or only
    // the model and the integrals (nfc = 0).
    int run(const Member& s, int nfc = 1) {
        write(s, nfc);
        // Result files are not what these runs check: writers this build lacks write nothing.
        auto& w = c->drv.rt.writers;
        for (auto* r : {&w.dumpos, &w.wdesl, &w.wesfc1, &w.wesfc2, &w.wsecex, &w.wesfp1, &w.wesfp2})
            if (!*r) *r = [](Ctx&) {};
        status = driver::run_program(*c);
        return status;
    }
    // The model and its one-time integrals only, then the Newmark data of one pass set by hand
    // (first iteration of a step), for calling the element routines directly.
    int setup(const Member& s, double gama = 1.0, double dt = 1.0) {
        const int st = run(s, 0);
        c->drv.ia = 0;
        c->drv.beta = 0.25;
        c->drv.gama = gama;
        c->drv.dt = dt;
        return st;
    }
    std::string console() {
        c->io.flush_all();
        return testfiles::read_text(dir.p / "console");
    }
    // Current value of parameter a of node n.
    double q(int n, int a) const { return c->drv.qcur(c->mdl.dof(n, a)); }
    double u(int n, int a) const { return q(n, a) - c->mdl.q0(c->mdl.dof(n, a)); }
};

// A rectangle b (along x1) by h (along x2), centred, in nx by ny cells.
inline sectest::Mesh rectangle(double b, double h, int nx = 2, int ny = 2) {
    sectest::Mesh m;
    m.rect(-b / 2, b / 2, -h / 2, h / 2, nx, ny, 1);
    return m;
}

// A bar 3 long of a 0.2 x 0.4 rectangle in two elements, without Poisson contraction, held at
// its first node and pulled along its axis by P at its last.
inline Member axial_bar(double P) {
    Member s;
    s.mesh = rectangle(0.2, 0.4);
    s.nu = 0.0;
    s.length = 3.0;
    s.nelp = 2;
    s.fix(1);
    s.load(s.nnodes(), 1, P);
    return s;
}

// Stretch of a uniaxial Saint Venant-Kirchhoff bar without lateral contraction whose first Piola
// stress is p: p = E l (l^2 - 1) / 2, solved by Newton's method from l = 1.
inline double stretch_for(double p, double E) {
    double l = 1.0;
    for (int k = 0; k < 50; ++k) l -= (E * l * (l * l - 1) / 2 - p) / (E * (3 * l * l - 1) / 2);
    return l;
}

// The torsion constant the section solver printed on the console ("jt", section, "=", value);
// the last one printed, 0 when none was.
inline double printed_jt(const std::string& console) {
    std::istringstream in(console);
    std::string line;
    double jt = 0;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string w0, w1, w2;
        double v;
        if (l >> w0 >> w1 >> w2 >> v && w0 == "jt" && w2 == "=") jt = v;
    }
    return jt;
}

}  // namespace frametest
