// Small shell models for the element tests: the input files of a run written into a scratch
// folder and the analysis program run on them in this process, so that a test can read the state
// it ends with.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "model/context.hpp"

namespace shelltest {

struct Layer {
    double h = 0.1, e = 0.0;
    int mat = 1;
};

struct Material {
    double E = 2.0e11, nu = 0.3, rho = 7850.0, alpha = 0.0;
    double dir[3] = {1.0, 0.0, 0.0};
    // Yield stress and the stress reached at a strain of 0.1 (the same in all directions, in
    // tension and in compression); the default keeps every point elastic.
    double fy = 1.0e15, fu = 2.0e15;
};

struct Stage {
    int npt = 1;
    double beta = 0.25, gama = 1.0, dt = 1.0;
    std::map<int, std::array<int, 7>> fix;       // node -> restraint codes
    std::map<int, std::array<double, 7>> settle;  // node -> settlement amplitudes (restrained nodes)
    std::map<int, std::array<double, 7>> load;    // node -> load amplitudes
    std::array<double, 11> law = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};       // loads
    std::array<double, 11> baselaw = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // settlements
};

struct Model {
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::array<int, 10>> elems;
    std::vector<Layer> layers = {Layer{}};
    std::vector<Material> mats = {Material{}};
    int ng3 = 3, nprint = 1000000, itmax = 30;
    double tol = 1e-11, tmax = 0.0, tmin = 0.0, damp = 0.0;
    std::map<int, std::array<double, 7>> vel;  // node -> initial velocities
    std::vector<std::array<int, 3>> sides;     // supports tied to element sides: node, element, side code
    std::vector<Stage> stages;
    int nfc = -1;  // stage count on the count line when not -1 (the blocks are written all the same)
};

inline std::string num(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

// Rectangle [0, lx] x [0, ly] in the x-y plane, nx by ny cells of two cubic triangles each; node
// (i, j) of the grid of (3 nx + 1) x (3 ny + 1) nodes is number j (3 nx + 1) + i + 1. Element
// normals point along +z.
inline void plate_mesh(Model& md, double lx, double ly, int nx, int ny) {
    const int gx = 3 * nx + 1, gy = 3 * ny + 1;
    md.nodes.clear();
    md.elems.clear();
    for (int j = 0; j < gy; ++j)
        for (int i = 0; i < gx; ++i) md.nodes.push_back({lx * i / (3.0 * nx), ly * j / (3.0 * ny), 0.0});
    auto id = [&](int i, int j) { return j * gx + i + 1; };
    // Natural coordinates of the ten nodes, in thirds.
    const int nat[10][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {2, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}, {0, 0}};
    auto tri = [&](std::array<int, 2> A, std::array<int, 2> B, std::array<int, 2> C) {
        std::array<int, 10> e{};
        for (int k = 0; k < 10; ++k) {
            const int xi = nat[k][0], et = nat[k][1], ze = 3 - xi - et;
            const int i = (xi * A[0] + et * B[0] + ze * C[0]) / 3, j = (xi * A[1] + et * B[1] + ze * C[1]) / 3;
            e[k] = id(i, j);
        }
        md.elems.push_back(e);
    };
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
            const int i0 = 3 * cx, j0 = 3 * cy;
            tri({i0 + 3, j0}, {i0, j0 + 3}, {i0, j0});
            tri({i0, j0 + 3}, {i0 + 3, j0}, {i0 + 3, j0 + 3});
        }
}

// Grid node of a plate_mesh with (3 nx + 1) nodes per row.
inline int grid_node(int nx, int i, int j) { return j * (3 * nx + 1) + i + 1; }

// Nodes of a plate_mesh on the edge x = const (grid column i).
inline std::vector<int> column(int nx, int ny, int i) {
    std::vector<int> v;
    for (int j = 0; j <= 3 * ny; ++j) v.push_back(grid_node(nx, i, j));
    return v;
}

// A strip [0, L] x [0, B] of nx by 1 cells, one layer of thickness h, modulus E, ratio nu.
inline Model strip(double L, double B, int nx, double h, double E, double nu) {
    Model md;
    plate_mesh(md, L, B, nx, 1);
    md.layers = {Layer{h, 0.0, 1}};
    md.mats[0].E = E;
    md.mats[0].nu = nu;
    return md;
}

// First bending mode of an Euler-Bernoulli cantilever of length L clamped at x = 0: the shape
// phi(x) (not normalised), its slope and the angular frequency of a strip of thickness h.
struct CantileverMode {
    double L;
    double bl = 1.8751040687119611;  // beta L of the first mode
    double sg = (std::cosh(bl) + std::cos(bl)) / (std::sinh(bl) + std::sin(bl));
    double phi(double x) const {
        const double b = bl / L * x;
        return std::cosh(b) - std::cos(b) - sg * (std::sinh(b) - std::sin(b));
    }
    double dphi(double x) const {
        const double b = bl / L * x, k = bl / L;
        return k * (std::sinh(b) + std::sin(b) - sg * (std::cosh(b) - std::cos(b)));
    }
    double omega(double E, double h, double rho) const { return bl * bl / (L * L) * std::sqrt(E * h * h / 12 / rho); }
};

