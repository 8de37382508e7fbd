// Through-thickness shear enrichment of the shell section types and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "sections/shell/tests/shell_fixture.hpp"
#include "verification/model_files.hpp"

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

// The fixture's file with the orientation direction of material 3 along x, as the others have it:
// its section type 2 is then a stack of layers that differ in stiffness (ex 40000 / 10000 / 40000),
// which every layer sees alike. (As the fixture writes it, material 3 is turned by 90 degrees and
// the stack has one stiffness along each axis.)
const std::string kOneDirection = [] {
    std::string t = kFile;
    t.replace(t.find("3 0 1 0"), 7, "3 1 0 0");
    return t;
}();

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
    SectionRun r(kOneDirection);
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
    SectionRun r(kOneDirection);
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
    // The warping stress is zero: the profile is the plane one, the equilibrium profile.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(numbers(L[sec2 + 1 + i])[1], 0.0) << L[sec2 + 1 + i];
    for (int l = 1; l <= 3; ++l)
        for (int g = 1; g <= 3; ++g) {
            const double zz = ((1 - m.zg3(g)) * z[l - 1] + (1 + m.zg3(g)) * z[l]) / 2;
            const auto v = numbers(L[sec2 + 34 + 3 * (l - 1) + g]);
            ASSERT_EQ(v.size(), 3u);
            EXPECT_NEAR(v[0], zz, 1e-15);
            EXPECT_NEAR(v[2], plane(zz), 1e-9);
        }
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

TEST(ShellShearEnrichment, WarpingStressOfAnOrthotropicStackIsZero) {
    // Section type 2, y family: stiffness ey = 10000 / 40000 / 10000 on layers .03 / .04 / .03, a
    // contrast of 4 between neighbours. The warping field has zero resultant, zero first moment,
    // continuity at the interfaces and no slope jump: zero. Its report holds zeros at the five
    // points of each layer, and the strains are the plane stress over 2 G.
    SectionRun r(kOneDirection);
    r.read();
    const auto L = report(r);
    const auto& m = r.c->mdl;
    const double z[4] = {0, 0.03, 0.07, 0.1}, M[4] = {0, 10000, 40000, 10000}, G[4] = {0, 3500, 4000, 3500};
    // The y family starts after the 23 + 55 lines of the x family; its section type 2 after the
    // 19 lines of section type 1.
    const std::size_t sec2 = 23 + 55 + 19;
    ASSERT_EQ(L[sec2], " tensao de cisalmamento para empenamento");
    for (int i = 1; i <= 15; ++i) {
        const auto v = numbers(L[sec2 + 1 + i]);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], z[(i - 1) / 5] + ((i - 1) % 5 + 1) * (z[(i - 1) / 5 + 1] - z[(i - 1) / 5]) / 5, 1e-15);
        EXPECT_EQ(v[1], 0.0) << i;
    }
    // Plane field by Cramer's rule, its stress integrated exactly from the lower face.
    double p11 = 0, p12 = 0, p21 = 0;
    for (int l = 1; l <= 3; ++l) {
        p11 += M[l] * (z[l] * z[l] - z[l - 1] * z[l - 1]) / 2;
        p12 += M[l] * (z[l] - z[l - 1]);
        p21 += M[l] * (std::pow(z[l], 3) - std::pow(z[l - 1], 3)) / 3;
    }
    const double det = p11 * p11 - p12 * p21, cp = -p12 / det, dp = p11 / det;
    auto plane = [&](double zz) {
        double v = 0;
        for (int l = 1; l <= 3; ++l) {
            const double a = z[l - 1], b = std::min(zz, z[l]);
            if (b > a) v += M[l] * (cp * (b * b - a * a) / 2 + dp * (b - a));
        }
        return v;
    };
    EXPECT_NE(L[sec2 + 34].find(" 2 enry"), std::string::npos) << L[sec2 + 34];
    for (int l = 1; l <= 3; ++l)
        for (int g = 1; g <= 3; ++g) {
            const double zz = ((1 - m.zg3(g)) * z[l - 1] + (1 + m.zg3(g)) * z[l]) / 2;
            const auto v = numbers(L[sec2 + 34 + 3 * (l - 1) + g]);
            ASSERT_EQ(v.size(), 2u);
            EXPECT_NEAR(v[1], plane(zz) / G[l] * 0.5, 1e-12 * std::fabs(plane(0.05) / G[l]));
        }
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
    // of G e: both are 1 / (2 S). For the cross-ply
    // 0/90/0 (x family: M = 25 / 1 / 25, G = 0.5 / 0.2 / 0.5 in units of E_T, plies h/3) the plane
    // field alone gives the equilibrium (energy-consistent) shear stiffness 0.23311 E_T h, computed
    // by hand from the piecewise quadratic stress; no profile that vanishes at the faces reaches the
    // uniform-strain bound, the integral of G, 0.4 E_T h.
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
    EXPECT_NEAR(energy / (ET * h), 0.23311, 1e-3 * 0.23311);
}

