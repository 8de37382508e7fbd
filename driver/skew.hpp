// Skew supports: forces and parameters of a node tied to a shell side moved between the global
// axes and the local axes of its boundary-condition entries.
#pragma once
#include "model/context.hpp"

namespace driver {

// Entry c.mdl.ibc: external forces global to local.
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
int skew_triples(const Ctx& c, int n, int first[3]);

}  // namespace driver
