// The generated section files read by the analysis program's own frame section reader and solved
// by its torsion and shear solver: area, centroid and second moments against the closed forms of
// the profiles, the torsion constant of a square against the series solution.
#include <gtest/gtest.h>

#include <cmath>

#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"
#include "tools/sectionprep/tests/sectionprep_fixture.hpp"

using namespace sptest;

namespace {

// A profile as a sum of rectangles [x0, x1] x [y0, y1] (sign -1 for an opening), in a frame of its
// own with the lower left corner of the bounding box at the origin.
struct Rect {
    double x0, x1, y0, y1, sign = 1;
};
struct Props {
    double a, xc, yc, ixx, iyy, ixy;  // area, centroid, second moments about the centroid
};
Props by_rectangles(const std::vector<Rect>& rects) {
    double a = 0, sx = 0, sy = 0, jxx = 0, jyy = 0, jxy = 0;  // moments about the frame's origin
    for (const auto& p : rects) {
        const double w = p.x1 - p.x0, h = p.y1 - p.y0, ar = p.sign * w * h;
        const double cx = 0.5 * (p.x0 + p.x1), cy = 0.5 * (p.y0 + p.y1);
        a += ar;
        sx += ar * cx;
        sy += ar * cy;
        jxx += p.sign * w * h * h * h / 12 + ar * cy * cy;
        jyy += p.sign * h * w * w * w / 12 + ar * cx * cx;
        jxy += ar * cx * cy;
    }
    const double xc = sx / a, yc = sy / a;
    return {a, xc, yc, jxx - a * yc * yc, jyy - a * xc * xc, jxy - a * xc * yc};
}

struct Case {
    Type type;
    std::vector<Rect> rects;
    double ox, oy;  // where the generator puts its origin, in the frame of the rectangles
};

// Channels 200 deep, 80 wide, web 6, flanges 74 long and 15 thick; those with the flanges pointing
// left or down are placed 99060 / 3420 from the tips (the distance of the centroid from the back
// of the web, worked out by hand for the shapes pointing right or up).
const double c67 = 99060.0 / 3420.0;

std::vector<Case> cases() {
    return {
        // Rectangle 0.2 wide and 0.4 deep: b h^3 / 12.
        {{1, 4, 0.4, 0.2, 0, 0}, {{0, 0.2, 0, 0.4}}, 0.1, 0.2},
        // T of depth 400 with a 200 x 40 flange on top of a 360 x 8 web, and turned over.
        {{2, 2, 400, 200, 360, 8}, {{96, 104, 0, 360}, {0, 200, 360, 400}}, 100, NAN},
        {{3, 2, 400, 200, 360, 8}, {{0, 200, 0, 40}, {96, 104, 40, 400}}, 100, NAN},
        // Channels: web on the left, at the bottom, on the right, on top.
        {{4, 2, 200, 80, 170, 74}, {{0, 6, 0, 200}, {6, 80, 0, 15}, {6, 80, 185, 200}}, NAN, 100},
        {{5, 2, 200, 80, 170, 74}, {{0, 200, 0, 6}, {0, 15, 6, 80}, {185, 200, 6, 80}}, 100, NAN},
        {{6, 2, 200, 80, 170, 74}, {{74, 80, 0, 200}, {0, 74, 0, 15}, {0, 74, 185, 200}}, c67, 100},
        {{7, 2, 200, 80, 170, 74}, {{0, 200, 74, 80}, {0, 15, 0, 74}, {185, 200, 0, 74}}, 100, c67},
        // I of depth 400: flanges 200 x 20, web 8 x 360, at the divisions 1 and 2.
        {{8, 1, 400, 200, 360, 8}, {{0, 200, 0, 20}, {0, 200, 380, 400}, {96, 104, 20, 380}}, 100, 200},
        {{8, 2, 400, 200, 360, 8}, {{0, 200, 0, 20}, {0, 200, 380, 400}, {96, 104, 20, 380}}, 100, 200},
        // H: vertical flanges 400 x 20, web 160 long and 8 thick.
        {{9, 2, 400, 200, 8, 160}, {{0, 20, 0, 400}, {180, 200, 0, 400}, {20, 180, 196, 204}}, 100, 200},
        // Box 300 deep and 200 wide with a 160 x 260 opening.
        {{10, 2, 300, 200, 260, 160}, {{0, 200, 0, 300}, {20, 180, 20, 280, -1}}, 100, 150},
    };
}

}  // namespace

