// Frame end-section stresses, deformed section geometry and frame energies on members whose state
// is known in closed form: uniform tension, St Venant torsion, axial free vibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "elements/frame/tests/frame_fixture.hpp"
#include "output/extra/extra.hpp"

using frametest::FrameRun;
using frametest::Member;
using frametest::printed_jt;
using frametest::stretch_for;

namespace {

constexpr double kPi = 3.141592653589793;

// Restraints of the first node that keep it in place and unturned but let the section contract:
// position, the axial and out-of-plane components of the section vectors (pb 0, key above the
// axis along x: g1 = -y, g2 = z), every mode amplitude; free: the lengths of g1 and g2 and the
// quadratic terms.
void hold_root(Member& s) {
    std::vector<int> k(s.ndofp(), 1);
    for (int a : {4, 6, 8, 11}) k[a - 1] = 0;
    s.restraints.push_back({1, k});
}

// Section coordinates of local node q of triangle j of section type 1, from the section arrays.
std::array<double, 2> node_xy(const Ctx& c, int j, int q) {
    const int n = c.fcs.incsec(1, j, q);
    return {c.fcs.x1sec(1, n), c.fcs.x2sec(1, n)};
}

// A member in uniform tension with Poisson contraction: at the end xi = +1 every point of the
// section carries sigma_11 = (P/A) / lt^2 and nothing else (lt^2 = 1 - nu (l^2 - 1), SVK), the
// principal form gives (sigma, 0, 0) in some order, and the section placed at the end is the
// reference section (L, -x2, x1) moved to (l L, -lt x2, lt x1).
TEST(FrameEndSection, UniformTension) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4);
    s.nu = 0.25;
    s.length = 3.0;
    s.nelp = 2;
    const double A = 0.2 * 0.4, P = 1e-2;
    hold_root(s);
    s.load(s.nnodes(), 1, P);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    Ctx& c = *r.c;
    const double l = stretch_for(P / A, s.E), lt2 = 1 - s.nu * (l * l - 1), lt = std::sqrt(lt2);
    const double sigma = P / A / lt2;
    ASSERT_NEAR(r.u(s.nnodes(), 1), s.length * (l - 1), 1e-9 * s.length * (l - 1));
    auto& f = c.fcs;
    const int ntri = f.nelsec(1);
    for (int e = 1; e <= s.nelp; ++e) {
        c.pw().iel = e;
        extra::sigpore(c);
        EXPECT_EQ(c.pw().iel, e);
        for (int j = 1; j <= ntri; ++j)
            for (int g = 1; g <= 7; ++g) {
                EXPECT_NEAR(c.frm.sigp11(e, 1, j, g), sigma, 1e-8 * sigma) << e << " " << j << " " << g;
                for (const auto* a : {&c.frm.sigp22, &c.frm.sigp33, &c.frm.sigp12, &c.frm.sigp13, &c.frm.sigp23})
                    EXPECT_NEAR((*a)(e, 1, j, g), 0.0, 1e-8 * sigma);
            }
    }
    extra::sprpor(c);
    EXPECT_EQ(c.pw().iel, s.nelp + 1);
    for (int j = 1; j <= ntri; ++j)
        for (int g = 1; g <= 7; ++g) {
            std::array<double, 3> p = {c.frm.sigp11(2, 1, j, g), c.frm.sigp22(2, 1, j, g), c.frm.sigp33(2, 1, j, g)};
            std::sort(p.begin(), p.end());
            EXPECT_NEAR(p[0], 0.0, 1e-8 * sigma);
            EXPECT_NEAR(p[1], 0.0, 1e-8 * sigma);
            EXPECT_NEAR(p[2], sigma, 1e-8 * sigma);
        }
    extra::sigpgeo(c);
    const double xe[2] = {s.length / 2, s.length};
    for (int e = 1; e <= 2; ++e)
        for (int j = 1; j <= ntri; ++j)
            for (int q = 1; q <= 10; ++q) {
                const auto [x1, x2] = node_xy(c, j, q);
                const std::string at = std::to_string(e) + " " + std::to_string(j) + " " + std::to_string(q);
                EXPECT_NEAR(c.ext.posp6(e, 1, j, q), xe[e - 1], 1e-12) << at;
                EXPECT_NEAR(c.ext.posp5(e, 1, j, q), -x2, 1e-7) << at;
                EXPECT_NEAR(c.ext.posp4(e, 1, j, q), x1, 1e-7) << at;
                EXPECT_NEAR(c.ext.posp3(e, 1, j, q), l * xe[e - 1], 1e-12) << at;
                // the current offset is lt times the reference one (thirds rounding cancels)
                EXPECT_NEAR(c.ext.posp2(e, 1, j, q), lt * c.ext.posp5(e, 1, j, q), 1e-14) << at;
                EXPECT_NEAR(c.ext.posp1(e, 1, j, q), lt * c.ext.posp4(e, 1, j, q), 1e-14) << at;
            }
    for (const auto* a : {&c.ext.posp1, &c.ext.posp6}) {
        for (int k = 2; k <= a->extent(2); ++k) EXPECT_EQ((*a)(1, k, 1, 1), 0.0);
    }
}

