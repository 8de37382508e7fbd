// The damage update (danoc, danop: the law of the points without the control record "plasticity
// return-mapping"; return_mapping_test.cpp tests the return mapping) through its point sequence,
// and the point sequence of the analysis with the return mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "point_bench.hpp"
#include "common/fatal.hpp"

using namespace pointbench;

namespace {

const double sq3 = std::sqrt(3.0);
// Entries of the deviatoric criterion matrix (single-precision 2/3 and -1/3, halved).
const double qa = 0.3333333432674408, qb = -0.1666666716337204;
const double E = 200000, sy = 250;

class DamageUpdate : public ::testing::TestWithParam<Kind> {};

std::array<double, 6> axial(double e) { return {e, 0, 0, 0, 0, 0}; }

// Bilinear or multilinear curve with equal tension and compression, the same in all directions.
Material curva(double nu, const std::vector<std::pair<double, double>>& pts) {
    std::vector<Row> cv;
    for (auto [s, e] : pts) cv.push_back({s, e, s, e});
    return isotropo(E, nu, cv);
}

double damage(PointBench& p) { return p.fam == Kind::Shell ? p.c().mat.dano(1, 1, 1, 1) : 0.0; }

void expect_finite(PointBench& p) {
    auto& m = p.mat();
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(std::isfinite(m.tens(i)));
        for (int j = 1; j <= 9; ++j) EXPECT_TRUE(std::isfinite(m.dtan(i, j)));
    }
    EXPECT_TRUE(std::isfinite(p.hist1()));
    EXPECT_TRUE(std::isfinite(p.hist2()));
    for (int j = 1; j <= 6; ++j) EXPECT_TRUE(std::isfinite(p.eref(j)));
}

}  // namespace

// A uniaxial trial stress of twice the yield stress, no hardening: the multiplier is 0.5, the
// reference strain moves by half the elastic strain and the stress comes back to the yield stress.
TEST_P(DamageUpdate, TwiceTheYieldStressReturnsHalfway) {
    PointBench p(GetParam());
    const double nu = 0.3;
    p.material(curva(nu, {{sy, sy / E}, {sy, 10 * sy / E}}));
    const auto eps = uniaxial(2 * sy, E, nu);
    p.damage_sequence(3, eps);
    auto& m = p.mat();
    EXPECT_NEAR(m.tens(1), sy, 1e-7 * sy);
    EXPECT_NEAR(m.tens(2), 0.0, 1e-9 * sy);
    EXPECT_NEAR(p.eref(1), 0.5 * eps[0], 1e-7 * eps[0]);
    EXPECT_NEAR(p.eref(2), 0.5 * eps[1], 1e-7 * eps[0]);
    EXPECT_NEAR(p.eref(3), 0.5 * eps[2], 1e-7 * eps[0]);
    if (p.fam == Kind::Shell) {
        EXPECT_NEAR(damage(p), 0.5, 1e-7);
    }
    EXPECT_EQ(p.hist2(), 0.0);  // zero plastic modulus
    // Equivalent strain of the evaluation.
    const double eme = qa * (eps[0] * eps[0] + eps[1] * eps[1] + eps[2] * eps[2]) +
                       2 * qb * (eps[0] * eps[1] + eps[0] * eps[2] + eps[1] * eps[2]);
    EXPECT_NEAR(p.hist1(), std::sqrt(eme), 1e-12 * std::sqrt(eme));

    // Tangent correction by hand: S = (2 sy, 0, ...), M S = 2 sy (a, b, b), gradient
    // n = (a, b, b) / (2 sqrt a), d = n . S = sy sqrt a, ddet(1,1) = (D n)_1 2 sy / d.
    const double lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    const double want11 = ((lam + 2 * mu) * qa + 2 * lam * qb) / qa;
    EXPECT_NEAR(m.ddet(1, 1), want11, 1e-8 * E);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            if (i == 1 && j == 1) continue;
            EXPECT_NEAR(m.ddet(i, j), 0.0, 1e-8 * E) << i << "," << j;
            EXPECT_EQ(m.dtan(i, j), m.dmat1(i, j) - m.ddet(i, j));
        }
    EXPECT_NEAR(want11, 2 * mu, 1e-6 * E);  // with exact 1/3 and -1/6 it is 2 mu
}

