// Newmark time stepping: predictor, time laws, loads and prescribed positions of a step, and the
// corrector at its end.
#pragma once
#include "model/context.hpp"

namespace driver {

// Time law c1 + c2 t + c3 t^2 + c4 sin(c5 t) + c6 cos(c7 t) + c8 exp(c9 t) + c10 exp(c11 t),
// summed in this order; a term whose coefficient is 0 is 0, whatever the rest of it would give.
double time_law_value(const fort::FFixed<double, 11>& cf, double t);

// Step start, before the predictor: the time laws that act on the structure (base movement,
// nodal loads, shell and frame distributed loads) at t = ipasso*dt must be finite; a law that is
// not stops the run naming the law, the stage and the step. The stage reader refuses a law that
// overflows at one of the stage's steps, so this is the last guard only.
void check_time_laws(Ctx& c, int stage);

// Step start: predictor terms qn, rn; external forces and prescribed positions at
// t = ipasso*dt; loads at skew supports turned into the local axes.
void predictor(Ctx& c);

// Step end: new accelerations and velocities, those of the equations held on a face of the impact
// cube made consistent with it (hold_on_faces), then the end-of-step joint update.
void corrector(Ctx& c);

// Equations the impact clamp of the last iteration holds on a face of the cube (flagged in
// dof_contact and lying on the face): velocity zero, and the acceleration taken at the position
// before the clamp (qcur - clamp_move) instead of at the moved one. Deriving both from the moved
// position, as for a free equation, gives the node a velocity away from the face that it never
// had, and the body leaves faster than it came. An equation the next iterations leave inside the
// cube is free again in the next corrector.
void hold_on_faces(Ctx& c);

}  // namespace driver