// A rectangular member twisted by an end torque T (free warping at the end): the end section's
// shear stresses give back the torque, |sum (x2 s12 - x1 s13) dA| = T; the axial stress is small;
// the section nodes at the end leave their plane by A w(x1, x2) with w the section's warping mode
// 1 and the amplitude A the twist rate T / (G J).
TEST(FrameEndSection, TorsionWarpsTheSection) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4, 2, 2);
    s.nu = 0.25;
    s.length = 2.0;
    s.nelp = 2;
    s.ng1 = 3;
    const double T = 1e-6, G = s.E / (2 * (1 + s.nu));
    s.fix(1);
    s.torque(s.nnodes(), T);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const double J = printed_jt(r.console());
    ASSERT_GT(J, 0.0);
    Ctx& c = *r.c;
    auto& f = c.fcs;
    auto& m = c.mdl;
    c.pw().iel = 2;
    extra::sigpore(c);
    // torque of the end-section stresses, area of a point = wA * 2 * triangle area
    double torque = 0, smax = 0, nmax = 0;
    for (int j = 1; j <= f.nelsec(1); ++j) {
        const auto a = node_xy(c, j, 1), b = node_xy(c, j, 4), o = node_xy(c, j, 10);
        const double area2 = std::fabs((a[0] - o[0]) * (b[1] - o[1]) - (b[0] - o[0]) * (a[1] - o[1]));
        for (int g = 1; g <= 7; ++g) {
            const double l1 = m.ptA(g, 1), l2 = m.ptA(g, 2), l3 = 1 - l1 - l2;
            const double x1 = l1 * a[0] + l2 * b[0] + l3 * o[0], x2 = l1 * a[1] + l2 * b[1] + l3 * o[1];
            torque += (x2 * c.frm.sigp12(2, 1, j, g) - x1 * c.frm.sigp13(2, 1, j, g)) * m.wA(g) * area2;
            smax = std::max({smax, std::fabs(c.frm.sigp12(2, 1, j, g)), std::fabs(c.frm.sigp13(2, 1, j, g))});
            nmax = std::max(nmax, std::fabs(c.frm.sigp11(2, 1, j, g)));
        }
    }
    // (its sign follows the orientation of the section axes against the member axis)
    EXPECT_NEAR(std::fabs(torque), T, 0.03 * T);
    EXPECT_LT(nmax, 0.05 * smax);

    extra::sigpgeo(c);
    const double rate = T / (G * J);
    // axial offset of every section node from the end's axis point against the warping function
    const int last = s.nnodes();
    const double axis = m.q0(m.dof(last, 1)) + r.u(last, 1);
    double wmax = 0;
    for (int n = 1; n <= f.nnosec(1); ++n) wmax = std::max(wmax, std::fabs(f.wmod3(1, n, 1)));
    ASSERT_GT(wmax, 0.0);
    double amp = 0;
    int counted = 0;
    for (int j = 1; j <= f.nelsec(1); ++j)
        for (int q : {1, 4, 10}) {  // corner nodes: their section coordinates are exact
            const double w = f.wmod3(1, f.incsec(1, j, q), 1);
            const double d = c.ext.posp3(2, 1, j, q) - axis;
            if (std::fabs(w) > 0.1 * wmax) {
                amp += d / w;
                ++counted;
            }
        }
    ASSERT_GT(counted, 0);
    amp /= counted;
    EXPECT_NEAR(std::fabs(amp), rate, 0.05 * rate);
    for (int j = 1; j <= f.nelsec(1); ++j)
        for (int q : {1, 4, 10}) {
            const double w = f.wmod3(1, f.incsec(1, j, q), 1);
            EXPECT_NEAR(c.ext.posp3(2, 1, j, q) - axis, amp * w, 1e-6 * rate * wmax) << j << " " << q;
        }
}

