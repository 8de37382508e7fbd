/*
 * Computes closed-form reference values for simply supported cross-ply plates. cross_ply_stiffness
 * sums each ply's reduced stiffness over its thickness band into A, B and D, and gets Kx and Ky
 * from equilibrium_shear_stiffness. navier_matrix builds the five equations of one Fourier term
 * (m, n), which the bending, vibration and buckling routines then solve or diagonalise.
 * navier_uniform adds the odd terms at the requested points. solve5 overwrites the M and r it is
 * given, so each caller fills a fresh matrix first.
 */
#include "verification/laminate_theory.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace verify::laminate {

namespace {

constexpr double kPi = 3.14159265358979323846;

// x = M^-1 r for a 5 x 5 matrix, by Gaussian elimination with partial pivoting.
void solve5(double M[5][5], double r[5], double x[5]) {
    // Each column's pivot is the largest |M[i][c]| at or below row c. A zero there means the whole
    // column below the diagonal is zero, so the matrix is singular and the call throws.
    for (int c = 0; c < 5; ++c) {
        int p = c;
        for (int i = c + 1; i < 5; ++i)
            if (std::fabs(M[i][c]) > std::fabs(M[p][c])) p = i;
        if (M[p][c] == 0) throw std::runtime_error("Navier series: a singular term");
        if (p != c) {
            for (int j = 0; j < 5; ++j) std::swap(M[p][j], M[c][j]);
            std::swap(r[p], r[c]);
        }
        for (int i = c + 1; i < 5; ++i) {
            const double f = M[i][c] / M[c][c];
            for (int j = c; j < 5; ++j) M[i][j] -= f * M[c][j];
            r[i] -= f * r[c];
        }
    }
    // Back substitution from the last row upward, so every x[j] with j > i is already set when row
    // i needs it.
    for (int i = 4; i >= 0; --i) {
        double s = r[i];
        for (int j = i + 1; j < 5; ++j) s -= M[i][j] * x[j];
        x[i] = s / M[i][i];
    }
}

}  // namespace

double equilibrium_shear_stiffness(const std::vector<double>& t, const std::vector<double>& Q,
                                   const std::vector<double>& G) {
    const std::size_t n = t.size();
    if (Q.size() != n || G.size() != n || n == 0) throw std::invalid_argument("equilibrium_shear_stiffness: ply lists");
    // Here z runs from the lower face, with z[0] = 0 and z[n] the total thickness, unlike
    // cross_ply_stiffness, which measures from the mid-plane.
    std::vector<double> z(n + 1, 0.0);
    for (std::size_t k = 0; k < n; ++k) z[k + 1] = z[k] + t[k];
    // Neutral surface (no axial force) and the bending stiffness about it.
    double A = 0, S = 0;
    for (std::size_t k = 0; k < n; ++k) {
        A += Q[k] * t[k];
        S += Q[k] * (z[k + 1] * z[k + 1] - z[k] * z[k]) / 2;
    }
    // The neutral surface is the first moment over the axial stiffness. For one ply of thickness
    // t, A = Q t and S = Q t^2 / 2, so zn = t / 2.
    const double zn = S / A;
    double D = 0;
    for (std::size_t k = 0; k < n; ++k) D += Q[k] * (std::pow(z[k + 1] - zn, 3) - std::pow(z[k] - zn, 3)) / 3;
    // tau is quadratic in each ply: tau^2 / G integrated by the three-point Gauss rule, exact for
    // a quartic.
    const double gx[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    // below carries the shear stress at the top of the previous ply, so tau stays continuous
    // across the interfaces. It starts at zero on the lower face.
    double below = 0, flexibility = 0;
    for (std::size_t k = 0; k < n; ++k) {
        auto tau = [&](double x) {
            // This is the integral of Q (x - zn) / D from z[k] to x, added to the value at the
            // ply's base. For a single ply it returns to zero at the upper face, because zn = t /
            // 2 there.
            return below + Q[k] * ((x - zn) * (x - zn) - (z[k] - zn) * (z[k] - zn)) / (2 * D);
        };
        for (int g = 0; g < 3; ++g) {
            // Maps each Gauss point from [-1, 1] into the ply. The factor t / 2 in the next line
            // is the Jacobian of that map.
            const double x = z[k] + (1 + gx[g]) * t[k] / 2;
            flexibility += tau(x) * tau(x) / G[k] * gw[g] * t[k] / 2;
        }
        below = tau(z[k + 1]);
    }
    return 1 / flexibility;
}

Stiffness cross_ply_stiffness(const std::vector<Ply>& plies) {
    Stiffness s;
    double h = 0;
    for (const auto& p : plies) h += p.t;
    std::vector<double> t, Qx, Qy, Gx, Gy;
    // Ply bounds run from -h/2 upward, so B vanishes for a stack that is symmetric in thickness
    // about the mid-plane.
    double z0 = -h / 2;
    for (const auto& p : plies) {
        // Reduced stiffnesses in the ply's axes, then in x, y.
        const double nu21 = p.nu12 * p.E2 / p.E1, den = 1 - p.nu12 * nu21;
        const double q11 = p.E1 / den, q22 = p.E2 / den, q12 = p.nu12 * p.E2 / den, q66 = p.G12;
        double Q[3][3] = {{q11, q12, 0}, {q12, q22, 0}, {0, 0, q66}};
        // A 90-degree ply only exchanges Q11 and Q22; Q12 and Q66 are unchanged by that rotation.
        if (p.along_y) std::swap(Q[0][0], Q[1][1]);
        const double z1 = z0 + p.t;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                s.A[i][j] += Q[i][j] * (z1 - z0);
                s.B[i][j] += Q[i][j] * (z1 * z1 - z0 * z0) / 2;
                s.D[i][j] += Q[i][j] * (z1 * z1 * z1 - z0 * z0 * z0) / 3;
            }
        t.push_back(p.t);
        Qx.push_back(Q[0][0]);
        Qy.push_back(Q[1][1]);
        // Kx is the xz-plane shear stiffness. A ply whose fibres run along y shears across its
        // fibres there, so G23 applies, and G13 when the fibres run along x. Gy takes the opposite
        // choice.
        Gx.push_back(p.along_y ? p.G23 : p.G13);
        Gy.push_back(p.along_y ? p.G13 : p.G23);
        z0 = z1;
    }
    s.Kx = equilibrium_shear_stiffness(t, Qx, Gx);
    s.Ky = equilibrium_shear_stiffness(t, Qy, Gy);
    return s;
}