// Starts every node of the strip off the root (x = 0) with the velocities of the first mode, V0 at
// the tip: deflection rate along z, director rate along x (the director turns with the slope).
inline void start_in_first_mode(Model& md, const CantileverMode& mode, double V0) {
    const double tip = mode.phi(mode.L);
    for (std::size_t n = 0; n < md.nodes.size(); ++n) {
        const double x = md.nodes[n][0];
        if (x == 0.0) continue;
        md.vel[static_cast<int>(n) + 1] = {0, 0, V0 * mode.phi(x) / tip, 0, -V0 * mode.dphi(x) / tip, 0, 0};
    }
}

inline std::string model_file(const Model& md) {
    std::ostringstream o;
    const int nn = static_cast<int>(md.nodes.size()), ne = static_cast<int>(md.elems.size());
    o << "rdat1, rdat2\n0.0 1.0\n";
    o << "querler, itmax, itcasca, itport, temperaturamax, tempmin\n0 " << md.itmax << " 0 0 " << num(md.tmax) << " "
      << num(md.tmin) << "\n";
    o << "noel, ng, ng3, nprint\n4 7 " << md.ng3 << " " << md.nprint << "\n";
    o << "notp, ng1, nelp, nkey\n4 3 0 0\n";
    o << "nnos, nel, nfc, tol, ngf, ngf1, ngf2\n" << nn << " " << ne << " " << (md.nfc >= 0 ? md.nfc : static_cast<int>(md.stages.size())) << " " << num(md.tol)
      << " 0 0 0\n";
    o << "nbc\n" << md.sides.size() << "\nnode, element, side\n";
    for (const auto& b : md.sides) o << b[0] << " " << b[1] << " " << b[2] << "\n";
    o << "shell incidences\nelement, nodes\n";
    for (int e = 0; e < ne; ++e) {
        o << e + 1;
        for (int k : md.elems[e]) o << " " << k;
        o << "\n";
    }
    o << "nperfil\n0\nprofile list\n";
    o << "frame incidences\nelement, nodes\n";
    o << "frame end conditions\nelement, codes\n";
    o << "node coordinates\nno, x, y, z\n";
    for (int n = 0; n < nn; ++n)
        o << n + 1 << " " << num(md.nodes[n][0]) << " " << num(md.nodes[n][1]) << " " << num(md.nodes[n][2]) << "\n";
    o << "key node coordinates\nno, x, y, z\n";
    o << "shell section and damping\nelement, section, damping\n";
    for (int e = 0; e < ne; ++e) o << e + 1 << " 1 " << num(md.damp) << "\n";
    o << "frame section and damping\nelement, section, damping\n";
    o << "nodes with initial velocity\n" << md.vel.size() << "\nnode, velocities\n";
    for (const auto& [n, v] : md.vel) {
        o << n;
        for (double x : v) o << " " << num(x);
        o << "\n";
    }
    o << "impact cube\ncentre, half edge\n(large)\n0 0 0 1.0e6\n";
    for (const auto& s : md.stages) {
        o << "stage: nnr, nnc, npt, nnrp\n" << s.fix.size() << " " << s.load.size() << " " << s.npt << " 0\n";
        o << "beta, gama, dt\n(Newmark)\n" << num(s.beta) << " " << num(s.gama) << " " << num(s.dt) << "\n";
        o << "restraints of shell nodes\nno, codes\n";
        for (const auto& [n, k] : s.fix) {
            o << n;
            for (int x : k) o << " " << x;
            o << "\n";
        }
        o << "restraints of frame nodes\nno, codes\n";
        o << "settlements of shell nodes\nno, values\n";
        for (const auto& [n, k] : s.fix) {
            o << n;
            auto it = s.settle.find(n);
            for (int a = 0; a < 7; ++a) o << " " << num(it == s.settle.end() ? 0.0 : it->second[a]);
            o << "\n";
        }
        o << "settlements of frame nodes\nno, values\n";
        o << "time law of the base movement\n";
        for (double x : s.baselaw) o << num(x) << " ";
        o << "\nnodal loads\nno, f1 ... f10\n";
        for (const auto& [n, f] : s.load) {
            o << n;
            for (double x : f) o << " " << num(x);
            o << " 0 0 0\n";
        }
        o << "time law of the nodal loads\n";
        for (double x : s.law) o << num(x) << " ";
        o << "\nnodes with non-conservative loads\n0\nrecords\nno, values\n";
        o << "time law\n0 0 0 0 0 0 0 0 0 0 0\n";
        o << "shell elements with distributed loads\n0\nrecords\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
        o << "shell elements with non-conservative distributed loads\n0\nrecords\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
        o << "frame elements with distributed loads\n0\nrecords\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
    }
    return o.str();
}

