// Newton-Raphson iterations of one time step and their convergence norm.
#pragma once
#include <vector>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "model/context.hpp"

namespace driver {

// Runs the iterations of the current step (at least 4, at most max(4, itmax + 1)), through the
// assembly and solve hooks of c.drv.rt. A stop marked as a runaway symptom (fort::FatalStop::
// runaway_symptom: an element turned inside out, a factorisation or an increment that fails) met
// in an iterate ends the step as one whose iterations ran away (ends_step_that_ran_away): the
// iterate holds no state the run can go on from. Met in a real state (the configuration of the
// step's first iteration when the step starts from the reference positions, the restart positions
// or a converged step), it stops the run. After the iterations, start_is_iterate says whether the
// next step starts from a state above the tolerance.
// While may_retry is set (a step that the cut-back can take again in smaller sub-steps), a step
// that ends at the iteration limit above the tolerance, or whose iterations run away where
// ends_step_that_ran_away would end it, is neither accepted nor reported: step_failure says
// which (1 the iteration limit, 2 iterations that ran away) and step_failure_text what happened,
// and the state is left for the caller to put back.
void newton_iterations(Ctx& c);
// When `stop` is a runaway symptom met in an iterate (in_iterate) and nothing points to bad input
// (likely_cause is empty: no singular tangent at the first iteration of a step, which makes the
// structure a mechanism, and not the first step of a run that starts from the restart file; and
// the frame elements are integrated at no fewer points along their axis than their nodes less
// one, model::too_few_axial_points): writes "step N did not converge: its iterations ran
// away<where> (<the stop's message>)" to the console and to saida, records the step in
// runaway_step and returns true. Otherwise returns false and the caller stops the run with `stop`.
bool ends_step_that_ran_away(Ctx& c, const fort::FatalStop& stop, bool in_iterate,
                             const std::vector<fort::Val>& where);

// After the iterations of a step: when the step's last factorisation found the tangent not
// positive definite (negative pivots of the symmetric indefinite factorisation), one line on the
// console and in saida says the equilibrium may be unstable, with the number of negative pivots,
// and unstable_steps counts the step. Results are not touched.
void report_unstable_step(Ctx& c);

// dx = 0, then dx = fext - fint on every equation whose code is not 1.
void residuo(Ctx& c);
// Increment norm relative to the reference positions into erro; prints "ia=", ia, "erro=", erro;
// clears dof_contact. An increment that is not finite stops with a runaway symptom.
// Each increment counts as the displacement it gives (times its dof_length, when allocated), so
// that the norm is a length over a length in every term and the same in any consistent units.
// The reference is the norm of the reference positions of the free equations. Where these are
// all zero (or zero but for rounding, below 1e-12 of the model's size), as for a flat plate in
// z = 0 whose in-plane positions are held, each free equation counts with the size of the model
// instead (the RMS distance of the nodes' reference positions from their centroid), which no
// translation of the model changes; a model whose nodes all stand at one point measures the
// increments against the step's first. An increment of zero gives 0.
void erroit(Ctx& c);
// Fills dof_length from the model's sections: how far a section point moves per unit increment of
// each node parameter. A position moves the points by itself (1). A section vector (a shell
// node's director, a frame node's two section vectors and its further vector triples) is
// unit-free and moves a point at distance z from the axis or the reference surface by z times its
// change: it counts with r, the largest such distance in the node's sections (the outer layer
// face of the shell sections, the section node farthest from the reference point of the frame
// sections). The frame parameters of one over a length (the second section vector's stretch,
// parameter 8, and the amplitude of the torsion warping, whose warping function is an area) count
// with r^2; the unit-free amplitudes of the further warping modes and of the plane modes, whose
// fields are lengths of the section, with r. The parameters of a node that no section reaches
// count as they stand. Called once the model and its sections are read.
void increment_lengths(Ctx& c);
// The update of one iteration: qcur += dx on every equation whose code is not 1; the skew-support
// nodes back to the global axes; the impact clamp (impacto); then dx = 0.
void atuimp(Ctx& c);
// Not called by the analysis. Half-step extrapolation from the increment of the last step.
void meiopas(Ctx& c);

}  // namespace driver
