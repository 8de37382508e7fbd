#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>

#include "driver/interrupt.hpp"
#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"

using namespace sectest;

namespace {

// Saint-Venant torsion constant of a solid a x b rectangle (a <= b) from the series solution.
double jt_rectangle(double a, double b) {
    const double pi = 3.14159265358979323846;
    double sum = 0.0;
    for (int n = 1; n < 200; n += 2) sum += std::tanh(n * pi * b / (2 * a)) / std::pow(n, 5);
    return a * a * a * b / 3.0 * (1.0 - 192.0 / std::pow(pi, 5) * (a / b) * sum);
}

// Reads the single-section file and solves its torsion and shear problem.
framesec::SectionSolve solve(SecRun& st) {
    framesec::leport(*st.c);
    return framesec::torsec_section(*st.c, 1);
}

}  // namespace

TEST(FrameTorsion, RectanglesConvergeToTheSeriesValue) {
    struct Case {
        double a, b;   // sides along x1 and x2
        int n1, n2;    // cells along the shorter side: coarse and fine mesh
    };
    const Case cases[] = {{1.0, 1.0, 2, 4}, {1.0, 2.0, 2, 4}};
    for (const auto& cs : cases) {
        const double exact = jt_rectangle(cs.a, cs.b);
        double err[2];
        for (int r = 0; r < 2; ++r) {
            const int n = r == 0 ? cs.n1 : cs.n2;
            Mesh m;
            m.rect(0, cs.a, 0, cs.b, n, static_cast<int>(n * cs.b / cs.a), 1);
            SecRun st("rect" + std::to_string(r), join(section_file(m, 0, 0, 0, {{1000, 0.25}})));
            const auto res = solve(st);
            err[r] = std::fabs(res.jt - exact) / exact;
            // The console shows the modulus-weighted area, then the torsion constant.
            const auto con = st.console();
            ASSERT_EQ(con.size(), 2u);
            EXPECT_NEAR(std::stod(items(con[0]).at(0)), 1000 * cs.a * cs.b, 1e-9);
            const auto jt = items(con[1]);
            ASSERT_EQ(jt.size(), 4u);
            EXPECT_EQ(jt[0], "jt");
            EXPECT_EQ(jt[1], "1");
            EXPECT_EQ(jt[2], "=");
            EXPECT_NEAR(std::stod(jt[3]), res.jt, 1e-12 * exact);
        }
        EXPECT_LT(err[1], err[0]) << cs.a << "x" << cs.b;
        EXPECT_LT(err[1], 5e-4) << cs.a << "x" << cs.b << " J fine error " << err[1];
        EXPECT_LT(err[0], 5e-2);
        // Printed so a reader of the test log sees the convergence.
        std::printf("rectangle %gx%g: series J = %.8f, errors %.2e (coarse) %.2e (fine)\n", cs.a, cs.b, exact,
                    err[0], err[1]);
    }
}

TEST(FrameTorsion, DoublySymmetricSectionHasItsShearCentreAtTheCentroid) {
    Mesh m;
    m.rect(-1, 3, 2, 4, 4, 2, 1);
    SecRun st("sym", join(section_file(m, -1, 0, 0, {{1000, 0.25}})));
    const auto res = solve(st);
    EXPECT_NEAR(res.xc, 1.0, 1e-12);
    EXPECT_NEAR(res.yc, 3.0, 1e-12);
    EXPECT_NEAR(res.sx, 0.0, 1e-10);
    EXPECT_NEAR(res.sy, 0.0, 1e-10);
    // The linear solutions: psi1 + x1 and psi2 - x2 constant, so the integrals are the moments.
    EXPECT_NEAR(res.i2, -1000 * 2 * 64 / 12.0, 1e-8);
    EXPECT_NEAR(res.i3, 1000 * 4 * 8 / 12.0, 1e-8);
    EXPECT_NEAR(res.i1, 0.0, 1e-9);
    EXPECT_NEAR(res.i4, 0.0, 1e-9);
}

