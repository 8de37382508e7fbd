// Pictures of the section meshes: the raw mesh of a section type (before merging) in the viewer
// layout and as a numbered list of points and incidences, and the merged mesh in the viewer layout.
#pragma once
#include "common/units.hpp"
#include "tools/sectionprep/state.hpp"

namespace secprep {

// View block of the raw mesh of the current section type (the view file visaopavexp.txt): every
// raw point, with the points of shared region edges twice, drawn in the viewer's second and third
// coordinates.
void write_raw_view(fort::OutFile& out, const SectionprepState& g);

// List block of the raw mesh of the current section type (the mesh list file malhaexpand.txt).
void write_mesh_list(fort::OutFile& out, const SectionprepState& g);

// View block of the merged mesh of section type s; with reference-point code -2 the nodes are
// drawn about the given reference point.
void write_merged_view(fort::OutFile& out, const SectionprepState& g, int s);

}  // namespace secprep
