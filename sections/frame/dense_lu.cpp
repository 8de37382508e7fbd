// Dense LU factorisation (Crout, partial pivoting chosen with implicit row scaling) and forward and
// back substitution, on the section work arrays. One factorisation serves any number of
// right-hand sides.
#include <cmath>
#include <string>
#include <utility>

#include "common/fatal.hpp"
#include "sections/frame/frame_sections.hpp"

namespace framesec {

void decolu(Ctx& c) {
    auto& f = c.fcs;
    const int n = f.nsys;
    const long ld = f.rigsec.extent(1);
#ifdef FORT_BOUNDS_CHECK
    if (n > ld || n > f.rigsec.extent(2) || n > f.escsec.extent(1) || n > f.indsec.extent(1))
        fort::bounds_fail(1, n, ld);
#endif
    // Column-major, 1-based: a(i, j) = A[(j - 1) * ld + i - 1].
    double* A = f.rigsec.data();
    auto a = [A, ld](int i, int j) -> double& { return A[(j - 1) * ld + (i - 1)]; };
    double* vv = f.escsec.data() - 1;  // 1-based views
    int* indx = f.indsec.data() - 1;
    const double tiny = 1e-20;

    // Row scales, all of them before any elimination, so a zero row leaves the matrix untouched.
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double t = std::fabs(a(i, j));
            if (t > big) big = t;
        }
        if (big == 0.0) {
            const char* text = "singular matrix in ludcmp , linha e coluna";
            c.io.out(50).list({text, i, n});
            throw fort::FatalStop(std::string(text) + " " + std::to_string(i) + " " + std::to_string(n), 1, true);
        }
        vv[i] = 1.0 / big;
    }

    for (int j = 1; j <= n; ++j) {
        double* colj = &a(1, j);
        // Crout's sums a(i,j) - sum over k of a(i,k) a(k,j), taken column by column of the
        // factors (k outer) so the inner loop runs down a column: each entry still receives its
        // terms in the order k = 1, 2, ..., and a(k,j) is complete before it is used.
        for (int k = 1; k < j; ++k) {
            const double akj = colj[k - 1];
            const double* colk = &a(1, k);
            for (int i = k + 1; i <= n; ++i) colj[i - 1] -= colk[i - 1] * akj;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            const double dum = vv[i] * std::fabs(colj[i - 1]);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a(j, j) == 0.0) a(j, j) = tiny;
        if (j != n) {
            const double dum = 1.0 / a(j, j);
            for (int i = j + 1; i <= n; ++i) colj[i - 1] *= dum;
        }
    }
}

void subslu(Ctx& c) {
    auto& f = c.fcs;
    const int n = f.nsys;
    const long ld = f.rigsec.extent(1);
#ifdef FORT_BOUNDS_CHECK
    if (n > ld || n > f.bsec.extent(1) || n > f.indsec.extent(1)) fort::bounds_fail(1, n, ld);
#endif
    const double* A = f.rigsec.data();
    auto a = [A, ld](int i, int j) { return A[(j - 1) * ld + (i - 1)]; };
    double* b = f.bsec.data() - 1;
    const int* indx = f.indsec.data() - 1;

    // Forward substitution; the sums start at the first non-zero entry of the right-hand side.
    int ii = 0;
    for (int i = 1; i <= n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (ii != 0) {
            for (int j = ii; j < i; ++j) sum -= a(i, j) * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j) sum -= a(i, j) * b[j];
        b[i] = sum / a(i, i);
    }
}

}  // namespace framesec
