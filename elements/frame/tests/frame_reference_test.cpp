// The frame routines outside the analysis: the axial-point basis written out whole against the
// fast basis and hand values, the basis at an element node and its tensor rotations (with the
// material rotation routines run on them), the reference offsets of the section view arrays on a
// straight and a curved element, and the per-node mode derivatives against the fast form and
// against differences of the current mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/tests/finite_difference.hpp"
#include "elements/frame/frame_reference.hpp"
#include "frame_fixture.hpp"
#include "elements/frame/frame_reference_element.hpp"
#include "materials/materials.hpp"
#include "model/numerics.hpp"

using frametest::FrameRun;
using frametest::Member;

namespace {

// A member of one element with two warping modes (the torsion warping and one read) and two plane
// modes, so that every kind of mode parameter exists and the plane amplitudes have two places.
Member mode_member(int pb, int notp = 3, int ng1 = 3) {
    Member s;
    s.mesh = frametest::rectangle(0.3, 0.5, 1, 1);
    s.notp = notp;
    s.ng1 = ng1;
    s.pb = pb;
    s.length = 2.0;
    s.key = {0.7, 0.4, 5.0};
    s.modes.plane.push_back({[](double x, double y) { return std::array<double, 2>{0.1 * x * y, -0.05 * x * x}; },
                             [](double x, double y) { return std::array<double, 2>{0.2 * y * y, 0.1 * x}; }});
    s.modes.plane.push_back({[](double x, double y) { return std::array<double, 2>{-0.03 * y, 0.07 * x * y}; },
                             [](double x, double /*y*/) { return std::array<double, 2>{0.04 * x * x, -0.02 * x}; }});
    s.modes.warping.push_back([](double x, double y) { return std::array<double, 3>{0.3 * x * y, 0.2 * y * y, x * x * y}; });
    return s;
}

// An arc of radius 2 about the z axis in the z = 0 plane, nodes at angles -0.4, 0, 0.4 (node 2 on
// the x axis), key node at the centre.
Member arc_member(int pb) {
    Member s = mode_member(pb, 3, 3);
    const double R = 2.0;
    for (double a : {-0.4, 0.0, 0.4}) s.coords.push_back({R * std::cos(a), R * std::sin(a), 0.0});
    s.key = {0.0, 0.0, 0.0};
    return s;
}

void load(FrameRun& r, const Member& s) { ASSERT_EQ(r.setup(s), 0) << r.console(); }

// qcur = q0 plus a fixed pseudo-random state of every parameter; the element's parameters gathered.
void perturb(Ctx& c, double size) {
    std::mt19937 g(13);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (long e = 1; e <= c.mdl.ndof; ++e) c.drv.qcur(e) = c.mdl.q0(e) + size * u(g);
    c.pw().iel = 1;
    frameel::gathp(c);
}

// Triangle 2, (xi, eta) = (0.25, 0.15), at axial coordinate s0 of element 1: the fast basis and both
// mappings, which leave the point tables the derivative routines read.
void at_point(Ctx& c, double s0) {
    c.pw().iel = 1;
    frameel::axial_point(c, s0);
    frameel::axial_frame(c);
    c.pw().itec = c.pw().icam = 2;
    c.pw().xi = 0.25;
    c.pw().eta = 0.15;
    model::ftri10(c.pw());
    frameel::reference_at_section_point(c);
    frameel::jac1p(c);
}

// Whether local parameter a is the amplitude of a companion term or of a plane mode.
bool mode_amplitude(const Ctx& c, int a) { return a >= 12 + c.fcs.nmodemp; }

// Sets the companion and plane amplitudes of every node of element 1 to zero in xpc.
void zero_mode_amplitudes(Ctx& c) {
    for (int k = 1; k <= c.mdl.notp; ++k)
        for (int a = 12 + c.fcs.nmodemp; a <= c.mdl.ndofp; ++a) c.frm.xpc(1, a, k) = 0.0;
}

// The message of the stop a call makes ("" when it does not stop).
template <class F>
std::string stop_message(F&& f) {
    try {
        f();
    } catch (const fort::FatalStop& e) {
        return e.what();
    }
    return "";
}

// 3 x 3 products for the hand computations of the tests.
using M3 = std::array<std::array<double, 3>, 3>;
M3 base3_of(const Ctx& c) {
    M3 b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i][j] = c.pw().base3(i + 1, j + 1);
    return b;
}
M3 mul(const M3& a, const M3& b, bool ta = false, bool tb = false) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += (ta ? a[k][i] : a[i][k]) * (tb ? b[j][k] : b[k][j]);
    return r;
}
// Nine components in the order 11, 22, 33, 12, 13, 23, 21, 31, 32, and back.
constexpr int kPair[9][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 1}};
std::array<double, 9> nine(const M3& x) {
    std::array<double, 9> v;
    for (int p = 0; p < 9; ++p) v[p] = x[kPair[p][0]][kPair[p][1]];
    return v;
}
M3 tensor(const std::array<double, 9>& v) {
    M3 x;
    for (int p = 0; p < 9; ++p) x[kPair[p][0]][kPair[p][1]] = v[p];
    return x;
}
std::array<double, 9> times(const fort::FFixed<double, 9, 9>& T, const std::array<double, 9>& v) {
    std::array<double, 9> r{};
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) r[p] += T(p + 1, q + 1) * v[q];
    return r;
}

}  // namespace

