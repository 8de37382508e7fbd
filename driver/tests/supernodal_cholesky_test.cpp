#include "driver/supernodal_cholesky.hpp"

#include <gtest/gtest.h>

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using driver::SupernodalCholesky;

namespace {

// A symmetric positive definite matrix on a graph of nodes with `dof` unknowns each: every pair of
// unknowns of one node or of two linked nodes is coupled, with values in (-1, 1), and each diagonal
// exceeds the sum of its row's other magnitudes (diagonally dominant, hence positive definite).
// Lower triangle, 0-based, each position once.
struct Lower {
    int n = 0;
    std::vector<int> row, col;
    std::vector<double> val;
};
Lower graph_matrix(int nodes, const std::vector<std::pair<int, int>>& links, int dof) {
    Lower m;
    m.n = nodes * dof;
    std::vector<double> row_sum(static_cast<std::size_t>(m.n), 0.0);
    auto couple = [&](int i, int j) {  // i > j
        const double v = std::sin(0.37 * i + 1.3 * j) * 0.9;
        m.row.push_back(i);
        m.col.push_back(j);
        m.val.push_back(v);
        row_sum[static_cast<std::size_t>(i)] += std::fabs(v);
        row_sum[static_cast<std::size_t>(j)] += std::fabs(v);
    };
    for (int a = 0; a < nodes; ++a)
        for (int p = 0; p < dof; ++p)
            for (int q = 0; q < p; ++q) couple(a * dof + p, a * dof + q);
    for (auto [a, b] : links)
        for (int p = 0; p < dof; ++p)
            for (int q = 0; q < dof; ++q) couple(std::max(a, b) * dof + p, std::min(a, b) * dof + q);
    for (int i = 0; i < m.n; ++i) {
        m.row.push_back(i);
        m.col.push_back(i);
        m.val.push_back(1.0 + row_sum[static_cast<std::size_t>(i)] + 0.1 * (i % 5));
    }
    return m;
}

// A shell-like pattern: a g x g grid of nodes of 7 unknowns, each node linked to its eight
// neighbours.
Lower shell_grid(int g) {
    std::vector<std::pair<int, int>> links;
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i)
            for (auto [di, dj] : {std::pair{1, 0}, {-1, 1}, {0, 1}, {1, 1}})
                if (i + di >= 0 && i + di < g && j + dj < g) links.emplace_back(j * g + i, (j + dj) * g + i + di);
    return graph_matrix(g * g, links, 7);
}

// A frame-like pattern: a lattice of nx x ny x nz joints of 6 unknowns, linked along the axes.
Lower frame_lattice(int nx, int ny, int nz) {
    std::vector<std::pair<int, int>> links;
    auto id = [&](int i, int j, int k) { return (k * ny + j) * nx + i; };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (i + 1 < nx) links.emplace_back(id(i, j, k), id(i + 1, j, k));
                if (j + 1 < ny) links.emplace_back(id(i, j, k), id(i, j + 1, k));
                if (k + 1 < nz) links.emplace_back(id(i, j, k), id(i, j, k + 1));
            }
    return graph_matrix(nx * ny * nz, links, 6);
}

// Every pair coupled: one supernode.
Lower dense(int n) {
    std::vector<std::pair<int, int>> links;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < a; ++b) links.emplace_back(a, b);
    return graph_matrix(n, links, 1);
}

