// Shell set-up integrals (mass and load-integral matrices), the inertia terms of the element,
// the skew rotation of element matrices and the set-up stop on a bad reference Jacobian.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/fatal.hpp"
#include "driver/loads.hpp"
#include "driver/skew.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_reference.hpp"
#include "elements/shell/tests/shell_fixture.hpp"

using namespace shelltest;

namespace {

// Flat straight-sided element of area 0.4 (directors normal to it), two layers.
Model flat_two_layers() {
    Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
    Material m2;
    m2.rho = 2500.0;
    md.mats.push_back(m2);
    md.layers = {Layer{0.04, -0.03, 1}, Layer{0.02, 0.025, 2}};
    return md;
}

// The message with which the mass routine stops on element 1; a test failure and an empty message
// when it does not stop.
std::string mass_stop_message(Ctx& c) {
    c.pw().iel = 1;
    try {
        shellel::massc(c);
    } catch (const fort::FatalStop& e) {
        return e.what();
    }
    ADD_FAILURE() << "no stop";
    return "";
}

}  // namespace

// Sums of the mass integrals: rho h A, rho h e A, rho (h e^2 + h^3/12) A over the layers; the
// thickness parameter carries no mass; the load-integral matrix sums to the area.
TEST(ShellMass, SumsOfTheMassIntegralsAndOfTheLoadIntegrals) {
    auto r = set_up(flat_two_layers());
    ASSERT_EQ(r->status, 0) << r->console;
    const Ctx& c = *r->c;
    const auto& m = c.mdl;
    const double A = 0.4;
    const double rho[2] = {7850.0, 2500.0}, h[2] = {0.04, 0.02}, e[2] = {-0.03, 0.025};
    double w0 = 0, w1 = 0, w2 = 0;
    for (int l = 0; l < 2; ++l) {
        w0 += A * rho[l] * h[l];
        w1 += A * rho[l] * h[l] * e[l];
        w2 += A * rho[l] * (h[l] * e[l] * e[l] + h[l] * h[l] * h[l] / 12);
    }
    double s0 = 0, s1 = 0, s2 = 0, s10 = 0, sm[3] = {0, 0, 0};
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 10; ++b) {
            s0 += c.sel.mlc(2 * a - 1, 2 * b - 1, 1);
            s1 += c.sel.mlc(2 * a, 2 * b - 1, 1);
            s2 += c.sel.mlc(2 * a, 2 * b, 1);
            EXPECT_EQ(c.sel.mlc(2 * a, 2 * b - 1, 1), c.sel.mlc(2 * a - 1, 2 * b, 1));
            s10 += m.m10(a, b, 1);
            const int ra = 7 * (a - 1), cb = 7 * (b - 1);
            sm[0] += c.sel.mcasca(ra + 2, cb + 2, 1);
            sm[1] += c.sel.mcasca(ra + 6, cb + 2, 1);
            sm[2] += c.sel.mcasca(ra + 7, cb + 7, 1);
        }
    EXPECT_NEAR(s0, w0, 1e-12 * w0);
    EXPECT_NEAR(s1, w1, 1e-12 * std::fabs(w0));
    EXPECT_NEAR(s2, w2, 1e-12 * w2);
    EXPECT_NEAR(sm[0], w0, 1e-12 * w0);
    EXPECT_NEAR(sm[1], w1, 1e-12 * std::fabs(w0));
    EXPECT_NEAR(sm[2], w2, 1e-12 * w2);
    EXPECT_NEAR(s10, A, 1e-14);
    for (int a = 1; a <= 10; ++a)
        for (int s = 1; s <= 70; ++s) {
            EXPECT_EQ(c.sel.mcasca(7 * (a - 1) + 4, s, 1), 0.0);
            EXPECT_EQ(c.sel.mcasca(s, 7 * (a - 1) + 4, 1), 0.0);
        }
    // Components never couple: position x against director y is zero.
    EXPECT_EQ(c.sel.mcasca(1, 6, 1), 0.0);
    // The whole matrix: symmetric (to rounding: the node products are formed in either order),
    // and zero between different components of position or director.
    for (int i = 1; i <= 70; ++i)
        for (int j = 1; j <= 70; ++j) {
            EXPECT_NEAR(c.sel.mcasca(i, j, 1), c.sel.mcasca(j, i, 1), 1e-14 * w0) << i << "," << j;
            const int ki = (i - 1) % 7 + 1, kj = (j - 1) % 7 + 1;
            if (ki != kj && ki != kj + 4 && kj != ki + 4) {
                EXPECT_EQ(c.sel.mcasca(i, j, 1), 0.0) << i << "," << j;
            }
        }
}

