// Input files of the analysis program written from a small in-memory description: the model file
// with its load stages, the expanded mesh, the shell and frame section files and the spring file.
// The verification cases build their models here instead of keeping hand-written files.
#pragma once
#include <array>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace verify {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// One load stage. Maps are keyed by node number (1-based); restraint and settlement rows hold 7
// values for a shell node and the model's frame parameter count for a frame node; load rows always
// hold the frame parameter count (the file carries that many values for every loaded node).
struct Stage {
    int npt = 1;
    double beta = 0.25, gama = 1.0, dt = 1.0;
    std::map<int, std::vector<int>> shell_fix, frame_fix;
    std::map<int, std::vector<double>> shell_settle, frame_settle;
    std::array<double, 11> cbase{};
    std::map<int, std::vector<double>> loads;
    std::array<double, 11> ccarga{};
    // Follower loads (written only when given; their laws then with them): nodal values of slots
    // 5, 6, 7, 9, 10, 11 of frame nodes; shell elements' intensity at corners 1, 4, 10.
    std::map<int, std::array<double, 6>> followers;
    std::array<double, 11> cncons{};
    std::map<int, std::array<double, 3>> shell_followers;
    std::array<double, 11> cdistnc{};
    // Shell distributed loads (qx, qy, qz at corners 1, 4, 10) and frame distributed loads (qx, qy,
    // qz at the first and last node), with their laws.
    std::map<int, std::array<double, 9>> shell_dist;
    std::array<double, 11> cdist{};
    std::map<int, std::array<double, 6>> frame_dist;
    std::array<double, 11> cdistp{};
};

struct FrameElement {
    std::array<int, 4> nodes{};
    int key = 1;   // key node number
    int code = 0;  // orientation code
    // connection codes at the first and last node, spring materials at the first and last node
    std::array<int, 4> ends{1, 1, 0, 0};
    int section = 1;
    double damping = 0.0;  // mass-proportional damping coefficient c (C = c M), in 1/time
};

struct Model {
    int ng3 = 3, nprint = 1;
    int ng1 = 3;
    int itmax = 30;
    double tol = 1e-7;
    double temperature = 0.0;  // reference temperature (both bounds): no thermal strain
    std::vector<Vec3> nodes;
    std::vector<std::array<int, 10>> shells;
    std::vector<int> shell_section;  // per shell element (1-based types)
    std::vector<FrameElement> frames;
    std::vector<Vec3> keys;
    std::map<int, std::vector<double>> initial_velocity;  // node -> one value per node parameter
    Vec3 cube_centre;
    double cube_half = 1e6;
    int ndofp = 10;  // parameters of a frame node (10 without frame elements)
    std::vector<Stage> stages;
};

// Orthotropic shell material: moduli and ratios along its axes x, y, z, shear moduli, density and
// the direction whose projection on the shell surface is axis x.
// One row of a stress-strain curve: stress and strain, the same in tension and compression and in
// the directions x, y and z. The first row is the yield point.
struct CurveRow {
    double stress, strain;
};

struct ShellMaterial {
    double ex, ey, ez, nxy, nxz, nyz, rho;
    double gxy, gxz, gyz;
    Vec3 dir{1, 0, 0};
    std::vector<CurveRow> curve{};  // empty: elastic up to a strain of 1
};

// A shell section type: layers from the given thickness and eccentricity, each with a material.
struct ShellLayer {
    double thickness, eccentricity;
    int material;
};
struct ShellSections {
    std::vector<std::vector<ShellLayer>> types;
    std::vector<ShellMaterial> materials;
};

// A solid rectangular frame section b (along x1) by d (along x2), meshed with nx by ny cells of two
// cubic triangles each, of one isotropic material.
struct FrameSection {
    double b, d;
    int nx = 1, ny = 2;
    double e, nu, rho = 0.0;
    std::vector<CurveRow> curve{};  // empty: yield stress e at a strain of 1
};

// Spring material of the joints: elastic stiffness and a single elastic segment up to a moment far
// beyond any the cases reach.
struct Spring {
    double stiffness;
};

ShellMaterial isotropic_shell(double e, double nu, double rho = 0.0);

// Adds the restraint codes to those a node already has (the larger code of each parameter).
void add_fix(std::map<int, std::vector<int>>& fix, int node, const std::vector<int>& codes);

// Restraint codes of a node: 1 at the listed parameters (1-based) of its n, 0 elsewhere.
std::vector<int> held_slots(std::initializer_list<int> held, int n = 7);

// Adds to the stage the consistent nodal forces of a uniform pressure q on every shell element of m,
// each a flat cubic triangle in a plane z = constant, pushing along -z: of the resultant q times
// the triangle's area, 1/30 at each corner, 3/40 at each side node and 9/20 at the centroid.
void add_uniform_pressure(const Model& m, Stage& st, double q);

void write_model(const std::filesystem::path& dir, const Model& m);
void write_shell_sections(const std::filesystem::path& dir, const ShellSections& s);
void write_frame_sections(const std::filesystem::path& dir, const std::vector<FrameSection>& s);
void write_springs(const std::filesystem::path& dir, const std::vector<Spring>& s);

// A structured mesh of cubic triangles on a parameter rectangle: (3 nu + 1) x (3 nv + 1) lattice
// points, point (i, j) numbered j (3 nu + 1) + i + 1, each cell split into two triangles whose
// corners run counter-clockwise in the parameter plane, so that the surface normal is
// dX/du x dX/dv everywhere.
struct Lattice {
    int nu, nv;
    int ni() const { return 3 * nu + 1; }
    int nj() const { return 3 * nv + 1; }
    int node(int i, int j) const { return j * ni() + i + 1; }
    std::vector<std::array<int, 10>> triangles() const;
};

// Nodes of a lattice mapped by f(s, t) with s = i / (3 nu), t = j / (3 nv) in [0, 1].
template <class F>
std::vector<Vec3> lattice_nodes(const Lattice& l, F f) {
    std::vector<Vec3> out;
    for (int j = 0; j < l.nj(); ++j)
        for (int i = 0; i < l.ni(); ++i) out.push_back(f(double(i) / (l.ni() - 1), double(j) / (l.nj() - 1)));
    return out;
}

}  // namespace verify