inline std::string mesh_file(const Model& md) {
    std::ostringstream o;
    o << " nnoex\n" << md.nodes.size() << "\n incidenca dos elementos de casca\n elemento, no1, no2,...no10\n";
    for (std::size_t e = 0; e < md.elems.size(); ++e) {
        o << e + 1;
        for (int k : md.elems[e]) o << " " << k;
        o << "\n";
    }
    o << " incidenca dos elementos de portico\n elemento, no1, no2,no3,no4\n coordenadas dos nos\n no,x,y,z\n";
    for (std::size_t n = 0; n < md.nodes.size(); ++n)
        o << n + 1 << " " << num(md.nodes[n][0]) << " " << num(md.nodes[n][1]) << " " << num(md.nodes[n][2]) << "\n";
    return o.str();
}

inline std::string section_file(const Model& md) {
    std::ostringstream o;
    const int nl = static_cast<int>(md.layers.size()), nm = static_cast<int>(md.mats.size());
    o << "ntsc\n1\nlayers of each section type\nsection type, number of layers\n1 " << nl << "\n";
    o << "layer type of each layer\nsection type, layer types\n1";
    for (int l = 1; l <= nl; ++l) o << " " << l;
    o << "\nnexc\n" << nl << "\nlayer type, thickness, eccentricity\n";
    for (int l = 0; l < nl; ++l) o << l + 1 << " " << num(md.layers[l].h) << " " << num(md.layers[l].e) << "\n";
    o << "material of each layer\nsection type, materials\n1";
    for (const auto& l : md.layers) o << " " << l.mat;
    o << "\nnmat\n" << nm << "\nmate,ex,ey,ez,mix,miy,miz,ro,dilatacao\n";
    for (int m = 0; m < nm; ++m) {
        const auto& t = md.mats[m];
        o << m + 1 << " " << num(t.E) << " " << num(t.E) << " " << num(t.E) << " " << num(t.nu) << " " << num(t.nu)
          << " " << num(t.nu) << " " << num(t.rho) << " " << num(t.alpha) << "\n";
    }
    o << "mate,rgixy,rgixz,rgiyz\n";
    for (int m = 0; m < nm; ++m) {
        const double g = md.mats[m].E / (2.0 * (1.0 + md.mats[m].nu));
        o << m + 1 << " " << num(g) << " " << num(g) << " " << num(g) << "\n";
    }
    o << "mate,n1,n2,n3\n";
    for (int m = 0; m < nm; ++m)
        o << m + 1 << " " << num(md.mats[m].dir[0]) << " " << num(md.mats[m].dir[1]) << " " << num(md.mats[m].dir[2])
          << "\n";
    o << "point counts of the curves\n";
    for (int m = 0; m < nm; ++m) o << "material\n" << m + 1 << "\nnumber of segments\n1\n";
    for (int m = 0; m < nm; ++m) {
        const auto& t = md.mats[m];
        o << "material\n" << m + 1 << "\n";
        for (const char* d : {"x", "y", "z"}) {
            o << "curve " << d << "\n";
            o << num(t.fy) << " " << num(t.fy / t.E) << " " << num(t.fy) << " " << num(t.fy / t.E) << "\n";
            // The second row lies beyond the first: a strain of 0.1, or four times the yield strain
            // when the yield stress is set out of reach (fy 1e15: yield strain 5000).
            const double e2 = std::max(0.1, 4.0 * t.fy / t.E);
            o << num(t.fu) << " " << num(e2) << " " << num(t.fu) << " " << num(e2) << "\n";
        }
    }
    return o.str();
}

// The files of the model in folder d (empty files for the inputs the model does not use).
inline void write_model(const Model& md, const std::filesystem::path& d) {
    auto put = [&](const char* name, const std::string& text) {
        std::ofstream f(d / name);
        f << text;
    };
    put("pavimento.txt", model_file(md));
    put("multex.txt", mesh_file(md));
    put("sec_casca.txt", section_file(md));
    for (const char* n : {"sec_portico.txt", "mola.txt", "tc.txt", "tp.txt", "posicaoatual.txt"}) put(n, "");
}

// A run of the model in a scratch folder, in this process: the context it ends with, its exit
// status and its console text.
struct Run {
    testfiles::TempDir dir{"shell_run"};
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    int status = -1;
    std::string console;
};

inline void no_result_file(Ctx&) {}

// output_step, when given, is called at the start of every output step. The result writers are
// set to do nothing unless the build installs its own: these tests read the state, and a build
// without the writers would stop a run with load stages.
inline std::unique_ptr<Run> run(const Model& md, void (*output_step)(Ctx&) = nullptr) {
    auto r = std::make_unique<Run>();
    write_model(md, r->dir.p);
    Ctx& c = *r->c;
    c.io.set_folder(r->dir.p.string());
    c.io.capture_console((r->dir.p / "console").string());
    c.drv.rt.output_step = output_step;
    auto* w = no_result_file;
    c.drv.rt.writers = {w, w, w, w, w, w, w};
    r->status = driver::run_program(c);
    c.io.flush_all();
    r->console = testfiles::read_text(r->dir.p / "console");
    return r;
}

// Current position component a (1..3) or parameter a of node n.
inline double q(const Ctx& c, int n, int a) { return c.drv.qcur(c.mdl.dof(n, a)); }

}  // namespace shelltest