TEST(SectionRoundTrip, AreaCentroidAndSecondMomentsOfEveryShape) {
    const auto cs = cases();
    std::vector<Type> types;
    for (const auto& c : cs) types.push_back(c.type);
    const double e = 2.0e5;
    ToolRun run;
    run.write("arqbarra.txt", input(types, {{1, e, 0.3, 7.7e4}}));
    ASSERT_EQ(run.run(), 0) << run.errors();

    sectest::SecRun st("sectionprep_roundtrip", testfiles::read_text(run.file("secaobarras.txt")));
    framesec::leport(*st.c);
    ASSERT_EQ(st.c->fcs.nsecp, static_cast<int>(cs.size()));
    for (std::size_t k = 0; k < cs.size(); ++k) {
        const auto& c = cs[k];
        SCOPED_TRACE("section type " + std::to_string(k + 1) + ", shape " + std::to_string(c.type.ishape));
        const Props p = by_rectangles(c.rects);
        // The origin lies on the symmetry axis, and at the centroid where the case leaves it open.
        const double ox = std::isnan(c.ox) ? p.xc : c.ox, oy = std::isnan(c.oy) ? p.yc : c.oy;
        const auto r = framesec::torsec_section(*st.c, static_cast<int>(k + 1));
        const double size = std::max(c.type.d1, c.type.d2);
        EXPECT_NEAR(r.ae / e, p.a, 1e-9 * p.a);
        EXPECT_NEAR(r.xc, p.xc - ox, 1e-9 * size);
        EXPECT_NEAR(r.yc, p.yc - oy, 1e-9 * size);
        EXPECT_NEAR(r.i3 / e, p.ixx, 1e-9 * p.ixx);
        EXPECT_NEAR(-r.i2 / e, p.iyy, 1e-9 * p.iyy);
        EXPECT_NEAR(r.i1 / e, p.ixy, 1e-9 * std::sqrt(p.ixx * p.iyy));
    }
}

// Every shape at every mesh density up to the 200 triangles a section may have: the analysis
// program's reader, which stops at triangles that do not tile their section, takes every one.
TEST(SectionRoundTrip, EveryShapeAtEveryDensityTilesItsSection) {
    std::vector<Type> types;
    for (int shape = 1; shape <= 10; ++shape)
        for (int ndiv = 1; 2 * secprep::region_count(shape) * ndiv * ndiv <= 200; ++ndiv)
            types.push_back(shape == 9 ? Type{shape, ndiv, 400, 200, 8, 160} : Type{shape, ndiv, 400, 200, 360, 8});
    ToolRun run;
    run.write("arqbarra.txt", input(types, {{1, 2.0e5, 0.3, 7.7e4}}));
    ASSERT_EQ(run.run(), 0) << run.errors();
    sectest::SecRun st("sectionprep_densities", testfiles::read_text(run.file("secaobarras.txt")));
    EXPECT_NO_THROW(framesec::leport(*st.c));
    EXPECT_EQ(st.c->fcs.nsecp, static_cast<int>(types.size()));
    EXPECT_EQ(types.size(), 45u);
}

TEST(SectionRoundTrip, TorsionConstantOfASquare) {
    // Saint-Venant series for a square of side a: J = a^4 / 3 (1 - 192 / pi^5 sum tanh(n pi / 2) / n^5).
    const double pi = 3.14159265358979323846, a = 0.3;
    double sum = 0;
    for (int n = 1; n < 200; n += 2) sum += std::tanh(n * pi / 2) / std::pow(n, 5);
    const double jt = a * a * a * a / 3 * (1 - 192 / std::pow(pi, 5) * sum);
    ToolRun run;
    run.write("arqbarra.txt", input({{1, 3, a, a, 0, 0}}, {{1, 2.1e8, 0.2, 8.75e7}}));
    ASSERT_EQ(run.run(), 0) << run.errors();
    sectest::SecRun st("sectionprep_square", testfiles::read_text(run.file("secaobarras.txt")));
    framesec::leport(*st.c);
    const auto r = framesec::torsec_section(*st.c, 1);
    EXPECT_NEAR(r.jt / jt, 1.0, 0.005) << "J = " << r.jt << ", series " << jt;
    std::printf("square %g: J = %.8g, series %.8g, ratio %.6f\n", a, r.jt, jt, r.jt / jt);
}

// Materials at the edges of what the generator accepts: every section file it writes, the analysis
// program's frame section reader takes (it refuses moduli that are not positive, an indefinite
// compliance, stress-strain curves steeper than their start, fields of asterisks).
TEST(SectionRoundTrip, MaterialsAtTheEdgesOfTheAcceptedRangeAreRead) {
    const std::vector<Mat> mats = {
        {1, 2.0e5, 0.999999999, 7.7e4},   // just inside |nu| < 1
        {2, 2.0e5, -0.999999999, 7.7e4},
        {3, 1.0e-10, 0.0, 1.0e-10},       // the smallest moduli 10 decimals hold
        {4, 9.99e13, 0.3, 9.99e15},       // the largest that fit (100 E and G below 1e16)
        {5, 2.1e11, 0.3, 8.1e10},         // steel in N/m2
    };
    ToolRun run;
    run.write("arqbarra.txt", input({{1, 1, 0.4, 0.2, 0, 0, 0, 0, 0, 5}}, mats));
    ASSERT_EQ(run.run(), 0) << run.errors();
    sectest::SecRun st("sectionprep_material_edges", testfiles::read_text(run.file("secaobarras.txt")));
    framesec::leport(*st.c);
    const auto& f = st.c->fcs;
    ASSERT_EQ(f.nmatp, 5);
    for (int m = 1; m <= 5; ++m) {
        SCOPED_TRACE(m);
        const Mat& want = mats[static_cast<std::size_t>(m - 1)];
        EXPECT_NEAR(f.exp(m), want.e, 1e-15 * want.e + 0.5e-10);
        EXPECT_NEAR(f.mip(m), want.nu, 0.5e-10);
        EXPECT_NEAR(f.rgixyp(m), want.g, 1e-15 * want.g + 0.5e-10);
    }
}
