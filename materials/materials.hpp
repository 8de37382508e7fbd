// Material laws at the integration points of shell layers and frame sections.
//
// A point is orthotropic and linear elastic about its reference (permanent) strain; its stresses
// are bounded by a quadratic-plus-linear yield criterion whose threshold grows along three
// multilinear stress-strain curves per material. The caller sets the point in the work area c.pw()
// (iel, icam, igauss, igesp or igaxial, the current material imat) and the strain epsgl; the
// routines leave their results there (and update the point's history, a slot of the element in
// hand: they take the context of one element computation, model/element_context.hpp). The
// point sequences evaluate_shell_point and evaluate_frame_point run the whole evaluation of one
// point.
#pragma once
#include <string>

#include "model/context.hpp"
#include "model/element_context.hpp"

namespace materials {

using fort::FFixed;

// ---- elastic matrices and rotations
// Not called by the analysis (the section readers derive each material's matrices once).
// Reads imat (and for frames tptp). Leaves the compliance of the material in cmat1 and cmat2, the
// stiffness in dmat1 and dmat2, and spt2.
void dortc(const ElementContext& c);  // shell material imat
void dortp(const ElementContext& c);  // frame material imat
// Not called by the analysis. Reads trot. cmat <- trot^T cmat trot (the compliance of material axes
// carried to global axes); leaves dmat zero.
void rotcm1(const ElementContext& c);  // cmat1, dmat1
void rotcm2(const ElementContext& c);  // cmat2, dmat2
// Not called by the analysis. The yield criterion tables of material imat rotated with trot and
// base3 into the work area's dmatl, fatl: the matrix as trot^T Q trot, the linear factors f_i as
// sum_i b(i, a) b(i, a') f_i over the basis columns a, a' (shears counted twice). The material's
// tables are only read.
void rotanc(const ElementContext& c);  // from dmatc, fatc
void rotanp(const ElementContext& c);  // from dmatp, fatp

// ---- admissible elastic constants (checked by the shell and frame section readers)
// What makes the normal block of the orthotropic compliance, with moduli e1, e2, e3 and the
// Poisson ratios n12 (x-y pair), n23 (y-z), n13 (x-z), each the ratio of the stiffer direction
// of its pair, other than positive definite; empty when it is positive definite with positive
// moduli. The block is S(i,i) = 1/Ei, S(i,j) = -nij/max(Ei, Ej) (as dortc and dortp build it); it
// is tested exactly through the leading minors of D S D, D = diag(sqrt(Ei)), whose entries are 1
// and -nij sqrt(min(Ei, Ej)/max(Ei, Ej)). With positive shear moduli the whole compliance is then
// positive definite. An isotropic material passes for -1 < nu < 0.5; an orthotropic one may have
// a ratio above 0.5 (|nij| < sqrt(max/min) for each pair, and a positive determinant).
std::string compliance_fault(double e1, double e2, double e3, double n12, double n23, double n13);

// Smallest difference of two yield stresses that the yield-criterion shaping of the section
// readers treats as a difference: a millionth of the material's mean yield stress r, so that
// equal yields written in any unit of stress are recognised alike.
inline double yield_difference_tolerance(double r) { return 1e-6 * r; }

// ---- constitutive update
// Reads imat. Leaves copies of the material's curves in the curve tables (curv*, curc* for
// shells; curvp*, curp* for frames), fatl (unscaled) and the 6 x 6 block of the criterion matrix in
// dmatl.
void curvac(const ElementContext& c);
void curvap(const ElementContext& c);
// Reads imat, epsgl, the point's reference strain (cursor iel, icam, igauss, igesp / igaxial) and
// for frames tptp. Leaves the elastic matrices and copies of dortc/dortp and curvac/curvap; from
// the second iteration of a step on (c.drv.ia >= 2) also xcrit, the scaled fatl, the trial stress
// deps, tens and the plastic modulus of every curve segment (curve tables 4 to 7).
void constc(const ShellContext& c);
void constp(const FrameContext& c);
// Temperature factor of a frame point from tptp (1 when the section temperatures are not in use).
double temperature_factor(const ElementContext& c);

// ---- damage update (called when c.drv.ia > 2, after the constitutive update, ddet zero)
// Reads epsgl, the matrices, xcrit, fatl, dmatl, the curve tables and the cursor of the point.
// Moves the point's reference strain back onto the yield surface, grows its hardening and damage
// (hisc1, hisc2, dano / hisp1, hisp2, eref_c / eref_p of the point) and leaves the tangent
// correction in ddet, deps and tens. A degenerate return stops the run with the message
// "deterioração total" in saida (unit 50).
void danoc(const ShellContext& c);
void danop(const FrameContext& c);

// ---- plastic update (the point sequences run it at every iteration)
// Elastic matrices and the material's curves and criterion tables of the point (constc and
// constp without the damage update's criterion data): reads imat and for frames tptp; the frame's curves
// are scaled by the temperature factor.
void elastic_shell(const ShellContext& c);
void elastic_frame(const FrameContext& c);
// Reads epsgl, the matrices, the curve and criterion tables and the point's history. The
// associative backward-Euler return from the state of the step's start (taken from the last
// evaluation when the point is first evaluated in step c.drv.passo) on the section's criterion,
// isotropic hardening on the accumulated equivalent plastic strain (materials/return_mapping.hpp).
// Leaves the point's plastic strain in eref_c / eref_p, its accumulated plastic strain in hisc2 /
// hisp2 (and dano), its equivalent stress in hisc1 / hisp1, and dmat1 less the consistent tangent in
// ddet (zero on an elastic step). A point whose linear criterion part alone exceeds the threshold
// (unequal tensile and compressive curves) is released as the damage update releases it. A return that does
// not converge stops the run with "deterioração total" in saida.
void plastic_update_shell(const ShellContext& c);
void plastic_update_frame(const FrameContext& c);
}  // namespace materials
namespace driver {
struct ControlRecord;
}
namespace materials {
// controle.txt "plasticity return-mapping" (law 1) or "plasticity damage-update" (law 0, without
// the record): MaterialState::law.
void take_plasticity(Ctx& c, const driver::ControlRecord& r);

// ---- whole evaluation of one point
// Sets the point (the cursor, tpt or tptp, imat and for shells itec), forms epsgl = green less the
// thermal strain on the normal components, runs
// the constitutive update, clears ddet, runs the damage update from the third iteration on, and
// leaves deps, tens = dmat1 deps (about the updated reference strain) and the tangent
// dtan = dmat1 - ddet. green holds the Green strain 11, 22, 33, 12, 13, 23 with tensor shears.
// Shell layer point: element, layer, in-plane point, thickness point, its temperature.
void evaluate_shell_point(const ShellContext& c, int iel, int icam, int igauss, int igesp, double tpt, const double* green);
// Frame section point: element, section triangle, axial point, section point, its temperature.
void evaluate_frame_point(const FrameContext& c, int iel, int icam, int igaxial, int igauss, double tptp, const double* green);
// The same from the right Cauchy-Green tensor of the point: green = ((C11 - 1)/2, (C22 - 1)/2,
// (C33 - 1)/2, C12/2, C13/2, C23/2).
void evaluate_frame_point(const FrameContext& c, int iel, int icam, int igaxial, int igauss, double tptp, const fort::FFixed<double, 3, 3>& cgreen);
// Inside an element computation iel is the element of the context (its histories are the ones
// written). Outside one, the same with the run's storage: the point's element becomes iel.
void evaluate_shell_point(Ctx& c, int iel, int icam, int igauss, int igesp, double tpt, const double* green);
void evaluate_frame_point(Ctx& c, int iel, int icam, int igaxial, int igauss, double tptp, const double* green);
void evaluate_frame_point(Ctx& c, int iel, int icam, int igaxial, int igauss, double tptp, const fort::FFixed<double, 3, 3>& cgreen);

namespace detail {
// Elastic constants in material axes.
struct Elastic {
    double e1, e2, e3, n12, n23, n13, g12, g13, g23;
};
// Compliance and stiffness of these constants into cmat1/dmat1 and cmat2/dmat2, spt2.
void build_orthotropic(PointWork& m, const Elastic& e);
// Roots of A l^2 + B l + Cq = 0 for the plastic multiplier, X the criterion threshold.
// Returns false when the equation degenerates (|A| and |B| both negligible against X^2).
bool quadratic_roots(double A, double B, double Cq, double X, double& l1, double& l2);
}  // namespace detail

}  // namespace materials
