// Frame element kernels: axial basis, orientation, reference and current mappings, derivatives,
// the B-matrix driver against a transcription of the formulas, rigid motions, mass and Cauchy
// stress.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/tests/finite_difference.hpp"
#include "driver/element_pass.hpp"
#include "frame_fixture.hpp"
#include "elements/frame/frame_reference_element.hpp"
#include "model/numerics.hpp"

using frametest::FrameRun;
using frametest::Member;

namespace {

// A member along x of one element with two warping modes (the torsion warping and one read) and
// one plane mode, so that the three kinds of mode parameters all exist.
Member mode_member(int pb, int notp = 4, int ng1 = 4) {
    Member s;
    s.mesh = frametest::rectangle(0.3, 0.5, 1, 1);
    s.notp = notp;
    s.ng1 = ng1;
    s.pb = pb;
    s.length = 2.0;
    s.key = {0.7, 0.4, 5.0};
    s.modes.plane.push_back({[](double x, double y) { return std::array<double, 2>{0.1 * x * y, -0.05 * x * x}; },
                             [](double x, double y) { return std::array<double, 2>{0.2 * y * y, 0.1 * x}; }});
    s.modes.warping.push_back([](double x, double y) { return std::array<double, 3>{0.3 * x * y, 0.2 * y * y, x * x * y}; });
    return s;
}

// Loads the member (model and one-time integrals, no stage) and sets a static Newton pass.
void load(FrameRun& r, const Member& s) { ASSERT_EQ(r.setup(s), 0) << r.console(); }

// Sets qcur = q0 plus a fixed pseudo-random state of every parameter (positions, vector increments,
// quadratic coefficients and mode amplitudes).
void perturb(Ctx& c, double size) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (long e = 1; e <= c.mdl.ndof; ++e) c.drv.qcur(e) = c.mdl.q0(e) + size * u(g);
}

// Runs the element (iel = 1) as the element pass does: into a zeroed full block (the work area's
// kpor, which it leaves) and zeroed fpor.
void element(Ctx& c) { driver::compute_frame_element(c, 1); }

double maxabs(const std::vector<double>& v) {
    double x = 0;
    for (double a : v) x = std::max(x, std::fabs(a));
    return x;
}

}  // namespace

TEST(FrameKernels, LagrangeNodesAndFunctions) {
    FrameRun r;
    Member s = mode_member(0);
    load(r, s);
    auto& m = r.c->pw();
    // inner nodes of a 4-node element in single precision
    frameel::axial_point(*r.c, 0.3);
    EXPECT_EQ(m.xieq(1), -1.0);
    EXPECT_EQ(m.xieq(2), -0.3333333432674408);
    EXPECT_EQ(m.xieq(3), 0.3333333432674408);
    EXPECT_EQ(m.xieq(4), 1.0);
    // at a node: one there, zero elsewhere; at any point the values sum to one, derivatives to zero
    for (double s0 : {-1.0, -0.3333333432674408, 0.3, 0.77}) {
        frameel::axial_point(*r.c, s0);
        double sum = 0, dsum = 0, xs = 0, dxs = 0;
        for (int k = 1; k <= 4; ++k) {
            sum += m.sfp(k);
            dsum += m.dsfp(k);
            xs += m.sfp(k) * m.xieq(k) * m.xieq(k) * m.xieq(k);
            dxs += m.dsfp(k) * m.xieq(k) * m.xieq(k) * m.xieq(k);
        }
        EXPECT_NEAR(sum, 1.0, 1e-14);
        EXPECT_NEAR(dsum, 0.0, 1e-13);
        EXPECT_NEAR(xs, s0 * s0 * s0, 1e-14);  // cubics are reproduced
        EXPECT_NEAR(dxs, 3 * s0 * s0, 1e-13);
    }
    frameel::axial_point(*r.c, m.xieq(2));
    EXPECT_EQ(m.sfp(2), 1.0);
    EXPECT_NEAR(m.sfp(1), 0.0, 1e-15);
}

