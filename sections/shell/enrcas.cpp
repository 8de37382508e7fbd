// Through-thickness transverse-shear profiles of the shell section types.
//
// For each family (x: stiffness ex, y: ey, xy: rgixy) and section type, the shear stress through
// the thickness is the integral from the outer face of layer 1 of the stiffness times the "plane"
// field, the single linear field with zero resultant and unit first moment: the bending strain of
// the section per unit moment. The stress divided by twice the layer's shear modulus, normalised by
// the shear energy of the section, is the enrichment at each thickness point.
//
// Why the plane field alone. The stress it integrates to is the one the bending stress needs for
// equilibrium (the derivative of the bending stress along the span, integrated through the
// thickness): continuous at the interfaces, zero on both faces, carrying the unit shear force; the
// shear stiffness it gives, 1 / integral(tau^2 / G), is the equilibrium value of first-order
// layered shells. A "warping" field of zero resultant and zero first moment, continuous at the
// interfaces, would add a self-equilibrated (zig-zag) bending strain. The state that defines a
// section's shear stiffness is one of constant shear force: the shear strains warp every section
// alike, so the warping moves no fibre against its neighbour along the span and adds no bending
// strain. The warping field's conditions (zero resultant, zero first moment, continuity) are then
// homogeneous, with no slope jump at the interfaces, and their only solution is zero: the
// warping shear stress is zero and reported as such.
//
// Layers turned by their orientation direction. A layer reads the profiles in its own material
// axes, so its profiles are built from the section as seen along those axes: every layer enters
// with its modulus along the axis and its shear moduli across it, from its compliance turned by
// the angle between its direction and the reading layer's. Layers that see the section alike share
// one profile: all of them when every material has one direction, the section being then as its
// materials' own constants give it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/numerics.hpp"
#include "sections/shell/casca.hpp"
#include "sections/shell/checks.hpp"