namespace {

double cylinder_r3(double x, double) { return std::sqrt(9.0 - x * x) - 3.0; }

}  // namespace

// The load-integral matrix is the surface integral at the upper face of the FIRST layer. On a
// cylinder of radius R = 3 (axis along y, below the element) over the triangle x + y <= 1, the
// reference surface has the area int_0^1 (1 - x) R / sqrt(R^2 - x^2) dx
// = R asin(1/R) - R^2 + R sqrt(R^2 - 1); the parallel surface at distance d = e1 + h1/2 outward
// has (1 + d/R) times that. The first layer puts it at d = 0.3 (its mid-plane, the reference
// surface and the second layer's face would give 1.0667, 1 and 0.983 times the area). m10elem,
// the routine of one element, gives the matrix of the set-up.
TEST(ShellMass, LoadIntegralsOfACurvedElementAtTheFirstLayersUpperFace) {
    Model md = one_element({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, cylinder_r3);
    md.layers = {Layer{0.2, 0.2, 1}, Layer{0.1, -0.1, 1}};
    auto r = set_up(md);
    ASSERT_EQ(r->status, 0) << r->console;
    const double R = 3.0, d = 0.2 + 0.1;
    const double area = R * std::asin(1.0 / R) - R * R + R * std::sqrt(R * R - 1.0);
    double s10 = 0;
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 10; ++b) s10 += r->c->mdl.m10(a, b, 1);
    EXPECT_NEAR(s10, (1.0 + d / R) * area, 2e-3 * area);

    // m10elem gives the matrix of the set-up, from whatever m10 held.
    Ctx& c = *r->c;
    const auto m10 = c.mdl.m10.raw();
    c.mdl.m10.fill(-1.0);
    c.pw().iel = 1;
    driver::m10elem(c);
    EXPECT_EQ(c.mdl.m10.raw(), m10);
    c.pw().iel = 2;
    EXPECT_THROW(driver::m10elem(c), fort::FatalStop);
}

// With gama = 1.0 exactly the element has no inertia; any other value adds M a + c M v to the
// force, a = q/(beta dt^2) - qn, v = rn + gama dt a, and M (1 + c gama dt)/(beta dt^2) to the
// tangent.
TEST(ShellMass, InertiaOnlyWhenGamaIsNotOne) {
    Model md = flat_two_layers();
    md.damp = 0.3;
    auto r = set_up(md);
    Ctx& c = *r->c;
    auto& m = c.mdl;
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (long i = 1; i <= m.ndof; ++i) {
        c.drv.qn(i) = u(g);
        c.drv.rn(i) = u(g);
    }
    compute(c);
    std::vector<double> k1(70 * 70), f1(70);
    for (int i = 1; i <= 70; ++i) {
        f1[i - 1] = c.sel.fcas(i, 1);
        for (int j = 1; j <= 70; ++j) k1[(j - 1) * 70 + i - 1] = c.sel.kcas(i, j, 1);
    }
    for (double gama : {0.5, 1.0000001}) {
        c.drv.gama = gama;
        compute(c);
        const double beta = c.drv.beta, dt = c.drv.dt, cd = 0.3;
        const double fm = (1 + cd * gama * dt) / (beta * dt * dt);
        double v[71];
        for (int k = 1; k <= 10; ++k)
            for (int a = 1; a <= 7; ++a) {
                const int q = m.dof(m.inc(1, k), a);
                const double rn = a == 4 ? 0.0 : c.drv.rn(q), qn = a == 4 ? 0.0 : c.drv.qn(q);
                const double acc = c.drv.qcur(q) / (beta * dt * dt) - qn;
                v[7 * (k - 1) + a] = cd * rn + (1 + cd * gama * dt) * acc;
            }
        for (int i = 1; i <= 70; ++i) {
            double mv = 0;
            for (int j = 1; j <= 70; ++j) mv += c.sel.mcasca(i, j, 1) * v[j];
            EXPECT_NEAR(c.sel.fcas(i, 1) - f1[i - 1], mv, 1e-9 * (std::fabs(mv) + 1.0)) << i;
            for (int j = 1; j <= 70; ++j)
                EXPECT_NEAR(c.sel.kcas(i, j, 1) - k1[(j - 1) * 70 + i - 1], c.sel.mcasca(i, j, 1) * fm,
                            1e-9 * std::fabs(k1[(j - 1) * 70 + i - 1]) + 1e-6);
        }
    }
}