// basep against the fast basis of axial_frame (tangent, axes, base0, both parameter tables) on a
// curved element under a general state, both orientation codes, two axial points.
TEST(FrameReference, BasisMatchesFastBasis) {
    for (int pb : {0, 1}) {
        FrameRun r;
        load(r, arc_member(pb));
        auto& c = *r.c;
        auto& m = c.mdl;
        perturb(c, 0.05);
        const int nd = m.ndofp, notp = m.notp;
        for (double s0 : {-0.7, 0.35}) {
            frameel::axial_point(c, s0);
            frameel::axial_frame(c);
            const auto tang = c.pw().tang;
            const auto b3 = c.pw().base3;
            const auto b0 = c.pw().base0.raw();
            const auto k2 = c.pw().wkf2.raw(), k1 = c.pw().wkf1.raw();
            // poison the outputs, so that each must be written
            c.pw().tang.fill(9.0);
            c.pw().base3.fill(9.0);
            c.pw().base0.fill(9.0);
            c.pw().wkf2.fill(9.0);
            c.pw().wkf1.fill(9.0);
            frameel::basep(c);
            for (int i = 1; i <= 3; ++i) {
                EXPECT_NEAR(c.pw().tang(i, 1), tang(i, 1), 1e-15);
                EXPECT_EQ(c.pw().tang(i, 2), 0.0);
                for (int j = 1; j <= 3; ++j) EXPECT_NEAR(c.pw().base3(i, j), b3(i, j), 1e-15) << "pb " << pb;
            }
            EXPECT_EQ(c.pw().base0.raw(), b0);
            for (int k = 1; k <= notp; ++k) {
                for (int j = 1; j <= nd; ++j) {
                    EXPECT_NEAR(c.pw().wkf2(j, k), k2[(j - 1) + nd * (k - 1)], 1e-14) << "row " << j << " node " << k;
                    EXPECT_NEAR(c.pw().wkf1(j, k), k1[(j - 1) + (nd + 1) * (k - 1)], 1e-14) << "row " << j << " node " << k;
                }
                EXPECT_EQ(c.pw().wkf1(nd + 1, k), 0.0);
            }
        }
    }
}

