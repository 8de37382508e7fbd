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
#include <memory>
#include <vector>

#include "model/context.hpp"

namespace eigen {

// A symmetric sparse matrix of order n by the entries of its upper triangle with the diagonal
// (1-based rows and columns, a position may repeat: its values add up), as the assembly stores
// them. The positions are either the assembly's own arrays, borrowed (irn, icn point into
// c.drv.irn and c.drv.icn, which stay as they are while an analysis runs: the stiffness and the
// mass share them, and the sparse solver's analysis of them is the solution loop's), or held by
// the matrix itself (own, shared by its copies).
struct SymmetricTriplets {
    struct Positions {
        std::vector<int> irn, icn;
    };
    int n = 0;
    const int* irn = nullptr;  // row of each entry, 1-based
    const int* icn = nullptr;  // column of each entry, 1-based
    std::vector<double> val;   // value of each entry
    std::shared_ptr<const Positions> own;  // the positions, where they are the matrix's own
    long entries() const { return static_cast<long>(val.size()); }
    // y = A x for vectors of length n (0-based storage); the same bits at any thread count.
    void multiply(const double* x, double* y) const;
};

// A symmetric matrix where the assembly left it: the values c.drv.a27 on the assembly's positions
// c.drv.irn, c.drv.icn (borrowed, no copy; valid until the next assembly).
struct AssembledMatrix {
    int n = 0;
    long nz = 0;
    const int* irn = nullptr;
    const int* icn = nullptr;
    double* val = nullptr;
    long entries() const { return nz; }
    // y = A x for vectors of length n (0-based storage); the same bits at any thread count.
    void multiply(const double* x, double* y) const;
};
AssembledMatrix assembled_matrix(Ctx& c);

// A symmetric sparse matrix by its rows, both triangles (built from the entries of a
// SymmetricTriplets that are not 0), for products that read x and write y in row order (twice as
// fast as the triplets' scatter); each row's sum is taken over its entries in one fixed order.
struct SymmetricRows {
    int n = 0;
    std::vector<long> start;  // row i: entries start[i] .. start[i + 1] - 1 (0-based rows)
    std::vector<int> col;     // their columns, 0-based
    std::vector<double> val;  // their values
    SymmetricRows() = default;
    explicit SymmetricRows(const SymmetricTriplets& a) : SymmetricRows(a.n, a.entries(), a.irn, a.icn, a.val.data()) {}
    // From nz entries at 1-based (irn[k], icn[k]) of values val[k].
    SymmetricRows(int order, long nz, const int* irn, const int* icn, const double* values);
    long entries() const { return static_cast<long>(val.size()); }
    // y = A x for vectors of length n (0-based storage).
    void multiply(const double* x, double* y) const;
};

// The tangent stiffness at the positions q (length ndof, 1-based as qcur): the pattern of the
// assembly, its values; fint receives the internal forces of the state when not null (length ndof).
SymmetricTriplets assemble_stiffness(Ctx& c, const fort::Arr1<double>& q, std::vector<double>* fint = nullptr);
// The same, left where the assembly puts it (c.drv.a27), without a copy.
AssembledMatrix assemble_stiffness_in_place(Ctx& c, const fort::Arr1<double>& q);
// The consistent mass as the analyses keep it: its entries that are not 0 (a consistent mass
// couples only like components, a shell element's 1,200 of its 4,900 entries), by rows for the
// products, and by their places in the assembly's list of entries for forming K - sigma M there.
struct MassMatrix {
    SymmetricRows rows;
    std::vector<long> place;    // 0-based place in the assembly's entries of each entry not 0
    std::vector<double> value;  // its value
};

// The consistent mass on the pattern of the assembly (free equations only).
MassMatrix assemble_mass(Ctx& c);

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