// A plane-mode amplitude of +1 (or -1) on every node places each section node at the end where the
// section file puts it for that amplitude: (x1, x2) + d(x1, x2), with x1 along g2 = z and x2 along
// g1 = -y (key node above the axis, code 0); the reference section stays (L, -x2, x1).
TEST(FrameEndSection, PlaneModeMovesTheSectionByTheFileShape) {
    auto plus = [](double a, double b) { return std::array<double, 2>{0.1 * a * b, 0.03 * b}; };
    auto minus = [](double a, double b) { return std::array<double, 2>{-0.02 * b, 0.04 * a * b}; };
    Member s;
    s.mesh = frametest::rectangle(0.3, 0.5, 1, 1);
    s.notp = 3;
    s.ng1 = 3;
    s.length = 2.0;
    s.modes.plane.push_back({[&](double x, double y) {
                                 const auto d = minus(x, y);
                                 return std::array<double, 2>{x + d[0], y + d[1]};
                             },
                             [&](double x, double y) {
                                 const auto d = plus(x, y);
                                 return std::array<double, 2>{x + d[0], y + d[1]};
                             }});
    FrameRun r;
    ASSERT_EQ(r.setup(s), 0) << r.console();
    Ctx& c = *r.c;
    auto& m = c.mdl;
    auto& f = c.fcs;
    const int ip = frameel::ParamIndex{f.nmodemp}.plane(1);
    for (double amp : {1.0, -1.0}) {
        for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e);
        for (int n = 1; n <= m.nnos; ++n) c.drv.qcur(m.dof(n, ip)) = amp;
        extra::sigpgeo(c);
        for (int j = 1; j <= f.nelsec(1); ++j)
            for (int q = 1; q <= 10; ++q) {
                const auto [x1, x2] = node_xy(c, j, q);
                const auto d = amp > 0 ? plus(x1, x2) : minus(x1, x2);
                const bool corner = q == 1 || q == 4 || q == 10;
                const double tol = corner ? 1e-13 : 1e-7;
                EXPECT_NEAR(c.ext.posp6(1, 1, j, q), s.length, 1e-13);
                EXPECT_NEAR(c.ext.posp5(1, 1, j, q), -x2, tol);
                EXPECT_NEAR(c.ext.posp4(1, 1, j, q), x1, tol);
                EXPECT_NEAR(c.ext.posp3(1, 1, j, q), s.length, 1e-13) << amp << " " << j << " " << q;
                EXPECT_NEAR(c.ext.posp2(1, 1, j, q), -(x2 + d[1]), tol) << amp << " " << j << " " << q;
                EXPECT_NEAR(c.ext.posp1(1, 1, j, q), x1 + d[0], tol) << amp << " " << j << " " << q;
            }
    }
}

