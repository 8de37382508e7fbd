// The pinched cylinder on rigid diaphragms with its force spread over a small patch round the load
// point instead of acting at one node: a load without a singularity, whose path must converge as
// the cells are refined. It tells the mesh dependence of a point force apart from the shell's own
// path, and it is compared with an independent computation of the same patch (CalculiX).
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"
#include "verification/run.hpp"

namespace verify {

namespace {

// One path of the octant under the patch load, cells x cells (a multiple of 16), arc length from
// the start to the load point's inward displacement w_end. Returns w and P / Pmax per increment,
// from the origin.
struct PatchPath {
    std::vector<double> w{0.0}, p{0.0};
    int increments = 0;
};

PatchPath patch_path(const Env& env, int cells, double w_end, CaseResult& r) {
    const double R = 100, L = 200, h = 1, E = 3e4, nu = 0.3, Pmax = 12000;
    const Lattice lat{cells, cells};
    Model m = pinched_cylinder_octant(lat, R, L);
    // The reference pattern: Pmax at the stage's end (law t / T), so the load factor is P / Pmax.
    const int npt = 400;
    Stage s = ramp_stage(npt, 0.0, 1.0);
    const int load = hold_cylinder_octant(lat, s);
    // The patch: the cells of the octant within 6.25 of the loaded section (x = L / 2) and within
    // an arc of 9.817 (a sixteenth of the quarter turn) of the load point, one cell of a 16 x 16
    // mesh. Its quarter of Pmax as a dead load along -z, uniform per unit of reference area (the
    // patch's area on the mid-surface: 6.25 x 100 x pi / 32).
    const int k = cells / 16;
    const double area = (L / 2) / 16 * R * (kPi / 2) / 16;
    const double q = -(Pmax / 4) / area;
    for (int cj = cells - k; cj < cells; ++cj)
        for (int ci = cells - k; ci < cells; ++ci)
            for (int t = 1; t <= 2; ++t) s.shell_dist[2 * (cj * cells + ci) + t] = {0, 0, 0, 0, 0, 0, q, q, q};
    s.cdist[1] = 1.0 / npt;
    m.stages.push_back(s);
    const Env e = write_run_files(env, std::to_string(cells) + "x" + std::to_string(cells), m,
                                  one_layer(h, isotropic_shell(E, nu)));
    {
        std::ofstream c(e.out / "controle.txt");
        c << "# the displacement of the load point followed to " << w_end << "\n";
        c << "arclength 1 4.0 node " << load << " 3 value " << -w_end << " largest 16.0\n";
    }
    analyse(e, (int)m.nodes.size(), m.tol, r);
    PatchPath out;
    for (const auto& row : read_path_file(e.out / "caminho.txt")) {
        out.w.push_back(-row.u);
        out.p.push_back(row.factor);
        ++out.increments;
    }
    return out;
}

// The load where the path first reaches deflection w0 (NaN if it never does).
double load_at(const PatchPath& a, double w0) {
    for (size_t k = 1; k < a.w.size(); ++k)
        if (a.w[k - 1] <= w0 && w0 <= a.w[k]) return a.p[k - 1] + (a.p[k] - a.p[k - 1]) * (w0 - a.w[k - 1]) / (a.w[k] - a.w[k - 1]);
    return std::nan("");
}

// w where the path first reaches load p0, on the stretch before its first load maximum.
double w_at_rising(const PatchPath& a, double p0) {
    size_t end = a.p.size();
    for (size_t k = 1; k + 1 < a.p.size(); ++k)
        if (a.p[k] >= a.p[k - 1] && a.p[k] >= a.p[k + 1]) {
            end = k + 1;
            break;
        }
    return x_at(std::vector<double>(a.w.begin(), a.w.begin() + end), std::vector<double>(a.p.begin(), a.p.begin() + end), p0);
}

CaseResult pinched_cylinder_patch(const Env& env) {
    CaseResult r = header("pinched-cylinder-patch", "Pinched cylinder, the force spread over a patch, on two meshes",
                          "mesh convergence of this shell; CalculiX C3D20R (bench/ccx_pinched_cylinder_deck.py)",
                          "inward displacement of the load point", "P / Pmax");
    const double w_end = 40;
    const PatchPath a = patch_path(env, 16, w_end, r), b = patch_path(env, 32, w_end, r);
    r.series = {Series{"computed, 16 x 16 cells", a.w, a.p}, Series{"computed, 32 x 32 cells", b.w, b.p}};
    // Mesh convergence: a load without a singularity gives a path that the finer mesh changes by
    // little. The 32 x 32 cells' values are the reference of the 16 x 16 cells' (cubic elements: the
    // error of the finer mesh is a small part of the difference); 0.5 % is a sixth of the 3 % of the
    // published rows, so a path that passes it is converged for those comparisons.
    struct Row {
        std::string label;
        double coarse, fine;
    };
    const std::vector<Row> rows{{"w at P/Pmax = 0.05", w_at_rising(a, 0.05), w_at_rising(b, 0.05)},
                                {"w at P/Pmax = 0.10", w_at_rising(a, 0.10), w_at_rising(b, 0.10)},
                                {"P/Pmax at w = 36.208", load_at(a, 36.208), load_at(b, 36.208)}};
    for (const auto& row : rows) {
        Check c = rel_check(row.label + ", 16 x 16 cells against 32 x 32", row.fine, row.coarse, 0.005);
        r.checks.push_back(c);
    }
    // The same patch on an independent three-dimensional model (CalculiX, 48 x 48 cells of 20-node
    // bricks, one through the thickness; bench/ccx_pinched_cylinder_deck.py deck 48 patch 600,
    // force-controlled), for information: the gap between this shell and that model.
    const std::vector<double> ccx{9.426, 23.028, 0.15043};
    for (size_t k = 0; k < rows.size(); ++k) {
        Check c = rel_check(rows[k].label + ", 32 x 32 cells against CalculiX C3D20R 48 x 48", ccx[k], rows[k].fine, 0.03);
        c.kind = Check::info;
        c.tolerance = "information";
        r.checks.push_back(c);
    }
    std::ostringstream t;
    t.precision(5);
    t << "16 x 16 cells: " << a.increments << " increments, w " << rows[0].coarse << " / " << rows[1].coarse
      << " at 0.05 / 0.10 Pmax, P/Pmax " << rows[2].coarse << " at w = 36.208; 32 x 32 cells: " << b.increments
      << " increments, " << rows[0].fine << " / " << rows[1].fine << ", " << rows[2].fine << ".";
    r.notes.push_back(t.str());
    r.notes.push_back(
        "The octant of pinched-cylinder-arclength (supports, arc-length control, first arc 4, largest 16, the load "
        "point's w followed to 40) with the quarter of the force spread uniformly over the cells within 6.25 of the "
        "loaded section and within an arc of 9.817 of the load point (one cell of the 16 x 16 mesh, four of the 32 "
        "x 32), a dead load along -z per unit of reference area.");
    r.notes.push_back(
        "CalculiX (C3D20R, one brick through the thickness, the patch's load on the outer face with the consistent "
        "shares of the 8-node face, force-controlled) on 16 / 32 / 48 cells: w 9.410 / 9.425 / 9.426 at 0.05 Pmax, "
        "22.754 / 22.989 / 23.028 at 0.10 Pmax, P/Pmax 0.15101 / 0.15043 at w = 36.208 on 32 / 48 cells (16 cells: a "
        "limit point at 0.1583, w = 34.6, where load control stops). This shell's converged path is 0.74 % more "
        "flexible at 0.10 Pmax and carries 3.8 % less load at w = 36.208 than that model's 48 x 48 cells (about 0.6 "
        "and 3.5 % against its values extrapolated to a fine mesh), as under the point force "
        "(pinched-cylinder-arclength): the difference is not the point force's. It is the diaphragm: CalculiX "
        "holds its end section whole in the diaphragm's plane, this shell the mid-surface (see "
        "pinched-cylinder-arclength).");
    return r;
}

}  // namespace

const std::vector<CaseDef>& pinch_cases() {
    static const std::vector<CaseDef> v{
        {"pinched-cylinder-patch", "pinched cylinder with its force spread over a patch, two meshes", false,
         pinched_cylinder_patch}};
    return v;
}

}  // namespace verify
