#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "point_bench.hpp"

using namespace pointbench;

namespace {

const std::vector<Row> curva_simples = {{250, 250.0 / 200000, 250, 250.0 / 200000}, {260, 0.01, 260, 0.01}};

class OrthotropicRotation : public ::testing::TestWithParam<Kind> {};

void build(PointBench& p) {
    p.marca();
    if (p.fam == Kind::Shell)
        materials::dortc(p.c());
    else
        materials::dortp(p.c());
}

// trot of a basis b (one vector per column), by its definition over the nine components.
void fill_trot(Ctx& c, const double b[3][3]) {
    const int I[10] = {0, 1, 2, 3, 1, 1, 2, 2, 3, 3};
    const int J[10] = {0, 1, 2, 3, 2, 3, 3, 1, 1, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.pw().base3(i + 1, j + 1) = b[i][j];
    for (int p = 1; p <= 9; ++p)
        for (int q = 1; q <= 9; ++q) c.pw().trot(p, q) = b[I[q] - 1][I[p] - 1] * b[J[q] - 1][J[p] - 1];
}

}  // namespace

TEST_P(OrthotropicRotation, IsotropicInputGivesLameMatrix) {
    PointBench p(GetParam());
    const double E = 210000, nu = 0.3;
    p.material(isotropo(E, nu, curva_simples));
    build(p);
    const double lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    auto& d = p.mat().dmat1;
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            double want = 0;
            if (i <= 3 && j <= 3) want = i == j ? lam + 2 * mu : lam;
            if (i > 3 && i == j) want = 2 * mu;
            EXPECT_NEAR(d(i, j), want, 1e-9 * E) << i << "," << j;
        }
}

TEST_P(OrthotropicRotation, OrthotropicInputReproducesItsCompliance) {
    PointBench p(GetParam());
    Material m{100, 10, 50, 0.3, 0.2, 0.25, 7, 9, 4, 0, {curva_simples, curva_simples, curva_simples}};
    p.material(m);
    build(p);
    // The compliance this input stands for: each coupling -nu / (larger modulus of the pair).
    double C[10][10] = {};
    C[1][1] = 1 / 100.0, C[2][2] = 1 / 10.0, C[3][3] = 1 / 50.0;
    C[1][2] = C[2][1] = -0.3 / 100;
    C[1][3] = C[3][1] = -0.25 / 100;
    C[2][3] = C[3][2] = -0.2 / 50;
    C[4][4] = C[7][7] = 0.5 / 7;
    C[5][5] = C[8][8] = 0.5 / 9;
    C[6][6] = C[9][9] = 0.5 / 4;
    auto& mt = p.mat();
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            EXPECT_NEAR(mt.cmat1(i, j), C[i][j], 1e-15) << i << "," << j;
            double s = 0;
            for (int k = 1; k <= 9; ++k) s += mt.dmat1(i, k) * C[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
            EXPECT_EQ(mt.cmat1(i, j), mt.cmat2(i, j));
            EXPECT_EQ(mt.dmat1(i, j), mt.dmat2(i, j));
        }
    EXPECT_DOUBLE_EQ(mt.spt2(4), 0.3);
    EXPECT_DOUBLE_EQ(mt.spt2(3), 0.03);
    EXPECT_DOUBLE_EQ(mt.spt2(1), 0.2 * 10 / 50);
    EXPECT_DOUBLE_EQ(mt.spt2(2), 0.25);

    // Moduli swapped: the ratio moves to the other slot and the coupling stays -0.3/100.
    m.e1 = 10, m.e2 = 100;
    p.material(m);
    build(p);
    EXPECT_DOUBLE_EQ(mt.spt2(3), 0.3);
    EXPECT_DOUBLE_EQ(mt.spt2(4), 0.03);
    EXPECT_DOUBLE_EQ(mt.cmat1(1, 2), -0.3 / 100);
    // Equal moduli: both slots hold the ratio.
    m.e1 = m.e2 = 10;
    p.material(m);
    build(p);
    EXPECT_EQ(mt.spt2(3), 0.3);
    EXPECT_EQ(mt.spt2(4), 0.3);
}