// The local axes of a member along x with the key node at (0.7, 0.4, 5): the part of the key-node
// vector across the axis is (0, 0.4, 5). Code 0: e2 toward it; code 1: e3 away from it.
TEST(FrameKernels, OrientationByKeyNodeCode) {
    const double n = std::sqrt(0.4 * 0.4 + 25.0);
    const double d[3] = {0, 0.4 / n, 5.0 / n};
    for (int pb : {0, 1}) {
        FrameRun r;
        load(r, mode_member(pb));
        auto& m = r.c->pw();
        m.iel = 1;
        frameel::axial_point(*r.c, 0.2);
        frameel::axial_frame(*r.c);
        const int col = pb == 0 ? 2 : 3;
        const double sg = pb == 0 ? 1.0 : -1.0;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(r.c->pw().base3(i, 1), i == 1 ? 1.0 : 0.0, 1e-14);
            EXPECT_NEAR(r.c->pw().base3(i, col), sg * d[i - 1], 1e-14) << "pb " << pb;
        }
        // right-handed: e1 x e2 = e3
        EXPECT_NEAR(r.c->pw().base3(2, 1) * r.c->pw().base3(3, 2) - r.c->pw().base3(3, 1) * r.c->pw().base3(2, 2), r.c->pw().base3(1, 3), 1e-14);
        EXPECT_NEAR(r.c->pw().base3(3, 1) * r.c->pw().base3(1, 2) - r.c->pw().base3(1, 1) * r.c->pw().base3(3, 2), r.c->pw().base3(2, 3), 1e-14);
        EXPECT_NEAR(r.c->pw().base3(1, 1) * r.c->pw().base3(2, 2) - r.c->pw().base3(2, 1) * r.c->pw().base3(1, 2), r.c->pw().base3(3, 3), 1e-14);
    }
}

// In the reference state A1 equals A0; for a straight two-node element of length l, jaxis is l/2
// and detj0 is l/2 times the triangle's area Jacobian (the inner nodes of longer elements sit at
// single-precision coordinates, which shifts both slightly).
TEST(FrameKernels, ReferenceStateMapping) {
    for (int pb : {0, 1}) {
        FrameRun r;
        Member s = mode_member(pb, 2 + 2 * pb, 2 + pb);
        load(r, s);
        auto& c = *r.c;
        auto& m = c.mdl;
        for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e);
        c.pw().iel = 1;
        frameel::gathp(c);
        for (double s0 : {-0.8, 0.1}) {
            frameel::axial_point(c, s0);
            for (int t = 1; t <= 2; ++t) {
                c.pw().itec = c.pw().icam = t;
                c.pw().xi = 0.2;
                c.pw().eta = 0.3;
                model::ftri10(c.pw());
                frameel::jac0p(c);
                frameel::jac1p(c);
                for (int i = 1; i <= 3; ++i)
                    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(c.pw().jac3c(i, j), c.pw().jac3(i, j), 1e-14);
                const auto& w = c.pw();
                const double area = w.ysecd(1) * w.ysecd(2) - w.ysecd(3) * w.ysecd(4);
                if (s.notp != 2) continue;
                EXPECT_NEAR(c.pw().detj0, s.length / 2 * area, 1e-14);
                EXPECT_NEAR(c.pw().jaxis, s.length / 2, 1e-14);
            }
        }
    }
}