// Skew supports at element nodes 3 and 7 (node 7 in two entries): the element's matrix and force
// equal the dense T^T K T and T^T f of rbcelc applied entry by entry, which leaves T^T f in fel;
// node 7's force triples end as (R1 R2)^T of those before; with a 90 degree rotation about z at
// node 3 the force entries 15, 16 and 19, 20 trade places (one sign changed) and 17, 18, 21 stay.
TEST(ShellSkew, ElementRotationEqualsTheDenseForm) {
    auto r = set_up(flat_two_layers(), 0.5);
    Ctx& c = *r->c;
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) set_param(c, m.inc(1, k), 1, m.xcas(1, 1, k) * 1.001 + 0.002 * k);
    compute(c);
    std::vector<double> K(70 * 70), f(70);
    for (int i = 1; i <= 70; ++i) {
        f[i - 1] = c.sel.fcas(i, 1);
        for (int j = 1; j <= 70; ++j) K[(j - 1) * 70 + i - 1] = c.sel.kcas(i, j, 1);
    }
    const std::array<double, 9> R90 = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double t = 0.4, s = std::sin(t), co = std::cos(t);
    const std::array<double, 9> Rx = {1, 0, 0, 0, co, -s, 0, s, co};
    const std::array<double, 9> Ry = {co, 0, s, 0, 1, 0, -s, 0, co};
    m.nbc = 3;
    m.bcno.allocate(3);
    m.bcrot.allocate(3, 3, 3);
    const std::array<double, 9>* rots[3] = {&Rx, &R90, &Ry};
    const int nodes[3] = {7, 3, 7};
    for (int b = 0; b < 3; ++b) {
        m.bcno(b + 1) = m.inc(1, nodes[b]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.bcrot(b + 1, i + 1, j + 1) = (*rots[b])[3 * i + j];
    }
    driver::skew_mark_nodes(c);  // as the solution loop does at every step
    compute(c);
    std::vector<double> Kb(70 * 70), fb(70);
    for (int i = 1; i <= 70; ++i) {
        fb[i - 1] = c.sel.fcas(i, 1);
        for (int j = 1; j <= 70; ++j) Kb[(j - 1) * 70 + i - 1] = c.sel.kcas(i, j, 1);
    }
    // The dense form, entry by entry and node by node in the order of the element computation,
    // from the matrix and force before the rotations.
    for (int i = 1; i <= 70; ++i) {
        c.sel.fcas(i, 1) = f[i - 1];
        for (int j = 1; j <= 70; ++j) c.pw().kcas(i, j) = K[(j - 1) * 70 + i - 1];
    }
    c.pw().iel = 1;
    for (int b = 1; b <= m.nbc; ++b)
        for (int k = 1; k <= 10; ++k)
            if (m.inc(1, k) == m.bcno(b)) {
                m.ibc = b;
                m.noloc = k;
                shellel::rbcelc(c);
            }
    double kmax = 0;
    for (double x : K) kmax = std::max(kmax, std::fabs(x));
    for (int i = 1; i <= 70; ++i) {
        EXPECT_NEAR(fb[i - 1], c.sel.fcas(i, 1), 1e-12 * (std::fabs(f[i - 1]) + 1.0)) << i;
        for (int j = 1; j <= 70; ++j) EXPECT_NEAR(Kb[(j - 1) * 70 + i - 1], c.pw().kcas(i, j), 1e-13 * kmax);
        EXPECT_EQ(c.pw().fel(i), c.sel.fcas(i, 1));
    }
    // Node 7 in two entries: its force triples end as (Rx Ry)^T applied to those before.
    std::array<double, 9> R7{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int q = 0; q < 3; ++q) R7[3 * i + j] += Rx[3 * i + q] * Ry[3 * q + j];
    for (int o : {0, 4})
        for (int j = 0; j < 3; ++j) {
            double want = 0;
            for (int i = 0; i < 3; ++i) want += R7[3 * i + j] * f[42 + o + i];
            EXPECT_NEAR(fb[42 + o + j], want, 1e-12 * (std::fabs(want) + 1.0)) << o << " " << j;
        }
    // Node 3 turned 90 degrees about z: in both forms force entries 15, 16 and 19, 20 trade places
    // (one sign changed) and 17, 18, 21 stay.
    for (const auto* g : {&fb, &c.sel.fcas.raw()}) {
        const auto& r = *g;  // element 1 is the only element: entries 0..69
        EXPECT_NEAR(r[15 - 1], f[15], 1e-12 * std::fabs(f[15]) + 1e-9);
        EXPECT_NEAR(r[16 - 1], -f[14], 1e-12 * std::fabs(f[14]) + 1e-9);
        EXPECT_NEAR(r[19 - 1], f[19], 1e-12 * std::fabs(f[19]) + 1e-9);
        EXPECT_NEAR(r[20 - 1], -f[18], 1e-12 * std::fabs(f[18]) + 1e-9);
        for (int i : {17, 18, 21}) EXPECT_EQ(r[i - 1], f[i - 1]);
    }
}

