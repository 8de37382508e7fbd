#include "elements/joints/joint_math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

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
// A trial moment above the yield moment by less than this fraction of either is taken as on it:
// rounding of a state that is already on the yield surface (the first iteration of a step after
// a plastic one) does not start a plastic increment.
constexpr double kYieldTol = 1e-12;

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

namespace {

// Plastic rotation that segment k of the diagram adds on first loading: its rotation less the
// elastic part of its moment rise; nothing on a rigid segment (one as steep as the spring).
double segment_plastic_rotation(const SpringLaw& law, int k) {
    if (std::isinf(law.kp(k))) return 0.0;
    return std::max(0.0, (law.gir(k + 1) - law.gir(k)) - (law.mom(k + 1) - law.mom(k)) / law.k0);
}

}  // namespace

SpringResult molaep(const SpringLaw& law, double detet, SpringHistory& h) {
    SpringResult r;
    const double k0 = law.k0;
    const double inf = std::numeric_limits<double>::infinity();
    const int last = std::max(law.ntrechos, 1);  // the last segment goes on beyond the last point
    auto rigid = [&](int k) { return std::isinf(law.kp(k)); };

    // The segment of the hardening path at the accumulated plastic rotation ligst4: segment k
    // covers kap .. kap + its plastic rotation; a rigid segment covers none, so the yield moment
    // at its plastic rotation is the moment at its top. The last segment has no end; when it is
    // rigid the yield moment beyond its first point is unbounded.
    int k = 1;
    double kap = 0.0;
    while (k < last && h.ligst4 >= kap + segment_plastic_rotation(law, k)) {
        kap += segment_plastic_rotation(law, k);
        ++k;
    }
    auto yield_at_start = [&](int seg) { return (seg == last && rigid(seg)) ? inf : law.mom(seg); };
    double yc = (k == last && rigid(k)) ? inf : law.mom(k) + law.kp(k) * (h.ligst4 - kap);

    const double mtr = k0 * (detet - h.ligst3);
    const double amtr = std::fabs(mtr);
    double delta = 0.0;
    r.kmolap[0] = r.kmolap[1] = law.kp(k);
    r.kmolas = law.ks(k);
    r.npass = 0;
    // Return mapping along the piecewise linear hardening path: each segment's hinge in series with
    // the elastic spring, |M| = amtr - k0 delta = yield moment at ligst4 + delta.
    if (amtr - yc > kYieldTol * std::max(amtr, std::fabs(yc))) {
        double kc = h.ligst4;
        for (;;) {
            const double hk = law.kp(k);
            r.kmolap[r.npass == 0 ? 0 : 1] = hk;
            ++r.npass;
            const double d = (amtr - k0 * delta - yc) / (k0 + hk);
            const double end = k == last ? inf : kap + segment_plastic_rotation(law, k);
            if (kc + d <= end) {
                delta += d;
                r.kmolas = law.ks(k);
                break;
            }
            // Past the segment's end: the next segment that is not rigid starts at the top of the
            // rigid ones between (the elastic range widens to it).
            delta += end - kc;
            kc = kap = end;
            ++k;
            while (k < last && rigid(k)) ++k;
            yc = yield_at_start(k);
            if (amtr - k0 * delta <= yc) {  // within the widened elastic range
                r.kmolas = k0;
                break;
            }
        }
    }
    const double s = mtr > 0.0 ? 1.0 : -1.0;
    const double m = delta > 0.0 ? s * (amtr - k0 * delta) : mtr;
    h.ligst3 += s * delta;
    h.ligst4 += delta;
    h.ligst1 = std::max(h.ligst1, std::fabs(m) - law.mom(1));
    h.ligst2 = detet;
    r.npass = std::max(r.npass, 1);
    r.mmola = m;
    r.kmola = delta > 1e-6 ? r.kmolas : k0;
    return r;
}

double iterate_tangent(const SpringLaw& law, const SpringHistory& start, double detet, const SpringResult& r) {
    const double k0 = law.k0;
    const double m0 = k0 * (start.ligst2 - start.ligst3), dth = detet - start.ligst2;
    if (!(r.kmola < k0) || !(r.mmola * m0 < 0.0) || dth == 0.0) return r.kmola;
    return std::clamp((r.mmola - m0) / dth, r.kmola, k0);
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