// The derivatives of A1 against central differences of A1, on every parameter whose terms the
// derivatives follow exactly: positions, the quadratic coefficients, the first components of the
// two section vectors and every mode amplitude (with all amplitudes non-zero).
TEST(FrameKernels, MappingDerivativesAgainstDifferences) {
    FrameRun r;
    Member s = mode_member(1, 3, 3);
    load(r, s);
    auto& c = *r.c;
    auto& m = c.mdl;
    perturb(c, 0.05);
    c.pw().iel = 1;
    frameel::gathp(c);
    const int nd = m.ndofp;
    std::vector<int> exact = {1, 2, 3, 4, 5, 8, 9};
    for (int a = 12; a <= nd; ++a) exact.push_back(a);
    auto A1 = [&](double s0) {
        frameel::axial_point(c, s0);
        frameel::axial_frame(c);
        c.pw().itec = c.pw().icam = 2;
        c.pw().xi = 0.25;
        c.pw().eta = 0.15;
        model::ftri10(c.pw());
        frameel::reference_at_section_point(c);
        frameel::jac1p(c);
        return c.pw().jac3c;
    };
    const double s0 = 0.37;
    A1(s0);
    frameel::dadqp(c);
    const auto& w = c.pw();
    const std::vector<double> dM = w.dM, dN = w.dN;
    double base[4][4];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) base[i][j] = c.pw().base3(i, j);
    for (int k = 1; k <= m.notp; ++k)
        for (int a : exact) {
            const double L = c.pw().sfp(k), D = c.pw().dsfp(k);
            // a step of local parameter a of node k: along column a of base0 in the node's values
            auto step = [&](double h) {
                const int o = (a <= 3) ? 0 : (a >= 5 && a <= 7) ? 4 : (a >= 9 && a <= 11) ? 8 : -1;
                if (o < 0)
                    c.frm.xpc(1, a, k) += h;
                else
                    for (int i = 1; i <= 3; ++i) c.frm.xpc(1, o + i, k) += h * base[i][a - o];
            };
            const double h = 1e-6;
            // A1 column major: entry (i - 1) + 3 (j - 1)
            const auto dA = testing_support::central_difference(
                [&](double d) {
                    const auto xpc = c.frm.xpc.raw();
                    step(d);
                    const auto A = A1(s0);
                    c.frm.xpc.raw() = xpc;
                    return std::vector<double>(A.data(), A.data() + 9);
                },
                h);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) {
                    const double fd = dA[(i - 1) + 3 * (j - 1)];
                    const double an = L * dM[9 * (a - 1) + (i - 1) + 3 * (j - 1)] + D * dN[9 * (a - 1) + (i - 1) + 3 * (j - 1)];
                    EXPECT_NEAR(an, fd, 1e-7 * (1 + std::fabs(fd))) << "node " << k << " parameter " << a << " A1(" << i
                                                                     << "," << j << ")";
                }
        }
}

// The element driver's B-matrix form against the transcribed formulas: forces and the whole
// tangent at a general state with all modes active, for both orientation codes, and with the
// damage update acting.
TEST(FrameKernels, DriverMatchesTranscription) {
    struct Case {
        int pb, ia;
        double yield;  // low: the damage update acts at ia > 2 and fills ddet
    };
    const Case cases[] = {{0, 0, 1e6}, {1, 0, 1e6}, {0, 3, 2.0}};
    for (const auto& tc : cases) {
        FrameRun r;
        Member s = mode_member(tc.pb, 3, 3);
        s.mesh = frametest::rectangle(0.3, 0.5, 1, 1);
        s.yield = tc.yield;
        load(r, s);
        auto& c = *r.c;
        auto& m = c.mdl;
        c.drv.ia = tc.ia;
        perturb(c, 0.04);
        // both evaluations start from the same point histories (the damage update changes them)
        const auto h1 = c.mat.hisp1.raw(), h2 = c.mat.hisp2.raw(), er = c.mat.eref_p.raw();
        element(c);
        const int N = m.ndofp * m.notp;
        std::vector<double> K(c.pw().kpor.data(), c.pw().kpor.data() + N * N), f(c.frm.fpor.data(), c.frm.fpor.data() + N);
        const auto er_after = c.mat.eref_p.raw();
        c.mat.hisp1.raw() = h1, c.mat.hisp2.raw() = h2, c.mat.eref_p.raw() = er;
        c.pw().iel = 1;
        const frameel::ReferenceForm t = frameel::reference_element(c);
        if (tc.ia > 2) {
            EXPECT_TRUE(er_after != er) << "the damage update did not act";
        }
        const double ks = maxabs(t.K), fs = maxabs(t.f);
        ASSERT_GT(fs, 0.0);
        for (int i = 0; i < N * N; ++i) ASSERT_NEAR(K[i], t.K[i], 1e-11 * ks) << "entry " << i << " pb " << tc.pb;
        for (int i = 0; i < N; ++i) EXPECT_NEAR(f[i], t.f[i], 1e-11 * fs) << "row " << i << " pb " << tc.pb;
    }
}