namespace {

using verify::ShellLayer;
using verify::ShellMaterial;
using verify::ShellSections;
using verify::Vec3;

// The text of a section file written by the verification program's writer.
std::string section_text(const ShellSections& sec) {
    shelltest::Scratch tmp;
    verify::write_shell_sections(tmp.dir, sec);
    return tmp.read("sec_casca.txt");
}

// The plies of the thick-laminate tables (E_L / E_T = 25, G_LT = 0.5 E_T, G_TT = 0.2 E_T,
// nu = 0.25), E_T = 1 GPa, fibres along x; `exchanged`: the 90-degree ply written with the
// constants of its axes x and y (and of the planes xz, yz) exchanged, fibres still along x.
ShellMaterial ply0(Vec3 dir = Vec3{1, 0, 0}) {
    const double ET = 1e9;
    return ShellMaterial{25 * ET, ET, ET, 0.25, 0.25, 0.25, 1600, 0.5 * ET, 0.5 * ET, 0.2 * ET, dir};
}
ShellMaterial ply90_exchanged() {
    const double ET = 1e9;
    return ShellMaterial{ET, 25 * ET, ET, 0.25, 0.25, 0.25, 1600, 0.5 * ET, 0.2 * ET, 0.5 * ET, Vec3{1, 0, 0}};
}
// Isotropic core of a sandwich: E_T / 100, nu = 0.25.
ShellMaterial core() {
    const double E = 1e7, G = E / 2.5;
    return ShellMaterial{E, E, E, 0.25, 0.25, 0.25, 100, G, G, G, Vec3{1, 0, 0}};
}

// Section types (h = 12 mm, in metres): 1 [0/90/0] plies h/3; 2 [0/90] plies h/2; 3 a sandwich
// of 0-degree faces 0.1 h and the core 0.8 h; 4 an unsymmetric stack 0.2 h 0 / 0.3 h core /
// 0.1 h 90 / 0.4 h 0. Materials: 1 the 0-degree ply, 2 the 90-degree ply with exchanged
// constants, 3 the core.
ShellSections equilibrium_sections() {
    const double h = 0.012;
    ShellSections s;
    s.materials = {ply0(), ply90_exchanged(), core()};
    s.types = {{{h / 3, 0, 1}, {h / 3, 0, 2}, {h / 3, 0, 1}},
               {{h / 2, 0, 1}, {h / 2, 0, 2}},
               {{0.1 * h, 0, 1}, {0.8 * h, 0, 3}, {0.1 * h, 0, 1}},
               {{0.2 * h, 0, 1}, {0.3 * h, 0, 3}, {0.1 * h, 0, 2}, {0.4 * h, 0, 1}}};
    return s;
}

// A layer as the hand computation takes it: thickness, the family's stiffness M and shear
// modulus G.
struct HandLayer {
    double t, M, G;
};

// Equilibrium shear stiffness of a layered section, by hand: the bending stress per unit moment
// is M (z - zn) / D, zn the neutral height (the M-weighted mean height) and D the bending
// stiffness about it. Its derivative along the span, integrated through the thickness from the
// lower face, is the shear stress per unit shear force; in a layer from z0 it is
//   tau(z0 + u) = a + b u + c u^2, a = tau(z0), b = M (z0 - zn) / D, c = M / (2 D),
// and the layer adds integral_0^t tau^2 / G du =
//   (a^2 t + a b t^2 + (b^2 + 2 a c) t^3 / 3 + b c t^4 / 2 + c^2 t^5 / 5) / G.
// K = 1 / (the sum over the layers).
double equilibrium_shear_stiffness(const std::vector<HandLayer>& L) {
    double area = 0, first = 0, z = 0;
    for (const auto& l : L) {
        area += l.M * l.t;
        first += l.M * l.t * (z + l.t / 2);
        z += l.t;
    }
    const double zn = first / area;
    double D = 0;
    z = 0;
    for (const auto& l : L) {
        D += l.M * (std::pow(z + l.t - zn, 3) - std::pow(z - zn, 3)) / 3;
        z += l.t;
    }
    double a = 0, sum = 0;
    z = 0;
    for (const auto& l : L) {
        const double b = l.M * (z - zn) / D, c = l.M / (2 * D), t = l.t;
        sum += (a * a * t + a * b * t * t + (b * b + 2 * a * c) * t * t * t / 3 + b * c * std::pow(t, 4) / 2 +
                c * c * std::pow(t, 5) / 5) /
               l.G;
        a += b * t + c * t * t;
        z += t;
    }
    EXPECT_NEAR(a, 0.0, 1e-9 * std::fabs(L[0].M * L[0].t * L[0].t / D)) << "no shear stress on the upper face";
    return 1 / sum;
}

// The four families of a section: the stiffness of the layer field, the shear modulus of the
// strain and the array of the strain.
struct FamilyOf {
    const char* name;
    fort::Arr1<double> shellsec::ShellSectionState::*M;
    fort::Arr1<double> shellsec::ShellSectionState::*G;
    fort::Arr3<double> shellsec::ShellSectionState::*e;
};
const FamilyOf kFamilies[4] = {
    {"x", &shellsec::ShellSectionState::ex, &shellsec::ShellSectionState::rgixz, &shellsec::ShellSectionState::enri4},
    {"y", &shellsec::ShellSectionState::ey, &shellsec::ShellSectionState::rgiyz, &shellsec::ShellSectionState::enri3},
    {"xz", &shellsec::ShellSectionState::rgixy, &shellsec::ShellSectionState::rgixz, &shellsec::ShellSectionState::enri2},
    {"yz", &shellsec::ShellSectionState::rgixy, &shellsec::ShellSectionState::rgiyz, &shellsec::ShellSectionState::enri1},
};

// The shear stiffness the stored profile gives section type k in a family: the integral of
// G e^2 by the thickness rule (the profile is normalised so that it equals 1 / integral(tau^2 / G)).
double program_stiffness(const Ctx& c, int k, const FamilyOf& f) {
    const auto& s = c.scs;
    double K = 0;
    for (int l = 1; l <= s.ncamadas(k); ++l) {
        const double t = s.espessura(s.itecc(k, l)), G = (s.*f.G)(s.imatcam(k, l));
        for (int g = 1; g <= c.mdl.ng3; ++g) {
            const double e = (s.*f.e)(k, l, g);
            K += G * e * e * c.mdl.wg3(g) * t / 2;
        }
    }
    return K;
}

}  // namespace

