// Mode fields of the frame section meshes: the mode records become displacements, the plane modes
// are split into the parts linear and quadratic in the mode amplitude, and every field is shifted
// to a zero modulus-weighted mean over its section. Also the two section-point kernels that
// evaluate a mode's displacement from these fields.
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "model/numerics.hpp"
#include "sections/frame/frame_sections.hpp"
#include "sections/frame/section_point.hpp"

namespace framesec {

using detail::need_shape_tables;
using detail::section_point_at;

namespace {

const char* const secfile = "sec_portico.txt";

// Modulus-weighted mean over section s of the nodal field fld(s, ., k): the integral of E times
// the interpolated field over the integral of E, with table A on the cubic triangles.
double secmean(Ctx& c, int s, const fort::Arr3<double>& fld, int k) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    double num = 0.0, den = 0.0, denabs = 0.0;
    for (pw.icam = 1; pw.icam <= f.nelsec(s); ++pw.icam) {
        const int t = pw.icam;
        pw.imat = f.matsec(s, t);
        const double e = f.exp(pw.imat);
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            const double w = m.wA(pw.igauss) * e * pw.detj0;
            den = den + w;
            denabs += std::fabs(w);
            double v = 0.0;
            for (int j = 1; j <= 10; ++j) v += pw.sf(j) * fld(s, f.incsec(s, t, j), k);
            num = num + w * v;
        }
    }
    if (!(std::fabs(den) > 1e-12 * denabs) || !std::isfinite(den))
        throw fort::FatalStop(std::string(secfile) + ", section " + std::to_string(s) +
                              ": the modulus-weighted area of the section is zero, its mode fields cannot be centred");
    return num / den;
}

// Copies field src(s, ., k) over all node positions into the scratch field, takes the weighted
// mean of the copy and removes it from src at the section's nodes.
void centre(Ctx& c, int s, int k, fort::Arr3<double>& src, fort::Arr3<double>& scratch) {
    auto& f = c.fcs;
    for (int i = 1; i <= f.maxnnos; ++i) scratch(s, i, k) = src(s, i, k);
    const double mean = secmean(c, s, scratch, k);
    for (int i = 1; i <= f.nnosec(s); ++i) src(s, i, k) = src(s, i, k) - mean;
}

}  // namespace

int first_badly_oriented_triangle(Ctx& c, int s) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    need_shape_tables(w);
    // The orientation the section's triangles share: the sign of the whole signed area.
    double total = 0.0;
    for (int t = 1; t <= f.nelsec(s); ++t)
        for (int p = 1; p <= m.npga; ++p) {
            section_point_at(c, s, t, p);
            total += m.wA(p) * w.detj0;
        }
    const double orient = total > 0.0 ? 1.0 : total < 0.0 ? -1.0 : 0.0;
    for (int t = 1; t <= f.nelsec(s); ++t)
        for (int p = 1; p <= m.npga; ++p) {
            section_point_at(c, s, t, p);
            if (!(w.detj0 * orient > 0.0)) return t;
        }
    return 0;
}

void intmod(Ctx& c) {
    auto& f = c.fcs;
    const int s = c.pw().itsec, k = f.itipk;
    centre(c, s, k, f.cyp2, f.cy1);
    centre(c, s, k, f.cyp1, f.cy1);
    centre(c, s, k, f.by1, f.cy1);
    centre(c, s, k, f.by2, f.cy1);
}

void medsec(Ctx& c) {
    auto& f = c.fcs;
    const int s = c.pw().itsec, k = f.itipk;
    centre(c, s, k, f.wmodp4, f.wmod1);
    centre(c, s, k, f.wmodp3, f.wmod1);
    centre(c, s, k, f.wmodp2, f.wmod1);
    centre(c, s, k, f.wmodp1, f.wmod1);
    centre(c, s, k, f.wmod3, f.wmod1);
}

