#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "point_bench.hpp"

using namespace pointbench;

namespace {

const double sq3 = std::sqrt(3.0);

Material simetrico(double sigma, double E = 200000, double nu = 0.3) {
    return isotropo(E, nu, {{sigma, sigma / E, sigma, sigma / E}, {sigma * 1.2, 0.02, sigma * 1.2, 0.02}});
}

class YieldCriterion : public ::testing::TestWithParam<Kind> {};

}  // namespace

// ---- temperature factor of frame points

struct TemperatureCase {
    int itport;
    double tmax, tmin, tptp, tau;
};

class TemperatureFactors : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(TemperatureFactors, FollowsTheTemperatureRange) {
    const auto k = GetParam();
    Ctx c;
    c.mdl.itport = k.itport;
    c.mdl.temperaturamax = k.tmax;
    c.mdl.tempmin = k.tmin;
    c.pw().tptp = k.tptp;
    EXPECT_EQ(materials::temperature_factor(c), k.tau);
}

INSTANTIATE_TEST_SUITE_P(Materials, TemperatureFactors,
                         ::testing::Values(TemperatureCase{0, 600, 20, 20, 1.0}, TemperatureCase{0, 600, 20, 310, 1.0},
                                           TemperatureCase{0, 600, 20, 600, 1.0}, TemperatureCase{1, 600, 20, 20, 2.0},
                                           TemperatureCase{1, 600, 20, 310, 1.0},
                                           TemperatureCase{1, 600, 20, 600, 0.10000000149011612},
                                           TemperatureCase{1, 600, 20, -50, 2.0},
                                           TemperatureCase{1, 600, 20, 900, 0.10000000149011612},
                                           // a closed range: the limits of the factor as it closes
                                           TemperatureCase{1, 300, 300, 250, 2.0},
                                           TemperatureCase{1, 300, 300, 300, 0.10000000149011612},
                                           TemperatureCase{1, 300, 300, 350, 0.10000000149011612}),
                         [](const auto& i) {
                             // e.g. Off_At310, Range20To600_AtMinus50
                             const auto& k = i.param;
                             auto num = [](double v) {
                                 const long n = std::lround(v);
                                 return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -n : n);
                             };
                             const std::string range = k.itport == 0 ? "Off" : "Range" + num(k.tmin) + "To" + num(k.tmax);
                             return range + "_At" + num(k.tptp);
                         });

TEST(MaterialsFrame, TemperatureFactorScalesModuliAndCurvesNotPoissonRatios) {
    const double E = 200000, nu = 0.3, sigma = 250;
    const double lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    for (double tptp : {20.0, 310.0, 600.0}) {
        PointBench p(Kind::Frame);
        p.material(simetrico(sigma, E, nu));
        auto& c = p.c();
        c.mdl.itport = 1;
        c.pw().tptp = tptp;
        const double tau = materials::temperature_factor(c);
        p.constitutiva(2, {0, 0, 0, 0, 0, 0});
        auto& d = p.mat().dmat1;
        // Normal block: tau times the isotropic one (the ratios keep their value); shears as given.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) EXPECT_NEAR(d(i, j), tau * (i == j ? lam + 2 * mu : lam), 1e-9 * E);
        for (int i = 4; i <= 9; ++i) EXPECT_NEAR(d(i, i), 2 * mu, 1e-9 * E);
        EXPECT_EQ(p.mat().spt2(1), nu);
        EXPECT_EQ(p.mat().spt2(3), nu);
        // Normal block positive definite: leading minors.
        const double m1 = d(1, 1), m2 = d(1, 1) * d(2, 2) - d(1, 2) * d(2, 1);
        const double m3 = d(1, 1) * (d(2, 2) * d(3, 3) - d(2, 3) * d(3, 2)) -
                          d(1, 2) * (d(2, 1) * d(3, 3) - d(2, 3) * d(3, 1)) +
                          d(1, 3) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1));
        EXPECT_GT(m1, 0);
        EXPECT_GT(m2, 0);
        EXPECT_GT(m3, 0);
        // Curves scaled in the work copies, stored tables untouched; the threshold follows.
        EXPECT_DOUBLE_EQ(c.pw().curvp3(1), tau * sigma);
        EXPECT_DOUBLE_EQ(c.pw().curp3(1, 2), tau * 0.02);
        EXPECT_DOUBLE_EQ(c.fcs.curvep3(1, 1), sigma);
        EXPECT_NEAR(p.mat().xcrit, tau * sigma / sq3, 1e-12 * sigma);
        // Before the second iteration the copies are not scaled.
        p.constitutiva(1, {0, 0, 0, 0, 0, 0});
        EXPECT_EQ(c.pw().curvp3(1), sigma);
    }
}

