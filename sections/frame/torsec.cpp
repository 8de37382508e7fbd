// Saint-Venant torsion and shear of every frame section: modulus-weighted centroid, the warping
// problem weighted by the shear modulus of each triangle (cubic triangles, dense solve), the
// shear centre, the torsion warping about it stored as warping mode 1, the torsion constant and
// the move of the section's nodes to the reference point the section file asks for.
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "driver/interrupt.hpp"
#include "model/numerics.hpp"
#include "sections/frame/frame_sections.hpp"
#include "sections/frame/section_point.hpp"

namespace framesec {

using detail::need_shape_tables;
using detail::section_point_at;

namespace {

const char* const secfile = "sec_portico.txt";

std::string where(int s) { return std::string(secfile) + ", section " + std::to_string(s); }

// Cartesian derivatives of the ten shape functions at the current point (after section_point_at).
void cartesian(Ctx& c, double (&dx1)[11], double (&dx2)[11]) {
    auto& m = c.pw();
    model::invgj(3, m.jac3.data(), m.jac3inv.data());
    const double i11 = m.jac3inv(1, 1), i12 = m.jac3inv(1, 2), i21 = m.jac3inv(2, 1), i22 = m.jac3inv(2, 2);
    for (int k = 1; k <= 10; ++k) {
        dx1[k] = i11 * m.dsf(k, 1) + i21 * m.dsf(k, 2);
        dx2[k] = i12 * m.dsf(k, 1) + i22 * m.dsf(k, 2);
    }
}

// Sets the current triangle of section s and returns its material.
int settri(Ctx& c, int s, int t) {
    auto& w = c.pw();
    w.icam = t;
    w.itec = t;
    w.imat = c.fcs.matsec(s, t);
    return w.imat;
}

// Value at the current point of nodal field v (1-based over the section's nodes).
double interp(Ctx& c, int s, int t, const fort::Arr1<double>& v) {
    double r = 0.0;
    for (int k = 1; k <= 10; ++k) r += c.pw().sf(k) * v(c.fcs.incsec(s, t, k));
    return r;
}

// Assembles the torsion load vector fe3 of every triangle into fsec3 (weight G).
void load_torsion(Ctx& c, int s) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    double dx1[11], dx2[11];
    for (int t = 1; t <= f.nelsec(s); ++t) {
        const double g = f.gmat(settri(c, s, t));
        double fe3[11] = {};
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            cartesian(c, dx1, dx2);
            const double w = m.wA(pw.igauss) * pw.detj0 * g;
            const double x1 = pw.ysec(1), x2 = pw.ysec(2);
            for (int k = 1; k <= 10; ++k) fe3[k] += (x2 * dx1[k] - x1 * dx2[k]) * w;
        }
        for (int k = 1; k <= 10; ++k) f.fsec3(f.incsec(s, t, k)) += fe3[k];
    }
}

void shift_nodes(Ctx& c, int s, double dx, double dy) {
    auto& f = c.fcs;
    for (int k = 1; k <= f.nsys; ++k) {
        f.x1sec(s, k) -= dx;
        f.x2sec(s, k) -= dy;
    }
}

}  // namespace

