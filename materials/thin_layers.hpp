// The warning for a shell section whose layers are integrated through the thickness by too few
// Gauss points to carry its fully plastic moment.
//
// A fully plastic rectangular section in bending about its mid-surface carries sy h^2 / 4 per unit
// width: the integral of sy |z| over the depth. The layers' Gauss points integrate |z| exactly only
// where the kink at the mid-surface falls on a layer boundary; otherwise the rule of n points
// through the layer that holds it gives the ratio below of the exact value (one layer of n points;
// m equal layers of n points each):
//
//   n    1 layer  3 layers  5 layers      n    1 layer  3 layers  5 layers
//   2    1.1547   1.0172    1.0062        7    0.9705   0.9967    0.9988
//   3    0.8607   0.9845    0.9944        8    1.0115   1.0013    1.0005
//   4    1.0425   1.0047    1.0017        9    0.9817   0.9980    0.9993
//   5    0.9449   0.9939    0.9978       10    1.0075   1.0008    1.0003
//   6    1.0199   1.0022    1.0008
//
// (an even number of equal layers puts the kink on a boundary: ratio 1). The section then yields
// as if its plastic moment were that ratio of the true one: a strip at 1.3 times its plastic moment
// bends far too much with 3, 5 or 7 points in one layer.
#pragma once
#include <string>
#include <vector>

#include "model/context.hpp"

namespace materials {

// Ratio of the fully plastic moment that layers of the given thicknesses (in their order through
// the thickness, from the lower face) integrated by n Gauss points each carry, about the
// mid-surface of the whole section.
double plastic_moment_ratio(const std::vector<double>& thickness, int n);

// The relative error of that ratio above which the warning is given.
inline constexpr double plastic_moment_tolerance = 0.01;

// The warning text for shell section type is with ng3 points through each layer: empty when its
// layers carry the plastic moment within the tolerance. Otherwise it names the section type, the
// ratio, the smallest ng3 (up to 20) and the smallest split of each layer into equal layers that
// bring it within the tolerance.
std::string thin_layer_warning(const Ctx& c, int is);

// Once per run, after a step: the first time a shell point has yielded, the warning of its section
// type (if any) on the console and in saida. Cheap after that: a flag of the material state.
void warn_at_first_yield(Ctx& c);

}  // namespace materials
