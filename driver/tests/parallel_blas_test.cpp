// The threads of the Cholesky factorisation: the BLAS its calls reach, the rule of its thread
// count, and its tiled dense kernels (the same bits at every thread count, and the loaded BLAS's
// whole-call result within rounding).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/parallel_blas.hpp"

extern "C" {
void dgemm_(const char*, const char*, const int*, const int*, const int*, const double*, const double*, const int*,
            const double*, const int*, const double*, double*, const int*);
void dsyrk_(const char*, const char*, const int*, const int*, const double*, const double*, const int*, const double*,
            double*, const int*);
void dtrsm_(const char*, const char*, const char*, const char*, const int*, const int*, const double*, const double*,
            const int*, double*, const int*);
void dpotrf_(const char*, const int*, double*, const int*, int*);
}

namespace {


// Entries in [-1, 1) from a fixed integer sequence.
std::vector<double> filled(std::size_t n, std::uint64_t seed) {
    std::vector<double> v(n);
    std::uint64_t s = seed * 0x9E3779B97F4A7C15ull + 1;
    for (auto& x : v) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        x = static_cast<double>(s >> 11) / 4503599627370496.0 - 1.0;
    }
    return v;
}

// A symmetric positive definite matrix (n x n, leading dimension ld): B B' / n + 2 I.
std::vector<double> spd_matrix(int n, int ld, std::uint64_t seed) {
    const std::vector<double> b = filled(static_cast<std::size_t>(n) * n, seed);
    std::vector<double> a(static_cast<std::size_t>(ld) * n, 7.0);  // 7: the part a call must not touch
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double s = i == j ? 2.0 : 0.0;
            for (int k = 0; k < n; ++k) s += b[i + static_cast<std::size_t>(k) * n] * b[j + static_cast<std::size_t>(k) * n] / n;
            a[i + static_cast<std::size_t>(j) * ld] = s;
        }
    return a;
}

double largest(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// One kernel call on a fresh copy of its output: `whole` by the loaded BLAS, `split` by the tiled
// routine at the given thread count.
struct Case {
    std::string name;
    std::function<std::vector<double>()> whole;
    std::function<std::vector<double>(int threads)> split;
    double tolerance;  // relative to the largest entry
};

std::vector<Case> cases() {
    std::vector<Case> cs;
    // Products of every transpose combination, sizes not multiples of the tile edges, alpha and
    // beta other than 1 and 0, leading dimensions larger than the rows.
    struct G { char ta, tb; int m, n, k; };
    for (const G g : {G{'N', 'T', 613, 157, 96}, G{'N', 'N', 211, 389, 130}, G{'T', 'N', 300, 300, 200},
                      G{'T', 'T', 97, 1000, 64}, G{'N', 'C', 2000, 40, 50}}) {
        const int lda = (g.ta == 'N' ? g.m : g.k) + 3, ldb = (g.tb == 'N' ? g.k : g.n) + 5, ldc = g.m + 2;
        const auto a = filled(static_cast<std::size_t>(lda) * (g.ta == 'N' ? g.k : g.m), 1);
        const auto b = filled(static_cast<std::size_t>(ldb) * (g.tb == 'N' ? g.n : g.k), 2);
        const auto c0 = filled(static_cast<std::size_t>(ldc) * g.n, 3);
        cs.push_back({std::string("dgemm ") + g.ta + g.tb + " " + std::to_string(g.m) + "x" + std::to_string(g.n) + "x" +
                          std::to_string(g.k),
                      [=] {
                          auto c = c0;
                          driver::blas_dgemm(g.ta, g.tb, g.m, g.n, g.k, -1.5, a.data(), lda, b.data(), ldb, 0.5,
                                             c.data(), ldc);
                          return c;
                      },
                      [=](int t) {
                          auto c = c0;
                          driver::split_dgemm(g.ta, g.tb, g.m, g.n, g.k, -1.5, a.data(), lda, b.data(), ldb, 0.5,
                                              c.data(), ldc, t);
                          return c;
                      },
                      1e-13});
    }
    struct S { char trans; int n, k; };
    for (const S g : {S{'N', 700, 80}, S{'T', 333, 257}, S{'N', 1500, 16}}) {
        const int lda = (g.trans == 'N' ? g.n : g.k) + 1, ldc = g.n + 4;
        const auto a = filled(static_cast<std::size_t>(lda) * (g.trans == 'N' ? g.k : g.n), 4);
        const auto c0 = filled(static_cast<std::size_t>(ldc) * g.n, 5);
        cs.push_back({std::string("dsyrk L") + g.trans + " " + std::to_string(g.n) + "x" + std::to_string(g.k),
                      [=] {
                          auto c = c0;
                          driver::blas_dsyrk('L', g.trans, g.n, g.k, 2.0, a.data(), lda, -1.0, c.data(), ldc);
                          return c;
                      },
                      [=](int t) {
                          auto c = c0;
                          driver::split_dsyrk('L', g.trans, g.n, g.k, 2.0, a.data(), lda, -1.0, c.data(), ldc, t);
                          return c;
                      },
                      1e-13});
    }
    // Triangular solves as the factorisation makes them (right side, lower, transposed) and from
    // the left; the triangle is a Cholesky factor, well conditioned.
    struct T { char side, trans; int m, n; };
    for (const T g : {T{'R', 'T', 1200, 150}, T{'R', 'C', 500, 300}, T{'L', 'N', 180, 900}}) {
        const int order = g.side == 'R' ? g.n : g.m, lda = order + 2, ldb = g.m + 1;
        auto l = spd_matrix(order, lda, 6);
        const int info = driver::lapack_dpotrf('L', order, l.data(), lda);
        EXPECT_EQ(info, 0);
        const auto b0 = filled(static_cast<std::size_t>(ldb) * g.n, 7);
        cs.push_back({std::string("dtrsm ") + g.side + "L" + g.trans + " " + std::to_string(g.m) + "x" +
                          std::to_string(g.n),
                      [=] {
                          auto b = b0;
                          driver::blas_dtrsm(g.side, 'L', g.trans, 'N', g.m, g.n, 0.75, l.data(), lda, b.data(), ldb);
                          return b;
                      },
                      [=](int t) {
                          auto b = b0;
                          driver::split_dtrsm(g.side, 'L', g.trans, 'N', g.m, g.n, 0.75, l.data(), lda, b.data(), ldb, t);
                          return b;
                      },
                      1e-12});
    }
    for (const int n : {255, 256, 700}) {
        const int lda = n + 9;
        const auto a0 = spd_matrix(n, lda, 8);
        cs.push_back({"dpotrf " + std::to_string(n),
                      [=] {
                          auto a = a0;
                          EXPECT_EQ(driver::lapack_dpotrf('L', n, a.data(), lda), 0);
                          return a;
                      },
                      [=](int t) {
                          auto a = a0;
                          EXPECT_EQ(driver::split_dpotrf('L', n, a.data(), lda, t), 0);
                          return a;
                      },
                      1e-12});
    }
    return cs;
}

}  // namespace