SectionSolve torsec_section(Ctx& c, int s) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    need_shape_tables(pw);
    SectionSolve r;
    pw.itsec = s;
    f.nsys = f.nnosec(s);
    const int nt = f.nelsec(s);
    double dx1[11], dx2[11];

    // 1. Modulus-weighted centroid; the origin moves there.
    double ae = 0.0, s1 = 0.0, s2 = 0.0, aeabs = 0.0;
    for (int t = 1; t <= nt; ++t) {
        const double e = f.exp(settri(c, s, t));
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            // The section integral: integrand times wA detj0 E, as in the later steps.
            const double w = m.wA(pw.igauss) * pw.detj0 * e;
            ae += w;
            aeabs += std::fabs(w);
            s1 += pw.ysec(1) * w;
            s2 += pw.ysec(2) * w;
        }
    }
    c.io.con().list({ae});
    // Zero, or only rounding noise of moduli of both signs: no centroid.
    if (!(std::fabs(ae) > 1e-12 * aeabs) || !std::isfinite(ae))
        throw fort::FatalStop(where(s) + ": the modulus-weighted area of the section is zero");
    r.ae = ae;
    r.xc = s1 / ae;
    r.yc = s2 / ae;
    shift_nodes(c, s, r.xc, r.yc);
    f.xref(s) -= r.xc;
    f.yref(s) -= r.yc;

    // 2. Section matrix and the three load vectors (weight G): the Neumann problems of the two
    //    linear fields and of the torsion warping.
    f.rigsec.fill(0.0);
    f.fsec1.fill(0.0);
    f.fsec2.fill(0.0);
    f.fsec3.fill(0.0);
    for (int t = 1; t <= nt; ++t) {
        const double g = f.gmat(settri(c, s, t));
        double ke[11][11] = {};
        double fe1[11] = {}, fe2[11] = {}, fe3[11] = {};
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            cartesian(c, dx1, dx2);
            const double w = m.wA(pw.igauss) * pw.detj0 * g;
            const double x1 = pw.ysec(1), x2 = pw.ysec(2);
            for (int k = 1; k <= 10; ++k) {
                for (int l = 1; l <= 10; ++l) ke[k][l] += (dx1[k] * dx1[l] + dx2[k] * dx2[l]) * w;
                fe1[k] -= dx1[k] * w;
                fe2[k] += dx2[k] * w;
                fe3[k] += (x2 * dx1[k] - x1 * dx2[k]) * w;
            }
        }
        for (int k = 1; k <= 10; ++k) {
            const int nk = f.incsec(s, t, k);
            for (int l = 1; l <= 10; ++l) f.rigsec(nk, f.incsec(s, t, l)) += ke[k][l];
            f.fsec1(nk) += fe1[k];
            f.fsec2(nk) += fe2[k];
            f.fsec3(nk) += fe3[k];
        }
    }

    // 3. One factorisation; the matrix is singular by an additive constant, which the
    //    centroid origin makes irrelevant below.
    decolu(c);

    // 4. The three solutions.
    for (auto* v : {&f.fsec1, &f.fsec2, &f.fsec3}) {
        f.bsec = *v;
        subslu(c);
        *v = f.bsec;
    }

    // 5. Shear centre: the point about which the warping is E-orthogonal to x1 and x2.
    double i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, ipol = 0;
    for (int t = 1; t <= nt; ++t) {
        const double e = f.exp(settri(c, s, t));
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            const double w = m.wA(pw.igauss) * pw.detj0 * e;
            const double x1 = pw.ysec(1), x2 = pw.ysec(2);
            const double psi1 = interp(c, s, t, f.fsec1), psi2 = interp(c, s, t, f.fsec2);
            const double om = interp(c, s, t, f.fsec3);
            i1 += x1 * psi2 * w;
            i2 += x1 * psi1 * w;
            i3 += x2 * psi2 * w;
            i4 += x2 * psi1 * w;
            i5 -= x1 * om * w;
            i6 -= x2 * om * w;
            ipol += std::fabs(w) * (x1 * x1 + x2 * x2);
        }
    }
    const double det = i1 * i4 - i2 * i3;
    r.i1 = i1, r.i2 = i2, r.i3 = i3, r.i4 = i4, r.i5 = i5, r.i6 = i6, r.det = det;
    // The determinant is at most a quarter of the squared polar moment; one that is zero next to
    // it (only rounding left) gives no shear centre.
    if (!(std::fabs(det) > 1e-12 * ipol * ipol) || !std::isfinite(det))
        throw fort::FatalStop(where(s) + ": the shear centre cannot be found (zero determinant of its equations)");
    r.sx = (i4 * i5 - i2 * i6) / det;
    r.sy = (i1 * i6 - i3 * i5) / det;
    shift_nodes(c, s, r.sx, r.sy);
    f.xref(s) -= r.sx;
    f.yref(s) -= r.sy;

    // 6. Warping about the shear centre, with the factors of step 3.
    f.fsec3.fill(0.0);
    load_torsion(c, s);
    f.bsec = f.fsec3;
    subslu(c);
    for (int k = 1; k <= f.maxnnos; ++k) f.wmod3(s, k, 1) = f.bsec(k);

    // 7. Zero modulus-weighted mean, like the other warping modes.
    double a7 = 0.0, w7 = 0.0;
    for (int t = 1; t <= nt; ++t) {
        const double e = f.exp(settri(c, s, t));
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            const double w = m.wA(pw.igauss) * pw.detj0 * e;
            double om = 0.0;
            for (int k = 1; k <= 10; ++k) om += pw.sf(k) * f.wmod3(s, f.incsec(s, t, k), 1);
            a7 += w;
            w7 += om * w;
        }
    }
    const double mean = w7 / a7;
    for (int k = 1; k <= f.nsys; ++k) f.wmod3(s, k, 1) -= mean;

    // 8. Torsion constant (no modulus weight).
    double jt = 0.0;
    for (int t = 1; t <= nt; ++t) {
        settri(c, s, t);
        for (pw.igauss = 1; pw.igauss <= m.npga; ++pw.igauss) {
            section_point_at(c, s, t, pw.igauss);
            cartesian(c, dx1, dx2);
            double o1 = 0.0, o2 = 0.0;
            for (int k = 1; k <= 10; ++k) {
                const double wk = f.wmod3(s, f.incsec(s, t, k), 1);
                o1 += dx1[k] * wk;
                o2 += dx2[k] * wk;
            }
            const double x1 = pw.ysec(1), x2 = pw.ysec(2);
            jt += (x1 * x1 + x2 * x2 + x1 * o2 - x2 * o1) * m.wA(pw.igauss) * pw.detj0;
        }
    }
    r.jt = jt;
    c.io.con().list({"jt", s, "=", jt});

    // 9. Reference point.
    const int code = f.iptref(s);
    if (code == 0) {
        // the shear centre stays the origin
    } else if (code == -1) {
        shift_nodes(c, s, -r.sx, -r.sy);
    } else if (code == -2) {
        shift_nodes(c, s, f.xref(s), f.yref(s));
    } else if (code >= 1 && code <= f.nsys) {
        const double px = f.x1sec(s, code), py = f.x2sec(s, code);
        shift_nodes(c, s, px, py);
    } else {
        throw fort::FatalStop(where(s) + ": reference point code " + std::to_string(code) +
                              " is none of 0, -1, -2 or a node number of the section");
    }
    return r;
}

void torsec(Ctx& c) {
    auto& f = c.fcs;
    int s = 1;
    for (; s <= f.nsecp; ++s) {
        driver::check_stop_request(c);  // a fine section mesh takes seconds: a stop request ends the set-up
        torsec_section(c, s);
    }
    c.pw().itsec = s;
}

}  // namespace framesec