TEST(ShellShearEnrichment, ShearStiffnessIsTheEquilibriumValue) {
    // Every family of the cross-plies, the sandwich and an unsymmetric stack, with 3 to 5 points
    // per layer (exact for the squared stress, a quartic), in metres and pascals, in millimetres and
    // megapascals, at a third of the size and at a thousandth with moduli in gigapascals: the
    // stiffness of the stored profile is the equilibrium value computed by hand.
    const std::string text = section_text(equilibrium_sections());
    const double scalings[][2] = {{1, 1}, {1000, 1e-6}, {1.0 / 3, 1}, {1e-3, 1e-9}};
    for (int ng3 : {3, 4, 5})
        for (const auto& sc : scalings) {
            SectionRun r(text, ng3);
            r.read();
            auto& s = r.c->scs;
            for (int t = 1; t <= s.espessura.extent(1); ++t) s.espessura(t) *= sc[0];
            for (auto* a : {&s.ex, &s.ey, &s.ez, &s.rgixy, &s.rgixz, &s.rgiyz})
                for (int m = 1; m <= a->extent(1); ++m) (*a)(m) *= sc[1];
            shellsec::enrcas(*r.c);
            for (int k = 1; k <= s.ntsc; ++k)
                for (const auto& f : kFamilies) {
                    SCOPED_TRACE("ng3 " + std::to_string(ng3) + ", lengths x " + std::to_string(sc[0]) +
                                 ", section " + std::to_string(k) + ", family " + f.name);
                    std::vector<HandLayer> L;
                    for (int l = 1; l <= s.ncamadas(k); ++l) {
                        const int m = s.imatcam(k, l);
                        L.push_back({s.espessura(s.itecc(k, l)), (s.*f.M)(m), (s.*f.G)(m)});
                    }
                    const double K = equilibrium_shear_stiffness(L);
                    EXPECT_NEAR(program_stiffness(*r.c, k, f), K, 1e-9 * K);
                }
        }
}

