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
#include "elements/shell/shell_point_parts.hpp"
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
// driver takes at least four; at most six here): both ways of writing a cross-ply, and a sandwich
// whose core has a thickness point on the neutral plane, with 3, 4 and 5 thickness points per
// layer. The tangent holds the blend weights fixed, so each iteration is also a step of the
// weights' own loop; that loop converges at once where no weight is decided by round-off or by a
// section that is quiet beside its element. Before the weights read the section, points near the
// neutral plane followed the in-plane shear of the iterates: [0/90] ran to the iteration limit;
// with the weights of an unstrained state taken from the round-off of its strains and the quiet
// sections at the supports reading their own noise, the loop contracted by a fifth an iteration
// (9 to 15 iterations a step).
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

// The blend weights read only the element's own points, and a hold is kept per element by the
// element's own computation: the same iterations and the same bits on one thread, on four and on
// eight.
TEST(ShellBlend, SameBitsAtAnyThreadCount) {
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

// The unsymmetric cross-ply, whose neutral surface and supports hold points with small in-plane
// strains, at span/thickness 10 and 20: a linear problem, so its deflection must not depend on the
// number of load steps (1, 2, 4: within 1e-5, what the Newton tolerance leaves of a deflection of
// this size); 8, 12 and 16 cells approach one value from one side and within 0.05 %; 3, 4 and 5
// thickness points per layer agree within 0.3 %; the ply turned by its direction gives the
// deflection of the exchanged constants. Before the weights read the section, the steps moved it
// by 0.8 % and the cells by 1.5 %; with the factors held from whatever iterate had settled to 1 %,
// the cells at S = 20 fell out of order in the fifth digit. Each step ends on the factors of its
// own state, within six iterations.
TEST(ShellBlend, CrossPlyStripDeflectionIsOneValue) {
    for (double S : {10.0, 20.0}) {
        SCOPED_TRACE("S = " + std::to_string(S));
        auto w = [&](int ng3, int cells, int steps) {
            const StripRun r = run_strip(Layup::cross_turned, ng3, cells, steps, S);
            SCOPED_TRACE(std::to_string(ng3) + " points, " + std::to_string(cells) + " cells, " +
                         std::to_string(steps) + " steps");
            for (std::size_t k = 0; k < r.progress.iterations.size(); ++k) {
                EXPECT_LE(r.progress.iterations[k], 6);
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
        // The two ply forms: the same weights; their profiles agree to the 1e-4 of the section.
        const double exchanged = run_strip(Layup::cross_exchanged, 3, 8, 1, S).deflection;
        EXPECT_NEAR(exchanged, base, 1e-4 * base);
    }
}

// The blend weights of a point, by hand: where the point's in-plane strains are small beside its
// section's, the section's ratio decides (a section bending along x gives the x profile at its
// neutral surface too, whatever the round-off there); where the section's are small beside its
// element's (at a hinged support), the element's; where the point is well beyond its section, its
// own ratio; with no strain anywhere, or round-off only, 0.5 each, and no jump between.
TEST(ShellBlend, WeightsFollowTheWidestStrainWhereThePointIsQuiet) {
    auto weights = [](double c11m1, double c22m1, double c12, const double section[3], const double element[3]) {
        fort::FFixed<double, 3, 3> C;
        C.fill(0.0);
        C(1, 1) = 1 + c11m1, C(2, 2) = 1 + c22m1, C(3, 3) = 1;
        C(1, 2) = C(2, 1) = c12;
        std::vector<double> w(4);
        shellel::parts::shear_blend_weights(C, section, element, w.data());
        return w;
    };
    const double none[3] = {0, 0, 0};
    // A section bending along x: mean |C11 - 1| 1e-5, the mesh's own in-plane shear 1e-7.
    const double bending[3] = {1e-5, 0.0, 1e-7};
    // Its neutral surface: round-off in the point's strains changes nothing that matters.
    for (double c12 : {0.0, 1e-9, -5e-9}) {
        const auto w = weights(3e-9, 0.0, c12, bending, none);
        EXPECT_NEAR(w[0], 1e-5 / (1e-5 + 1e-7), 1e-9) << c12;
        EXPECT_NEAR(w[1], 1e-7 / (1e-5 + 1e-7), 1e-9) << c12;
        // Along y the section only shears: that profile, all but the 1 / (1 + 100^4) that its
        // shear of 1e-7, 100 times the scale 1e-9, leaves to 0.5 each.
        const double t = 1e8 / (1 + 1e8);
        EXPECT_NEAR(w[2], (1 - t) * 0.5, 1e-12) << c12;
        EXPECT_NEAR(w[3], t + (1 - t) * 0.5, 1e-12) << c12;
    }
    // A point strained twice the section's mean, in its own proportions (pure stretch along x):
    // 16 / 17 of its own ratio, 1 / 17 of the section's.
    {
        const double x = 2e-5 / (1e-5 + 1e-7), t = x * x * x * x / (1 + x * x * x * x);
        const auto w = weights(2e-5, 0.0, 0.0, bending, none);
        EXPECT_NEAR(w[0], t + (1 - t) * 1e-5 / (1e-5 + 1e-7), 1e-12);
        EXPECT_NEAR(w[1], (1 - t) * 1e-7 / (1e-5 + 1e-7), 1e-12);
        EXPECT_NEAR(w[0] + w[1], 1.0, 1e-15);
    }
    // The section at a hinged support, nearly unstrained and as much sheared as stretched by the
    // mesh, in an element bending along x: the element's ratio.
    {
        const double quiet[3] = {1e-8, 0.0, 1e-8}, element[3] = {1e-5, 0.0, 1e-8};
        const auto w = weights(1e-8, 0.0, -1e-8, quiet, element);
        EXPECT_NEAR(w[0], 1e-5 / (1e-5 + 1e-8), 1e-9);
        EXPECT_NEAR(w[1], 1e-8 / (1e-5 + 1e-8), 1e-9);
    }
    // A section strained as much as its element (t = 1/2), half stretched and half sheared, in an
    // element that only stretches; the point itself unstrained: (1 + 1/2) / 2 and 1/4.
    {
        const double half[3] = {1e-5, 0.0, 1e-5}, element[3] = {2e-5, 0.0, 0.0};
        const auto w = weights(0, 0, 0, half, element);
        EXPECT_NEAR(w[0], 0.75, 1e-15);
        EXPECT_NEAR(w[1], 0.25, 1e-15);
    }
    // No strain at any level, or round-off only (C - I of 1e-16 at an unstrained state): 0.5 each,
    // not the ratio of the round-off.
    const double roundoff[3] = {2e-16, 1e-16, 4e-17};
    for (const auto& w : {weights(0, 0, 0, none, none), weights(3e-16, 1e-16, -2e-16, roundoff, roundoff)})
        for (double x : w) EXPECT_EQ(x, 0.5);
    // At the scale 1e-9 itself a strain has half its say, so that the weights pass from 0.5 each to
    // the ratio without a jump: a stretch of 1e-9 alone gives 1/2 + 1/4 and 1/4.
    const auto at_scale = weights(1e-9, 0, 0, none, none);
    EXPECT_NEAR(at_scale[0], 0.75, 1e-7);  // C11 - 1 of 1 + 1e-9 is 1e-9 to 1e-7 of itself
    EXPECT_NEAR(at_scale[1], 0.25, 1e-7);
    // The point strained alone: its ratio, as without any surroundings.
    const auto shear = weights(0, 0, 1e-3, none, none);
    EXPECT_EQ(shear[0], 0.0);
    EXPECT_EQ(shear[1], 1.0);
    EXPECT_EQ(shear[3], 1.0);
    const auto stretch = weights(3e-3, 0, 1e-3, none, none);
    EXPECT_NEAR(stretch[0], 0.75, 1e-12);
    EXPECT_NEAR(stretch[1], 0.25, 1e-12);
    EXPECT_EQ(stretch[3], 1.0);
    // A uniformly strained element: every level the same ratio, so the point's own.
    const double uniform[3] = {3e-3, 0, 1e-3};
    const auto same = weights(3e-3, 0, 1e-3, uniform, uniform);
    EXPECT_NEAR(same[0], 0.75, 1e-12);
    EXPECT_NEAR(same[1], 0.25, 1e-12);
}