// basep by hand on a straight two-node member along x, key node at (0.7, 0.4, 5), at rest: the
// tangent is half the length along x, e1 = x; the key
// direction across the axis is (0, 0.4, 5)/n, e2 toward it (code 0) or e3 away from it (code 1); the
// node vectors are the third and second local axes, so in local components wkf2 holds the node
// positions (x_k, 0, 0), g1 = (0, 0, 1), g2 = (0, 1, 0), and wkf1 the same.
TEST(FrameReference, BasisByHandOnStraightMember) {
    const double n = std::sqrt(0.4 * 0.4 + 25.0);
    const double u[3] = {0.0, 0.4 / n, 5.0 / n}, v[3] = {0.0, 5.0 / n, -0.4 / n};  // v = u x e1
    for (int pb : {0, 1}) {
        FrameRun r;
        Member s = mode_member(pb, 2, 2);
        load(r, s);
        auto& c = *r.c;
        auto& m = c.mdl;
        for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e);
        c.pw().iel = 1;
        frameel::gathp(c);
        frameel::axial_point(c, 0.2);
        frameel::basep(c);
        // code 0: e2 = u, e3 = e1 x u = -v; code 1: e2 = -v, e3 = -u
        const double e2[3] = {pb == 0 ? u[0] : -v[0], pb == 0 ? u[1] : -v[1], pb == 0 ? u[2] : -v[2]};
        const double e3[3] = {pb == 0 ? -v[0] : -u[0], pb == 0 ? -v[1] : -u[1], pb == 0 ? -v[2] : -u[2]};
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(c.pw().base3(i, 1), i == 1 ? 1.0 : 0.0, 1e-15);
            EXPECT_NEAR(c.pw().base3(i, 2), e2[i - 1], 1e-15) << "pb " << pb;
            EXPECT_NEAR(c.pw().base3(i, 3), e3[i - 1], 1e-15) << "pb " << pb;
        }
        EXPECT_NEAR(c.pw().tang(1, 1), s.length / 2, 1e-14);
        for (int k = 1; k <= s.notp; ++k) {
            const double want[11] = {s.length * (k - 1) / (s.notp - 1), 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
            for (int j = 1; j <= 11; ++j) {
                if (j == 4 || j == 8) continue;  // quadratic coefficients: zero at rest, unrotated
                EXPECT_NEAR(c.pw().wkf2(j, k), want[j - 1], 1e-14) << "pb " << pb << " row " << j << " node " << k;
                EXPECT_NEAR(c.pw().wkf1(j, k), want[j - 1], 1e-14) << "pb " << pb << " row " << j << " node " << k;
            }
        }
        // base0: base3 on the three vector triples, one on the rest of the diagonal
        for (int i = 1; i <= m.ndofp; ++i)
            for (int j = 1; j <= m.ndofp; ++j) {
                const int bi = (i - 1) / 4, bj = (j - 1) / 4;
                const bool vec = i <= 11 && i % 4 != 0 && j <= 11 && j % 4 != 0;
                const double want = vec && bi == bj ? c.pw().base3(i - 4 * bi, j - 4 * bj) : (i == j && !vec ? 1.0 : 0.0);
                EXPECT_EQ(c.pw().base0(i, j), want) << i << "," << j;
            }
    }
}

// basep2 at every node of a curved and of a straight four-node element: the Lagrange values there
// are one at the node and zero elsewhere, xi is the node's single-precision coordinate, the axes are
// those of basep at the same point with the second and third reversed, and rot9l (= trot) and rot9g
// rotate nine-component tensors to and from the axes of base3: checked on a general (non-symmetric)
// tensor against B^T X B and B Y B^T formed by 3 x 3 products.
TEST(FrameReference, NodeBasisAndTensorRotations) {
    const M3 X = {{{0.3, -1.2, 0.7}, {2.1, 0.4, -0.5}, {0.9, 1.6, -0.8}}};
    for (int pb : {0, 1})
        for (bool arc : {true, false}) {
            FrameRun r;
            load(r, arc ? arc_member(pb) : mode_member(pb, 4, 4));
            auto& c = *r.c;
            auto& m = c.mdl;
            c.pw().iel = 1;
            const int notp = m.notp;
            for (int k = 1; k <= notp; ++k) {
                c.pw().igaxial = k;
                frameel::basep2(c);
                const double nodes3[3] = {-1.0, 0.0, 1.0};
                const double nodes4[4] = {-1.0, -0.3333333432674408, 0.3333333432674408, 1.0};
                const double want_xi = notp == 3 ? nodes3[k - 1] : nodes4[k - 1];
                EXPECT_EQ(c.pw().xi, want_xi);
                EXPECT_EQ(c.pw().xieq(k), want_xi);
                for (int j = 1; j <= notp; ++j) EXPECT_NEAR(c.pw().sfp(j), j == k ? 1.0 : 0.0, 1e-15) << "node " << k;
                const M3 B = base3_of(c);
                const auto rl = c.ref.rot9l, rg = c.ref.rot9g, tr = c.pw().trot;
                // the same point through basep: first axis equal, the other two reversed
                frameel::basep(c);
                for (int i = 1; i <= 3; ++i) {
                    EXPECT_NEAR(B[i - 1][0], c.pw().base3(i, 1), 1e-15);
                    EXPECT_NEAR(B[i - 1][1], -c.pw().base3(i, 2), 1e-15) << "pb " << pb << " node " << k;
                    EXPECT_NEAR(B[i - 1][2], -c.pw().base3(i, 3), 1e-15) << "pb " << pb << " node " << k;
                }
                for (int p = 1; p <= 9; ++p)
                    for (int q = 1; q <= 9; ++q) {
                        EXPECT_EQ(tr(p, q), rl(p, q));
                        EXPECT_EQ(rg(p, q), rl(q, p));
                    }
                // global to local and back
                const auto loc = times(rl, nine(X));
                const auto want_loc = nine(mul(mul(B, X, true), B));
                const auto back = times(rg, want_loc);
                const auto want_back = nine(mul(mul(B, tensor(want_loc)), B, false, true));
                for (int p = 0; p < 9; ++p) {
                    EXPECT_NEAR(loc[p], want_loc[p], 1e-14) << "component " << p + 1;
                    EXPECT_NEAR(back[p], want_back[p], 1e-14);
                    EXPECT_NEAR(back[p], nine(X)[p], 1e-14);
                }
            }
        }
}