namespace shellsec {

namespace {

enum FamilyKind { family_x, family_y, family_xy };

struct Family {
    const char* label;
    Arr3<double> ShellSectionState::*out1;  // array of the first strain
    Arr3<double> ShellSectionState::*out2;  // xy family only: array of the second strain
};

// Constants of one layer in the family at hand, as a reading layer sees them.
struct Seen {
    double M = 0;   // stiffness of the layer field
    double G1 = 0;  // shear modulus of the first strain
    double G2 = 0;  // xy family only: shear modulus of the second strain
    bool operator==(const Seen&) const = default;
};

// cos^2 and sin^2 of the angle between the orientation directions of materials a and b, the
// directions taken as written (each scaled by its largest component first, so that no length
// overflows or underflows). Angles within 1e-10 of 0 or of 90 degrees are taken as exact.
void angle_between(const ShellSectionState& s, int a, int b, double& c2, double& s2) {
    double u[3], v[3], ua = 0, va = 0;
    for (int i = 0; i < 3; ++i) {
        ua = std::max(ua, std::fabs(s.nexp(a, i + 1)));
        va = std::max(va, std::fabs(s.nexp(b, i + 1)));
    }
    for (int i = 0; i < 3; ++i) u[i] = s.nexp(a, i + 1) / ua, v[i] = s.nexp(b, i + 1) / va;
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    c2 = dot * dot / (uu * vv);
    s2 = (x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) / (uu * vv);
    const double exact = 1e-20;
    if (s2 <= exact) c2 = 1, s2 = 0;
    if (c2 <= exact) c2 = 0, s2 = 1;
}

// Constants of material m in family f seen along axes turned from the material's own by an angle
// of cosine^2 c2 and sine^2 s2: the moduli of the turned compliance. In the plane, with
// S11 = 1 / ex, S22 = 1 / ey, S66 = 1 / rgixy and S12 = -mix / (the larger of ex and ey) (the
// Poisson ratio belongs to the stiffer direction, as in the material law):
//   1 / E along the axis   = c^4 S11 + s^4 S22 + c^2 s^2 (2 S12 + S66)   (y family: c and s exchanged)
//   1 / G in the plane     = 4 c^2 s^2 (S11 + S22 - 2 S12) + (c^2 - s^2)^2 S66
//   1 / G across the axis  = c^2 / rgixz + s^2 / rgiyz                    (y axis: c and s exchanged)
// At 0 degrees the material's own constants, at 90 those of its axes exchanged, exactly.
Seen seen_along(const ShellSectionState& s, int m, FamilyKind f, double c2, double s2) {
    const double ex = s.ex(m), ey = s.ey(m), gxy = s.rgixy(m), gxz = s.rgixz(m), gyz = s.rgiyz(m);
    if (s2 == 0) {
        switch (f) {
            case family_x: return {ex, gxz, 0};
            case family_y: return {ey, gyz, 0};
            case family_xy: return {gxy, gxz, gyz};
        }
    }
    if (c2 == 0) {
        switch (f) {
            case family_x: return {ey, gyz, 0};
            case family_y: return {ex, gxz, 0};
            case family_xy: return {gxy, gyz, gxz};
        }
    }
    const double s11 = 1 / ex, s22 = 1 / ey, s66 = 1 / gxy, s12 = -s.mix(m) / std::max(ex, ey);
    const double cs = c2 * s2;
    const double gx = 1 / (c2 / gxz + s2 / gyz), gy = 1 / (s2 / gxz + c2 / gyz);
    switch (f) {
        case family_x: return {1 / (c2 * c2 * s11 + s2 * s2 * s22 + cs * (2 * s12 + s66)), gx, 0};
        case family_y: return {1 / (s2 * s2 * s11 + c2 * c2 * s22 + cs * (2 * s12 + s66)), gy, 0};
        case family_xy: return {1 / (4 * cs * (s11 + s22 - 2 * s12) + (c2 - s2) * (c2 - s2) * s66), gx, gy};
    }
    return {};
}

}  // namespace

void enrcas(Ctx& c) {
    auto& s = c.scs;
    const auto& md = c.mdl;
    auto& out = c.io.out(50);
    const int ng3 = md.ng3;
    if (ng3 < 1 || ng3 > md.zg3.extent(1) || ng3 > md.wg3.extent(1) || ng3 > s.enri1.extent(3))
        throw fort::FatalStop("enrcas: the thickness Gauss rule has " + std::to_string(ng3) +
                              " points, outside the storage of its tables");

    const Family fams[3] = {
        {"enrix", &ShellSectionState::enri4, nullptr},
        {"enry", &ShellSectionState::enri3, nullptr},
        {"enrixz", &ShellSectionState::enri2, &ShellSectionState::enri1},
    };

    std::vector<double> z, th, U, basep, Ak, Bk, Ck, e1v, e2v;
    std::vector<int> view_of;                // view whose profile each layer reads
    std::vector<std::vector<Seen>> views;    // constants of every layer, per view
    for (int f = 0; f < 3; ++f) {
        const Family& fam = fams[f];
        const auto kind = static_cast<FamilyKind>(f);
        auto& arr1 = s.*fam.out1;
        for (int k = 1; k <= s.ntsc; ++k) {
            const int nc = s.ncamadas(k);
            if (nc < 1)
                throw fort::InputError("sec_casca.txt", section_line(s, k),
                                       "section type " + std::to_string(k) +
                                           " has no layers; expected at least one layer");

            // 1. Heights of the interfaces from the outer face of layer 1.
            z.assign(nc + 1, 0.0);
            th.assign(nc + 1, 0.0);
            for (int l = 1; l <= nc; ++l) {
                th[l] = s.espessura(s.itecc(k, l));
                z[l] = z[l - 1] + th[l];
            }

            // The section as each layer sees it; layers that see it alike share a view.
            view_of.assign(nc + 1, 0);
            views.clear();
            for (int l = 1; l <= nc; ++l) {
                const int ml = s.imatcam(k, l);
                std::vector<Seen> v(nc + 1);
                for (int j = 1; j <= nc; ++j) {
                    const int mj = s.imatcam(k, j);
                    double cj = 1, sj = 0;
                    if (mj != ml) angle_between(s, ml, mj, cj, sj);
                    v[j] = seen_along(s, mj, kind, cj, sj);
                    require_divisor(s, k, v[j].G1, "the shear modulus of a layer");
                    if (fam.out2) require_divisor(s, k, v[j].G2, "the shear modulus of a layer");
                }
                const auto same = std::find(views.begin(), views.end(), v);
                view_of[l] = static_cast<int>(same - views.begin());
                if (same == views.end()) views.push_back(std::move(v));
            }

            for (std::size_t iv = 0; iv < views.size(); ++iv) {
                const std::vector<Seen>& L = views[iv];

                // 2. Plane field c_p z + d_p: zero resultant and unit first moment. Solved in
                // dimensionless form, heights over the thickness H and stiffnesses over the
                // largest, so that the matrix holds the same numbers in every unit system.
                double mmax = 0;
                for (int l = 1; l <= nc; ++l) mmax = std::max(mmax, L[l].M);
                require_divisor(s, k, mmax, "the largest layer stiffness");
                const double H = z[nc];
                require_divisor(s, k, H, "the thickness");
                double P[4] = {0, 0, 0, 0}, Pinv[4];  // column-major 2 x 2
                for (int l = 1; l <= nc; ++l) {
                    const double z0 = z[l - 1] / H, z1 = z[l] / H, m = L[l].M / mmax;
                    P[0] += m * (z1 * z1 - z0 * z0) / 2;
                    P[2] += m * (z1 - z0);
                    P[1] += m * (z1 * z1 * z1 - z0 * z0 * z0) / 3;
                    P[3] += m * (z1 * z1 - z0 * z0) / 2;
                }
                model::invgj(2, P, Pinv);
                const double cp = Pinv[2] / (mmax * H * H * H), dp = Pinv[3] / (mmax * H * H);

                // 3. Warping shear stress: zero (see the head of the file), five points per layer.
                out.list({"tensao de cisalmamento para empenamento"});
                out.list({0.0, 0.0});
                double zh = 0;
                for (int l = 1; l <= nc; ++l) {
                    const double dz = (z[l] - z[l - 1]) / 5;
                    for (int i = 0; i < 5; ++i) {
                        zh = zh + dz;
                        out.list({zh, 0.0});
                    }
                }

                // 4. Plane shear stress, five points per layer.
                out.list({"tensao de cisalmamento para plana"});
                out.list({0.0, 0});
                U.assign(nc + 2, 0.0);
                basep.assign(nc + 1, 0.0);
                zh = 0;
                for (int l = 1; l <= nc; ++l) {
                    const double M = L[l].M, dz = (z[l] - z[l - 1]) / 5;
                    basep[l] = M * (cp * (zh * zh) / 2 + dp * zh);
                    double tp = 0;
                    for (int i = 0; i < 5; ++i) {
                        zh = zh + dz;
                        tp = M * (cp * (zh * zh) / 2 + dp * zh) - basep[l] + U[l];
                        out.list({zh, tp});
                    }
                    U[l + 1] = tp;
                }

                // 5. The stress (A z + B) z + C in each layer.
                Ak.assign(nc + 1, 0.0);
                Bk.assign(nc + 1, 0.0);
                Ck.assign(nc + 1, 0.0);
                for (int l = 1; l <= nc; ++l) {
                    Ak[l] = L[l].M * cp / 2;
                    Bk[l] = L[l].M * dp;
                    Ck[l] = U[l] - basep[l];
                }

                // 6. Strains at the thickness points of every layer and the shear energy sums.
                out.list({"modo de deformação", k, fam.label});
                e1v.assign(static_cast<std::size_t>(nc) * ng3, 0.0);
                e2v.assign(static_cast<std::size_t>(nc) * ng3, 0.0);
                auto at = [&](int l, int g) { return static_cast<std::size_t>(l - 1) * ng3 + (g - 1); };
                double s1 = 0, s2 = 0;
                for (int l = 1; l <= nc; ++l) {
                    for (int g = 1; g <= ng3; ++g) {
                        const double zg = md.zg3(g), wg = md.wg3(g);
                        const double zz = ((1 - zg) * z[l - 1] + (1 + zg) * z[l]) / 2;
                        const double tau = (Ak[l] * zz + Bk[l]) * zz + Ck[l];
                        const double e1 = tau / L[l].G1 * 0.5;
                        e1v[at(l, g)] = e1;
                        s1 = s1 + th[l] * 0.25 * (tau * tau / L[l].G1) * wg;
                        if (fam.out2) {
                            e2v[at(l, g)] = tau / L[l].G2 * 0.5;
                            s2 = s2 + th[l] * 0.25 * (tau * tau / L[l].G2) * wg;
                        }
                        if (f == 0) out.list({zz, e1, tau});
                        else out.list({zz, e1});
                    }
                }

                // 7. Normalisation by the energy sums; the layers that read this view keep it.
                require_divisor(s, k, s1, "the shear energy sum");
                if (fam.out2) require_divisor(s, k, s2, "the shear energy sum");
                auto keep = [&](Arr3<double>& e, std::vector<double>& v, double sum) {
                    const double fac = -1 / sum;
                    for (double& x : v) x = x * fac;
                    for (int l = 1; l <= nc; ++l)
                        if (view_of[l] == static_cast<int>(iv))
                            for (int g = 1; g <= ng3; ++g) e(k, l, g) = v[at(l, g)];
                };
                if (f == 0) {
                    out.list({"betax", k, 1 / s1});
                    keep(arr1, e1v, s1);
                    out.list({"enrix depois de normalizada"});
                    for (double x : e1v) out.list({x});
                } else if (f == 1) {
                    out.list({"betay", k, 1 / s1});
                    keep(arr1, e1v, s1);
                } else {
                    out.list({"betaxz", k, 1 / s1});
                    out.list({"betayz", k, 1 / s2});
                    keep(arr1, e1v, s1);
                    keep(s.*fam.out2, e2v, s2);
                }
            }
        }
    }
    // The set-up of the sections ends by naming the axes in which their resultants are written.
    report_section_axes(c);
}

}  // namespace shellsec