// The tangent against central differences of the internal force where the formulas make it
// exact: at rest for every parameter pair; under stress for the pairs of positions and section
// vectors while the quadratic coefficients and mode amplitudes are zero (the current mapping is
// then linear in those parameters).
TEST(FrameKernels, TangentIsForceDerivativeWhereExact) {
    for (bool stressed : {false, true}) {
        FrameRun r;
        Member s = mode_member(0, 3, 3);
        load(r, s);
        auto& c = *r.c;
        auto& m = c.mdl;
        for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e);
        const int nd = m.ndofp, N = nd * m.notp;
        auto linear = [](int a) { return a <= 3 || (a >= 5 && a <= 7) || (a >= 9 && a <= 11); };
        if (stressed) {
            std::mt19937 g(11);
            std::uniform_real_distribution<double> u(-0.05, 0.05);
            for (int n = 1; n <= m.nnos; ++n)
                for (int a = 1; a <= nd; ++a)
                    if (linear(a)) c.drv.qcur(m.dof(n, a)) += u(g);
        }
        element(c);
        std::vector<double> K(c.pw().kpor.data(), c.pw().kpor.data() + N * N);
        const double ks = maxabs(K);
        if (stressed) {
            ASSERT_GT(maxabs(std::vector<double>(c.frm.fpor.data(), c.frm.fpor.data() + N)), 1e-3 * ks);
        }
        for (int k = 1; k <= m.notp; ++k)
            for (int b = 1; b <= nd; ++b) {
                if (stressed && !linear(b)) continue;
                const int n = m.incp(1, k);
                const int eq = m.dof(n, m.nodtab(n, m.nodpos(n, 1), b));
                const double h = 1e-7;
                const auto fd = testing_support::central_difference(
                    [&](double d) {
                        const double q0 = c.drv.qcur(eq);
                        c.drv.qcur(eq) = q0 + d;
                        element(c);
                        c.drv.qcur(eq) = q0;
                        return std::vector<double>(c.frm.fpor.data(), c.frm.fpor.data() + N);
                    },
                    h);
                const int col = (k - 1) * nd + b - 1;
                for (int i = 0; i < N; ++i) {
                    if (stressed && !linear(i % nd + 1)) continue;
                    EXPECT_NEAR(K[i + N * col], fd[i], 1e-6 * ks) << "row " << i << " column " << col << " stressed " << stressed;
                }
            }
    }
}

// No internal force under a rigid translation and a large rigid rotation, for both key codes.
TEST(FrameKernels, RigidMotionsGiveNoForce) {
    for (int pb : {0, 1}) {
        FrameRun r;
        Member s = mode_member(pb);
        load(r, s);
        auto& c = *r.c;
        auto& m = c.mdl;
        // rotation by 1.1 rad about the unit axis (1, 2, 2)/3, then a translation
        const double th = 1.1, ax[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, tr[3] = {0.3, -1.2, 2.5};
        double R[3][3];
        const double co = std::cos(th), si = std::sin(th);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                R[i][j] = (i == j ? co : 0.0) + (1 - co) * ax[i] * ax[j];
            }
        R[0][1] -= si * ax[2], R[0][2] += si * ax[1], R[1][0] += si * ax[2];
        R[1][2] -= si * ax[0], R[2][0] -= si * ax[1], R[2][1] += si * ax[0];
        for (int n = 1; n <= m.nnos; ++n) {
            double X[3], g1[3], g2[3];
            const int k = n;  // one element: node n is element node n
            for (int i = 0; i < 3; ++i) {
                X[i] = m.q0(m.dof(n, i + 1));
                g1[i] = m.xp(1, 5 + i, k);
                g2[i] = m.xp(1, 9 + i, k);
            }
            for (int i = 0; i < 3; ++i) {
                double x = tr[i], a = 0, b = 0;
                for (int j = 0; j < 3; ++j) {
                    x += R[i][j] * X[j];
                    a += R[i][j] * g1[j];
                    b += R[i][j] * g2[j];
                }
                c.drv.qcur(m.dof(n, i + 1)) = x;
                c.drv.qcur(m.dof(n, 5 + i)) = a - g1[i];
                c.drv.qcur(m.dof(n, 9 + i)) = b - g2[i];
            }
        }
        element(c);
        const int N = m.ndofp * m.notp;
        const double scale = s.E * 0.3 * 0.5;
        for (int i = 1; i <= N; ++i) EXPECT_NEAR(c.frm.fpor(i, 1), 0.0, 1e-11 * scale) << "row " << i << " pb " << pb;
    }
}