// CHOLMOD's calls for indices of 4 bytes (Index int) or 8 (SuiteSparse_long).
template <class Index>
struct Cholmod {
    static constexpr bool wide = sizeof(Index) == sizeof(SuiteSparse_long) && sizeof(Index) != sizeof(int);
    cholmod_common cm;
    Cholmod() {
        if constexpr (wide) cholmod_l_start(&cm); else cholmod_start(&cm);
        cm.print = 0;
        cm.supernodal = CHOLMOD_SUPERNODAL;
    }
    ~Cholmod() {
        if constexpr (wide) cholmod_l_finish(&cm); else cholmod_finish(&cm);
    }
    // The lower triangle of the entries given, rows ascending in each column.
    cholmod_sparse* sparse(int n, const std::vector<int>& row, const std::vector<int>& col, const std::vector<double>& val) {
        cholmod_triplet* t = wide ? cholmod_l_allocate_triplet(n, n, row.size(), -1, CHOLMOD_REAL, &cm)
                                  : cholmod_allocate_triplet(n, n, row.size(), -1, CHOLMOD_REAL, &cm);
        for (std::size_t k = 0; k < row.size(); ++k) {
            static_cast<Index*>(t->i)[k] = row[k];
            static_cast<Index*>(t->j)[k] = col[k];
            static_cast<double*>(t->x)[k] = val[k];
        }
        t->nnz = row.size();
        cholmod_sparse* a = wide ? cholmod_l_triplet_to_sparse(t, row.size(), &cm) : cholmod_triplet_to_sparse(t, row.size(), &cm);
        if constexpr (wide) cholmod_l_free_triplet(&t, &cm); else cholmod_free_triplet(&t, &cm);
        return a;
    }
    cholmod_factor* analyze(cholmod_sparse* a) { return wide ? cholmod_l_analyze(a, &cm) : cholmod_analyze(a, &cm); }
    void free(cholmod_sparse*& a) {
        if constexpr (wide) cholmod_l_free_sparse(&a, &cm); else cholmod_free_sparse(&a, &cm);
    }
    void free(cholmod_factor*& l) {
        if constexpr (wide) cholmod_l_free_factor(&l, &cm); else cholmod_free_factor(&l, &cm);
    }
};

// The matrix as the solver keeps it: CHOLMOD's fill-reducing order P applied (A becomes P A P'),
// analysed again in its natural order; then factorised by CHOLMOD itself and, on a copy of the
// analysis, by SupernodalCholesky on each thread count asked for.
template <class Index>
struct Factorised {
    Cholmod<Index> ch;
    cholmod_sparse* a = nullptr;
    cholmod_factor* reference = nullptr;  // CHOLMOD's own factor
    cholmod_factor* ours = nullptr;
    SupernodalCholesky numeric;
    bool cholmod_definite = false;

