// Layer offsets, shear constants and through-thickness constants of the shell section types.
#include <gtest/gtest.h>

#include <cmath>

#include "sections/shell/tests/shell_fixture.hpp"

using shellsec::ShellSectionState;

namespace {

struct Layer {
    double h, e, Ex, Ey, Ez, Gxy, Gxz, Gyz;
};

// Section types filled by hand: section k holds layers[k - 1], each layer its own layer type and
// material, numbered across the section types in order.
std::unique_ptr<Ctx> sections(const std::vector<std::vector<Layer>>& secs) {
    auto c = std::make_unique<Ctx>();
    auto& s = c->scs;
    s.ntsc = static_cast<int>(secs.size());
    int total = 0, maxcam = 0;
    for (auto& v : secs) {
        total += static_cast<int>(v.size());
        maxcam = std::max(maxcam, static_cast<int>(v.size()));
    }
    s.nexc = s.nmat = total;
    s.maxcam = maxcam;
    s.ncamadas.allocate(s.ntsc);
    for (auto* a : {&s.itecc, &s.imatcam}) a->allocate(s.ntsc, maxcam);
    for (auto* a : {&s.layoff1, &s.layoff2, &s.layoff3}) a->allocate(s.ntsc, maxcam);
    for (auto* a : {&s.layw1, &s.layw2, &s.layw3}) a->allocate(maxcam);
    for (auto* a : {&s.refc1, &s.refc2, &s.refc3, &s.refc4, &s.refc5, &s.refc6, &s.refc7, &s.refc8, &s.secc1,
                    &s.secc2, &s.secc3, &s.secc4, &s.secc5, &s.secc6, &s.secc7, &s.secc8})
        a->allocate(s.ntsc, total);
    for (auto* a : {&s.espessura, &s.excentricidade, &s.ex, &s.ey, &s.ez, &s.rgixy, &s.rgixz, &s.rgiyz})
        a->allocate(total);
    int n = 0;
    for (int k = 1; k <= s.ntsc; ++k) {
        s.ncamadas(k) = static_cast<int>(secs[k - 1].size());
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            const Layer& L = secs[k - 1][l - 1];
            ++n;
            s.itecc(k, l) = s.imatcam(k, l) = n;
            s.espessura(n) = L.h;
            s.excentricidade(n) = L.e;
            s.ex(n) = L.Ex;
            s.ey(n) = L.Ey;
            s.ez(n) = L.Ez;
            s.rgixy(n) = L.Gxy;
            s.rgixz(n) = L.Gxz;
            s.rgiyz(n) = L.Gyz;
        }
    }
    return c;
}

// Simpson's rule with many panels: an independent integral of a smooth function.
template <class F>
double integrate(F f, double a, double b, int n = 2000) {
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * f(a + i * h);
    return sum * h / 3;
}

}  // namespace