TEST_P(OrthotropicRotation, RotationByNinetyDegreesAboutTheNormalSwapsDirections) {
    PointBench p(GetParam());
    Material m{100, 10, 50, 0.3, 0.2, 0.25, 7, 9, 4, 0,
               {std::vector<Row>{{1, 0.01, 2, 0.02}}, std::vector<Row>{{1, 0.01, 3, 0.03}},
                std::vector<Row>{{1, 0.01, 7, 0.07}}}};
    p.material(m);
    build(p);
    auto& c = p.c();
    auto& mt = p.mat();
    // Material x along global y, material y along global -x.
    const double b[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    fill_trot(c, b);
    const auto c0 = mt.cmat1;
    materials::rotcm1(c);
    materials::rotcm2(c);
    EXPECT_NEAR(mt.cmat1(1, 1), c0(2, 2), 1e-15);
    EXPECT_NEAR(mt.cmat1(2, 2), c0(1, 1), 1e-15);
    EXPECT_NEAR(mt.cmat1(3, 3), c0(3, 3), 1e-15);
    EXPECT_NEAR(mt.cmat1(1, 3), c0(2, 3), 1e-15);
    EXPECT_NEAR(mt.cmat1(2, 3), c0(1, 3), 1e-15);
    EXPECT_NEAR(mt.cmat1(5, 5), c0(6, 6), 1e-15);  // global 13 is material 23
    EXPECT_NEAR(mt.cmat1(6, 6), c0(5, 5), 1e-15);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            EXPECT_EQ(mt.dmat1(i, j), 0.0);
            EXPECT_EQ(mt.dmat2(i, j), 0.0);
            EXPECT_EQ(mt.cmat1(i, j), mt.cmat2(i, j));
        }

    auto& Q = p.fam == Kind::Shell ? c.scs.dmatc : c.fcs.dmatp;
    auto& F = p.fam == Kind::Shell ? c.scs.fatc : c.fcs.fatp;
    double q0[10][10];
    double f0[7];
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) q0[i][j] = Q(1, i, j);
    for (int j = 1; j <= 6; ++j) f0[j] = F(1, j);
    if (p.fam == Kind::Shell)
        materials::rotanc(c);
    else
        materials::rotanp(c);
    EXPECT_NEAR(mt.dmatl(1, 1), q0[2][2], 1e-15);
    EXPECT_NEAR(mt.dmatl(2, 2), q0[1][1], 1e-15);
    EXPECT_NEAR(mt.dmatl(1, 3), q0[2][3], 1e-15);
    // global 12 is material 21: the table's 21 slot (never scaled) comes to slot 4
    EXPECT_NEAR(mt.dmatl(4, 4), q0[7][7], 1e-15);
    EXPECT_NEAR(mt.dmatl(7, 7), q0[4][4], 1e-15);
    EXPECT_NEAR(mt.dmatl(5, 5), q0[6][6], 1e-15);
    EXPECT_NEAR(mt.dmatl(6, 6), q0[5][5], 1e-15);
    EXPECT_NEAR(mt.fatl(1), f0[2], 1e-15);
    EXPECT_NEAR(mt.fatl(2), f0[1], 1e-15);
    EXPECT_NEAR(mt.fatl(3), f0[3], 1e-15);
    for (int j = 4; j <= 6; ++j) EXPECT_NEAR(mt.fatl(j), 0.0, 1e-15);
    // The material's own tables, shared by every point of the material, stay as they were.
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) EXPECT_EQ(Q(1, i, j), q0[i][j]);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(F(1, j), f0[j]);
}

TEST_P(OrthotropicRotation, IdentityRotationChangesNothing) {
    PointBench p(GetParam());
    Material m{100, 10, 50, 0.3, 0.2, 0.25, 7, 9, 4, 0,
               {std::vector<Row>{{1, 0.01, 2, 0.02}}, std::vector<Row>{{1, 0.01, 3, 0.03}},
                std::vector<Row>{{1, 0.01, 7, 0.07}}}};
    p.material(m);
    build(p);
    auto& c = p.c();
    const double b[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    fill_trot(c, b);
    auto& Q = p.fam == Kind::Shell ? c.scs.dmatc : c.fcs.dmatp;
    auto& F = p.fam == Kind::Shell ? c.scs.fatc : c.fcs.fatp;
    F(1, 4) = 5;  // entries 4 to 6 are not read, only written
    const auto c0 = p.mat().cmat1;
    const auto q0 = Q.raw();
    const double f1 = F(1, 1), f2 = F(1, 2), f3 = F(1, 3);
    materials::rotcm1(c);
    if (p.fam == Kind::Shell)
        materials::rotanc(c);
    else
        materials::rotanp(c);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            EXPECT_EQ(p.mat().cmat1(i, j), c0(i, j));
            EXPECT_EQ(p.mat().dmat1(i, j), 0.0);
        }
    EXPECT_EQ(Q.raw(), q0);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) EXPECT_EQ(p.mat().dmatl(i, j), Q(1, i, j));
    EXPECT_EQ(p.mat().fatl(1), f1);
    EXPECT_EQ(p.mat().fatl(2), f2);
    EXPECT_EQ(p.mat().fatl(3), f3);
    for (int j = 4; j <= 6; ++j) EXPECT_EQ(p.mat().fatl(j), 0.0);
    EXPECT_EQ(F(1, 4), 5.0);
}

