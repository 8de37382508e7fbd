// Layer sums of the shell section types: offsets from the modulus-weighted reference surfaces, the
// shear constants refc1..refc8 and the through-thickness constants secc1..secc8.
//
// The tables in (section type, layer type) take the values of a layer under its layer type, so
// when two layers of a section share a layer type the upper layer's values remain.
#include <cmath>
#include <vector>

#include "sections/shell/casca.hpp"
#include "sections/shell/checks.hpp"

namespace shellsec {

namespace {

// Thickness, offset and moduli of the layers of one section type, layer c at index c - 1.
struct Layers {
    int n = 0;
    std::vector<int> t;
    std::vector<double> h, e, exm, eym, ezm, gxy, gxz, gyz;
    void load(const ShellSectionState& s, int k) {
        n = s.ncamadas(k);
        t.assign(n, 0);
        for (auto* v : {&h, &e, &exm, &eym, &ezm, &gxy, &gxz, &gyz}) v->assign(n, 0.0);
        for (int c = 1; c <= n; ++c) {
            const int tt = s.itecc(k, c), m = s.imatcam(k, c);
            t[c - 1] = tt;
            h[c - 1] = s.espessura(tt);
            e[c - 1] = s.excentricidade(tt);
            exm[c - 1] = s.ex(m);
            eym[c - 1] = s.ey(m);
            ezm[c - 1] = s.ez(m);
            gxy[c - 1] = s.rgixy(m);
            gxz[c - 1] = s.rgixz(m);
            gyz[c - 1] = s.rgiyz(m);
        }
    }
};

double cube(double h) { return h * h * h; }

// Bending stiffness of a layer of thickness h at offset z with modulus E about the reference surface.
double bending(double z, double h, double E) { return (z * z * h + cube(h) / 12) * E; }

// Integral over a layer of the square of P + E((z + h/2)^3 - zeta^3)/3, zeta through the layer.
double second_moment_sq(double P, double E, double z, double h) {
    const double h2 = h * h, h3 = h2 * h, h4 = h2 * h2, h5 = h4 * h, h6 = h3 * h3, h7 = h6 * h;
    const double z2 = z * z, z3 = z2 * z, z4 = z2 * z2;
    return E * E * (168 * h3 * z4 + 84 * h4 * z3 + 42 * h5 * z2 + 7 * h6 * z + h7) / 504 + P * P * h +
           P * E * (h4 + 4 * z * h3 + 12 * z2 * h2) / 12;
}

// Offsets of the layers of section type k (refcam must have run).
void offsets(const ShellSectionState& s, int k, int n, std::vector<double>& z3, std::vector<double>& z2,
             std::vector<double>& z1) {
    z3.assign(n, 0.0);
    z2.assign(n, 0.0);
    z1.assign(n, 0.0);
    for (int c = 1; c <= n; ++c) {
        z3[c - 1] = s.layoff3(k, c);
        z2[c - 1] = s.layoff2(k, c);
        z1[c - 1] = s.layoff1(k, c);
    }
}

// Bending stiffnesses of the whole section about the reference surfaces: in x (offsets z3, ex),
// in y (z2, ey) and in xy (z1, rgixy).
void bending_sums(const Layers& L, const std::vector<double>& z3, const std::vector<double>& z2,
                  const std::vector<double>& z1, double& dx, double& dy, double& dxy) {
    dx = dy = dxy = 0;
    for (int q = 0; q < L.n; ++q) {
        dx += bending(z3[q], L.h[q], L.exm[q]);
        dy += bending(z2[q], L.h[q], L.eym[q]);
        dxy += bending(z1[q], L.h[q], L.gxy[q]);
    }
}

// Through-thickness constants of layer type t of section type k that follow from secc8, secc7 and
// secc4: secc3 = secc4, and the products with the second moments px, py, pxy of the layers above.
void secc_products(ShellSectionState& s, int k, int t, double px, double py, double pxy) {
    s.secc3(k, t) = s.secc4(k, t);
    s.secc6(k, t) = s.secc8(k, t) * px;
    s.secc5(k, t) = s.secc7(k, t) * py;
    s.secc2(k, t) = s.secc4(k, t) * pxy;
    s.secc1(k, t) = s.secc3(k, t) * pxy;
}

// Common part of homcam and homcam2: layw1..layw3 and the second moments of the layers above each
// layer; returns the sums Kx, Ky, Kxy.
void second_moments(ShellSectionState& s, int k, const Layers& L, const std::vector<double>& z3,
                    const std::vector<double>& z2, const std::vector<double>& z1, std::vector<double>& px,
                    std::vector<double>& py, std::vector<double>& pxy, double& kx, double& ky, double& kxy) {
    const int n = L.n;
    px.assign(n, 0.0);
    py.assign(n, 0.0);
    pxy.assign(n, 0.0);
    for (int p = 0; p < n; ++p) {
        for (int q = p + 1; q < n; ++q) {
            px[p] += bending(z3[q], L.h[q], L.exm[q]);
            py[p] += bending(z2[q], L.h[q], L.eym[q]);
            pxy[p] += bending(z1[q], L.h[q], L.gxy[q]);
        }
        s.layw3(p + 1) = second_moment_sq(px[p], L.exm[p], z3[p], L.h[p]);
        s.layw2(p + 1) = second_moment_sq(py[p], L.eym[p], z2[p], L.h[p]);
        s.layw1(p + 1) = second_moment_sq(pxy[p], L.gxy[p], z1[p], L.h[p]);
    }
    kx = ky = kxy = 0;
    for (int c = 0; c < n; ++c) {
        require_divisor(s, k, L.ezm[c], "the modulus ez of a layer");
        kx += s.layw3(c + 1) / L.ezm[c];
        ky += s.layw2(c + 1) / L.ezm[c];
        kxy += s.layw1(c + 1) / L.ezm[c];
    }
}

}  // namespace

void refcam(Ctx& c) {
    auto& s = c.scs;
    Layers L;
    std::vector<double> z3, z2, z1, sx, sy, sxy;
    for (int k = 1; k <= s.ntsc; ++k) {
        L.load(s, k);
        const int n = L.n;
        if (n < 1) continue;

        // First moments and the reference surfaces weighted by ex, ey and rgixy times thickness.
        double ax = 0, ay = 0, axy = 0, bx = 0, by = 0, bxy = 0;
        for (int q = 0; q < n; ++q) {
            ax += L.exm[q] * L.h[q] * L.e[q];
            ay += L.eym[q] * L.h[q] * L.e[q];
            bx += L.exm[q] * L.h[q];
            by += L.eym[q] * L.h[q];
            bxy += L.gxy[q] * L.h[q];
            axy += L.gxy[q] * L.h[q] * L.e[q];
        }
        require_divisor(s, k, bx, "the sum of ex times thickness");
        require_divisor(s, k, by, "the sum of ey times thickness");
        require_divisor(s, k, bxy, "the sum of rgixy times thickness");
        z3.assign(n, 0.0);
        z2.assign(n, 0.0);
        z1.assign(n, 0.0);
        for (int q = 0; q < n; ++q) {
            z3[q] = L.e[q] - ax / bx;
            z2[q] = L.e[q] - ay / by;
            z1[q] = L.e[q] - axy / bxy;
            s.layoff3(k, q + 1) = z3[q];
            s.layoff2(k, q + 1) = z2[q];
            s.layoff1(k, q + 1) = z1[q];
        }

        double dx, dy, dxy;
        bending_sums(L, z3, z2, z1, dx, dy, dxy);

        // First moments of the layers above each layer, and the per-layer integrals.
        sx.assign(n, 0.0);
        sy.assign(n, 0.0);
        sxy.assign(n, 0.0);
        // The integral over the layer of the square of the first moment above each point,
        // S + E ((z + h/2)^2 - zeta^2) / 2: its cross term is 2 S E (z h^2 / 2 + h^3 / 12).
        auto layw = [](double S, double E, double z, double h) {
            const double h2 = h * h, h3 = h2 * h, h4 = h2 * h2, h5 = h4 * h;
            return S * S * h + S * E * (z * h2 + h3 / 6) + E * E * (z * z * h3 / 3 + z * h4 / 12 + h5 / 120);
        };
        for (int p = 0; p < n; ++p) {
            for (int q = p + 1; q < n; ++q) {
                sx[p] += z3[q] * L.h[q] * L.exm[q];
                sy[p] += z2[q] * L.h[q] * L.eym[q];
                sxy[p] += z1[q] * L.h[q] * L.gxy[q];
            }
            s.layw3(p + 1) = layw(sx[p], L.exm[p], z3[p], L.h[p]);
            s.layw2(p + 1) = layw(sy[p], L.eym[p], z2[p], L.h[p]);
            s.layw1(p + 1) = layw(sxy[p], L.gxy[p], z1[p], L.h[p]);
        }

        double cx = 0, cy = 0, cxz = 0, cyz = 0;
        for (int q = 0; q < n; ++q) {
            require_divisor(s, k, L.gxz[q], "the shear modulus rgixz of a layer");
            require_divisor(s, k, L.gyz[q], "the shear modulus rgiyz of a layer");
            cx += s.layw3(q + 1) / L.gxz[q];
            cy += s.layw2(q + 1) / L.gyz[q];
            cxz += s.layw1(q + 1) / L.gxz[q];
            cyz += s.layw1(q + 1) / L.gyz[q];
        }
        require_divisor(s, k, cx, "the shear compliance sum in x");
        require_divisor(s, k, cy, "the shear compliance sum in y");
        require_divisor(s, k, cxz, "the shear compliance sum in xz");
        require_divisor(s, k, cyz, "the shear compliance sum in yz");

        for (int p = 0; p < n; ++p) {
            const int t = L.t[p];
            s.refc8(k, t) = dx / cx / L.gxz[p];
            s.refc7(k, t) = dy / cy / L.gyz[p];
            s.refc4(k, t) = dxy / cxz / L.gxz[p];
            s.refc3(k, t) = dxy / cyz / L.gyz[p];
            s.refc6(k, t) = s.refc8(k, t) * sx[p];
            s.refc5(k, t) = s.refc7(k, t) * sy[p];
            s.refc2(k, t) = s.refc4(k, t) * sxy[p];
            s.refc1(k, t) = s.refc3(k, t) * sxy[p];
        }
    }
}

void homez(Ctx& c) {
    auto& s = c.scs;
    for (int k = 1; k <= s.ntsc; ++k) {
        double h = 0, f = 0;
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            const double ezl = s.ez(s.imatcam(k, l));
            require_divisor(s, k, ezl, "the modulus ez of a layer");
            h += s.espessura(s.itecc(k, l));
            f += s.espessura(s.itecc(k, l)) / ezl;
        }
        if (s.ncamadas(k) < 1) continue;
        require_divisor(s, k, f, "the sum of thickness over ez");
        for (int l = 1; l <= s.ncamadas(k); ++l)
            s.secc8(k, s.itecc(k, l)) = h / s.ez(s.imatcam(k, l)) / f;
    }
}

