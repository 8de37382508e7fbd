// Shell element force and tangent: rigid motions, the tangent against finite differences of the
// force where it is exact, symmetry, the fast form against the per-node and per-node-pair
// routines, and the element and the stress recoveries taking the section pass's geometry with
// the same bits as when they formed it again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "common/tests/finite_difference.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "elements/shell/shell_reference.hpp"
#include "elements/shell/tests/shell_fixture.hpp"
#include "elements/shell/shell_reference_element.hpp"
#include "model/numerics.hpp"

using namespace shelltest;

namespace {

double gentle_bend(double x, double y) { return 0.08 * x * x - 0.05 * x * y + 0.03 * y * y; }

// A curved element with two eccentric layers of different materials.
Model curved_two_layers() {
    return with_two_eccentric_layers(one_element({1.2, 0.1, 0.0}, {0.2, 0.9, 0.1}, {0.0, 0.0, 0.0}, gentle_bend), 0.3);
}

Model flat_one_layer() {
    Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
    md.layers = {Layer{0.02, 0.0, 1}};
    return md;
}

// Rotation by angle t about the unit axis a.
void rotation(const double a[3], double t, double R[3][3]) {
    const double cs = std::cos(t), sn = std::sin(t), v = 1 - cs;
    R[0][0] = cs + a[0] * a[0] * v;
    R[0][1] = a[0] * a[1] * v - a[2] * sn;
    R[0][2] = a[0] * a[2] * v + a[1] * sn;
    R[1][0] = a[1] * a[0] * v + a[2] * sn;
    R[1][1] = cs + a[1] * a[1] * v;
    R[1][2] = a[1] * a[2] * v - a[0] * sn;
    R[2][0] = a[2] * a[0] * v - a[1] * sn;
    R[2][1] = a[2] * a[1] * v + a[0] * sn;
    R[2][2] = cs + a[2] * a[2] * v;
}

// Positions R X + t and directors R V (as increments over V) at every node.
void rigid_motion(Ctx& c, const double R[3][3], const double t[3]) {
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(1, k);
        for (int i = 0; i < 3; ++i) {
            double x = t[i], v = 0;
            for (int j = 0; j < 3; ++j) {
                x += R[i][j] * m.xcas(1, j + 1, k);
                v += R[i][j] * m.xcas(1, j + 5, k);
            }
            set_param(c, n, i + 1, x);
            set_param(c, n, i + 5, v - m.xcas(1, i + 5, k));
        }
    }
}

// A general deformed state: positions, thickness parameters and director increments perturbed.
void deform(Ctx& c, double size, unsigned seed, bool thickness_and_directors = true) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(1, k);
        for (int a = 1; a <= 3; ++a) set_param(c, n, a, m.xcas(1, a, k) + size * u(g));
        if (!thickness_and_directors) continue;
        set_param(c, n, 4, 3.0 * size * u(g));
        for (int a = 5; a <= 7; ++a) set_param(c, n, a, size * u(g));
    }
}

// Central differences of the element force against the tangent on the rows and columns chosen,
// relative to the largest tangent entry.
double tangent_error(Ctx& c, const std::vector<int>& rows, const std::vector<int>& cols, double h) {
    compute(c);
    std::vector<double> K(70 * 70);
    double kmax = 0;
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r <= 70; ++r) {
            K[(s - 1) * 70 + r - 1] = c.sel.kcas(r, s, 1);
            kmax = std::max(kmax, std::fabs(c.sel.kcas(r, s, 1)));
        }
    double err = 0;
    for (int s : cols) {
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
        for (int r : rows) err = std::max(err, std::fabs(fd[r - 1] - K[(s - 1) * 70 + r - 1]) / kmax);
    }
    return err;
}

std::vector<int> rows_of(std::initializer_list<int> params) {
    std::vector<int> v;
    for (int k = 0; k < 10; ++k)
        for (int a : params) v.push_back(7 * k + a);
    return v;
}

}  // namespace

