// Layered shell cross-sections: the shell section file, the shell material tables, the layer sums
// of each section type and the through-thickness shear enrichment.
#pragma once
#include "model/context.hpp"

namespace shellsec {

// Reads sec_casca.txt (unit 30), echoes it to saida (unit 50), allocates every shell section and
// shell material array and builds the material yield tables. Needs c.mdl.ng3. Bad data (an item
// number outside its count, a layer type or material that a layer uses but whose thickness,
// moduli, orientation or curves the file never gives, a section type without layers, a
// non-positive thickness or modulus of a layer, non-positive yield stresses, a zero orientation
// direction) stops the run with a message naming the file and the line.
void lecasca(Ctx& c);

// Yield tables of every material at their initial values (von Mises form, fatc = 1).
void initial_shell_yield_tables(ShellSectionState& s);
// Scales the yield tables of material m by the yield stresses in row 1 of its three curves.
void scale_shell_yield_tables(ShellSectionState& s, int m);

// Layer offsets from the modulus-weighted reference surfaces and the shear constants refc1..refc8.
void refcam(Ctx& c);
// Transverse-modulus ratio secc8 of every layer: the thickness-weighted harmonic mean of ez over
// the section's layers divided by the layer's ez.
void homez(Ctx& c);
// Not called by the analysis.
// Two further forms of secc1..secc8 from second moments and the through-thickness modulus.
// Need the offsets of refcam.
void homcam(Ctx& c);
void homcam2(Ctx& c);

// Through-thickness transverse-shear profiles enri1..enri4 of every section type, with the report
// of each profile to saida. Needs c.mdl.zg3, c.mdl.wg3 filled at 1 .. c.mdl.ng3.
void enrcas(Ctx& c);

// The axes of the first layer of shell element e's section at local node k in the reference
// configuration, as the element forms them: n = t1 x t2 of the surface, e2 = n x m (m the first
// layer's material direction), e1 = e2 x n, each made a unit vector. False where m is parallel to
// the normal. Uses the work area's shape functions (c.pw()).
struct FirstLayerAxes {
    double e1[3], n[3];
};
bool first_layer_axes(Ctx& c, int e, int k, FirstLayerAxes& a);

// Names in saida, once per section type that a shell element uses, the axes of the force and
// moment files: e1, its first layer's material direction projected on the surface (one vector
// where it is the same at every element node of the type, else where it starts and how far it
// turns), and the normal n when it is the same throughout. Needs the model's element positions
// (xcas); does nothing without shell elements. enrcas calls it last.
void report_section_axes(Ctx& c);

}  // namespace shellsec