// The position entries of one component of the mass matrix sum to rho A l, those of a section
// vector to rho l times the second moment of the coordinate that carries it; the modes carry none.
TEST(FrameKernels, MassSumsToMemberMass) {
    for (int notp : {2, 4}) {
        FrameRun r;
        Member s = mode_member(0, notp, std::min(notp, 3));
        s.rho = 2.5;
        load(r, s);
        auto& m = r.c->mdl;
        const int nd = m.ndofp;
        for (int q = 1; q <= 3; ++q) {
            double sum = 0;
            for (int i = 1; i <= notp; ++i)
                for (int j = 1; j <= notp; ++j) sum += r.c->frm.mep((i - 1) * nd + q, (j - 1) * nd + q, 1);
            EXPECT_NEAR(sum, 2.5 * 0.3 * 0.5 * s.length, 1e-12);
            // g1, carried by x2 (extent 0.5), and g2, carried by x1 (extent 0.3): a unit rate of
            // either vector has kinetic energy rho l I / 2 with I the second moment of its
            // coordinate; the centred section couples no vector to the positions
            double s1 = 0, s2 = 0, c1 = 0, c2 = 0;
            for (int i = 1; i <= notp; ++i)
                for (int j = 1; j <= notp; ++j) {
                    s1 += r.c->frm.mep((i - 1) * nd + 4 + q, (j - 1) * nd + 4 + q, 1);
                    s2 += r.c->frm.mep((i - 1) * nd + 8 + q, (j - 1) * nd + 8 + q, 1);
                    c1 += r.c->frm.mep((i - 1) * nd + q, (j - 1) * nd + 4 + q, 1);
                    c2 += r.c->frm.mep((i - 1) * nd + q, (j - 1) * nd + 8 + q, 1);
                }
            EXPECT_NEAR(s1, 2.5 * s.length * 0.3 * std::pow(0.5, 3) / 12, 1e-12);
            EXPECT_NEAR(s2, 2.5 * s.length * 0.5 * std::pow(0.3, 3) / 12, 1e-12);
            EXPECT_NEAR(c1, 0.0, 1e-12);
            EXPECT_NEAR(c2, 0.0, 1e-12);
        }
        for (int i = 1; i <= notp * nd; ++i) {
            const int a = (i - 1) % nd + 1;
            if (a != 4 && a != 8 && a < 12) continue;
            for (int j = 1; j <= notp * nd; ++j) {
                EXPECT_EQ(r.c->frm.mep(i, j, 1), 0.0);
            }
        }
    }
}