TEST(ShellLayerSums, SingleLayerClosedForms) {
    const double h = 0.12, Ex = 30000, Ey = 20000, Ez = 15000, Gxy = 9000, Gxz = 8000, Gyz = 7000;
    auto c = sections({{{h, 0.02, Ex, Ey, Ez, Gxy, Gxz, Gyz}}});
    shellsec::refcam(*c);
    shellsec::homez(*c);
    const auto& s = c->scs;
    EXPECT_NEAR(s.layoff3(1, 1), 0.0, 1e-17);
    EXPECT_NEAR(s.layoff2(1, 1), 0.0, 1e-17);
    EXPECT_NEAR(s.layoff1(1, 1), 0.0, 1e-17);
    EXPECT_NEAR(s.layw3(1), Ex * Ex * std::pow(h, 5) / 120, 1e-12 * Ex * Ex * std::pow(h, 5));
    EXPECT_NEAR(s.refc8(1, 1), 10 / (Ex * h * h), 1e-12 * s.refc8(1, 1));
    EXPECT_NEAR(s.refc7(1, 1), 10 / (Ey * h * h), 1e-12 * s.refc7(1, 1));
    EXPECT_NEAR(s.refc4(1, 1), 10 / (Gxy * h * h), 1e-12 * s.refc4(1, 1));
    EXPECT_NEAR(s.refc3(1, 1), 10 / (Gxy * h * h), 1e-12 * s.refc3(1, 1));
    for (auto* a : {&s.refc6, &s.refc5, &s.refc2, &s.refc1}) EXPECT_EQ((*a)(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(s.secc8(1, 1), 1.0);

    // The second-moment forms: homcam gives 7 / (Ex h^3), homcam2 sqrt(504) / (Ex h^3).
    shellsec::homcam(*c);
    EXPECT_NEAR(s.layw3(1), Ex * Ex * std::pow(h, 7) / 504, 1e-12 * Ex * Ex * std::pow(h, 7));
    EXPECT_NEAR(s.secc8(1, 1), 7 / (Ex * h * h * h), 1e-12 * s.secc8(1, 1));
    EXPECT_NEAR(s.secc7(1, 1), 7 / (Ey * h * h * h), 1e-12 * s.secc7(1, 1));
    EXPECT_EQ(s.secc3(1, 1), s.secc4(1, 1));
    for (auto* a : {&s.secc6, &s.secc5, &s.secc2, &s.secc1}) EXPECT_EQ((*a)(1, 1), 0.0);
    shellsec::homcam2(*c);
    EXPECT_NEAR(s.secc8(1, 1), std::sqrt(504.0) / (Ex * h * h * h), 1e-12 * s.secc8(1, 1));
}

TEST(ShellLayerSums, TransverseModulusRatio) {
    // Layers sharing one material give 1; otherwise the thickness-weighted harmonic mean of ez
    // over the layer's ez, whose thickness-weighted mean is 1.
    const Layer a{0.03, -0.035, 40000, 10000, 10000, 4000, 4000, 3500};
    const Layer b{0.04, 0.0, 10000, 40000, 8000, 4000, 3500, 4000};
    Layer a2 = a, a3 = a;
    a2.h = 0.05;
    a3.h = 0.01;
    auto c = sections({{a, a2, a3}, {a, b, a}});
    shellsec::homez(*c);
    const auto& s = c->scs;
    for (int t = 1; t <= 3; ++t) EXPECT_DOUBLE_EQ(s.secc8(1, t), 1.0);
    const double H = 0.1, F = 0.06 / 10000 + 0.04 / 8000;
    EXPECT_NEAR(s.secc8(2, 4), H / 10000 / F, 1e-14);  // 10/11
    EXPECT_NEAR(s.secc8(2, 5), H / 8000 / F, 1e-14);   // 25/22
    EXPECT_NEAR(s.secc8(2, 4), 10. / 11, 1e-14);
    EXPECT_NEAR((0.03 * s.secc8(2, 4) + 0.04 * s.secc8(2, 5) + 0.03 * s.secc8(2, 6)) / H, 1.0, 1e-14);
    // Entries of layer types that a section does not use are not written.
    EXPECT_EQ(s.secc8(1, 4), 0.0);
    EXPECT_EQ(s.secc8(2, 1), 0.0);
}

TEST(ShellLayerSums, TheReaderFileGivesTheRatioOfItsSections) {
    shelltest::SectionRun r(shelltest::kFile);
    r.read();
    shellsec::refcam(*r.c);
    shellsec::homez(*r.c);
    const auto& s = r.c->scs;
    EXPECT_DOUBLE_EQ(s.secc8(1, 1), 1.0);
    EXPECT_NEAR(s.secc8(2, 2), 10. / 11, 1e-14);
    EXPECT_NEAR(s.secc8(2, 3), 25. / 22, 1e-14);
    EXPECT_NEAR(s.secc8(2, 4), 10. / 11, 1e-14);
}

TEST(ShellLayerSums, OffsetsAndFirstMomentsOfAThreeLayerStack) {
    // Unsymmetric stack: the reference surfaces are the modulus-weighted means of the eccentricities.
    const Layer l1{0.02, -0.04, 30000, 10000, 9000, 3000, 2500, 2000};
    const Layer l2{0.05, -0.005, 8000, 12000, 7000, 2000, 1500, 1800};
    const Layer l3{0.03, 0.035, 20000, 25000, 9500, 3500, 3000, 2800};
    auto c = sections({{l1, l2, l3}});
    shellsec::refcam(*c);
    const auto& s = c->scs;
    const Layer L[3] = {l1, l2, l3};
    double ax = 0, bx = 0, ay = 0, by = 0, ag = 0, bg = 0;
    for (auto& l : L) {
        ax += l.Ex * l.h * l.e, bx += l.Ex * l.h;
        ay += l.Ey * l.h * l.e, by += l.Ey * l.h;
        ag += l.Gxy * l.h * l.e, bg += l.Gxy * l.h;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.layoff3(1, k + 1), L[k].e - ax / bx, 1e-15);
        EXPECT_NEAR(s.layoff2(1, k + 1), L[k].e - ay / by, 1e-15);
        EXPECT_NEAR(s.layoff1(1, k + 1), L[k].e - ag / bg, 1e-15);
    }
    // Bending stiffness about the x reference surface, integrated through the thickness.
    const double zr = ax / bx;
    double Dx = 0;
    for (auto& l : L)
        Dx += integrate([&](double z) { return l.Ex * (z - zr) * (z - zr); }, l.e - l.h / 2, l.e + l.h / 2);
    // refc6 = refc8 * (first moment of the layers above); the top layer has none.
    const double S1 = (L[1].e - zr) * L[1].h * L[1].Ex + (L[2].e - zr) * L[2].h * L[2].Ex;
    EXPECT_NEAR(s.refc6(1, 1), s.refc8(1, 1) * S1, 1e-12 * std::fabs(s.refc6(1, 1)));
    EXPECT_EQ(s.refc6(1, 3), 0.0);
    EXPECT_EQ(s.refc1(1, 3), 0.0);
    // refc8 Gxz is the same ratio Dx / Cx for every layer.
    EXPECT_NEAR(s.refc8(1, 1) * l1.Gxz, s.refc8(1, 2) * l2.Gxz, 1e-12 * s.refc8(1, 1) * l1.Gxz);
    double Cx = 0;
    for (int k = 1; k <= 3; ++k) Cx += s.layw3(k) / L[k - 1].Gxz;
    EXPECT_NEAR(s.refc8(1, 3), Dx / Cx / l3.Gxz, 1e-9 * s.refc8(1, 3));
}

TEST(ShellLayerSums, SecondMomentIntegralOfALayer) {
    // homcam's per-layer value is the integral of (P + E ((z + h/2)^3 - zeta^3) / 3)^2 over the layer.
    const Layer bottom{0.03, -0.02, 20000, 15000, 9000, 5000, 4000, 3000};
    const Layer top{0.04, 0.015, 12000, 18000, 8000, 4500, 3500, 3200};
    auto c = sections({{bottom, top}});
    shellsec::refcam(*c);
    shellsec::homcam(*c);
    const auto& s = c->scs;
    const double z1 = s.layoff3(1, 1), z2 = s.layoff3(1, 2);
    const double P = (z2 * z2 * top.h + top.h * top.h * top.h / 12) * top.Ex;  // second moment above layer 1
    const double E = bottom.Ex, h = bottom.h;
    const double expect = integrate(
        [&](double zeta) {
            const double v = P + E * (std::pow(z1 + h / 2, 3) - std::pow(zeta, 3)) / 3;
            return v * v;
        },
        z1 - h / 2, z1 + h / 2);
    EXPECT_NEAR(s.layw3(1), expect, 1e-10 * expect);
    EXPECT_NEAR(s.secc6(1, 1), s.secc8(1, 1) * P, 1e-12 * std::fabs(s.secc6(1, 1)));
}

TEST(ShellLayerSums, FirstMomentIntegralOfALayer) {
    // refcam's per-layer value is the integral of the square of the first moment above each point,
    // S + E ((z + h/2)^2 - zeta^2) / 2, over the layer; two equal layers of one material then give
    // the constants of a single layer of their joint thickness (refc8 = 10 / (Ex H^2)).
    const Layer bottom{0.03, -0.02, 20000, 15000, 9000, 5000, 4000, 3000};
    const Layer top{0.04, 0.015, 12000, 18000, 8000, 4500, 3500, 3200};
    auto c = sections({{bottom, top}});
    shellsec::refcam(*c);
    const auto& s = c->scs;
    const double z1 = s.layoff3(1, 1), z2 = s.layoff3(1, 2);
    const double S = z2 * top.h * top.Ex;  // first moment above layer 1
    const double E = bottom.Ex, h = bottom.h;
    const double expect = integrate(
        [&](double zeta) {
            const double v = S + E * ((z1 + h / 2) * (z1 + h / 2) - zeta * zeta) / 2;
            return v * v;
        },
        z1 - h / 2, z1 + h / 2);
    EXPECT_NEAR(s.layw3(1), expect, 1e-10 * expect);

    const double H = 0.06, Ex = 30000;
    auto c2 = sections({{{H / 2, -H / 4, Ex, Ex, Ex, 9000, 8000, 8000}, {H / 2, H / 4, Ex, Ex, Ex, 9000, 8000, 8000}}});
    shellsec::refcam(*c2);
    for (int t = 1; t <= 2; ++t) {
        EXPECT_NEAR(c2->scs.refc8(1, t), 10 / (Ex * H * H), 1e-12 * c2->scs.refc8(1, t)) << t;
        EXPECT_NEAR(c2->scs.refc4(1, t), 10 / (9000 * H * H), 1e-12 * c2->scs.refc4(1, t)) << t;
    }
}

TEST(ShellLayerSums, ZeroDivisorStopsNamingTheSection) {
    auto c = sections({{{0.1, 0, 1000, 1000, 1000, 400, 400, 400}}, {{0.1, 0, 1000, 1000, 0, 400, 400, 400}}});
    try {
        shellsec::homez(*c);
        FAIL() << "a zero modulus ez was accepted";
    } catch (const fort::InputError& e) {
        EXPECT_NE(std::string(e.what()).find("section type 2"), std::string::npos) << e.what();
    }
}
