// Newton iterations and deflections of small linear layered strips in cylindrical bending, whose
// transverse-shear factors are the stretching profiles of their sections.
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

// A simply supported strip in cylindrical bending (span S h, h = 1, cells x 1 cells of two cubic
// triangles, 4 x 1 and S = 10 unless given): ends held against deflection, the axial displacement
// held at x = 0, nothing across the strip (displacement and director component along y held
// everywhere). A uniform pressure of 1e-6 E_T (10 / S)^4 in equal static steps (two unless given):
// deflections of 1e-4 to 1e-3 of the thickness, a linear problem. Plies: E_L / E_T = 25,
// G_LT = 0.5 E_T, G_TT = 0.2 E_T, both Poisson ratios 0.25.
StripRun run_strip(Layup layup, int ng3, int cells = 4, int steps = 2, double S = 10) {
    const double ET = 1e6, EL = 25 * ET, GLT = 0.5 * ET, GTT = 0.2 * ET, nu = 0.25;
    const double h = 1.0, l = S * h, b = 2.5 * h, q = 1e-6 * ET * std::pow(10 / S, 4);
    const Lattice lat{cells, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * l, t * b, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.ng3 = ng3;
    m.itmax = kItmax;
    m.tol = kTol;
    verify::Stage st;
    st.npt = steps;
    st.ccarga[0] = 0;
    st.ccarga[1] = 1.0 / steps;
    auto hold = [&](int node, std::initializer_list<int> slots) {
        verify::add_fix(st.shell_fix, node, verify::held_slots(slots));
    };
    for (int j = 0; j < lat.nj(); ++j) {
        hold(lat.node(0, j), {1, 3});
        hold(lat.node(lat.ni() - 1, j), {3});
        for (int i = 0; i < lat.ni(); ++i) hold(lat.node(i, j), {2, 6});
    }
    verify::add_uniform_pressure(m, st, q);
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

    testfiles::TempDir tmp("shell_strip");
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

// Every step of a linear problem converges to the tolerance in the driver's four iterations or
// one more: the shear factors are fixed by the section, so the tangent is that of the point's law
// and Newton's loop is exact on a linear problem. Both ways of writing a cross-ply, and a sandwich
// whose core has a thickness point on the neutral plane, with 3, 4 and 5 thickness points per
// layer. (With factors blended by each iterate's strain, the loop was also a fixed-point loop of
// the blend: 9 to 15 iterations a step, or the iteration limit.)
TEST(ShellStrip, LinearLayeredStripsConverge) {
    for (Layup layup : {Layup::cross_exchanged, Layup::cross_turned, Layup::sandwich})
        for (int ng3 : {3, 4, 5}) {
            SCOPED_TRACE(std::string(name_of(layup)) + ", " + std::to_string(ng3) + " points per layer");
            const StripRun r = run_strip(layup, ng3);
            ASSERT_EQ(r.progress.iterations.size(), 2u);
            EXPECT_GT(r.deflection, 0.0);
            for (std::size_t k = 0; k < 2; ++k) {
                SCOPED_TRACE("step " + std::to_string(k + 1));
                EXPECT_LE(r.progress.iterations[k], 5);
                EXPECT_LE(r.progress.last_norm[k], kTol);
            }
        }
}

// Each element's points read only their own state: the same iterations and the same bits on one
// thread, on four and on eight.
TEST(ShellStrip, SameBitsAtAnyThreadCount) {
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    const StripRun one = run_strip(Layup::cross_exchanged, 3);
    for (int threads : {4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        omp_set_num_threads(threads);
        const StripRun many = run_strip(Layup::cross_exchanged, 3);
        ASSERT_EQ(one.progress.iterations, many.progress.iterations);
        EXPECT_EQ(std::memcmp(&one.deflection, &many.deflection, sizeof(double)), 0)
            << one.deflection << " against " << many.deflection;
    }
    omp_set_num_threads(before);
}

// The unsymmetric cross-ply at span/thickness 10 and 20: a linear problem, so its deflection must
// not depend on the number of load steps (1, 2, 4: within 1e-5, what the Newton tolerance leaves of
// a deflection of this size); 8, 12 and 16 cells approach one value from one side and within
// 0.05 %; 3, 4 and 5 thickness points per layer agree within 0.3 %; the ply turned by its
// direction gives the deflection of the exchanged constants. Each step within five iterations.
TEST(ShellStrip, CrossPlyStripDeflectionIsOneValue) {
    for (double S : {10.0, 20.0}) {
        SCOPED_TRACE("S = " + std::to_string(S));
        auto w = [&](int ng3, int cells, int steps) {
            const StripRun r = run_strip(Layup::cross_turned, ng3, cells, steps, S);
            SCOPED_TRACE(std::to_string(ng3) + " points, " + std::to_string(cells) + " cells, " +
                         std::to_string(steps) + " steps");
            for (std::size_t k = 0; k < r.progress.iterations.size(); ++k) {
                EXPECT_LE(r.progress.iterations[k], 5);
                EXPECT_LE(r.progress.last_norm[k], kTol);
            }
            return r.deflection;
        };
        const double base = w(3, 8, 1);
        ASSERT_GT(base, 0.0);
        for (int steps : {2, 4}) EXPECT_NEAR(w(3, 8, steps), base, 1e-5 * base) << steps << " steps";
        const double w12 = w(3, 12, 1), w16 = w(3, 16, 1);
        EXPECT_GT((w12 - base) * (w16 - w12), 0.0) << base << ", " << w12 << ", " << w16;
        for (double x : {w12, w16}) EXPECT_NEAR(x, base, 5e-4 * base) << base << ", " << w12 << ", " << w16;
        for (int ng3 : {4, 5}) EXPECT_NEAR(w(ng3, 8, 1), base, 3e-3 * base) << ng3 << " points per layer";
        // The two ply forms: their profiles agree to the 1e-4 of the section.
        const double exchanged = run_strip(Layup::cross_exchanged, 3, 8, 1, S).deflection;
        EXPECT_NEAR(exchanged, base, 1e-4 * base);
    }
}
