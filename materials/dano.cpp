// Damage update at a material point: the point yields, is released or stays elastic; a yielding
// point's reference strain moves so that its stress returns to the yield surface, its hardening
// and damage grow, and the tangent correction is left in ddet.
#include <cmath>

#include "materials/family.hpp"
#include "materials/materials.hpp"

namespace materials {

namespace detail {

bool quadratic_roots(double A, double B, double Cq, double X, double& l1, double& l2) {
    const double x2 = X * X;
    if (std::fabs(A) / x2 < 1e-6 && std::fabs(B) / x2 < 1e-6) return false;
    if (std::fabs(A) / x2 > 1e-6) {
        // A, B and Cq scale with the square of the stress scale X, so the discriminant scales
        // with its fourth power: it is compared in the same measure as A and B above, which makes
        // the choice of the double-root branch the same in every unit of stress.
        const double disc = B * B - 4.0 * A * Cq;
        if (std::fabs(disc) / (x2 * x2) < 1e-11) {
            // Double root sqrt(Cq) / sqrt(A). With A or Cq below zero it has no value and the
            // point's history must not change: a zero root does exactly that.
            l1 = l2 = (A > 0.0 && Cq >= 0.0) ? std::sqrt(Cq) / std::sqrt(A) : 0.0;
        } else {
            // A discriminant below zero (rounding of a double root, or no real root) is taken
            // as zero: both roots become the vertex -B / 2A, the limit of the formula.
            const double rd = disc > 0.0 ? std::sqrt(disc) : 0.0;
            l1 = (-(B + rd)) * 0.5 / A;
            l2 = (rd - B) * 0.5 / A;
        }
    } else {
        l1 = l2 = -Cq / B;
    }
    return true;
}

}  // namespace detail

namespace {

using detail::MaterialFamily;

double dot6(const double* a, const double* b) {
    double s = 0.0;
    for (int j = 1; j <= 6; ++j) s += a[j] * b[j];
    return s;
}

// v = M x over the upper left 6 x 6 block (1-based vectors of 7 slots).
void mult6(const FFixed<double, 9, 9>& M, const double* x, double* v) {
    for (int i = 1; i <= 6; ++i) {
        double s = 0.0;
        for (int j = 1; j <= 6; ++j) s += M(i, j) * x[j];
        v[i] = s;
    }
}

// The update of one point. n: segment count of the material; hs1: equivalent strain of the last
// evaluation; hs2: hardening offset; dano: damage (a scratch value for frames, which keep none);
// er: reference strain; estrito: the release test is strict (frames).
void update_point(const ElementContext& c, MaterialFamily& f, int n, double& hs1, double& hs2, double& dano, const PointStrain& er, bool estrito) {
    auto& w = c.pw();
    const auto& M = w.dmatl;
    const double X = w.xcrit;
    double k[7], eps[7];
    for (int j = 1; j <= 6; ++j) k[j] = w.fatl(j), eps[j] = w.epsgl(j);

    // Tensile or compressive row of the segment tables, by the volumetric strain.
    const int r = (w.epsgl(1) + w.epsgl(2) + w.epsgl(3) >= 0.0) ? 1 : 2;
    auto& c5 = *f.cc[5];
    auto& c6 = *f.cc[6];
    auto& c7 = *f.cc[7];
    double H1 = c5(r, 1), H2 = c5(r, 2), K1 = c6(r, 1), K2 = c6(r, 2);
    int npass = 1;
    double phi = 1.0;  // scale of the strain for the first pass (product of every scaling)

    // Equivalent strain; the quadratic form is never negative but for rounding.
    double me[7];
    mult6(M, eps, me);
    const double eme = dot6(eps, me);
    double e = std::sqrt(eme > 0.0 ? eme : 0.0) + dot6(k, eps);
    const double eold = hs1;
    hs1 = e;

    // Segment search: a breakpoint crossed in this evaluation splits it in two passes, the
    // first up to the breakpoint, the second on to the full strain.
    if (n >= 2) {
        for (int j = 2; j <= n; ++j) {
            const double ej = c7(r, j);
            if (e > ej && ej > eold) {
                const double s = ej / e;
                e = e * s;
                for (int i = 1; i <= 6; ++i) w.epsgl(i) = w.epsgl(i) * s;
                phi *= s;
                H1 = c5(r, j - 1);
                H2 = c5(r, j);
                K1 = c6(r, j - 1);
                K2 = c6(r, j);
                npass = 2;
            } else if (e > ej && eold > ej) {
                H1 = H2 = c5(r, j);
                K1 = K2 = c6(r, j);
                npass = 1;
            }
        }
    }
    // Breakpoints that do not increase along the curve can end the search with one pass after a
    // scaling: that pass belongs to the full strain.
    if (npass == 1 && phi != 1.0) {
        for (int i = 1; i <= 6; ++i) w.epsgl(i) = w.epsgl(i) / phi;
        phi = 1.0;
    }

    double h = hs2;
    for (int p = 1; p <= npass; ++p) {
        const double H = p == 1 ? H1 : H2;
        const double K = p == 1 ? K1 : K2;
        if (p == 2)
            for (int i = 1; i <= 6; ++i) w.epsgl(i) = w.epsgl(i) / phi;

        detail::stress_about_reference(w, er);
        double S[7];
        for (int j = 1; j <= 6; ++j) S[j] = w.tens(j);
        const double f0 = dot6(k, S) - h - X;

        // Release: the linear part alone exceeds the threshold.
        const bool solta = estrito ? (f0 / X > 1e-6) : (f0 / X >= 1e-6);
        if (solta) {
            const double fr = static_cast<double>(0.99f);
            for (int col = 1; col <= 9; ++col)
                for (int row = 1; row <= 9; ++row) w.ddet(row, col) = fr * w.dmat1(row, col);
            for (int j = 1; j <= 6; ++j) er(j) = w.epsgl(j);
            continue;
        }

        // Elastic strain of the stress and the stress it gives back.
        double q[7], qp[7], ms[7], mq[7], mqp[7];
        mult6(w.cmat2, S, q);
        mult6(w.dmat1, q, qp);
        mult6(M, S, ms);
        mult6(M, q, mq);
        mult6(M, qp, mqp);
        const double qmq = dot6(q, mq);
        const double ch = K * std::sqrt(qmq > 0.0 ? qmq : 0.0) + H * dot6(k, q);
        const double beta = dot6(k, qp) + ch;

        // Elastic: inside the criterion.
        const double sms = dot6(S, ms);
        const double rs = std::sqrt(sms > 0.0 ? sms : 0.0);
        if ((f0 + rs) / X <= 1e-6) continue;

        // Yield: gradient of the criterion and tangent correction. A point that gets here has a
        // positive quadratic form (a zero one is either released or elastic above).
        double nv[7];
        for (int j = 1; j <= 6; ++j) nv[j] = rs > 0.0 ? k[j] + (0.5 / rs) * ms[j] : k[j];
        const double d = ch > 0.0 ? dot6(nv, qp) + ch : dot6(nv, qp);
        w.ddet.fill(0.0);
        for (int j = 1; j <= 6; ++j) {
            double a = 0.0;
            for (int i = 1; i <= 6; ++i) a += w.dmat1(i, j) * nv[i];
            w.ddet(j, j) = a * qp[j] / d;
        }
        w.ddet(7, 7) = w.ddet(4, 4);
        w.ddet(8, 8) = w.ddet(5, 5);
        w.ddet(9, 9) = w.ddet(6, 6);

        // Multiplier: the corrected stress S - l q' on the hardened criterion, squared.
        const double A = dot6(qp, mqp) - beta * beta;
        const double B = 2.0 * beta * f0 - dot6(mqp, S) - dot6(ms, qp);
        const double Cq = sms - f0 * f0;
        double l1 = 0, l2 = 0;
        if (!detail::quadratic_roots(A, B, Cq, X, l1, l2)) {
            const auto& md = w;
            const std::string where =
                estrito ? "frame element " + std::to_string(md.iel) + ", section triangle " + std::to_string(md.icam) +
                              ", axial point " + std::to_string(md.igaxial) + ", section point " +
                              std::to_string(md.igauss)
                        : "shell element " + std::to_string(md.iel) + ", layer " + std::to_string(md.icam) +
                              ", surface point " + std::to_string(md.igauss) + ", thickness point " +
                              std::to_string(md.igesp);
            c.stop_with_lines({{50, fort::list_line({"deterioração total"})}},
                                  fort::FatalStop("deterioração total: " + where, 1, true));
        }
        double lam = l1;
        if (l2 > 0.0 && l2 < l1) lam = l2;
        if (lam >= 1e-15) {
            for (int j = 1; j <= 6; ++j) er(j) += lam * q[j];
            dano += lam;
            hs2 += ch * lam;
            h = hs2;
        }
    }
}

}  // namespace

void danoc(const ShellContext& c) {
    auto& w = c.pw();
    auto f = detail::shell_family(c);
    // The point's history, in the slots of the element in hand (element w.iel).
    const int i2 = w.icam, i3 = w.igauss, i4 = w.igesp;
    update_point(c, f, c.scs.npts(w.imat), c.own.hisc1(i2, i3, i4), c.own.hisc2(i2, i3, i4), c.own.dano(i2, i3, i4),
                 detail::shell_point_strain(c),
                 false);
}

void danop(const FrameContext& c) {
    auto& w = c.pw();
    auto f = detail::frame_family(c);
    const int i2 = w.icam, i3 = w.igaxial, i4 = w.igauss;
    double no_damage = 0.0;
    update_point(c, f, c.fcs.npcurv(w.imat), c.own.hisp1(i2, i3, i4), c.own.hisp2(i2, i3, i4), no_damage,
                 detail::frame_point_strain(c), true);
}

}  // namespace materials
