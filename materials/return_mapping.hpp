// Associative return mapping of one material point, backward Euler, on a yield criterion
//   phi(S) = sqrt(S^T M S) + k^T S <= (X / r) Y(alpha)
// with isotropic hardening on the accumulated equivalent plastic strain alpha. phi is homogeneous
// of degree one in S, so the plastic work of a flow de_p = dl dphi/dS is S : de_p = dl phi(S); the
// equivalent stress phi r / X is work-conjugate to alpha when d alpha = dl X / r. On a uniaxial
// stress along a material direction of yield stress y, phi r / X = sigma r / y and the plastic
// strain along it grows by d alpha y / r: a hardening function Y(alpha) = (r / y) s(alpha r / y),
// s the direction's curve against its plastic strain, reproduces that curve for any elastic
// constants.
//
// Vectors are Voigt vectors: stresses S11, S22, S33, S12, S13, S23; strains with engineering shears.
// The routines are plain functions of their arguments, so that the material point, its tests and
// the bench program run the same code.
#pragma once
#include <cmath>

namespace materials::plastic {

// The criterion and the elastic law of the point.
struct Surface {
    double D[6][6];  // elastic stiffness, S = D e
    double C[6][6];  // its inverse
    double M[6][6];  // quadratic part of the criterion (symmetric, positive semidefinite)
    double k[6];     // linear part of the criterion
    double X;        // threshold of the virgin material
    double scale;    // X / r: threshold per unit of equivalent stress
    // Components that do not flow (the plastic strain keeps them): the flow is the gradient with
    // these entries taken off, and the return is associative in the stresses of the others.
    bool no_flow[6];
};

// Hardening of the point: Y(alpha), the equivalent yield stress (r at alpha = 0 for the curve's
// yield point), and its slope H = dY / d alpha.
struct HardeningValue {
    double Y, H;
};

// phi(S) and its gradient n; q = sqrt(S^T M S) (0 when the quadratic part vanishes at S).
double criterion(const Surface& s, const double S[6], double n[6], double& q);

// Outcome of a return.
struct Result {
    double S[6];        // stress
    double dlambda;     // plastic multiplier of the step (0: elastic)
    double n[6];        // flow direction at S (plastic steps; zero in the components that do not flow)
    double Dep[6][6];   // consistent tangent dS/de (D on elastic steps)
    // The sensitivities to the start's accumulated plastic strain and of the multiplier, for a
    // caller that chains returns (zero on elastic steps and on a kept first step):
    double dS_dalpha[6];  // dS / d alpha_n at fixed trial strain
    double dl_de[6];      // d dlambda / d e at fixed alpha_n
    double dl_dalpha;     // d dlambda / d alpha_n at fixed trial strain
    int iterations;     // local Newton iterations (0: elastic)
    bool yielded;
};

// Relative size of the yield function (against X) below which a trial stress counts as elastic.
inline constexpr double yield_tolerance = 1e-9;

// The return from the trial stress Str = D (e - e_p,n) and the accumulated plastic strain alpha_n
// of the step's start. hardening(alpha) gives Y and H. Returns false when the return has no
// solution (a hardening that falls faster than the elastic law allows, or a singular system: the
// caller stops). When its iterations do not converge (a runaway iterate's strain, beyond what
// rounding resolves), the first step along the trial gradient with the continuum tangent is
// kept, and iterations is -1.
template <class Hardening>
bool return_map(const Surface& s, const double Str[6], double alpha_n, Hardening&& hardening, Result& out);

namespace detail {
// Inverse of a symmetric positive definite 6 x 6 matrix (Cholesky); false when it is not.
bool invert6(const double A[6][6], double Ainv[6][6]);
}  // namespace detail

template <class Hardening>
bool return_map(const Surface& s, const double Str[6], double alpha_n, Hardening&& hardening, Result& out) {
    double n[6], q;
    const double phi_tr = criterion(s, Str, n, q);
    HardeningValue hv = hardening(alpha_n);
    double f = phi_tr - s.scale * hv.Y;
    for (int i = 0; i < 6; ++i) out.S[i] = Str[i];
    out.dlambda = 0.0;
    out.iterations = 0;
    out.yielded = false;
    out.dl_dalpha = 0.0;
    for (int i = 0; i < 6; ++i) out.dS_dalpha[i] = out.dl_de[i] = 0.0;
    if (f <= yield_tolerance * s.X) {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) out.Dep[i][j] = s.D[i][j];
        return true;
    }
    out.yielded = true;
    double* S = out.S;
    double Xi[6][6], A[6][6];
    // Strain size of the residuals: the elastic strain of the threshold.
    double dmax = 0.0;
    for (int i = 0; i < 6; ++i) dmax = dmax > s.D[i][i] ? dmax : s.D[i][i];
    // Tolerances on the scale of the threshold, or of the trial stress when that is far larger
    // (a runaway iterate's strain): no finer than rounding allows.
    double big = s.X;
    for (int i = 0; i < 6; ++i) big = big > std::abs(Str[i]) ? big : std::abs(Str[i]);
    const double etol = 1e-13 * big / dmax, ftol = 1e-12 * big;
    // Start: the step along the trial gradient that meets the linearised surface (the radial
    // return of von Mises with linear hardening, exact there).
    double lam = 0.0, fallback_S[6], fallback_D[6][6], fallback_lam = 0.0;
    {
        double dn[6], ndn = 0.0;
        for (int i = 0; i < 6; ++i) {
            double v = 0.0;
            for (int j = 0; j < 6; ++j) v += s.D[i][j] * (s.no_flow[j] ? 0.0 : n[j]);
            dn[i] = v;
            ndn += n[i] * v;
        }
        const double h0 = s.scale * s.scale * (hv.H > 0.0 ? hv.H : 0.0);
        if (ndn + h0 > 0.0) lam = f / (ndn + h0);
        for (int i = 0; i < 6; ++i) S[i] = Str[i] - lam * dn[i];
        // What is kept should the iterations not converge: this step and the continuum tangent
        // D - (D n)(D n)^T / (n D n + h) of the trial gradient.
        for (int i = 0; i < 6; ++i) {
            out.n[i] = s.no_flow[i] ? 0.0 : n[i];
            fallback_S[i] = S[i];
            for (int j = 0; j < 6; ++j) fallback_D[i][j] = s.D[i][j] - (ndn + h0 > 0.0 ? dn[i] * dn[j] / (ndn + h0) : 0.0);
        }
        fallback_lam = lam;
    }
    // Residuals at (S, lam): the yield function f and the strain residual r = C (S - Str) + lam n.
    double r[6], ms[6];
    auto residuals = [&](const double* Sx, double lx, double& fx, double* rx, double* nx, double& qx) {
        const double phi = criterion(s, Sx, nx, qx);
        hv = hardening(alpha_n + s.scale * lx);
        fx = phi - s.scale * hv.Y;
        double m = 0.0;
        for (int i = 0; i < 6; ++i) {
            double v = s.no_flow[i] ? 0.0 : lx * nx[i];
            for (int j = 0; j < 6; ++j) v += s.C[i][j] * (Sx[j] - Str[j]);
            rx[i] = v;
            m = m > std::abs(v) ? m : std::abs(v);
        }
        return (fx / ftol) * (fx / ftol) + (m / etol) * (m / etol);
    };
    double merit = residuals(S, lam, f, r, n, q);
    for (int it = 1; it <= 60; ++it) {
        double rmax = 0.0;
        for (int i = 0; i < 6; ++i) rmax = rmax > std::abs(r[i]) ? rmax : std::abs(r[i]);
        // A = C + lam dn/dS, dn/dS = (M - (M S)(M S)^T / q^2) / q.
        for (int i = 0; i < 6; ++i) {
            double v = 0.0;
            for (int j = 0; j < 6; ++j) v += s.M[i][j] * S[j];
            ms[i] = v;
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                A[i][j] = s.C[i][j] + (q > 0.0 && !s.no_flow[i] && !s.no_flow[j] ? lam * (s.M[i][j] - ms[i] * ms[j] / (q * q)) / q : 0.0);
        if (!detail::invert6(A, Xi)) break;  // rounding of a runaway strain: the first step is kept
        // xn = Xi (P n) with the flow's components, yn = Xi n with all of the gradient.
        double xn[6], xr[6], yn[6];
        bool masked = false;
        for (int i = 0; i < 6; ++i) masked = masked || s.no_flow[i];
        for (int i = 0; i < 6; ++i) {
            double a = 0.0, b = 0.0, c = 0.0;
            for (int j = 0; j < 6; ++j) {
                a += Xi[i][j] * (s.no_flow[j] ? 0.0 : n[j]);
                b += Xi[i][j] * r[j];
                c += Xi[i][j] * n[j];
            }
            xn[i] = a;
            xr[i] = b;
            yn[i] = c;
        }
        double nxn = 0.0, nxr = 0.0;
        for (int i = 0; i < 6; ++i) {
            nxn += n[i] * xn[i];
            nxr += n[i] * xr[i];
        }
        const double h = s.scale * s.scale * hv.H;
        const double den = nxn + h;
        if (!(den > 0.0)) {
            if (hv.H < 0.0) return false;  // softening faster than the elastic law: no return
            break;
        }
        if (std::abs(f) <= ftol && rmax <= etol) {
            // Consistent tangent at the converged state: Xi - (Xi n)(Xi n)^T / (n Xi n + h).
            // (With components that do not flow, the exact tangent is Xi - (Xi P n)(Xi n)^T / den;
            // the part of the transverse stresses' change in the yield function is left out, which
            // keeps it symmetric: exact while the strains that do not flow keep their values.)
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) out.Dep[i][j] = Xi[i][j] - xn[i] * xn[j] / den;
            // The linearised yield condition n dS - h dl = scale H d alpha_n gives the multiplier's
            // change; the stress follows it along -Xi P n.
            for (int i = 0; i < 6; ++i) {
                out.dS_dalpha[i] = xn[i] * s.scale * hv.H / den;
                out.dl_de[i] = yn[i] / den;
            }
            out.dl_dalpha = -s.scale * hv.H / den;
            (void)masked;
            for (int i = 0; i < 6; ++i) out.n[i] = s.no_flow[i] ? 0.0 : n[i];
            out.dlambda = lam;
            out.iterations = it;
            return true;
        }
        const double dl = (f - nxr) / den;
        double dS[6];
        for (int i = 0; i < 6; ++i) dS[i] = -(xr[i] + xn[i] * dl);
        // Backtracking: the full Newton step, or a part of it that lowers the residuals.
        double t = 1.0, Sn[6], ln = 0.0, fn = 0.0, rn[6], nn[6], qn = 0.0, mn = 0.0;
        for (int k = 0; k < 12; ++k, t *= 0.5) {
            for (int i = 0; i < 6; ++i) Sn[i] = S[i] + t * dS[i];
            ln = lam + t * dl;
            if (ln < 0.0) ln = 0.0;
            mn = residuals(Sn, ln, fn, rn, nn, qn);
            if (mn == mn && (mn < merit || k == 11)) break;
        }
        if (!(mn == mn)) return false;
        for (int i = 0; i < 6; ++i) {
            S[i] = Sn[i];
            r[i] = rn[i];
            n[i] = nn[i];
        }
        lam = ln;
        f = fn;
        q = qn;
        merit = mn;
    }
    // Not converged (a runaway iterate's strain, far beyond the surface): the first step, flagged
    // by a negative iteration count. The Newton iterations of the structure go on from it.
    for (int i = 0; i < 6; ++i) {
        S[i] = fallback_S[i];
        for (int j = 0; j < 6; ++j) out.Dep[i][j] = fallback_D[i][j];
    }
    out.dlambda = fallback_lam;
    out.iterations = -1;
    return true;
}

}  // namespace materials::plastic