TEST(FrameTorsion, ThinChannelShearCentreMatchesTheThinWalledFormula) {
    // Channel open to +x1: web at 0 <= x1 <= t, flanges of outer width B at the top and bottom.
    const double H = 10, B = 5, t = 0.25;
    Mesh m;
    const int nt = 1, nb = 16, nh = 32;
    m.rect(0, t, 0, t, nt, nt, 1);
    m.rect(0, t, t, H - t, nt, nh, 1);
    m.rect(0, t, H - t, H, nt, nt, 1);
    m.rect(t, B, 0, t, nb, nt, 1);
    m.rect(t, B, H - t, H, nb, nt, 1);
    SecRun st("channel", join(section_file(m, 0, 0, 0, {{1000, 0.3}})));
    const auto res = solve(st);
    // Thin-walled theory, centre-line dimensions: e = 3 b^2 / (6 b + h) from the web's centre
    // line, on the side away from the flanges.
    const double h = H - t, b = B - t / 2;
    const double e = 3 * b * b / (6 * b + h);
    const double xs = res.xc + res.sx, ys = res.yc + res.sy;
    const double web = t / 2;
    EXPECT_NEAR((web - xs) / e, 1.0, 0.03) << "shear centre at x1 = " << xs << ", thin-walled " << web - e;
    EXPECT_NEAR(ys, H / 2, 1e-8);
    std::printf("channel: shear centre %.5f from the web centre line, thin-walled formula %.5f\n", web - xs, e);
    // Code 0: every node ends relative to the shear centre.
    const auto& f = st.c->fcs;
    for (int n : {1, 7, static_cast<int>(m.xy.size())}) {
        EXPECT_NEAR(f.x1sec(1, n), m.xy[n - 1][0] - xs, 1e-9);
        EXPECT_NEAR(f.x2sec(1, n), m.xy[n - 1][1] - ys, 1e-9);
    }
}

TEST(FrameTorsion, CompositeSectionCentroidAndMomentsByHand) {
    // 2 x 2 square, lower half E = 1000, upper half E = 3000.
    Mesh m;
    m.rect(0, 2, 0, 1, 2, 1, 1);
    m.rect(0, 2, 1, 2, 2, 1, 2);
    SecRun st("composite", join(section_file(m, -1, 0, 0, {{1000, 0.25}, {3000, 0.25}})));
    const auto res = solve(st);
    EXPECT_NEAR(res.ae, 2 * 1000 + 2 * 3000, 1e-9);
    EXPECT_NEAR(res.xc, 1.0, 1e-12);
    const double yc = (2000 * 0.5 + 6000 * 1.5) / 8000.0;  // 1.25, nearer the stiffer half
    EXPECT_NEAR(res.yc, yc, 1e-12);
    // Second moments about the weighted centroid.
    const double iyy = 1000 * (2.0 / 3) + 3000 * (2.0 / 3);  // integral of E x1^2
    const double ixx = 1000 * (2.0 / 12 + 2 * (yc - 0.5) * (yc - 0.5)) + 3000 * (2.0 / 12 + 2 * (1.5 - yc) * (1.5 - yc));
    EXPECT_NEAR(res.i2, -iyy, 1e-9);
    EXPECT_NEAR(res.i3, ixx, 1e-9);
    EXPECT_NEAR(res.i1, 0.0, 1e-9);
    EXPECT_NEAR(res.i4, 0.0, 1e-9);
    EXPECT_NEAR(res.sx, 0.0, 1e-10);  // symmetric about x1 = 1
    // Code -1: the nodes end relative to the weighted centroid.
    const auto& f = st.c->fcs;
    for (int n = 1; n <= static_cast<int>(m.xy.size()); ++n) {
        EXPECT_NEAR(f.x1sec(1, n), m.xy[n - 1][0] - 1.0, 1e-12);
        EXPECT_NEAR(f.x2sec(1, n), m.xy[n - 1][1] - yc, 1e-12);
    }
}