// Reference state: zero force (no strain anywhere). Rigid translations and large rigid rotations
// of positions and directors leave the element stress free: the force stays below 1e-9 of its
// scale E h L, for one layer without eccentricity and for two eccentric layers.
TEST(ShellElement, RigidMotionsGiveNoForce) {
    struct Case {
        const char* name;
        Model md;
        double scale;
    };
    const Case cases[] = {{"flat one layer", flat_one_layer(), 2.0e11 * 0.02 * 1.0},
                          {"curved two eccentric layers", curved_two_layers(), 2.0e11 * 0.05 * 1.2}};
    const double axis[3] = {0.48, -0.6, 0.64};
    for (const auto& tc : cases) {
        auto r = set_up(tc.md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        compute(c);
        EXPECT_LT(max_force(c), 1e-9 * tc.scale) << tc.name << " reference";
        for (double deg : {0.0, 30.0, 180.0}) {
            double R[3][3];
            rotation(axis, deg * M_PI / 180.0, R);
            const double t[3] = {0.7, -1.3, 2.1};
            rigid_motion(c, R, t);
            compute(c);
            EXPECT_LT(max_force(c), 1e-9 * tc.scale) << tc.name << " rotation " << deg;
            for (int i = 1; i <= 6; ++i) EXPECT_LT(std::fabs(c.pw().tens(i)), 1e-9 * 2.0e11) << tc.name << " " << deg;
        }
    }
}

// The tangent is exactly symmetric (the full block the element leaves, of which the stored
// triangle is the upper half), and in a deformed, stressed state it is the derivative of the
// force where the formulas are exact: position against position at any stress (with equal shear
// enrichment values), every pair at zero stress.
TEST(ShellElement, TangentMatchesCentralDifferencesWhereExact) {
    for (auto md : {flat_one_layer(), curved_two_layers()}) {
        auto r = set_up(md);
        Ctx& c = *r->c;
        equal_enrichment(c);

        deform(c, 0.02, 7);
        compute(c);
        for (int s = 1; s <= 70; ++s)
            for (int q = 1; q <= s; ++q) {
                ASSERT_EQ(c.pw().kcas(q, s), c.pw().kcas(s, q));
                ASSERT_EQ(c.sel.kcas(q, s, 1), c.pw().kcas(q, s));
            }
        ASSERT_GT(max_force(c), 1e6);  // a stressed state
        const auto pos = rows_of({1, 2, 3});
        EXPECT_LT(tangent_error(c, pos, pos, 1e-7), 2e-6);

        // Zero stress: the reference state, every parameter.
        for (int k = 1; k <= 10; ++k)
            for (int a = 1; a <= 7; ++a)
                set_param(c, c.mdl.inc(1, k), a, a <= 3 ? c.mdl.xcas(1, a, k) : 0.0);
        std::vector<int> all(70);
        for (int i = 0; i < 70; ++i) all[i] = i + 1;
        EXPECT_LT(tangent_error(c, all, all, 1e-7), 2e-6);
    }
}

// The fast element computation gives the force and tangent of the per-node and per-node-pair
// routines (forintc summed over nodes and points against the internal force; dadqc, dcdqc,
// poiscd, d2cdq, poiscdd and rigcas against the tangent) within rounding, in general deformed
// states of a flat one-layer and a curved two-layer element, and in a later iteration of a
// yielding element (damage update running, tangent with D - Ddet); both forms start from the same
// material history.
TEST(ShellElement, FastFormEqualsPerNodePairFormulas) {
    struct Case {
        Model md;
        int ia;
    };
    Model plastic = flat_one_layer();
    plastic.mats[0].fy = 2.0e8;
    plastic.mats[0].fu = 3.0e8;
    const Case cases[] = {{flat_one_layer(), 0}, {curved_two_layers(), 0}, {plastic, 3}};
    for (const auto& tc : cases) {
        auto r = set_up(tc.md);
        Ctx& c = *r->c;
        c.drv.ia = tc.ia;
        for (unsigned seed : {3u, 11u}) {
            deform(c, 0.03, seed);
            const auto h1 = c.mat.hisc1.raw(), h2 = c.mat.hisc2.raw(), dn = c.mat.dano.raw(), er = c.mat.eref_c.raw();
            const shellel::ReferenceForm ref = shellel::reference_element(c);
            if (tc.ia > 2) {
                EXPECT_NE(c.mat.eref_c.raw(), er);  // the points have yielded
            }
            c.mat.hisc1.raw() = h1;
            c.mat.hisc2.raw() = h2;
            c.mat.dano.raw() = dn;
            c.mat.eref_c.raw() = er;
            compute(c);
            double kmax = 0, fmax = 0;
            for (int i = 1; i <= 70; ++i) {
                fmax = std::max(fmax, std::fabs(ref.f[i - 1]));
                for (int j = 1; j <= 70; ++j) kmax = std::max(kmax, std::fabs(ref.k(i, j)));
            }
            for (int i = 1; i <= 70; ++i) {
                EXPECT_NEAR(c.sel.fcas(i, 1), ref.f[i - 1], 1e-12 * fmax) << i;
                for (int j = 1; j <= 70; ++j) ASSERT_NEAR(c.sel.kcas(i, j, 1), ref.k(i, j), 1e-12 * kmax) << i << " " << j;
            }
        }
    }
}

// The strain derivatives of the element computation (B, left for its last point) against central
// differences of the point's Green strains, for every parameter of the element in global
// components (equal shear enrichment values, so the strain is a smooth function of the
// parameters).
TEST(ShellElement, StrainDerivativesMatchCentralDifferences) {
    for (auto md : {flat_one_layer(), curved_two_layers()}) {
        auto r = set_up(md);
        Ctx& c = *r->c;
        auto& m = c.mdl;
        equal_enrichment(c);
        deform(c, 0.02, 5);
        compute(c);
        double B[6][70];
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 70; ++j) B[i][j] = c.pw().bmat[i][j];
        // The last point of the element computation.
        const int ig = m.npgb, ic = c.scs.ncamadas(m.isec(1)), jg = m.ng3;
        auto strains = [&] {
            c.pw().iel = 1;
            shellel::gathc(c);
            c.pw().igauss = ig;
            c.pw().xi = m.ptB(ig, 1);
            c.pw().eta = m.ptB(ig, 2);
            model::ftri10(c.pw());
            c.pw().icam = ic;
            c.pw().imat = c.scs.imatcam(m.isec(1), ic);
            c.pw().itec = c.scs.itecc(m.isec(1), ic);
            c.pw().igesp = jg;
            c.pw().zt = m.zg3(jg);
            shellel::jac0c(c);
            shellel::jac1c(c);
            shellel::gradef(c);
            shellel::deforc(c);
            const auto& g = c.pw().egl;  // 11, 22, 12, 33, 13, 23
            return std::array<double, 6>{g(1), g(2), g(4), g(3), g(5), g(6)};
        };
        double bmax = 0;
        for (auto& row : B)
            for (double x : row) bmax = std::max(bmax, std::fabs(x));
        const double hstep = 1e-6;
        for (int col = 1; col <= 70; ++col) {
            double& qv = c.drv.qcur(element_equation(c, col));
            const double q0 = qv;
            const auto fd = testing_support::central_difference(
                [&](double d) {
                    qv = q0 + d;
                    const auto E = strains();
                    qv = q0;
                    return E;
                },
                hstep);
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(fd[i], B[i][col - 1], 1e-7 * bmax) << "strain " << i << " column " << col;
        }
    }
}