// A section off its reference point, x1 in [0.1, 0.4] and x2 in [-0.1, 0.7] (the reader centres a
// section, so the test moves the centred 0.3 x 0.8 rectangle by (0.25, 0.3) and forms the mass
// again): a section point sits at X + x2 g1 + x1 g2, so over the member (the Lagrange functions sum
// to one) unit rates couple a position component with g1 by rho l times the first moment of x2,
// with g2 by that of x1, and give g1 the second moment of x2, g2 that of x1, g1 with g2 the product
// moment. Moments by hand: A = 0.3 * 0.8, first moments A * 0.25 (x1) and A * 0.3 (x2), second
// 0.8 (0.4^3 - 0.1^3) / 3 (x1) and 0.3 (0.7^3 + 0.1^3) / 3 (x2), product 0.075 * 0.24.
TEST(FrameKernels, MassOfOffsetSectionFollowsItsMapping) {
    Member s;
    s.mesh = frametest::rectangle(0.3, 0.8);
    s.length = 2.0;
    s.rho = 1.5;
    FrameRun r;
    load(r, s);
    auto& m = r.c->mdl;
    for (int n = 1; n <= static_cast<int>(s.mesh.xy.size()); ++n) {
        r.c->fcs.x1sec(1, n) += 0.25;
        r.c->fcs.x2sec(1, n) += 0.3;
    }
    r.c->frm.mlp.fill(0.0);
    r.c->frm.mep.fill(0.0);
    r.c->pw().iel = 1;
    frameel::massp(*r.c);
    const int nd = m.ndofp, notp = m.notp;
    const double A = 0.3 * 0.8, rl = 1.5 * 2.0;
    const double Sx1 = A * 0.25, Sx2 = A * 0.3;
    const double Ix1 = 0.8 * (0.064 - 0.001) / 3.0, Ix2 = 0.3 * (0.343 + 0.001) / 3.0, Ix12 = 0.075 * 0.24;
    auto sum = [&](int a, int b) {
        double x = 0;
        for (int i = 1; i <= notp; ++i)
            for (int j = 1; j <= notp; ++j) x += r.c->frm.mep((i - 1) * nd + a, (j - 1) * nd + b, 1);
        return x;
    };
    for (int q = 1; q <= 3; ++q) {
        EXPECT_NEAR(sum(q, q), rl * A, 1e-12);
        EXPECT_NEAR(sum(q, 4 + q), rl * Sx2, 1e-12) << "position with g1";
        EXPECT_NEAR(sum(q, 8 + q), rl * Sx1, 1e-12) << "position with g2";
        EXPECT_NEAR(sum(4 + q, 4 + q), rl * Ix2, 1e-12) << "g1 with g1";
        EXPECT_NEAR(sum(8 + q, 8 + q), rl * Ix1, 1e-12) << "g2 with g2";
        EXPECT_NEAR(sum(4 + q, 8 + q), rl * Ix12, 1e-12) << "g1 with g2";
        EXPECT_NEAR(sum(8 + q, 4 + q), rl * Ix12, 1e-12);
        // components do not couple
        EXPECT_EQ(sum(q, 4 + q % 3 + 1), 0.0);
    }
}

// sigma = F S F^T / det F for F = I, a rotation and a uniform stretch.
TEST(FrameKernels, CauchyStress) {
    FrameRun r;
    load(r, mode_member(0));
    auto& c = *r.c;
    auto& m = c.pw();
    const double S[6] = {3.0, -1.0, 2.0, 0.5, -0.25, 0.75};
    const double Sm[3][3] = {{3.0, 0.5, -0.25}, {0.5, -1.0, 0.75}, {-0.25, 0.75, 2.0}};
    const double co = std::cos(0.6), si = std::sin(0.6);
    const double Rz[3][3] = {{co, -si, 0}, {si, co, 0}, {0, 0, 1}};
    struct Case {
        double F[3][3];
        double scale;  // expected sigma = scale R S R^T with R = F / stretch
        double stretch;
    };
    const Case cases[] = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0, 1.0},
                          {{{co, -si, 0}, {si, co, 0}, {0, 0, 1}}, 1.0, 1.0},
                          {{{1.2, 0, 0}, {0, 1.2, 0}, {0, 0, 1.2}}, 1.0 / 1.2, 1.2}};
    m.iel = 1, m.igaxial = 2, m.icam = 1, m.igauss = 3;
    for (int ci = 0; ci < 3; ++ci) {
        const auto& tc = cases[ci];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c.pw().fgrad(i + 1, j + 1) = tc.F[i][j];
        for (int k = 0; k < 6; ++k) c.pw().tens(k + 1) = S[k];
        frameel::cauchp(c);
        double R[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) R[i][j] = ci == 1 ? Rz[i][j] : (i == j ? 1.0 : 0.0);
        double want[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) s += R[i][k] * Sm[k][l] * R[j][l];
                want[i][j] = tc.scale * s;
            }
        const int ij[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(c.pw().tens(k + 1), want[ij[k][0]][ij[k][1]], 1e-14) << "case " << ci;
        EXPECT_NEAR(c.frm.sigp13(1, 2, 1, 3), want[0][2], 1e-14);
    }
}

