// The shell tangent against central differences of the element force in a bent, stressed state,
// parameter pair by parameter pair (positions 1-3, thickness parameter 4, director 5-7), on every
// 7 x 7 node-pair block. The tangent is exact wherever the current mapping is linear in both
// parameters; it leaves out the second derivative of F, which is non-zero only for the thickness
// parameter against a director component. Those pairs are measured as they are, and checked once
// the left-out term, formed by the per-pair routines tzcas and d2cdqf, is added back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "common/tests/finite_difference.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/tests/shell_fixture.hpp"
#include "elements/shell/shell_reference_element.hpp"
#include "model/numerics.hpp"

using namespace shelltest;

namespace {

double bowl(double x, double y) { return 0.10 * x * x - 0.04 * x * y + 0.06 * y * y; }

// A doubly curved element with two eccentric layers of different materials, the second
// oriented at an angle to the first.
Model curved_two_layers() {
    return with_two_eccentric_layers(one_element({1.1, 0.1, 0.05}, {0.15, 0.95, 0.1}, {0.0, 0.0, 0.0}, bowl), 0.4);
}

// The same surface with one isotropic layer on it, centred.
Model one_isotropic_layer() {
    Model md = one_element({1.1, 0.1, 0.05}, {0.15, 0.95, 0.1}, {0.0, 0.0, 0.0}, bowl);
    md.layers = {Layer{0.05, 0.0, 1}};
    return md;
}

// Rotation by angle t about the y axis.
void rot_y(double t, const double v[3], double out[3]) {
    const double cs = std::cos(t), sn = std::sin(t);
    out[0] = cs * v[0] + sn * v[2];
    out[1] = v[1];
    out[2] = -sn * v[0] + cs * v[2];
}

// The element bent about the y axis to radius R (a node at x turns by x / R, its director with
// it), stretched by 1 % along x, its thickness parameters set and every parameter perturbed a
// little, so that membrane, bending, transverse shear and thickness stresses are all present.
void bend(Ctx& c, double R, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(1, k);
        const double X[3] = {m.xcas(1, 1, k), m.xcas(1, 2, k), m.xcas(1, 3, k)};
        const double V[3] = {m.xcas(1, 5, k), m.xcas(1, 6, k), m.xcas(1, 7, k)};
        const double t = 1.01 * X[0] / R;
        const double x[3] = {(R + X[2]) * std::sin(t), X[1], (R + X[2]) * std::cos(t) - R};
        double v[3];
        rot_y(t, V, v);
        for (int a = 0; a < 3; ++a) {
            set_param(c, n, a + 1, x[a] + 0.004 * u(g));
            set_param(c, n, a + 5, v[a] - V[a] + 0.01 * u(g));
        }
        set_param(c, n, 4, 0.05 + 0.03 * u(g));
    }
}

// The tangent and the central-difference derivative of the force, both 70 x 70 (column major).
void tangent_and_differences(Ctx& c, double h, std::vector<double>& K, std::vector<double>& D) {
    compute(c);
    K.assign(70 * 70, 0.0);
    D.assign(70 * 70, 0.0);
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r <= 70; ++r) K[(s - 1) * 70 + r - 1] = c.sel.kcas(r, s, 1);
    for (int s = 1; s <= 70; ++s) {
        double& qv = c.drv.qcur(element_equation(c, s));
        const double q0 = qv;
        const auto fd = testing_support::central_difference(
            [&](double d) {
                qv = q0 + d;
                const auto f = element_force(c);
                qv = q0;
                return f;
            },
            h);
        for (int r = 1; r <= 70; ++r) D[(s - 1) * 70 + r - 1] = fd[r - 1];
    }
}

bool left_out(int a, int b) { return (a == 4 && b >= 5) || (b == 4 && a >= 5); }