// ---- criterion constants

TEST_P(YieldCriterion, EqualYieldStressesGiveTheVonMisesThreshold) {
    PointBench p(GetParam());
    const double sigma = 250;
    p.material(simetrico(sigma));
    p.constitutiva(2, {0.001, 0, 0, 0, 0, 0});
    EXPECT_NEAR(p.mat().xcrit, sigma / sq3, 1e-12 * sigma);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(p.mat().fatl(j), 0.0);
}

TEST_P(YieldCriterion, UnequalYieldStressesPutBothUniaxialLimitsOnTheCriterion) {
    PointBench p(GetParam());
    const std::vector<Row> cv = {{1, 0.001, 2, 0.002}, {1.1, 0.01, 2.2, 0.02}};
    p.material(isotropo(1000, 0.2, cv));
    p.constitutiva(2, {0.001, 0, 0, 0, 0, 0});
    auto& mt = p.mat();
    EXPECT_NEAR(mt.xcrit, 4 * sq3 / 9, 1e-12);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(mt.fatl(j), sq3 / 9, 1e-12);  // kappa times the factor 1
    for (double s : {1.0, -2.0}) {
        const double f = std::sqrt(s * mt.dmatl(1, 1) * s) + mt.fatl(1) * s - mt.xcrit;
        EXPECT_NEAR(f, 0.0, 1e-7) << s;  // up to the single-precision constants of the tables
    }
    // Before the second iteration: unscaled factors, the 6 x 6 block, no trial stress.
    mt.tens.fill(-7);
    mt.deps.fill(-7);
    p.constitutiva(1, {0.001, 0, 0, 0, 0, 0});
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(mt.fatl(j), 1.0);
    auto& Q = p.fam == Kind::Shell ? p.c().scs.dmatc : p.c().fcs.dmatp;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) EXPECT_EQ(mt.dmatl(i, j), Q(1, i, j));
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(mt.tens(j), -7.0);
        EXPECT_EQ(mt.deps(j), -7.0);
    }
}

// The constants in the order written: alpha, beta, gamma, delta (a sum over the three directions
// of their pairs), the threshold and kappa, for unequal yield stresses in the three directions.
TEST_P(YieldCriterion, CriterionConstantsInTheirWrittenOrder) {
    const double T[3] = {1, 1.34, 1.7}, C[3] = {2, 3.1, 7.3};
    Material m = isotropo(1000, 0.2, {});
    for (int d = 0; d < 3; ++d) m.curvas[d] = {{T[d], 0.001, C[d], 0.002}, {T[d] * 1.1, 0.01, C[d] * 1.1, 0.02}};
    PointBench p(GetParam());
    p.material(m);
    p.constitutiva(2, {0.001, 0, 0, 0, 0, 0});
    const double s3 = 1.7320508075688772;
    double P[3], sa = 0, sb = 0, sd = 0;
    for (int d = 0; d < 3; ++d) P[d] = T[d] * C[d];
    const double r = std::sqrt((P[0] + P[1] + P[2]) / 3.0), r2 = r * r;
    for (int d = 0; d < 3; ++d) {
        sa += (C[d] / T[d] - T[d] / C[d]) / std::sqrt(P[d]);
        sb += (T[d] + C[d]) / std::sqrt(P[d]);
        sd += 1.0 / (T[d] * T[d]) + 1.0 / (C[d] * C[d]);
    }
    const double alfa = (r * r2 / s3) * sa, beta = (r / s3) * sb;
    const double gama = r2 * (1.0 / T[0] + 1.0 / T[1] + 1.0 / T[2] - 1.0 / C[0] - 1.0 / C[1] - 1.0 / C[2]);
    const double delta = (r2 * r2) * sd;
    const double disc = gama * gama - 6.0 * delta;
    EXPECT_EQ(p.mat().xcrit, (alfa * gama - delta * beta) / disc);
    auto& F = p.fam == Kind::Shell ? p.c().scs.fatc : p.c().fcs.fatp;
    EXPECT_EQ(p.mat().fatl(1), F(1, 1) * ((6.0 * alfa - gama * beta) / (-disc)));
}

// ---- direction weights and segment moduli

namespace {
// Three directions, each with equal tension and compression but different from each other.
Material tres_direcoes() {
    Material m = isotropo(200000, 0.25, {});
    m.curvas[0] = {{100, 0.001, 100, 0.001}, {150, 0.011, 150, 0.011}};
    m.curvas[1] = {{200, 0.001, 200, 0.001}, {260, 0.006, 260, 0.006}};
    m.curvas[2] = {{300, 0.001, 300, 0.001}, {300, 0.02, 300, 0.02}};
    return m;
}
}  // namespace