// Set-up stops on a point whose reference Jacobian is not positive or not finite, naming element,
// layer and point: directors opposing the element normal (the mass routine on such an element),
// and a material direction along the normal (a whole run, which ends with a non-zero status and
// the message as the last line of saida).
TEST(ShellSetUp, BadReferenceJacobianStopsTheRun) {
    {
        auto r = set_up(flat_two_layers());
        Ctx& c = *r->c;
        for (int k = 1; k <= 10; ++k)
            for (int a = 5; a <= 7; ++a) c.mdl.xcas(1, a, k) = -c.mdl.xcas(1, a, k);
        const std::string msg = mass_stop_message(c);
        EXPECT_NE(msg.find("shell element 1, layer 1, surface point 1, thickness point 1"), std::string::npos) << msg;
        EXPECT_NE(msg.find("not positive"), std::string::npos) << msg;
    }
    Model md;
    plate_mesh(md, 2.0, 1.0, 2, 1);
    md.layers = {Layer{0.05, 0.0, 1}, Layer{0.05, 0.05, 2}};
    Material m2;
    m2.dir[0] = 0.0;
    m2.dir[2] = 2.0;
    md.mats.push_back(m2);
    auto r = run(md);
    EXPECT_NE(r->status, 0);
    const auto lines = testfiles::read_lines(r->dir.p / "saida");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("shell element 1, layer 2, surface point 1, thickness point 1"), std::string::npos)
        << lines.back();
    EXPECT_NE(lines.back().find("not finite"), std::string::npos) << lines.back();
}

// Directors that lean from the normal of a flat element: nodal directors (-x/R, 0, 1) (not of
// unit length, which the interpolation holds exactly) give the thickness lines of a fan that
// meets at the height R above the element. Along them the reference Jacobian is
// det[a1 + z d1, a2 + z d2, v] = det[a1, a2, e_z] (1 - z/R): positive below z = R, nowhere zero
// below the reference surface, so a section centred on it may be 2R thick. With R = 0.02 the
// upper layer's thickness points (0.025 -+ 0.7746 x 0.01) lie beyond it: the set-up stops naming
// the element, the node whose director leans most (corner (1, 0, 0): atan(1/R) = 88.9 degrees)
// and the heights and the thickness allowed.
TEST(ShellSetUp, DirectorsLeaningFromTheNormalStopNamingTheThicknessAllowed) {
    auto r = set_up(flat_two_layers());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    const double R = 0.02;
    int corner = 0;
    for (int k = 1; k <= 10; ++k) {
        const double x = c.mdl.xcas(1, 1, k);
        if (x == 1.0 && c.mdl.xcas(1, 2, k) == 0.0) corner = k;
        c.mdl.xcas(1, 5, k) = -x / R;
        c.mdl.xcas(1, 6, k) = 0.0;
        c.mdl.xcas(1, 7, k) = 1.0;
    }
    ASSERT_NE(corner, 0);
    const std::string msg = mass_stop_message(c);
    EXPECT_NE(msg.find("pavimento.txt, shell element 1, layer 2, surface point 1, thickness point 2: the reference "
                       "Jacobian determinant is not positive"),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("node " + std::to_string(c.mdl.inc(1, corner)) + " (local node " + std::to_string(corner) +
                       ") is a fold where shell elements 1 meet"),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("leans 88.9 degrees"), std::string::npos) << msg;
    EXPECT_NE(msg.find("cross at 0.02 about the reference surface (and not below it), which allows a section of "
                       "thickness 0.04 at most (centred), while section 1 reaches from -0.05 to 0.035"),
              std::string::npos)
        << msg;
}