TEST(ShellShearEnrichment, HandEquilibriumStiffnessOfTheTableSections) {
    // The hand computation itself against the equilibrium values K / (E_T h) of the cross-plies
    // and the sandwich: [0/90/0] 0.23311 (x) and 0.24083 (y), [0/90] 0.28743, sandwich 0.00408;
    // and a homogeneous layer, 5/6 G h.
    const double ET = 1, EL = 25, GLT = 0.5, GTT = 0.2, Ec = 0.01, Gc = 0.004;
    const double third = 1.0 / 3;
    EXPECT_NEAR(equilibrium_shear_stiffness({{third, EL, GLT}, {third, ET, GTT}, {third, EL, GLT}}), 0.23311, 5e-6);
    EXPECT_NEAR(equilibrium_shear_stiffness({{third, ET, GTT}, {third, EL, GLT}, {third, ET, GTT}}), 0.24083, 5e-6);
    EXPECT_NEAR(equilibrium_shear_stiffness({{0.5, EL, GLT}, {0.5, ET, GTT}}), 0.28743, 5e-6);
    EXPECT_NEAR(equilibrium_shear_stiffness({{0.1, EL, GLT}, {0.8, Ec, Gc}, {0.1, EL, GLT}}), 0.00408, 5e-6);
    EXPECT_NEAR(equilibrium_shear_stiffness({{0.3, 7, 2}, {0.7, 7, 2}}), 5.0 / 6 * 2, 1e-12);
}

