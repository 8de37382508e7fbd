// Through-thickness transverse-shear profiles of the shell section types.
//
// For each family (x: stiffness ex, y: ey, xy: rgixy) and section type, the shear stress through
// the thickness is the integral from the outer face of layer 1 of the stiffness times a field that
// is linear in each layer: a "warping" field with zero resultant and zero first moment whose slope
// jumps at the interfaces with the stiffness contrast, plus the single linear "plane" field with
// zero resultant and unit first moment. The stress divided by twice the layer's shear modulus,
// normalised by the shear energy of the section, is the enrichment at each thickness point.
//
// Scale of the warping field. The plane field is the bending strain of the section per unit
// moment: its slope c_p (1 / (stiffness x length^3)) is the section's curvature per unit moment,
// and the stress it integrates to already meets equilibrium with the bending stress, continuity
// at the interfaces and zero traction on both faces while carrying a unit shear force. The warping
// field meets the same continuity and face conditions and carries no shear force (zero resultant
// and first moment): it is the zig-zag part of the same bending state, a strain that turns its
// slope at each interface by a dimensionless contrast of the two layers. Its slope jumps are
// therefore fractions of the plane slope, c_l - c_(l+1) = c_p x contrast, so that the zig-zag
// part scales with the plane part and the profile depends only on the ratios of the thicknesses
// and moduli, never on the unit system or the section's absolute size. (A slope jump of fixed size
// per unit of length made the warping field outgrow the plane one as the section was written in
// smaller units: in millimetres the normalised profile was the warping field alone and carried
// no shear force.) Layers of one stiffness have no contrast and no warping field.
#include <algorithm>
#include <vector>

#include "model/numerics.hpp"
#include "sections/shell/casca.hpp"
#include "sections/shell/checks.hpp"

namespace shellsec {

namespace {

struct Family {
    const char* label;
    Arr1<double> ShellSectionState::*stiff;  // M of the layer field
    Arr1<double> ShellSectionState::*g1;     // shear modulus of the first strain
    Arr3<double> ShellSectionState::*out1;   // array of the first strain
    Arr1<double> ShellSectionState::*g2;     // xy family only: second shear modulus
    Arr3<double> ShellSectionState::*out2;
};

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
        {"enrix", &ShellSectionState::ex, &ShellSectionState::rgixz, &ShellSectionState::enri4, nullptr, nullptr},
        {"enry", &ShellSectionState::ey, &ShellSectionState::rgiyz, &ShellSectionState::enri3, nullptr, nullptr},
        {"enrixz", &ShellSectionState::rgixy, &ShellSectionState::rgixz, &ShellSectionState::enri2,
         &ShellSectionState::rgiyz, &ShellSectionState::enri1},
    };