TEST(FrameTorsion, WarpingModeOneHasZeroWeightedMeanAndTheReferenceCodesMoveTheNodes) {
    // An L-shaped section (no symmetry) with two materials.
    auto build = [](Mesh& m) {
        m.rect(0, 1, 0, 3, 1, 3, 1);
        m.rect(1, 3, 0, 1, 2, 1, 2);
    };
    struct Case {
        int code;
        double xr, yr;
    };
    framesec::SectionSolve ref;
    std::vector<std::array<double, 2>> at_shear_centre;
    for (const Case cs : {Case{0, 0, 0}, Case{-1, 0, 0}, Case{-2, 0.5, 2.5}, Case{5, 0, 0}}) {
        Mesh m;
        build(m);
        SecRun st("codes", join(section_file(m, cs.code, cs.xr, cs.yr, {{1000, 0.25}, {2500, 0.2}})));
        const auto res = solve(st);
        auto& c = *st.c;
        auto& f = c.fcs;
        const int nn = f.nnosec(1);
        const double xs = res.xc + res.sx, ys = res.yc + res.sy;
        double ox = 0, oy = 0;  // the origin, in the file's coordinates
        if (cs.code == 0) ox = xs, oy = ys;
        if (cs.code == -1) ox = res.xc, oy = res.yc;
        if (cs.code == -2) ox = cs.xr, oy = cs.yr;
        if (cs.code > 0) ox = m.xy[cs.code - 1][0], oy = m.xy[cs.code - 1][1];
        for (int n = 1; n <= nn; ++n) {
            EXPECT_NEAR(f.x1sec(1, n), m.xy[n - 1][0] - ox, 1e-10) << cs.code;
            EXPECT_NEAR(f.x2sec(1, n), m.xy[n - 1][1] - oy, 1e-10) << cs.code;
        }
        // xref, yref moved to the shear centre's frame only.
        EXPECT_NEAR(f.xref(1), cs.xr - xs, 1e-10);
        EXPECT_NEAR(f.yref(1), cs.yr - ys, 1e-10);
        // Warping: the same whatever the code, zero E-weighted mean, E-orthogonal to x1 and x2
        // measured from the shear centre (the definition of the shear centre).
        double me = 0, mx = 0, my = 0, ae = 0;
        for (int t = 1; t <= f.nelsec(1); ++t) {
            const double e = f.exp(f.matsec(1, t));
            for (int p = 1; p <= 7; ++p) {
                c.pw().xi = c.mdl.ptA(p, 1);
                c.pw().eta = c.mdl.ptA(p, 2);
                model::ftri10(c.pw());
                double om = 0, x1 = 0, x2 = 0, d11 = 0, d12 = 0, d21 = 0, d22 = 0;
                for (int k = 1; k <= 10; ++k) {
                    const int n = f.incsec(1, t, k);
                    om += c.pw().sf(k) * f.wmod3(1, n, 1);
                    x1 += c.pw().sf(k) * (m.xy[n - 1][0] - xs);
                    x2 += c.pw().sf(k) * (m.xy[n - 1][1] - ys);
                    d11 += c.pw().dsf(k, 1) * m.xy[n - 1][0];
                    d12 += c.pw().dsf(k, 2) * m.xy[n - 1][0];
                    d21 += c.pw().dsf(k, 1) * m.xy[n - 1][1];
                    d22 += c.pw().dsf(k, 2) * m.xy[n - 1][1];
                }
                const double w = c.mdl.wA(p) * (d11 * d22 - d12 * d21) * e;
                ae += w;
                me += om * w;
                mx += om * x1 * w;
                my += om * x2 * w;
            }
        }
        EXPECT_NEAR(me / ae, 0.0, 1e-12);
        EXPECT_NEAR(mx / ae, 0.0, 1e-10);
        EXPECT_NEAR(my / ae, 0.0, 1e-10);
        if (cs.code == 0) {
            ref = res;
            for (int n = 1; n <= nn; ++n) at_shear_centre.push_back({f.wmod3(1, n, 1), 0});
        } else {
            EXPECT_NEAR(res.jt, ref.jt, 1e-12 * ref.jt);
            for (int n = 1; n <= nn; ++n) EXPECT_NEAR(f.wmod3(1, n, 1), at_shear_centre[n - 1][0], 1e-12);
        }
        // The centroid lies nearer the stiffer leg than the centroid of the area.
        EXPECT_GT(res.xc, (1 * 3 * 0.5 + 2 * 1 * 2.0) / 5.0);
    }
}