// Directors that follow the normals of a curved element: on the bowl z = (x^2 + y^2)/2 the
// principal radii at distance r from the axis are (1 + r^2)^(3/2) and (1 + r^2)^(1/2), both
// above the surface, so the thickness lines first cross at the height sqrt(1 + r^2) over each
// point and nowhere below it. A section 3 thick reaches beyond 1 with its outer thickness points:
// the set-up stops, naming the height of the crossing, the smallest of sqrt(1 + r^2) over the
// element's surface points (within the cubic interpolation of the directors, 2 %), and twice it
// as the thickness allowed.
TEST(ShellSetUp, CurvedElementThickerThanItsRadiusStopsNamingTheThicknessAllowed) {
    auto bowl = [](double x, double y) { return 0.5 * (x * x + y * y); };
    Model md = one_element({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, +bowl);
    md.layers = {Layer{3.0, 0.0, 1}};
    auto r = set_up(md);
    EXPECT_NE(r->status, 0);
    const auto lines = testfiles::read_lines(r->dir.p / "saida");
    ASSERT_FALSE(lines.empty());
    const std::string msg = lines.back();
    EXPECT_NE(msg.find("pavimento.txt, shell element 1, layer 1, surface point"), std::string::npos) << msg;
    const std::string follow = "the element's directors follow its normals, and its thickness lines cross where its "
                               "surface curves, at ";
    const auto at = msg.find(follow);
    ASSERT_NE(at, std::string::npos) << msg;
    const double hi = std::stod(msg.substr(at + follow.size()));
    EXPECT_NE(msg.find("about the reference surface (and not below it)"), std::string::npos) << msg;
    // The surface points of the element: the reader's table B, mapped to (x, y) = (xi, eta).
    const auto& m = r->c->mdl;
    double want = HUGE_VAL;
    for (int ig = 1; ig <= m.npgb; ++ig) {
        const double x = m.ptB(ig, 1), y = m.ptB(ig, 2);
        want = std::min(want, std::sqrt(1.0 + x * x + y * y));
    }
    EXPECT_NEAR(hi, want, 0.02 * want) << msg;
    const std::string allows = "which allows a section of thickness ";
    const auto t = msg.find(allows);
    ASSERT_NE(t, std::string::npos) << msg;
    EXPECT_NEAR(std::stod(msg.substr(t + allows.size())), 2 * hi, 1e-3 * hi) << msg;
}

// A material direction along the element normal at an element node only: the bowl
// z = (x^2 + y^2)/2 over the triangle (1, 0), (0, 1), (0, 0) has the normal (0, 0, 1) at its node
// 10 (the cubic element holds the quadratic exactly) and normals tilted by at least 8 degrees at
// the integration points (none lies closer than 0.1 to the origin). The set-up stops naming the
// element, the layer, the material and its direction, and the node; a direction with a component
// in the plane passes.
TEST(ShellSetUp, MaterialDirectionAlongTheNormalAtANodeStopsTheSetUp) {
    auto bowl = [](double x, double y) { return 0.5 * (x * x + y * y); };
    struct Case {
        int layer_of_bad;  // 0: no layer has the bad direction
        const char* what;
    };
    const Case cases[] = {
        {1, "shell element 1, layer 1, node 10 (local node 10): the direction (0, 0, 2) of material 2 is parallel to "
            "the element normal"},
        {2, "shell element 1, layer 2, node 10 (local node 10): the direction (0, 0, 2) of material 2 is parallel to "
            "the element normal"},
        {0, ""},
    };
    for (const auto& cs : cases) {
        Model md = one_element({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, +bowl);
        Material bad;
        bad.dir[0] = 0.0;
        bad.dir[2] = 2.0;
        md.mats.push_back(bad);
        md.layers = {Layer{0.02, -0.01, cs.layer_of_bad == 1 ? 2 : 1}, Layer{0.02, 0.01, cs.layer_of_bad == 2 ? 2 : 1}};
        auto r = set_up(md);
        if (cs.layer_of_bad == 0) {
            EXPECT_EQ(r->status, 0) << r->console;
            continue;
        }
        EXPECT_NE(r->status, 0);
        const auto lines = testfiles::read_lines(r->dir.p / "saida");
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(cs.what), std::string::npos) << lines.back();
    }
}