namespace {

// The four profile arrays of a section file, read and enriched, by (array 1..4, section, layer,
// point).
struct Enriched {
    std::unique_ptr<SectionRun> run;
    std::vector<std::string> report;
    double at(int array, int k, int l, int g) const {
        const auto& s = run->c->scs;
        const fort::Arr3<double>* a[5] = {nullptr, &s.enri1, &s.enri2, &s.enri3, &s.enri4};
        return (*a[array])(k, l, g);
    }
};

Enriched enriched(const ShellSections& sec) {
    Enriched e;
    e.run = std::make_unique<SectionRun>(section_text(sec));
    e.run->read();
    e.report = report(*e.run);
    return e;
}

// Expects the profiles of layer l of section k in `turned` to equal those of the same layer in
// `plain`, with the arrays of the x and y axes exchanged when the layer is turned by 90 degrees
// (its axis x is the other's axis y): enri4 / enri3 and enri2 / enri1.
void expect_same_profiles(const Enriched& turned, const Enriched& plain, int k, int l, bool quarter_turn) {
    const int swap[5] = {0, 2, 1, 4, 3};
    for (int a = 1; a <= 4; ++a)
        for (int g = 1; g <= 3; ++g) {
            const double want = plain.at(quarter_turn ? swap[a] : a, k, l, g);
            EXPECT_NEAR(turned.at(a, k, l, g), want, 1e-12 * (1 + std::fabs(want)))
                << "section " << k << ", layer " << l << ", enri" << a << ", point " << g;
        }
}

int blocks_of(const std::vector<std::string>& report, const std::string& label) {
    int n = 0;
    for (const auto& l : report)
        if (l.rfind(" modo de deformação", 0) == 0 && l.size() >= label.size() &&
            l.compare(l.size() - label.size(), label.size(), label) == 0)
            ++n;
    return n;
}

}  // namespace

TEST(ShellShearEnrichment, TurnedPliesGetTheProfilesOfExchangedConstants) {
    // [0/90/0] and [0/90] written with the 90-degree ply turned by its direction, first along the
    // axes, then with the whole laminate turned by 30 degrees in its plane and the directions of
    // arbitrary lengths: every layer reads the profiles of the same laminate written with
    // exchanged constants (those of the x and y families exchanged in the turned ply).
    const double h = 0.012;
    ShellSections plain;
    plain.materials = {ply0(), ply90_exchanged()};
    plain.types = {{{h / 3, 0, 1}, {h / 3, 0, 2}, {h / 3, 0, 1}}, {{h / 2, 0, 1}, {h / 2, 0, 2}}};
    const Enriched p = enriched(plain);
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    const Vec3 axes[2][2] = {{Vec3{1, 0, 0}, Vec3{0, 1, 0}}, {Vec3{2.5 * c30, 2.5 * s30, 0}, Vec3{-0.4 * s30, 0.4 * c30, 0}}};
    for (const auto& d : axes) {
        SCOPED_TRACE("0-degree direction " + std::to_string(d[0].x) + " " + std::to_string(d[0].y));
        ShellSections turned = plain;
        turned.materials = {ply0(d[0]), ply0(d[1])};
        const Enriched t = enriched(turned);
        for (int l = 1; l <= 3; ++l) expect_same_profiles(t, p, 1, l, l == 2);
        for (int l = 1; l <= 2; ++l) expect_same_profiles(t, p, 2, l, l == 2);
        // Each section is seen two ways, along the fibres of the 0-degree plies and along those of
        // the 90-degree ply: two blocks per section in every family.
        EXPECT_EQ(blocks_of(t.report, " enrix"), 4);
        EXPECT_EQ(blocks_of(t.report, " enry"), 4);
        EXPECT_EQ(blocks_of(t.report, " enrixz"), 4);
    }
    // Written with exchanged constants, one direction: one block per section and family.
    EXPECT_EQ(blocks_of(p.report, " enrix"), 2);
}

