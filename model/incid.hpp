// Element incidences, frame end conditions, node and key-node coordinates, and the lists of the
// shell and frame elements that meet at each node, read from the model file (unit 3). The readers
// fill the arrays of the allocation block of the node and element arrays (allocate_model_arrays),
// which runs before them; they allocate nothing.
#pragma once
#include <string>

#include "model/context.hpp"

namespace model {

// Shell incidences (two comment lines, then nel lines "k, nne nodes"), echoed to saida, and the
// shell elements at each node (ncs, lcs) in the order of the lines.
void read_shell_incidences(Ctx& c);
// Frame incidences (two comment lines, then nelp lines "k, notp nodes, pa, pb"), echoed, and the
// frame elements at each node (ncp, lcp).
void read_frame_incidences(Ctx& c);
// Frame end conditions (two comment lines, then nelp lines "k, m1(k,1..2), m2(k,1..2)"), no echo.
void read_frame_end_conditions(Ctx& c);
// Node coordinates into coor and key-node coordinates into xkey (each group after two comment
// lines, echoed), then the reference positions of the frame element nodes in xp(je, 1..3, k).
void read_coordinates(Ctx& c);

// After read_coordinates: no two nodes of a shell or frame element may lie at the same reference
// position (within 1e-12 of the element's largest node distance): the element's mapping would be
// singular there. The stop names the element and both nodes. Then the axis of every frame element,
// the curve through its nodes in their order, must not fold: its speed along the element (the
// length of its derivative) stays above zero from the first node to the last. A middle node beyond
// an end node, nodes out of order, or nodes spaced so unevenly that the curve overshoots and comes
// back make the speed fall to zero and reverse; an arc, however far it turns, keeps its speed. The
// stop names the element, its nodes, their coordinate lines and where the axis folds.
void check_element_node_positions(Ctx& c);

// "lines 29, 30, 31 and 32 (the coordinates of nodes 1, 2, 3 and 4)": the model-file lines of the
// nodes of frame element e, for the messages that stop on its geometry.
std::string frame_node_lines(const ModelState& m, int e);

// Frame elements of notp nodes integrated at fewer than notp - 1 Gauss points along their axis
// (ng1) have a deformation that no point sees: what a stop it leads to names as its likely cause.
// Empty when ng1 is enough or there are no frame elements.
std::string too_few_axial_points(const ModelState& m);

// After read_coordinates, once a run: frame elements integrated at as many points along their axis
// as they have nodes (ng1 = notp) whose bending that stiffens much, those of 3 nodes or fewer and
// those whose interior nodes lie off even spacing by more than 0.005 of the element's length, are
// named in a warning (console and saida) that gives notp - 1 as the count for members in bending.
void warn_axial_points_lock(Ctx& c);

// Stops of the numbering on an inconsistent mesh, each a console line then the end of the run:
// a node in no element (node, when given, named in the stop message only), and a node shared by
// frame elements that is not an end of the element in slot `slot` of its list.
[[noreturn]] void stop_unconnected_node(Ctx& c, int node = 0);
[[noreturn]] void stop_not_an_element_end(Ctx& c, int node, int slot, int el);

}  // namespace model