// The material rotation routines on what basep2 fills. rotcm1 carries a compliance given in the
// axes of base3 to global axes: the strain it gives for a global stress is the local strain of the
// local stress, turned back (B eps B^T). rotanp does the same to the quadratic criterion matrix (into dmatl), so
// the criterion value of a stress is the same in both axes, and turns the linear factors, a
// diagonal tensor in global axes, into base3 components (fatl: B^T diag(f) B, shears doubled).
TEST(FrameReference, MaterialRotationsOnNodeBasis) {
    FrameRun r;
    load(r, arc_member(1));
    auto& c = *r.c;
    c.pw().iel = 1;
    c.pw().igaxial = 3;
    frameel::basep2(c);
    const M3 B = base3_of(c);
    // orthotropic compliance in material axes (tensor shears: 1 / (2 G))
    fort::FFixed<double, 9, 9> C;
    const double E[3] = {200.0, 50.0, 20.0}, G[3] = {15.0, 8.0, 6.0};
    for (int i = 1; i <= 3; ++i) C(i, i) = 1.0 / E[i - 1];
    C(1, 2) = C(2, 1) = -0.3 / 200.0;
    C(1, 3) = C(3, 1) = -0.25 / 200.0;
    C(2, 3) = C(3, 2) = -0.2 / 50.0;
    for (int s = 0; s < 3; ++s) C(4 + s, 4 + s) = C(7 + s, 7 + s) = 0.5 / G[s];
    c.pw().cmat1 = C;
    c.pw().dmat1.fill(3.0);
    materials::rotcm1(c);
    const M3 sg = {{{1.5, -0.4, 0.3}, {-0.4, 2.2, 0.8}, {0.3, 0.8, -1.1}}};  // global stress
    const M3 sl = mul(mul(B, sg, true), B);
    const auto el = times(C, nine(sl));
    const auto want = nine(mul(mul(B, tensor(el)), B, false, true));
    const auto got = times(c.pw().cmat1, nine(sg));
    for (int p = 0; p < 9; ++p) EXPECT_NEAR(got[p], want[p], 1e-15) << "strain component " << p + 1;
    for (int p = 1; p <= 9; ++p)
        for (int q = 1; q <= 9; ++q) EXPECT_EQ(c.pw().dmat1(p, q), 0.0);

    // criterion tables of material 1
    c.pw().imat = 1;
    auto& f = c.fcs;
    fort::FFixed<double, 9, 9> Q;
    for (int p = 1; p <= 9; ++p)
        for (int q = p; q <= 9; ++q) Q(p, q) = Q(q, p) = (p == q ? 2.0 + 0.3 * p : 0.1 * std::sin(p + 2.0 * q));
    for (int p = 1; p <= 9; ++p)
        for (int q = 1; q <= 9; ++q) f.dmatp(1, p, q) = Q(p, q);
    const double fl[3] = {0.7, -0.2, 0.45};
    for (int i = 1; i <= 3; ++i) f.fatp(1, i) = fl[i - 1];
    materials::rotanp(c);
    auto quad = [](const std::array<double, 9>& v, auto&& q) {
        double s = 0;
        for (int p = 0; p < 9; ++p)
            for (int k = 0; k < 9; ++k) s += v[p] * q(p + 1, k + 1) * v[k];
        return s;
    };
    const double local = quad(nine(sl), Q);
    const double global = quad(nine(sg), [&](int p, int q) { return c.pw().dmatl(p, q); });
    EXPECT_NEAR(global, local, 1e-13 * std::fabs(local));
    const M3 D = {{{fl[0], 0, 0}, {0, fl[1], 0}, {0, 0, fl[2]}}};
    const M3 F = mul(mul(B, D, true), B);
    const double wantF[6] = {F[0][0], F[1][1], F[2][2], 2 * F[0][1], 2 * F[0][2], 2 * F[1][2]};
    for (int a = 1; a <= 6; ++a) EXPECT_NEAR(c.pw().fatl(a), wantF[a - 1], 1e-15) << "factor " << a;
}

