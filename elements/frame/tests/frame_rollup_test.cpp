// A cantilever rolled into a full circle by an end moment 2 pi E I / L. The moment is a follower
// couple on the tip's second section vector (always along the current axis), which the load input
// of the program does not offer; the test drives its own Newton iterations on the element routines,
// with the couple's own stiffness in the tangent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/element_pass.hpp"
#include "frame_fixture.hpp"

namespace {

constexpr double kPi = 3.141592653589793;

// Solves A x = b (n x n, column-major) by elimination with partial pivoting.
std::vector<double> solve(std::vector<double> A, std::vector<double> b, int n) {
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A[i + n * k]) > std::fabs(A[p + n * k])) p = i;
        if (p != k) {
            for (int j = 0; j < n; ++j) std::swap(A[k + n * j], A[p + n * j]);
            std::swap(b[k], b[p]);
        }
        for (int i = k + 1; i < n; ++i) {
            const double f = A[i + n * k] / A[k + n * k];
            if (f == 0.0) continue;
            for (int j = k; j < n; ++j) A[i + n * j] -= f * A[k + n * j];
            b[i] -= f * b[k];
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        double s = b[k];
        for (int j = k + 1; j < n; ++j) s -= A[k + n * j] * b[j];
        b[k] = s / A[k + n * k];
    }
    return b;
}

}  // namespace

// The cantilever of the roll-up tests: 8 cubic elements, a b x h rectangle, held at node 1, its tip
// loaded by a follower couple M on its second section vector (always along the current axis),
// whose own stiffness goes into the tangent; Newton's iterations driven here on the element
// routines with a dense solve.
struct RollUp {
    frametest::Member s;
    frametest::FrameRun r;
    int nd = 0, N = 0, neq = 0, nf = 0, tip = 0, last = 0;
    std::vector<int> slot;
    double Mend = 0;

    int setup() {
        const double b = 0.005, h = 0.01;  // extent along x1 (the bending direction) and x2
        s.mesh = frametest::rectangle(b, h);
        s.nu = 0.0;
        s.length = 1.0;
        s.nelp = 8;
        s.ng1 = 3;
        const int st = r.setup(s);
        if (st != 0) return st;
        Ctx& c = *r.c;
        auto& m = c.mdl;
        nd = m.ndofp, N = nd * m.notp, neq = static_cast<int>(m.ndof);
        // free equations: all but those of node 1
        slot.assign(neq + 1, -1);
        for (int e = 1; e <= neq; ++e) slot[e] = -2;
        for (int n = 2; n <= m.nnos; ++n)
            for (int a = 1; a <= m.ndofn(n); ++a) slot[m.dof(n, a)] = nf++;
        tip = s.nnodes(), last = s.nelp;
        const double I = h * b * b * b / 12;
        Mend = 2 * kPi * s.E * I / s.length;
        return 0;
    }