void navier_matrix(const Stiffness& s, double a, double b, int m, int n, double M[5][5]) {
    const auto& A = s.A;
    const auto& B = s.B;
    const auto& D = s.D;
    // al and be are the wavenumbers of half-waves m along x and n along y.
    const double al = m * kPi / a, be = n * kPi / b;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) M[i][j] = 0;
    M[0][0] = A[0][0] * al * al + A[2][2] * be * be;
    M[0][1] = (A[0][1] + A[2][2]) * al * be;
    M[0][3] = B[0][0] * al * al + B[2][2] * be * be;
    M[0][4] = (B[0][1] + B[2][2]) * al * be;
    M[1][1] = A[2][2] * al * al + A[1][1] * be * be;
    M[1][3] = (B[0][1] + B[2][2]) * al * be;
    M[1][4] = B[2][2] * al * al + B[1][1] * be * be;
    // Transverse shear couples W to the rotations X and Y through Kx and Ky; the same stiffnesses
    // add to the rotations' own diagonal entries.
    M[2][2] = s.Kx * al * al + s.Ky * be * be;
    M[2][3] = s.Kx * al;
    M[2][4] = s.Ky * be;
    M[3][3] = D[0][0] * al * al + D[2][2] * be * be + s.Kx;
    M[3][4] = (D[0][1] + D[2][2]) * al * be;
    M[4][4] = D[2][2] * al * al + D[1][1] * be * be + s.Ky;
    // Only the upper triangle is written above, so the lower triangle is mirrored from it.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < i; ++j) M[i][j] = M[j][i];
}

NavierTerm navier_uniform_term(const Stiffness& s, double a, double b, double q, int m, int n) {
    double M[5][5] = {};
    navier_matrix(s, a, b, m, n, M);
    // The load enters only the W equation. For m = n = 1 its coefficient is 16 q / pi^2.
    double r[5] = {0, 0, 16 * q / (kPi * kPi * m * n), 0, 0}, x[5];
    solve5(M, r, x);
    return NavierTerm{m, n, x[0], x[1], x[2], x[3], x[4]};
}