void homcam(Ctx& c) {
    auto& s = c.scs;
    Layers L;
    std::vector<double> z3, z2, z1, px, py, pxy;
    for (int k = 1; k <= s.ntsc; ++k) {
        L.load(s, k);
        const int n = L.n;
        if (n < 1) continue;
        offsets(s, k, n, z3, z2, z1);
        double dx, dy, dxy;
        bending_sums(L, z3, z2, z1, dx, dy, dxy);
        double kx, ky, kxy;
        second_moments(s, k, L, z3, z2, z1, px, py, pxy, kx, ky, kxy);
        double h = 0;
        for (int q = 0; q < n; ++q) h += L.h[q];
        require_divisor(s, k, kx, "the second moment sum in x");
        require_divisor(s, k, ky, "the second moment sum in y");
        require_divisor(s, k, kxy, "the second moment sum in xy");
        for (int p = 0; p < n; ++p) {
            const int t = L.t[p];
            const double E = L.ezm[p];
            s.secc8(k, t) = dx / kx / E * h / 6;
            s.secc7(k, t) = dy / ky / E * h / 6;
            s.secc4(k, t) = dxy / kxy / E * h / 6;
            secc_products(s, k, t, px[p], py[p], pxy[p]);
        }
    }
}

void homcam2(Ctx& c) {
    auto& s = c.scs;
    Layers L;
    std::vector<double> z3, z2, z1, px, py, pxy;
    for (int k = 1; k <= s.ntsc; ++k) {
        L.load(s, k);
        const int n = L.n;
        if (n < 1) continue;
        offsets(s, k, n, z3, z2, z1);
        double kx, ky, kxy;
        second_moments(s, k, L, z3, z2, z1, px, py, pxy, kx, ky, kxy);
        double he = 0;
        for (int q = 0; q < n; ++q) he += L.h[q] * L.ezm[q];
        require_divisor(s, k, he, "the sum of thickness times ez");
        require_divisor(s, k, kx, "the second moment sum in x");
        require_divisor(s, k, ky, "the second moment sum in y");
        require_divisor(s, k, kxy, "the second moment sum in xy");
        for (int p = 0; p < n; ++p) {
            const int t = L.t[p];
            const double E = L.ezm[p];
            s.secc8(k, t) = 1 / std::sqrt(kx / he) / E;
            s.secc7(k, t) = 1 / std::sqrt(ky / he) / E;
            s.secc4(k, t) = 1 / std::sqrt(kxy / he) / E;
            secc_products(s, k, t, px[p], py[p], pxy[p]);
        }
    }
}

}  // namespace shellsec
