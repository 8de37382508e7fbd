// The threads of the supernodal Cholesky factorisation (driver/supernodal_cholesky.hpp), in one
// place: which BLAS the calls reach, how many threads the factorisation runs on, its jobs and its
// dense kernels (dgemm, dsyrk, dtrsm, dpotrf) cut into tiles, run by a team of threads, with results
// that are the same bits at any thread count and under any load. The factorisation calls the loaded library's kernels (blas_*) and the tiled ones (split_*)
// directly, and runs its jobs with run_jobs.
//
// The BLAS. The libraries (CHOLMOD, MUMPS) call the BLAS by its Fortran names: this program defines
// dgemm_, dsyrk_, dtrsm_ and dpotrf_ itself (an executable's definitions bind first for every
// library it loads) and passes each call on, unchanged, to the next definition in load order, the
// loaded library's. Those four entries are looked up once, at the first call through any of them,
// and the library is identified from the entry that dgemm_ calls: the file that holds it, and
// OpenBLAS's query functions as that file finds them (in itself or the libraries it loads). So the
// POSIX-threads OpenBLAS is held at one thread of its own before a library's first call reaches it,
// and with two BLAS libraries in the process, what is named, held at one thread and trusted with
// concurrent calls is the one the calls reach.
//
// The tiles. A kernel call large enough to pay is cut into tiles by a rule that looks only at the
// call's sizes (never at the threads): each tile is one call of the loaded BLAS, on one thread, on
// its own part of the result, and no tile reads what another writes. A tile's bits therefore
// depend only on the tile, not on the thread that runs it nor on when; one thread runs the same
// tiles one after the other. The tiles are dealt one at a time to whichever thread of the team asks
// first, the calling thread included, so a team thread that the system does not run (a loaded
// machine) only leaves its share to the others; it never holds up a call it has not started. Idle
// team threads sleep.
//
// The tiles run in parallel only with a BLAS known to take concurrent calls from several threads:
// the POSIX-threads build of OpenBLAS, held at one thread of its own, whose work buffers are taken
// under a lock. Debian's serial build shares its buffers without one (concurrent calls were seen to
// give wrong products), and other builds are unknown: with them the tiles run one after the other
// on the calling thread, with the same results.
#pragma once
#include <string>

namespace driver {

// The BLAS library that the factorisation's calls reach. The OpenBLAS built with POSIX threads is
// held at one thread of its own from its identification on (BlasThreads may raise it for a while):
// the Cholesky factorisation calls it from its own threads at once. The OpenMP build takes the
// calling thread's OpenMP thread count and opens OpenMP regions of its own, whose threads would
// wait for one another across the factorisation's own threads: it is run on one thread. The serial build and any other BLAS run
// as loaded. An OpenBLAS whose threading is none of these stops the first factorisation or solve
// with a message naming it.
struct LoadedBlas {
    enum class Kind { other, openblas_serial, openblas_pthreads, openblas_openmp, openblas_unknown };
    Kind kind = Kind::other;
    std::string name;  // OpenBLAS's configuration ("OpenBLAS 0.3.21 ..."), or "not OpenBLAS"
    std::string file;  // the library file that holds the dgemm entry
    // dgemm, dsyrk and dtrsm come from one file (concurrent calls are trusted only then)
    bool kernels_together = true;
    int (*get_threads)() = nullptr;  // that OpenBLAS's own thread count
    void (*set_threads)(int) = nullptr;
};

// The library that holds `entry`, the address of a function of a loaded library, identified by
// the OpenBLAS functions that library finds (its own, or those of the libraries it loads).
// kind is Kind::other, and file empty, when no loaded library holds the address.
LoadedBlas identify_blas(const void* entry);

// The library of the entries the factorisation calls, identified with their lookup, once.
const LoadedBlas& loaded_blas();

// Whether the loaded BLAS takes concurrent calls from several threads (see above).
bool blas_takes_concurrent_calls();

// Threads the Cholesky factorisation's tiles run on, for a BLAS: `asked` when given (> 0), else
// the program's thread count `requested` (OMP_NUM_THREADS) at most the `processors` the process
// may use; always 1 with a BLAS not known to take concurrent calls (serial or OpenMP OpenBLAS,
// another BLAS, kernels from different files). The factors do not depend on it.
int factorisation_threads(const LoadedBlas& blas, int asked, int requested, int processors);
// The same for the loaded BLAS and this process's settings (asked 0: the program's own rule).
int factorisation_threads(int asked = 0);

// The line the analysis writes once in its log after the first step's iterations: the threads its
// factorisations ran on (`used`), of the most the factorisation may take (factorisation_threads),
// and the BLAS its calls reach. It describes the machine, not the model, so it begins with
// kFactorisationCaption, by which the comparisons of whole runs know it.
inline constexpr const char* kFactorisationCaption = "factorisation threads:";
std::string factorisation_line(int used);

// The loaded BLAS on n threads of its own for the object's lifetime (the POSIX-threads OpenBLAS, n
// capped by the processors), then on one again. The OpenMP build of OpenBLAS takes the calling
// thread's OpenMP thread count at every call, and threads a call over it in OpenMP regions of its
// own whose threads wait for one another: called from the factorisation's own threads at once they
// would hold one another up. So it gets one thread, through that count, which is put back afterwards. Any other
// BLAS runs as loaded. An OpenBLAS of unknown threading stops with a message naming it.
class BlasThreads {
public:
    explicit BlasThreads(int n);
    ~BlasThreads();
    BlasThreads(const BlasThreads&) = delete;
    BlasThreads& operator=(const BlasThreads&) = delete;

private:
    void set(int n) const;
    const LoadedBlas& blas_;
    int omp_threads_ = 1;
};

// Runs fn(ctx, job, worker) for job = 0 .. jobs - 1, each job whole on one thread: the calling
// thread and at most threads - 1 team threads, the jobs dealt in ascending order, one at a time, to
// whichever thread asks first (a thread the system does not run only leaves its share to the
// others), and returns when all are done. worker, in 0 .. threads - 1, names the thread running the
// job: two jobs that run at the same time have different workers, so a job may use a workspace of
// its worker. The jobs run one after the other on the calling thread (worker 0) with one thread, with
// a BLAS that takes no concurrent calls, or while another call uses the team; inside a job, a tiled
// kernel given one thread runs on that job's thread.
using JobFn = void (*)(const void* ctx, int job, int worker);
void run_jobs(int jobs, int threads, JobFn fn, const void* ctx);
template <class F>
void run_jobs(int jobs, int threads, const F& f) {
    run_jobs(
        jobs, threads, [](const void* ctx, int job, int worker) { (*static_cast<const F*>(ctx))(job, worker); }, &f);
}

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
