// The first-order plate theory that the verification suite's cross-ply plates are judged by,
// against published closed forms: the homogeneous plate's shear correction 5/6, the thin plate's
// deflection, moment and shear force coefficients and the moderately thick isotropic plate.
#include <gtest/gtest.h>

#include "verification/laminate_theory.hpp"

namespace {

using verify::laminate::Ply;

// Stiffnesses of a homogeneous isotropic plate of thickness h.
verify::laminate::Stiffness isotropic(double E, double nu, double h) {
    const double G = E / (2 * (1 + nu));
    return verify::laminate::cross_ply_stiffness({Ply{h, E, E, G, G, G, nu}});
}

// Centre deflection of a homogeneous isotropic plate a by b, thickness h, under a uniform pressure
// q = 1, by the theory.
double isotropic_plate(double E, double nu, double h, double a, double b) {
    return verify::laminate::navier_uniform_centre_deflection(isotropic(E, nu, h), a, b, 1.0);
}

}  // namespace

// One homogeneous ply, isotropic or orthotropic, either way round: the equilibrium profile is the
// parabola and the shear stiffness 5/6 G h in each plane, with that plane's modulus.
TEST(LaminateTheory, HomogeneousPlyHasFiveSixthsShearStiffness) {
    for (bool along_y : {false, true}) {
        const Ply p{0.3, 25.0, 1.0, 0.5, 0.5, 0.2, 0.25, along_y};
        const auto s = verify::laminate::cross_ply_stiffness({p});
        EXPECT_NEAR(s.Kx, 5.0 / 6 * (along_y ? 0.2 : 0.5) * 0.3, 1e-14);
        EXPECT_NEAR(s.Ky, 5.0 / 6 * (along_y ? 0.5 : 0.2) * 0.3, 1e-14);
        // Bending stiffness of the ply: E / (1 - nu12 nu21) h^3 / 12 along its fibres.
        const double q11 = 25.0 / (1 - 0.25 * 0.01);
        EXPECT_NEAR(along_y ? s.D[1][1] : s.D[0][0], q11 * 0.027 / 12, 1e-12);
        EXPECT_NEAR(s.B[0][0], 0.0, 1e-15);
    }
    // Two plies of one material make the same plate.
    const Ply half{0.15, 25.0, 1.0, 0.5, 0.5, 0.2, 0.25};
    const auto two = verify::laminate::cross_ply_stiffness({half, half});
    EXPECT_NEAR(two.Kx, 5.0 / 6 * 0.5 * 0.3, 1e-14);
}

// Thin plates (h / a = 1e-3), nu = 0.3: the classical deflection alpha q a^4 / D at the centre,
// alpha = 0.00406, 0.00772 and 0.01013 for b / a = 1, 1.5 and 2 (Timoshenko and
// Woinowsky-Krieger, Theory of Plates and Shells, table 8, given to three digits).
TEST(LaminateTheory, ThinPlatesTakeTheClassicalCoefficients) {
    const double E = 1.0, nu = 0.3, h = 1e-3, D = E * h * h * h / (12 * (1 - nu * nu));
    const double ratios[3] = {1.0, 1.5, 2.0}, alpha[3] = {0.00406, 0.00772, 0.01013};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(isotropic_plate(E, nu, h, 1.0, ratios[k]) * D, alpha[k], 5e-6) << "b / a = " << ratios[k];
}

// The moderately thick square plate, a / h = 10, nu = 0.25, shear correction 5/6: the normalised
// deflection 100 E h^3 w / (q a^4) = 4.791 of first-order theory (Reddy, Theory and Analysis of
// Elastic Plates and Shells, the Navier solution of the simply supported square plate), against
// 4.570 without shear deformation.
TEST(LaminateTheory, ModeratelyThickIsotropicPlate) {
    const double a = 10.0;
    EXPECT_NEAR(isotropic_plate(1.0, 0.25, 1.0, a, a) * 100 / (a * a * a * a), 4.791, 5e-4);
}

// The same thin square plate's resultants (Timoshenko and Woinowsky-Krieger, table 8, nu = 0.3):
// at the centre Mx = My = 0.0479 q a^2, at the middle of an edge the shear force 0.338 q a
// across it, which the load along +z makes Qx > 0 on the edge x = 0 and Qy > 0 on y = 0 (Qx is
// the integral of sigma_xz, w along +z). The homogeneous section's shear stiffness is 5/6 G h.
TEST(LaminateTheory, ThinSquarePlateTakesTheClassicalResultants) {
    const double E = 1.0, nu = 0.3, G = E / (2 * (1 + nu)), h = 1e-3;
    const auto s = isotropic(E, nu, h);
    EXPECT_NEAR(s.Kx, 5.0 / 6.0 * G * h, 1e-12 * G * h);
    const auto v = verify::laminate::navier_uniform(s, 1.0, 1.0, 1.0, {{0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0}});
    EXPECT_NEAR(v[0].Mx, 0.0479, 0.0001);
    EXPECT_NEAR(v[0].My, 0.0479, 0.0001);
    EXPECT_NEAR(v[1].Qx, 0.338, 0.001);
    EXPECT_NEAR(v[2].Qy, 0.338, 0.001);
    // The centre deflection of the same pass is the one of the deflection routine.
    EXPECT_DOUBLE_EQ(v[0].w, verify::laminate::navier_uniform_centre_deflection(s, 1.0, 1.0, 1.0));
}

// The square cross-ply plate [0/90/0] in equal plies, a = 1, h = 0.05 (E1 / E2 = 25, G12 = G13 =
// 0.5 E2, G23 = 0.2 E2, nu12 = 0.25, E2 = 1e10), under 2 kPa along -z: Mx = -255.6, My = -20.40
// at the centre and Qx = -1044 at the middle of the edge x = 0, from an independent computation
// of the same series (the bending equations alone, the shear profiles integrated on a fine grid).
// The stack is symmetric: no membrane coupling, and Qy = 0 at the middle of the edge x = 0.
TEST(LaminateTheory, CrossPlyPlateResultants) {
    const double E2 = 1e10, h = 0.05;
    const Ply zero{h / 3, 25 * E2, E2, 0.5 * E2, 0.5 * E2, 0.2 * E2, 0.25}, ninety{h / 3, 25 * E2, E2, 0.5 * E2,
                                                                               0.5 * E2, 0.2 * E2, 0.25, true};
    const auto s = verify::laminate::cross_ply_stiffness({zero, ninety, zero});
    EXPECT_NEAR(s.B[0][0], 0.0, 1e-9 * s.A[0][0] * h);
    const auto v = verify::laminate::navier_uniform(s, 1.0, 1.0, -2000.0, {{0.5, 0.5}, {0.0, 0.5}});
    EXPECT_NEAR(v[0].Mx, -255.6, 0.1);
    EXPECT_NEAR(v[0].My, -20.40, 0.01);
    EXPECT_NEAR(v[1].Qx, -1044, 1.0);
    EXPECT_NEAR(v[1].Qy, 0.0, 1e-9);
    EXPECT_LT(v[0].w, 0.0);
}
