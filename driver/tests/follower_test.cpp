// Follower loads as they act in the iterations: the shell pressure on the current surface and the
// follower loads of frame nodes on their current section vectors, with their load stiffness.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "driver/follower.hpp"
#include "model/numerics.hpp"
#include "timeloop_fixture.hpp"

namespace {

// Shape functions and derivatives of the cubic triangle at the 7 points of surface table B.
struct SurfaceRule {
    std::vector<double> sf, d1, d2, w;
    int np = 0;
    SurfaceRule() {
        model::ModelState m;
        model::qtri7b(m);
        np = 7;
        PointWork pw;
        pw.sf.allocate(10);
        pw.dsf.allocate(10, 2);
        for (int g = 1; g <= np; ++g) {
            pw.xi = m.ptB(g, 1);
            pw.eta = m.ptB(g, 2);
            model::ftri10(pw);
            for (int i = 1; i <= 10; ++i) {
                sf.push_back(pw.sf(i));
                d1.push_back(pw.dsf(i, 1));
                d2.push_back(pw.dsf(i, 2));
            }
            w.push_back(m.wB(g));
        }
    }
};

// Node positions of a straight-sided triangle with corners A (node 1), B (node 4), C (node 10):
// node at natural coordinates (xi, eta) is xi A + eta B + (1 - xi - eta) C.
void flat_triangle(const double A[3], const double B[3], const double C[3], double x[10][3]) {
    for (int k = 1; k <= 10; ++k) {
        double xi, eta;
        model::triangle_node_point(k, xi, eta);
        for (int a = 0; a < 3; ++a) x[k - 1][a] = xi * A[a] + eta * B[a] + (1 - xi - eta) * C[a];
    }
}

}  // namespace

// A uniform pressure q on a flat straight-sided triangle of area A: the consistent nodal shares
// of the resultant q A are 1/30 at each corner, 3/40 at each side node and 9/20 at the centroid
// node (the integrals of the cubic shape functions over the triangle), all along the normal
// t1 x t2 of the corner order 10 -> 1, 10 -> 4. Turned in space, the forces turn with it.
TEST(FollowerPressure, FlatTriangleSharesAlongTheCurrentNormal) {
    SurfaceRule r;
    const double share[10] = {1.0 / 30, 3.0 / 40, 3.0 / 40, 1.0 / 30, 3.0 / 40, 9.0 / 20, 3.0 / 40, 3.0 / 40, 3.0 / 40, 1.0 / 30};
    struct Case {
        double A[3], B[3], C[3], normal[3], area;
    } cases[] = {
        // in the plane z = 0, area 3 (legs 2 and 3), normal +z
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 0}, {0, 0, 1}, 3.0},
        // the same triangle stood up in the plane x = 1 (y -> y, z -> x): normal -x... 1 x z = -y
        {{1, 0, 2}, {1, 3, 0}, {1, 0, 0}, {1, 0, 0}, 3.0},
    };
    for (const auto& cs : cases) {
        double x[10][3], q[10], F[30], K[900];
        flat_triangle(cs.A, cs.B, cs.C, x);
        // the normal of the corner order, from the two sides at corner 10
        double s1[3], s2[3], n[3];
        for (int a = 0; a < 3; ++a) {
            s1[a] = cs.A[a] - cs.C[a];
            s2[a] = cs.B[a] - cs.C[a];
        }
        model::cross(s1, s2, n);
        const double len = std::sqrt(model::dot(n, n));
        for (int j = 0; j < 10; ++j) q[j] = -5000.0;
        driver::shell_pressure_load(x, q, 0.5, r.np, r.sf.data(), r.d1.data(), r.d2.data(), r.w.data(), F, K);
        for (int i = 0; i < 10; ++i) {
            for (int a = 0; a < 3; ++a) {
                // the rule's constants are tabulated to about 1e-8
                const double expect = -5000.0 * 0.5 * cs.area * share[i] * n[a] / len;
                EXPECT_NEAR(F[3 * i + a], expect, 1e-7 * std::fabs(expect) + 1e-9) << i << " " << a;
            }
        }
    }
}