TEST_P(YieldCriterion, DirectionWeightsFollowTheNormalStresses) {
    PointBench p(GetParam());
    p.material(tres_direcoes());
    // Uniaxial stress along x: the x curve alone. T = C in every direction, so the uniaxial value
    // is a fixed multiple of its argument and the moduli are those of the x curve.
    p.constitutiva(2, uniaxial(50, 200000, 0.25));
    const double e0 = 100 / 0.001, s = 50 / 0.01;
    EXPECT_NEAR(p.seg(5)(1, 1), e0 * s / (e0 - s), 1e-9 * e0);
    EXPECT_NEAR(p.seg(6)(1, 1), e0 * s / (e0 - s), 1e-9 * e0);
    EXPECT_NEAR(p.seg(5)(2, 1), e0 * s / (e0 - s), 1e-9 * e0);
    const double r2 = (100.0 * 100 + 200.0 * 200 + 300.0 * 300) / 3;
    const double rho = r2 / 3 * (1 / 1e4 + 1 / 4e4 + 1 / 9e4);
    EXPECT_NEAR(p.seg(4)(1, 1), std::sqrt(rho / 3) * 0.001, 1e-15);
    EXPECT_EQ(p.seg(7).raw(), p.seg(4).raw());
}

TEST_P(YieldCriterion, PureShearWeighsTheDirectionsEquallyWithoutNaN) {
    PointBench p(GetParam());
    p.material(tres_direcoes());
    p.constitutiva(2, {0, 0, 0, 0.001, 0, 0});
    const double t1 = 200, t2 = (150.0 + 260 + 300) / 3, e1 = 0.001, e2 = (0.011 + 0.006 + 0.02) / 3;
    const double e0 = t1 / e1, s = (t2 - t1) / (e2 - e1);
    EXPECT_NEAR(p.seg(5)(1, 1), e0 * s / (e0 - s), 1e-9 * e0);
    EXPECT_NEAR(p.seg(5)(2, 1), e0 * s / (e0 - s), 1e-9 * e0);
    // A stress-free point too.
    p.constitutiva(2, {0, 0, 0, 0, 0, 0});
    EXPECT_NEAR(p.seg(5)(1, 1), e0 * s / (e0 - s), 1e-9 * e0);
    EXPECT_TRUE(std::isfinite(p.seg(4)(1, 1)));
}

TEST_P(YieldCriterion, SegmentCountZeroKeepsTheOldBreakpoints) {
    PointBench p(GetParam(), 2);
    p.material(tres_direcoes(), 1);
    Material m0 = simetrico(250);
    for (auto& cv : m0.curvas) cv.resize(1);
    p.material(m0, 2);
    p.c().pw().imat = 1;
    p.constitutiva(2, uniaxial(50, 200000, 0.25));
    const auto c4 = p.seg(4).raw(), c5 = p.seg(5).raw();
    p.c().pw().imat = 2;
    p.c().drv.ia = 2;
    if (p.fam == Kind::Shell)
        materials::constc(p.c());
    else
        materials::constp(p.c());
    EXPECT_EQ(p.seg(4).raw(), c4);
    EXPECT_EQ(p.seg(5).raw(), c5);
    EXPECT_EQ(p.seg(7).raw(), c4);
    EXPECT_NEAR(p.mat().xcrit, 250 / sq3, 1e-9);
}

TEST_P(YieldCriterion, SameInputsGiveSameOutputs) {
    PointBench p(GetParam());
    p.material(tres_direcoes());
    p.eref(1) = 0.0002;
    p.constitutiva(2, {0.001, -0.0003, 0.0002, 0.0004, 0, 0.0001});
    const auto m1 = p.mat();
    const auto c5 = p.seg(5).raw();
    p.constitutiva(2, {0.001, -0.0003, 0.0002, 0.0004, 0, 0.0001});
    const auto& m2 = p.mat();
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(m1.tens(i), m2.tens(i));
        for (int j = 1; j <= 9; ++j) EXPECT_EQ(m1.dmat1(i, j), m2.dmat1(i, j));
    }
    EXPECT_EQ(m1.xcrit, m2.xcrit);
    EXPECT_EQ(c5, p.seg(5).raw());
    // Trial stress about the reference strain.
    EXPECT_EQ(m2.deps(1), 0.001 - 0.0002);
    EXPECT_EQ(m2.deps(7), m2.deps(4));
}

INSTANTIATE_TEST_SUITE_P(Materials, YieldCriterion, ::testing::Values(Kind::Shell, Kind::Frame),
                         [](const auto& i) { return std::string(kind_name(i.param)); });