// Warping modes beyond the first (one and two of them) with a plane mode: every section field of
// every mode is set by hand to its own linear function of the node position (the cubic triangle
// gives it back at any point), every parameter of the two element nodes to its own value, and the
// current position of each section node at the end is rebuilt here from the member's kinematics
// with the values of the last node (the first node's values must not enter):
//   x0 + g1 x2 (1 + a1 x2) + g2 x1 (1 + a2 x1) + (g2 x g1) sum_m A_m w_m
//      + (c1 P + b2) P g1 + (c2 P + b1) P g2 + sum_{m >= 2} [(e_m Q_m + f_m) Q_m g1 + (h_m Q_m + r_m) Q_m g2]
// where the node parameters are laid out as x0, a1, g1, a2, g2 (1..11), then A_1..A_n (warping
// amplitudes), Q_2..Q_n (their in-plane companions), P_1 (plane mode), n warping modes in all.
TEST(FrameEndSection, WarpingModesPlaceTheSection) {
    using V3 = std::array<double, 3>;
    // end node: x0, a1, g1, a2, g2 and two sets of mode amplitudes (A_1..3, Q_2..3, P_1)
    const V3 x0{2.1, 0.3, -0.2}, g1{0.2, -1.1, 0.3}, g2{-0.1, 0.4, 0.9};
    const double a1 = 0.15, a2 = -0.25;
    struct Amplitudes {
        std::array<double, 3> A;
        std::array<double, 2> Q;  // modes 2 and 3
        double P;
    };
    const Amplitudes sets[] = {{{0.3, -0.7, 0.45}, {0.6, -0.35}, 0.8}, {{-0.2, 0.5, 0.9}, {-0.8, 0.25}, -0.6}};
    int orders_differ = 0;  // corner components where the other order of the sums gives other bits
    for (int extra_modes : {1, 2}) {
        Member s;
        s.mesh = frametest::rectangle(0.3, 0.5, 1, 1);
        s.notp = 2;
        s.ng1 = 2;
        s.length = 2.0;
        s.modes.plane.push_back({[](double x, double y) { return std::array<double, 2>{x, y}; },
                                 [](double x, double y) { return std::array<double, 2>{x, y}; }});
        for (int k = 0; k < extra_modes; ++k)
            s.modes.warping.push_back([](double x, double y) { return std::array<double, 3>{x, y, 0.0}; });
        FrameRun r;
        ASSERT_EQ(r.setup(s), 0) << r.console();
        Ctx& c = *r.c;
        auto& m = c.mdl;
        auto& f = c.fcs;
        const int nw = s.nmodemp(), nd = s.ndofp();
        ASSERT_EQ(f.nmodemp, nw);
        ASSERT_EQ(f.nmodpl, 1);

        // section fields: field of array a, mode k = c0 + c1 x1 + c2 x2, coefficients drawn once
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::map<std::pair<const void*, int>, V3> coef;
        auto set_field = [&](fort::Arr3<double>& a, int k) {
            const V3 k3{u(gen), u(gen), u(gen)};
            coef[{&a, k}] = k3;
            for (int n = 1; n <= f.nnosec(1); ++n) a(1, n, k) = k3[0] + k3[1] * f.x1sec(1, n) + k3[2] * f.x2sec(1, n);
        };
        for (int k = 1; k <= nw; ++k)
            for (auto* a : {&f.wmod3, &f.wmodp1, &f.wmodp2, &f.wmodp3, &f.wmodp4}) set_field(*a, k);
        for (auto* a : {&f.cyp1, &f.cyp2, &f.by1, &f.by2}) set_field(*a, 1);
        auto val = [&](const fort::Arr3<double>& a, int k, double x1, double x2) {
            const V3& k3 = coef.at({&a, k});
            return k3[0] + k3[1] * x1 + k3[2] * x2;
        };

        for (const Amplitudes& am : sets) {
            // parameters of the two nodes, rows 1..nd; the first node gets values of its own
            std::vector<double> end(nd + 1, 0.0), first(nd + 1, 0.0);
            for (int i = 0; i < 3; ++i) {
                end[1 + i] = x0[i];
                end[5 + i] = g1[i];
                end[9 + i] = g2[i];
            }
            end[4] = a1;
            end[8] = a2;
            for (int k = 1; k <= nw; ++k) end[11 + k] = am.A[k - 1];
            for (int k = 2; k <= nw; ++k) end[nw + 10 + k] = am.Q[k - 2];
            end[2 * nw + 11] = am.P;
            ASSERT_EQ(2 * nw + 11, nd);
            for (int a = 1; a <= nd; ++a) first[a] = 1.5 + 0.1 * a;
            for (int k = 1; k <= 2; ++k) {
                const auto& p = k == 1 ? first : end;
                for (int a = 1; a <= nd; ++a) {
                    const bool vec = (a >= 5 && a <= 7) || (a >= 9 && a <= 11);  // stored as increments
                    c.drv.qcur(m.dof(m.incp(1, k), a)) = vec ? p[a] - m.xp(1, a, k) : p[a];
                    if (a >= 12) c.pw().wkf1(a, k) = p[a];
                }
            }
            for (auto* a : {&c.ext.posp6, &c.ext.posp5, &c.ext.posp4, &c.ext.posp3, &c.ext.posp2, &c.ext.posp1}) a->fill(0.0);
            c.pw().iel = 1;
            extra::geosecp(c);

            const V3 gx{g2[1] * g1[2] - g2[2] * g1[1], g2[2] * g1[0] - g2[0] * g1[2], g2[0] * g1[1] - g2[1] * g1[0]};
            // The end node's parameters as the routine reads them (vectors are reference plus
            // increment), for the check of the order of the sums at the corner nodes.
            std::vector<double> p(nd + 1);
            for (int a = 1; a <= nd; ++a) {
                const bool vec = (a >= 5 && a <= 7) || (a >= 9 && a <= 11);
                const double q = c.drv.qcur(m.dof(m.incp(1, 2), a));
                p[a] = vec ? m.xp(1, a, 2) + q : q;
            }
            const V3 G1{p[5], p[6], p[7]}, G2{p[9], p[10], p[11]};
            const V3 GX{G2[1] * G1[2] - G2[2] * G1[1], G2[2] * G1[0] - G2[0] * G1[2], G2[0] * G1[1] - G2[1] * G1[0]};
            for (int j = 1; j <= f.nelsec(1); ++j)
                for (int q = 1; q <= 10; ++q) {
                    if (q == 1 || q == 4 || q == 10) {
                        // At a corner the shape functions are exactly 1 and 0, so the position is
                        // rebuilt here bit for bit: each term added to the position as it is formed
                        // (main term, each warping mode, the plane-mode sum, the second-set sum).
                        // Summing the terms first and adding them once gives other last bits.
                        const int sn = c.fcs.incsec(1, j, q);
                        const double X1 = f.x1sec(1, sn), X2 = f.x2sec(1, sn);
                        for (int i = 0; i < 3; ++i) {
                            const double main = G1[i] * X2 * (1.0 + p[4] * X2) + G2[i] * X1 * (1.0 + p[8] * X1);
                            double warp[3] = {}, plane = 0.0, second = 0.0;
                            for (int k = 1; k <= nw; ++k) warp[k - 1] = GX[i] * p[11 + k] * f.wmod3(1, sn, k);
                            const double P = p[2 * nw + 11];
                            plane += (f.cyp1(1, sn, 1) * P + f.by2(1, sn, 1)) * P * G1[i] +
                                     (f.cyp2(1, sn, 1) * P + f.by1(1, sn, 1)) * P * G2[i];
                            for (int k = 2; k <= nw; ++k) {
                                const double Q = p[nw + 10 + k];
                                second += (f.wmodp3(1, sn, k) * Q + f.wmodp1(1, sn, k)) * Q * G1[i] +
                                          (f.wmodp4(1, sn, k) * Q + f.wmodp2(1, sn, k)) * Q * G2[i];
                            }
                            double pos = p[1 + i];
                            pos += main;
                            for (int k = 1; k <= nw; ++k) pos += warp[k - 1];
                            pos += plane;
                            if (nw >= 2) pos += second;
                            double summed = main;
                            for (int k = 1; k <= nw; ++k) summed += warp[k - 1];
                            summed += plane;
                            if (nw >= 2) summed += second;
                            const double got = i == 0 ? c.ext.posp3(1, 1, j, q) : i == 1 ? c.ext.posp2(1, 1, j, q)
                                                                                         : c.ext.posp1(1, 1, j, q);
                            EXPECT_EQ(got, pos) << "modes " << nw << " triangle " << j << " node " << q << " comp " << i;
                            if (p[1 + i] + summed != pos) ++orders_differ;
                        }
                    }
                    const auto [x1, x2] = node_xy(c, j, q);
                    double w = 0.0;  // axial offset per unit length of g2 x g1
                    for (int k = 1; k <= nw; ++k) w += am.A[k - 1] * val(f.wmod3, k, x1, x2);
                    // in-plane offsets along g1 (with x2) and g2 (with x1)
                    double s1 = x2 * (1 + a1 * x2), s2 = x1 * (1 + a2 * x1);
                    s1 += (val(f.cyp1, 1, x1, x2) * am.P + val(f.by2, 1, x1, x2)) * am.P;
                    s2 += (val(f.cyp2, 1, x1, x2) * am.P + val(f.by1, 1, x1, x2)) * am.P;
                    for (int k = 2; k <= nw; ++k) {
                        const double Q = am.Q[k - 2];
                        s1 += (val(f.wmodp3, k, x1, x2) * Q + val(f.wmodp1, k, x1, x2)) * Q;
                        s2 += (val(f.wmodp4, k, x1, x2) * Q + val(f.wmodp2, k, x1, x2)) * Q;
                    }
                    const bool corner = q == 1 || q == 4 || q == 10;
                    const double tol = corner ? 1e-12 : 1e-7;
                    const double got[3] = {c.ext.posp3(1, 1, j, q), c.ext.posp2(1, 1, j, q), c.ext.posp1(1, 1, j, q)};
                    for (int i = 0; i < 3; ++i)
                        EXPECT_NEAR(got[i], x0[i] + s1 * g1[i] + s2 * g2[i] + w * gx[i], tol)
                            << "modes " << nw << " P " << am.P << " triangle " << j << " node " << q << " comp " << i;
                }
        }
    }
    EXPECT_GT(orders_differ, 0);  // the fixture tells the two orders apart
}

