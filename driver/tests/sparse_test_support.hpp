// Helpers of the sparse-system tests: dense reference solve and a scratch folder.
#pragma once
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "common/tests/test_files.hpp"
#include "model/context.hpp"

namespace sparsetest {

using Dense = std::vector<std::vector<double>>;

// Gaussian elimination with partial pivoting; a is n x n, b n.
inline std::vector<double> dense_solve(Dense a, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t piv = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[piv][k])) piv = i;
        std::swap(a[k], a[piv]);
        std::swap(b[k], b[piv]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            for (std::size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t j = i + 1; j < n; ++j) s -= a[i][j] * x[j];
        x[i] = s / a[i][i];
    }
    return x;
}

inline std::vector<double> dense_mult(const Dense& a, const std::vector<double>& x) {
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < x.size(); ++j) y[i] += a[i][j] * x[j];
    return y;
}

// Upper-triangle triplets (1-based) of a dense symmetric matrix, row by row.
struct Triplets {
    std::vector<int> irn, icn;
    std::vector<double> a;
};
inline Triplets upper_triplets(const Dense& d) {
    Triplets t;
    for (std::size_t i = 0; i < d.size(); ++i)
        for (std::size_t j = i; j < d.size(); ++j)
            if (d[i][j] != 0.0) {
                t.irn.push_back(static_cast<int>(i + 1));
                t.icn.push_back(static_cast<int>(j + 1));
                t.a.push_back(d[i][j]);
            }
    return t;
}

// The system arrays of c hold the upper triplets of a (capacity LA: their count plus spare) and
// the right-hand side b in dx; the vectors of the solvers (rhs27, the conjugate-gradient work
// vectors) are sized to b.
inline void load_system(Ctx& c, const Dense& a, const std::vector<double>& b, int spare = 0) {
    const Triplets t = upper_triplets(a);
    const long n = static_cast<long>(b.size());
    c.mdl.ndof = n;
    c.drv.LA = static_cast<int>(t.irn.size()) + spare;
    c.drv.irn.allocate(c.drv.LA);
    c.drv.icn.allocate(c.drv.LA);
    c.drv.a27.allocate(c.drv.LA);
    for (auto* v : {&c.drv.dx, &c.drv.rhs27, &c.drv.wsv1, &c.drv.wsv2, &c.drv.wsv3, &c.drv.fglob3}) v->allocate(n);
    for (std::size_t k = 0; k < t.irn.size(); ++k) {
        c.drv.irn(k + 1) = t.irn[k];
        c.drv.icn(k + 1) = t.icn[k];
        c.drv.a27(k + 1) = t.a[k];
    }
    for (long i = 1; i <= n; ++i) c.drv.dx(i) = b[i - 1];
    c.drv.N = static_cast<int>(n);
    c.drv.NZ = static_cast<long>(t.irn.size());
}

inline std::string scratch_dir(const std::string& stem) {
    static int serial = 0;
    auto p = std::filesystem::temp_directory_path() /
             (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(p);
    return p.string() + "/";
}

using testfiles::read_text;

}  // namespace sparsetest