double navier_lowest_omega2(const Stiffness& s, double a, double b, double I0, double I2, int m, int n) {
    double L[5][5];
    navier_matrix(s, a, b, m, n, L);
    // S = W L W with W = diag(1 / sqrt(I)): symmetric, its eigenvalues the omega^2. Jacobi's
    // rotations to a diagonal.
    const double w[5] = {1 / std::sqrt(I0), 1 / std::sqrt(I0), 1 / std::sqrt(I0), 1 / std::sqrt(I2), 1 / std::sqrt(I2)};
    double S[5][5];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) S[i][j] = w[i] * L[i][j] * w[j];
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0, diag = 0;
        for (int i = 0; i < 5; ++i) {
            diag += S[i][i] * S[i][i];
            for (int j = i + 1; j < 5; ++j) off += S[i][j] * S[i][j];
        }
        // Stops once the off-diagonal sum of squares is negligible against the diagonal's, or
        // after 100 sweeps.
        if (off <= 1e-30 * diag) break;
        for (int p = 0; p < 5; ++p)
            for (int q = p + 1; q < 5; ++q) {
                if (S[p][q] == 0) continue;
                const double th = (S[q][q] - S[p][p]) / (2 * S[p][q]);
                // t is the smaller root of t^2 + 2 th t - 1 = 0, the tangent of the rotation that
                // zeroes S[p][q].
                const double t = (th >= 0 ? 1 : -1) / (std::fabs(th) + std::sqrt(th * th + 1));
                const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
                for (int k = 0; k < 5; ++k) {
                    const double kp = S[k][p], kq = S[k][q];
                    S[k][p] = c * kp - sn * kq;
                    S[k][q] = sn * kp + c * kq;
                }
                for (int k = 0; k < 5; ++k) {
                    const double pk = S[p][k], qk = S[q][k];
                    S[p][k] = c * pk - sn * qk;
                    S[q][k] = sn * pk + c * qk;
                }
            }
    }
    // The diagonal now holds the omega^2 in no particular order, so the minimum is searched for
    // rather than read from a fixed slot.
    double low = S[0][0];
    for (int i = 1; i < 5; ++i) low = std::min(low, S[i][i]);
    return low;
}

double navier_buckling_nx(const Stiffness& s, double a, double b, int m, int n) {
    double L[5][5];
    navier_matrix(s, a, b, m, n, L);
    // Solving with the unit vector at W yields the W column of L^-1, and x[2] is its diagonal
    // entry.
    double e[5] = {0, 0, 1, 0, 0}, x[5];
    solve5(L, e, x);
    const double al = m * kPi / a;
    return 1.0 / (al * al * x[2]);
}

std::vector<PlateValues> navier_uniform(const Stiffness& s, double a, double b, double q,
                                        const std::vector<PlatePoint>& points, int terms) {
    const auto& B = s.B;
    const auto& D = s.D;
    std::vector<PlateValues> v(points.size());
    // m and n step through odd values only, so with the default of 1999 both reach 1999.
    for (int m = 1; m <= terms; m += 2)
        for (int n = 1; n <= terms; n += 2) {
            const NavierTerm t = navier_uniform_term(s, a, b, q, m, n);
            const double al = m * kPi / a, be = n * kPi / b;
            // Mx = B11 u,x + B12 v,y + D11 phi_x,x + D12 phi_y,y, My likewise: each a multiple of
            // sin(al x) sin(be y).
            const double mx = -(al * (B[0][0] * t.U + D[0][0] * t.X) + be * (B[0][1] * t.V + D[0][1] * t.Y));
            const double my = -(al * (B[0][1] * t.U + D[0][1] * t.X) + be * (B[1][1] * t.V + D[1][1] * t.Y));
            // phi_x = X cos(al x) sin(be y) and w,x = al W cos(al x) sin(be y), so Qx is Kx (X +
            // al W) times cos(al x) sin(be y). Qy follows the same pattern.
            const double qx = s.Kx * (t.X + al * t.W), qy = s.Ky * (t.Y + be * t.W);
            for (std::size_t k = 0; k < points.size(); ++k) {
                const double sx = std::sin(al * points[k].x), cx = std::cos(al * points[k].x);
                const double sy = std::sin(be * points[k].y), cy = std::cos(be * points[k].y);
                v[k].w += t.W * sx * sy;
                v[k].Mx += mx * sx * sy;
                v[k].My += my * sx * sy;
                v[k].Qx += qx * cx * sy;
                v[k].Qy += qy * sx * cy;
            }
        }
    return v;
}

double navier_uniform_centre_deflection(const Stiffness& s, double a, double b, double q, int terms) {
    // Evaluates the series at the single point (a/2, b/2).
    return navier_uniform(s, a, b, q, {PlatePoint{a / 2, b / 2}}, terms).front().w;
}

}  // namespace verify::laminate