// The quadratic part of the rotated tables, applied to a stress in global axes, equals that of
// the material tables applied to the same stress in material axes.
TEST_P(OrthotropicRotation, RotatedCriterionTablesKeepTheCriterionValue) {
    PointBench p(GetParam());
    Material m{100, 10, 50, 0.3, 0.2, 0.25, 7, 9, 4, 0,
               {std::vector<Row>{{1, 0.01, 2, 0.02}}, std::vector<Row>{{1, 0.01, 3, 0.03}},
                std::vector<Row>{{1, 0.01, 7, 0.07}}}};
    p.material(m);
    auto& c = p.c();
    // An orthonormal basis: rotations of 0.3 about z, 0.7 about x, -0.4 about y.
    auto rz = [](double a) { return std::array<std::array<double, 3>, 3>{{{cos(a), -sin(a), 0}, {sin(a), cos(a), 0}, {0, 0, 1}}}; };
    auto rx = [](double a) { return std::array<std::array<double, 3>, 3>{{{1, 0, 0}, {0, cos(a), -sin(a)}, {0, sin(a), cos(a)}}}; };
    auto ry = [](double a) { return std::array<std::array<double, 3>, 3>{{{cos(a), 0, sin(a)}, {0, 1, 0}, {-sin(a), 0, cos(a)}}}; };
    auto mul = [](auto A, auto B) {
        std::array<std::array<double, 3>, 3> R{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) R[i][j] += A[i][k] * B[k][j];
        return R;
    };
    const auto R = mul(mul(rz(0.3), rx(0.7)), ry(-0.4));
    double b[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i][j] = R[i][j];
    fill_trot(c, b);
    auto& Q = p.fam == Kind::Shell ? c.scs.dmatc : c.fcs.dmatp;
    double q0[10][10];
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) q0[i][j] = Q(1, i, j);
    p.marca();
    if (p.fam == Kind::Shell)
        materials::rotanc(c);
    else
        materials::rotanp(c);

    // A stress in material axes and the same stress in global axes: sg = b sl b^T.
    const double sl[3][3] = {{3, 0.5, -1}, {0.5, -2, 0.7}, {-1, 0.7, 1.5}};
    double sg[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) sg[i][j] += b[i][k] * sl[k][l] * b[j][l];
    const int I[10] = {0, 0, 1, 2, 0, 0, 1, 1, 2, 2};
    const int J[10] = {0, 0, 1, 2, 1, 2, 2, 0, 0, 1};
    auto quad = [&](auto&& q, const double s[3][3]) {
        double v = 0;
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) v += s[I[i]][J[i]] * q(i, j) * s[I[j]][J[j]];
        return v;
    };
    const double antes = quad([&](int i, int j) { return q0[i][j]; }, sl);
    const double depois = quad([&](int i, int j) { return p.mat().dmatl(i, j); }, sg);
    EXPECT_NEAR(depois, antes, 1e-12 * std::fabs(antes));
}

// The linear factors f1, f2, f3 become sum_i b(i, a)^2 f_i and, for the shear entries,
// 2 sum_i b(i, a) b(i, a') f_i over the columns a, a' of the basis. Values by hand.
struct FactorCase {
    const char* nome;
    double b[3][3];   // base3, one basis vector per column
    double want[6];   // with f = (2, 5, 11)
};

class RotatedYieldFactors : public ::testing::TestWithParam<std::tuple<Kind, int>> {};