    explicit Factorised(const Lower& m) {
        cholmod_sparse* given = ch.sparse(m.n, m.row, m.col, m.val);
        cholmod_factor* ordering = ch.analyze(given);
        std::vector<int> place(static_cast<std::size_t>(m.n));
        for (int k = 0; k < m.n; ++k) place[static_cast<std::size_t>(static_cast<Index*>(ordering->Perm)[k])] = k;
        ch.free(ordering);
        ch.free(given);
        std::vector<int> row(m.row.size()), col(m.row.size());
        for (std::size_t k = 0; k < m.row.size(); ++k) {
            const int r = place[static_cast<std::size_t>(m.row[k])], c = place[static_cast<std::size_t>(m.col[k])];
            row[k] = std::max(r, c);
            col[k] = std::min(r, c);
        }
        a = ch.sparse(m.n, row, col, m.val);
        ch.cm.nmethods = 1;
        ch.cm.method[0].ordering = CHOLMOD_NATURAL;
        ch.cm.postorder = 0;
        reference = ch.analyze(a);
        ours = Cholmod<Index>::wide ? cholmod_l_copy_factor(reference, &ch.cm) : cholmod_copy_factor(reference, &ch.cm);
        numeric.plan(*ours, Cholmod<Index>::wide);
        cholmod_definite = Cholmod<Index>::wide ? cholmod_l_factorize(a, reference, &ch.cm) && ch.cm.status == CHOLMOD_OK
                                                : cholmod_factorize(a, reference, &ch.cm) && ch.cm.status == CHOLMOD_OK;
        if (Cholmod<Index>::wide)
            cholmod_l_change_factor(CHOLMOD_REAL, 1, 1, 1, 1, ours, &ch.cm);
        else
            cholmod_change_factor(CHOLMOD_REAL, 1, 1, 1, 1, ours, &ch.cm);
    }
    ~Factorised() {
        ch.free(a);
        ch.free(reference);
        ch.free(ours);
    }
    bool factorise(int threads) { return numeric.factorise(*a, *ours, threads); }
    std::vector<double> values(const cholmod_factor* l) const {
        const auto* x = static_cast<const double*>(l->x);
        return std::vector<double>(x, x + l->xsize);
    }
    // x solving A x = b with our factor, for the b of x = 1, -2, 3, ...
    double solve_error() {
        const int n = static_cast<int>(a->nrow);
        std::vector<double> xt(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) xt[static_cast<std::size_t>(i)] = (i % 2 ? -1.0 : 1.0) * (1 + i % 9);
        const auto* ap = static_cast<const Index*>(a->p);
        const auto* ai = static_cast<const Index*>(a->i);
        const auto* ax = static_cast<const double*>(a->x);
        for (int j = 0; j < n; ++j)
            for (Index p = ap[j]; p < ap[j + 1]; ++p) {
                const auto i = static_cast<std::size_t>(ai[p]);
                b[i] += ax[p] * xt[static_cast<std::size_t>(j)];
                if (i != static_cast<std::size_t>(j)) b[static_cast<std::size_t>(j)] += ax[p] * xt[i];
            }
        cholmod_dense bd;
        std::memset(&bd, 0, sizeof(bd));
        bd.nrow = bd.nzmax = bd.d = static_cast<std::size_t>(n);
        bd.ncol = 1;
        bd.x = b.data();
        bd.xtype = CHOLMOD_REAL;
        bd.dtype = CHOLMOD_DOUBLE;
        cholmod_dense* x = Cholmod<Index>::wide ? cholmod_l_solve(CHOLMOD_A, ours, &bd, &ch.cm)
                                                : cholmod_solve(CHOLMOD_A, ours, &bd, &ch.cm);
        double err = 0;
        for (int i = 0; i < n; ++i)
            err = std::max(err, std::fabs(static_cast<double*>(x->x)[i] - xt[static_cast<std::size_t>(i)]));
        if (Cholmod<Index>::wide) cholmod_l_free_dense(&x, &ch.cm); else cholmod_free_dense(&x, &ch.cm);
        return err;
    }
};

struct Case {
    const char* name;
    Lower m;
};
std::vector<Case> cases() {
    return {{"shell-like grid, 7 unknowns a node", shell_grid(36)},
            {"frame-like lattice", frame_lattice(9, 8, 7)},
            {"dense: one supernode", dense(300)},
            {"tiny", graph_matrix(3, {{0, 1}, {1, 2}}, 1)}};
}

// The factor of each index width: agrees with CHOLMOD's own factorisation of the same analysis to
// rounding, solves to rounding, and is the same bits at 1, 2, 3 and 8 threads and at both widths.
template <class Index>
std::vector<double> check_case(const Case& k) {
    Factorised<Index> f(k.m);
    EXPECT_TRUE(f.cholmod_definite);
    std::vector<double> first;
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        EXPECT_TRUE(f.factorise(threads));
        EXPECT_EQ(f.ours->minor, f.ours->n);
        const std::vector<double> x = f.values(f.ours);
        if (first.empty()) {
            first = x;
            const std::vector<double> ref = f.values(f.reference);
            double largest = 0, diff = 0;
            for (std::size_t p = 0; p < x.size(); ++p) {
                largest = std::max(largest, std::fabs(ref[p]));
                diff = std::max(diff, std::fabs(ref[p] - x[p]));
            }
            EXPECT_LE(diff, 1e-12 * largest);
            EXPECT_LT(f.solve_error(), 1e-11);
        } else {
            EXPECT_TRUE(x == first) << "factor bits differ from one thread's";
        }
    }
    return first;
}

}  // namespace

