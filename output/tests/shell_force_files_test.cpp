// The shell force and moment files of a simply supported cross-ply plate against the Navier
// solution of first-order shear deformation theory: every layer is summed in the axes of the
// section, whichever direction its material is turned by.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "model/context.hpp"
#include "verification/model_files.hpp"

namespace {

using verify::Lattice;
using verify::ShellLayer;
using verify::ShellMaterial;
using verify::ShellSections;
using verify::Vec3;

// ---- reference: Navier double series of a simply supported (hard) cross-ply plate

// A ply in the plate's axes x, y: plane-stress stiffnesses, transverse shear moduli of the planes
// x-z and y-z, and its faces z0 < z1.
struct Ply {
    double q11, q22, q12, q66, gxz, gyz, z0, z1;
};

// A ply of longitudinal modulus e1, transverse e2, ratio nu12, in-plane shear g12 and transverse
// shears g13 (along the fibre) and g23, its fibres along x (turned = false) or along y.
Ply ply(double e1, double e2, double nu12, double g12, double g13, double g23, bool turned, double z0, double z1) {
    const double nu21 = nu12 * e2 / e1, d = 1.0 - nu12 * nu21;
    Ply p{e1 / d, e2 / d, nu12 * e2 / d, g12, g13, g23, z0, z1};
    if (turned) {
        std::swap(p.q11, p.q22);
        std::swap(p.gxz, p.gyz);
    }
    return p;
}

struct PlateValues {
    double mx, my;  // moments (integrals of z sigma_xx, z sigma_yy) at (xm, ym)
    double qx;      // shear force (integral of sigma_xz) at (xq, yq)
};

// Transverse shear stiffness of one plane from the equilibrium shear profile of cylindrical
// bending: sigma = qbar(z) z kappa, tau(z) = Q g(z) with g(z) = -integral from the bottom of
// qbar z dz / d, d = integral of qbar z^2 dz; the stiffness H is the one whose energy Q^2 / (2 H)
// equals the integral of tau^2 / (2 G). g is quadratic within a ply, so three Gauss points a ply
// integrate g^2 exactly.
double equilibrium_shear_stiffness(const std::vector<Ply>& plies, bool xz) {
    double d = 0;
    for (const auto& p : plies) d += (xz ? p.q11 : p.q22) * (std::pow(p.z1, 3) - std::pow(p.z0, 3)) / 3.0;
    double g0 = 0, flex = 0;
    const double r = std::sqrt(0.6), gx[3] = {-r, 0.0, r}, gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    for (const auto& p : plies) {
        const double q = xz ? p.q11 : p.q22, G = xz ? p.gxz : p.gyz, c = 0.5 * (p.z0 + p.z1), hh = 0.5 * (p.z1 - p.z0);
        for (int k = 0; k < 3; ++k) {
            const double z = c + hh * gx[k], g = g0 - q * (z * z - p.z0 * p.z0) / (2.0 * d);
            flex += hh * gw[k] * g * g / G;
        }
        g0 -= q * (p.z1 * p.z1 - p.z0 * p.z0) / (2.0 * d);
    }
    return 1.0 / flex;
}

// Plate [0, a] x [0, b] under a uniform load q along +z; w = 0, the tangential displacement and the
// tangential rotation held on every edge. w, phi_x, phi_y = sums of W sin sin, X cos sin, Y sin cos
// over odd m, n up to terms; Mx = D11 phi_x,x + D12 phi_y,y, My = D12 phi_x,x + D22 phi_y,y,
// Qx = H55 (phi_x + w,x) with the equilibrium shear stiffnesses.
PlateValues navier(const std::vector<Ply>& plies, double a, double b, double q, double xm, double ym, double xq,
                   double yq, int terms) {
    double D11 = 0, D22 = 0, D12 = 0, D66 = 0;
    for (const auto& p : plies) {
        const double f = (std::pow(p.z1, 3) - std::pow(p.z0, 3)) / 3.0;
        D11 += p.q11 * f;
        D22 += p.q22 * f;
        D12 += p.q12 * f;
        D66 += p.q66 * f;
    }
    const double H55 = equilibrium_shear_stiffness(plies, true), H44 = equilibrium_shear_stiffness(plies, false);
    const double pi = std::acos(-1.0);
    PlateValues v{0, 0, 0};
    for (int m = 1; m <= terms; m += 2)
        for (int n = 1; n <= terms; n += 2) {
            const double al = m * pi / a, be = n * pi / b, Q = 16.0 * q / (pi * pi * m * n);
            const double s11 = H55 * al * al + H44 * be * be, s12 = H55 * al, s13 = H44 * be;
            const double s22 = D11 * al * al + D66 * be * be + H55, s23 = (D12 + D66) * al * be;
            const double s33 = D66 * al * al + D22 * be * be + H44;
            // s {W, X, Y} = {Q, 0, 0}, by Cramer's rule.
            const double det = s11 * (s22 * s33 - s23 * s23) - s12 * (s12 * s33 - s23 * s13) + s13 * (s12 * s23 - s22 * s13);
            const double W = Q * (s22 * s33 - s23 * s23) / det;
            const double X = -Q * (s12 * s33 - s13 * s23) / det;
            const double Y = Q * (s12 * s23 - s13 * s22) / det;
            const double sm = std::sin(al * xm) * std::sin(be * ym);
            v.mx -= (al * D11 * X + be * D12 * Y) * sm;
            v.my -= (al * D12 * X + be * D22 * Y) * sm;
            v.qx += H55 * (X + al * W) * std::cos(al * xq) * std::sin(be * yq);
        }
    return v;
}

// The series in the thin isotropic limit gives the classical plate's published coefficients
// (Timoshenko and Woinowsky-Krieger, Theory of Plates and Shells, table 8, nu = 0.3): at the
// centre of a square plate Mx = 0.0479 q a^2, at the middle of an edge Qx = 0.338 q a.
TEST(ShellForceFiles, NavierReferenceGivesTheClassicalPlate) {
    const double E = 1.0, nu = 0.3, G = E / (2 * (1 + nu)), h = 1e-3;
    const std::vector<Ply> iso = {ply(E, E, nu, G, G, G, false, -h / 2, h / 2)};
    const PlateValues v = navier(iso, 1.0, 1.0, 1.0, 0.5, 0.5, 0.0, 0.5, 1999);
    EXPECT_NEAR(v.mx, 0.0479, 0.0001);
    EXPECT_NEAR(v.qx, 0.338, 0.001);
    // A homogeneous section has the shear stiffness 5/6 G h.
    EXPECT_NEAR(equilibrium_shear_stiffness(iso, true), 5.0 / 6.0 * G * h, 1e-12 * G * h);
}

// ---- the plate run

// The value at output node `node` of the last list titled `title` in a viewer file.
double list_value(const std::filesystem::path& file, const std::string& title, int node) {
    const auto lines = testfiles::read_lines(file);
    double v = NAN;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream head(lines[i]);
        std::string t;
        if (!(head >> t) || t != title) continue;
        std::istringstream row(lines.at(i + static_cast<std::size_t>(node)));
        double x[4];
        if (row >> x[0] >> x[1] >> x[2] >> x[3]) v = x[3];
    }
    return v;
}

