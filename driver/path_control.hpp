// Arc-length control of static stages: the stage's load change scaled by a load factor that the
// path following finds, so that a path can be followed through limit points and snap-backs.
//
// What the load factor scales: with P(t) the loads the stage's time laws give at time t (nodal
// loads and shell and frame distributed loads) and T = npt dt the stage's end time, the loads of
// an increment are P(0) + λ (P(T) − P(0)). A load whose law has the same value at 0 and at T
// (a dead weight with the constant law 1) stays as it is; a load whose law grows from 0 at t = 0
// to 1 at t = T (f(t) = t / T) is the live load that λ scales, and λ = 1 gives the stage's loads
// at its end. Prescribed positions are held at their values at T.
//
// The arc: cylindrical, in the parameters alone: the increment of every free parameter counts as
// the displacement it gives (times dof_length: a position by itself, a section vector or director
// by the reach of the node's sections, see increment_lengths), the thickness and section-stretch
// parameters (slot 4) not at all; so the arc is a length in the model's units.
#pragma once
#include "driver/control_file.hpp"
#include "model/context.hpp"

namespace driver {

// The unit of the path file "caminho.txt", opened by the first arc-length stage of the run.
inline constexpr int path_unit = 82;

// Whether stage `stage` runs under arc-length control.
bool stage_is_arclength(const Ctx& c, int stage);

// The sense (+1 or -1) of the load factor's change in the predictor of an increment, whose tangent
// has `pivots` negative pivots, from the last increment's predictor (its sense `last_sense`, 0
// before the stage's first increment, and its tangent's `last_pivots`) and `along`, the sense in
// which the new tangent's displacement projects forward on the last increment's change.
//
// Along a regular path (no bifurcation point on it) the tangent (u', λ') solves K u' = λ' P, and
// λ' = det K / det J by Cramer's rule, where J is K bordered by P and the arc's normal; J stays
// regular along the path, so λ' changes sign exactly where det K does, i.e. where the count of
// negative pivots changes by an odd number (Sylvester's law of inertia). So the load factor keeps
// the last predictor's sense until one pivot has turned negative or back (a limit point). This
// holds for any arc length, however sharply the path bends within an increment; `along` does
// not: on a path that turns by more than a right angle within one increment it points back.
// At a bifurcation point on the path J is singular: an eigenvalue of K passes zero while λ'
// keeps its sign, and the tangent displacement keeps its direction along the path, whereas at a
// limit point it turns back with λ'. So when one pivot has changed and `along` keeps the last
// sense, or when several changed at once (the determinant's sign says nothing then), `along`
// decides. The first increment of a stage goes with the load (+1).
int predictor_sense(int last_sense, int last_pivots, int pivots, int along);

// At the start of an arc-length stage, after lefase: checks that its steps are static, forms the
// loads at its start and their change over the stage, sets the load factor to 0 and the arc
// to the first increment's, opens the path file. Returns the most increments of the stage.
int start_arclength_stage(Ctx& c, int stage);

// One increment of an arc-length stage (step ipasso of the stage): a tangent predictor of the
// current arc length along the path (its sign from the change of the tangent's negative pivots,
// or the last increment's direction where that cannot tell; see predictor_sense), then
// corrector iterations on the cylinder of that radius, each with one factorisation and two
// solves (the residual's and the load change's). An increment that does not converge within the
// iteration limit, whose iterations run away or whose constraint has no real root, is taken again
// from its start with half the arc, down to the stage's smallest fraction of the first arc (the
// cut-back's); one that fails there ends the run as a step whose iterations ran away. After an
// increment the arc is scaled by sqrt(desired iterations / iterations taken), within a half and
// twice, and kept within the largest arc (10 times the first unless set). Writes one line to
// saida and one to the path file.
void solve_increment(Ctx& c, int stage);

// After an increment: whether the stage has reached its stop (the load factor, or the followed
// parameter's displacement).
bool arclength_stage_done(const Ctx& c, int stage);

// After an arc-length stage: back to load control (the load factor stays as the stage left it
// until the next stage's first step).
void end_arclength_stage(Ctx& c);

// Control file record "arclength <stage> <first arc length> [increments N] [factor F]
// [node N P [value U]] [largest D] [iterations I]".
void take_arclength(Ctx& c, const ControlRecord& r);

}  // namespace driver
