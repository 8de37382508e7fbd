// Node-by-node assembly of the internal forces and of the tangent matrix into the sparse triplet
// arrays. The sparse pattern (every coupling of two free equations through an element or a joint
// item) is built at the first pass and whenever the set of free equations changes; other passes
// refill it in place.
#pragma once
#include "model/context.hpp"

namespace driver {

// One assembly pass: fint, the element results (each element computed once, at the first of its
// nodes met; c.drv.shell_done / frame_done mark them) and the triplet arrays irn, icn, a27 (NZ, N).
void montag(Ctx& c);
// Adds the current shell element (iel) into the rows of node n.
void locno(Ctx& c, int n);
// Adds the current frame element (iel) into the rows of node n.
void monpor(Ctx& c, int n);
// Any routine adding into a column of krow other than the node's own equations and those of the
// node's elements registers the column here first, so that the row block is cleared and scanned
// there.
void krow_touch(Ctx& c, int col);

}  // namespace driver
