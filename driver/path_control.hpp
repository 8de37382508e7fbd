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

// At the start of an arc-length stage, after lefase: checks that its steps are static, forms the
// loads at its start and their change over the stage, sets the load factor to 0 and the arc
// to the first increment's, opens the path file. Returns the most increments of the stage.
int start_arclength_stage(Ctx& c, int stage);

// One increment of an arc-length stage (step ipasso of the stage): a tangent predictor of the
// current arc length along the path (its sign from the last increment's direction), then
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