void mode_fields(Ctx& c) {
    auto& w = c.pw();
    auto& f = c.fcs;
    need_shape_tables(w);
    for (int m = 1; m <= f.nmodpl; ++m)
        for (int s = 1; s <= f.nsecp; ++s)
            for (int i = 1; i <= f.nnosec(s); ++i) {
                f.cy1(s, i, m) -= f.x1sec(s, i);
                f.cy2(s, i, m) -= f.x2sec(s, i);
                f.by1(s, i, m) -= f.x1sec(s, i);
                f.by2(s, i, m) -= f.x2sec(s, i);
            }
    for (int m = 1; m <= f.nmodpl; ++m)
        for (int s = 1; s <= f.nsecp; ++s)
            for (int i = 1; i <= f.nnosec(s); ++i) {
                const double c1 = f.cy1(s, i, m), c2 = f.cy2(s, i, m);
                const double b1 = f.by1(s, i, m), b2 = f.by2(s, i, m);
                f.cyp2(s, i, m) = (c1 + b1) * 0.5;
                f.by1(s, i, m) = (b1 - c1) * 0.5;
                f.cyp1(s, i, m) = (c2 + b2) * 0.5;
                f.by2(s, i, m) = (b2 - c2) * 0.5;
            }
    for (f.itipk = 1; f.itipk <= f.nmodpl; ++f.itipk)
        for (w.itsec = 1; w.itsec <= f.nsecp; ++w.itsec) intmod(c);

    for (int k = 2; k <= f.nmodemp; ++k)
        for (int s = 1; s <= f.nsecp; ++s)
            for (int i = 1; i <= f.nnosec(s); ++i) {
                f.wmod1(s, i, k) -= f.x1sec(s, i);
                f.wmod2(s, i, k) -= f.x2sec(s, i);
            }
    for (w.imodemp = 2; w.imodemp <= f.nmodemp; ++w.imodemp) {
        const int k = w.imodemp;
        for (int s = 1; s <= f.nsecp; ++s)
            for (int i = 1; i <= f.nnosec(s); ++i) {
                f.wmodp4(s, i, k) = 0.0;
                f.wmodp3(s, i, k) = 0.0;
                f.wmodp2(s, i, k) = f.wmod1(s, i, k);
                f.wmodp1(s, i, k) = f.wmod2(s, i, k);
            }
    }
    for (f.itipk = 2; f.itipk <= f.nmodemp; ++f.itipk)
        for (w.itsec = 1; w.itsec <= f.nsecp; ++w.itsec) medsec(c);
}

namespace {

// Displacement of mode fel.imodpl at the current section point into fel.wsp. The nodal tables q1,
// q2 (parts quadratic in the mode amplitude) and l1, l2 (linear parts) are interpolated on the
// triangle into tfp(md, cq), tfp(md, cq + 1), tfp(md, cl), tfp(md, cl + 1); the amplitude, element
// parameter idofm + md interpolated along the axis, into tfp(md, ca).
void mode_displacement(Ctx& c, const fort::Arr3<double>& q1, const fort::Arr3<double>& q2, const fort::Arr3<double>& l1,
                 const fort::Arr3<double>& l2, int cq, int cl, int ca, int idofm) {
    auto& m = c.mdl;
    auto& f = c.fcs;
    auto& w = c.pw();
    const int s = w.itsec, t = w.itec, md = w.imodpl;
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(s, t, j);
        const double nj = w.sf(j);
        w.tfp(md, cq) += nj * q1(s, n, md);
        w.tfp(md, cq + 1) += nj * q2(s, n, md);
        w.tfp(md, cl) += nj * l1(s, n, md);
        w.tfp(md, cl + 1) += nj * l2(s, n, md);
    }
    w.idofm = idofm;
    for (m.ino = 1; m.ino <= m.notp; ++m.ino) w.tfp(md, ca) += w.sfp(m.ino) * w.wkf1(w.idofm + md, m.ino);
    const double a = w.tfp(md, ca);
    const double u1 = w.tfp(md, cl) * a + w.tfp(md, cq) * (a * a);
    const double u2 = w.tfp(md, cl + 1) * a + w.tfp(md, cq + 1) * (a * a);
    w.wsp(1) = u1 * w.xpt(1) + u2 * w.xpt(5);
    w.wsp(2) = u1 * w.xpt(2) + u2 * w.wfp3(3);
    w.wsp(3) = u1 * w.xpt(3) + u2 * w.wfp3(2);
}

}  // namespace

void campl(Ctx& c) {
    auto& f = c.fcs;
    mode_displacement(c, f.cyp1, f.cyp2, f.by2, f.by1, 1, 3, 13, 2 * f.nmodemp + 10);
}

void camemp(Ctx& c) {
    auto& f = c.fcs;
    mode_displacement(c, f.wmodp3, f.wmodp4, f.wmodp1, f.wmodp2, 17, 21, 15, f.nmodemp + 10);
}

}  // namespace framesec
