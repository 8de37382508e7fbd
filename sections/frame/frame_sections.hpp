// Frame cross-sections: the frame section file, the mode fields of the section meshes, the frame
// material tables, the torsion and shear solver and the dense factorisation it uses.
#pragma once
#include <string>

#include "model/context.hpp"

namespace framesec {

// Reads sec_portico.txt (unit 31), echoes it to saida (unit 50), allocates every frame section and
// frame material array and prepares the mode fields and the material tables. Needs nelp and the
// triangle quadrature table A.
void leport(Ctx& c);

// Checks the triangles of section s: the Jacobian determinant must have, at every point of table A,
// the strict sign that the section's triangles share (all anticlockwise or all clockwise).
// Returns the first triangle that fails, or 0.
int first_badly_oriented_triangle(Ctx& c, int s);

// Whether the triangles of section s tile it, triangle by triangle in number order: each node is a
// corner of every triangle that names it, or inside one side (the same side of the same two
// triangles), or the centre node of one triangle; a side is named by at most two triangles, with
// the same nodes inside and in opposite directions; no triangle overlaps another (a point well
// inside one lies inside no other) and no outline side crosses another. Sections with openings
// and of several parts tile; parts that touch along a line without sharing its nodes are taken as
// cut there. The first triangle at which the tiling breaks, with the reason (text that follows
// "section s, triangle t"), or triangle 0. Needs the node coordinates and triangles that share
// one orientation (first_badly_oriented_triangle).
struct TilingFault {
    int triangle = 0;
    std::string what;
};
TilingFault first_tiling_fault(Ctx& c, int s);

// Mode fields from the mode records: displacements, linear and quadratic parts, zero-mean fields.
void mode_fields(Ctx& c);
// Removes the modulus-weighted section mean from the plane-mode fields of section itsec, mode itipk.
void intmod(Ctx& c);
// The same for the warping-mode fields of section itsec, warping mode itipk.
void medsec(Ctx& c);
// Not called by the analysis. Plane-mode displacement of the current section point (mode
// imodpl). Reads itsec, itec, sf, sfp,
// wkf1, xpt, wfp3 of the work area. Leaves tfp(imodpl, .), idofm, wsp.
void campl(Ctx& c);
// Not called by the analysis. Warping-mode in-plane displacement of the current section point
// (mode imodpl). Reads and leaves the same as campl.
void camemp(Ctx& c);

// Base yield-criterion tables of every frame material (deviatoric form, halved).
void frame_yield_tables(Ctx& c);
// Scales the tables of material m by the yield stresses of its curves.
void scale_frame_yield_tables(Ctx& c, int m);

// What the torsion and shear solver finds for one section.
struct SectionSolve {
    double ae = 0;              // modulus-weighted area
    double xc = 0, yc = 0;      // modulus-weighted centroid in the coordinates as read
    double i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0;  // shear-centre integrals about the centroid
    double det = 0;             // determinant of the shear-centre equations
    double sx = 0, sy = 0;      // shear centre relative to the centroid
    double jt = 0;              // torsion constant
};

// Torsion and shear problem of every section: centroid, shear centre, warping mode 1, torsion
// constant, nodes moved to the reference point.
void torsec(Ctx& c);
SectionSolve torsec_section(Ctx& c, int s);

// Dense LU factorisation of rigsec(1..nsys, 1..nsys) in place with implicit row scaling, and one
// substitution for the right-hand side in bsec.
void decolu(Ctx& c);
void subslu(Ctx& c);

}  // namespace framesec
