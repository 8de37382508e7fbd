// Through-thickness shear enrichment of the shell section types and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "sections/shell/tests/shell_fixture.hpp"

using shelltest::kFile;
using shelltest::SectionRun;

namespace {

// Lines of the report after the reader's echo.
std::vector<std::string> report(SectionRun& r) {
    const std::string before = r.saida();
    shellsec::enrcas(*r.c);
    const std::string all = r.saida();
    return shelltest::lines(all.substr(before.size()));
}

std::vector<double> numbers(const std::string& l) {
    std::istringstream in(l);
    std::vector<double> v;
    std::string tok;
    while (in >> tok) {
        char* end = nullptr;
        const double x = std::strtod(tok.c_str(), &end);
        if (end && *end == '\0') v.push_back(x);
    }
    return v;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

}  // namespace

TEST(ShellShearEnrichment, GaussRuleOfTheTestsIsTheThreePointRule) {
    model::ModelState m;
    shelltest::gauss_rule(m, 3);
    EXPECT_NEAR(m.zg3(1), -std::sqrt(0.6), 1e-15);
    EXPECT_NEAR(m.zg3(2), 0.0, 1e-15);
    EXPECT_NEAR(m.zg3(3), std::sqrt(0.6), 1e-15);
    EXPECT_NEAR(m.wg3(1), 5. / 9, 1e-14);
    EXPECT_NEAR(m.wg3(2), 8. / 9, 1e-14);
}

TEST(ShellShearEnrichment, HomogeneousLayerGivesTheParabola) {
    SectionRun r(kFile);
    r.read();
    report(r);
    const auto& s = r.c->scs;
    // 5 z (t - z) / t^2 at the points of the 3-point rule: 0.5, 1.25, 0.5, in all four families.
    const double expect[3] = {0.5, 1.25, 0.5};
    for (int g = 1; g <= 3; ++g) {
        EXPECT_NEAR(s.enri4(1, 1, g), expect[g - 1], 1e-12);
        EXPECT_NEAR(s.enri3(1, 1, g), expect[g - 1], 1e-12);
        EXPECT_NEAR(s.enri2(1, 1, g), expect[g - 1], 1e-12);
        EXPECT_NEAR(s.enri1(1, 1, g), expect[g - 1], 1e-12);
        // Layers above the section's count stay zero.
        for (int l = 2; l <= 3; ++l)
            for (auto* a : {&s.enri1, &s.enri2, &s.enri3, &s.enri4}) EXPECT_EQ((*a)(1, l, g), 0.0);
    }
}

TEST(ShellShearEnrichment, ParabolaAtEveryRuleAndShearFactorFiveSixths) {
    // A homogeneous layer at any rule of 3 points or more (exact for the energy sum): the normalised profile is 5 z (t - z) / t^2, whose mean over
    // the thickness is the shear factor 5/6.
    for (int n : {3, 4, 5, 8}) {
        SCOPED_TRACE(n);
        SectionRun r(kFile, n);
        r.read();
        report(r);
        const auto& s = r.c->scs;
        const auto& m = r.c->mdl;
        const double t = 0.1;
        double mean = 0;
        for (int g = 1; g <= n; ++g) {
            const double z = (1 + m.zg3(g)) * t / 2;
            EXPECT_NEAR(s.enri4(1, 1, g), 5 * z * (t - z) / (t * t), 1e-12);
            mean += s.enri4(1, 1, g) * m.wg3(g) / 2;
        }
        EXPECT_NEAR(mean, 5. / 6, 1e-12);
    }
}

TEST(ShellShearEnrichment, LayersOfOneMaterialGiveTheParabolaOfTheWholeThickness) {
    // Three layers of the steel of section 1: the warping field vanishes and the profile is that of
    // one layer 0.1 thick, sampled at the points of each layer.
    std::string text = kFile;
    const auto at = text.find("2 2 3 2");
    text.replace(at, 7, "2 1 1 1");
    SectionRun r(text);
    r.read();
    const auto lines = report(r);
    const auto& s = r.c->scs;
    const auto& m = r.c->mdl;
    const double z0[4] = {0, 0.03, 0.07, 0.1}, t = 0.1;
    for (int l = 1; l <= 3; ++l)
        for (int g = 1; g <= 3; ++g) {
            const double z = ((1 - m.zg3(g)) * z0[l - 1] + (1 + m.zg3(g)) * z0[l]) / 2;
            const double e = 5 * z * (t - z) / (t * t);
            EXPECT_NEAR(s.enri4(2, l, g), e, 1e-12);
            EXPECT_NEAR(s.enri3(2, l, g), e, 1e-12);
            EXPECT_NEAR(s.enri2(2, l, g), e, 1e-12);
            EXPECT_NEAR(s.enri1(2, l, g), e, 1e-12);
        }
    // The warping report of section 2, x family: every stress is zero.
    std::size_t k = 0;
    int seen = 0;
    for (; k < lines.size(); ++k)
        if (trim(lines[k]) == "tensao de cisalmamento para empenamento" && ++seen == 2) break;
    ASSERT_LT(k, lines.size());
    for (int i = 1; i <= 16; ++i) EXPECT_NEAR(numbers(lines[k + i])[1], 0.0, 1e-9) << lines[k + i];
    // Not merely small: layers that share their stiffness have no warping field at all, so such
    // sections keep exactly the profile of the plane field.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(numbers(lines[k + i])[1], 0.0) << lines[k + i];
}

TEST(ShellShearEnrichment, ReportOfAHomogeneousSection) {
    SectionRun r(kFile);
    r.read();
    const auto L = report(r);
    const double t = 0.1, E = 210000, G = 80769.2307692;
    // x family, section type 1: the report begins the file's part.
    ASSERT_GE(L.size(), 28u);
    EXPECT_EQ(L[0], " tensao de cisalmamento para empenamento");
    EXPECT_EQ(numbers(L[1]), (std::vector<double>{0.0, 0.0}));
    for (int i = 1; i <= 5; ++i) {
        const auto v = numbers(L[1 + i]);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], i * t / 5, 1e-15);
        EXPECT_EQ(v[1], 0.0);
    }
    EXPECT_EQ(L[7], " tensao de cisalmamento para plana");
    // A real zero and an integer zero.
    {
        std::istringstream in(L[8]);
        std::string a, b, rest;
        in >> a >> b;
        EXPECT_EQ(a, "0.0000000000000000");
        EXPECT_EQ(b, "0");
        EXPECT_FALSE(in >> rest);
    }
    // Plane stress E (c_p z^2 / 2 + d_p z) with c_p = 12 / (E t^3), d_p = -6 / (E t^2): -6 z (t - z) / t^3.
    for (int i = 1; i <= 5; ++i) {
        const auto v = numbers(L[8 + i]);
        const double z = i * t / 5;
        const double tau = E * (12 / (E * t * t * t) * z * z / 2 - 6 / (E * t * t) * z);
        EXPECT_NEAR(v[1], tau, 1e-9 * std::fabs(-6 * 0.25 / t)) << L[8 + i];
        EXPECT_NEAR(v[1], -6 * z * (t - z) / (t * t * t), 1e-9);
    }
    EXPECT_EQ(L[14].rfind(" modo de deformação", 0), 0u) << L[14];
    EXPECT_NE(L[14].find(" 1 enrix"), std::string::npos) << L[14];
    // Before normalisation: z, tau / (2G) and tau at the three points.
    const auto& m = r.c->mdl;
    for (int g = 1; g <= 3; ++g) {
        const auto v = numbers(L[14 + g]);
        ASSERT_EQ(v.size(), 3u);
        const double z = (1 + m.zg3(g)) * t / 2, tau = -6 * z * (t - z) / (t * t * t);
        EXPECT_NEAR(v[0], z, 1e-15);
        EXPECT_NEAR(v[2], tau, 1e-9);
        EXPECT_NEAR(v[1], tau / G * 0.5, 1e-14);
    }
    // beta = G t / 0.6.
    EXPECT_EQ(L[18].substr(0, 6), " betax");
    EXPECT_NEAR(numbers(L[18]).back(), G * t / 0.6, 1e-6);
    EXPECT_EQ(L[19], " enrix depois de normalizada");
    EXPECT_NEAR(numbers(L[20])[0], 0.5, 1e-12);
    EXPECT_NEAR(numbers(L[21])[0], 1.25, 1e-12);
    EXPECT_NEAR(numbers(L[22])[0], 0.5, 1e-12);
    // Then section type 2 of the x family (three layers): 1 + 1 + 15 + 1 + 1 + 15 + 1 + 9 + 1 + 1 + 9
    // lines; the y family has 19 lines for section type 1 and 45 for section type 2, the xy family
    // 20 and 46.
    EXPECT_EQ(L[23], " tensao de cisalmamento para empenamento");
    const std::size_t yfam = 23 + 55;
    EXPECT_EQ(L[yfam], " tensao de cisalmamento para empenamento");
    EXPECT_NE(L[yfam + 14].find(" 1 enry"), std::string::npos) << L[yfam + 14];
    EXPECT_EQ(L[yfam + 18].substr(0, 6), " betay");
    EXPECT_EQ(numbers(L[yfam + 15]).size(), 2u);  // y family: z and the strain
    const std::size_t xyfam = yfam + 19 + 45;
    EXPECT_NE(L[xyfam + 14].find(" 1 enrixz"), std::string::npos) << L[xyfam + 14];
    EXPECT_EQ(L[xyfam + 18].substr(0, 7), " betaxz");
    EXPECT_EQ(L[xyfam + 19].substr(0, 7), " betayz");
    EXPECT_NEAR(numbers(L[xyfam + 19]).back(), G * t / 0.6, 1e-6);
    // Last line: betayz of section type 2.
    EXPECT_EQ(L.back().substr(0, 7), " betayz");
    EXPECT_EQ(L.size(), xyfam + 20 + 46);
}