TEST(SupernodalCholesky, AgreesWithCholmodAndSameBitsAtAnyThreadCount) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        const std::vector<double> narrow = check_case<int>(k);
        const std::vector<double> wide = check_case<SuiteSparse_long>(k);
        EXPECT_TRUE(narrow == wide) << "indices of 8 bytes give other bits";
    }
}

// The plan of the shell-like grid has many supernodes, updates between them, and a top separator
// wide enough for its updates to be cut into column blocks: the parallel paths above are exercised.
TEST(SupernodalCholesky, PlanOfAGridHasATreeOfSupernodes) {
    Factorised<int> f(shell_grid(36));
    EXPECT_GT(f.numeric.supernodes(), 50);
    EXPECT_GT(f.numeric.updates(), f.numeric.supernodes());
    const auto* super = static_cast<const int*>(f.ours->super);
    int widest = 0;
    for (std::size_t s = 0; s < f.ours->nsuper; ++s) widest = std::max(widest, super[s + 1] - super[s]);
    EXPECT_GE(widest, 128);
}

// A matrix that is not positive definite: a diagonal entry made negative, early (a supernode low
// in the tree) or last (the root), is refused at every thread count, naming a column at or before
// the one changed (the leading minor up to it is not positive definite), as CHOLMOD does.
TEST(SupernodalCholesky, NotPositiveDefiniteIsRefused) {
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last column" : "first column");
        const Lower m = shell_grid(20);
        Factorised<int> f0(m);
        const int n = m.n;
        // The diagonal in the matrix as factorised (in the fill-reducing order).
        auto* ap = static_cast<int*>(f0.a->p);
        auto* ax = static_cast<double*>(f0.a->x);
        const int column = last ? n - 1 : 0;
        ax[ap[column]] = -1.0;  // rows ascend: the diagonal is the column's first entry
        for (const int threads : {1, 8}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            EXPECT_FALSE(f0.factorise(threads));
            EXPECT_LE(f0.ours->minor, static_cast<std::size_t>(column));
        }
        cholmod_factor* again = cholmod_copy_factor(f0.ours, &f0.ch.cm);
        EXPECT_FALSE(cholmod_factorize(f0.a, again, &f0.ch.cm) && f0.ch.cm.status == CHOLMOD_OK);
        cholmod_free_factor(&again, &f0.ch.cm);
    }
}

// A refusal deep in one subtree while the other threads work on theirs, then the matrix made
// positive definite again and factorised on the same plan and thread count: the second
// factorisation succeeds and gives the bits of a factorisation that never met a refusal (nothing of
// the refused one, no stop flag, no half-filled supernode, no map of another supernode, is left
// behind). The refused column is taken at several places of the order, each in its own subtree.
TEST(SupernodalCholesky, RefusalInOneSubtreeThenAGoodFactorisationOnTheSamePlan) {
    const Lower m = shell_grid(20);
    Factorised<int> clean(m);
    ASSERT_TRUE(clean.factorise(1));
    const std::vector<double> want = clean.values(clean.ours);
    Factorised<int> f(m);
    const int n = m.n;
    auto* ap = static_cast<int*>(f.a->p);
    auto* ax = static_cast<double*>(f.a->x);
    for (const int threads : {3, 8}) {
        for (const int column : {n / 7, n / 2}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", column " + std::to_string(column));
            const double kept = ax[ap[column]];
            ax[ap[column]] = -kept;  // rows ascend: the diagonal is the column's first entry
            EXPECT_FALSE(f.factorise(threads));
            EXPECT_LE(f.ours->minor, static_cast<std::size_t>(column));
            ax[ap[column]] = kept;
            EXPECT_TRUE(f.factorise(threads));
            EXPECT_EQ(f.ours->minor, f.ours->n);
            EXPECT_TRUE(f.values(f.ours) == want) << "factor bits differ from a factorisation without a refusal";
            EXPECT_LT(f.solve_error(), 1e-11);
        }
    }
}
