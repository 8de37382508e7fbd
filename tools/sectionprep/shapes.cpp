#include "tools/sectionprep/shapes.hpp"

namespace secprep {

int region_count(int ishape) {
    switch (ishape) {
        case 1: return 1;
        case 2: case 3: return 4;
        case 4: case 5: case 6: case 7: return 5;
        case 8: case 9: return 7;
        case 10: return 8;
        default: return 0;
    }
}

std::string dimension_fault(int ishape, double d1, double d2, double d3, double d4) {
    // Written with negations so that a NaN is refused as well.
    if (!(d1 > 0) || !(d2 > 0)) return "d1 and d2 must be greater than 0";
    if (ishape == 1) return {};
    if (!(d3 > 0) || !(d3 < d1)) return "d3 must lie between 0 and d1";
    if (!(d4 > 0) || !(d4 < d2)) return "d4 must lie between 0 and d2";
    return {};
}

double shape_offset(int ishape, double d1, double d2, double d3, double d4) {
    switch (ishape) {
        case 2:  // centroid height of the T over its web foot
            return ((d1 + d3) * (d1 - d3) * d2 + d3 * d3 * d4) * 0.5 / ((d1 - d3) * d2 + d3 * d4);
        case 3:  // centroid height of the T over its flange underside
            return (0.5 * (d1 - d3) * (d1 - d3) * d2 + (d1 - 0.5 * d3) * d3 * d4) / ((d1 - d3) * d2 + d3 * d4);
        case 4: case 5:  // centroid distance from the back of the web
            return (0.5 * (d2 - d4) * (d2 - d4) * d1 + (d2 - 0.5 * d4) * (d1 - d3) * d4) /
                   ((d2 - d4) * d1 + (d1 - d3) * d4);
        case 6: case 7:  // distance of the origin from the flange tips
            return ((d2 + d4) * d1 + (d1 - d3) * d4) * (d2 - d4) * 0.5 / ((d2 - d4) * d1 + (d1 - d3) * d4);
        default:
            return 0.0;
    }
}

namespace {

// Region r is the rectangle [xa, xb] x [ya, yb], corners counter-clockwise from the lower left.
void region(SectionprepState& g, int r, double xa, double xb, double ya, double yb) {
    g.xreg(r, 1) = xa; g.yreg(r, 1) = ya;
    g.xreg(r, 2) = xb; g.yreg(r, 2) = ya;
    g.xreg(r, 3) = xb; g.yreg(r, 3) = yb;
    g.xreg(r, 4) = xa; g.yreg(r, 4) = yb;
}

}  // namespace

void lay_out_regions(SectionprepState& g) {
    g.nreg = region_count(g.ishape);
    g.xreg.allocate(g.nreg, 4);
    g.yreg.allocate(g.nreg, 4);
    const double d1 = g.d1, d2 = g.d2, d3 = g.d3, d4 = g.d4;
    const double c = shape_offset(g.ishape, d1, d2, d3, d4);
    // Half dimensions.
    const double h1 = 0.5 * d1, h2 = 0.5 * d2, h3 = 0.5 * d3, h4 = 0.5 * d4;
    switch (g.ishape) {
        case 1:  // solid rectangle, width d2, depth d1
            region(g, 1, -h2, h2, -h1, h1);
            break;
        case 2:  // T, flange on top
            region(g, 1, -h2, -h4, d3 - c, d1 - c);
            region(g, 2, -h4, h4, d3 - c, d1 - c);
            region(g, 3, h4, h2, d3 - c, d1 - c);
            region(g, 4, -h4, h4, -c, d3 - c);
            break;
        case 3: {  // T, flange at the bottom
            const double yf = (d1 - c) - d3;
            region(g, 1, -h2, -h4, -c, yf);
            region(g, 2, -h4, h4, -c, yf);
            region(g, 3, h4, h2, -c, yf);
            region(g, 4, -h4, h4, yf, d1 - c);
            break;
        }
        case 4: {  // channel, web on the left
            const double xw = (d2 - c) - d4;
            region(g, 1, -c, xw, -h1, -h3);
            region(g, 2, xw, d2 - c, -h1, -h3);
            region(g, 3, -c, xw, h3, h1);
            region(g, 4, xw, d2 - c, h3, h1);
            region(g, 5, -c, xw, -h3, h3);
            break;
        }
        case 5: {  // channel, web at the bottom
            const double yw = (d2 - c) - d4;
            region(g, 1, -h1, -h3, -c, yw);
            region(g, 2, -h1, -h3, yw, d2 - c);
            region(g, 3, h3, h1, -c, yw);
            region(g, 4, h3, h1, yw, d2 - c);
            region(g, 5, -h3, h3, -c, yw);
            break;
        }
        case 6:  // channel, web on the right
            region(g, 1, d4 - c, d2 - c, -h1, -h3);
            region(g, 2, -c, d4 - c, -h1, -h3);
            region(g, 3, d4 - c, d2 - c, h3, h1);
            region(g, 4, -c, d4 - c, h3, h1);
            region(g, 5, d4 - c, d2 - c, -h3, h3);
            break;
        case 7:  // channel, web on top
            region(g, 1, h3, h1, d4 - c, d2 - c);
            region(g, 2, h3, h1, -c, d4 - c);
            region(g, 3, -h1, -h3, d4 - c, d2 - c);
            region(g, 4, -h1, -h3, -c, d4 - c);
            region(g, 5, -h3, h3, d4 - c, d2 - c);
            break;
        case 8:  // I, horizontal flanges
            region(g, 1, -h2, -h4, -h1, -h3);
            region(g, 2, -h4, h4, -h1, -h3);
            region(g, 3, h4, h2, -h1, -h3);
            region(g, 4, -h2, -h4, h3, h1);
            region(g, 5, -h4, h4, h3, h1);
            region(g, 6, h4, h2, h3, h1);
            region(g, 7, -h4, h4, -h3, h3);
            break;
        case 9:  // H, vertical flanges
            region(g, 1, -h2, -h4, -h1, -h3);
            region(g, 2, h4, h2, -h1, -h3);
            region(g, 3, -h2, -h4, -h3, h3);
            region(g, 4, h4, h2, -h3, h3);
            region(g, 5, -h2, -h4, h3, h1);
            region(g, 6, h4, h2, h3, h1);
            region(g, 7, -h4, h4, -h3, h3);
            break;
        case 10:  // rectangular hollow section
            region(g, 1, -h2, -h4, -h1, -h3);
            region(g, 2, -h4, h4, -h1, -h3);
            region(g, 3, h4, h2, -h1, -h3);
            region(g, 4, -h2, -h4, -h3, h3);
            region(g, 5, h4, h2, -h3, h3);
            region(g, 6, -h2, -h4, h3, h1);
            region(g, 7, -h4, h4, h3, h1);
            region(g, 8, h4, h2, h3, h1);
            break;
        default:
            break;
    }
}

}  // namespace secprep