TEST(SplitBlas, SameBitsAtEveryThreadCountAndTheWholeCallWithinRounding) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        const std::vector<double> whole = k.whole();
        const std::vector<double> one = k.split(1);
        ASSERT_EQ(one.size(), whole.size());
        const double scale = largest(whole);
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_NEAR(one[i], whole[i], k.tolerance * scale) << "entry " << i;
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            for (int repeat = 0; repeat < 3; ++repeat) {
                const std::vector<double> again = k.split(threads);
                std::size_t differing = 0;
                double worst = 0;
                for (std::size_t i = 0; i < one.size(); ++i)
                    if (again[i] != one[i]) {
                        ++differing;
                        worst = std::max(worst, std::fabs(again[i] - one[i]));
                    }
                EXPECT_EQ(differing, 0u) << "largest difference " << worst << " (largest entry " << scale << ")";
            }
        }
    }
}

// The Fortran entries that the libraries call: whole calls of the loaded BLAS, the same bits as
// calling it directly.
TEST(FortranEntries, PassEachCallWholeToTheLoadedBlas) {
    const int m = 700, n = 300, k = 120;
    const auto a = filled(static_cast<std::size_t>(m) * k, 11), b = filled(static_cast<std::size_t>(n) * k, 12);
    const auto c0 = filled(static_cast<std::size_t>(m) * n, 13);
    const double one = 1.0, minus = -1.0;
    auto through_entry = c0, whole = c0;
    dgemm_("N", "T", &m, &n, &k, &minus, a.data(), &m, b.data(), &n, &one, through_entry.data(), &m);
    driver::blas_dgemm('N', 'T', m, n, k, -1.0, a.data(), m, b.data(), n, 1.0, whole.data(), m);
    EXPECT_EQ(through_entry, whole);

    const int nd = 600, lda = nd;
    const auto spd = spd_matrix(nd, lda, 14);
    auto l_entry = spd, l_whole = spd;
    int info = -1;
    dpotrf_("L", &nd, l_entry.data(), &lda, &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(driver::lapack_dpotrf('L', nd, l_whole.data(), lda), 0);
    EXPECT_EQ(l_entry, l_whole);
    const int rows = 900;
    const auto b0 = filled(static_cast<std::size_t>(rows) * nd, 15);
    auto x_entry = b0, x_whole = b0;
    dtrsm_("R", "L", "C", "N", &rows, &nd, &one, l_whole.data(), &lda, x_entry.data(), &rows);
    driver::blas_dtrsm('R', 'L', 'C', 'N', rows, nd, 1.0, l_whole.data(), lda, x_whole.data(), rows);
    EXPECT_EQ(x_entry, x_whole);
    const double zero = 0.0;
    std::vector<double> s_entry(static_cast<std::size_t>(rows) * rows, 0.0), s_whole = s_entry;
    dsyrk_("L", "N", &rows, &nd, &one, b0.data(), &rows, &zero, s_entry.data(), &rows);
    driver::blas_dsyrk('L', 'N', rows, nd, 1.0, b0.data(), rows, 0.0, s_whole.data(), rows);
    EXPECT_EQ(s_entry, s_whole);
}

namespace {

namespace fs = std::filesystem;

// The file mapped at `address` in this process, read from the kernel's table of the process's
// mappings (not from the dynamic loader); empty when no file is.
std::string mapped_file(const void* address) {
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream in(line);
        std::string range, perms, offset, device, inode, path;
        in >> range >> perms >> offset >> device >> inode >> path;
        const auto dash = range.find('-');
        if (dash == std::string::npos || path.empty() || path[0] != '/') continue;
        const std::uintptr_t lo = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t hi = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (a >= lo && a < hi) return path;
    }
    return {};
}

// The OpenBLAS build Debian installs in a folder of its own, from the folder's name; `other` for
// the reference BLAS's folder; false for a layout it does not know.
bool debian_kind(const fs::path& file, driver::LoadedBlas::Kind& kind) {
    using Kind = driver::LoadedBlas::Kind;
    const std::string folder = file.parent_path().filename().string();
    if (folder == "openblas-pthread") kind = Kind::openblas_pthreads;
    else if (folder == "openblas-serial") kind = Kind::openblas_serial;
    else if (folder == "openblas-openmp") kind = Kind::openblas_openmp;
    else if (folder == "blas") kind = Kind::other;
    else return false;
    return true;
}

}  // namespace