// The term the tangent leaves out: the element formed by the per-pair routines with the second
// derivative of A1 (tzcas, d2cdqf) less the same without it (d2cdq). L is 70 x 70, column major,
// symmetric.
void left_out_term(Ctx& c, std::vector<double>& L) {
    const shellel::ReferenceForm full = shellel::reference_element(c, shellel::StrainRule::shell, true);
    const shellel::ReferenceForm plain = shellel::reference_element(c, shellel::StrainRule::shell, false);
    L.assign(70 * 70, 0.0);
    for (int i = 0; i < 70 * 70; ++i) L[i] = full.K[i] - plain.K[i];
}

}  // namespace

// For each parameter pair (a, b) the largest difference over the 100 node-pair blocks, relative
// to the pair's scale sqrt(Kaa Kbb) (the largest diagonal entries of parameters a and b over the
// nodes, which keeps positions, directors and the thickness parameter comparable whatever their
// units). Every pair but the thickness parameter against the director agrees to the rounding of
// the differences as it stands; with the left-out term added back, every pair does. Two
// elements: two eccentric layers of different materials with equal shear enrichment values set
// by hand, and one isotropic layer with the enrichment values of its section.
TEST(ShellTangent, EveryParameterPairMatchesCentralDifferencesWhenBentAndStressed) {
    struct Case {
        const char* name;
        Model md;
        bool set_equal_enrichment;
        double radius;
    };
    const Case cases[] = {{"two eccentric layers", curved_two_layers(), true, 2.0},
                          {"one isotropic layer", one_isotropic_layer(), false, 1.5}};
    for (const auto& tc : cases) {
        auto r = set_up(tc.md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        if (tc.set_equal_enrichment) equal_enrichment(c);
        bend(c, tc.radius, 17);

        std::vector<double> K, D, L;
        tangent_and_differences(c, 1e-6, K, D);
        ASSERT_GT(max_force(c), 1e7) << tc.name;  // a strongly stressed state
        left_out_term(c, L);

        auto at = [](const std::vector<double>& M, int i, int j) { return M[j * 70 + i]; };  // 0-based
        double diag[7] = {};
        for (int n = 0; n < 10; ++n)
            for (int a = 0; a < 7; ++a) diag[a] = std::max(diag[a], std::fabs(at(K, 7 * n + a, 7 * n + a)));
        double err[7][7] = {}, err_full[7][7] = {}, pairmax[7][7] = {};
        for (int n1 = 0; n1 < 10; ++n1)
            for (int n2 = 0; n2 < 10; ++n2)
                for (int a = 0; a < 7; ++a)
                    for (int b = 0; b < 7; ++b) {
                        const int i = 7 * n1 + a, j = 7 * n2 + b;
                        const double scale = std::sqrt(diag[a] * diag[b]);
                        err[a][b] = std::max(err[a][b], std::fabs(at(K, i, j) - at(D, i, j)) / scale);
                        err_full[a][b] =
                            std::max(err_full[a][b], std::fabs(at(K, i, j) + at(L, i, j) - at(D, i, j)) / scale);
                        pairmax[a][b] = std::max(pairmax[a][b], std::fabs(at(K, i, j)));
                    }
        std::printf("%s: largest |K - central difference| / sqrt(Kaa Kbb), parameters 1..7\n", tc.name);
        for (auto& row : err) {
            for (double x : row) std::printf(" %8.1e", x);
            std::printf("\n");
        }
        for (int b = 5; b <= 7; ++b)
            std::printf("  left out (4, %d): %.1e of sqrt(Kaa Kbb), %.1e of the largest |K(4, %d)|; %.1e with it added\n",
                        b, err[3][b - 1], err[3][b - 1] * std::sqrt(diag[3] * diag[b - 1]) / pairmax[3][b - 1], b,
                        err_full[3][b - 1]);
        for (int a = 1; a <= 7; ++a)
            for (int b = 1; b <= 7; ++b) {
                if (!left_out(a, b)) {
                    EXPECT_LT(err[a - 1][b - 1], 1e-6) << tc.name << ": parameters " << a << ", " << b;
                }
                EXPECT_LT(err_full[a - 1][b - 1], 1e-6) << tc.name << ", left-out term added: parameters " << a << ", " << b;
            }
    }
}
