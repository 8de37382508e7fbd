// Direct solver of a sparse symmetric system given by triplets of one triangle: analyse the
// pattern once, factorise new values on that pattern as often as needed, solve right-hand sides
// in place.
//
// Two factorisations stand behind it. Tangents of structures away from a limit point are mostly
// positive definite, and a supernodal Cholesky factorisation is the fastest for them;
// it is tried first. When it finds the matrix not positive definite, the same values are
// factorised by sequential MUMPS, symmetric indefinite with threshold pivoting, and MUMPS stays
// in use until the caller starts a new step (begin_step); the first factorisation of the next
// step tries Cholesky again. So an indefinite step costs at most one partial Cholesky attempt.
// A Cholesky pivot left with less than 1e-12 of its diagonal counts as a failure too: the matrix
// is then singular to working accuracy, and MUMPS, which pivots, decides (and reports a singular
// matrix).
// Each path analyses the pattern once (MUMPS only when it is first needed) and keeps its
// analysis while the pattern is unchanged. Both orderings are the same from run to run (nested
// dissection or minimum degree for Cholesky, PORD for MUMPS).
// CHOLMOD's memory and the indefinite path's workspace sit on transparent huge pages
// (common/huge_pages.hpp); this changes no value.
// The Cholesky path: CHOLMOD orders and analyses the pattern (its supernodes) and solves; the
// numeric factorisation is the solver's own (driver/supernodal_cholesky.hpp), written into
// CHOLMOD's factor. It runs on cholesky_threads() threads over the tree of supernodes, with dense
// kernels cut into tiles by their sizes alone (driver/parallel_blas.hpp), so the factors are the
// same bits at any thread count; the program's thread settings are left as they were. The
// indefinite path and the solves run the BLAS as loaded, on one thread.
//
// Equations without entries: an equation that appears in no entry, or whose entries all hold
// exactly 0 in the values factorised (a restrained equation, a position never stored), has no
// pivot. It is decoupled with a unit diagonal of the solver's own and its component of every
// solution is 0, whatever its right-hand side; the other equations are solved as if it were not
// there.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct cholmod_sparse_struct;

namespace driver {

class SparseSolver {
public:
    // The factorisation in use: supernodal Cholesky, or symmetric indefinite (MUMPS).
    enum class Path { cholesky, indefinite };
    // Which paths may be used: Cholesky first with the indefinite fallback (the default), or
    // one path only (benchmarks and tests; Cholesky only stops on a matrix that is not positive
    // definite).
    enum class Mode { automatic, indefinite_only, cholesky_only };

    SparseSolver();
    ~SparseSolver();
    SparseSolver(const SparseSolver&) = delete;
    SparseSolver& operator=(const SparseSolver&) = delete;

    void set_mode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }
    // Fill-reducing ordering of the indefinite path, MUMPS's ICNTL(7) code (PORD, 4, unless
    // changed; benchmarks compare others). Takes effect at the next analysis.
    void set_indefinite_ordering(int icntl7) { ordering_ = icntl7; }
    // Relative pivot threshold of the symmetric indefinite factorisation (0.1 unless changed).
    void set_pivot_threshold(double t) { threshold_ = t; }
    double pivot_threshold() const { return threshold_; }
    // Relaxation of the indefinite path's workspace over the analysis estimate, percent (the
    // solver's default until set). Raised, and kept raised, whenever a factorisation ran out of
    // workspace.
    void set_workspace_increase(int percent) { relax_ = percent; }
    // Whether the indefinite path keeps its workspace between factorisations (the default) or
    // lets MUMPS allocate and free it at every factorisation (benchmarks compare the two).
    void set_workspace_kept(bool kept) { keep_ws_ = kept; }
    // Fill-reducing ordering of the Cholesky path: CHOLMOD's choice among its methods (-1), or
    // one method, CHOLMOD's code (CHOLMOD_AMD, CHOLMOD_METIS, CHOLMOD_NESDIS). Benchmarks compare
    // them; takes effect at the next analysis.
    void set_cholesky_ordering(int method) { chol_ordering_ = method; }
    // BLAS threads of the indefinite factorisation (1 unless changed; benchmarks compare others).
    // The POSIX-threads OpenBLAS only.
    void set_indefinite_threads(int threads) { indefinite_threads_ = threads; }
    // Threads of the Cholesky factorisation: the program's rule (0, the default) or the
    // count given (benchmarks compare them; the factors do not change). A BLAS that takes no
    // concurrent calls runs them on one thread either way.
    void set_factorisation_threads(int threads) { chol_threads_ = threads; }
    // The threads the Cholesky factorisation runs on (driver::factorisation_threads).
    int cholesky_threads() const;
    // Threads the last Cholesky factorisation ran on: cholesky_threads(), or, by the program's own
    // rule (threads by work), one per share of the factorisation's work (driver/pass_threads.hpp).
    int last_cholesky_threads() const { return last_chol_threads_; }
    // The most threads any factorisation of this solver has run on so far (a Cholesky attempt that
    // found the matrix not positive definite included; the indefinite path runs on one); 0 before
    // the first.
    int most_threads_used() const { return most_threads_; }
    // Indices of the Cholesky path: 4 bytes wherever the factor's entries fit them (the default),
    // or 8 bytes always (the tests compare the two; the factors are the same bits).
    // Takes effect at the next analysis.
    void set_cholesky_wide_indices(bool wide) { chol_wide_ = wide; }
    // Bytes of each index of the last Cholesky analysis (0 without one).
    int cholesky_index_bytes() const;

