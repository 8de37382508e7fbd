// Standard cross-section shapes laid out as axis-parallel rectangular regions that meet along whole
// edges.
#pragma once
#include <string>

#include "tools/sectionprep/state.hpp"

namespace secprep {

// Regions of a shape code (1 solid rectangle, 2 and 3 T, 4 to 7 channels, 8 I, 9 H, 10 box),
// or 0 for a code outside 1 to 10.
int region_count(int ishape);

// Empty when d1..d4 describe a profile of shape code ishape, else what is wrong with them. The
// profiles need d1, d2 > 0 and, for the shapes with an opening or a web, 0 < d3 < d1 and
// 0 < d4 < d2; other values give empty, inverted or overlapping regions.
std::string dimension_fault(int ishape, double d1, double d2, double d3, double d4);

// The offset that places the profiles of codes 2 to 7 (distance of the origin from the bottom
// edge, the back of the web or the flange tips); 0 for the other codes.
double shape_offset(int ishape, double d1, double d2, double d3, double d4);

// Sets nreg and fills the region table (xreg, yreg) of the current section type from ishape and
// d1..d4. The shape code must be one of 1 to 10.
void lay_out_regions(SectionprepState& g);

}  // namespace secprep