struct PlateFiles {
    double normalx_c, mxz_c, myz_c;  // centre: normalx, momentoxz, momentoyz
    double qxz_e, qyz_e;             // middle of the edge x = 0: cortantexz, cortanteyz
};

// The plate [0, 1]^2, h = 0.05, [0/90/0] in equal plies (E1 / E2 = 25, G12 = G13 = 0.5 E2,
// G23 = 0.2 E2, ratios 0.25), 2 kPa downwards as consistent nodal forces, cells x cells of two
// cubic triangles each. The 90-degree ply is the same material turned by its direction, or
// written with the constants of its axes exchanged (every layer then shares the direction x).
PlateFiles run_plate(bool turned, int cells) {
    const double E2 = 1e10, E1 = 25 * E2, G12 = 0.5 * E2, G23 = 0.2 * E2, nu = 0.25, a = 1.0, h = 0.05, q = 2000;
    const Lattice lat{cells, cells};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a, t * a, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.tol = 1e-10;
    verify::Stage st;
    st.ccarga[0] = 0;
    st.ccarga[1] = 1.0;
    auto hold = [&](int node, std::initializer_list<int> slots) {
        auto& v = st.shell_fix[node];
        if (v.empty()) v.assign(7, 0);
        for (int k : slots) v[k - 1] = 1;
    };
    const int last = lat.ni() - 1;
    for (int j = 0; j <= last; ++j) {
        // x = 0, a: deflection, displacement along y and the director's y component held.
        for (int i : {0, last}) hold(lat.node(i, j), {2, 3, 6});
        // y = 0, a: deflection, displacement along x and the director's x component held.
        for (int i : {0, last}) hold(lat.node(j, i), {1, 3, 5});
    }
    // Consistent nodal forces of a uniform pressure on a flat cubic triangle: 1/30 of the
    // resultant at each corner, 3/40 at each side node, 9/20 at the centroid.
    for (const auto& tri : m.shells) {
        const Vec3 A = m.nodes[tri[0] - 1], B = m.nodes[tri[3] - 1], C = m.nodes[tri[9] - 1];
        const double area = 0.5 * std::fabs((A.x - C.x) * (B.y - C.y) - (B.x - C.x) * (A.y - C.y));
        for (int k = 0; k < 10; ++k) {
            const double share = (k == 0 || k == 3 || k == 9) ? 1.0 / 30 : k == 5 ? 9.0 / 20 : 3.0 / 40;
            auto& row = st.loads[tri[k]];
            if (row.empty()) row.assign(m.ndofp, 0.0);
            row[2] -= share * q * area;
        }
    }
    m.stages.push_back(st);

    ShellSections sec;
    const ShellMaterial zero{E1, E2, E2, nu, nu, nu, 0.0, G12, G12, G23, Vec3{1, 0, 0}};
    ShellMaterial ninety = zero;
    if (turned)
        ninety.dir = Vec3{0, 1, 0};
    else
        ninety = ShellMaterial{E2, E1, E2, nu, nu, nu, 0.0, G12, G23, G12, Vec3{1, 0, 0}};
    sec.materials = {zero, ninety};
    sec.types = {{ShellLayer{h / 3, -h / 3, 1}, ShellLayer{h / 3, 0.0, 2}, ShellLayer{h / 3, h / 3, 1}}};

    testfiles::TempDir tmp("shell_force_files");
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(tmp.p.string());
    c->io.capture_console((tmp.p / "console.txt").string());
    driver::analise(*c);
    c->io.flush_all();
    const int centre = lat.node(last / 2, last / 2), edge = lat.node(0, last / 2);
    const auto f1 = tmp.p / "esforcos1.txt", f2 = tmp.p / "esforcos2.txt";
    return {list_value(f1, "normalx", centre), list_value(f2, "momentoxz", centre), list_value(f2, "momentoyz", centre),
            list_value(f1, "cortantexz", edge), list_value(f1, "cortanteyz", edge)};
}

