// Numeric routines of the model subsystem that the other subsystems call: triangle quadrature
// tables, the cubic triangle shape functions and the dense Gauss-Jordan inverse.
#pragma once
#include "model/model_state.hpp"

namespace model {

// Fill a quadrature table with a rule (rows beyond the rule's points and their weights are zeroed).
void qtri7a(ModelState& m);
void qtri7b(ModelState& m);
void qtri3a(ModelState& m);
void qtri3b(ModelState& m);
void qtri4a(ModelState& m);
void qtri4b(ModelState& m);

// Shape functions of the 10-node cubic triangle at (m.xi, m.eta): m.sf, m.dsf, m.zeta.
void ftri10(ModelState& m);

// Inverse of the n x n matrix a (column-major, leading dimension n) into ainv, by Gauss-Jordan
// elimination without row exchanges after repairing near-zero diagonal entries; a may be changed
// by the repair (see the .cpp).
void invgj(int n, double* a, double* ainv);

}  // namespace model