// A plane-mode amplitude of +1 (or -1) along the whole element moves every section point by the
// mode's shape for +1 (or -1) as the section file gives it (node positions less the node): A1
// differs from A0 by the section derivatives of that displacement, along g2 for its x1 part and
// along g1 for its x2 part. Shapes of zero section mean, quadratic so that the cubic triangles hold
// them exactly.
TEST(FrameKernels, PlaneModeReproducesFileShape) {
    struct Shape {
        double (*d1)(double, double), (*d2)(double, double);
        double (*d11)(double, double), (*d12)(double, double), (*d21)(double, double), (*d22)(double, double);
    };
    // amplitude +1: d = (0.1 x1 x2, 0.03 x2); amplitude -1: d = (-0.02 x2, 0.04 x1 x2)
    const Shape plus{[](double a, double b) { return 0.1 * a * b; }, [](double, double b) { return 0.03 * b; },
                     [](double, double b) { return 0.1 * b; },       [](double a, double) { return 0.1 * a; },
                     [](double, double) { return 0.0; },             [](double, double) { return 0.03; }};
    const Shape minus{[](double, double b) { return -0.02 * b; }, [](double a, double b) { return 0.04 * a * b; },
                      [](double, double) { return 0.0; },         [](double, double) { return -0.02; },
                      [](double, double b) { return 0.04 * b; },  [](double a, double) { return 0.04 * a; }};
    Member s;
    s.mesh = frametest::rectangle(0.3, 0.5, 1, 1);
    s.notp = 3;
    s.ng1 = 3;
    s.modes.plane.push_back(
        {[&](double x, double y) { return std::array<double, 2>{x + minus.d1(x, y), y + minus.d2(x, y)}; },
         [&](double x, double y) { return std::array<double, 2>{x + plus.d1(x, y), y + plus.d2(x, y)}; }});
    FrameRun r;
    load(r, s);
    auto& c = *r.c;
    auto& m = c.mdl;
    const int ip = frameel::ParamIndex{c.fcs.nmodemp}.plane(1);
    for (double amp : {1.0, -1.0}) {
        const Shape& sh = amp > 0 ? plus : minus;
        for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e);
        for (int n = 1; n <= m.nnos; ++n) c.drv.qcur(m.dof(n, ip)) = amp;
        c.pw().iel = 1;
        frameel::gathp(c);
        frameel::axial_point(c, 0.4);
        c.pw().itec = c.pw().icam = 2;
        c.pw().xi = 0.3;
        c.pw().eta = 0.45;
        model::ftri10(c.pw());
        frameel::jac0p(c);
        frameel::jac1p(c);
        const double x1 = c.pw().ysec(1), x2 = c.pw().ysec(2);
        const auto& yd = c.pw().ysecd;
        // derivatives of the displacement along xi and eta
        const double d1xi = sh.d11(x1, x2) * yd(1) + sh.d12(x1, x2) * yd(3);
        const double d2xi = sh.d21(x1, x2) * yd(1) + sh.d22(x1, x2) * yd(3);
        const double d1eta = sh.d11(x1, x2) * yd(4) + sh.d12(x1, x2) * yd(2);
        const double d2eta = sh.d21(x1, x2) * yd(4) + sh.d22(x1, x2) * yd(2);
        const double want[3][3] = {{0, 0, 0}, {0, d1xi, d1eta}, {0, d2xi, d2eta}};
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_NEAR(c.pw().jac3c(i, j) - c.pw().jac3(i, j), want[i - 1][j - 1], 1e-12) << "amplitude " << amp << " (" << i
                                                                                      << "," << j << ")";
    }
}