// The files hold the plate's resultants in the axes of the section's first layer (here x, y, z):
// at the centre momentoxz = Mx, momentoyz = My, at the middle of the edge x = 0 cortantexz = Qx
// and cortanteyz = Qy = 0 by symmetry, whichever way the middle ply is written. Summing each
// layer in its own axes put the turned ply's sigma_yy into the list of sigma_xx (and its -sigma_xz
// into that of sigma_yz): the turned plate wrote Mx 3 % too large, My 40 % too small, and at the
// edge half of Qx under cortanteyz.
TEST(ShellForceFiles, CrossPlyPlateResultantsInTheSectionAxes) {
    const double E2 = 1e10, E1 = 25 * E2, G12 = 0.5 * E2, G23 = 0.2 * E2, nu = 0.25, h = 0.05;
    const std::vector<Ply> plies = {ply(E1, E2, nu, G12, G12, G23, false, -h / 2, -h / 6),
                                    ply(E1, E2, nu, G12, G12, G23, true, -h / 6, h / 6),
                                    ply(E1, E2, nu, G12, G12, G23, false, h / 6, h / 2)};
    const PlateValues ref = navier(plies, 1.0, 1.0, -2000.0, 0.5, 0.5, 0.0, 0.5, 1999);
    ASSERT_LT(ref.mx, 0.0);
    ASSERT_LT(ref.my, 0.0);
    ASSERT_LT(ref.qx, 0.0);
    PlateFiles got[2];
    for (bool turned : {true, false}) {
        SCOPED_TRACE(turned ? "middle ply turned by its direction" : "middle ply with exchanged constants");
        const PlateFiles f = got[turned ? 0 : 1] = run_plate(turned, 8);
        EXPECT_NEAR(f.mxz_c, ref.mx, 0.015 * std::fabs(ref.mx));
        EXPECT_NEAR(f.myz_c, ref.my, 0.03 * std::fabs(ref.my));
        EXPECT_NEAR(f.qxz_e, ref.qx, 0.02 * std::fabs(ref.qx));
        EXPECT_NEAR(f.qyz_e, 0.0, 0.02 * std::fabs(ref.qx));
        // No membrane force in a symmetric plate's bending.
        EXPECT_NEAR(f.normalx_c, 0.0, 1e-3 * std::fabs(ref.qx));
    }
    // The two ways of writing the section give one result.
    EXPECT_NEAR(got[0].mxz_c, got[1].mxz_c, 1e-3 * std::fabs(ref.mx));
    EXPECT_NEAR(got[0].myz_c, got[1].myz_c, 1e-3 * std::fabs(ref.mx));
    EXPECT_NEAR(got[0].qxz_e, got[1].qxz_e, 1e-3 * std::fabs(ref.qx));
    EXPECT_NEAR(got[0].qyz_e, got[1].qyz_e, 1e-3 * std::fabs(ref.qx));
}

}  // namespace