// Monotonic loading on a bilinear curve: the stress follows the curve, the plastic strain and the
// damage grow; unloading is elastic and changes no history but the equivalent strain.
TEST_P(DamageUpdate, HardensAlongItsCurveAndUnloadsElastically) {
    PointBench p(GetParam());
    const double et = 20000, ey = sy / E;
    p.material(curva(0.0, {{sy, ey}, {sy + et * 0.05, ey + 0.05}}));
    double dano_ant = 0, h_ant = 0;
    for (double e : {0.002, 0.003, 0.004, 0.006}) {
        p.damage_sequence(3, axial(e));
        const double want = sy + et * (e - ey);
        EXPECT_NEAR(p.mat().tens(1), want, 1e-5 * want) << e;
        EXPECT_NEAR(p.eref(1), e - want / E, 1e-9) << e;
        expect_finite(p);
        if (p.fam == Kind::Shell) {
            EXPECT_GT(damage(p), dano_ant);
        }
        EXPECT_GT(p.hist2(), h_ant);
        dano_ant = damage(p);
        h_ant = p.hist2();
    }
    const double s6 = p.mat().tens(1);
    const double ep = p.eref(1);
    p.damage_sequence(3, axial(0.005));
    EXPECT_NEAR(p.mat().tens(1), s6 - E * 0.001, 1e-6 * s6);
    EXPECT_EQ(p.eref(1), ep);
    EXPECT_EQ(p.hist2(), h_ant);
    EXPECT_EQ(damage(p), dano_ant);
    EXPECT_NEAR(p.hist1(), 0.005 * std::sqrt(qa), 1e-15);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            EXPECT_EQ(p.mat().ddet(i, j), 0.0);
            EXPECT_EQ(p.mat().dtan(i, j), p.mat().dmat1(i, j));
        }
}

// One evaluation across a breakpoint of a trilinear curve runs in two passes and lands on the
// second segment; epsgl holds the full strain again afterwards.
TEST_P(DamageUpdate, BreakpointSplitsTheEvaluationInTwoPasses) {
    PointBench p(GetParam());
    const double ey = sy / E, e2 = ey + 50.0 / 20000, e3 = e2 + 20.0 / 2000;
    p.material(curva(0.0, {{sy, ey}, {300, e2}, {320, e3}}));
    p.damage_sequence(3, axial(0.006));
    EXPECT_NEAR(p.mat().tens(1), 300 + 2000 * (0.006 - e2), 1e-5);
    EXPECT_NEAR(p.mat().epsgl(1), 0.006, 1e-18);
    // The breakpoint now lies behind the point: the second segment alone.
    p.damage_sequence(3, axial(0.008));
    EXPECT_NEAR(p.mat().tens(1), 300 + 2000 * (0.008 - e2), 1e-5);
    expect_finite(p);
}

// A negative volumetric strain takes the compressive branch of the curves.
TEST_P(DamageUpdate, CompressionUsesTheCompressiveBranch) {
    PointBench p(GetParam());
    const double ey = sy / E, et = 20000;
    Material m = isotropo(E, 0.0, {{sy, ey, sy, ey}, {sy, 0.05, sy + et * (0.05 - ey), 0.05}});
    p.material(m);
    p.damage_sequence(3, axial(-0.003));
    EXPECT_NEAR(p.mat().tens(1), -(sy + et * (0.003 - ey)), 1e-3);
    // A fresh point in tension: the tensile branch has zero slope.
    PointBench q(GetParam());
    q.material(m);
    q.damage_sequence(3, axial(0.003));
    EXPECT_NEAR(q.mat().tens(1), sy, 1e-3);
}

// A point whose hardening offset has used up the threshold is released: the tangent drops to
// 1 - 0.99 of the stiffness and the stress of the evaluation is zero.
TEST_P(DamageUpdate, ExhaustedPointIsReleased) {
    PointBench p(GetParam());
    p.material(curva(0.3, {{sy, sy / E}, {sy, 10 * sy / E}}));
    p.damage_sequence(2, uniaxial(sy / 2, E, 0.3));
    p.hist2() = -2 * p.mat().xcrit;
    const auto eps = uniaxial(sy / 2, E, 0.3);
    p.damage_sequence(3, eps);
    auto& m = p.mat();
    const double f = static_cast<double>(0.99f);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(m.tens(i), 0.0);
        for (int j = 1; j <= 9; ++j) {
            EXPECT_EQ(m.ddet(i, j), f * m.dmat1(i, j));
            EXPECT_EQ(m.dtan(i, j), m.dmat1(i, j) - f * m.dmat1(i, j));
        }
    }
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(p.eref(j), eps[j - 1]);
}

