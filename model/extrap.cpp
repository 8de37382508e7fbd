// Extrapolation matrices: from values at the quadrature points of a cubic triangle to its ten
// nodes, the inverse of the point-to-node matrix completed by conditions on the nodal field.
#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace model {

void mextra(ModelState& m, PointWork& w, const FFixed<double, 12, 3>& pt, int npg, FFixed<double, 10, 10>& E) {
    // Point rows beyond the ten rows of the matrix have no place in it.
    if (npg < 1 || npg > 10)
        throw fort::FatalStop("extrapolation matrix: quadrature table of " + std::to_string(npg) +
                              " points, expected 1 to 10");
    FFixed<double, 10, 10> M;  // zero
    for (int p = 1; p <= npg; ++p) {
        const double x = pt(p, 1), e = pt(p, 2), z = 1.0 - x - e;
        w.xi = x;
        w.eta = e;
        w.zeta = z;
        M(p, 1) = 0.5 * x * (3 * x - 1) * (3 * x - 2);
        M(p, 2) = 4.5 * x * e * (3 * x - 1);
        M(p, 3) = 4.5 * x * e * (3 * e - 1);
        M(p, 4) = 0.5 * e * (3 * e - 1) * (3 * e - 2);
        M(p, 5) = 4.5 * x * z * (3 * x - 1);
        M(p, 6) = 27 * x * e * z;
        M(p, 7) = 4.5 * e * z * (3 * e - 1);
        M(p, 8) = 4.5 * x * z * (3 * z - 1);
        M(p, 9) = 4.5 * e * z * (3 * z - 1);
        M(p, 10) = 0.5 * z * (3 * z - 1) * (3 * z - 2);
    }
    // The third difference of the four nodes of each side vanishes.
    auto side = [&](int r, int a, int b, int cc, int d) {
        for (int k = 1; k <= 10; ++k) M(r, k) = 0.0;
        M(r, a) = 1;
        M(r, b) = -3;
        M(r, cc) = 3;
        M(r, d) = -1;
    };
    side(8, 1, 2, 3, 4);
    side(9, 1, 5, 8, 10);
    side(10, 4, 7, 9, 10);
    if (npg == 3) {
        for (int r = 4; r <= 7; ++r)
            for (int k = 1; k <= 10; ++k) M(r, k) = 0.0;
        const double third = static_cast<double>(-1.0f / 3.0f);
        M(4, 6) = 1;
        M(4, 1) = M(4, 4) = M(4, 10) = third;
        M(5, 2) = M(5, 5) = 1;
        M(5, 1) = M(5, 6) = -1;
        M(6, 8) = M(6, 9) = 1;
        M(6, 10) = M(6, 6) = -1;
        M(7, 3) = M(7, 7) = 1;
        M(7, 4) = M(7, 6) = -1;
    }
    m.extrW = M;
    invgj(10, m.extrW.data(), E.data());
}

void mextra(ModelState& m, PointWork& w) {
    mextra(m, w, m.ptA, m.npga, m.extrA);
    mextra(m, w, m.ptB, m.npgb, m.extrB);
}

void mextrf(const ModelState& m, PointWork& w) {
    if (!w.xieq.allocated() || w.xieq.extent(1) != m.notp) w.xieq.allocate(m.notp);
    noslag(m, w);
}

}  // namespace model