// The load stiffness is the derivative of the nodal forces: against central differences on a
// curved element with a pressure varying over it.
TEST(FollowerPressure, LoadStiffnessIsTheDerivativeOfTheForces) {
    SurfaceRule r;
    double x[10][3], q[10];
    const double A[3] = {2, 0.1, 0}, B[3] = {0.2, 3, 0.3}, C[3] = {0, 0, 0};
    flat_triangle(A, B, C, x);
    for (int j = 0; j < 10; ++j) {
        x[j][2] += 0.3 * std::sin(1.0 + j) ;  // a curved, warped element
        q[j] = 2.0 + 0.5 * j;
    }
    double F[30], K[900], Fp[30], Fm[30], Kx[900];
    driver::shell_pressure_load(x, q, 1.3, r.np, r.sf.data(), r.d1.data(), r.d2.data(), r.w.data(), F, K);
    const double h = 1e-6;
    double worst = 0, scale = 0;
    for (int k = 0; k < 30; ++k) {
        double xp[10][3], xm[10][3];
        for (int j = 0; j < 10; ++j)
            for (int a = 0; a < 3; ++a) xp[j][a] = xm[j][a] = x[j][a];
        xp[k / 3][k % 3] += h;
        xm[k / 3][k % 3] -= h;
        driver::shell_pressure_load(xp, q, 1.3, r.np, r.sf.data(), r.d1.data(), r.d2.data(), r.w.data(), Fp, Kx);
        driver::shell_pressure_load(xm, q, 1.3, r.np, r.sf.data(), r.d1.data(), r.d2.data(), r.w.data(), Fm, Kx);
        for (int i = 0; i < 30; ++i) {
            const double fd = (Fp[i] - Fm[i]) / (2 * h);
            worst = std::max(worst, std::fabs(fd - K[i * 30 + k]));
            scale = std::max(scale, std::fabs(fd));
        }
    }
    EXPECT_GT(scale, 0.1);
    EXPECT_LT(worst, 1e-7 * scale);
    // not symmetric: a single element's pressure stiffness has an antisymmetric part
    double asym = 0;
    for (int i = 0; i < 30; ++i)
        for (int k = 0; k < 30; ++k) asym = std::max(asym, std::fabs(K[i * 30 + k] - K[k * 30 + i]));
    EXPECT_GT(asym, 1e-3 * scale);
}