    // One Newton iteration under the couple M: returns the largest parameter increment.
    double iteration(double M) {
        Ctx& c = *r.c;
        auto& m = c.mdl;
            std::vector<double> K(static_cast<std::size_t>(nf) * nf, 0.0), R(nf, 0.0);
        for (int e = 1; e <= s.nelp; ++e) {
            driver::compute_frame_element(c, e);
            std::vector<int> row(N);
            for (int k = 1; k <= m.notp; ++k) {
                const int n = m.incp(e, k), sl = m.nodpos(n, e);
                for (int a = 1; a <= nd; ++a) row[(k - 1) * nd + a - 1] = slot[m.dof(n, m.nodtab(n, sl, a))];
            }
            for (int i = 0; i < N; ++i) {
                if (row[i] < 0) continue;
                R[row[i]] += c.frm.fpor(i + 1, e);
                for (int j = 0; j < N; ++j)
                    if (row[j] >= 0) K[row[i] + static_cast<std::size_t>(nf) * row[j]] += c.frm.kpor(i + 1, j + 1, e);
            }
        }
        // the couple: -M along the unit axis n = g2 x g1 / |g2 x g1| on the tip's g2
        double g1[3], g2[3];
        int e1[3], e2[3];
        for (int i = 0; i < 3; ++i) {
            e1[i] = slot[m.dof(tip, 5 + i)];
            e2[i] = slot[m.dof(tip, 9 + i)];
            g1[i] = m.xp(last, 5 + i, m.notp) + c.drv.qcur(m.dof(tip, 5 + i));
            g2[i] = m.xp(last, 9 + i, m.notp) + c.drv.qcur(m.dof(tip, 9 + i));
        }
        const double n[3] = {g2[1] * g1[2] - g2[2] * g1[1], g2[2] * g1[0] - g2[0] * g1[2], g2[0] * g1[1] - g2[1] * g1[0]};
        const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double nh[3] = {n[0] / nn, n[1] / nn, n[2] / nn};
        for (int i = 0; i < 3; ++i) R[e2[i]] += M * nh[i];
        // its stiffness: d(M nh) = M P dn / |n|, P = I - nh nh^T, dn = g2 x dg1 - g1 x dg2
        auto skew = [](const double a[3], double S[3][3]) {
            S[0][0] = 0, S[0][1] = -a[2], S[0][2] = a[1];
            S[1][0] = a[2], S[1][1] = 0, S[1][2] = -a[0];
            S[2][0] = -a[1], S[2][1] = a[0], S[2][2] = 0;
        };
        double S1[3][3], S2[3][3];
        skew(g1, S1);
        skew(g2, S2);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double p2 = 0, p1 = 0;
                for (int k = 0; k < 3; ++k) {
                    const double P = (i == k ? 1.0 : 0.0) - nh[i] * nh[k];
                    p1 += P * S2[k][j];
                    p2 -= P * S1[k][j];
                }
                K[e2[i] + static_cast<std::size_t>(nf) * e1[j]] += M * p1 / nn;
                K[e2[i] + static_cast<std::size_t>(nf) * e2[j]] += M * p2 / nn;
            }
        for (double& x : R) x = -x;
        const std::vector<double> dq = solve(K, R, nf);
        double norm = 0;
        for (int e = 1; e <= neq; ++e)
            if (slot[e] >= 0) {
                c.drv.qcur(e) += dq[slot[e]];
                norm = std::max(norm, std::fabs(dq[slot[e]]));
            }
        return norm;
    }

    // Iterations under M until the largest increment is below 1e-10 (at most 30); their norms.
    std::vector<double> step(double M) {
        std::vector<double> norms;
        for (int it = 0; it < 30; ++it) {
            norms.push_back(iteration(M));
            if (norms.back() < 1e-10) break;
        }
        return norms;
    }
};

TEST(FrameRollUp, EndMomentClosesTheCircle) {
    RollUp u;
    ASSERT_EQ(u.setup(), 0) << u.r.console();
    Ctx& c = *u.r.c;
    auto& m = c.mdl;
    const auto& s = u.s;
    const int tip = u.tip, last = u.last;
    const int steps = 8;
    for (int step = 1; step <= steps; ++step) u.step(u.Mend * step / steps);
    // back at the root, with the section turned once around
    double dist = 0;
    for (int i = 1; i <= 3; ++i) dist += std::pow(c.drv.qcur(m.dof(tip, i)) - m.q0(m.dof(1, i)), 2);
    EXPECT_LT(std::sqrt(dist), 0.02 * s.length);
    EXPECT_NEAR(m.xp(last, 9, m.notp) + c.drv.qcur(m.dof(tip, 9)), m.xp(1, 9, 1), 0.05);
    // and half way along, the far side of a circle of diameter L / pi
    const int mid = (s.nnodes() + 1) / 2;
    double dm = 0;
    for (int i = 1; i <= 3; ++i) dm += std::pow(c.drv.qcur(m.dof(mid, i)) - m.q0(m.dof(1, i)), 2);
    EXPECT_NEAR(std::sqrt(dm), s.length / kPi, 0.02 * s.length / kPi);
}

// Close to the solution the iterations converge quadratically: the element's tangent and the
// couple's stiffness are the derivatives of the forces. From the converged state of the second of
// eight steps (the member bent to a quarter of the circle), every free parameter moved by up to
// 5e-7 (the section's stretch and warping parameters with the positions and vectors, so that the
// first increment, which takes the move back, leaves an error of its own size); from the second
// increment on each one is of the order of the square of the one before, and the fourth is at
// rounding. A tangent that missed a term would contract them by a constant ratio instead.
TEST(FrameRollUp, IterationsNearTheSolutionConvergeQuadratically) {
    RollUp u;
    ASSERT_EQ(u.setup(), 0) << u.r.console();
    Ctx& c = *u.r.c;
    for (int step = 1; step <= 2; ++step) ASSERT_LT(u.step(u.Mend * step / 8).back(), 1e-10);
    unsigned state = 7;
    for (int e = 1; e <= u.neq; ++e) {
        state = state * 1103515245u + 12345u;
        if (u.slot[e] >= 0) c.drv.qcur(e) += 1e-6 * ((state >> 8) / double(1u << 24) - 0.5);
    }
    const auto norms = u.step(u.Mend * 2 / 8);
    ASSERT_EQ(norms.size(), 4u);
    EXPECT_LT(norms[2], 1e3 * norms[1] * norms[1]) << norms[1] << " then " << norms[2];
    EXPECT_LT(norms[3], 1e-10);
}