TEST(ShellShearEnrichment, OrthotropicStackProfiles) {
    SectionRun r(kFile);
    r.read();
    const auto L = report(r);
    const auto& s = r.c->scs;
    const auto& m = r.c->mdl;
    // Section type 2, x family: stiffness ex = 40000 / 10000 / 40000, thicknesses .03 / .04 / .03.
    const double z[4] = {0, 0.03, 0.07, 0.1}, M[4] = {0, 40000, 10000, 40000};
    // Plane field by Cramer's rule on the two conditions, integrated exactly: the reported plane
    // stress at the five points of each layer.
    double p11 = 0, p12 = 0, p21 = 0;
    for (int l = 1; l <= 3; ++l) {
        p11 += M[l] * (z[l] * z[l] - z[l - 1] * z[l - 1]) / 2;
        p12 += M[l] * (z[l] - z[l - 1]);
        p21 += M[l] * (std::pow(z[l], 3) - std::pow(z[l - 1], 3)) / 3;
    }
    const double det = p11 * p11 - p12 * p21, cp = -p12 / det, dp = p11 / det;
    auto plane = [&](double zz) {  // integral from 0 of M (cp z + dp)
        double v = 0;
        for (int l = 1; l <= 3; ++l) {
            const double a = z[l - 1], b = std::min(zz, z[l]);
            if (b > a) v += M[l] * (cp * (b * b - a * a) / 2 + dp * (b - a));
        }
        return v;
    };
    const std::size_t sec2 = 23;  // x family, section type 2
    ASSERT_EQ(L[sec2 + 17], " tensao de cisalmamento para plana");
    for (int i = 1; i <= 15; ++i) {
        const auto v = numbers(L[sec2 + 18 + i]);
        EXPECT_NEAR(v[1], plane(v[0]), 1e-9) << i;
    }
    EXPECT_NEAR(plane(0.1), 0.0, 1e-12);
    // The warping stress is zero at both faces and small beside the plane one.
    EXPECT_NEAR(numbers(L[sec2 + 16])[1], 0.0, 1e-12);
    double wmax = 0;
    for (int i = 1; i <= 15; ++i) wmax = std::max(wmax, std::fabs(numbers(L[sec2 + 1 + i])[1]));
    EXPECT_GT(wmax, 0.0);
    EXPECT_LT(wmax, 0.05 * std::fabs(plane(0.05)));
    // The profile is positive through the thickness, continuous in the stress: at the interfaces
    // the strain jumps with the layer's shear modulus (all 4000 in xz here, so it is continuous).
    for (int l = 1; l <= 3; ++l)
        for (int g = 1; g <= 3; ++g) EXPECT_GT(s.enri4(2, l, g), 0.0);
    // The xy family shares one stress: enri2 Gxz Sxz = enri1 Gyz Syz, with S = 1 / beta.
    double bxz = 0, byz = 0;
    for (const auto& l : L) {
        if (l.rfind(" betaxz", 0) == 0 && numbers(l)[0] == 2) bxz = numbers(l).back();
        if (l.rfind(" betayz", 0) == 0 && numbers(l)[0] == 2) byz = numbers(l).back();
    }
    ASSERT_GT(bxz, 0.0);
    const double gxz[4] = {0, 4000, 3500, 4000}, gyz[4] = {0, 3500, 4000, 3500};
    for (int l = 1; l <= 3; ++l)
        for (int g = 1; g <= m.ng3; ++g)
            EXPECT_NEAR(s.enri2(2, l, g) * gxz[l] / bxz, s.enri1(2, l, g) * gyz[l] / byz,
                        1e-12 * std::fabs(s.enri1(2, l, g) * gyz[l] / byz));
}

