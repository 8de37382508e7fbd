#include "elements/joints/joint_math.hpp"

#include <algorithm>
#include <cmath>

#include "model/numerics.hpp"

namespace joints {

namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    Vec3 r;
    model::cross(a.data(), b.data(), r.data());
    return r;
}
double dot(const Vec3& a, const Vec3& b) { return model::dot(a.data(), b.data()); }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

// Below this, c.t is taken as zero and the reference normal is used unscaled.
constexpr double kOrientTol = 1e-8;
// Floor of v^2 + w^2 in the angle derivatives: reached only by a degenerate pair (parallel
// reference vectors, whose normal is zero, seen at a right angle), where the force is then zero.
constexpr double kMinRadius2 = 1e-16;

}  // namespace

Orientation orientation(const Vec3& a, const Vec3& b, const Vec3& t) {
    Orientation o;
    const Vec3 c = cross(a, b);
    const double ct = dot(c, t);
    if (std::fabs(ct) > kOrientTol) {
        const double cn = norm(c);
        for (int k = 0; k < 3; ++k) o.tjun[k] = cn * t[k] / std::fabs(ct);
        // c.tjun is |c| with the sign of c.t; written so, it equals the norm the reference angle
        // is taken from, and a joint in its reference state is exactly at rest.
        o.wo = std::copysign(cn, ct);
    } else {
        o.tjun = t;
        o.wo = ct;
    }
    o.vvesc = dot(a, b);
    return o;
}

double pair_angle(double wo, double vvesc) { return std::atan2(wo, vvesc); }

double vector_angle(const Vec3& a0, const Vec3& b0) { return std::atan2(norm(cross(a0, b0)), dot(a0, b0)); }

double continue_angle(double tetaes, double teta0, double pi) {
    const double d = tetaes - teta0;
    if (std::fabs(d) > pi) tetaes += 2.0 * pi * std::round(-d / (2.0 * pi));
    return tetaes;
}

bool passed_parallel(const Vec3& a, const Vec3& b, const Vec3& a_prev, const Vec3& b_prev) {
    Vec3 da, db;
    for (int k = 0; k < 3; ++k) {
        da[k] = (a[k] - a_prev[k]) / 10.0;
        db[k] = (b[k] - b_prev[k]) / 10.0;
    }
    for (int k = 1; k <= 10; ++k) {
        Vec3 at, bt;
        for (int r = 0; r < 3; ++r) {
            at[r] = a[r] + k * da[r];
            bt[r] = b[r] + k * db[r];
        }
        if (std::fabs(std::fabs(dot(at, bt)) - 1.0) < 0.1) return true;
    }
    return false;
}

void angle_derivatives(const Vec3& a, const Vec3& b, const Orientation& o, AngleDerivatives& d) {
    const Vec3& T = o.tjun;
    const Vec3 bxT = cross(b, T), Txa = cross(T, a);
    for (int k = 0; k < 3; ++k) {
        d.dwo[k] = bxT[k];
        d.dwo[k + 3] = Txa[k];
        d.dvvesc[k] = b[k];
        d.dvvesc[k + 3] = a[k];
    }
    for (auto& row : d.d2wo) row.fill(0.0);
    // Block (a_i, b_k) = eps(i, k, l) T_l and its transpose.
    const double blk[3][3] = {{0.0, T[2], -T[1]}, {-T[2], 0.0, T[0]}, {T[1], -T[0], 0.0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            d.d2wo[i][k + 3] = blk[i][k];
            d.d2wo[k + 3][i] = blk[i][k];
        }

    const double w = o.wo, v = o.vvesc;
    const double r2 = std::max(v * v + w * w, kMinRadius2);
    const double r4 = r2 * r2;
    for (int i = 0; i < 6; ++i) d.dteta[i] = (v * d.dwo[i] - w * d.dvvesc[i]) / r2;
    const double vmw = v * v - w * w, tvw = 2.0 * v * w;
    for (int i = 0; i < 6; ++i)
        for (int k = i; k < 6; ++k) {
            // d2vvesc pairs a_i with b_i: 1 at (i, i + 3) and (i + 3, i).
            const double d2v = (k == i + 3) ? 1.0 : 0.0;
            const double dwi = d.dwo[i], dwk = d.dwo[k], dvi = d.dvvesc[i], dvk = d.dvvesc[k];
            const double x = (v * d.d2wo[i][k] - w * d2v) / r2 -
                             (vmw * (dwi * dvk + dwk * dvi) + tvw * (dwi * dwk - dvi * dvk)) / r4;
            d.d2teta[i][k] = x;
            d.d2teta[k][i] = x;
        }
}

SpringResult molaep(const SpringLaw& law, double detet, SpringHistory& h) {
    SpringResult r;
    const double k0 = law.k0;
    r.kmolap[0] = r.kmolap[1] = r.kmolas = law.kp(1);
    r.gmolap[0] = detet;
    r.npass = 1;
    const double adet = std::fabs(detet);
    for (int k = 2; k <= law.ntrechos; ++k) {
        const double gk = law.gir(k);
        if (!(adet > gk)) continue;
        if (gk > std::fabs(h.ligst2)) {  // breakpoint k crossed in this update
            r.kmolap[0] = law.kp(k - 1);
            r.kmolap[1] = law.kp(k);
            r.kmolas = law.ks(k);
            r.gmolap[0] = detet * gk / adet;
            r.gmolap[1] = detet;
            r.npass = 2;
        }
        if (std::fabs(h.ligst2) > gk) {  // passed before
            r.kmolap[0] = law.kp(k);
            r.kmolas = law.ks(k);
            r.gmolap[0] = detet;
            r.npass = 1;
        }
    }
    double delta = 0.0, m = 0.0;
    for (int p = 0; p < r.npass; ++p) {
        m = k0 * (r.gmolap[p] - h.ligst3);
        const double f = std::fabs(m) - law.mom(1) - h.ligst1;
        if (f > 1e-7) {
            const double kp = r.kmolap[p];
            if (std::isinf(kp)) {
                // Rigid hinge: the limit of kp * f / (k0 + kp) is f, of f / (k0 + kp) zero.
                delta = 0.0;
                h.ligst1 += f;
            } else {
                delta = f / (k0 + kp);
                h.ligst1 += kp * delta;
                h.ligst3 += (m > 0.0 ? 1.0 : -1.0) * delta;
            }
            m = k0 * (r.gmolap[p] - h.ligst3);
        }
    }
    r.mmola = m;
    h.ligst2 = detet;
    r.kmola = std::fabs(delta) > 1e-6 ? r.kmolas : k0;
    return r;
}

void joint_force(double mmola, double kmola, const AngleDerivatives& d, Vec6& fjun, Mat6& kjun) {
    for (int i = 0; i < 6; ++i) fjun[i] = mmola * d.dteta[i];
    for (int i = 0; i < 6; ++i)
        for (int k = i; k < 6; ++k) {
            kjun[i][k] = mmola * d.d2teta[i][k] + kmola * d.dteta[i] * d.dteta[k];
            kjun[k][i] = kjun[i][k];
        }
}

}  // namespace joints