// An element number outside 1..nelp stops the per-element routines with a message.
TEST(FrameEndSection, ElementOutsideTheModelStops) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4, 1, 1);
    s.fix(1);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    for (auto* f : {extra::sigpore, extra::sprpore, extra::geosecp, extra::edefp, extra::ecinp, extra::wtenp,
                    extra::wposp}) {
        for (int e : {0, 2}) {
            r.c->pw().iel = e;
            try {
                f(*r.c);
                ADD_FAILURE() << "no stop for element " << e;
            } catch (const fort::FatalStop& x) {
                EXPECT_NE(std::string(x.what()).find("frame element " + std::to_string(e) + " is outside 1..1"),
                          std::string::npos)
                    << x.what();
            }
        }
    }
}

// A bar (nu = 0) under an end tension P: strain energy P^2 L / (2 E A).
TEST(FrameEnergy, StretchedBarStrainEnergy) {
    const double A = 0.2 * 0.4, P = 1e-3;
    Member s = frametest::axial_bar(P);
    FrameRun r;
    r.c->drv.rt.output_step = extra::energp;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const double U = P * P * s.length / (2 * s.E * A);
    EXPECT_NEAR(r.c->ext.ustr_p, U, 1e-4 * U);
    const auto text = testfiles::read_lines(r.dir.p / "fort.67");
    ASSERT_EQ(text.size(), 1u);
    std::istringstream in(text[0]);
    double passo = 0, us = 0, uk = 0;
    in >> passo >> us >> uk;
    EXPECT_EQ(passo, 1.0);
    EXPECT_NEAR(us, U, 1e-4 * U);
    EXPECT_EQ(uk, r.c->ext.ukin_p);
}