TEST(ShellShearEnrichment, ASectionWithoutLayersStops) {
    SectionRun r(kFile);
    r.read();
    r.c->scs.ncamadas(2) = 0;  // as a hand-made state could hold it
    EXPECT_THROW(shellsec::enrcas(*r.c), fort::InputError);
}

TEST(ShellShearEnrichment, WarpingFieldOfAnOrthotropicStack) {
    // Section type 2, y family: stiffness ey = 10000 / 40000 / 10000 on layers .03 / .04 / .03.
    // The warping field c_l z + d_l solved here by elimination with row pivoting, its stress
    // integrated exactly and compared with the report at the five points of each layer.
    SectionRun r(kFile);
    r.read();
    const auto L = report(r);
    const double z[4] = {0, 0.03, 0.07, 0.1}, M[4] = {0, 10000, 40000, 10000};
    const int nc = 3, n = 6;
    double A[6][7] = {};
    for (int l = 1; l <= nc; ++l) {
        A[0][l - 1] = M[l] * (z[l] * z[l] - z[l - 1] * z[l - 1]) / 2;
        A[0][nc + l - 1] = M[l] * (z[l] - z[l - 1]);
        A[1][l - 1] = M[l] * (std::pow(z[l], 3) - std::pow(z[l - 1], 3)) / 3;
        A[1][nc + l - 1] = M[l] * (z[l] * z[l] - z[l - 1] * z[l - 1]) / 2;
    }
    // The plane slope c_p by Cramer's rule on its two conditions: the slope jumps are c_p times
    // the contrast of the two layers, (M_l - M_(l+1)) / (M_l + M_(l+1)) (Mmax - Mmin) / Mmax.
    double p11 = 0, p12 = 0, p21 = 0;
    for (int l = 1; l <= nc; ++l) {
        p11 += M[l] * (z[l] * z[l] - z[l - 1] * z[l - 1]) / 2;
        p12 += M[l] * (z[l] - z[l - 1]);
        p21 += M[l] * (std::pow(z[l], 3) - std::pow(z[l - 1], 3)) / 3;
    }
    const double f = -p12 / (p11 * p11 - p12 * p21);
    const double mmax = 40000, mmin = 10000;
    for (int l = 1; l < nc; ++l) {
        double* cont = A[l + 1];
        cont[l - 1] = z[l], cont[l] = -z[l], cont[nc + l - 1] = 1, cont[nc + l] = -1;
        double* jump = A[nc + l];
        jump[l - 1] = 1, jump[l] = -1;
        jump[n] = f * (M[l] - M[l + 1]) / (M[l] + M[l + 1]) * (mmax - mmin) / mmax;
    }
    for (int i = 0; i < n; ++i) {
        int p = i;
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(A[j][i]) > std::fabs(A[p][i])) p = j;
        for (int k = 0; k <= n; ++k) std::swap(A[i][k], A[p][k]);
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            const double q = A[j][i] / A[i][i];
            for (int k = i; k <= n; ++k) A[j][k] -= q * A[i][k];
        }
    }
    double cw[4], dw[4];
    for (int l = 1; l <= nc; ++l) cw[l] = A[l - 1][n] / A[l - 1][l - 1], dw[l] = A[nc + l - 1][n] / A[nc + l - 1][nc + l - 1];
    // The slope jumps are those asked: c_p (-3/5) (3/4) and c_p (3/5) (3/4).
    EXPECT_NEAR(cw[1] - cw[2], -0.45 * f, 1e-12 * f);
    EXPECT_NEAR(cw[2] - cw[3], 0.45 * f, 1e-12 * f);
    auto warp = [&](double zz) {  // integral from 0 of M (c z + d)
        double v = 0;
        for (int l = 1; l <= nc; ++l) {
            const double a = z[l - 1], b = std::min(zz, z[l]);
            if (b > a) v += M[l] * (cw[l] * (b * b - a * a) / 2 + dw[l] * (b - a));
        }
        return v;
    };
    // The y family starts after the 23 + 55 lines of the x family; its section type 2 after the
    // 19 lines of section type 1.
    const std::size_t sec2 = 23 + 55 + 19;
    ASSERT_EQ(L[sec2], " tensao de cisalmamento para empenamento");
    double peak = 0;
    for (int i = 1; i <= 15; ++i) {
        const auto v = numbers(L[sec2 + 1 + i]);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], z[(i - 1) / 5] + ((i - 1) % 5 + 1) * (z[(i - 1) / 5 + 1] - z[(i - 1) / 5]) / 5, 1e-15);
        EXPECT_NEAR(v[1], warp(v[0]), 1e-10) << i;
        peak = std::max(peak, std::fabs(v[1]));
    }
    EXPECT_GT(peak, 1e-3);
    EXPECT_NEAR(warp(0.1), 0.0, 1e-12);
    EXPECT_NE(L[sec2 + 34].find(" 2 enry"), std::string::npos) << L[sec2 + 34];
}

