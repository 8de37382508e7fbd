// Conjugate-gradient solve of the assembled system (triplet arrays of the assembly, read as a
// symmetric matrix), right-hand side in dx, solution back in dx. An alternative to the direct
// solver; the Newton loop does not use it.
#pragma once
#include "model/context.hpp"

namespace driver {

struct CgResult {
    long iterations = 0;  // iterations run
    double err = 0;       // last relative step size
    bool converged = false;
};

// Not called by the analysis (the iterations solve with the sparse factorisation). Runs at most
// maxit iterations (ndof when maxit < 0) to the tolerance tol of the model. Prints
// the iteration count on the console, and a line when the iterations did not converge (limit
// reached or breakdown); dx then holds the last finite iterate.
CgResult gradcj(Ctx& c, long maxit = -1);

}  // namespace driver