// possec0 on a straight member along x (key node (0.7, 0.4, 5), code 0): the node vectors are
// g1 = e3 = (0, -5, 0.4)/n and g2 = e2 = (0, 0.4, 5)/n at every node, so the ten nodes of every
// section triangle at every station get the offset x2 g1 + x1 g2 of their section coordinates (to
// about 1e-8: the nodes' natural coordinates are single-precision thirds); a second call adds the
// offset again.
TEST(FrameReference, SectionOffsetsOnStraightMember) {
    FrameRun r;
    Member s = mode_member(0, 4, 4);
    load(r, s);
    auto& c = *r.c;
    auto& m = c.mdl;
    auto& f = c.fcs;
    const double n = std::sqrt(0.4 * 0.4 + 25.0);
    const double g1[3] = {0, -5.0 / n, 0.4 / n}, g2[3] = {0, 0.4 / n, 5.0 / n};
    c.pw().iel = 1;
    const int is = m.isecp(1);
    for (auto* a : {&c.ext.posp4, &c.ext.posp5, &c.ext.posp6}) a->fill(0.0);
    for (int k = 1; k <= s.notp; ++k) {
        frameel::station_point(c, k);
        c.pw().igaxial = k;
        for (int t = 1; t <= f.nelsec(is); ++t)
            for (int q = 1; q <= 10; ++q) {
                c.pw().icam = c.pw().itec = t;
                c.pw().igauss = q;
                model::triangle_node_point(q, c.pw().xi, c.pw().eta);
                model::ftri10(c.pw());
                frameel::possec0(c);
                const int node = f.incsec(is, t, q);
                const double x1 = f.x1sec(is, node), x2 = f.x2sec(is, node);
                EXPECT_NEAR(c.pw().ysec(1), x1, 1e-7);
                EXPECT_NEAR(c.pw().ysec(2), x2, 1e-7);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.pw().xpt(1 + i), g1[i], 1e-15);
                EXPECT_NEAR(c.pw().xpt(5), g2[0], 1e-15);
                EXPECT_NEAR(c.pw().wfp3(3), g2[1], 1e-15);
                EXPECT_NEAR(c.pw().wfp3(2), g2[2], 1e-15);
                const double want[3] = {x2 * g1[0] + x1 * g2[0], x2 * g1[1] + x1 * g2[1], x2 * g1[2] + x1 * g2[2]};
                EXPECT_NEAR(c.ext.posp6(1, k, t, q), want[0], 1e-7) << "station " << k << " triangle " << t << " node " << q;
                EXPECT_NEAR(c.ext.posp5(1, k, t, q), want[1], 1e-7) << "station " << k << " triangle " << t << " node " << q;
                EXPECT_NEAR(c.ext.posp4(1, k, t, q), want[2], 1e-7) << "station " << k << " triangle " << t << " node " << q;
            }
    }
    // accumulated, not overwritten
    const double before = c.ext.posp5(1, 2, 1, 4);
    ASSERT_NE(before, 0.0);
    frameel::station_point(c, 2);
    c.pw().igaxial = 2;
    c.pw().icam = c.pw().itec = 1;
    c.pw().igauss = 4;
    model::triangle_node_point(4, c.pw().xi, c.pw().eta);
    model::ftri10(c.pw());
    frameel::possec0(c);
    EXPECT_NEAR(c.ext.posp5(1, 2, 1, 4), 2 * before, 1e-15);
}

