// Elastic-plastic cases against CalculiX (ccx), a different finite-element program used as a
// measuring stick: each case writes a deck of 20-node bricks (C3D20R, *PLASTIC with the same
// bilinear curve, NLGEOM) of the same structure, runs ccx on it in its own folder (one thread) on
// two meshes, and compares its displacements with those of the shell or frame model. Where ccx is
// not installed the case says so and compares nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"
#include "verification/plane_stress_j2.hpp"
#include "verification/run.hpp"
#include "verification/viewer_file.hpp"

namespace verify {

namespace {

namespace fs = std::filesystem;

// ---- running ccx

// The ccx program on the PATH; empty when there is none.
fs::path find_ccx() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::istringstream dirs(path);
    for (std::string d; std::getline(dirs, d, ':');) {
        if (d.empty()) continue;
        const fs::path p = fs::path(d) / "ccx";
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Runs `ccx -i job` in dir on one thread, its console into dir/job-console.txt; stops with the end
// of the console when the job does not finish.
double run_ccx(const fs::path& ccx, const fs::path& dir, const std::string& job) {
    const fs::path log = dir / (job + "-console.txt");
    const ProgramEnd end = run_program(ccx, {"-i", job}, dir, log,
                                       {"OMP_NUM_THREADS=1", "CCX_NPROC_EQUATION_SOLVER=1", "CCX_NPROC_RESULTS=1",
                                        "CCX_NPROC_STIFFNESS=1"});
    const double seconds = end.seconds;
    std::ifstream f(log);
    std::vector<std::string> lines;
    bool finished = false;
    for (std::string l; std::getline(f, l);) {
        if (l.find("Job finished") != std::string::npos) finished = true;
        if (!l.empty()) lines.push_back(l);
    }
    if (end.status != 0 || !finished) {
        std::string tail;
        for (std::size_t k = lines.size() > 3 ? lines.size() - 3 : 0; k < lines.size(); ++k) tail += " | " + lines[k];
        throw std::runtime_error("ccx did not finish the job " + (dir / job).string() + tail);
    }
    return seconds;
}

// The displacement blocks "displacements (vx,vy,vz) for set S and time t" of a .dat file, one per
// converged increment, t the total time: node -> (ux, uy, uz).
struct DisplacementBlock {
    double time = NAN;
    std::map<int, Vec3> u;
};

std::vector<DisplacementBlock> displacement_blocks(const fs::path& dat) {
    std::ifstream f(dat);
    if (!f) throw std::runtime_error("cannot read " + dat.string());
    std::vector<DisplacementBlock> out;
    bool in_block = false;
    for (std::string l; std::getline(f, l);) {
        if (l.find("displacements (vx,vy,vz)") != std::string::npos) {
            const auto at = l.rfind("time");
            out.emplace_back();
            if (at != std::string::npos) out.back().time = std::atof(l.c_str() + at + 4);
            in_block = true;
            continue;
        }
        if (!in_block) continue;
        std::istringstream row(l);
        int n = 0;
        Vec3 u{};
        if (row >> n >> u.x >> u.y >> u.z)
            out.back().u[n] = u;
        else if (!out.back().u.empty())
            in_block = false;  // the blank line after the rows
    }
    return out;
}

// The block written at the total time t (the end of a step).
const std::map<int, Vec3>& block_at(const std::vector<DisplacementBlock>& blocks, double t, const fs::path& dat) {
    for (const auto& b : blocks)
        if (std::fabs(b.time - t) < 1e-6) return b.u;
    throw std::runtime_error(dat.string() + ": no displacements at the time " + std::to_string(t));
}

const Vec3& displacement(const std::map<int, Vec3>& block, int node, const fs::path& dat) {
    const auto it = block.find(node);
    if (it == block.end()) throw std::runtime_error(dat.string() + ": no displacement of node " + std::to_string(node));
    return it->second;
}

// ---- a box of 20-node bricks

// The box [x0, x0 + a] x [y0, y0 + b] x [z0, z0 + c] cut into n[0] x n[1] x n[2] bricks. Its nodes
// sit on the grid of half a brick: index (i, j, k), 0 <= i <= 2 n[0], ...; a grid point is a node
// when at most one of its indices is odd (corners and edge midpoints; no face or brick centres).
struct Bricks {
    std::array<int, 3> n;
    std::array<double, 3> lo, size;
    std::vector<int> ids;  // node number of each grid point (0: none)
    Bricks(std::array<int, 3> n_, std::array<double, 3> lo_, std::array<double, 3> size_) : n(n_), lo(lo_), size(size_) {
        ids.assign(static_cast<std::size_t>((2 * n[0] + 1) * (2 * n[1] + 1) * (2 * n[2] + 1)), 0);
        int next = 0;
        for (int k = 0; k <= 2 * n[2]; ++k)
            for (int j = 0; j <= 2 * n[1]; ++j)
                for (int i = 0; i <= 2 * n[0]; ++i)
                    if ((i % 2) + (j % 2) + (k % 2) <= 1) ids[index(i, j, k)] = ++next;
    }
    std::size_t index(int i, int j, int k) const {
        return static_cast<std::size_t>((k * (2 * n[1] + 1) + j) * (2 * n[0] + 1) + i);
    }
    int id(int i, int j, int k) const { return ids[index(i, j, k)]; }
    double coord(int axis, int g) const { return lo[axis] + size[axis] * g / (2.0 * n[axis]); }

    // *NODE and *ELEMENT (C3D20R, element set EALL) of the box.
    void write(std::ostream& o) const {
        o << "*NODE\n";
        for (int k = 0; k <= 2 * n[2]; ++k)
            for (int j = 0; j <= 2 * n[1]; ++j)
                for (int i = 0; i <= 2 * n[0]; ++i)
                    if (const int id_ = id(i, j, k))
                        o << id_ << ", " << coord(0, i) << ", " << coord(1, j) << ", " << coord(2, k) << "\n";
        // Corners of the lower face counter-clockwise seen from +z, then the upper face; the
        // midpoints of the lower face's edges, the upper face's, and the vertical edges.
        static const int local[20][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2},
                                         {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
                                         {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
        o << "*ELEMENT, TYPE=C3D20R, ELSET=EALL\n";
        int e = 0;
        for (int ez = 0; ez < n[2]; ++ez)
            for (int ey = 0; ey < n[1]; ++ey)
                for (int ex = 0; ex < n[0]; ++ex) {
                    o << ++e;
                    for (int q = 0; q < 20; ++q)  // at most 16 entries a line
                        o << (q == 15 ? ",\n" : ", ") << id(2 * ex + local[q][0], 2 * ey + local[q][1], 2 * ez + local[q][2]);
                    o << "\n";
                }
    }

    // Consistent nodal forces of a traction t(u, v) (force per area, along one axis) on the face
    // where the grid index along `axis` is g; u and v are the coordinates along the face's other two
    // axes in increasing order. The 8-node face shape functions are integrated by 3 x 3 Gauss
    // points: exact for tractions up to quadratic.
    template <class T>
    std::map<int, double> face_forces(int axis, int g, T t) const {
        const int au = axis == 0 ? 1 : 0, av = axis == 2 ? 1 : 2;
        const double gp[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        const double du = size[au] / n[au], dv = size[av] / n[av];
        std::map<int, double> f;
        for (int eu = 0; eu < n[au]; ++eu)
            for (int ev = 0; ev < n[av]; ++ev)
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) {
                        const double r = gp[a], s = gp[b];
                        const double u = lo[au] + du * (eu + (1 + r) / 2), v = lo[av] + dv * (ev + (1 + s) / 2);
                        const double w = gw[a] * gw[b] * du * dv / 4 * t(u, v);
                        for (int qu = 0; qu <= 2; ++qu)
                            for (int qv = 0; qv <= 2; ++qv) {
                                if (qu == 1 && qv == 1) continue;
                                const double ri = qu - 1, si = qv - 1;
                                double N;
                                if (ri == 0)
                                    N = 0.5 * (1 - r * r) * (1 + s * si);
                                else if (si == 0)
                                    N = 0.5 * (1 + r * ri) * (1 - s * s);
                                else
                                    N = 0.25 * (1 + r * ri) * (1 + s * si) * (r * ri + s * si - 1);
                                std::array<int, 3> ijk{};
                                ijk[axis] = g;
                                ijk[au] = 2 * eu + qu;
                                ijk[av] = 2 * ev + qv;
                                f[id(ijk[0], ijk[1], ijk[2])] += N * w;
                            }
                    }
        return f;
    }
};

// A node set of a deck, 16 numbers a line.
void write_nset(std::ostream& o, const std::string& name, const std::vector<int>& nodes) {
    o << "*NSET, NSET=" << name << "\n";
    for (std::size_t k = 0; k < nodes.size(); ++k) o << nodes[k] << ((k + 1) % 16 == 0 || k + 1 == nodes.size() ? "\n" : ", ");
}

// The material block: linear elasticity and von Mises plasticity with isotropic hardening, the yield
// stress against the equivalent plastic strain, from the rows (stress, total strain) of a uniaxial
// curve that starts at first yield: plastic strain = strain - stress / E.
void write_material(std::ostream& o, double E, double nu, const std::vector<CurveRow>& curve) {
    o << "*MATERIAL, NAME=BILINEAR\n*ELASTIC\n" << E << ", " << nu << "\n*PLASTIC\n";
    for (const auto& c : curve) o << c.stress << ", " << std::max(0.0, c.strain - c.stress / E) << "\n";
    o << "*SOLID SECTION, ELSET=EALL, MATERIAL=BILINEAR\n";
}

// Two static steps with nonlinear geometry, each of increments of at most 1 / inc of the step
// (ccx cuts them where they do not converge): the loads f up to their values, then back to zero;
// the displacements of the set OUT printed at every increment.
void write_two_legs(std::ostream& o, const std::map<int, double>& f, int dof, int inc) {
    for (int leg = 0; leg < 2; ++leg) {
        o << "*STEP, NLGEOM, INC=1000\n*STATIC\n" << 1.0 / inc << ", 1.0, 1e-5, " << 1.0 / inc << "\n*CLOAD\n";
        for (const auto& [node, v] : f) o << node << ", " << dof << ", " << (leg == 0 ? v : 0.0) << "\n";
        o << "*NODE PRINT, NSET=OUT\nU\n*END STEP\n";
    }
}

std::vector<CurveRow> bilinear(double E, double sy, double Et) {
    const double ey = sy / E;
    return {{sy, ey}, {sy + Et * (0.1 - ey), 0.1}};
}

// The curvature of the parabola through (x1, w1), (x2, w2), (x3, w3).
double curvature_of(double x1, double w1, double x2, double w2, double x3, double w3) {
    return 2 * ((w3 - w1) / (x3 - x1) - (w2 - w1) / (x2 - x1)) / (x3 - x2);
}

CaseResult skipped(CaseResult r) {
    Check c{"CalculiX (ccx) not found on the PATH: nothing compared", 0, 0, 0, "skipped"};
    c.kind = Check::info;
    r.checks.push_back(c);
    r.notes.push_back("Skipped: this case runs the program ccx (Debian package calculix-ccx), which is not on the PATH.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// A plate strip bent in plane strain (no strain across its width) by end moments past its plastic
// moment and unloaded, nu = 0.3.
//
// Both models mean the same: half of a strip of length 2 L under equal and opposite end moments,
// cut at its middle (x = 0: the plane of symmetry, which stays plane, held along x, the mid-surface
// held in z), every point held across the width (y), free through the thickness. The shell holds
// slots 2 (y) and 6 (the director's y component) at every node, slots 1, 3 and 5 at x = 0, and
// takes the end moment as director couples; the brick model holds u_y at every node, u_x on the
// face x = 0 and u_z on its mid-surface line, and takes the moment as a traction linear through
// the thickness on the face x = L. The moment is uniform along the strip, so is the curvature away
// from the loaded face: it is measured on both by the parabola through the mid-surface deflections
// at x = 0.2 L, 0.5 L, 0.8 L.

const double sE = 2e11, sNu = 0.3, sSy = 2e7, sEt = sE / 20, sH = 0.01, sL = 0.1, sB = 0.02;
// Plastic moment per unit width of the strip in plane strain (von Mises: the fibres yield at
// 2 / sqrt(3) times the yield stress).
const double sM0 = 2 / std::sqrt(3.0) * sSy * sH * sH / 4, sPeak = 1.3;

struct StripCurvatures {
    double peak = NAN, set = NAN, seconds = 0;
    int most = 0;  // most Newton iterations in a step (the shell)
    // The shell's moment lists momentoxz (along the strip) and momentoyz (across it) at every node,
    // at the peak and after unloading.
    std::vector<double> m11_peak, m11_end, m22_peak, m22_end;
};

// The exact response of the strip's section: each fibre at z is strained along the strip by k z and
// held across (e22 = 0), in plane stress through the thickness; its stress from an independent J2
// integration (PlaneStressJ2) tabulated against e11 on the way up, the moment 2 int_0^{h/2} s11 z dz
// (the section is antisymmetric) by Simpson's rule, the peak curvature by bisection. Unloading is
// elastic in plane strain, k_set = k_peak - 12 (1 - nu^2) M / (E h^3), where no fibre yields again on
// the way down: `reverse` is the largest equivalent stress of the unloaded fibres over their yield
// stress (below 1: the elastic unloading holds). The moment across the strip 2 int_0^{h/2} s22 z dz
// at the peak, and after unloading, where it falls by nu times the moment along.
struct ExactStrip {
    double peak = NAN, set = NAN, reverse = NAN, m22_peak = NAN, m22_set = NAN;
};

ExactStrip exact_strip() {
    std::vector<double> ep, sg;
    hardening_points(bilinear(sE, sSy, sEt), ep, sg);
    PlaneStressJ2 fibre{sE, sNu, ep, sg};
    const int rows = 2000;
    const double emax = 2e-3;  // past the outer fibre's strain at the peak (1e-3)
    std::vector<std::array<double, 3>> table{{0, 0, 0}};  // s11, s22, alpha at e11 = emax k / rows
    for (int k = 1; k <= rows; ++k) {
        const auto st = fibre.to(emax * k / rows, 0.0);
        table.push_back({st[0], st[1], fibre.alpha});
    }
    auto state = [&](double e) {
        const double x = e / emax * rows;
        const int k = std::min(rows - 1, static_cast<int>(x));
        const double t = x - k;
        std::array<double, 3> v{};
        for (int q = 0; q < 3; ++q) v[q] = (1 - t) * table[k][q] + t * table[k + 1][q];
        return v;
    };
    const int nz = 400;  // Simpson intervals over the half thickness
    auto moment = [&](double kappa, int component = 0) {
        double m = 0;
        for (int i = 0; i <= nz; ++i) {
            const double z = 0.5 * sH * i / nz, w = (i == 0 || i == nz) ? 1 : (i % 2 ? 4 : 2);
            m += w * state(kappa * z)[static_cast<std::size_t>(component)] * z;
        }
        return 2 * m * (0.5 * sH / nz) / 3;
    };
    ExactStrip x;
    const double target = sPeak * sM0;
    if (moment(2 * emax / sH) < target) return x;
    double lo = 0, hi = 2 * emax / sH;
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        (moment(mid) < target ? lo : hi) = mid;
    }
    x.peak = 0.5 * (lo + hi);
    const double dk = target * 12 * (1 - sNu * sNu) / (sE * sH * sH * sH);
    x.set = x.peak - dk;
    x.m22_peak = moment(x.peak, 1);
    x.m22_set = x.m22_peak - sNu * target;
    x.reverse = 0;
    const double c = sE / (1 - sNu * sNu);
    for (int i = 0; i <= nz; ++i) {
        const double z = 0.5 * sH * i / nz;
        const auto v = state(x.peak * z);
        const double s1 = v[0] - c * dk * z, s2 = v[1] - sNu * c * dk * z;
        x.reverse = std::max(x.reverse, std::sqrt(s1 * s1 - s1 * s2 + s2 * s2) / fibre.Y(v[2]).first);
    }
    return x;
}

StripCurvatures shell_strip(const Env& env, int n, CaseResult& r) {
    const Lattice lat{10, 1};
    Model m = shell_model(lat, lattice_nodes(lat, [](double s, double t) { return Vec3{s * sL, t * sB, 0}; }));
    m.tol = 1e-7;
    m.ng3 = 3;
    Stage up;
    up.npt = n;
    up.ccarga[0] = 0.0;
    up.ccarga[1] = sPeak / n;
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i) add_fix(up.shell_fix, lat.node(i, j), held_slots({2, 6}));
    for (int j = 0; j < lat.nj(); ++j) add_fix(up.shell_fix, lat.node(0, j), held_slots({1, 3, 5}));
    const auto shares = edge_shares(1, sB);
    for (int j = 0; j < lat.nj(); ++j) up.loads[lat.node(lat.ni() - 1, j)] = load_row(m.ndofp, 5, -sM0 * shares[j]);
    Stage down = up;
    down.shell_fix.clear();
    down.ccarga[0] = sPeak;
    down.ccarga[1] = -sPeak / n;
    m.stages = {up, down};
    ShellSections sec;
    auto mat = isotropic_shell(sE, sNu);
    mat.curve = bilinear(sE, sSy, sEt);
    sec.materials = {mat};
    const int layers = 5;
    std::vector<ShellLayer> ls;
    for (int k = 0; k < layers; ++k) ls.push_back({sH / layers, -sH / 2 + sH / layers * (k + 0.5), 1});
    sec.types = {ls};
    const Env run = write_run_files(env, "shell", m, sec);
    std::ofstream(run.out / "controle.txt") << "plasticity return-mapping\n";
    const auto a = analyse(run, (int)m.nodes.size(), m.tol, r);
    auto kappa = [&](int step) {
        for (const auto& d : a.dumps) {
            if (d.step != step) continue;
            auto w = [&](int i) {
                double s = 0;
                for (int j = 0; j < lat.nj(); ++j) s += node_of(d, lat.node(i, j))[2];
                return s / lat.nj();
            };
            const int i1 = (lat.ni() - 1) / 5, i2 = (lat.ni() - 1) / 2, i3 = 4 * (lat.ni() - 1) / 5;
            return std::fabs(curvature_of(0.2 * sL, w(i1), 0.5 * sL, w(i2), 0.8 * sL, w(i3)));
        }
        return double(NAN);
    };
    int most = 0;
    for (int it : a.progress.iterations) most = std::max(most, it);
    const auto v = read_viewer(run.out / "esforcos2.txt");
    return {kappa(n), kappa(2 * n), a.seconds, most, v.list("momentoxz", n), v.list("momentoxz", 2 * n),
            v.list("momentoyz", n), v.list("momentoyz", 2 * n)};
}

// The brick model of the strip: nx bricks along, one across (its width is one brick's length, every
// node held across), nz through the thickness.
StripCurvatures ccx_strip(const fs::path& ccx, const Env& env, int nx, int nz, int inc) {
    const double b = sL / nx;
    const Bricks box({nx, 1, nz}, {0, 0, -sH / 2}, {sL, b, sH});
    const fs::path dir = env.out / ("ccx-" + std::to_string(nx) + "x" + std::to_string(nz));
    fs::create_directories(dir);
    std::ofstream o(dir / "strip.inp");
    o.precision(12);
    o << "** Plate strip in plane strain bent by an end moment to 1.3 times its plastic moment and back\n";
    box.write(o);
    std::vector<int> all, sym, mid, out;
    for (int k = 0; k <= 2 * nz; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2 * nx; ++i)
                if (const int id = box.id(i, j, k)) {
                    all.push_back(id);
                    if (i == 0) sym.push_back(id);
                    if (i == 0 && k == nz) mid.push_back(id);
                    if (j == 0 && k == nz) out.push_back(id);
                }
    write_nset(o, "ALLN", all);
    write_nset(o, "SYM", sym);
    write_nset(o, "MID", mid);
    write_nset(o, "OUT", out);
    write_material(o, sE, sNu, bilinear(sE, sSy, sEt));
    o << "*BOUNDARY\nALLN, 2, 2\nSYM, 1, 1\nMID, 3, 3\n";
    // sigma_xx = 12 M z / h^3 on the face x = L, M the peak moment per unit width
    const double k = 12 * sPeak * sM0 / (sH * sH * sH);
    write_two_legs(o, box.face_forces(0, 2 * nx, [&](double, double z) { return k * z; }), 1, inc);
    o.close();
    if (!o) throw std::runtime_error("cannot write " + (dir / "strip.inp").string());
    StripCurvatures c;
    c.seconds = run_ccx(ccx, dir, "strip");
    const auto blocks = displacement_blocks(dir / "strip.dat");
    auto kappa = [&](const std::map<int, Vec3>& u) {
        auto w = [&](int i) { return displacement(u, box.id(i, 0, nz), dir / "strip.dat").z; };
        return std::fabs(curvature_of(0.2 * sL, w(2 * nx / 5), 0.5 * sL, w(nx), 0.8 * sL, w(8 * nx / 5)));
    };
    c.peak = kappa(block_at(blocks, 1.0, dir / "strip.dat"));
    c.set = kappa(block_at(blocks, 2.0, dir / "strip.dat"));
    return c;
}

CaseResult plastic_strip_ccx(const Env& env) {
    CaseResult r = header("plastic-strip-ccx", "Plate strip in plane strain bent to 1.3 times its plastic moment and back, nu = 0.3",
                          "CalculiX 2.20, C3D20R bricks, *PLASTIC with the same bilinear curve (von Mises, isotropic "
                          "hardening), NLGEOM, increments of at most a tenth of a leg, on 60 x 12 and 80 x 16 bricks (along x "
                          "by through the thickness); the deck is written by the case",
                          "mesh", "curvature (1/m)");
    const fs::path ccx = find_ccx();
    if (ccx.empty()) return skipped(r);
    const int n = 5, inc = 10;
    const auto shell = shell_strip(env, n, r);
    const auto coarse = ccx_strip(ccx, env, 60, 12, inc);
    const auto fine = ccx_strip(ccx, env, 80, 16, inc);
    r.checks.push_back(rel_check("curvature at 1.3 M0 against ccx 80 x 16", fine.peak, shell.peak, 0.02));
    r.checks.push_back(rel_check("set curvature after unloading against ccx 80 x 16", fine.set, shell.set, 0.02));
    r.checks.push_back(rel_check("ccx 60 x 12 against 80 x 16: curvature at 1.3 M0", fine.peak, coarse.peak, 0.02));
    r.checks.push_back(rel_check("ccx 60 x 12 against 80 x 16: set curvature", fine.set, coarse.set, 0.02));
    const auto exact = exact_strip();
    r.checks.push_back(rel_check("curvature at 1.3 M0 against the exact section", exact.peak, shell.peak, 0.01));
    r.checks.push_back(rel_check("set curvature against the exact section", exact.set, shell.set, 0.01));
    r.checks.push_back(rel_check("ccx 80 x 16 against the exact section: curvature at 1.3 M0", exact.peak, fine.peak, 0.01));
    r.checks.push_back(rel_check("ccx 80 x 16 against the exact section: set curvature", exact.set, fine.set, 0.01));
    // The lists: at every node, against statics (the moment along) and the exact section (across).
    const double mpk = sPeak * sM0;
    auto worst = [&](const std::vector<double>& l, double want) {
        double w = l.empty() ? NAN : 0.0;
        for (double x : l) w = std::max(w, std::fabs(std::fabs(x) - want) / mpk);
        return w;
    };
    r.checks.push_back(abs_check("list momentoxz at the peak, worst node against 1.3 M0, / peak", 0, worst(shell.m11_peak, mpk),
                                 0.01, "1 % of the peak moment"));
    r.checks.push_back(abs_check("list momentoxz after unloading, worst node / peak", 0, worst(shell.m11_end, 0), 0.005,
                                 "0.5 % of the peak moment"));
    // The moment across the strip: the shell's lists (uniform to 0.3 % of the peak moment) lie below
    // the exact section's, 0.4694 against 0.4824 of the moment along at the peak (0.4078 against
    // 0.4307 at 0.8 of the peak; 5 layers of 3 points of the exact fibres give 0.4830 and 0.4322),
    // while the elastic ratio nu and the elastic unloading's nu are exact; with 10 steps a leg 0.4759:
    // the stress turns along the yield surface (s22 / s11 from nu towards 1/2) and the backward-Euler
    // return's error on such a path shrinks with the step. Shown for information.
    auto mean = [&](const std::vector<double>& l) {
        double m = 0;
        for (double x : l) m += std::fabs(x);
        return l.empty() ? NAN : m / l.size() / mpk;
    };
    Check m22p{"list momentoyz at the peak, mean / peak, against the exact section", exact.m22_peak / mpk,
               mean(shell.m22_peak), 0, "information"};
    m22p.kind = Check::info;
    r.checks.push_back(m22p);
    Check m22e{"list momentoyz after unloading, mean / peak, against the exact section", exact.m22_set / mpk,
               mean(shell.m22_end), 0, "information"};
    m22e.kind = Check::info;
    r.checks.push_back(m22e);
    Check rev{"exact section: largest equivalent stress of the unloaded fibres / their yield stress", 1, exact.reverse, 0,
              "below 1: the unloading is elastic"};
    rev.kind = Check::bounds;
    rev.lower = 0;
    rev.upper = 1;
    r.checks.push_back(rev);
    Check it{"shell: most Newton iterations in a step", 6, double(shell.most), 0, "at most 6"};
    it.kind = Check::bounds;
    it.lower = 1;
    it.upper = 6;
    r.checks.push_back(it);
    r.checks.push_back(abs_check("shell: steps at the iteration limit", 0, r.unconverged, 0, "none"));
    const double k_elastic = sPeak * sM0 * 12 * (1 - sNu * sNu) / (sE * sH * sH * sH);
    Check el{"elastic curvature at 1.3 M0, 12 (1 - nu^2) M / (E h^3) (for scale)", k_elastic, k_elastic, 0, "information"};
    el.kind = Check::info;
    r.checks.push_back(el);
    r.series = {Series{"shell, 5 layers of 3 points", {1, 2}, {shell.peak, shell.set}},
                Series{"ccx 60 x 12", {1, 2}, {coarse.peak, coarse.set}, Series::rows},
                Series{"ccx 80 x 16", {1, 2}, {fine.peak, fine.set}, Series::curve}};
    r.notes.push_back("L = 0.1 (half the strip), h = 0.01, E = 2e11, nu = 0.3, yield 2e7, tangent modulus E / 20 "
                      "(hardening modulus E / 19 against the plastic strain); M0 = (2 / sqrt 3) sy h^2 / 4 per unit "
                      "width, the plastic moment of the strip in plane strain. x = 0 is the plane of symmetry of a "
                      "strip of length 2 L; every point is held across the width (plane strain) and free through "
                      "the thickness.");
    r.notes.push_back("Shell: 10 x 1 cells of two cubic triangles, 5 layers of 3 points, 5 steps a leg, controle.txt: "
                      "plasticity return-mapping; analysis " + std::to_string(shell.seconds) + " s. ccx (one "
                      "thread): " + std::to_string(coarse.seconds) + " s and " + std::to_string(fine.seconds) + " s.");
    r.notes.push_back("x = 1: at the peak, x = 2: after unloading.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// The frame cantilever of plastic-frame-cantilever (section from sectionprep, 8 cubic elements) to
// 1.15 times its collapse load and back, against a brick model of the same member.
//
// The brick model: half of the member's section, depth (along the load, x) by half the width (y
// from 0, the plane of symmetry y = 0 held along y), nu = 0 as the frame's section has for its
// pairs x-y and x-z (shear modulus E / 2). Its base z = 0 is held along the member at every node,
// so that it stays plane and square to the axis as the frame's clamped section does, but free in
// its own plane (held along x on its line x = 0 only): a base held in every direction would hold
// the plastic flow's change of the section's shape, which the member's theory leaves free, where
// the moment is largest. The tip load is the shear traction of the member's theory, parabolic over
// the depth, on the face z = L; the tip deflection is that of the face's centre node.

struct FrameTip {
    double peak = NAN, set = NAN, seconds = 0;
};

FrameTip ccx_cantilever(const fs::path& ccx, const Env& env, int nx, int ny, int nz, int inc, double b) {
    using namespace cantilever;
    const Bricks box({nx, ny, nz}, {-depth / 2, 0, 0}, {depth, b / 2, L});
    const std::string tag = std::to_string(nx) + "x" + std::to_string(ny) + "x" + std::to_string(nz) +
                            (b == width ? "" : "-width-" + std::to_string(b));
    const fs::path dir = env.out / ("ccx-" + tag);
    fs::create_directories(dir);
    std::ofstream o(dir / "cantilever.inp");
    o.precision(12);
    o << "** Cantilever of a rectangular section loaded at its tip to 1.15 times its collapse load and back\n";
    box.write(o);
    std::vector<int> base, base_x, sym, out;
    for (int k = 0; k <= 2 * nz; ++k)
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i)
                if (const int id = box.id(i, j, k)) {
                    if (k == 0) base.push_back(id);
                    if (k == 0 && i == nx) base_x.push_back(id);
                    if (j == 0) sym.push_back(id);
                }
    out.push_back(box.id(nx, 0, 2 * nz));
    write_nset(o, "BASE", base);
    write_nset(o, "BASEX", base_x);
    write_nset(o, "SYM", sym);
    write_nset(o, "OUT", out);
    write_material(o, E, 0.0, bilinear(E, yield, tangent));
    o << "*BOUNDARY\nBASE, 3, 3\nBASEX, 1, 1\nSYM, 2, 2\n";
    const double tau = 1.5 * peak * (b / width) / (depth * b);
    write_two_legs(o, box.face_forces(2, 2 * nz, [&](double x, double) { return tau * (1 - 4 * x * x / (depth * depth)); }),
                   1, inc);
    o.close();
    if (!o) throw std::runtime_error("cannot write " + (dir / "cantilever.inp").string());
    FrameTip t;
    t.seconds = run_ccx(ccx, dir, "cantilever");
    const fs::path dat = dir / "cantilever.dat";
    const auto blocks = displacement_blocks(dat);
    t.peak = std::fabs(displacement(block_at(blocks, 1.0, dat), out[0], dat).x);
    t.set = std::fabs(displacement(block_at(blocks, 2.0, dat), out[0], dat).x);
    return t;
}

CaseResult plastic_cantilever_ccx(const Env& env) {
    using namespace cantilever;
    CaseResult r = header("plastic-cantilever-ccx", "Frame cantilever to 1.15 times its collapse load and back, against CalculiX",
                          "CalculiX 2.20, C3D20R bricks, *PLASTIC with the same bilinear curve, NLGEOM, increments of at "
                          "most a tenth of a leg, on 16 x 1 x 40 and 12 x 1 x 40 bricks (depth x half width x length), "
                          "the plane of symmetry y = 0 held; the deck is written by the case. Closed form: the "
                          "moment-curvature law of the section along the span",
                          "run", "tip deflection (m)");
    const fs::path ccx = find_ccx();
    if (ccx.empty()) return skipped(r);
    const int n = 5, inc = 10;
    const double narrow = depth / 8;
    const auto frame = cantilever_run(env, n, r);
    const auto frame_narrow = cantilever_run(env, n, r, narrow);
    const auto fine = ccx_cantilever(ccx, env, 16, 1, 40, inc, width);
    const auto coarse = ccx_cantilever(ccx, env, 12, 1, 40, inc, width);
    const auto thin = ccx_cantilever(ccx, env, 16, 1, 40, inc, narrow);
    const double want = cantilever_closed_form(peak);
    const double I = width * depth * depth * depth / 12;
    const double set_want = want - (peak * L * L * L / (3 * E * I) + peak * L / (5.0 / 6.0 * (E / 2) * depth * width));
    r.checks.push_back(rel_check("tip deflection at 1.15 Pc against the closed form", want, frame.tip_peak, 0.005));
    r.checks.push_back(rel_check("set after unloading against the closed form", set_want, frame.tip_end, 0.005));
    r.checks.push_back(rel_check("tip deflection at 1.15 Pc against ccx", fine.peak, frame.tip_peak, 0.005));
    // The continuum of this section departs from the member theory: its lateral plastic flow, which
    // varies over the depth, is held across the width, and the section's plastic deflection is 0.75 %
    // below the closed form's (the frame's 0.4 % above it). A narrow section (width depth / 8), on
    // which the member theory's stress state holds, is the comparison of the set.
    Check set{"set after unloading against ccx (for information: see the notes)", fine.set, frame.tip_end, 0, "information"};
    set.kind = Check::info;
    r.checks.push_back(set);
    r.checks.push_back(rel_check("section 0.1 x 0.0125: tip deflection against ccx", thin.peak, frame_narrow.tip_peak, 0.005));
    r.checks.push_back(rel_check("section 0.1 x 0.0125: set against ccx", thin.set, frame_narrow.tip_end, 0.005));
    r.checks.push_back(rel_check("ccx against the closed form: tip deflection", want, fine.peak, 0.005));
    r.checks.push_back(rel_check("ccx against the closed form: set", set_want, fine.set, 0.01));
    r.checks.push_back(rel_check("ccx 12 x 1 x 40 against 16 x 1 x 40: tip deflection", fine.peak, coarse.peak, 0.005));
    r.checks.push_back(rel_check("ccx 12 x 1 x 40 against 16 x 1 x 40: set", fine.set, coarse.set, 0.005));
    r.checks.push_back(abs_check("moment list against statics at the peak, worst node", 0.0, frame.worst_peak_list, 0.01,
                                 "1 % of the node's moment"));
    r.checks.push_back(abs_check("moment list after unloading, worst node / peak moment", 0.0, frame.worst_end_list, 0.005,
                                 "0.5 % of the peak moment"));
    Check it{"most Newton iterations in a step", 6, double(std::max(frame.most, frame_narrow.most)), 0, "at most 6"};
    it.kind = Check::bounds;
    it.lower = 1;
    it.upper = 6;
    r.checks.push_back(it);
    r.checks.push_back(abs_check("steps at the iteration limit", 0, frame.unconverged + frame_narrow.unconverged, 0, "none"));
    r.series = {Series{"frame, 8 cubic elements", {1, 2}, {frame.tip_peak, frame.tip_end}},
                Series{"ccx 12 x 1 x 40", {1, 2}, {coarse.peak, coarse.set}, Series::rows},
                Series{"ccx 16 x 1 x 40", {1, 2}, {fine.peak, fine.set}, Series::curve},
                Series{"ccx 16 x 1 x 40, section 0.1 x 0.0125", {1, 2}, {thin.peak, thin.set}, Series::rows}};
    r.notes.push_back("L = 2, section 0.1 (along the load) x 0.05, E = 2e11, nu = 0, yield 2e7, tangent modulus E / 20; "
                      "Pc = Mp / L = " + std::to_string(Pc) + ". Frame: 8 cubic elements, 5 steps a leg, controle.txt: "
                      "plasticity return-mapping; analysis " + std::to_string(frame.seconds) + " s. ccx (one thread): " +
                      std::to_string(fine.seconds) + " s, " + std::to_string(coarse.seconds) + " s and " +
                      std::to_string(thin.seconds) + " s.");
    r.notes.push_back("The member theory (the frame and the closed form) takes the section's stress as axial and in shear. "
                      "In the continuum the lateral plastic flow, which keeps the volume and varies over the depth, "
                      "is held across the width: a section 0.05 wide deflects 0.3 % less at the peak than the closed "
                      "form and sets 0.75 % less; a section depth / 8 wide (0.0125, the load scaled with it) follows the "
                      "member theory, and the frame of that section is compared with it. ccx 16 x 1 x 40 is within "
                      "0.01 % of 24 x 1 x 60 and 32 x 1 x 80 (measured once: 7.8306e-3 and 7.8308e-3 at the peak, "
                      "3.2235e-3 and 3.2237e-3 set).");
    r.notes.push_back("x = 1: at the peak, x = 2: after unloading.");
    return r;
}

}  // namespace

const std::vector<CaseDef>& plastic_ccx_cases() {
    static const std::vector<CaseDef> cases = {
        {"plastic-strip-ccx", "plate strip in plane strain to 1.3 Mp and back, nu = 0.3, against CalculiX", false,
         plastic_strip_ccx},
        {"plastic-cantilever-ccx", "frame cantilever to 1.15 Pc and back against CalculiX and the closed form", false,
         plastic_cantilever_ccx},
    };
    return cases;
}

}  // namespace verify
