// Result files of an output step: the position dump in saida and the viewer files of
// displacements, shell and frame forces and moments, and the frame sections along the elements.
//
// Every viewer file writes its header (counts, nodes, elements) at step 1 only and one list block
// per quantity on every output step (step 1 and the steps the output-step rule selects); on any
// other step a writer writes nothing. Writers never open, rewind or close their units.
#pragma once
#include "model/context.hpp"
#include "output/list_count.hpp"

namespace output {

// Position dump in saida (unit 50): every parameter of every node from qcur, then the two section
// vectors of every frame element node from xpc. Leaves i = nnos + 1 and iel as the loops leave it.
void dumpos(Ctx& c);

// desnov.txt (unit 8), computational mesh: shell elements then frame elements; lists "DESL X",
// "DESL y", "DESL z" of the displacement qcur - q0, whose vector is the displacement itself.
void wdesl(Ctx& c);
// The same file with E17.6 reals, writing the whole header at every call and then, on step 1 and
// on output steps, the three lists. Not called by the analysis. Leaves i = nnos + 1 and iel one
// past the last frame element (1 when there is none).
void wdesl2(Ctx& c);

// Shell resultants of tsaic averaged at the nodes of the output mesh (incex, ncsex, lcsex):
// esforcos1.txt (unit 89) "normalx" forc4, "normaly" forc3, "cortantexz" forc2, "cortanteyz" forc1;
// esforcos2.txt (unit 99) "momentoxy" momc1, "momentoxz" momc3, "momentoyz" momc2.
void wesfc1(Ctx& c);
void wesfc2(Ctx& c);
// Not called by the analysis. Display scales of the two shell files: rdat2 / (largest nodal
// average + 0.001) / 3, one scale for
// all lists of a file, returned and left in escala; they leave the averages of the last quantity
// (forc1, momc2) in vnoex.
double medforc(Ctx& c);
double medmomc(Ctx& c);

// Frame resultants esfp averaged at the nodes of the output mesh (incpex, ncpex, lcpex):
// esfport1.txt (unit 64) "normal" 1, "cortante1" 2, "cortante2" 3;
// esfport2.txt (unit 63) "torcor" 6, "fletor1" 4, "fletor2" 5.
void wesfp1(Ctx& c);
void wesfp2(Ctx& c);
// Not called by the analysis. Display scales of the two frame files (components 1, 2, 3 and 6,
// 4, 5).
double medcortp(Ctx& c);
double medfletp(Ctx& c);

// Frame sections placed along the frame elements, lists "dx", "dy", "dz", written to the default
// file of a unit chosen by the frame element count (wsecex_unit).
void wsecex(Ctx& c);
int wsecex_unit(int nelp);
// Node and triangle counts of that file: the section meshes of all frame elements together.
struct SectionViewSize {
    long long nodes = 0, triangles = 0;
};
SectionViewSize section_view_size(const Ctx& c);

// Warping values of the frame section types on the plane mesh of section type 1, to unit 28, for
// the section type itsec whose nsys nodes the section torsion solver has just processed. At
// itsec = 1 the header first: counts nsys, nelsec(1), nsecp; node lines x1sec(1,i), x2sec(1,i)
// and four zeros (E17.6); the triangles of section type 1. Then, at every call, one list "empe"
// with itsec on its title line and the line 0, 0, w, w per node, w = wmod3(itsec, i, 1). No
// output-step test. Not called by the analysis. After a header it leaves i = nsys + 1 and
// iel = nelsec(1) + 1. Stops, writing nothing, when itsec is not a section type, nsys exceeds the
// node storage of the section arrays (or, at a header, the node count of section type 1), or
// there is no warping mode.
void wempen(Ctx& c);

// Before the first step: when a viewer file of the run (desnov.txt, the four force files, the
// frame section view) has more than 999,999 nodes, its element lines take one column per digit of
// its node count instead of six (viewer::Layout::element_field_width); one line in saida names
// those files and their widths. Nothing is written for smaller models.
void announce_wide_element_fields(Ctx& c);

}  // namespace output
