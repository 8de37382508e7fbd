// Meshing of the regions of one section type into 10-node cubic triangles, and the merge of the
// points that neighbouring regions share.
#pragma once
#include "tools/sectionprep/state.hpp"

namespace secprep {

// Raw mesh of the current section type from nreg, the region table and ndiv: every region split
// into ndiv x ndiv cells of 4 x 4 grid points, two triangles per cell along the diagonal from the
// cell's first point to its last; points numbered region by region, so that points on an edge
// two regions share exist twice. Leaves ngpt, ncel, xg, yg, zg, icel and itri.
void mesh_regions(SectionprepState& g);

// Smallest and largest distance between two nodes of one triangle of the raw mesh into dminsec
// and dmaxsec (dminsec starts at 300, so it never exceeds 300).
void node_distances(SectionprepState& g);

// Merges the raw points closer than half of dminsec and stores the merged mesh of section type s:
// ntrit(s), nnot(s), incst, xnot, ynot, znot. Every point of a group of coincident points takes
// the node of the group's lowest-numbered point; nodes are numbered without gaps in the order of
// those points, and a node keeps the coordinates of the highest-numbered point of its group.
void merge_nodes(SectionprepState& g, int s);

}  // namespace secprep