namespace {

// The four profile arrays of a section file read and enriched, after the section's thicknesses
// are multiplied by `length` and all its moduli by `modulus` (a change of units or of size).
struct Profiles {
    std::vector<double> enri[4];
};

Profiles scaled_profiles(const std::string& text, double length, double modulus) {
    SectionRun r(text);
    r.read();
    auto& s = r.c->scs;
    for (int t = 1; t <= s.espessura.extent(1); ++t) s.espessura(t) *= length;
    for (auto* a : {&s.ex, &s.ey, &s.ez, &s.rgixy, &s.rgixz, &s.rgiyz})
        for (int m = 1; m <= a->extent(1); ++m) (*a)(m) *= modulus;
    shellsec::enrcas(*r.c);
    Profiles p;
    const fort::Arr3<double>* arr[4] = {&s.enri1, &s.enri2, &s.enri3, &s.enri4};
    for (int i = 0; i < 4; ++i)
        for (int g = 1; g <= arr[i]->extent(3); ++g)
            for (int l = 1; l <= arr[i]->extent(2); ++l)
                for (int k = 1; k <= arr[i]->extent(1); ++k) p.enri[i].push_back((*arr[i])(k, l, g));
    return p;
}

// A cross-ply of plies 0 / 90 / 0 and a sandwich (stiff faces, soft thick core) written with
// exchanged constants in metres and pascals: section type 1 the cross-ply (E_L / E_T = 25,
// G_LT / E_T = 0.5, G_TT / E_T = 0.2), section type 2 the sandwich 1 / 8 / 1 mm.
const char* kMixedStiffness =
    "c\n2\nc\nc\n1 3\n2 3\nc\nc\n1 1 1 1\n2 2 3 2\nc\n3\nc\n"
    "1 0.004233333333333333 0.0\n2 0.001 0.0\n3 0.008 0.0\nc\nc\n1 1 2 1\n2 3 4 3\nc\n4\nc\n"
    "1 25e9 1e9 1e9 0.25 0.25 0.25 1600 0\n"
    "2 1e9 25e9 1e9 0.25 0.25 0.25 1600 0\n"
    "3 70e9 70e9 70e9 0.3 0.3 0.3 2700 0\n"
    "4 50e6 50e6 50e6 0.3 0.3 0.3 100 0\n"
    "c\n1 0.5e9 0.5e9 0.2e9\n2 0.5e9 0.2e9 0.5e9\n3 26.9e9 26.9e9 26.9e9\n4 20e6 20e6 20e6\n"
    "c\n1 1 0 0\n2 1 0 0\n3 1 0 0\n4 1 0 0\n"
    "c\nc\n1\nc\n0\nc\n2\nc\n0\nc\n3\nc\n0\nc\n4\nc\n0\n"
    "c\n1\nc\n1 1 1 1\nc\n1 1 1 1\nc\n1 1 1 1\n"
    "c\n2\nc\n1 1 1 1\nc\n1 1 1 1\nc\n1 1 1 1\n"
    "c\n3\nc\n1 1 1 1\nc\n1 1 1 1\nc\n1 1 1 1\n"
    "c\n4\nc\n1 1 1 1\nc\n1 1 1 1\nc\n1 1 1 1\n";

}  // namespace

