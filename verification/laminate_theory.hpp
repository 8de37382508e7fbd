// First-order shear deformation theory of simply supported cross-ply plates (Navier's double
// Fourier series), with the transverse shear stiffnesses of the stack's equilibrium shear
// profiles. Written from the theory alone, for the verification suite's reference values: it uses
// nothing of the analysis program.
#pragma once
#include <vector>

namespace verify::laminate {

// A ply of a cross-ply stack: thickness, constants in its own axes (1 along the fibres, 2 across
// them in the plane, 3 through the thickness) and whether its fibres run along y (90 degrees)
// instead of x (0 degrees).
struct Ply {
    double t, E1, E2, G12, G13, G23, nu12;
    bool along_y = false;
};

// Stiffnesses of the stack about its mid-plane, plies listed from the lower face up: A, B, D of
// classical lamination (plane stress in each ply, indices 1 = x, 2 = y, 3 = in-plane shear; the
// entries 13 and 23 are zero for a cross-ply), and the transverse shear stiffnesses Kx (shear force
// over shear strain in the xz plane) and Ky (yz plane) of the equilibrium profiles.
struct Stiffness {
    double A[3][3] = {}, B[3][3] = {}, D[3][3] = {};
    double Kx = 0, Ky = 0;
};

// The equilibrium shear stiffness of cylindrical bending: with Q the plies' reduced stiffnesses
// along the bending direction (no strain across it, no normal stress through the thickness), the
// bending stress Q (z - zn) / D about the neutral surface zn (no axial force), the shear stress
// tau(z) = integral from the lower face of Q (z - zn) / D, which carries the unit shear force, and
// K = 1 / integral(tau^2 / G) with G each ply's transverse shear modulus in that plane. A single
// homogeneous ply gives 5/6 G t. t, Q, G per ply from the lower face up.
double equilibrium_shear_stiffness(const std::vector<double>& t, const std::vector<double>& Q,
                                   const std::vector<double>& G);

Stiffness cross_ply_stiffness(const std::vector<Ply>& plies);

// Navier's solution of a plate [0, a] x [0, b] simply supported on all four edges (along an edge:
// no deflection, no displacement along it, no rotation about the normal to it, no normal force and
// no bending moment across it) under a uniform pressure q along +z: the double Fourier series over
// odd m, n <= terms, each term the solution of the five equations of the theory for the amplitudes
// of
//   u = U cos(al x) sin(be y), v = V sin(al x) cos(be y), w = W sin(al x) sin(be y),
//   phi_x = X cos(al x) sin(be y), phi_y = Y sin(al x) cos(be y),   al = m pi / a, be = n pi / b,
// the load's term being 16 q / (pi^2 m n).
struct NavierTerm {
    int m = 0, n = 0;
    double U = 0, V = 0, W = 0, X = 0, Y = 0;
};

NavierTerm navier_uniform_term(const Stiffness& s, double a, double b, double q, int m, int n);

// The five equations of term (m, n) of that series: L x = f for the amplitudes x = (U, V, W, X, Y).
void navier_matrix(const Stiffness& s, double a, double b, int m, int n, double L[5][5]);

// Free vibration of the same plate in the shape of term (m, n): the lowest omega^2 of
// L x = omega^2 diag(I0, I0, I0, I2, I2) x, I0 the mass and I2 the rotary inertia per unit area
// (integrals of rho and rho z^2 through the thickness, about the mid-plane; rho z integrates to 0
// for plies of one density placed symmetrically in thickness about it, as here).
double navier_lowest_omega2(const Stiffness& s, double a, double b, double I0, double I2, int m, int n);

// Buckling of the same plate under a uniform compression Nx along x (force per unit width) in the
// shape of term (m, n): the prebuckling state a uniform membrane force, whose geometric stiffness
// adds -Nx al^2 to the deflection's equation; Nx = 1 / (al^2 (L^-1)_WW).
double navier_buckling_nx(const Stiffness& s, double a, double b, int m, int n);

// Where the plate's values are wanted, and what they are there: the deflection w (along +z), the
// moments Mx, My (integrals of z sigma_xx, z sigma_yy through the thickness, z along +z) and the
// shear forces Qx = Kx (phi_x + w,x), Qy = Ky (phi_y + w,y).
struct PlatePoint {
    double x = 0, y = 0;
};
struct PlateValues {
    double w = 0, Mx = 0, My = 0, Qx = 0, Qy = 0;
};

// The values at each point from one pass over the series' terms.
std::vector<PlateValues> navier_uniform(const Stiffness& s, double a, double b, double q,
                                        const std::vector<PlatePoint>& points, int terms = 1999);

// Deflection at the centre.
double navier_uniform_centre_deflection(const Stiffness& s, double a, double b, double q, int terms = 1999);

}  // namespace verify::laminate