// The pressure stiffness summed over a closed surface is symmetric (the pressure of a closed
// volume has a potential, p times the volume): the eight faces of an octahedron, each a flat
// cubic triangle, with their nodes shared, where the surface rule (degree 5) integrates the forces
// and their derivatives exactly. (Bent faces leave an asymmetry of the rule's error: 2 % of the
// largest entry with a bend of 0.05 y z across the faces, against 150 % for one face alone.)
TEST(FollowerPressure, ClosedSurfaceStiffnessIsSymmetric) {
    SurfaceRule r;
    const double V[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1.2, 0}, {0, 0, 1}, {0, 0.1, -0.9}};
    // faces (A, B, C) with outward normal (A - C) x (B - C)
    const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    // global nodes: the node of face f at natural point k is identified by its position
    std::vector<std::array<double, 3>> nodes;
    auto node_of = [&](const double* p) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (std::fabs(nodes[i][0] - p[0]) + std::fabs(nodes[i][1] - p[1]) + std::fabs(nodes[i][2] - p[2]) < 1e-6)
                return static_cast<int>(i);
        nodes.push_back({p[0], p[1], p[2]});
        return static_cast<int>(nodes.size() - 1);
    };
    std::vector<std::array<int, 10>> inc;
    std::vector<std::array<double, 30>> xs;
    for (const auto& f : faces) {
        double x[10][3];
        flat_triangle(V[f[0]], V[f[1]], V[f[2]], x);
        std::array<int, 10> e{};
        std::array<double, 30> xe{};
        for (int k = 0; k < 10; ++k) {
            // a small curvature, the same at a shared node whatever face forms it
            // the node stations are single-precision thirds: one node of an edge is formed from
            // both faces within 1e-7, and each face takes the node's one position
            e[k] = node_of(x[k]);
            for (int a = 0; a < 3; ++a) xe[3 * k + a] = nodes[e[k]][a];
        }
        inc.push_back(e);
        xs.push_back(xe);
    }
    const std::size_t n = nodes.size() * 3;
    std::vector<double> Kg(n * n, 0.0), Fg(n, 0.0);
    for (std::size_t f = 0; f < inc.size(); ++f) {
        double x[10][3], q[10], F[30], K[900];
        for (int k = 0; k < 10; ++k) {
            for (int a = 0; a < 3; ++a) x[k][a] = xs[f][3 * k + a];
            q[k] = 7.0;
        }
        driver::shell_pressure_load(x, q, 1.0, r.np, r.sf.data(), r.d1.data(), r.d2.data(), r.w.data(), F, K);
        for (int i = 0; i < 30; ++i) {
            const std::size_t gi = 3 * static_cast<std::size_t>(inc[f][i / 3]) + i % 3;
            Fg[gi] += F[i];
            for (int k = 0; k < 30; ++k)
                Kg[gi * n + 3 * static_cast<std::size_t>(inc[f][k / 3]) + k % 3] += K[i * 30 + k];
        }
    }
    double big = 0, asym = 0, resultant[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        resultant[i % 3] += Fg[i];
        for (std::size_t k = 0; k < n; ++k) {
            big = std::max(big, std::fabs(Kg[i * n + k]));
            asym = std::max(asym, std::fabs(Kg[i * n + k] - Kg[k * n + i]));
        }
    }
    EXPECT_GT(big, 1.0);
    // the faces are cubic polynomials integrated with a rule of degree 5: symmetric to its error
    EXPECT_EQ(nodes.size(), 38u);  // 6 corners, 2 on each of 12 edges, 1 in each of 8 faces
    EXPECT_LT(asym, 1e-3 * big);
    // a uniform pressure on a closed surface has no resultant
    for (double s : resultant) EXPECT_NEAR(s, 0.0, 1e-3 * 7.0);
}

// Frame node: the six values are the components on (vn, vm, vm x vn) of the generalised forces on
// vn and vm; a load M on the third (axial) component of vn is a moment M about vm that turns with
// the section, whose work on a rotation by dtheta about vm is M dtheta; M on the third of vm with
// the sign turned, a moment about vn; -M/2 on the second of vn with M/2 on the first of vm, a twist.
TEST(FollowerFrameNode, MomentAboutTheSecondVectorTurnsWithTheSection) {
    const double M = 3.5;
    struct Case {
        double P[6];
        int axis;  // 0: about vn, 1: about vm, 2: about the axis vm x vn
    } cases[] = {{{0, 0, M, 0, 0, 0}, 1}, {{0, 0, 0, 0, 0, -M}, 0}, {{0, -M / 2, 0, M / 2, 0, 0}, 2}};
    for (const auto& cs : cases)
        for (double angle : {0.0, 0.7, 2.9}) {
            // the section turned by `angle` about the y axis, the member's axis first along z
            const double ca = std::cos(angle), sa = std::sin(angle);
            const double vn[3] = {ca, 0, -sa}, vm[3] = {0, 1, 0};
            double t[3];
            model::cross(vm, vn, t);
            const double* axis = cs.axis == 0 ? vn : cs.axis == 1 ? vm : t;
            double F[6], K[36];
            driver::frame_node_load(cs.P, 2.0, vn, vm, F, K);
            // virtual rotation dtheta about each of the three axes: dv = dtheta w x v
            const double* axes[3] = {vn, vm, t};
            for (int k = 0; k < 3; ++k) {
                double dvn[3], dvm[3];
                model::cross(axes[k], vn, dvn);
                model::cross(axes[k], vm, dvm);
                const double work = model::dot(F, dvn) + model::dot(F + 3, dvm);
                EXPECT_NEAR(work, axes[k] == axis ? 2.0 * M : 0.0, 1e-14) << cs.axis << " " << k << " " << angle;
            }
        }
}

