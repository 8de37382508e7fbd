// Yield-criterion tables of the shell materials: the quadratic part dmatc and the linear part fatc
// scaled by the tensile and compressive yield stresses of the three material directions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "sections/shell/tests/shell_fixture.hpp"

using shellsec::ShellSectionState;

namespace {

const double a0 = 0.3333333432674408;   // half of 2/3 in single precision
const double b0 = -0.1666666716337204;  // half of -1/3 in single precision

// One material with the given row-1 yield stresses, tables at their initial values.
ShellSectionState material(std::array<double, 3> T, std::array<double, 3> C) {
    ShellSectionState s;
    s.nmat = 1;
    shellsec::initial_shell_yield_tables(s);
    for (auto* a : {&s.curve1a, &s.curve2a, &s.curve3a, &s.curve1c, &s.curve2c, &s.curve3c}) a->allocate(1, 2);
    s.curve1a(1, 1) = T[0];
    s.curve2a(1, 1) = T[1];
    s.curve3a(1, 1) = T[2];
    s.curve1c(1, 1) = C[0];
    s.curve2c(1, 1) = C[1];
    s.curve3c(1, 1) = C[2];
    shellsec::scale_shell_yield_tables(s, 1);
    return s;
}

// Quadratic form of the upper left 6 x 6 block at the stress S (11, 22, 33, 12, 13, 23).
double quad(const ShellSectionState& s, const std::array<double, 6>& S) {
    double q = 0;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) q += S[i - 1] * s.dmatc(1, i, j) * S[j - 1];
    return q;
}

// Threshold and linear factor of the criterion sqrt(S.M.S) + kappa * fatc.S - X, in the closed form
// of the material law, from the yield stresses alone.
void criterion_constants(std::array<double, 3> T, std::array<double, 3> C, double& X, double& kappa) {
    const double s3 = std::sqrt(3.0);
    double P[3], sumP = 0;
    for (int d = 0; d < 3; ++d) sumP += P[d] = T[d] * C[d];
    const double r = std::sqrt(sumP / 3), r2 = r * r;
    double al = 0, be = 0, ga = 0, de = 0;
    for (int d = 0; d < 3; ++d) {
        al += (C[d] / T[d] - T[d] / C[d]) / std::sqrt(P[d]);
        be += (T[d] + C[d]) / std::sqrt(P[d]);
        ga += 1 / T[d] - 1 / C[d];
        de += 1 / (T[d] * T[d]) + 1 / (C[d] * C[d]);
    }
    al *= r * r2 / s3;
    be *= r / s3;
    ga *= r2;
    de *= r2 * r2;
    const double D = ga * ga - 6 * de;
    X = (al * ga - de * be) / D;
    kappa = (6 * al - ga * be) / (-D);
}

double criterion(const ShellSectionState& s, const std::array<double, 6>& S, double X, double kappa) {
    double lin = 0;
    for (int i = 1; i <= 6; ++i) lin += s.fatc(1, i) * S[i - 1];
    return std::sqrt(quad(s, S)) + kappa * lin - X;
}

}  // namespace

TEST(ShellYieldTables, InitialValuesAreTheHalvedSinglePrecisionConstants) {
    ShellSectionState s;
    s.nmat = 2;
    shellsec::initial_shell_yield_tables(s);
    for (int m = 1; m <= 2; ++m) {
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) {
                double e = 0;
                if (i <= 3 && j <= 3) e = i == j ? a0 : b0;
                else if (i == j) e = 1.0;
                EXPECT_EQ(s.dmatc(m, i, j), e) << m << " " << i << " " << j;
            }
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.fatc(m, i), i <= 3 ? 1.0 : 0.0);
    }
}

