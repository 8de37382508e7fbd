// The reference law of the elastic-plastic cases (plastic_cases.cpp, plastic_ccx_cases.cpp): J2
// plasticity with isotropic hardening in plane stress, integrated independently of the program's
// return mapping.
#pragma once
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "verification/model_files.hpp"

namespace verify {

// J2 plasticity with isotropic hardening Y(alpha) (multilinear against plastic strain), in plane
// stress (sigma_33 = 0) under prescribed in-plane principal strains e11, e22: forward Euler on the
// continuum elastoplastic tangent with 20,000 substeps per increment, sigma_33 = 0 solved per
// substep on the branch taken, and the drift of the Euler steps put back on the surface by scaling
// the deviator. Independent of the program's backward-Euler return.
struct PlaneStressJ2 {
    double E, nu;
    std::vector<double> ep, sg;  // hardening points: plastic strain, yield stress
    double s[3] = {}, alpha = 0, cur[2] = {};
    std::pair<double, double> Y(double a) const {
        std::size_t k = 0;
        while (k + 2 < ep.size() && a >= ep[k + 1]) ++k;
        const double h = (sg[k + 1] - sg[k]) / (ep[k + 1] - ep[k]);
        return {sg[k] + h * (a - ep[k]), h};
    }
    std::array<double, 2> to(double e11, double e22) {
        const int nsub = 20000;
        const double d11 = (e11 - cur[0]) / nsub, d22 = (e22 - cur[1]) / nsub;
        const double G = E / (2 * (1 + nu)), la = E * nu / ((1 + nu) * (1 - 2 * nu));
        double D[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) D[i][j] = la + (i == j ? 2 * G : 0);
        for (int k = 0; k < nsub; ++k) {
            const double p = (s[0] + s[1] + s[2]) / 3;
            const double dev[3] = {s[0] - p, s[1] - p, s[2] - p};
            const double vm = std::sqrt(1.5 * (dev[0] * dev[0] + dev[1] * dev[1] + dev[2] * dev[2]));
            const auto [y, h] = Y(alpha);
            double T[3][3];
            double Dn[3] = {}, n[3] = {}, nDn = 0;
            const bool at_yield = vm > 0 && vm >= y * (1 - 1e-7);
            if (at_yield) {
                for (int i = 0; i < 3; ++i) n[i] = 1.5 * dev[i] / vm;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) Dn[i] += D[i][j] * n[j];
                for (int i = 0; i < 3; ++i) nDn += n[i] * Dn[i];
            }
            auto solve = [&](bool plastic, double de[3]) {
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) T[i][j] = D[i][j] - (plastic ? Dn[i] * Dn[j] / (nDn + h) : 0.0);
                de[0] = d11;
                de[1] = d22;
                de[2] = -(T[2][0] * d11 + T[2][1] * d22) / T[2][2];
            };
            double de[3];
            bool plastic = false;
            if (at_yield) {
                solve(true, de);
                double nDe = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) nDe += n[i] * D[i][j] * de[j];
                plastic = nDe > 0;
            }
            solve(plastic, de);
            double dl = 0;
            if (plastic) {
                double nDe = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) nDe += n[i] * D[i][j] * de[j];
                dl = nDe / (nDn + h);
            }
            for (int i = 0; i < 3; ++i) {
                double v = 0;
                for (int j = 0; j < 3; ++j) v += T[i][j] * de[j];
                s[i] += v;
            }
            alpha += dl;
            if (plastic) {
                const double p2 = (s[0] + s[1] + s[2]) / 3;
                const double dv[3] = {s[0] - p2, s[1] - p2, s[2] - p2};
                const double vm2 = std::sqrt(1.5 * (dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]));
                const double f = Y(alpha).first / vm2;
                for (int i = 0; i < 3; ++i) s[i] = p2 + f * dv[i];
            }
        }
        cur[0] = e11;
        cur[1] = e22;
        return {s[0], s[1]};
    }
};

// Hardening points (plastic strain, yield stress) of a curve of rows (stress, strain).
inline void hardening_points(const std::vector<CurveRow>& c, std::vector<double>& ep, std::vector<double>& sg) {
    const double e0 = c[0].stress / c[0].strain;
    for (const auto& r : c) {
        ep.push_back((r.strain - c[0].strain) - (r.stress - c[0].stress) / e0);
        sg.push_back(r.stress);
    }
}

}  // namespace verify