TEST_P(RotatedYieldFactors, LinearFactorsFollowTheBasisColumns) {
    const double c30 = std::sqrt(3.0) / 2, s30 = 0.5;
    const FactorCase casos[] = {
        // columns (0,0,1), (1,0,0), (0,1,0): entry a takes the factor of the global axis of column a
        {"ciclica", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {11, 2, 5, 0, 0, 0}},
        // 30 degrees about z: 3/4 f1 + 1/4 f2, 1/4 f1 + 3/4 f2, f3, 2 sc (f2 - f1)
        {"z30", {{c30, -s30, 0}, {s30, c30, 0}, {0, 0, 1}}, {0.75 * 2 + 0.25 * 5, 0.25 * 2 + 0.75 * 5, 11, c30 * 3, 0, 0}},
        // 30 degrees about y: 3/4 f1 + 1/4 f3, f2, 1/4 f1 + 3/4 f3, entry 5 = 2 sc (f1 - f3)
        {"y30", {{c30, 0, s30}, {0, 1, 0}, {-s30, 0, c30}}, {0.75 * 2 + 0.25 * 11, 5, 0.25 * 2 + 0.75 * 11, 0, c30 * (2 - 11), 0}},
    };
    const auto [fam, i] = GetParam();
    const FactorCase& k = casos[i];
    PointBench p(fam);
    p.material(isotropo(1000, 0.2, curva_simples));
    auto& c = p.c();
    fill_trot(c, k.b);
    auto& F = fam == Kind::Shell ? c.scs.fatc : c.fcs.fatp;
    F(1, 1) = 2, F(1, 2) = 5, F(1, 3) = 11;
    F(1, 4) = F(1, 5) = F(1, 6) = 99;  // not read
    p.marca();
    if (fam == Kind::Shell)
        materials::rotanc(c);
    else
        materials::rotanp(c);
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(p.mat().fatl(j), k.want[j - 1], 1e-14) << k.nome << " " << j;
}

INSTANTIATE_TEST_SUITE_P(Materials, RotatedYieldFactors,
                         ::testing::Combine(::testing::Values(Kind::Shell, Kind::Frame), ::testing::Values(0, 1, 2)),
                         [](const auto& i) {
                             return std::string(kind_name(std::get<0>(i.param))) + std::to_string(std::get<1>(i.param));
                         });

INSTANTIATE_TEST_SUITE_P(Materials, OrthotropicRotation, ::testing::Values(Kind::Shell, Kind::Frame),
                         [](const auto& i) { return std::string(kind_name(i.param)); });

