// Orthotropic compliance and stiffness of a material, and the rotation of 9 x 9 matrices and of
// the yield criterion tables into other axes.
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

// Criterion tables of material m: Q <- trot^T Q trot; the linear factors f1, f2, f3 of the
// material become, with b = base3, entry a = sum_i b(i, a)^2 f_i (a = 1, 2, 3) and the shear
// entries 2 sum_i b(i, 1) b(i, 2) f_i, 2 sum_i b(i, 1) b(i, 3) f_i, 2 sum_i b(i, 2) b(i, 3) f_i.
void rotan(fort::Arr3<double>& Q, fort::Arr2<double>& F, int m, PointWork& mat,
           const FFixed<double, 9, 9>& trot, const FFixed<double, 3, 3>& b) {
    auto& w = mat.dmatl;
    w.fill(0.0);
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
            Q(m, r, col) = s;
        }
    const double f[4] = {0.0, F(m, 1), F(m, 2), F(m, 3)};
    auto tensor = [&](int p, int q) {
        double s = 0.0;
        for (int i = 1; i <= 3; ++i) s += b(i, p) * b(i, q) * f[i];
        return s;
    };
    for (int a = 1; a <= 3; ++a) F(m, a) = tensor(a, a);
    F(m, 4) = 2.0 * tensor(1, 2);
    F(m, 5) = 2.0 * tensor(1, 3);
    F(m, 6) = 2.0 * tensor(2, 3);
    w.fill(0.0);
}

}  // namespace

void dortc(Ctx& c) {
    auto& w = c.pw(); detail::build_orthotropic(w, detail::shell_constants(c, w.imat)); }
void dortp(Ctx& c) {
    auto& w = c.pw(); detail::build_orthotropic(w, detail::frame_constants(c, w.imat)); }

void rotcm1(Ctx& c) {
    auto& w = c.pw(); rotcm(w.cmat1, w.dmat1, w.trot); }
void rotcm2(Ctx& c) {
    auto& w = c.pw(); rotcm(w.cmat2, w.dmat2, w.trot); }

void rotanc(Ctx& c) {
    auto& w = c.pw(); rotan(c.scs.dmatc, c.scs.fatc, w.imat, w, w.trot, w.base3); }
void rotanp(Ctx& c) {
    auto& w = c.pw(); rotan(c.fcs.dmatp, c.fcs.fatp, w.imat, w, w.trot, w.base3); }

}  // namespace materials