// The library named is the one whose code a call of dgemm_ runs: the file the process has mapped
// at the address of the next dgemm_ after the program's own, whichever BLAS libraries are loaded
// (this test also runs with the reference BLAS first in the library path: CMakeLists.txt). On
// Debian's layout its kind follows from the folder of the file. The log line names it and the
// factorisation's thread count.
TEST(LoadedBlas, IdentifiesTheLibraryTheCallsReach) {
    const void* entry = dlsym(RTLD_NEXT, "dgemm_");
    ASSERT_NE(entry, nullptr);
    const std::string mapped = mapped_file(entry);
    ASSERT_FALSE(mapped.empty());
    const driver::LoadedBlas& blas = driver::loaded_blas();
    ASSERT_FALSE(blas.file.empty());
    EXPECT_TRUE(fs::equivalent(blas.file, mapped)) << blas.file << " against " << mapped;
    EXPECT_EQ(driver::identify_blas(entry).file, blas.file);
    driver::LoadedBlas::Kind kind{};
    if (debian_kind(fs::canonical(mapped), kind)) {
        EXPECT_EQ(static_cast<int>(blas.kind), static_cast<int>(kind)) << blas.name;
        EXPECT_EQ(blas.kind == driver::LoadedBlas::Kind::other, blas.name == "not OpenBLAS");
    }
    EXPECT_TRUE(blas.kernels_together);
    const std::string line = driver::factorisation_line(1);
    EXPECT_EQ(line.rfind(std::string(driver::kFactorisationCaption) + " 1 of " +
                             std::to_string(driver::factorisation_threads()) + "; BLAS: " + blas.name, 0),
              0u)
        << line;
    EXPECT_NE(line.find(blas.file), std::string::npos) << line;
}