    std::vector<double> z, M, G1, G2, th, A, Ainv, r, sol, T, U, base, basep, Ak, Bk, Ck;
    for (int f = 0; f < 3; ++f) {
        const Family& fam = fams[f];
        const auto& stiff = s.*fam.stiff;
        const auto& g1 = s.*fam.g1;
        auto& arr1 = s.*fam.out1;
        for (int k = 1; k <= s.ntsc; ++k) {
            const int nc = s.ncamadas(k);
            if (nc < 1)
                throw fort::InputError("sec_casca.txt", section_line(s, k),
                                       "section type " + std::to_string(k) +
                                           " has no layers; expected at least one layer");
            const int n2 = 2 * nc;

            // 1. Heights of the interfaces from the outer face of layer 1, and the layer moduli.
            z.assign(nc + 1, 0.0);
            M.assign(nc + 1, 0.0);
            G1.assign(nc + 1, 0.0);
            G2.assign(nc + 1, 0.0);
            th.assign(nc + 1, 0.0);
            for (int l = 1; l <= nc; ++l) {
                const int mt = s.imatcam(k, l);
                th[l] = s.espessura(s.itecc(k, l));
                z[l] = z[l - 1] + th[l];
                M[l] = stiff(mt);
                G1[l] = g1(mt);
                require_divisor(s, k, G1[l], "the shear modulus of a layer");
                if (fam.g2) {
                    G2[l] = (s.*fam.g2)(mt);
                    require_divisor(s, k, G2[l], "the shear modulus of a layer");
                }
            }

            // 2. Plane field c_p z + d_p: zero resultant and unit first moment. Its slope sets the scale
            // of the warping field's slope jumps.
            double P[4] = {0, 0, 0, 0}, Pinv[4];  // column-major 2 x 2
            for (int l = 1; l <= nc; ++l) {
                const double z0 = z[l - 1], z1 = z[l];
                P[0] += M[l] * (z1 * z1 - z0 * z0) / 2;
                P[2] += M[l] * (z1 - z0);
                P[1] += M[l] * (z1 * z1 * z1 - z0 * z0 * z0) / 3;
                P[3] += M[l] * (z1 * z1 - z0 * z0) / 2;
            }
            model::invgj(2, P, Pinv);
            const double cp = Pinv[2], dp = Pinv[3];

            // 3. Warping field c_l z + d_l: zero resultant, zero first moment, continuity at the
            // interfaces and a slope jump of the plane slope c_p times the stiffness contrast.
            // The system is solved in dimensionless form, heights over the section's thickness H
            // and stiffnesses over the largest, for c_l / c_p and d_l / (c_p H): its entries are
            // then the same numbers in every unit system, and so is its solution to rounding.
            A.assign(static_cast<std::size_t>(n2) * n2, 0.0);
            Ainv.assign(static_cast<std::size_t>(n2) * n2, 0.0);
            r.assign(n2 + 1, 0.0);
            sol.assign(n2 + 1, 0.0);
            auto a = [&](int i, int j) -> double& { return A[static_cast<std::size_t>(j - 1) * n2 + (i - 1)]; };
            double mmax = 0, mmin = M[1];
            for (int l = 1; l <= nc; ++l) {
                mmax = std::max(mmax, M[l]);
                mmin = std::min(mmin, M[l]);
            }
            if (nc > 1) require_divisor(s, k, mmax, "the largest layer stiffness");
            const double mref = mmax > 0 ? mmax : 1.0, href = z[nc] != 0 ? z[nc] : 1.0;
            for (int l = 1; l <= nc; ++l) {
                const double z0 = z[l - 1] / href, z1 = z[l] / href, m = M[l] / mref;
                a(1, l) += m * (z1 * z1 - z0 * z0) / 2;
                a(1, nc + l) += m * (z1 - z0);
                a(2, l) += m * (z1 * z1 * z1 - z0 * z0 * z0) / 3;
                a(2, nc + l) += m * (z1 * z1 - z0 * z0) / 2;
            }
            for (int l = 1; l <= nc - 1; ++l) {
                a(l + 2, l) = z[l] / href;
                a(l + 2, l + 1) = -z[l] / href;
                a(l + 2, nc + l) = 1;
                a(l + 2, nc + l + 1) = -1;
                a(nc + 1 + l, l) = 1;
                a(nc + 1 + l, l + 1) = -1;
                require_divisor(s, k, M[l] + M[l + 1], "the stiffness sum of two adjacent layers");
                r[nc + 1 + l] = (M[l] - M[l + 1]) / (M[l] + M[l + 1]) * (mmax - mmin) / mmax;
            }
            model::invgj(n2, A.data(), Ainv.data());
            for (int i = 1; i <= n2; ++i) {
                double v = 0;
                for (int j = 1; j <= n2; ++j) v += Ainv[static_cast<std::size_t>(j - 1) * n2 + (i - 1)] * r[j];
                sol[i] = i <= nc ? cp * v : cp * href * v;
            }
            auto cw = [&](int l) { return sol[l]; };
            auto dw = [&](int l) { return sol[nc + l]; };

            // 4. Warping shear stress, five points per layer.
            out.list({"tensao de cisalmamento para empenamento"});
            out.list({0.0, 0.0});
            T.assign(nc + 2, 0.0);
            base.assign(nc + 1, 0.0);
            double zh = 0;
            for (int l = 1; l <= nc; ++l) {
                const double dz = (z[l] - z[l - 1]) / 5;
                base[l] = M[l] * (cw(l) * (zh * zh) / 2 + dw(l) * zh);
                double tw = 0;
                for (int i = 0; i < 5; ++i) {
                    zh = zh + dz;
                    tw = M[l] * (cw(l) * (zh * zh) / 2 + dw(l) * zh) - base[l] + T[l];
                    out.list({zh, tw});
                }
                T[l + 1] = tw;
            }

            // 5. Plane shear stress, five points per layer.
            out.list({"tensao de cisalmamento para plana"});
            out.list({0.0, 0});
            U.assign(nc + 2, 0.0);
            basep.assign(nc + 1, 0.0);
            zh = 0;
            for (int l = 1; l <= nc; ++l) {
                const double dz = (z[l] - z[l - 1]) / 5;
                basep[l] = M[l] * (cp * (zh * zh) / 2 + dp * zh);
                double tp = 0;
                for (int i = 0; i < 5; ++i) {
                    zh = zh + dz;
                    tp = M[l] * (cp * (zh * zh) / 2 + dp * zh) - basep[l] + U[l];
                    out.list({zh, tp});
                }
                U[l + 1] = tp;
            }

            // 6. Combined stress (A z + B) z + C in each layer.
            Ak.assign(nc + 1, 0.0);
            Bk.assign(nc + 1, 0.0);
            Ck.assign(nc + 1, 0.0);
            for (int l = 1; l <= nc; ++l) {
                Ak[l] = M[l] * (cw(l) + cp) / 2;
                Bk[l] = M[l] * (dw(l) + dp);
                Ck[l] = T[l] + U[l] - (base[l] + basep[l]);
            }

            // 7. Strains at the thickness points and the shear energy sums.
            out.list({"modo de deformação", k, fam.label});
            double s1 = 0, s2 = 0;
            for (int l = 1; l <= nc; ++l) {
                for (int g = 1; g <= ng3; ++g) {
                    const double zg = md.zg3(g), wg = md.wg3(g);
                    const double zz = ((1 - zg) * z[l - 1] + (1 + zg) * z[l]) / 2;
                    const double tau = (Ak[l] * zz + Bk[l]) * zz + Ck[l];
                    const double e1 = tau / G1[l] * 0.5;
                    arr1(k, l, g) = e1;
                    s1 = s1 + th[l] * 0.25 * (tau * tau / G1[l]) * wg;
                    if (fam.g2) {
                        (s.*fam.out2)(k, l, g) = tau / G2[l] * 0.5;
                        s2 = s2 + th[l] * 0.25 * (tau * tau / G2[l]) * wg;
                    }
                    if (f == 0) out.list({zz, e1, tau});
                    else out.list({zz, e1});
                }
            }

            // 8. Normalisation by the energy sums.
            require_divisor(s, k, s1, "the shear energy sum");
            auto normalise = [&](Arr3<double>& e, double sum) {
                const double fac = -1 / sum;
                for (int g = 1; g <= e.extent(3); ++g)
                    for (int l = 1; l <= e.extent(2); ++l) e(k, l, g) = e(k, l, g) * fac;
            };
            if (f == 0) {
                out.list({"betax", k, 1 / s1});
                normalise(arr1, s1);
                out.list({"enrix depois de normalizada"});
                for (int l = 1; l <= nc; ++l)
                    for (int g = 1; g <= ng3; ++g) out.list({arr1(k, l, g)});
            } else if (f == 1) {
                out.list({"betay", k, 1 / s1});
                normalise(arr1, s1);
            } else {
                require_divisor(s, k, s2, "the shear energy sum");
                out.list({"betaxz", k, 1 / s1});
                out.list({"betayz", k, 1 / s2});
                normalise(arr1, s1);
                normalise(s.*fam.out2, s2);
            }
        }
    }
}

}  // namespace shellsec