TEST(FrameTorsion, ClockwiseMeshGivesTheSameSectionPlacementAndWarping) {
    Mesh a;
    a.rect(0, 1, 0, 2, 2, 3, 1);
    Mesh b = a;
    for (auto& t : b.tri) std::swap(t[0], t[3]), std::swap(t[1], t[2]), std::swap(t[4], t[6]), std::swap(t[7], t[8]);  // corners 1 <-> 4
    SecRun sa("ccw", join(section_file(a, 0, 0, 0, {{1000, 0.25}})));
    SecRun sb("cw", join(section_file(b, 0, 0, 0, {{1000, 0.25}})));
    const auto ra = solve(sa), rb = solve(sb);
    EXPECT_NEAR(rb.xc, ra.xc, 1e-12);
    EXPECT_NEAR(rb.yc, ra.yc, 1e-12);
    EXPECT_NEAR(rb.sx, ra.sx, 1e-12);
    EXPECT_NEAR(rb.sy, ra.sy, 1e-12);
    // The signed integrals change sign with the numbering.
    EXPECT_NEAR(rb.ae, -ra.ae, 1e-9);
    EXPECT_NEAR(rb.jt, -ra.jt, 1e-12);
    for (int n = 1; n <= sa.c->fcs.nnosec(1); ++n)
        EXPECT_NEAR(sb.c->fcs.wmod3(1, n, 1), sa.c->fcs.wmod3(1, n, 1), 1e-12);
}

TEST(FrameTorsion, NodeOfZeroModulusTrianglesStopsAtTheFactorisation) {
    // Two triangles; the second has a material of zero modulus, so its own nodes have no stiffness.
    Mesh m;
    m.rect(0, 1, 0, 1, 1, 1, 1);
    m.mat[1] = 2;
    // The reader refuses a modulus of zero: the section is read with 1000 and the zero put into the
    // tables of material 2 before the solver runs.
    SecRun st("zerorow", join(section_file(m, 0, 0, 0, {{1000, 0.25}, {1000, 0.25}})));
    framesec::leport(*st.c);
    st.c->fcs.exp(2) = st.c->fcs.eyp(2) = st.c->fcs.ezp(2) = st.c->fcs.gmat(2) = 0.0;
    EXPECT_THROW(framesec::torsec(*st.c), fort::FatalStop);
    const auto s = st.saida();
    ASSERT_FALSE(s.empty());
    const auto last = s.back();
    EXPECT_EQ(last.rfind(" singular matrix in ludcmp , linha e coluna", 0), 0u) << last;
    const auto it = items(last.substr(std::string(" singular matrix in ludcmp , linha e coluna").size()));
    ASSERT_EQ(it.size(), 2u);
    // The first node that only the second triangle holds.
    int first = 0;
    for (int n = 1; n <= static_cast<int>(m.xy.size()) && !first; ++n) {
        bool in1 = false;
        for (int k = 0; k < 10; ++k) in1 |= m.tri[0][k] == n;
        if (!in1) first = n;
    }
    EXPECT_EQ(std::stoi(it[0]), first);
    EXPECT_EQ(std::stoi(it[1]), static_cast<int>(m.xy.size()));
}

// The torsion and shear problems of fine section meshes take seconds each: a stop request that
// arrives during the set-up ends it before the next section, with the interrupted line.
TEST(FrameTorsion, StopRequestEndsTheSectionPassBeforeTheNextSection) {
    Mesh m;
    m.rect(0, 1.0, 0, 1.0, 2, 2, 1);
    SecRun st("stop", join(section_file(m, 0, 0, 0, {{1000, 0.25}})));
    framesec::leport(*st.c);
    driver::stop_signal = SIGINT;
    try {
        framesec::torsec(*st.c);
        ADD_FAILURE() << "no stop";
    } catch (const driver::Interrupted& e) {
        EXPECT_EQ(e.status, 128 + SIGINT);
        EXPECT_NE(std::string(e.what()).find("run interrupted by SIGINT before the first step"), std::string::npos)
            << e.what();
    }
    driver::stop_signal = 0;
    // The console ends with the interrupted line, and no section was solved (none printed its jt).
    const auto con = st.console();
    ASSERT_FALSE(con.empty());
    EXPECT_NE(con.back().find("run interrupted by SIGINT before the first step"), std::string::npos) << con.back();
    for (const auto& l : con) EXPECT_EQ(l.find("jt"), std::string::npos) << l;
}