    // The caller's step counter: a value other than the last one starts a new step, whose first
    // factorisation tries Cholesky again.
    void begin_step(long step);
    // The step's memory (the caller's step counter, whether the step fell back to the indefinite
    // path), for a caller that borrows the solver between two steps of the solution loop (the
    // eigen-analyses factorise their own matrices on the loop's analysis) and hands it back so
    // that the loop's next factorisation takes the path it would have taken.
    struct StepMemory {
        long step = 0;
        bool indefinite_only = false;
    };
    StepMemory step_memory() const { return {step_, cholesky_barred_}; }
    void restore_step_memory(const StepMemory& s) {
        step_ = s.step;
        cholesky_barred_ = s.indefinite_only;
    }

    // Analyses the pattern: order n, nz entries at 1-based (irn[k], icn[k]), one triangle with the
    // diagonal (a position may appear more than once: its values add up). The pattern is
    // copied, so the caller's arrays may change afterwards.
    void analyse(int n, long nz, const int* irn, const int* icn);
    // True when an analysis exists for exactly this order and these positions.
    bool same_pattern(int n, long nz, const int* irn, const int* icn) const;
    bool analysed() const { return analysed_; }

    // Factorises the values a[0..nz-1], in the order of the analysed pattern. Too small a
    // workspace of the indefinite path (MUMPS INFOG(1) = -8 or -9) is enlarged, its relaxation
    // ICNTL(14) doubled, and the factorisation tried again, at most 8 times. A failed or singular
    // factorisation throws fort::FatalStop marked as a runaway symptom (fort::runaway_symptom):
    // what it fails on depends on the values, which a diverging iterate makes so.
    void factorise(const double* a);
    // Solves with the last factors; rhs[0..n-1] is replaced by the solution (0 at the equations
    // without entries of the last factorisation).
    void solve(double* rhs);
    // Solves as solve does, with a Cholesky factorisation on the program's OpenMP threads (or the
    // count set by set_factorisation_threads), at most one per processor
    // (driver/supernodal_solve.hpp): the same bits at any thread count, equal to solve's to
    // rounding, not to the bit (the solution loop keeps solve). The indefinite path solves as solve.
    void solve_on_threads(double* rhs);
    // Equations without entries in the last factorisation (0-based).
    const std::vector<int>& empty_equations() const { return empty_; }

    // Path of the last factorisation, and the factorisations done by each path (a Cholesky
    // attempt that found the matrix not positive definite counts under cholesky_failures).
    Path last_path() const { return path_; }
    long factorisations(Path p) const { return p == Path::cholesky ? count_chol_ : count_indef_; }
    long cholesky_failures() const { return count_fail_; }

    // Figures of the last analysis or factorisation of the path in use.
    long factor_entries() const;       // entries in the factors
    long factor_megabytes() const;     // memory held by the factorisation, MB
    int negative_pivots() const;       // negative pivots of the last factorisation
    int ordering_used() const;         // ordering of the indefinite path (MUMPS's code)
    int workspace_increase() const;    // current workspace relaxation of the indefinite path, %
    long workspace_entries() const;    // reals of the workspace kept by the indefinite path
    int order() const { return n_; }
    long entries() const { return nz_; }
    // Wall-clock seconds spent so far in analyse, factorise and solve (figures for benchmarks).
    double seconds_analysing() const { return sec_analyse_; }
    double seconds_factorising() const { return sec_factorise_; }
    double seconds_solving() const { return sec_solve_; }

private:
    struct Mumps;
    struct Cholmod;
    void mumps_start();
    bool pattern_complete() const;
    void mumps_analyse();
    void mumps_run(int job);
    void mumps_size_workspace();
    void mumps_factorise(const double* a);
    template <class Col, class Row>
    cholmod_sparse_struct* gather_positions(int stype, Col col, Row row);
    void cholmod_analyse();
    bool cholmod_analyse_as(bool wide);  // false: the factor does not fit indices of 4 bytes
    bool cholmod_factorise(const double* a);  // false: not positive definite
    bool pivots_sound() const;
    void drop_position_list();
    void restore_position_list();
    std::vector<int> position_columns() const;
    void release_cholesky_values();
    void release_indefinite_workspace();

    std::unique_ptr<Mumps> mu_;
    std::unique_ptr<Cholmod> ch_;
    Mode mode_ = Mode::automatic;
    Path path_ = Path::cholesky;
    int ordering_ = 4;
    double threshold_ = 0.1;
    int relax_ = -1;
    bool keep_ws_ = true;
    int indefinite_threads_ = 1;
    int chol_threads_ = 0;
    int last_chol_threads_ = 0;
    int most_threads_ = 0;
    int chol_ordering_ = -1;
    bool chol_wide_ = false;
    bool analysed_ = false, factorised_ = false;
    bool mumps_analysed_ = false, cholmod_analysed_ = false;
    bool cholesky_barred_ = false;  // the step found the matrix not positive definite
    long step_ = 0;
    long count_chol_ = 0, count_indef_ = 0, count_fail_ = 0;
    double sec_analyse_ = 0, sec_factorise_ = 0, sec_solve_ = 0;
    int n_ = 0;
    long nz_ = 0;
    // The caller's positions followed by one diagonal position per equation, whose value diag_
    // is 0, or 1 at an equation without entries; duplicates add up, so a + 0 leaves the matrix as
    // given. val_ holds the values of all of them for the indefinite path while it is in use.
    // irn_ and icn_ are empty while only the Cholesky analysis holds the positions.
    std::vector<int> irn_, icn_;
    std::vector<double> diag_, val_;
    std::vector<int> empty_;
};

}  // namespace driver
