// Constitutive update at a material point: elastic matrices, copies of the material's curves
// and, from the second iteration of a step on, the yield criterion constants and the plastic
// modulus of every curve segment.
#include <algorithm>
#include <cmath>

#include "materials/family.hpp"
#include "materials/materials.hpp"

namespace materials {

namespace {

using detail::MaterialFamily;

// Copies of the criterion tables of material m: fatl unscaled, the 6 x 6 block into dmatl.
void copy_criterion(PointWork& mt, const MaterialFamily& f, int m) {
    for (int j = 1; j <= 6; ++j) mt.fatl(j) = (*f.F)(m, j);
    for (int col = 1; col <= 6; ++col)
        for (int r = 1; r <= 6; ++r) mt.dmatl(r, col) = (*f.Q)(m, r, col);
}

// Curves of material m, points 1 to n + 1, into the family's work tables: stresses va[d](m, k)
// to v[d] (d = 1..6), strains cb[d](m, row, k) to cc[d] (d = 1..3).
void copy_curves(MaterialFamily& f, const fort::Arr2<double>* const va[7], const fort::Arr3<double>* const cb[4], int m,
                  int n) {
    for (int k = 1; k <= n + 1; ++k) {
        for (int d = 1; d <= 6; ++d) (*f.v[d])(k) = (*va[d])(m, k);
        for (int r = 1; r <= 2; ++r)
            for (int d = 1; d <= 3; ++d) (*f.cc[d])(r, k) = (*cb[d])(m, r, k);
    }
}

// Shell curves of material m: directions x, y, z go to work tables 3, 2, 1.
void copy_curves_shell(const ElementContext& c, MaterialFamily& f, int m, int n) {
    const auto& s = c.scs;
    const fort::Arr2<double>* const va[7] = {nullptr,    &s.curve3a, &s.curve2a, &s.curve1a,
                                             &s.curve3c, &s.curve2c, &s.curve1c};
    const fort::Arr3<double>* const cb[4] = {nullptr, &s.curve3b, &s.curve2b, &s.curve1b};
    copy_curves(f, va, cb, m, n);
}

// Frame curves of material m (the tables already carry the work order).
void copy_curves_frame(const ElementContext& c, MaterialFamily& f, int m, int n) {
    const auto& fs = c.fcs;
    const fort::Arr2<double>* const va[7] = {nullptr,      &fs.curvep1, &fs.curvep2, &fs.curvep3,
                                             &fs.curvep4, &fs.curvep5, &fs.curvep6};
    const fort::Arr3<double>* const cb[4] = {nullptr, &fs.curvbp1, &fs.curvbp2, &fs.curvbp3};
    copy_curves(f, va, cb, m, n);
}

}  // namespace

namespace detail {

CriterionConstants criterion_constants(PointWork& mt, const MaterialFamily& f) {
    auto& V = f.v;
    const double sq3 = 1.7320508075688772;

    // Yield stresses of the directions, from point 1 of the curves.
    const double tx = (*V[3])(1), ty = (*V[2])(1), tz = (*V[1])(1);
    const double cx = (*V[6])(1), cy = (*V[5])(1), cz = (*V[4])(1);
    const double px = tx * cx, py = ty * cy, pz = tz * cz;
    const double r = std::sqrt((px + py + pz) / 3.0);
    const double r2 = r * r;
    const double r3 = r * r2;
    const double r4 = r2 * r2;
    const double alfa = (r3 / sq3) * ((cx / tx - tx / cx) / std::sqrt(px) + (cy / ty - ty / cy) / std::sqrt(py) +
                                      (cz / tz - tz / cz) / std::sqrt(pz));
    const double beta = (r / sq3) * ((tx + cx) / std::sqrt(px) + (ty + cy) / std::sqrt(py) + (tz + cz) / std::sqrt(pz));
    const double gama = r2 * (1.0 / tx + 1.0 / ty + 1.0 / tz - 1.0 / cx - 1.0 / cy - 1.0 / cz);
    const double delta = r4 * ((1.0 / (tx * tx) + 1.0 / (cx * cx)) + (1.0 / (ty * ty) + 1.0 / (cy * cy)) +
                               (1.0 / (tz * tz) + 1.0 / (cz * cz)));
    const double disc = gama * gama - 6.0 * delta;
    mt.xcrit = (alfa * gama - delta * beta) / disc;
    const double kappa = (6.0 * alfa - gama * beta) / (-disc);
    for (int j = 1; j <= 6; ++j) mt.fatl(j) = mt.fatl(j) * kappa;
    return {r, kappa, px, py, pz};
}

void scale_frame_curves(PointWork& w, int n, double tau) {
    for (int k = 1; k <= n + 1; ++k) {
        w.curvp1(k) *= tau;
        w.curvp2(k) *= tau;
        w.curvp3(k) *= tau;
        w.curvp4(k) *= tau;
        w.curvp5(k) *= tau;
        w.curvp6(k) *= tau;
        for (int r = 1; r <= 2; ++r) {
            w.curp1(r, k) *= tau;
            w.curp2(r, k) *= tau;
            w.curp3(r, k) *= tau;
        }
    }
}

}  // namespace detail

namespace {

// Criterion constants, trial stress, direction weights and segment data of the point (the work
// tables hold the point's curves).
void criterion_from_curves(PointWork& mt, MaterialFamily& f, int n, const PointStrain& er) {
    auto& V = f.v;
    auto& CC = f.cc;
    const auto cr = detail::criterion_constants(mt, f);
    const double r2 = cr.r * cr.r;
    const double px = cr.px, py = cr.py, pz = cr.pz;
    const double rho = r2 / (3.0 * px) + r2 / (3.0 * py) + r2 / (3.0 * pz);
    const double mu = r2 * cr.kappa;

    // Trial stress about the reference strain.
    detail::stress_about_reference(mt, er);

    // Weights of the three directions by their normal trial stresses. A point without normal
    // stress (stress free, or pure shear) weighs them equally, the value the weights tend to
    // when the three normal stresses vanish together.
    const double a1 = std::fabs(mt.tens(1)), a2 = std::fabs(mt.tens(2)), a3 = std::fabs(mt.tens(3));
    const double soma = a1 + a2 + a3;
    double wx = 1.0 / 3.0, wy = 1.0 / 3.0, wz = 1.0 / 3.0;
    if (soma > 0.0) {
        wx = a1 / soma;
        wy = a2 / soma;
        wz = a3 / soma;
    }

    // Uniaxial value of a blended curve value.
    auto g = [&](double v) { return std::sqrt(rho * v * v / 3.0) + (v / px + v / py + v / pz) * mu / 3.0; };
    auto ts = [&](int k) { return wx * (*V[3])(k) + wy * (*V[2])(k) + wz * (*V[1])(k); };
    auto cs = [&](int k) { return wx * (*V[6])(k) + wy * (*V[5])(k) + wz * (*V[4])(k); };
    auto st = [&](int row, int k) { return wx * (*CC[3])(row, k) + wy * (*CC[2])(row, k) + wz * (*CC[1])(row, k); };

    // Initial modulus from the tensile branch; plastic modulus of every segment.
    const double e0 = g(ts(1)) / g(st(1, 1));
    auto& c4 = *CC[4];
    auto& c5 = *CC[5];
    auto& c6 = *CC[6];
    auto& c7 = *CC[7];
    for (int k = 1; k <= n; ++k) {
        const double get0 = g(st(1, k)), get1 = g(st(1, k + 1));
        const double gec0 = g(st(2, k)), gec1 = g(st(2, k + 1));
        const double s_t = (g(ts(k + 1)) - g(ts(k))) / (get1 - get0);
        const double s_c = (g(cs(k + 1)) - g(cs(k))) / (gec1 - gec0);
        c5(1, k) = e0 * s_t / (e0 - s_t);
        c6(1, k) = c5(1, k);
        c5(2, k) = e0 * s_c / (e0 - s_c);
        c6(2, k) = c5(2, k);
        c4(1, k) = get0;
        c4(2, k) = gec0;
    }
    // Breakpoints for the damage update: the whole table.
    c7.raw() = c4.raw();
}

}  // namespace

double temperature_factor(const ElementContext& c) {
    auto& w = c.pw();
    const auto& m = c.mdl;
    if (m.itport == 0) return 1.0;
    const double lo = static_cast<double>(0.1f);
    const double span = m.temperaturamax - m.tempmin;
    double t;
    if (span != 0.0) {
        t = 2.0 * (m.temperaturamax - w.tptp) / span;
    } else {
        // Closed range: the value the factor tends to as the lower end rises to the upper one.
        t = w.tptp < m.temperaturamax ? 2.0 : 0.0;
    }
    return std::max(lo, std::min(2.0, t));
}

void curvac(const ElementContext& c) {
    auto& w = c.pw();
    const int m = w.imat;
    const int n = c.scs.npts(m);
    auto f = detail::shell_family(c);
    detail::ensure_work_tables(f, c.scs.npts, n);
    copy_curves_shell(c, f, m, n);
    copy_criterion(w, f, m);
}

void curvap(const ElementContext& c) {
    auto& w = c.pw();
    const int m = w.imat;
    const int n = c.fcs.npcurv(m);
    auto f = detail::frame_family(c);
    detail::ensure_work_tables(f, c.fcs.npcurv, n);
    copy_curves_frame(c, f, m, n);
    copy_criterion(w, f, m);
}

void elastic_shell(const ShellContext& c) {
    auto& w = c.pw();
    detail::build_orthotropic(w, detail::shell_constants(c, w.imat));
    curvac(c);
}

namespace {

// The frame point's orthotropic matrix, its moduli scaled by the temperature factor tau, and its
// material's curves. The factor scales the moduli but not the Poisson ratios: scaled ratios would
// make the compliance singular or indefinite at the cold end.
void frame_matrix_and_curves(const FrameContext& c, double tau) {
    auto& w = c.pw();
    auto e = detail::frame_constants(c, w.imat);
    e.e1 *= tau;
    e.e2 *= tau;
    e.e3 *= tau;
    detail::build_orthotropic(w, e);
    curvap(c);
}

}  // namespace

void elastic_frame(const FrameContext& c) {
    auto& w = c.pw();
    const double tau = temperature_factor(c);
    frame_matrix_and_curves(c, tau);
    if (tau != 1.0) detail::scale_frame_curves(w, c.fcs.npcurv(w.imat), tau);
}

void constc(const ShellContext& c) {
    auto& w = c.pw();
    const int m = w.imat;
    elastic_shell(c);
    if (c.drv.ia <= 1) return;
    auto f = detail::shell_family(c);
    criterion_from_curves(w, f, c.scs.npts(m), detail::shell_point_strain(c));
}

void constp(const FrameContext& c) {
    auto& w = c.pw();
    const int m = w.imat;
    const double tau = temperature_factor(c);
    frame_matrix_and_curves(c, tau);
    if (c.drv.ia <= 1) return;
    auto& fs = c.fcs;
    const int n = fs.npcurv(m);
    if (tau != 1.0) detail::scale_frame_curves(w, n, tau);
    auto f = detail::frame_family(c);
    criterion_from_curves(w, f, n, detail::frame_point_strain(c));
}

}  // namespace materials
