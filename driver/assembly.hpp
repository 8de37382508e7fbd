// Node-by-node assembly of the internal forces and of the tangent matrix into the sparse triplet
// arrays, after the element pass (driver/element_pass.hpp) has computed every element and joint
// item into its own slots. The sparse pattern (every coupling of two free equations through an element or a joint
// item) is built at the first pass and whenever the set of free equations changes; other passes
// refill it in place, the nodes spread over the threads (OMP_NUM_THREADS): each node's rows and
// its equations' forces come from its own elements and items only, added in the same order on any
// thread, so the values are the same bits at any thread count.
#pragma once
#include "model/context.hpp"

namespace driver {

// One assembly pass: the element pass, then assemble_rows.
void montag(Ctx& c);
// The node walk: fint and the triplet arrays irn, icn, a27 (NZ, N) from the element results
// (the stored tangents, read by kcas(i, j, e) and kpor(i, j, e), fcas, fpor) and the joint item
// blocks that the element pass left.
void assemble_rows(Ctx& c);
// Adds the current shell element (the work area's iel) into the rows of node n.
void locno(Ctx& c, int n);
// Adds the current frame element (the work area's iel) into the rows of node n.
void monpor(Ctx& c, int n);
// Any routine adding into a column of krow other than the node's own equations and those of the
// node's elements registers the column here first, so that the row block is cleared and scanned
// there.
void krow_touch(Ctx& c, int col);

// Column col of the calling thread's row block of the node walk (krow itself on thread 0, and
// outside the walk): rows 1..nrow, row r at (r). Valid until the next column is registered.
struct KrowColumn {
    double* v;
    long nrow;
    double& operator()(long r) const {
#ifdef FORT_BOUNDS_CHECK
        if (r < 1 || r > nrow) fort::bounds_fail(1, r, nrow);
#endif
        return v[r - 1];
    }
};
// Registers column col (krow_touch) and gives it: the routines that add a node's rows add into it.
KrowColumn krow_column(Ctx& c, int col);

}  // namespace driver