// With a second BLAS library loaded beside the one the calls reach (Debian's reference BLAS, opened
// privately), each entry is named by the library it lies in: the reference library is not OpenBLAS
// and not trusted with concurrent calls, whatever OpenBLAS the process holds elsewhere, and the
// library the calls reach is still the one named. An address in no library names none.
TEST(LoadedBlas, NamesTheLibraryOfTheEntryGivenWithTwoLoaded) {
#ifndef REFERENCE_BLAS
    GTEST_SKIP() << "the reference BLAS is not installed";
#else
    const fs::path reference = REFERENCE_BLAS;
    const driver::LoadedBlas& used = driver::loaded_blas();
    void* handle = dlopen(reference.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const driver::LoadedBlas other = driver::identify_blas(dlsym(handle, "dgemm_"));
    EXPECT_TRUE(fs::equivalent(other.file, reference)) << other.file;
    EXPECT_EQ(static_cast<int>(other.kind), static_cast<int>(driver::LoadedBlas::Kind::other));
    EXPECT_EQ(other.name, "not OpenBLAS");
    EXPECT_EQ(driver::factorisation_threads(other, 0, 8, 8), 1);
    EXPECT_EQ(driver::identify_blas(dlsym(RTLD_NEXT, "dgemm_")).file, used.file);
    dlclose(handle);
    const int on_the_stack = 0;
    const driver::LoadedBlas none = driver::identify_blas(&on_the_stack);
    EXPECT_TRUE(none.file.empty());
    EXPECT_EQ(static_cast<int>(none.kind), static_cast<int>(driver::LoadedBlas::Kind::other));
#endif
}

// The factorisation's thread count for each kind of BLAS: the run's threads, at most the
// processors, or the count asked for, only with the POSIX-threads OpenBLAS whose kernels come from
// one library; one thread with the serial or OpenMP build, an OpenBLAS of unknown threading or
// another BLAS.
TEST(FactorisationThreads, RuleForEachKindOfBlas) {
    using Kind = driver::LoadedBlas::Kind;
    struct Case {
        Kind kind;
        bool together;
        int asked, requested, processors, threads;
    };
    const Case cases[] = {
        {Kind::openblas_pthreads, true, 0, 8, 8, 8},  {Kind::openblas_pthreads, true, 0, 16, 8, 8},
        {Kind::openblas_pthreads, true, 0, 3, 8, 3},  {Kind::openblas_pthreads, true, 0, 0, 8, 1},
        {Kind::openblas_pthreads, true, 0, 4, 0, 1},  {Kind::openblas_pthreads, true, 6, 2, 4, 6},
        {Kind::openblas_pthreads, false, 0, 8, 8, 1}, {Kind::openblas_serial, true, 0, 8, 8, 1},
        {Kind::openblas_serial, true, 4, 8, 8, 1},    {Kind::openblas_openmp, true, 0, 8, 8, 1},
        {Kind::openblas_openmp, true, 4, 8, 8, 1},    {Kind::openblas_unknown, true, 0, 8, 8, 1},
        {Kind::other, true, 0, 8, 8, 1},              {Kind::other, true, 4, 8, 8, 1},
    };
    for (const Case& c : cases) {
        driver::LoadedBlas b;
        b.kind = c.kind;
        b.kernels_together = c.together;
        EXPECT_EQ(driver::factorisation_threads(b, c.asked, c.requested, c.processors), c.threads)
            << "kind " << static_cast<int>(c.kind) << ", together " << c.together << ", asked " << c.asked
            << ", requested " << c.requested << ", processors " << c.processors;
    }
}

// Jobs on the team: every job runs once, on a worker numbered below the thread count, and no two
// jobs run on one worker at the same time (a job may use its worker's workspace). Jobs of uneven
// length, so that the threads take them in changing order.
TEST(RunJobs, EachJobOnceAndNoWorkerTwiceAtOnce) {
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const int jobs = 200;
        std::vector<std::atomic<int>> runs(jobs);
        std::vector<std::atomic<int>> busy(8);
        std::atomic<int> bad_worker{0}, overlaps{0};
        driver::run_jobs(jobs, threads, [&](int job, int worker) {
            if (worker < 0 || worker >= std::max(1, threads)) {
                ++bad_worker;
                return;
            }
            if (busy[static_cast<std::size_t>(worker)].fetch_add(1) != 0) ++overlaps;
            volatile double x = 0;
            for (int k = 0; k < (job % 7) * 2000; ++k) x = x + std::sqrt(static_cast<double>(k));
            runs[static_cast<std::size_t>(job)].fetch_add(1);
            busy[static_cast<std::size_t>(worker)].fetch_sub(1);
        });
        EXPECT_EQ(bad_worker.load(), 0);
        EXPECT_EQ(overlaps.load(), 0);
        for (int j = 0; j < jobs; ++j) EXPECT_EQ(runs[static_cast<std::size_t>(j)].load(), 1) << "job " << j;
    }
}
