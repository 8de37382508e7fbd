// The element pass of a Newton iteration: every shell element, frame element and joint item
// computed into its own slots, before the assembly walks the nodes and copies their rows.
#pragma once
#include "model/context.hpp"

namespace driver {

// Shell element e on the calling thread's work area: the work area's full tangent block
// (PointWork::kcas, the element's own.kcas) and fcas(:, e) cleared, then filled by the shell
// routine elcas, then the block's upper triangle stored as the element's tangent
// (ShellElementState::tangent_triangle). Sets iel of the work area. Without a shell routine the
// element's tangent and force are zero.
void compute_shell_element(Ctx& c, int e);
// Frame element e likewise: the work area's block PointWork::kpor (sized N x N when it is not)
// and fpor(:, e) cleared, elport, the block's upper triangle stored
// (FrameElementState::tangent_triangle).
void compute_frame_element(Ctx& c, int e);

// Every element and joint item for the current iterate: for each shell element e, its tangent
// and fcas(:, e) by compute_shell_element; for each frame element, its tangent and fpor(:, e) by
// compute_frame_element; for each joint item j of node n, its force and tangent
// (ligang, kept in the item's block). Each element routine gets the context of its element
// (ShellContext, FrameContext): the shared tables read-only, its thread's work area and its own
// slots writable. The joint items follow, one after the other on the calling thread. Reads the cursor
// of no caller: it sets iel itself. Leaves the work area of the calling thread at the last element
// or item computed.
void element_pass(Ctx& c);

}  // namespace driver
