// The first-order plate theory that the verification suite's cross-ply plates are judged by,
// against published closed forms: the homogeneous plate's shear correction 5/6, the thin plate's
// deflection coefficients and the moderately thick isotropic plate.
#include <gtest/gtest.h>

#include "verification/laminate_theory.hpp"

namespace {

using verify::laminate::Ply;

// Centre deflection of a homogeneous isotropic plate a by b, thickness h, under a uniform pressure
// q = 1, by the theory.
double isotropic_plate(double E, double nu, double h, double a, double b) {
    const double G = E / (2 * (1 + nu));
    const auto s = verify::laminate::cross_ply_stiffness({Ply{h, E, E, G, G, G, nu}});
    return verify::laminate::navier_uniform_centre_deflection(s, a, b, 1.0);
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
