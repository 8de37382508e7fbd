// Skew supports: forces and parameters of a node tied to a shell side moved between the global
// axes and the local axes of its boundary-condition entries, and the element matrices and vectors
// turned into the same axes.
#pragma once
#include "model/context.hpp"
#include "model/element_context.hpp"

namespace driver {

// Not called by the analysis. Entry c.mdl.ibc: external forces global to local.
void rbcfext(Ctx& c);
// Entry c.mdl.ibc: current parameters global to local.
void rbcloc(Ctx& c);
// Entry c.mdl.ibc: current parameters local to global (B applied: for the orthonormal frame of
// the entry this undoes rbcloc up to rounding).
void rbcglo(Ctx& c);

// All entries: to the local axes in entry order, back in reverse entry order, so that a node in
// two entries comes back to its global values (in entry order the two rotations would not undo
// each other unless they commute).
void skew_qcur_to_local(Ctx& c);
void skew_qcur_to_global(Ctx& c);

// True when entry ibc names a node and carries a frame; an entry without a frame (zero rotation,
// which would wipe out the node's values) is left out of every rotation.
bool skew_entry_usable(const Ctx& c, int ibc);

// Per-node count and list of usable entries (c.drv.nbcnode, bcptr, bclist), from bcno and bcrot.
void skew_mark_nodes(Ctx& c);

// Rotations of one node's 3-vector through all its usable entries (after skew_mark_nodes).
void skew_node_to_local(const Ctx& c, int n, double w[3]);
void skew_node_to_global(const Ctx& c, int n, double w[3]);

// The parameter triples of node n that the rotations move (first parameter of each, 1, 5, 9);
// returns their count.
template <class Context>
int skew_triples(const Context& c, int n, int first[3]);

// ---- element matrices and vectors in the axes of the skew supports
// K := T^T K T and f := T^T f, where T is the identity but for the 3x3 block R at rows and
// columns a0+1..a0+3 (0-based offset a0): R^T applied to those rows, then R to those columns, about
// 18 operations per column instead of a dense product. K is column-major with leading dimension
// ld, of order n (rows and columns 1..n are used); R(k, c) = r[k-1][c-1]. Span: a plain array
// (double*) or an element's bounded slots (SlotSpan).
template <class Span>
void skew_rotate_block(Span K, long ld, int n, Span f, int a0, const double r[3][3]);

// The current element iel (c.pw().iel) turned into the axes that the driver uses at its nodes: for
// every element node whose node has usable entries (after skew_mark_nodes, as in every Newton
// pass), each entry in entry order, each parameter triple that the driver rotates at that node
// (skew_triples, in the node's parameter numbering) wherever the element holds it. Called by the
// element routine at the end of its computation, after the matrix is symmetric. When a triple was
// turned, the work vector c.pw().fel holds the turned force vector (T^T f over the element's
// entries, zeros beyond) instead of the element's inertia force.
// Shell: the element's full tangent block c.own.kcas and c.sel.fcas(:, iel), 7 parameters per
// node (a triple 9-11 of a node that also carries frame parameters is not the shell's). The turn
// keeps the block symmetric within rounding (a turned triple's own 3 x 3 block may differ from
// its transpose in the last bits); the element pass stores its upper triangle.
void skew_element_shell(const ShellContext& c);
// Frame: the element's full tangent block c.own.kpor and c.frm.fpor(:, iel), element parameter a
// of node k at node parameter nodtab(n, nodpos(n, iel), a): a joined element whose vectors have
// their own node parameters (not 5-7 or 9-11) keeps them in global axes, as the driver does.
void skew_element_frame(const FrameContext& c);

}  // namespace driver
