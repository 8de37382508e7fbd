// Orthotropic compliance and stiffness of a material, and the rotation of 9 x 9 matrices and of
// the yield criterion tables into other axes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "materials/family.hpp"
#include "materials/materials.hpp"
#include "model/numerics.hpp"

namespace materials {

namespace detail {

namespace {
// Compliance of the constants into cc (every entry written).
void compliance(FFixed<double, 9, 9>& cc, FFixed<double, 4>& spt2, const Elastic& e) {
    // Each input ratio belongs to the stiffer direction of its pair, so every coupling entry
    // is -nu / (the larger modulus of the pair).
    if (e.e1 < e.e2) {
        spt2(3) = e.n12;
        spt2(4) = e.n12 * e.e1 / e.e2;
    } else {
        spt2(3) = e.n12 * e.e2 / e.e1;
        spt2(4) = e.n12;
    }
    spt2(1) = e.n23;
    if (e.e2 < e.e3) spt2(1) = e.n23 * e.e2 / e.e3;
    spt2(2) = e.n13;
    if (e.e1 < e.e3) spt2(2) = e.n13 * e.e1 / e.e3;

    cc.fill(0.0);
    cc(1, 1) = 1.0 / e.e1;
    cc(2, 2) = 1.0 / e.e2;
    cc(3, 3) = 1.0 / e.e3;
    cc(1, 2) = -spt2(4) / e.e1;
    cc(2, 1) = cc(1, 2);
    cc(1, 3) = -spt2(2) / e.e1;
    cc(3, 1) = cc(1, 3);
    cc(2, 3) = -spt2(1) / e.e2;
    cc(3, 2) = cc(2, 3);
    cc(4, 4) = 0.5 / e.g12;
    cc(7, 7) = cc(4, 4);
    cc(5, 5) = 0.5 / e.g13;
    cc(8, 8) = cc(5, 5);
    cc(6, 6) = 0.5 / e.g23;
    cc(9, 9) = cc(6, 6);
}
}  // namespace

void build_orthotropic(PointWork& m, const Elastic& e) {
    compliance(m.cmat1, m.spt2, e);
    model::invgj(9, m.cmat1.data(), m.dmat1.data());
    // The second pair is built from the same constants and would come out bit for bit the same:
    // copy it instead of inverting again.
    m.cmat2 = m.cmat1;
    m.dmat2 = m.dmat1;
}

}  // namespace detail

namespace {

// C <- trot^T C trot, D left zero.
void rotcm(FFixed<double, 9, 9>& C, FFixed<double, 9, 9>& D, const FFixed<double, 9, 9>& trot) {
    D.fill(0.0);
    for (int col = 1; col <= 9; ++col)
        for (int r = 1; r <= 9; ++r) {
            double s = 0.0;
            for (int k = 1; k <= 9; ++k) s += C(r, k) * trot(k, col);
            D(r, col) = s;
        }
    C.fill(0.0);
    for (int col = 1; col <= 9; ++col)
        for (int r = 1; r <= 9; ++r) {
            double s = 0.0;
            for (int k = 1; k <= 9; ++k) s += trot(k, r) * D(k, col);
            C(r, col) = s;
        }
    D.fill(0.0);
}

// Criterion tables of material m turned into the axes of the point, into the work area:
// dmatl = trot^T Q trot; the linear factors f1, f2, f3 of the material become, with b = base3,
// fatl entry a = sum_i b(i, a)^2 f_i (a = 1, 2, 3) and the shear entries
// 2 sum_i b(i, 1) b(i, 2) f_i, 2 sum_i b(i, 1) b(i, 3) f_i, 2 sum_i b(i, 2) b(i, 3) f_i. The
// material's tables Q and F are only read.
void rotan(const fort::Arr3<double>& Q, const fort::Arr2<double>& F, int m, PointWork& mat,
           const FFixed<double, 9, 9>& trot, const FFixed<double, 3, 3>& b) {
    FFixed<double, 9, 9> w;  // Q trot
    for (int col = 1; col <= 9; ++col)
        for (int r = 1; r <= 9; ++r) {
            double s = 0.0;
            for (int k = 1; k <= 9; ++k) s += Q(m, r, k) * trot(k, col);
            w(r, col) = s;
        }
    for (int col = 1; col <= 9; ++col)
        for (int r = 1; r <= 9; ++r) {
            double s = 0.0;
            for (int k = 1; k <= 9; ++k) s += trot(k, r) * w(k, col);
            mat.dmatl(r, col) = s;
        }
    const double f[4] = {0.0, F(m, 1), F(m, 2), F(m, 3)};
    auto tensor = [&](int p, int q) {
        double s = 0.0;
        for (int i = 1; i <= 3; ++i) s += b(i, p) * b(i, q) * f[i];
        return s;
    };
    for (int a = 1; a <= 3; ++a) mat.fatl(a) = tensor(a, a);
    mat.fatl(4) = 2.0 * tensor(1, 2);
    mat.fatl(5) = 2.0 * tensor(1, 3);
    mat.fatl(6) = 2.0 * tensor(2, 3);
}

}  // namespace

std::string compliance_fault(double e1, double e2, double e3, double n12, double n23, double n13) {
    auto real = [](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.10g", v);
        return std::string(buf);
    };
    if (!(e1 > 0.0 && e2 > 0.0 && e3 > 0.0))
        return "expected positive moduli ex, ey, ez, found " + real(e1) + ", " + real(e2) + ", " + real(e3);
    // Off-diagonal entries of the scaled block: -nu sqrt(smaller/larger modulus of the pair).
    auto scaled = [](double nu, double ei, double ej) { return -nu * std::sqrt(std::min(ei, ej) / std::max(ei, ej)); };
    const double a = scaled(n12, e1, e2), b = scaled(n13, e1, e3), c = scaled(n23, e2, e3);
    // Every principal 2 x 2 minor must be positive; the first is a leading one, the other two
    // give the message the pair at fault.
    const struct {
        const char* pair;
        double nu, s, ei, ej;
    } pairs[3] = {{"x-y", n12, a, e1, e2}, {"y-z", n23, c, e2, e3}, {"x-z", n13, b, e1, e3}};
    for (const auto& p : pairs)
        if (!(1.0 - p.s * p.s > 0.0))
            return "the Poisson ratio " + real(p.nu) + " of the " + p.pair + " pair (moduli " + real(p.ei) + " and " +
                   real(p.ej) + ") makes the compliance matrix not positive definite; expected a ratio of magnitude "
                   "below the square root of the larger modulus of the pair over the smaller, " +
                   real(std::sqrt(std::max(p.ei, p.ej) / std::min(p.ei, p.ej)));
    const double det = 1.0 - a * a - b * b - c * c + 2.0 * a * b * c;
    if (!(det > 0.0))
        return "the Poisson ratios " + real(n12) + " (x-y), " + real(n23) + " (y-z), " + real(n13) +
               " (x-z) make the compliance matrix not positive definite (its determinant is not positive); expected "
               "ratios that keep it positive definite (for an isotropic material, above -1 and below 0.5)";
    return {};
}

void dortc(const ElementContext& c) {
    auto& w = c.pw(); detail::build_orthotropic(w, detail::shell_constants(c, w.imat)); }
void dortp(const ElementContext& c) {
    auto& w = c.pw(); detail::build_orthotropic(w, detail::frame_constants(c, w.imat)); }

void rotcm1(const ElementContext& c) {
    auto& w = c.pw(); rotcm(w.cmat1, w.dmat1, w.trot); }
void rotcm2(const ElementContext& c) {
    auto& w = c.pw(); rotcm(w.cmat2, w.dmat2, w.trot); }

void rotanc(const ElementContext& c) {
    auto& w = c.pw(); rotan(c.scs.dmatc, c.scs.fatc, w.imat, w, w.trot, w.base3); }
void rotanp(const ElementContext& c) {
    auto& w = c.pw(); rotan(c.fcs.dmatp, c.fcs.fatp, w.imat, w, w.trot, w.base3); }

}  // namespace materials
