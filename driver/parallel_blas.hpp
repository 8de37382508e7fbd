// The dense kernels of the supernodal Cholesky factorisation (dgemm, dsyrk, dtrsm, dpotrf) on
// several threads, with results that are the same bits at any thread count and under any load.
//
// A kernel call large enough to pay is cut into tiles by a rule that looks only at the call's sizes
// (never at the threads): each tile is one call of the loaded BLAS, on one thread, on its own part
// of the result, and no tile reads what another writes. A tile's bits therefore depend only on the
// tile, not on the thread that runs it nor on when; one thread runs the same tiles one after the
// other. The tiles are dealt one at a time to whichever thread of the team asks first, the calling
// thread included, so a team thread that the system does not run (a loaded machine) only leaves
// its share to the others; it never holds up a call it has not started. Idle team threads sleep.
//
// The factorisation library calls the BLAS by its Fortran names: this program defines dgemm_,
// dsyrk_, dtrsm_ and dpotrf_ itself (an executable's definitions bind first for every library it
// loads). Those definitions pass every call straight on to the loaded BLAS, unchanged, except on a
// thread that holds a SplitBlasScope: there the four kernels are cut into tiles as above. Nothing
// else in the process (the indefinite path's library included) sees a difference.
//
// The tiles run in parallel only with a BLAS known to take concurrent calls from several threads:
// the POSIX-threads build of OpenBLAS, held at one thread of its own, whose work buffers are taken
// under a lock. Debian's serial build shares its buffers without one (concurrent calls were seen to
// give wrong products), and other builds are unknown: with them the tiles run one after the other
// on the calling thread, with the same results.
#pragma once

namespace driver {

// While one exists, the calling thread's calls of dgemm_, dsyrk_, dtrsm_ and dpotrf_ are cut into
// tiles run by `threads` threads at most (the calling thread and team threads). The destructor
// restores what was in force before.
class SplitBlasScope {
public:
    explicit SplitBlasScope(int threads);
    ~SplitBlasScope();
    SplitBlasScope(const SplitBlasScope&) = delete;
    SplitBlasScope& operator=(const SplitBlasScope&) = delete;

private:
    int threads_before_;
};

// Whether the loaded BLAS takes concurrent calls from several threads (see above).
bool blas_takes_concurrent_calls();

// The tiled kernels, with the Fortran BLAS arguments by value (column-major, leading dimensions,
// 'N', 'T' or 'C' for a transpose, 'L' or 'U', 'L' or 'R' for the side). `threads` is an upper
// bound on the threads used; the result does not depend on it. Calls too small to cut, and argument
// combinations the factorisation does not use (dsyrk and dpotrf of the upper triangle), go to the
// loaded BLAS whole.
void split_dgemm(char transa, char transb, int m, int n, int k, double alpha, const double* a, int lda,
                 const double* b, int ldb, double beta, double* c, int ldc, int threads);
void split_dsyrk(char uplo, char trans, int n, int k, double alpha, const double* a, int lda, double beta,
                 double* c, int ldc, int threads);
void split_dtrsm(char side, char uplo, char transa, char diag, int m, int n, double alpha, const double* a,
                 int lda, double* b, int ldb, int threads);
// Cholesky factor of the lower triangle by column panels: each panel's diagonal block by the loaded
// LAPACK, the panel below it and the update of the rest by the tiled kernels. Returns LAPACK's info
// (0, or the column, 1-based, whose leading minor is not positive definite).
int split_dpotrf(char uplo, int n, double* a, int lda, int threads);

// The loaded BLAS's own routines, whole (what the tiles call).
void blas_dgemm(char transa, char transb, int m, int n, int k, double alpha, const double* a, int lda,
                const double* b, int ldb, double beta, double* c, int ldc);
void blas_dsyrk(char uplo, char trans, int n, int k, double alpha, const double* a, int lda, double beta,
                double* c, int ldc);
void blas_dtrsm(char side, char uplo, char transa, char diag, int m, int n, double alpha, const double* a,
                int lda, double* b, int ldb);
int lapack_dpotrf(char uplo, int n, double* a, int lda);

// Floating-point work of one tile the cutting aims at, and the columns of a dpotrf panel.
constexpr double kTileFlops = 1.0e6;
constexpr int kPanelColumns = 128;

}  // namespace driver