TEST(ShellShearEnrichment, ProfilesDoNotDependOnUnitsOrSize) {
    // The profiles are dimensionless: the same sections in millimetres and megapascals, at a third
    // of their size, or with moduli in gigapascals give the same values at every point, to
    // rounding. The fixture's orthotropic stack and the two mixed-stiffness sections.
    for (const char* text : {kFile, kMixedStiffness}) {
        const Profiles ref = scaled_profiles(text, 1, 1);
        const double cases[][2] = {{1000, 1e-6}, {1.0 / 3, 1}, {1, 1e-9}, {25.4, 7.3e3}};
        for (const auto& cs : cases) {
            SCOPED_TRACE("lengths x " + std::to_string(cs[0]) + ", moduli x " + std::to_string(cs[1]));
            const Profiles p = scaled_profiles(text, cs[0], cs[1]);
            for (int i = 0; i < 4; ++i) {
                ASSERT_EQ(p.enri[i].size(), ref.enri[i].size());
                for (std::size_t j = 0; j < p.enri[i].size(); ++j)
                    EXPECT_NEAR(p.enri[i][j], ref.enri[i][j], 1e-12 * (1 + std::fabs(ref.enri[i][j])))
                        << "enri" << i + 1 << " entry " << j;
            }
        }
    }
}