// possec0 on the arc (radius 2 about z, nodes at angles -0.4, 0, 0.4, key node at the centre, code
// 0). The tangent of the quadratic axis at its nodes is (P3 - P1)/2 + s (P1 - 2 P2 + P3) at
// s = -1, 0, 1, that is (2R(1 - cos a), R sin a, 0), (0, R sin a, 0), (-2R(1 - cos a), R sin a, 0);
// t x d with d toward the centre points along +z, so g1 = z at every node and g2 = z x t/|t|. At
// the stations the offsets use the node's vectors; at s = 0.5 they use the interpolated vectors,
// with the quadratic Lagrange values s(s - 1)/2, 1 - s^2, s(s + 1)/2.
TEST(FrameReference, SectionOffsetsOnCurvedMember) {
    FrameRun r;
    load(r, arc_member(0));
    auto& c = *r.c;
    auto& m = c.mdl;
    auto& f = c.fcs;
    const double R = 2.0, a = 0.4;
    const double t[3][2] = {{2 * R * (1 - std::cos(a)), R * std::sin(a)},
                            {0.0, R * std::sin(a)},
                            {-2 * R * (1 - std::cos(a)), R * std::sin(a)}};
    double v2[3][3];
    for (int k = 0; k < 3; ++k) {
        const double l = std::hypot(t[k][0], t[k][1]);
        v2[k][0] = -t[k][1] / l;
        v2[k][1] = t[k][0] / l;
        v2[k][2] = 0.0;
    }
    c.pw().iel = 1;
    const int is = m.isecp(1);
    for (auto* p : {&c.ext.posp4, &c.ext.posp5, &c.ext.posp6}) p->fill(0.0);
    // station k = 1..3, then the point s = 0.5 stored at station 2 of triangle 2
    struct Case {
        int station;
        double s;  // axial coordinate between the stations (used when station is 0)
    };
    for (const Case tc : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{0, 0.5}}) {
        double L[3];
        if (tc.station > 0) {
            frameel::station_point(c, tc.station);
            for (int k = 0; k < 3; ++k) L[k] = k + 1 == tc.station ? 1.0 : 0.0;
        } else {
            frameel::axial_point(c, tc.s);
            L[0] = tc.s * (tc.s - 1) / 2, L[1] = 1 - tc.s * tc.s, L[2] = tc.s * (tc.s + 1) / 2;
        }
        double g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            g1[2] += L[k];
            for (int i = 0; i < 3; ++i) g2[i] += L[k] * v2[k][i];
        }
        const int st = tc.station > 0 ? tc.station : 2, tri = tc.station > 0 ? 1 : 2;
        c.pw().igaxial = st;
        c.pw().icam = c.pw().itec = tri;
        for (int q = 1; q <= 10; ++q) {
            c.pw().igauss = q;
            model::triangle_node_point(q, c.pw().xi, c.pw().eta);
            model::ftri10(c.pw());
            frameel::possec0(c);
            const int node = f.incsec(is, tri, q);
            const double x1 = f.x1sec(is, node), x2 = f.x2sec(is, node);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.pw().xpt(1 + i), g1[i], 1e-14) << "station " << st;
            EXPECT_NEAR(c.pw().xpt(5), g2[0], 1e-14) << "station " << st;
            EXPECT_NEAR(c.pw().wfp3(3), g2[1], 1e-14) << "station " << st;
            EXPECT_NEAR(c.pw().wfp3(2), g2[2], 1e-14) << "station " << st;
            EXPECT_NEAR(c.ext.posp6(1, st, tri, q), x2 * g1[0] + x1 * g2[0], 1e-7) << "station " << st << " node " << q;
            EXPECT_NEAR(c.ext.posp5(1, st, tri, q), x2 * g1[1] + x1 * g2[1], 1e-7) << "station " << st << " node " << q;
            EXPECT_NEAR(c.ext.posp4(1, st, tri, q), x2 * g1[2] + x1 * g2[2], 1e-7) << "station " << st << " node " << q;
        }
    }
}

