// Model topology built once during model input: node and element arrays, parameter and equation
// numbering with the frame-element slots and joint items, frame node unit vectors, shell nodal
// directors, side boundary-condition frames, spring materials, solver sizes and state arrays,
// node partition reports, extrapolation matrices and the restart state.
//
// Every routine works on the shared storage of the run (Ctx) and may be called on its own once
// the storage it reads is filled; what each one relies on is said beside it.
#pragma once
#include <string>

#include "model/context.hpp"

namespace model {

// ---- node and element arrays (run after the section readers, before the incidences)
// Sets ndofp = nmodpl + 2*nmodemp + 10 and allocates, zeroed, the node and element arrays and
// the joint tables. Stops the run for a frame model whose sections give ndofp < 11 (the second
// nodal vector needs parameters 9-11) or whose notp is outside 2..10.
void allocate_model_arrays(Ctx& c);

// ---- parameter and equation numbering
// Needs the incidences, node lists, m1, coordinates, key nodes and the arrays above. Numbers the
// nodes in ascending order (frame nodes through normbe / normbi), sets ndof, builds q0 and the
// default nodtab entries. Stops on a node in no element and on a shared frame node that is not
// an end of one of its elements.
void number_equations(Ctx& c);
// After the numbering: the node lists lcs and lcp, the frame slot table nodtab and the joint-item
// tables (itemno, itemel, item_spring and the joint state) keep only as many elements, slots and
// items per node as the model's busiest node has (the reading and the numbering fill them within
// the fixed capacities of 150 elements of a kind, 38 slots and 38 items per node); the entries
// kept are unchanged. Runs before the joint items get their springs and the joint state is used.
void fit_node_tables(Ctx& c);
// Frame-node branch for node m.i: one frame element at the node (normbe), two or more (normbi).
void normbe(Ctx& c);
void normbi(Ctx& c);
// The reference vector q0 (positions of every node, zero elsewhere).
void reference_vector(ModelState& m);
// Default entries of nodtab: every parameter not yet assigned uses the same node parameter.
void default_nodtab(ModelState& m);

// ---- frame node unit vectors
// Vectors vn, vm of element m.je at its local node m.ino (node m.i, slot m.jel) into xp, vnmel,
// base3, with their log lines to saida.
void normbar(Ctx& c);
// Not called by the analysis. Vectors of every frame element at node m.i, then the orientation
// correction.
void normbac(Ctx& c);
// Not called by the analysis. Per-node averaging of the vectors held in xp.
void medvnm(ModelState& m);
// Not called by the analysis. Vectors of every frame element from q0 (opposite sign), then the
// averaging of medvnm.
void geobar(Ctx& c);
// Natural coordinates of the frame element nodes, xieq(k) = (2k-1-notp)/(notp-1), single precision,
// into the work area's xieq (reads notp).
void noslag(const ModelState& m, PointWork& w);

// ---- shell nodal directors
void diret0(Ctx& c);
void diret1(Ctx& c);
void medir0(Ctx& c);
void medir1(Ctx& c);

// ---- side boundary-condition frames
void bclados(Ctx& c);
// Frame of entry m.ibc (element m.je, node position m.noloc) from side s = 1, 2, 3.
void bclado(Ctx& c, int s);

// ---- spring materials (mola.txt, unit 65), echoed to saida.
// kseg(m, k) is the slope of segment k and kplast(m, k) = rigidez*kseg/(rigidez - kseg) the hinge
// in series with the elastic spring. A segment whose slope equals rigidez(m) within a relative
// 1e-9 gives kplast = +infinity (rigid hinge) instead of the formula's division by rounding noise,
// which would give a huge stiffness of either sign. The joint update (joints::molaep) takes such a
// segment as adding no plastic rotation: along it the spring is elastic, up to the moment at its
// top. Neither kplast * 0 nor inf/inf may be formed.
// The spring rule covers hardening diagrams only. These stop the run at their line: a stiffness
// of zero or below; a point after the first with a rotation of zero or below; two successive
// points whose rotation does not grow or whose moment falls; a segment steeper than rigidez(m)
// beyond that tolerance (its hinge stiffness would be negative); a spring type or material given
// twice. The diagram checks are those of every stress-strain curve (common/diagram.hpp).
void lemola(Ctx& c);
// After the numbering: the spring material of every joint item, into item_spring(n, j), from the
// spring codes c1, c2 of its two element ends (m2; a negative code names none): both name one:
// the softer (c1 unless rigidez(c1) > rigidez(c2)); one names one: that one; neither: material 1
// when mola.txt has exactly one. The run stops, naming the node and both elements, on a code of 0
// or above the materials, and on two negative codes with other than one material.
void choose_item_springs(Ctx& c);

// ---- solver sizes, state, work and output arrays
// LA from the couplings of the equations through elements and joint items (numbering done), LIW
// from nel, nelp, ndofp and ndof, in 64-bit integers (LIW keeps the single-precision rounding of
// its rule).
void solver_sizes(const ModelState& m, driver::DriverState& d);
// solver_sizes, then allocation and initial values of every state, history, element, work and
// output array; sets the side node lists.
void allocate_state(Ctx& c);

// ---- node partition reports to saida
void partrab(Ctx& c);
void parproc(Ctx& c);

// ---- extrapolation matrices
// E := inverse of the point-to-node matrix of a quadrature table of npg points (pt rows); leaves
// extrW and the work area's xi, eta, zeta at the last point of the table.
void mextra(ModelState& m, PointWork& w, const FFixed<double, 12, 3>& pt, int npg, FFixed<double, 10, 10>& E);
// Both tables: extrA from table A, extrB from table B.
void mextra(ModelState& m, PointWork& w);
// The frame element node coordinates: allocates the work area's xieq (notp) and fills it (noslag).
void mextrf(const ModelState& m, PointWork& w);

// ---- starting state: qcur = q0, or positions and velocities from posicaoatual.txt (unit 7)
void start_state(Ctx& c);

// Console line (list-directed) followed by a stop of the run (inside a parallel region the line
// goes with the exception: fort::stop_with_lines).
[[noreturn]] void stop_run(Ctx& c, const std::string& msg);
// The size of the model as read so far: "N nodes, N shell elements, N frame elements" and, once
// the parameters are numbered, ", N equations".
std::string model_size_text(const Ctx& c);
// The stop of a run whose memory cannot hold the arrays of group `what` (e.g. "the node and
// element arrays"): a console line naming the group and the model's size, then a stop.
[[noreturn]] void stop_out_of_memory(Ctx& c, const std::string& what);

}  // namespace model