TEST(FollowerFrameNode, LoadStiffnessIsTheDerivativeOfTheForces) {
    const double P[6] = {0.3, -1.1, 2.0, 0.7, 0.4, -1.6};
    double v[6] = {0.9, 0.2, -0.3, 0.1, 1.05, 0.25};
    double F[6], K[36], Fp[6], Fm[6], Kx[36];
    driver::frame_node_load(P, 1.7, v, v + 3, F, K);
    const double h = 1e-6;
    for (int k = 0; k < 6; ++k) {
        double vp[6], vm[6];
        for (int a = 0; a < 6; ++a) vp[a] = vm[a] = v[a];
        vp[k] += h;
        vm[k] -= h;
        driver::frame_node_load(P, 1.7, vp, vp + 3, Fp, Kx);
        driver::frame_node_load(P, 1.7, vm, vm + 3, Fm, Kx);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR((Fp[i] - Fm[i]) / (2 * h), K[i * 6 + k], 1e-8) << i << " " << k;
    }
}

// A follower load along a frame element: the forces are the load integrals times the intensities
// along the current unit vectors, and their derivative with respect to the vectors is the load
// stiffness (against central differences).
TEST(FollowerFrameElement, ForcesAlongTheVectorsAndTheirDerivative) {
    const int np = 3;
    const double mp[9] = {0.4, 0.1, -0.05, 0.1, 1.2, 0.1, -0.05, 0.1, 0.4};
    const double q[3] = {2.0, 3.0, 4.0};
    double u[9] = {1.0, 0.0, 0.0, 0.9, 0.3, 0.1, 0.2, 1.1, -0.3};
    double F[9], K[81], Fp[9], Fm[9], Kx[81];
    driver::frame_element_load(np, mp, q, 0.5, u, F, K);
    // node 1: u_1 = e1 is unit: its share along e1 alone
    for (int i = 0; i < 3; ++i) {
        double expect[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j) {
            const double len = std::sqrt(u[3 * j] * u[3 * j] + u[3 * j + 1] * u[3 * j + 1] + u[3 * j + 2] * u[3 * j + 2]);
            for (int a = 0; a < 3; ++a) expect[a] += 0.5 * mp[i * 3 + j] * q[j] * u[3 * j + a] / len;
        }
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(F[3 * i + a], expect[a], 1e-14);
    }
    const double h = 1e-6;
    for (int k = 0; k < 9; ++k) {
        double up[9], um[9];
        for (int a = 0; a < 9; ++a) up[a] = um[a] = u[a];
        up[k] += h;
        um[k] -= h;
        driver::frame_element_load(np, mp, q, 0.5, up, Fp, Kx);
        driver::frame_element_load(np, mp, q, 0.5, um, Fm, Kx);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR((Fp[i] - Fm[i]) / (2 * h), K[i * 9 + k], 1e-8) << i << " " << k;
    }
}

// The control record of a follower load along a frame element: intensities linear from the first
// to the last node; a stage or element outside the model, or another vector, stops at its line.
TEST(FollowerFrameElement, ControlRecordAndItsRefusals) {
    auto c = tl::make_model({12, 12, 12, 12}, 12);
    tl::add_elements(*c, 0, 1, 4);
    c->mdl.nfc = 2;
    const auto ok = driver::parse_control_text("frame_pressure 2 1 VM 3 6\n", "controle.txt");
    driver::take_frame_pressure(*c, ok.at(0));
    const auto& fp = c->drv.follower.frame_pressures.at(0);
    EXPECT_EQ(fp.stage, 2);
    EXPECT_EQ(fp.element, 1);
    EXPECT_EQ(fp.vector, 2);
    ASSERT_EQ(fp.q.size(), 4u);
    const double expect[4] = {3, 4, 5, 6};
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(fp.q[j], expect[j]);
    for (const char* bad : {"frame_pressure 3 1 vm 1 1", "frame_pressure 1 2 vm 1 1", "frame_pressure 1 1 vx 1 1",
                            "frame_pressure 1 1 vm 1", "frame_pressure 1 1 vm 1 x"}) {
        const auto r = driver::parse_control_text(std::string("# c\n") + bad + "\n", "controle.txt");
        try {
            driver::take_frame_pressure(*c, r.at(0));
            ADD_FAILURE() << bad;
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.line, 2) << bad;
        }
    }
}
