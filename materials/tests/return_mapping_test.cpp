// The return mapping of a material point against closed-form elastic-plastic responses: a
// uniaxial stress along x (lateral stresses held at zero by iterating the lateral strains with the
// returned tangent) follows the uniaxial curve for any Poisson ratio, monotonic and reversed;
// equibiaxial stress and pure shear meet the von Mises surface with the hardening of the plastic
// work; the consistent tangent is the derivative of the returned stress.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "materials/return_mapping.hpp"

namespace {

using materials::plastic::HardeningValue;
using materials::plastic::Result;
using materials::plastic::Surface;

// An isotropic point: E, nu, von Mises criterion in the section readers' form (normal block
// 1/3 and -1/6, shears 1: S M S = sigma_vm^2 / 3), threshold sy / sqrt(3).
Surface isotropic(double E, double nu, double sy) {
    Surface s{};
    const double l = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.D[i][j] = l + (i == j ? 2 * G : 0.0);
    for (int i = 3; i < 6; ++i) s.D[i][i] = G;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.C[i][j] = (i == j ? 1.0 : -nu) / E;
    for (int i = 3; i < 6; ++i) s.C[i][i] = 1.0 / G;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.M[i][j] = i == j ? 1.0 / 3.0 : -1.0 / 6.0;
    for (int i = 3; i < 6; ++i) s.M[i][i] = 1.0;
    s.X = sy / std::sqrt(3.0);
    s.scale = s.X / sy;
    return s;
}

// A multilinear hardening against plastic strain: points (ep, s), the last slope continued.
struct Multilinear {
    std::vector<double> ep, s;
    HardeningValue operator()(double a) const {
        size_t k = 0;
        while (k + 2 < ep.size() && a >= ep[k + 1]) ++k;
        const double h = (s[k + 1] - s[k]) / (ep[k + 1] - ep[k]);
        return {s[k] + h * (a - ep[k]), h};
    }
};

// The point with its step-start state, driven by a total strain.
struct Point {
    Surface s;
    Multilinear hard;
    double ep[6] = {}, alpha = 0;
    Result last{};
    // Stress at total strain e (engineering shears) from the step-start state; commit keeps it.
    void at(const double e[6], bool commit) {
        double Str[6];
        for (int i = 0; i < 6; ++i) {
            double v = 0;
            for (int j = 0; j < 6; ++j) v += s.D[i][j] * (e[j] - ep[j]);
            Str[i] = v;
        }
        ASSERT_TRUE(materials::plastic::return_map(s, Str, alpha, hard, last));
        if (commit && last.yielded) {
            for (int i = 0; i < 6; ++i) ep[i] += last.dlambda * last.n[i];
            alpha += s.scale * last.dlambda;
        }
    }
    // Uniaxial stress along x at axial strain ex: the lateral strains e2, e3 iterated with the
    // tangent until the lateral stresses vanish. Returns the axial stress.
    double uniaxial(double ex, double lateral[2]) {
        double e[6] = {ex, lateral[0], lateral[1], 0, 0, 0};
        for (int it = 0; it < 30; ++it) {
            at(e, false);
            const double r1 = last.S[1], r2 = last.S[2];
            if (std::fabs(r1) + std::fabs(r2) < 1e-9 * s.X) break;
            const double a = last.Dep[1][1], b = last.Dep[1][2], c = last.Dep[2][1], d = last.Dep[2][2];
            const double det = a * d - b * c;
            e[1] -= (d * r1 - b * r2) / det;
            e[2] -= (a * r2 - c * r1) / det;
        }
        at(e, true);
        lateral[0] = e[1];
        lateral[1] = e[2];
        return last.S[0];
    }
};

// The uniaxial law itself, one-dimensional: isotropic hardening on the accumulated plastic strain,
// each step solved exactly on the multilinear curve (segment by segment).
struct Uniaxial1D {
    double E;
    Multilinear hard;
    double ep = 0, alpha = 0;
    double at(double e) {
        const double tr = E * (e - ep);
        const double f = std::fabs(tr) - hard(alpha).Y;
        if (f <= 0) return tr;
        // |tr| - E d = Y(alpha + d), Y piecewise linear: segment by segment.
        double d = 0;
        for (;;) {
            const double a = alpha + d;
            const auto h = hard(a);
            const double dd = (std::fabs(tr) - E * d - h.Y) / (E + h.H);
            double end = 1e300;
            for (double q : hard.ep)
                if (q > a && q < end) end = q;
            if (a + dd <= end) {
                d += dd;
                break;
            }
            d = end - alpha;
        }
        const double sg = tr > 0 ? 1.0 : -1.0;
        ep += sg * d;
        alpha += d;
        return tr - sg * E * d;
    }
};

const double E = 2e11, SY = 2e7;

struct Cycle {
    const char* name;
    double nu;
    std::vector<double> ep, s;  // hardening curve against plastic strain
    std::vector<double> path;   // axial strains visited, in order (steps of 1e-5 between them)
};

class UniaxialCycle : public ::testing::TestWithParam<Cycle> {};

TEST_P(UniaxialCycle, FollowsTheOneDimensionalLawForAnyPoissonRatio) {
    const auto& cs = GetParam();
    Point p{isotropic(E, cs.nu, SY), {cs.ep, cs.s}};
    Uniaxial1D ref{E, {cs.ep, cs.s}};
    double lateral[2] = {0, 0};
    double e = 0;
    double worst = 0;
    for (double target : cs.path) {
        const int n = static_cast<int>(std::lround(std::fabs(target - e) / 2.5e-5));
        const double e0 = e;
        for (int k = 1; k <= n; ++k) {
            e = e0 + (target - e0) * k / n;
            const double got = p.uniaxial(e, lateral);
            const double want = ref.at(e);
            worst = std::max(worst, std::fabs(got - want));
            ASSERT_NEAR(got, want, 1e-6 * SY) << "strain " << e;
        }
    }
    // The plastic strain along x is the one-dimensional plastic strain, the accumulated one alike.
    EXPECT_NEAR(p.ep[0], ref.ep, 1e-9 * SY / E);
    EXPECT_NEAR(p.alpha, ref.alpha, 1e-9 * SY / E);
    // Plastic flow keeps the volume: the lateral plastic strains are half the axial one.
    EXPECT_NEAR(p.ep[1], -0.5 * p.ep[0], 1e-9 * SY / E);
}

// Bilinear with tangent modulus E/20: plastic modulus E Et / (E - Et) = E / 19. Trilinear: 2e7 at
// 1e-4, 2.4e7 at 5e-4, then slope 2e9 (total strain), read against plastic strain.
const double H1 = E / 19.0;
Cycle bilinear(double nu) {
    return {nu == 0 ? "bilinear_nu0" : "bilinear_nu03", nu, {0, 1}, {SY, SY + H1}, {1e-3, -1e-3, 1e-3, 0}};
}
Cycle trilinear(double nu) {
    const double ep2 = 5e-4 - 2.4e7 / E;
    const double h3 = 2e9 * E / (E - 2e9);
    return {nu == 0 ? "trilinear_nu0" : "trilinear_nu03", nu, {0, ep2, ep2 + 1}, {SY, 2.4e7, 2.4e7 + h3},
            {1.5e-3, -1.5e-3, 0}};
}

INSTANTIATE_TEST_SUITE_P(Materials, UniaxialCycle,
                         ::testing::Values(bilinear(0.0), bilinear(0.3), trilinear(0.0), trilinear(0.3)),
                         [](const auto& i) { return std::string(i.param.name); });

// Equibiaxial stress (s, s, 0) and pure shear tau: von Mises equivalents s and sqrt(3) tau; the
// plastic work S : ep equals the integral of the equivalent stress over alpha.
TEST(MaterialsReturnMapping, EquibiaxialAndShearMeetTheHardenedSurface) {
    for (int kind = 0; kind < 2; ++kind) {
        Point p{isotropic(E, 0.3, SY), {{0, 1}, {SY, SY + H1}}};
        double work = 0, Sprev[6] = {}, epprev[6] = {};
        for (int k = 1; k <= 40; ++k) {
            const double a = 2.5e-4 * k / 4;
            const double e[6] = {kind == 0 ? a : 0, kind == 0 ? a : 0, kind == 0 ? -0.6 * a : 0, kind == 1 ? 2 * a : 0,
                                 0, 0};
            p.at(e, true);
            for (int i = 0; i < 6; ++i) {
                work += 0.5 * (p.last.S[i] + Sprev[i]) * (p.ep[i] - epprev[i]);
                Sprev[i] = p.last.S[i];
                epprev[i] = p.ep[i];
            }
        }
        const auto& S = p.last.S;
        const double vm = std::sqrt(0.5 * ((S[0] - S[1]) * (S[0] - S[1]) + (S[1] - S[2]) * (S[1] - S[2]) +
                                           (S[2] - S[0]) * (S[2] - S[0])) +
                                    3 * (S[3] * S[3] + S[4] * S[4] + S[5] * S[5]));
        EXPECT_NEAR(vm, SY + H1 * p.alpha, 1e-9 * SY) << kind;
        // Plastic work: the integral of Y(alpha) = SY + H alpha (trapezoidal steps, exact to the
        // steps' curvature of the path; 0.5 % is far above it).
        const double w = SY * p.alpha + 0.5 * H1 * p.alpha * p.alpha;
        EXPECT_NEAR(work, w, 5e-3 * w) << kind;
        EXPECT_GT(p.alpha, 0.0);
    }
}

// The consistent tangent: central differences of the returned stress from one step-start state.
TEST(MaterialsReturnMapping, TangentIsTheDerivativeOfTheReturn) {
    Point p{isotropic(E, 0.3, SY), {{0, 2e-4, 1}, {SY, 2.2e7, 2.2e7 + 1e9}}};
    const double e0[6] = {4e-4, -1e-4, 0.5e-4, 2e-4, -1e-4, 0.7e-4};
    p.at(e0, true);
    const double e1[6] = {6e-4, -1.5e-4, 0.2e-4, 3e-4, -1.2e-4, 0.9e-4};
    p.at(e1, false);
    ASSERT_TRUE(p.last.yielded);
    double D[6][6];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) D[i][j] = p.last.Dep[i][j];
    const double h = 1e-9;
    for (int j = 0; j < 6; ++j) {
        double ep[6], em[6];
        for (int i = 0; i < 6; ++i) ep[i] = em[i] = e1[i];
        ep[j] += h;
        em[j] -= h;
        p.at(ep, false);
        double sp[6];
        for (int i = 0; i < 6; ++i) sp[i] = p.last.S[i];
        p.at(em, false);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR((sp[i] - p.last.S[i]) / (2 * h), D[i][j], 1e-5 * E) << i << " " << j;
    }
}

// A stress inside the surface is elastic: the trial stress and the elastic matrix, no iteration.
TEST(MaterialsReturnMapping, ElasticStepKeepsTrialStressAndElasticMatrix) {
    const auto s = isotropic(E, 0.3, SY);
    const double Str[6] = {1e7, -5e6, 0, 3e6, 0, 0};
    Result r;
    ASSERT_TRUE(materials::plastic::return_map(s, Str, 0.0, Multilinear{{0, 1}, {SY, SY}}, r));
    EXPECT_FALSE(r.yielded);
    EXPECT_EQ(r.iterations, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.S[i], Str[i]);
        for (int j = 0; j < 6; ++j) EXPECT_EQ(r.Dep[i][j], s.D[i][j]);
    }
}

}  // namespace
