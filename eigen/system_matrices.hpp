// The matrices of the eigen-analyses, formed by the program's own element pass and node-by-node
// assembly so that they hold exactly what the time integration's system holds:
// - the tangent stiffness K at a state: the assembly hook of the solution loop with gama = 1 (the
//   elements then add no inertia), the positions of the state in qcur;
// - the consistent mass M: the same assembly with each element's stored tangent replaced by its
//   mass matrix (mcasca, mep) and the joints left out (springs carry no mass);
// - the internal forces of a state, for the load that prescribed positions put on the free
//   equations.
// Each pass leaves the run as it found it: the material and joint histories, the positions, the
// Newmark constants, the assembled forces and the routine table are put back afterwards, so that
// the next step of the analysis computes the same bits as it would have without the pass.
#pragma once
#include <vector>

#include "model/context.hpp"

namespace eigen {

// A symmetric sparse matrix of order n by the entries of its upper triangle with the diagonal
// (1-based rows and columns, a position may repeat: its values add up), as the assembly stores
// them.
struct SymmetricTriplets {
    int n = 0;
    std::vector<int> irn, icn;
    std::vector<double> val;
    long entries() const { return static_cast<long>(val.size()); }
    // y = A x for vectors of length n (0-based storage); the same bits at any thread count.
    void multiply(const double* x, double* y) const;
};

// The tangent stiffness at the positions q (length ndof, 1-based as qcur): the pattern of the
// assembly, its values; fint receives the internal forces of the state when not null (length ndof).
SymmetricTriplets assemble_stiffness(Ctx& c, const fort::Arr1<double>& q, std::vector<double>* fint = nullptr);
// The consistent mass on the pattern of the assembly (free equations only).
SymmetricTriplets assemble_mass(Ctx& c);

// The external load of the current stage at its last step (time npt dt): the conservative nodal
// loads and the shell and frame distributed loads of the stage times their time laws, on the free
// equations (restraint code 0), 0 elsewhere; 0-based, length ndof. A law from a table is read there.
std::vector<double> stage_end_load(Ctx& c);
// The prescribed displacements of the current stage at its last step (urec times the base law),
// on the prescribed equations (code 1), 0 elsewhere; 0-based, length ndof.
std::vector<double> stage_end_settlements(Ctx& c);

// True for an equation that takes part in the eigen-problems: restraint code 0 in the stage.
inline bool free_equation(const Ctx& c, long i) { return c.drv.dof_fixed(i) == 0; }

}  // namespace eigen