// The per-node mode derivatives (dtermpl2 + dadqm2 per companion term, dtermpl1 + dadqm1 per plane
// mode) against the fast form's L_k M_a + D_k N_a, at a general state with every amplitude non-zero:
// on the amplitude parameters the mode terms are all there is; on row 1 of parameters 5 and 9 they
// are what the fast form gives beyond the same point with the companion and plane amplitudes zero.
// Every other entry of the node's slice stays zero, and dtfp repeats its pairs as laid out.
TEST(FrameReference, ModeDerivativesMatchFastForm) {
    for (int pb : {0, 1}) {
        FrameRun r;
        load(r, mode_member(pb));
        auto& c = *r.c;
        auto& m = c.mdl;
        perturb(c, 0.05);
        const int nd = m.ndofp;
        const auto xpc = c.frm.xpc.raw();
        zero_mode_amplitudes(c);
        at_point(c, 0.37);
        frameel::dadqp(c);
        const std::vector<double> dM0 = c.pw().dM, dN0 = c.pw().dN;
        c.frm.xpc.raw() = xpc;
        at_point(c, 0.37);
        frameel::dadqp(c);
        const std::vector<double> dM = c.pw().dM, dN = c.pw().dN;
        int compared = 0;
        for (int k = 1; k <= m.notp; ++k) {
            frameel::mode_derivatives_of_node(c, k);
            const double L = c.pw().sfp(k), D = c.pw().dsfp(k);
            for (int a = 1; a <= nd; ++a)
                for (int j = 1; j <= 3; ++j)
                    for (int i = 1; i <= 3; ++i) {
                        const int x = 9 * (a - 1) + (i - 1) + 3 * (j - 1);
                        const double got = c.ref.dadq2(i, j, k, a);
                        if (mode_amplitude(c, a)) {
                            EXPECT_NEAR(got, L * dM[x] + D * dN[x], 1e-13) << "node " << k << " parameter " << a;
                            compared += got != 0.0;
                        } else if ((a == 5 || a == 9) && i == 1) {
                            EXPECT_NEAR(got, L * (dM[x] - dM0[x]) + D * (dN[x] - dN0[x]), 1e-13)
                                << "node " << k << " parameter " << a << " column " << j;
                            compared += got != 0.0;
                        } else {
                            EXPECT_EQ(got, 0.0) << "node " << k << " parameter " << a << " (" << i << "," << j << ")";
                        }
                    }
            for (int j = 0; j < 3; ++j)
                for (int rep = 1; rep <= 2; ++rep) {
                    EXPECT_EQ(c.ref.dtfp(6 * j + 1 + 2 * rep), c.ref.dtfp(6 * j + 1));
                    EXPECT_EQ(c.ref.dtfp(6 * j + 2 + 2 * rep), c.ref.dtfp(6 * j + 2));
                }
        }
        EXPECT_GT(compared, 50);
        // the amplitude of plane mode p is parameter 2 nmodemp + 10 + p, left in idofm + p
        EXPECT_EQ(c.pw().idofm, 2 * c.fcs.nmodemp + 10);
    }
}

// The same routines against central differences of the current mapping A1 of jac1p: the amplitude
// parameters whole, and row 1 of parameters 5 and 9 (first components of g1 and g2, stepped along
// the first local axis) as the difference with the companion and plane amplitudes set to zero.
TEST(FrameReference, ModeDerivativesAgainstDifferences) {
    FrameRun r;
    load(r, mode_member(1));
    auto& c = *r.c;
    auto& m = c.mdl;
    perturb(c, 0.05);
    const int nd = m.ndofp, notp = m.notp;
    const double s0 = -0.41;
    at_point(c, s0);
    std::vector<std::vector<double>> ref(notp + 1, std::vector<double>(9 * nd));
    for (int k = 1; k <= notp; ++k) {
        frameel::mode_derivatives_of_node(c, k);
        for (int a = 1; a <= nd; ++a)
            for (int j = 1; j <= 3; ++j)
                for (int i = 1; i <= 3; ++i) ref[k][9 * (a - 1) + (i - 1) + 3 * (j - 1)] = c.ref.dadq2(i, j, k, a);
    }
    double e1[3];
    for (int i = 0; i < 3; ++i) e1[i] = c.pw().base3(i + 1, 1);
    const auto xpc = c.frm.xpc.raw();
    // central difference of A1 for local parameter a of node k
    auto difference = [&](int k, int a) {
        const double h = 1e-6;
        auto step = [&](double d) {
            if (a == 5 || a == 9)
                for (int i = 1; i <= 3; ++i) c.frm.xpc(1, a - 1 + i, k) += d * e1[i - 1];
            else
                c.frm.xpc(1, a, k) += d;
        };
        // A1 column major: entry (i - 1) + 3 (j - 1)
        return testing_support::central_difference(
            [&](double d) {
                const auto saved = c.frm.xpc.raw();
                step(d);
                at_point(c, s0);
                const auto& A = c.pw().jac3c;
                std::vector<double> v(A.data(), A.data() + 9);
                c.frm.xpc.raw() = saved;
                return v;
            },
            h);
    };
    for (int k = 1; k <= notp; ++k)
        for (int a = 5; a <= nd; ++a) {
            if (a != 5 && a != 9 && !mode_amplitude(c, a)) continue;
            c.frm.xpc.raw() = xpc;
            auto fd = difference(k, a);
            if (a == 5 || a == 9) {
                zero_mode_amplitudes(c);
                const auto fd0 = difference(k, a);
                for (int x = 0; x < 9; ++x) fd[x] -= fd0[x];
            }
            for (int j = 1; j <= 3; ++j)
                for (int i = 1; i <= 3; ++i) {
                    if ((a == 5 || a == 9) && i > 1) continue;
                    const double want = fd[(i - 1) + 3 * (j - 1)];
                    EXPECT_NEAR(ref[k][9 * (a - 1) + (i - 1) + 3 * (j - 1)], want, 1e-7 * (1 + std::fabs(want)))
                        << "node " << k << " parameter " << a << " A1(" << i << "," << j << ")";
                }
        }
    c.frm.xpc.raw() = xpc;
}

