// Newton-Raphson iterations of one time step and their convergence norm.
#pragma once
#include "model/context.hpp"

namespace driver {

// Runs the iterations of the current step (at least 4, at most max(4, itmax + 1)), through the
// assembly and solve hooks of c.drv.rt.
void newton_iterations(Ctx& c);

// dx = 0, then dx = fext - fint on every equation whose code is not 1.
void residuo(Ctx& c);
// Increment norm relative to the reference positions into erro; prints "ia=", ia, "erro=", erro;
// clears dof_contact. An increment that is not finite stops the run; a zero denominator does not.
void erroit(Ctx& c);
// The update of one iteration: qcur += dx on every equation whose code is not 1; the skew-support
// nodes back to the global axes; the impact clamp (impacto); then dx = 0.
void atuimp(Ctx& c);
// Not called by the analysis. Half-step extrapolation from the increment of the last step.
void meiopas(Ctx& c);

}  // namespace driver
