// Yield-criterion tables of the frame materials: the deviatoric quadratic form, halved, then
// scaled direction by direction by the tensile and compressive yield stresses of the curves.
#include <cmath>

#include "materials/materials.hpp"
#include "sections/frame/frame_sections.hpp"

namespace framesec {

void frame_yield_tables(Ctx& c) {
    auto& f = c.fcs;
    const int nmat = static_cast<int>(f.dmatp.extent(1));
    // 2/3 and -1/3 as single-precision constants.
    const double two3 = static_cast<double>(0.6666666666666667f);
    const double m13 = static_cast<double>(-0.3333333333333333f);
    for (int m = 1; m <= nmat; ++m) {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) f.dmatp(m, i, j) = i == j ? two3 : m13;
        for (int i = 4; i <= 9; ++i) f.dmatp(m, i, i) = 2.0;
        for (int k = 1; k <= 3; ++k) f.fatp(m, k) = 1.0;
        for (int k = 4; k <= 6; ++k) f.fatp(m, k) = 0.0;
    }
    for (int m = 1; m <= nmat; ++m)
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 9; ++i) f.dmatp(m, i, j) = f.dmatp(m, i, j) * 0.5;
}

void scale_frame_yield_tables(Ctx& c, int m) {
    auto& f = c.fcs;
    const double tx = f.curvep3(m, 1), cx = f.curvep6(m, 1);
    const double ty = f.curvep2(m, 1), cy = f.curvep5(m, 1);
    const double tz = f.curvep1(m, 1), cz = f.curvep4(m, 1);
    const double px = tx * cx, py = ty * cy, pz = tz * cz;
    const double r = std::sqrt((px + py + pz) / 3.0);

    auto& d = f.dmatp;
    d(m, 1, 1) = d(m, 1, 1) * r * r / px;
    d(m, 2, 2) = d(m, 2, 2) * r * r / py;
    d(m, 3, 3) = d(m, 3, 3) * r * r / pz;
    d(m, 1, 2) = d(m, 1, 2) * r * r / std::sqrt(ty * px * cy);
    d(m, 1, 3) = d(m, 1, 3) * r * r / std::sqrt(tz * px * cz);
    d(m, 2, 3) = d(m, 2, 3) * r * r / std::sqrt(ty * pz * cy);
    d(m, 2, 1) = d(m, 1, 2);
    d(m, 3, 1) = d(m, 1, 3);
    d(m, 3, 2) = d(m, 2, 3);

    const double dxy = std::fabs(tx - cy), exy = std::fabs(cx - ty);
    const double dyz = std::fabs(ty - cz), eyz = std::fabs(cy - tz);
    const double dxz = std::fabs(tx - cz), exz = std::fabs(cx - tz);
    const double t = (dxy * exy + dxz * exz + dyz * eyz) / 3.0;
    // A pair scales its shear slot only when both differences exceed a millionth of the mean
    // yield stress r, a test that holds alike in every unit of stress (a NaN difference fails it
    // and leaves the slot as it is).
    const double tol = materials::yield_difference_tolerance(r);
    if (dxy > tol && exy > tol) d(m, 4, 4) = d(m, 4, 4) * (t / dxy / exy);
    if (dyz > tol && eyz > tol) d(m, 5, 5) = d(m, 5, 5) * (t / dyz / eyz);
    if (dxz > tol && exz > tol) d(m, 6, 6) = d(m, 6, 6) * (t / dxz / exz);

    f.fatp(m, 1) = f.fatp(m, 1) * r * r / px;
    f.fatp(m, 2) = f.fatp(m, 2) * r * r / py;
    f.fatp(m, 3) = f.fatp(m, 3) * r * r / pz;
}

}  // namespace framesec