namespace {

// A curved element of three eccentric plies of unequal thickness, of three materials whose
// directions turn the plies' axes against each other, yielding from 2e8 on.
Model curved_turned_plies(int ng3) {
    Model md = one_element({1.2, 0.1, 0.0}, {0.2, 0.9, 0.1}, {0.0, 0.0, 0.0}, gentle_bend);
    md.mats.resize(3);
    md.mats[1].E = 7.0e10;
    md.mats[1].nu = 0.25;
    md.mats[1].dir[0] = 0.3;
    md.mats[1].dir[1] = 1.0;
    md.mats[2].E = 1.1e11;
    md.mats[2].dir[1] = -0.6;
    md.mats[2].dir[2] = 0.2;
    for (auto& mt : md.mats) {
        mt.fy = 2.0e8;
        mt.fu = 3.0e8;
    }
    md.layers = {Layer{0.02, -0.025, 1}, Layer{0.03, 0.0, 2}, Layer{0.015, 0.0225, 3}};
    md.ng3 = ng3;
    return md;
}

// The element's force and tangent (upper triangle, column-major 70 x 70) with the geometry of
// every layer and thickness point formed afresh, each kernel called
// directly: no inertia (gama = 1), no skew supports.
void recomputed_element(Ctx& c, std::vector<double>& f, std::vector<double>& K) {
    auto& m = c.mdl;
    auto& w = c.pw();
    w.iel = 1;
    const ShellContext sc(c);
    std::fill(w.kel.begin(), w.kel.end(), 0.0);
    std::fill(std::begin(w.fint_el), std::end(w.fint_el), 0.0);
    shellel::gathc(sc);
    const int is = m.isec(1);
    double N[10], Nx[10], Ny[10];
    for (int ig = 1; ig <= m.npgb; ++ig) {
        shellel::parts::surface_point(sc, ig, N, Nx, Ny);
        for (int ic = 1; ic <= c.scs.ncamadas(is); ++ic) {
            w.icam = ic;
            w.imat = c.scs.imatcam(is, ic);
            w.itec = c.scs.itecc(is, ic);
            shellel::parts::point_frame(sc);
            shellel::parts::current_sums(sc);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                w.igesp = jg;
                w.zt = m.zg3(jg);
                w.tpt = ((1.0 - w.zt) * c.scs.tcinf(is, ic) + (1.0 + w.zt) * c.scs.tcsup(is, ic)) / 2.0;
                shellel::parts::reference_jacobian(sc);
                shellel::parts::current_jacobian(sc);
                shellel::gradef(sc);
                shellel::poisc(sc);
                shellel::parts::point_strain(sc);
                shellel::parts::point_stiffness(sc, N, Nx, Ny);
            }
        }
    }
    f.assign(std::begin(w.fint_el), std::end(w.fint_el));
    K = w.kel;
}

