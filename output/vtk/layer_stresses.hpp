// The layer stresses of the output step for the ParaView file: the Cauchy stress at every
// thickness point of every layer of the shell elements, at each element node, in the layer's own
// axes, averaged at the nodes.
#pragma once
#include "model/context.hpp"
#include "output/vtk/vtu_file.hpp"

namespace vtkout {

// Adds one point array "stress layer <l> point <j>" (6 components S11, S22, S33, S12, S13, S23)
// per layer l = 1 .. the largest layer count and thickness point j = 1 .. ng3 (from the bottom of
// the layer to its top). Each element's stress at its nodes is formed as the shell recovery
// forms it (shellel::node_layer_stresses: at the nodes, or carried from the surface points where
// the element has yielded; the histories evaluated on a copy and put back), in the axes
// of the layer (1 its material direction on the surface, 3 the surface normal, 2 = 3 x 1), and
// averaged at a node over the elements that have layer l there (0 where none has).
void add_layer_stresses(Ctx& c, VtuFile& f);

}  // namespace vtkout