// Axial free vibration of a fixed-free bar from the velocities of its first mode, average
// acceleration: strain plus kinetic energy stays within 0.5 % of the starting kinetic energy
// rho A V0^2 L / 4 over two periods.
std::vector<double>* totals = nullptr;
TEST(FrameEnergy, AxialFreeVibrationKeepsTheTotalEnergy) {
    Member s;
    s.mesh = frametest::rectangle(0.05, 0.05, 1, 1);
    s.nu = 0.0;
    s.length = 1.0;
    s.nelp = 4;
    s.ng1 = 4;
    const double omega = kPi / (2 * s.length) * std::sqrt(s.E / s.rho), period = 2 * kPi / omega;
    s.gama = 0.5;
    s.beta = 0.25;
    s.dt = period / 40;
    s.npt = 80;
    s.fix(1);
    const double V0 = 1e-4;
    for (int n = 2; n <= s.nnodes(); ++n) {
        std::vector<double> v(s.ndofp(), 0.0);
        v[0] = V0 * std::sin(kPi * s.node_xyz(n)[0] / (2 * s.length));
        s.velocities.push_back({n, v});
    }
    std::vector<double> t;
    totals = &t;
    FrameRun r;
    r.c->drv.rt.output_step = [](Ctx& c) {
        extra::energp(c);
        totals->push_back(c.ext.ustr_p + c.ext.ukin_p);
    };
    ASSERT_EQ(r.run(s), 0) << r.console();
    totals = nullptr;
    ASSERT_EQ(t.size(), 80u);
    const double K0 = s.rho * 0.05 * 0.05 * V0 * V0 * s.length / 4;
    for (double x : t) EXPECT_NEAR(x, K0, 0.005 * K0);
}

}  // namespace