// The stress recovery of element 1 at its nodes with every point's geometry formed afresh by
// jac0c, jac1c and gradef, on a copy of the material history; each layer's stress turned into
// the section's axes before its resultants.
void recomputed_recovery(Ctx& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& s = c.scs;
    w.iel = 1;
    shellel::element_history(c, 1, true);
    shellel::gathc(c);
    const int is = m.isec(1);
    for (int kp = 1; kp <= 10; ++kp) {
        w.igauss = kp;
        model::triangle_node_point(kp, w.xi, w.eta);
        model::ftri10(w);
        // Only for the first layer's axes, which the turn of every layer's stress reads; each
        // point's own geometry is formed again below.
        shellel::section_geometry(c);
        for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
            w.icam = ic;
            w.imat = s.imatcam(is, ic);
            w.itec = s.itecc(is, ic);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                w.igesp = jg;
                w.zt = m.zg3(jg);
                w.tpt = ((1.0 - w.zt) * s.tcinf(is, ic) + (1.0 + w.zt) * s.tcsup(is, ic)) / 2.0;
                shellel::jac0c(c);
                shellel::jac1c(c);
                shellel::gradef(c);
                shellel::deforc(c);
                shellel::cauchc(c);
                shellel::section_axes_stress(c);
                shellel::resulc(c);
            }
        }
    }
    shellel::element_history(c, 1, false);
}

// The resultants and stresses at the nodes of element 1, the arrays cleared afterwards.
std::vector<double> take_recovery(Ctx& c) {
    auto& o = c.out;
    std::vector<double> v;
    for (auto* a : {&o.forc1, &o.forc2, &o.forc3, &o.forc4, &o.momc1, &o.momc2, &o.momc3, &o.sig11, &o.sig22,
                    &o.sig33, &o.sig12, &o.sig13, &o.sig23}) {
        for (int k = 1; k <= 10; ++k) v.push_back((*a)(1, k));
        a->fill(0.0);
    }
    return v;
}

}  // namespace

// The element computation takes the geometry of every layer and thickness point from the
// section's pass instead of forming it again: its force and tangent have the same bits as with
// the geometry formed afresh, on a curved element of three turned plies with 3 and 5 thickness
// points, in a first iteration and in a later one of yielding points (damage update running, both
// from the same material history).
TEST(ShellSectionGeometry, ElementTakesTheSameBitsAsRecomputed) {
    for (int ng3 : {3, 5})
        for (int ia : {0, 3}) {
            auto r = set_up(curved_turned_plies(ng3));
            Ctx& c = *r->c;
            c.drv.ia = ia;
            deform(c, 0.03, 7);
            materials::HistoryCopy h;
            h.save_shell(c.mat, 1);
            compute(c);
            h.restore(c.mat);
            std::vector<double> f, K;
            recomputed_element(c, f, K);
            double fmax = 0;
            for (int i = 1; i <= 70; ++i) {
                EXPECT_EQ(c.sel.fcas(i, 1), f[i - 1]) << "ng3 " << ng3 << " ia " << ia << " row " << i;
                fmax = std::max(fmax, std::fabs(f[i - 1]));
                for (int j = i; j <= 70; ++j)
                    ASSERT_EQ(c.sel.kcas(i, j, 1), K[70 * (j - 1) + (i - 1)]) << "ng3 " << ng3 << " ia " << ia << " " << i << " " << j;
            }
            EXPECT_GT(fmax, 0.0);
        }
}

// The stress recoveries of an output step (tsaic over every element, tsaic2 of one) take the
// geometry from the section's pass as well: resultants and Cauchy stresses at the nodes have the
// same bits as with jac0c, jac1c and gradef run at every point, with 3 and 5 thickness points.
TEST(ShellSectionGeometry, RecoveriesTakeTheSameBitsAsRecomputed) {
    for (int ng3 : {3, 5}) {
        auto r = set_up(curved_turned_plies(ng3));
        Ctx& c = *r->c;
        c.drv.ia = 4;  // an output step comes after the iterations
        deform(c, 0.03, 9);
        take_recovery(c);
        recomputed_recovery(c);
        const auto want = take_recovery(c);
        shellel::tsaic(c);
        const auto all = take_recovery(c);
        c.pw().iel = 1;
        shellel::tsaic2(c);
        const auto one = take_recovery(c);
        double smax = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(all[i], want[i]) << "ng3 " << ng3 << " value " << i;
            EXPECT_EQ(one[i], want[i]) << "ng3 " << ng3 << " value " << i;
            smax = std::max(smax, std::fabs(want[i]));
        }
        EXPECT_GT(smax, 0.0);
    }
}