TEST(ShellShearEnrichment, MixedStiffnessProfileCarriesTheShearForce) {
    // The normalised profile e gives the shear stress G e gamma at a point. The energy normalisation
    // makes the shear stiffness, the integral of G e^2, equal the shear force it carries, the integral
    // of G e: both are 1 / (2 S), since the warping stress carries no shear force. For the cross-ply
    // 0/90/0 (x family: M = 25 / 1 / 25, G = 0.5 / 0.2 / 0.5 in units of E_T, plies h/3) the plane
    // field alone gives the equilibrium (energy-consistent) shear stiffness 0.23311 E_T h, computed
    // by hand from the piecewise quadratic stress; no profile that vanishes at the faces reaches the
    // uniform-strain bound, the integral of G, 0.4 E_T h. The zig-zag part is a correction of the
    // plane part: the stiffness stays within 10 % of the plane value.
    SectionRun r(kMixedStiffness);
    r.read();
    shellsec::enrcas(*r.c);
    const auto& s = r.c->scs;
    const auto& m = r.c->mdl;
    const double h = 3 * 0.004233333333333333, ET = 1e9, G[4] = {0, 0.5e9, 0.2e9, 0.5e9};
    double force = 0, energy = 0;
    for (int l = 1; l <= 3; ++l)
        for (int g = 1; g <= m.ng3; ++g) {
            const double e = s.enri4(1, l, g), w = m.wg3(g) * h / 3 / 2;
            force += G[l] * e * w;
            energy += G[l] * e * e * w;
        }
    EXPECT_NEAR(force, energy, 1e-12 * energy);
    EXPECT_LT(energy / (ET * h), 0.4);
    EXPECT_NEAR(energy / (ET * h), 0.23311, 0.1 * 0.23311);
}