TEST(ShellShearEnrichment, AnglePliesSeeTheLaminateAlongTheirOwnAxes) {
    // [+45/-45]s: each ply sees the other at 90 degrees, so it reads the profiles of the cross-ply
    // [0/90/90/0] with exchanged constants, the -45 plies those of its 90-degree plies.
    const double h = 0.012;
    ShellSections plain;
    plain.materials = {ply0(), ply90_exchanged()};
    plain.types = {{{h / 4, 0, 1}, {h / 4, 0, 2}, {h / 4, 0, 2}, {h / 4, 0, 1}}};
    const Enriched p = enriched(plain);
    ShellSections angle = plain;
    angle.materials = {ply0(Vec3{1, 1, 0}), ply0(Vec3{1, -1, 0})};
    const Enriched a = enriched(angle);
    for (int l = 1; l <= 4; ++l) expect_same_profiles(a, p, 1, l, l == 2 || l == 3);

    // [30/-30/30]: the plies see each other at 60 degrees. The constants a ply has along turned axes
    // (unit vectors d and e = d turned by 90 degrees in the plane), from its compliance as a
    // tensor: the strain along d under a unit stress along d (1 / E), the shear strain of the axes d,
    // e under a unit shear stress of those axes (1 / G in the plane), and the shear strain along d
    // under a unit transverse shear stress along d (1 / G across). The laminate written with
    // materials of those constants along the axes gives the same profiles.
    const ShellMaterial m0 = ply0();
    const double S[3][3] = {{1 / m0.ex, -m0.nxy / m0.ex, 0}, {-m0.nxy / m0.ex, 1 / m0.ey, 0}, {0, 0, 1 / m0.gxy}};
    auto strain = [&](const double sig[3], double eps[3]) {  // engineering strains 11, 22, 12
        for (int i = 0; i < 3; ++i) eps[i] = S[i][0] * sig[0] + S[i][1] * sig[1] + S[i][2] * sig[2];
    };
    auto seen = [&](double angle_deg) {
        const double c = std::cos(angle_deg * M_PI / 180), s = std::sin(angle_deg * M_PI / 180);
        const double d[2] = {c, s}, e[2] = {-s, c};
        auto modulus_along = [&](const double u[2]) {
            const double sig[3] = {u[0] * u[0], u[1] * u[1], u[0] * u[1]};
            double eps[3];
            strain(sig, eps);
            return 1 / (u[0] * u[0] * eps[0] + u[1] * u[1] * eps[1] + u[0] * u[1] * eps[2]);
        };
        const double sig[3] = {2 * d[0] * e[0], 2 * d[1] * e[1], d[0] * e[1] + d[1] * e[0]};
        double eps[3];
        strain(sig, eps);
        const double gamma = 2 * d[0] * e[0] * eps[0] + 2 * d[1] * e[1] * eps[1] + (d[0] * e[1] + d[1] * e[0]) * eps[2];
        ShellMaterial m = m0;
        m.ex = modulus_along(d);
        m.ey = modulus_along(e);
        m.gxy = 1 / gamma;
        m.gxz = 1 / (d[0] * d[0] / m0.gxz + d[1] * d[1] / m0.gyz);
        m.gyz = 1 / (e[0] * e[0] / m0.gxz + e[1] * e[1] / m0.gyz);
        return m;
    };
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    ShellSections ply30 = plain;
    ply30.materials = {ply0(Vec3{c30, s30, 0}), ply0(Vec3{c30, -s30, 0})};
    ply30.types = {{{h / 3, 0, 1}, {h / 3, 0, 2}, {h / 3, 0, 1}}};
    const Enriched t = enriched(ply30);
    ShellSections seen_from_30 = ply30, seen_from_minus30 = ply30;
    seen_from_30.materials = {m0, seen(60)};
    seen_from_minus30.materials = {seen(60), m0};
    const Enriched a30 = enriched(seen_from_30), am30 = enriched(seen_from_minus30);
    // Layers 1 and 3 read the laminate as the 30-degree plies see it, layer 2 as the -30 ply does.
    for (int l = 1; l <= 3; ++l) {
        const Enriched& want = l == 2 ? am30 : a30;
        for (int g = 1; g <= 3; ++g)
            for (int arr = 1; arr <= 4; ++arr)
                EXPECT_NEAR(t.at(arr, 1, l, g), want.at(arr, 1, l, g), 1e-12 * (1 + std::fabs(want.at(arr, 1, l, g))))
                    << "layer " << l << ", enri" << arr << ", point " << g;
    }
}