// The admissible elastic constants: the normal compliance S(i,i) = 1/Ei, S(i,j) = -nu/max(Ei, Ej)
// positive definite with positive moduli. Hand-computed cases, with D S D (D = diag sqrt(Ei)) of
// unit diagonal and off-diagonal a = -nu sqrt(min/max): minors 1 - a^2 and
// det = 1 - a12^2 - a13^2 - a23^2 + 2 a12 a13 a23; isotropic det = (1 + nu)^2 (1 - 2 nu).
TEST(AdmissibleElasticConstants, TableOfHandComputedCases) {
    struct Case {
        double e1, e2, e3, n12, n23, n13;
        const char* fault;  // start of the message; empty: admissible
    };
    const Case cases[] = {
        {1000, 1000, 1000, 0.3, 0.3, 0.3, ""},          // det = 1.69 * 0.4 = 0.676
        {1000, 1000, 1000, 0.0, 0.0, 0.0, ""},
        {1000, 1000, 1000, 0.4999, 0.4999, 0.4999, ""},  // det = 1.4999^2 * 0.0002 > 0
        {1000, 1000, 1000, -0.999, -0.999, -0.999, ""},  // det = 0.001^2 * 2.998 > 0
        {1000, 1000, 1000, 0.5, 0.5, 0.5, "the Poisson ratios 0.5 (x-y), 0.5 (y-z), 0.5 (x-z) make"},  // det = 0
        {1000, 1000, 1000, 0.6, 0.6, 0.6, "the Poisson ratios 0.6 (x-y)"},  // det = 2.56 * (-0.2) < 0
        {1000, 1000, 1000, -1.0, -1.0, -1.0, "the Poisson ratio -1 of the x-y pair"},   // 1 - a^2 = 0
        {1000, 1000, 1000, -1.5, -1.5, -1.5, "the Poisson ratio -1.5 of the x-y pair"}, // 1 - 2.25 < 0
        // E1 = 10 E2 = 10 E3: a12 = a13 = -nu sqrt(0.1). nu12 = nu13 = 0.9, nu23 = 0.3:
        // a^2 = 0.081, det = 1 - 0.081 - 0.081 - 0.09 - 2 (0.081)(0.3) = 0.6994
        {10000, 1000, 1000, 0.9, 0.3, 0.9, ""},
        // nu12 = 3.1 alone: 1 - 0.961 = 0.039 = det
        {10000, 1000, 1000, 3.1, 0.0, 0.0, ""},
        // the same with E2 the stiffer direction: the ratio belongs to E2
        {1000, 10000, 1000, 3.1, 0.0, 0.0, ""},
        // nu12 = 3.2: 1 - 1.024 < 0; the bound is sqrt(10) = 3.16227766
        {10000, 1000, 1000, 3.2, 0.0, 0.0, "the Poisson ratio 3.2 of the x-y pair (moduli 10000 and 1000)"},
        {1000, 1000, 10000, 0.0, 3.2, 0.0, "the Poisson ratio 3.2 of the y-z pair (moduli 1000 and 10000)"},
        {10000, 1000, 1000, 0.0, 0.0, -3.2, "the Poisson ratio -3.2 of the x-z pair"},
        // every pair admissible, the whole not: a^2 = 0.625 twice, det = 1 - 1.25 - 0.09 - 0.375 = -0.715
        {10000, 1000, 1000, 2.5, 0.3, 2.5, "the Poisson ratios 2.5 (x-y), 0.3 (y-z), 2.5 (x-z) make"},
        {0, 1000, 1000, 0.3, 0.3, 0.3, "expected positive moduli ex, ey, ez, found 0, 1000, 1000"},
        {1000, 1000, -5, 0.3, 0.3, 0.3, "expected positive moduli"},
    };
    for (const auto& cs : cases) {
        const std::string f = materials::compliance_fault(cs.e1, cs.e2, cs.e3, cs.n12, cs.n23, cs.n13);
        if (!*cs.fault)
            EXPECT_EQ(f, "") << cs.e1 << " " << cs.n12;
        else
            EXPECT_EQ(f.rfind(cs.fault, 0), 0u) << f;
    }
}

// Against an independent test: a Cholesky factorisation of the unscaled block, on constants drawn
// at random over wide ranges (moduli over three decades, ratios in -4..4).
TEST(AdmissibleElasticConstants, AgreesWithACholeskyOfTheCompliance) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> lg(0.0, 3.0), nu(-4.0, 4.0);
    int accepted = 0;
    for (int k = 0; k < 20000; ++k) {
        const double E[3] = {std::pow(10.0, lg(g)), std::pow(10.0, lg(g)), std::pow(10.0, lg(g))};
        const double n12 = nu(g), n23 = nu(g), n13 = nu(g);
        double S[3][3] = {{1 / E[0], -n12 / std::max(E[0], E[1]), -n13 / std::max(E[0], E[2])},
                          {0, 1 / E[1], -n23 / std::max(E[1], E[2])},
                          {0, 0, 1 / E[2]}};
        S[1][0] = S[0][1];
        S[2][0] = S[0][2];
        S[2][1] = S[1][2];
        // 1: positive definite, 0: not, -1: a pivot within rounding of zero (a boundary case
        // either way: the draw is skipped)
        auto cholesky = [&]() {
            double L[3][3] = {};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j <= i; ++j) {
                    double s = S[i][j];
                    for (int q = 0; q < j; ++q) s -= L[i][q] * L[j][q];
                    if (i != j) {
                        L[i][j] = s / L[j][j];
                        continue;
                    }
                    if (std::fabs(s) < 1e-9 * S[i][i]) return -1;
                    if (s < 0) return 0;
                    L[i][i] = std::sqrt(s);
                }
            return 1;
        };
        const int chol = cholesky();
        if (chol < 0) continue;
        const bool pd = chol == 1;
        const bool ok = materials::compliance_fault(E[0], E[1], E[2], n12, n23, n13).empty();
        EXPECT_EQ(ok, pd) << E[0] << " " << E[1] << " " << E[2] << " " << n12 << " " << n23 << " " << n13;
        accepted += ok;
    }
    EXPECT_GT(accepted, 1000);  // both outcomes well represented
    EXPECT_LT(accepted, 19000);
}
