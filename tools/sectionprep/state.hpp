// Storage of the section generator: the section types read from arqbarra.txt, the region table
// and the raw mesh of the section type being built, and the merged mesh kept for every type.
#pragma once
#include <vector>

#include "common/farray.hpp"

namespace secprep {

using fort::Arr1;
using fort::Arr2;

// Most triangles a frame section may have: the analysis program keeps material-point history
// for this many triangles per section and refuses a section file with more.
inline constexpr int max_section_triangles = 200;
// Section and material numbers are written in three digits in the triangle material records.
inline constexpr int max_section_number = 999;

struct SectionprepState {
    // ---- counts and current values of the run
    int ntsec = 0;                 // section types
    int nmatb = 0;                 // materials
    int ishape = 0;                // shape code of the current section type, 1 to 10
    int ndiv = 0;                  // divisions per side of every region of the current section type
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;  // dimensions of the current section type (meaning by shape)

    // ---- per section type s = 1..ntsec
    Arr1<int> ptref;               // (ntsec) reference-point code, copied to the section file
    Arr1<double> xptref, yptref;   // (ntsec) the given reference point, copied to the section file
    Arr1<int> matipo;              // (ntsec) material of every triangle of the type
    Arr1<int> ntrit;               // (ntsec) triangles of the type
    Arr1<int> nnot;                // (ntsec) nodes of the type after merging
    std::vector<Arr2<int>> incst;  // [s - 1] (ntrit(s), 10) merged node numbers of each triangle
    std::vector<Arr1<double>> xnot, ynot, znot;  // [s - 1] (nnot(s)) coordinates of the merged nodes

    // ---- region table of the current section type
    int nreg = 0;                  // regions
    Arr2<double> xreg, yreg;       // (nreg, 4) corners, counter-clockwise from the lower left

    // ---- raw mesh of the current section type: every region meshed on its own
    int ngpt = 0;                  // raw grid points
    int ncel = 0;                  // cells, two triangles each
    Arr1<double> xg, yg, zg;       // (ngpt) raw point coordinates; zg is 0
    Arr2<int> icel;                // (ncel, 16) raw points of each cell, row by row
    Arr2<int> itri;                // (2 ncel, 10) raw points of each triangle in the 10-node order
    double dminsec = 0, dmaxsec = 0;  // smallest and largest node distance within a triangle
    Arr1<int> link;                // (ngpt) lower-numbered point a raw point coincides with, or 0
    Arr1<int> ndup;                // (ngpt) linked points up to and including this one
    Arr1<int> inov;                // (ngpt) merged node number of each raw point
};

// Allocates the tables per section type for ntsec types, zero-filled and without meshes.
inline void allocate_section_types(SectionprepState& g, int ntsec) {
    g.ntsec = ntsec;
    for (auto* a : {&g.ptref, &g.matipo, &g.ntrit, &g.nnot}) a->allocate(ntsec);
    for (auto* a : {&g.xptref, &g.yptref}) a->allocate(ntsec);
    g.incst.assign(static_cast<std::size_t>(ntsec), {});
    for (auto* v : {&g.xnot, &g.ynot, &g.znot}) v->assign(static_cast<std::size_t>(ntsec), {});
}

}  // namespace secprep