TEST(ShellYieldTables, ScalingByTheYieldStressesOfEachDirection) {
    struct Case {
        std::array<double, 3> T, C;
        double d11, d22, d33, d12, d13, d23, d44, d55, d66;
        std::array<double, 3> fat;
    };
    const double r6 = std::sqrt(6.0), r14 = std::sqrt(14.0), r21 = std::sqrt(21.0);
    const std::vector<Case> cases = {
        // equal unit yields: the tables keep their initial values
        {{1, 1, 1}, {1, 1, 1}, a0, a0, a0, b0, b0, b0, 1, 1, 1, {1, 1, 1}},
        // s = 4, t = 20/3
        {{1, 1, 1}, {2, 3, 7}, 2 * a0, 4. / 3 * a0, 4. / 7 * a0, 4 / r6 * b0, 4 / r14 * b0, 4 / r21 * b0, 10. / 3,
         5. / 9, 10. / 9, {2, 4. / 3, 4. / 7}},
        // Tx = Cy and Tx = Cz: the x-y and x-z differences are 0, so entries (4, 4) and (6, 6) keep
        // 1; s = 8/3, t = 1/3
        {{2, 1, 1}, {2, 2, 2}, 2. / 3 * a0, 4. / 3 * a0, 4. / 3 * a0, 4. / (3 * std::sqrt(2.)) * b0,
         4. / (3 * std::sqrt(2.)) * b0, 4. / 3 * b0, 1, 1. / 3, 1, {2. / 3, 4. / 3, 4. / 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.C[1]);
        const auto s = material(c.T, c.C);
        const double tol = 1e-14;
        EXPECT_NEAR(s.dmatc(1, 1, 1), c.d11, tol);
        EXPECT_NEAR(s.dmatc(1, 2, 2), c.d22, tol);
        EXPECT_NEAR(s.dmatc(1, 3, 3), c.d33, tol);
        EXPECT_NEAR(s.dmatc(1, 1, 2), c.d12, tol);
        EXPECT_NEAR(s.dmatc(1, 1, 3), c.d13, tol);
        EXPECT_NEAR(s.dmatc(1, 2, 3), c.d23, tol);
        EXPECT_EQ(s.dmatc(1, 2, 1), s.dmatc(1, 1, 2));
        EXPECT_EQ(s.dmatc(1, 3, 1), s.dmatc(1, 1, 3));
        EXPECT_EQ(s.dmatc(1, 3, 2), s.dmatc(1, 2, 3));
        EXPECT_NEAR(s.dmatc(1, 4, 4), c.d44, tol);
        EXPECT_NEAR(s.dmatc(1, 5, 5), c.d55, tol);
        EXPECT_NEAR(s.dmatc(1, 6, 6), c.d66, tol);
        for (int i = 7; i <= 9; ++i) EXPECT_EQ(s.dmatc(1, i, i), 1.0);
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(s.fatc(1, i), c.fat[i - 1], tol);
        for (int i = 4; i <= 6; ++i) EXPECT_EQ(s.fatc(1, i), 0.0);
    }
}

TEST(ShellYieldTables, EqualYieldsGiveTheVonMisesCriterion) {
    const double sy = 250;
    const auto s = material({sy, sy, sy}, {sy, sy, sy});
    // The quadratic form is the second invariant of the stress deviator: sqrt(3 S.M.S) is the
    // von Mises stress, to the rounding of the single-precision constants.
    const std::vector<std::array<double, 6>> stresses = {
        {sy, 0, 0, 0, 0, 0},     {0, -sy, 0, 0, 0, 0},     {0, 0, 0, sy / std::sqrt(3.), 0, 0},
        {100, -40, 30, 20, -15, 60}, {-7, 3, 250, 0, 80, -10}, {120, 120, 120, 0, 0, 0}};
    for (const auto& S : stresses) {
        const double vm = std::sqrt(0.5 * ((S[0] - S[1]) * (S[0] - S[1]) + (S[1] - S[2]) * (S[1] - S[2]) +
                                           (S[2] - S[0]) * (S[2] - S[0])) +
                                    3 * (S[3] * S[3] + S[4] * S[4] + S[5] * S[5]));
        EXPECT_NEAR(std::sqrt(3 * quad(s, S)), vm, 1e-6 * sy);
    }
    // With equal yields the linear part vanishes in the law (kappa = 0) and X = sy / sqrt(3).
    double X, kappa;
    criterion_constants({sy, sy, sy}, {sy, sy, sy}, X, kappa);
    EXPECT_NEAR(kappa, 0.0, 1e-15);
    EXPECT_NEAR(X, sy / std::sqrt(3.0), 1e-12);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(s.fatc(1, i), 1.0, 1e-15);
}

TEST(ShellYieldTables, UnequalYieldsPassThroughBothUniaxialYields) {
    {  // the worked values: T = 1, C = 2 give X = 4 sqrt(3) / 9 and kappa = sqrt(3) / 9
        double X, kappa;
        criterion_constants({1, 1, 1}, {2, 2, 2}, X, kappa);
        EXPECT_NEAR(X, 4 * std::sqrt(3.0) / 9, 1e-15);
        EXPECT_NEAR(kappa, std::sqrt(3.0) / 9, 1e-15);
    }
    for (auto [T, C] : {std::pair{1.0, 2.0}, std::pair{200.0, 300.0}, std::pair{30.0, 3.0}}) {
        SCOPED_TRACE(C);
        const auto s = material({T, T, T}, {C, C, C});
        double X, kappa;
        criterion_constants({T, T, T}, {C, C, C}, X, kappa);
        for (int d = 0; d < 3; ++d) {
            std::array<double, 6> S{};
            S[d] = T;
            EXPECT_NEAR(criterion(s, S, X, kappa), 0.0, 1e-7 * X);
            S[d] = -C;
            EXPECT_NEAR(criterion(s, S, X, kappa), 0.0, 1e-7 * X);
            S[d] = 0.9 * T;  // inside
            EXPECT_LT(criterion(s, S, X, kappa), 0.0);
        }
    }
}

TEST(ShellYieldTables, AMaterialGivenTwiceIsScaledTwice) {
    auto s = material({1, 1, 1}, {2, 3, 7});
    shellsec::scale_shell_yield_tables(s, 1);
    EXPECT_NEAR(s.dmatc(1, 1, 1), 4 * a0, 1e-14);
    EXPECT_NEAR(s.dmatc(1, 4, 4), 100. / 9, 1e-13);
    EXPECT_NEAR(s.fatc(1, 1), 4.0, 1e-14);
}

TEST(ShellYieldTables, TheReaderScalesEachMaterialFromItsOwnBlock) {
    shelltest::SectionRun r(shelltest::kFile);
    r.read();
    const auto& s = r.c->scs;
    // Material 1: equal yields 250, the tables keep their initial values.
    EXPECT_NEAR(s.dmatc(1, 1, 1), a0, 1e-15);
    EXPECT_NEAR(s.dmatc(1, 1, 2), b0, 1e-15);
    EXPECT_EQ(s.dmatc(1, 4, 4), 1.0);
    // Material 2: T = (500, 60, 60), C = (250, 120, 120); P = (125000, 7200, 7200), s = 46466.67.
    const auto ref = material({500, 60, 60}, {250, 120, 120});
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) EXPECT_EQ(s.dmatc(2, i, j), ref.dmatc(1, i, j));
    const double sv = (125000. + 7200 + 7200) / 3;
    EXPECT_NEAR(s.fatc(2, 1), sv / 125000, 1e-14);
    EXPECT_NEAR(s.fatc(2, 2), sv / 7200, 1e-12);
}

TEST(ShellYieldTables, TablesAreTheSameInEveryUnitOfStress) {
    // One material in MPa, in Pa and in GPa: the tables are dimensionless and must agree,
    // including the x-y slot whose differences (3e-5 MPa) count as equal in every unit.
    const auto s0 = material({250, 180, 200}, {300, 250.00003, 220});
    EXPECT_EQ(s0.dmatc(1, 4, 4), 1.0);
    for (double unit : {1e6, 1e-3}) {
        SCOPED_TRACE(unit);
        const auto s = material({250 * unit, 180 * unit, 200 * unit}, {300 * unit, 250.00003 * unit, 220 * unit});
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) EXPECT_NEAR(s.dmatc(1, i, j), s0.dmatc(1, i, j), 1e-14) << i << "," << j;
        for (int i = 1; i <= 6; ++i) EXPECT_NEAR(s.fatc(1, i), s0.fatc(1, i), 1e-14);
    }
}
