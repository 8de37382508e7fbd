#include <gtest/gtest.h>

#include <cmath>

#include "tools/sectionprep/shapes.hpp"
#include "tools/sectionprep/tests/sectionprep_fixture.hpp"

using namespace sptest;

namespace {

struct Rect {
    int r;
    double xa, xb, ya, yb;
};
struct ShapeCase {
    int ishape;
    double d1, d2, d3, d4;
    int nreg;
    std::vector<Rect> regions;  // some regions of the table, by hand
};

// Offsets by hand. T of depth 400, flange 200 x 40, web 360 x 8: area 8000 + 2880 = 10880, centroid
// (8000 * 380 + 2880 * 180) / 10880 = 327.0588... over the web foot, 72.9411... over the flange
// underside of the reversed T. Channel 200 deep, 80 wide, flanges 74 x 15, web 6: area 1200 + 2220
// = 3420, centroid (1200 * 3 + 2220 * 43) / 3420 = 28.9649... from the back of the web; the
// channels with the flanges pointing left or down are placed by the same number from their tips.
const double cT = 3558400.0 / 10880.0;
const double cC = 99060.0 / 3420.0;

const ShapeCase shape_cases[] = {
    {1, 10, 4, 99, -7, 1, {{1, -2, 2, -5, 5}}},
    {1, 0.4, 0.2, 0, 0, 1, {{1, -0.1, 0.1, -0.2, 0.2}}},
    {2, 400, 200, 360, 8, 4,
     {{1, -100, -4, 360 - cT, 400 - cT}, {2, -4, 4, 360 - cT, 400 - cT}, {3, 4, 100, 360 - cT, 400 - cT},
      {4, -4, 4, -cT, 360 - cT}}},
    {3, 400, 200, 360, 8, 4,
     {{1, -100, -4, -(400 - cT), -(360 - cT)}, {3, 4, 100, -(400 - cT), -(360 - cT)}, {4, -4, 4, -(360 - cT), cT}}},
    {4, 200, 80, 170, 74, 5,
     {{1, -cC, 6 - cC, -100, -85}, {2, 6 - cC, 80 - cC, -100, -85}, {3, -cC, 6 - cC, 85, 100},
      {4, 6 - cC, 80 - cC, 85, 100}, {5, -cC, 6 - cC, -85, 85}}},
    {5, 200, 80, 170, 74, 5,
     {{1, -100, -85, -cC, 6 - cC}, {2, -100, -85, 6 - cC, 80 - cC}, {3, 85, 100, -cC, 6 - cC},
      {4, 85, 100, 6 - cC, 80 - cC}, {5, -85, 85, -cC, 6 - cC}}},
    {6, 200, 80, 170, 74, 5,
     {{1, 74 - cC, 80 - cC, -100, -85}, {2, -cC, 74 - cC, -100, -85}, {4, -cC, 74 - cC, 85, 100},
      {5, 74 - cC, 80 - cC, -85, 85}}},
    {7, 200, 80, 170, 74, 5,
     {{1, 85, 100, 74 - cC, 80 - cC}, {2, 85, 100, -cC, 74 - cC}, {3, -100, -85, 74 - cC, 80 - cC},
      {5, -85, 85, 74 - cC, 80 - cC}}},
    {8, 400, 200, 360, 8, 7,
     {{1, -100, -4, -200, -180}, {3, 4, 100, -200, -180}, {5, -4, 4, 180, 200}, {7, -4, 4, -180, 180}}},
    // The same four numbers as an H: vertical flanges 400 long and 96 thick, joined by a web 360
    // deep and 8 long.
    {9, 400, 200, 360, 8, 7,
     {{1, -100, -4, -200, -180}, {2, 4, 100, -200, -180}, {3, -100, -4, -180, 180}, {6, 4, 100, 180, 200},
      {7, -4, 4, -180, 180}}},
    {10, 300, 200, 260, 160, 8,
     {{1, -100, -80, -150, -130}, {2, -80, 80, -150, -130}, {5, 80, 100, -130, 130}, {8, 80, 100, 130, 150}}},
};

}  // namespace

TEST(SectionShapes, RegionTablesOfEveryShape) {
    for (const auto& cs : shape_cases) {
        SCOPED_TRACE("shape " + std::to_string(cs.ishape));
        secprep::SectionprepState g;
        g.ishape = cs.ishape;
        g.d1 = cs.d1;
        g.d2 = cs.d2;
        g.d3 = cs.d3;
        g.d4 = cs.d4;
        secprep::lay_out_regions(g);
        ASSERT_EQ(g.nreg, cs.nreg);
        EXPECT_EQ(secprep::region_count(cs.ishape), cs.nreg);
        for (const auto& r : cs.regions) {
            SCOPED_TRACE("region " + std::to_string(r.r));
            const double tol = 1e-12 * cs.d1;
            // Corners counter-clockwise from the lower left.
            EXPECT_NEAR(g.xreg(r.r, 1), r.xa, tol);
            EXPECT_NEAR(g.yreg(r.r, 1), r.ya, tol);
            EXPECT_NEAR(g.xreg(r.r, 2), r.xb, tol);
            EXPECT_NEAR(g.yreg(r.r, 2), r.ya, tol);
            EXPECT_NEAR(g.xreg(r.r, 3), r.xb, tol);
            EXPECT_NEAR(g.yreg(r.r, 3), r.yb, tol);
            EXPECT_NEAR(g.xreg(r.r, 4), r.xa, tol);
            EXPECT_NEAR(g.yreg(r.r, 4), r.yb, tol);
        }
    }
}

TEST(SectionShapes, CodesOutsideTheTableHaveNoRegions) {
    for (int code : {-1, 0, 11, 100}) EXPECT_EQ(secprep::region_count(code), 0) << code;
}

TEST(SectionShapes, DimensionsThatDescribeNoProfileAreNamed) {
    struct Case {
        int ishape;
        double d1, d2, d3, d4;
        bool ok;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {1, 0.4, 0.2, 0, 0, true},    {1, 0.4, -0.2, 0, 0, false},  {1, nan, 0.2, 0, 0, false},
        {8, 400, 200, 360, 8, true},  {8, 400, 200, 400, 8, false}, {8, 400, 200, 360, 0, false},
        {10, 300, 200, 260, 200, false}, {2, 400, 200, 360, nan, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(secprep::dimension_fault(c.ishape, c.d1, c.d2, c.d3, c.d4).empty(), c.ok)
            << c.ishape << " " << c.d1 << " " << c.d2 << " " << c.d3 << " " << c.d4;
}
