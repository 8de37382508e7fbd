// Direct solver of a sparse symmetric (in general indefinite) system given by triplets of one
// triangle: analyse the pattern once, factorise new values on that pattern as often as needed,
// solve right-hand sides in place. Sequential MUMPS does the work, silent, with a fixed
// fill-reducing ordering (approximate minimum fill) so that runs are reproducible.
//
// Equations without entries: an equation that appears in no entry, or whose entries all hold
// exactly 0 in the values factorised (a restrained equation, a position never stored), has no
// pivot. It is decoupled with a unit diagonal of the solver's own and its component of every
// solution is 0, whatever its right-hand side; the other equations are solved as if it were not
// there.
#pragma once
#include <memory>
#include <vector>

namespace driver {

class SparseSolver {
public:
    SparseSolver();
    ~SparseSolver();
    SparseSolver(const SparseSolver&) = delete;
    SparseSolver& operator=(const SparseSolver&) = delete;

    // Relative pivot threshold of the symmetric indefinite factorisation (0.1 unless changed).
    void set_pivot_threshold(double t) { threshold_ = t; }
    double pivot_threshold() const { return threshold_; }
    // Relaxation of the workspace estimated by the analysis, percent (the solver's default until
    // set). Raised, and kept raised, whenever a factorisation ran out of workspace.
    void set_workspace_increase(int percent) { relax_ = percent; }

    // Analyses the pattern: order n, nz entries at 1-based (irn[k], icn[k]), one triangle with the
    // diagonal, each position at most once. The pattern is copied, so the caller's arrays may
    // change afterwards.
    void analyse(int n, long nz, const int* irn, const int* icn);
    // True when an analysis exists for exactly this order and these positions.
    bool same_pattern(int n, long nz, const int* irn, const int* icn) const;
    bool analysed() const { return analysed_; }

    // Factorises the values a[0..nz-1], in the order of the analysed pattern (duplicates add up).
    // A failed or singular factorisation throws fort::FatalStop; too small a workspace is
    // enlarged and the factorisation tried again.
    void factorise(const double* a);
    // Solves with the last factors; rhs[0..n-1] is replaced by the solution (0 at the equations
    // without entries of the last factorisation).
    void solve(double* rhs);
    // Equations without entries in the last factorisation (0-based).
    const std::vector<int>& empty_equations() const { return empty_; }

    // Figures of the last analysis or factorisation.
    long factor_entries() const;       // entries in the factors
    long factor_megabytes() const;     // memory used by the factorisation, MB
    int negative_pivots() const;       // negative pivots of the last factorisation
    int ordering_used() const;         // ordering actually used by the analysis
    int workspace_increase() const;    // current workspace relaxation, percent
    int order() const { return n_; }
    long entries() const { return nz_; }

private:
    struct Impl;
    void start();
    void run(int job);
    std::unique_ptr<Impl> p_;
    double threshold_ = 0.1;
    int relax_ = -1;
    bool analysed_ = false, factorised_ = false;
    int n_ = 0;
    long nz_ = 0;
    // The caller's positions followed by one diagonal position per equation (value 0, or 1 at an
    // equation without entries); MUMPS adds duplicates, so a + 0 leaves the matrix as given.
    std::vector<int> irn_, icn_;
    std::vector<double> val_;
    std::vector<int> empty_;
};

}  // namespace driver
