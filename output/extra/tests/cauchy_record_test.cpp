// The profile record with the Cauchy stress (wperlc) on hand-set points: the stress
// S = (10, 4, -2, 2, 1, -1) pushed forward by four deformation gradients whose sigma is worked out
// by hand in golden/make_expected.py (cauchy-profile), compared token by token.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
#include "common/tests/test_files.hpp"
#include "output/extra/extra.hpp"
#include "output/tests/golden_compare.hpp"

namespace fs = std::filesystem;

namespace {

struct Point {
    testfiles::TempDir dir{"cauchy_record"};
    Ctx c;
    // One layer type: thickness 0.2, eccentricity 0.05, so z = 0.1 zt + 0.05.
    Point() {
        c.io.set_folder(dir.p.string());
        c.scs.nexc = 1;
        c.scs.espessura.allocate(1);
        c.scs.excentricidade.allocate(1);
        c.scs.espessura(1) = 0.2;
        c.scs.excentricidade(1) = 0.05;
        c.pw().itec = 1;
    }
    // Sets zt, F (rows) and S = (10, 4, -2, 2, 1, -1).
    void set(double zt, const double (&F)[3][3]) {
        c.pw().zt = zt;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) c.pw().fgrad(i, j) = F[i - 1][j - 1];
        const double S[6] = {10, 4, -2, 2, 1, -1};
        for (int k = 1; k <= 6; ++k) c.pw().tens(k) = S[k - 1];
    }
    testfiles::Lines lines() {
        c.io.flush_all();
        return testfiles::read_lines(dir.p / "fort.78");
    }
};

constexpr double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr double kStretch[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr double kShear[3][3] = {{1, 0.5, 0}, {0, 1, 0}, {0, 0, 2}};
constexpr double kQuarterTurn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};

}  // namespace

TEST(CauchyProfileRecord, FourDeformationGradients) {
    Point p;
    p.set(-1.0, kIdentity);
    extra::wperlc(p.c);
    p.set(0.0, kStretch);
    extra::wperlc(p.c);
    p.set(0.5, kShear);
    extra::wperlc(p.c);
    // What the routine leaves: F S F^T in sigt, sigma in sigc and in tens(1..6).
    const double sigt[3][3] = {{13, 4, 1}, {4, 4, -2}, {1, -2, -8}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NEAR(p.c.pw().sigt(i, j), sigt[i - 1][j - 1], 1e-13) << i << j;
            EXPECT_NEAR(p.c.pw().sigc(i, j), sigt[i - 1][j - 1] / 2, 1e-13) << i << j;
        }
    const double sigma[6] = {6.5, 2, -4, 2, 0.5, -1};
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(p.c.pw().tens(k), sigma[k - 1], 1e-13) << k;
    p.set(1.0, kQuarterTurn);
    extra::wperlc(p.c);
    p.c.io.flush_all();
    golden::compare(fs::path(SOURCE_DIR) / "output/extra/tests/golden/cauchy-profile", p.dir.p);
}

// With F = I the record is the one wperl writes for the same point.
TEST(CauchyProfileRecord, IdentityGivesTheSecondPiolaRecord) {
    Point p;
    p.set(-0.25, kIdentity);
    extra::wperl(p.c);
    extra::wperlc(p.c);
    const auto l = p.lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], l[1]);
    EXPECT_EQ(l[0].size(), 196u);
}

// A layer type outside the table, or a deformation gradient without a positive determinant: the
// call stops and writes nothing; tens keeps S.
TEST(CauchyProfileRecord, BadLayerTypeOrDeterminantStops) {
    constexpr double kFlat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    constexpr double kMirror[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    struct Case {
        int itec;
        const double (*F)[3];
        const char* says;
    };
    for (const Case& k : {Case{0, kIdentity, "layer type 0"}, Case{2, kIdentity, "layer type 2"},
                          Case{1, kFlat, "determinant"}, Case{1, kMirror, "determinant"}}) {
        Point p;
        double F[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) F[i][j] = k.F[i][j];
        p.set(0.0, F);
        p.c.pw().itec = k.itec;
        try {
            extra::wperlc(p.c);
            ADD_FAILURE() << "no stop for " << k.says;
        } catch (const fort::FatalStop& e) {
            EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(p.lines().empty()) << k.says;
        EXPECT_EQ(p.c.pw().tens(1), 10.0);
    }
}

namespace {

// sigma = A / J with A = (F S) F^T (form_fs_first) or F (S F^T), each sum over l = 1..3 in order;
// components 11, 22, 33, 12, 13, 23.
std::array<double, 6> cauchy(const double (&F)[3][3], const double (&S)[3][3], bool form_fs_first) {
    double X[3][3] = {}, A[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) X[i][j] += form_fs_first ? F[i][l] * S[l][j] : S[i][l] * F[j][l];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) A[i][j] += form_fs_first ? X[i][l] * F[j][l] : F[i][l] * X[l][j];
    const double J = F[0][0] * (F[1][1] * F[2][2] - F[2][1] * F[1][2]) + F[0][1] * (F[1][2] * F[2][0] - F[2][2] * F[1][0]) +
                     F[0][2] * (F[2][1] * F[1][0] - F[1][1] * F[2][0]);
    return {A[0][0] / J, A[1][1] / J, A[2][2] / J, A[0][1] / J, A[0][2] / J, A[1][2] / J};
}

}  // namespace

// The record forms F S first, then (F S) F^T. For this point the other order, F (S F^T), ends
// one unit lower in the last printed decimal of sigma23 (-256011.8437240891 against ...0892), so
// the record shows which order was used.
TEST(CauchyProfileRecord, FormsFSBeforeTheTranspose) {
    const double F[3][3] = {{0.09, 0.23, -0.91}, {0.44, 0.66, 0.76}, {0.96, 0.01, 2.0}};
    const double t[6] = {-38066.0, -84605.9, 19952.6, -93724.4, -60523.0, -18412.8};
    const double S[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
    const auto part = cauchy(F, S, true), other = cauchy(F, S, false);
    auto printed = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.10f", v);
        return std::string(b);
    };
    ASSERT_NE(printed(part[5]), printed(other[5]));  // the point tells the two orders apart
    Point p;
    p.set(0.0, F);
    for (int k = 1; k <= 6; ++k) p.c.pw().tens(k) = t[k - 1];
    extra::wperlc(p.c);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(p.c.pw().tens(k), part[k - 1]) << k;
    const auto l = p.lines();
    ASSERT_EQ(l.size(), 1u);
    std::istringstream in(l[0]);
    std::string z, v[6];
    in >> z >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], printed(part[k])) << k;
}