// Softening down to nothing: the stress follows the falling branch, then the point is released
// and carries no stress; nothing undefined leaves the point on the way.
TEST_P(DamageUpdate, SofteningEndsInRelease) {
    PointBench p(GetParam());
    const double ey = sy / E;
    p.material(curva(0.0, {{sy, ey}, {0.0, ey + 0.01}}));
    for (double e : {0.002, 0.004, 0.008}) {
        p.damage_sequence(3, axial(e));
        EXPECT_NEAR(p.mat().tens(1), sy - 25000 * (e - ey), 1e-3) << e;
    }
    for (double e : {0.011, 0.012, 0.014, 0.016, 0.02, 0.03}) {
        p.damage_sequence(3, axial(e));
        expect_finite(p);
    }
    EXPECT_EQ(p.mat().tens(1), 0.0);
    EXPECT_EQ(p.mat().ddet(1, 1), static_cast<double>(0.99f) * p.mat().dmat1(1, 1));
}

// A yielding point whose equation for the multiplier degenerates stops the run with its message.
TEST_P(DamageUpdate, TotalDeteriorationStopsTheRun) {
    PointBench p(GetParam());
    p.material(curva(0.3, {{sy, sy / E}, {sy, 10 * sy / E}}));
    p.damage_sequence(2, uniaxial(sy / 2, E, 0.3));
    p.hist2() = -p.mat().xcrit;  // no strength left
    try {
        p.damage_sequence(3, uniaxial(1e-4 * sy, E, 0.3));
        FAIL() << "no stop";
    } catch (const fort::FatalStop& e) {
        // the log has the line of the law; the run's message also says where
        EXPECT_EQ(std::string(e.what()).rfind("deterioração total: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("element"), std::string::npos) << e.what();
        EXPECT_TRUE(e.logged);
    }
    EXPECT_EQ(p.saida(), " deterioração total\n");
}

// A hydrostatic strain or stress has a zero deviatoric form, which rounding may leave slightly
// negative; the point takes it as zero instead of passing on the root of a negative number.
TEST_P(DamageUpdate, NearlyHydrostaticStatesLeaveNoNaN) {
    PointBench p(GetParam());
    p.material(curva(0.3, {{sy, sy / E}, {sy, 10 * sy / E}}));
    auto& mt = p.mat();
    auto forma = [&](const double* v) {  // v . (M v), summed as the update sums it
        double q = 0;
        for (int i = 1; i <= 6; ++i) {
            double s = 0;
            for (int j = 1; j <= 6; ++j) s += mt.dmatl(i, j) * v[j];
            q += v[i] * s;
        }
        return q;
    };
    // Strains whose three normal components differ by one unit in the last place.
    int achados = 0;
    for (int i = 1; i < 20000 && achados < 3; ++i) {
        const double e = 1.37e-6 * i;
        std::array<double, 6> g = {e, std::nextafter(e, 1.0), std::nextafter(e, -1.0), 0, 0, 0};
        if (i % 2) std::swap(g[0], g[1]);
        p.constitutiva(2, g);
        const double v[7] = {0, g[0], g[1], g[2], 0, 0, 0};
        if (forma(v) >= 0) continue;
        ++achados;
        p.damage_sequence(3, g);
        expect_finite(p);
        EXPECT_EQ(p.hist1(), 0.0);
    }
    EXPECT_GT(achados, 0);
    // Trial stresses of such strains: the deviatoric form of the stress.
    achados = 0;
    for (int i = 1; i < 20000 && achados < 3; ++i) {
        const double e = 1.37e-5 * i;
        std::array<double, 6> g = {e, std::nextafter(e, 1.0), std::nextafter(e, -1.0), 0, 0, 0};
        if (i % 2) std::swap(g[0], g[2]);
        p.constitutiva(2, g);
        double v[7];
        for (int j = 1; j <= 6; ++j) v[j] = mt.tens(j);
        if (forma(v) >= 0) continue;
        ++achados;
        p.damage_sequence(3, g);
        expect_finite(p);
        EXPECT_EQ(mt.ddet(1, 1), 0.0);  // elastic
    }
    EXPECT_GT(achados, 0);
}

// Breakpoints that do not increase along the curve: the evaluation still returns with the full
// strain in epsgl.
TEST_P(DamageUpdate, NonIncreasingBreakpointsRestoreTheStrain) {
    PointBench p(GetParam());
    const double ey = sy / E;
    p.material(curva(0.0, {{sy, ey}, {300, 0.005}, {310, 0.003}, {320, 0.02}}));
    p.damage_sequence(3, axial(0.006));  // crosses the second and third breakpoints in one evaluation
    EXPECT_NEAR(p.mat().epsgl(1), 0.006, 1e-18);
    expect_finite(p);
    PointBench q(GetParam());
    q.material(curva(0.0, {{sy, ey}, {300, 0.005}, {310, 0.003}, {320, 0.02}}));
    q.hist1() = 0.004 / sq3;  // the third breakpoint lies behind, the second ahead
    q.damage_sequence(3, axial(0.006));
    EXPECT_NEAR(q.mat().epsgl(1), 0.006, 1e-18);
    expect_finite(q);
}

INSTANTIATE_TEST_SUITE_P(Materials, DamageUpdate, ::testing::Values(Kind::Shell, Kind::Frame),
                         [](const auto& i) { return std::string(kind_name(i.param)); });

// ---- roots of the multiplier equation

TEST(MaterialsRoots, QuadraticCases) {
    using materials::detail::quadratic_roots;
    double l1, l2;
    // The example of twice the yield stress (sigma = 1, X = 1/sqrt 3).
    ASSERT_TRUE(quadratic_roots(4.0 / 3, -8.0 / 3, 1.0, 1 / sq3, l1, l2));
    EXPECT_NEAR(l1, 0.5, 1e-15);
    EXPECT_NEAR(l2, 1.5, 1e-15);
    // Negligible A: the linear root.
    ASSERT_TRUE(quadratic_roots(1e-9, -2.0, 1.0, 1.0, l1, l2));
    EXPECT_EQ(l1, 0.5);
    EXPECT_EQ(l2, 0.5);
    // Double root with a discriminant a rounding below zero: both roots at the vertex -B / 2A
    // instead of the square root of a negative number.
    ASSERT_TRUE(quadratic_roots(1.0, -2.0, 1.0 + 1e-9, 1.0, l1, l2));
    EXPECT_EQ(l1, 1.0);
    EXPECT_EQ(l2, 1.0);
    // Double root (discriminant within 1e-11): sqrt(Cq) / sqrt(A), roots taken separately.
    ASSERT_TRUE(quadratic_roots(0.37, -0.9022194854911969, 0.55, 1.0, l1, l2));
    EXPECT_EQ(l1, std::sqrt(0.55) / std::sqrt(0.37));
    EXPECT_EQ(l2, l1);
    // ... with A and Cq both below zero it has no value: a zero root, the history stays.
    ASSERT_TRUE(quadratic_roots(-0.37, 0.9022194854911969, -0.55, 1.0, l1, l2));
    EXPECT_EQ(l1, 0.0);
    EXPECT_EQ(l2, 0.0);
    // Tiny discriminant with Cq below zero: a zero root.
    ASSERT_TRUE(quadratic_roots(1.0, 1e-7, -1e-15, 1.0, l1, l2));
    EXPECT_EQ(l1, 0.0);
    EXPECT_EQ(l2, 0.0);
    // Both A and B negligible: degenerate.
    EXPECT_FALSE(quadratic_roots(1e-8, 1e-8, 1.0, 1.0, l1, l2));
}

TEST(MaterialsRoots, TheSameRootsInEveryUnitOfStress) {
    // A, B and Cq carry the square of the stress unit and X the unit itself: written in MPa, in Pa
    // and in kPa, one equation gives the same roots and takes the same branch. The cases are a
    // near-double root (discriminant 1e-13 of B squared, the double-root branch in every unit)
    // and two plain roots.
    using materials::detail::quadratic_roots;
    struct Case {
        double A, B, Cq, X;
    };
    const double b = -0.9022194854911969;
    const Case cases[] = {{0.37, b, b * b / (4 * 0.37) * (1 - 1e-13), 1.0}, {4.0 / 3, -8.0 / 3, 1.0, 1 / sq3}};
    for (const auto& k : cases) {
        double r1, r2;
        ASSERT_TRUE(quadratic_roots(k.A, k.B, k.Cq, k.X, r1, r2));
        for (double unit : {1e6, 1e3, 1e-3}) {
            SCOPED_TRACE(unit);
            double l1, l2;
            const double u2 = unit * unit;
            ASSERT_TRUE(quadratic_roots(k.A * u2, k.B * u2, k.Cq * u2, k.X * unit, l1, l2));
            EXPECT_NEAR(l1, r1, 1e-12 * std::fabs(r1));
            EXPECT_NEAR(l2, r2, 1e-12 * std::fabs(r2));
        }
    }
}

// ---- the point sequence

TEST_P(DamageUpdate, PointSequenceFormsStrainStressAndTangent) {
    PointBench p(GetParam());
    // Yield at four times sy: the first state below is elastic.
    const double s4 = 4 * sy;
    Material m = curva(0.3, {{s4, s4 / E}, {s4, 10 * s4 / E}});
    m.dil = 1e-5;
    p.material(m);
    auto& c = p.c();
    // The plastic strain the step starts from: taken from the history at the step's first evaluation.
    // (A frame point that has yielded frees its strains across the section: its elastic step is
    // checked at a point that has not.)
    const double e0 = p.fam == Kind::Shell ? 0.0001 : 0.0;
    c.mat.law = 1;  // the return mapping
    p.eref(1) = e0;
    c.drv.passo = 1;
    const std::array<double, 6> green = {0.002, 0.001, 0.0, 0.0005, 0.0, 0.0};
    // 100 degrees above the middle of the range: thermal strain 1e-3 on the normal components.
    p.evaluate_set_point(1, green, 410.0);
    auto& mt = p.mat();
    // A shell point that has yielded takes, in its elastic steps too, the plane-stress part of its
    // strain (the strain through the thickness free, its stress zero) plus the stretch
    // (D e)_33 / D_33 of the kinematic strain: through the thickness e33 + D_31 ep11 / D_33, so
    // that its plastic strain leaves no stress there at no stretch.
    const double e33 = p.fam == Kind::Shell ? -0.001 + mt.dmat1(3, 1) * e0 / mt.dmat1(3, 3) : -0.001;
    const double want[6] = {0.001, 0.0, e33, 0.0005, 0.0, 0.0};
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(mt.epsgl(j), want[j - 1], 1e-18);
    EXPECT_EQ(c.pw().imat, 1);
    if (p.fam == Kind::Shell) {
        EXPECT_EQ(c.pw().itec, 1);
        EXPECT_EQ(c.pw().tpt, 410.0);
    } else {
        EXPECT_EQ(c.pw().tptp, 410.0);
    }
    double d[10] = {0, 0.001 - e0, 0, e33, 0.0005, 0, 0, 0.0005, 0, 0};
    // The tangent as the elements gather it (repeated shears summed): the elastic one; the frame's
    // entry by entry.
    auto gathered = [](const auto& M, int r, int j) {
        double v = 0;
        for (int a : {r, r > 3 ? r + 3 : 0})
            for (int b : {j, j > 3 ? j + 3 : 0})
                if (a > 0 && b > 0) v += M(a, b);
        return v;
    };
    for (int r = 1; r <= 9; ++r) {
        double s = 0;
        for (int j = 1; j <= 9; ++j) s += mt.dmat1(r, j) * d[j];
        EXPECT_NEAR(mt.tens(r), s, 1e-12 * E * 1e-3);
        if (p.fam != Kind::Shell) {
            for (int j = 1; j <= 9; ++j) EXPECT_EQ(mt.dtan(r, j), mt.dmat1(r, j));
        }
    }
    if (p.fam == Kind::Shell) {
        for (int r = 1; r <= 6; ++r)
            for (int j = 1; j <= 6; ++j) EXPECT_NEAR(gathered(mt.dtan, r, j), gathered(mt.dmat1, r, j), 1e-12 * E) << r << " " << j;
    }
    // Beyond yield the return runs from the first iteration of the step on (the damage update waits for
    // the third).
    p.evaluate_set_point(1, uniaxial(3 * s4, E, 0.3), 310.0);
    EXPECT_NE(p.eref(1), e0);
    EXPECT_GT(p.hist1(), 0.0);
    EXPECT_GT(p.hist2(), 0.0);
}

TEST(MaterialsFrame, PointSequenceFromCauchyGreen) {
    PointBench p(Kind::Frame);
    // Elastic at this strain: yield at ten times sy.
    Material m = curva(0.3, {{10 * sy, 10 * sy / E}, {10 * sy, 100 * sy / E}});
    m.dil = 1e-5;
    p.material(m);
    fort::FFixed<double, 3, 3> cg;
    const double C[3][3] = {{1.004, 0.001, -0.0006}, {0.001, 0.998, 0.0002}, {-0.0006, 0.0002, 1.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cg(i + 1, j + 1) = C[i][j];
    p.c().drv.ia = 1;
    materials::evaluate_frame_point(p.c(), 1, 1, 1, 1, 210.0, cg);  // 100 below the middle: theta = -1e-3
    const double want[6] = {0.002 + 1e-3, -0.001 + 1e-3, 1e-3, 0.0005, -0.0003, 0.0001};
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(p.mat().epsgl(j), want[j - 1], 1e-15);
}