// Element, node, station, triangle-node and mode numbers out of range stop the routine with a
// message that names it, before it writes anything.
TEST(FrameReference, BadArgumentsStop) {
    FrameRun r;
    load(r, mode_member(0));  // notp 3, nmodemp 2, nmodpl 2, one element
    auto& c = *r.c;
    perturb(c, 0.02);
    at_point(c, 0.1);
    struct Case {
        std::function<void(Ctx&)> set;
        void (*call)(Ctx&);
        std::string want;
    };
    const int nst = static_cast<int>(c.ext.posp6.extent(2));
    const std::vector<Case> cases = {
        {[](Ctx& x) { x.pw().iel = 0; }, frameel::basep, "basep: frame element 0 is outside 1..1"},
        {[](Ctx& x) { x.pw().iel = 2; }, frameel::basep2, "basep2: frame element 2 is outside 1..1"},
        {[](Ctx& x) { x.pw().igaxial = 4; }, frameel::basep2, "basep2: element node 4 is outside 1..3"},
        {[](Ctx& x) { x.pw().igaxial = 0; }, frameel::basep2, "basep2: element node 0 is outside 1..3"},
        {[](Ctx& x) { x.pw().iel = 2; }, frameel::possec0, "possec0: frame element 2 is outside 1..1"},
        {[&](Ctx& x) { x.pw().igaxial = nst + 1; }, frameel::possec0,
         "possec0: station " + std::to_string(nst + 1) + " is outside 1.." + std::to_string(nst)},
        {[](Ctx& x) { x.pw().igauss = 11; }, frameel::possec0, "possec0: triangle node 11 is outside 1..10"},
        {[](Ctx& x) { x.pw().itec = x.pw().icam = 3; }, frameel::possec0, "possec0: section triangle 3 is outside 1..2"},
        {[](Ctx& x) { x.pw().imodpl = 3; }, frameel::dtermpl1, "dtermpl1: mode 3 is outside 1..2"},
        {[](Ctx& x) { x.ref.ntk1 = 0; }, frameel::dtermpl1, "dtermpl1: element node 0 is outside 1..3"},
        {[](Ctx& x) { x.pw().imodpl = 1; }, frameel::dtermpl2, "dtermpl2: mode 1 is outside 2..2"},
        {[](Ctx& x) { x.ref.ntk1 = 4; }, frameel::dadqm1, "dadqm1: element node 4 is outside 1..3"},
        {[](Ctx& x) { x.pw().imodpl = 3; }, frameel::dadqm2, "dadqm2: mode 3 is outside 2..2"},
    };
    for (const auto& tc : cases) {
        c.pw().iel = 1, c.pw().igaxial = 1, c.pw().icam = c.pw().itec = 1, c.pw().igauss = 1;
        c.ref.ntk1 = 1, c.pw().imodpl = 2;
        tc.set(c);
        const auto posp = c.ext.posp6.raw();
        const auto dq = c.ref.dadq2.raw();
        EXPECT_EQ(stop_message([&] { tc.call(c); }), tc.want);
        EXPECT_TRUE(c.ext.posp6.raw() == posp && c.ref.dadq2.raw() == dq) << tc.want;
    }
}
