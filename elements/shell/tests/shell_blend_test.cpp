// Newton iterations of small linear layered strips, whose transverse-shear factors blend two
// through-thickness profiles by the in-plane strain of each point.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "model/context.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

using verify::Lattice;
using verify::ShellLayer;
using verify::ShellMaterial;
using verify::ShellSections;
using verify::Vec3;

// How the strip's section is made.
enum class Layup {
    cross_exchanged,  // [0/90], the 90-degree ply written with the constants of its axes x and y exchanged
    cross_turned,     // [0/90], the 90-degree ply the same material turned by its direction
    sandwich,         // faces of the 0-degree ply 0.1 h thick on a soft isotropic core
};

const char* name_of(Layup l) {
    return l == Layup::cross_exchanged ? "[0/90] exchanged constants"
                                       : l == Layup::cross_turned ? "[0/90] turned ply" : "sandwich";
}

struct StripRun {
    verify::Progress progress;  // iterations and last increment norm of every step
    double deflection = 0;      // mid-span deflection of the reference surface at the end
};

constexpr double kTol = 1e-10;
constexpr int kItmax = 30;

// A simply supported strip in cylindrical bending (span 10 h, h = 1, 4 x 1 cells of two cubic
// triangles): ends held against deflection, the axial displacement held at x = 0, nothing across
// the strip (displacement and director component along y held everywhere). A uniform pressure of
// 1e-6 E_T in two equal static steps: deflections of 1e-4 to 1e-3 of the thickness, a linear
// problem. Plies: E_L / E_T = 25, G_LT = 0.5 E_T, G_TT = 0.2 E_T, both Poisson ratios 0.25.
StripRun run_strip(Layup layup, int ng3) {
    const double ET = 1e6, EL = 25 * ET, GLT = 0.5 * ET, GTT = 0.2 * ET, nu = 0.25;
    const double h = 1.0, l = 10 * h, b = l / 4, q = 1e-6 * ET;
    const Lattice lat{4, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * l, t * b, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.ng3 = ng3;
    m.itmax = kItmax;
    m.tol = kTol;
    verify::Stage st;
    st.npt = 2;
    st.ccarga[0] = 0;
    st.ccarga[1] = 0.5;
    auto hold = [&](int node, std::initializer_list<int> slots) {
        auto& v = st.shell_fix[node];
        if (v.empty()) v.assign(7, 0);
        for (int a : slots) v[a - 1] = 1;
    };
    for (int j = 0; j < lat.nj(); ++j) {
        hold(lat.node(0, j), {1, 3});
        hold(lat.node(lat.ni() - 1, j), {3});
        for (int i = 0; i < lat.ni(); ++i) hold(lat.node(i, j), {2, 6});
    }
    // Consistent nodal forces of a uniform pressure on a flat cubic triangle: 1/30 of the
    // resultant at each corner, 3/40 at each side node, 9/20 at the centroid.
    for (const auto& tri : m.shells) {
        const Vec3 A = m.nodes[tri[0] - 1], B = m.nodes[tri[3] - 1], C = m.nodes[tri[9] - 1];
        const double area = 0.5 * std::fabs((A.x - C.x) * (B.y - C.y) - (B.x - C.x) * (A.y - C.y));
        for (int k = 0; k < 10; ++k) {
            const double share = (k == 0 || k == 3 || k == 9) ? 1.0 / 30 : k == 5 ? 9.0 / 20 : 3.0 / 40;
            auto& row = st.loads[tri[k]];
            if (row.empty()) row.assign(m.ndofp, 0.0);
            row[2] -= share * q * area;
        }
    }
    m.stages.push_back(st);

    ShellSections sec;
    const ShellMaterial zero{EL, ET, ET, nu, nu, nu, 0.0, GLT, GLT, GTT, Vec3{1, 0, 0}};
    if (layup == Layup::sandwich) {
        const double Ec = ET / 100;
        sec.materials = {zero, verify::isotropic_shell(Ec, nu)};
        sec.types = {{ShellLayer{0.1 * h, -0.45 * h, 1}, ShellLayer{0.8 * h, 0.0, 2}, ShellLayer{0.1 * h, 0.45 * h, 1}}};
    } else {
        ShellMaterial ninety = zero;
        if (layup == Layup::cross_turned)
            ninety.dir = Vec3{0, 1, 0};
        else
            ninety = ShellMaterial{ET, EL, ET, nu, nu, nu, 0.0, GLT, GTT, GLT, Vec3{1, 0, 0}};
        sec.materials = {zero, ninety};
        sec.types = {{ShellLayer{h / 2, -h / 4, 1}, ShellLayer{h / 2, h / 4, 2}}};
    }

    testfiles::TempDir tmp("shell_blend");
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    StripRun out;
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(tmp.p.string());
    c->io.capture_console((tmp.p / "console.txt").string());
    driver::analise(*c);
    c->io.flush_all();
    out.progress = verify::read_progress(testfiles::read_text(tmp.p / "console.txt"));
    const int mid = lat.node(lat.ni() / 2, 0);
    out.deflection = -c->drv.qcur(c->mdl.dof(mid, 3));
    return out;
}

}  // namespace

// Every step of a linear problem should converge to the tolerance in a handful of iterations (the
// driver takes at least four): both ways of writing a cross-ply, and a sandwich whose core has a
// thickness point on the neutral plane, with 3, 4 and 5 thickness points per layer.
// The blend weights of points near the neutral plane, where the in-plane strain is small beside
// the transverse shear, follow the in-plane shear of the iterates while the tangent holds them
// fixed: before the element held them within a step, [0/90] with exchanged constants ran to the
// iteration limit (3 points per layer) or took 9 to 30 iterations (4 and 5 points).
TEST(ShellBlend, LinearLayeredStripsConverge) {
    for (Layup layup : {Layup::cross_exchanged, Layup::cross_turned, Layup::sandwich})
        for (int ng3 : {3, 4, 5}) {
            SCOPED_TRACE(std::string(name_of(layup)) + ", " + std::to_string(ng3) + " points per layer");
            const StripRun r = run_strip(layup, ng3);
            ASSERT_EQ(r.progress.iterations.size(), 2u);
            EXPECT_GT(r.deflection, 0.0);
            for (std::size_t k = 0; k < 2; ++k) {
                SCOPED_TRACE("step " + std::to_string(k + 1));
                EXPECT_LE(r.progress.iterations[k], 6);
                EXPECT_LE(r.progress.last_norm[k], kTol);
            }
        }
}

// The held factors are kept per element by the element's own computation: the steps that read them
// give the same bits on one thread and on several.
TEST(ShellBlend, HeldFactorsGiveTheSameBitsAtAnyThreadCount) {
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    const StripRun one = run_strip(Layup::cross_exchanged, 3);
    omp_set_num_threads(4);
    const StripRun four = run_strip(Layup::cross_exchanged, 3);
    omp_set_num_threads(before);
    ASSERT_EQ(one.progress.iterations, four.progress.iterations);
    // Past the four iterations every step runs, so the held factors were read.
    EXPECT_GT(one.progress.iterations.front(), 4);
    EXPECT_EQ(std::memcmp(&one.deflection, &four.deflection, sizeof(double)), 0)
        << one.deflection << " against " << four.deflection;
}
