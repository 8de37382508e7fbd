// Numeric supernodal Cholesky factorisation L L' = A on a symbolic supernodal analysis made by
// CHOLMOD, written into CHOLMOD's own factor (its layout of supernodes, rows and values), so that
// CHOLMOD's solves and everything else that reads the factor work on it unchanged.
//
// Left-looking, as CHOLMOD's own: supernode s gets A's columns, then the update of every
// descendant d whose rows fall in s's columns (C = L_d(rows from the first in s) L_d(rows in s)',
// subtracted through a map of s's rows), in ascending d, then the Cholesky factor of its diagonal
// block and the triangular solve of the rows below it.
//
// In parallel, over the elimination tree of the supernodes, with factors that are the same bits at
// any thread count: how a supernode is computed (its column blocks, the order of its updates, the
// kernel calls and their sizes) follows from sizes alone, and every kernel gives the same bits
// whatever thread runs it (driver/parallel_blas.hpp). Independent subtrees low in the tree run one
// per thread, dealt largest first to whichever thread asks; the supernodes above them run level by
// level (a level's supernodes depend only on those below), their updates cut by blocks of their
// columns (a block's entries see the same subtractions in the same order as without the cut) and
// dealt over all threads, then their dense kernels: a small one's on one thread beside the others,
// a large one's cut into tiles over all threads. Which supernodes run in which of the two ways depends on the thread count; what each
// computes does not.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

struct cholmod_sparse_struct;
struct cholmod_factor_struct;

namespace driver {

class SupernodalCholesky {
public:
    // The plan of the factorisation from the symbolic supernodal factor L (indices of 8 bytes when
    // wide, else of 4): made once per analysis.
    void plan(const cholmod_factor_struct& L, bool wide);
    void clear() { *this = SupernodalCholesky(); }
    bool planned() const { return !first_.empty(); }

    // Factorises A (lower triangle by columns, rows ascending, the pattern of L's analysis in its
    // natural order) into L's values, on `threads` threads at most. L must hold real supernodal
    // values of L L' (CHOLMOD's change_factor). True, with L->minor = n, on success; false when a
    // leading minor is not positive definite (L->minor then names a failed column; the values are
    // not a factor).
    bool factorise(const cholmod_sparse_struct& A, cholmod_factor_struct& L, int threads);

    // Figures of the plan (tests and benchmarks): supernodes, and the updates between them.
    int supernodes() const { return nsuper_; }
    // Floating-point operations of one factorisation (the updates and the dense kernels).
    double work() const { return total_work_; }
    long updates() const { return static_cast<long>(upd_d_.size()); }

private:
    struct Workspace {
        std::vector<int> map;       // position in supernode map_of of each row (n)
        int map_of = -1;
        std::vector<int> relative;  // that position for each row of one update (largest supernode)
        std::vector<double> c;      // one update (largest update)
    };
    template <class Index>
    void make_plan(const cholmod_factor_struct& L);
    template <class Index>
    bool run(const cholmod_sparse_struct& A, cholmod_factor_struct& L, int threads);
    void choose_phases(int threads);

    bool wide_ = false;
    int n_ = 0, nsuper_ = 0;
    // Updates of supernode s: entries first_[s] .. first_[s + 1] - 1 of upd_*, in ascending d: the
    // descendant d, the place in L's rows of d's first row among s's columns, and how many follow.
    std::vector<long> first_;
    std::vector<int> upd_d_;
    std::vector<long> upd_row_;
    std::vector<int> upd_count_;
    std::vector<int> parent_;       // -1 at a root
    std::vector<long> child_start_; // children of s: children_[child_start_[s] .. child_start_[s + 1] - 1]
    std::vector<int> children_;
    std::vector<int> order_;        // the supernodes with every subtree together, children first
    std::vector<int> place_;        // place of each supernode in order_
    std::vector<int> subtree_size_; // supernodes in the subtree of s
    std::vector<double> work_;      // flops of the subtree of s
    std::vector<double> own_work_;  // flops of s's own updates and dense kernels
    std::vector<int> block_width_;  // columns of each of s's column blocks
    std::vector<int> block_count_;  // and how many blocks
    double total_work_ = 0;         // work_ summed over the roots
    std::size_t largest_update_ = 0;
    int largest_rows_ = 0;

    // The split for a thread count (made when the count changes): subtrees of one thread each,
    // largest first, and the supernodes above them by levels (a level's supernodes have all their
    // children in the levels below or among the subtrees), the largest first within a level; and
    // the jobs of each level, a supernode and one of its column blocks.
    int phases_for_ = 0;
    std::vector<int> subtree_roots_;
    std::vector<int> top_;
    std::vector<int> level_start_;      // level l: top_[level_start_[l] .. level_start_[l + 1] - 1]
    std::vector<std::pair<int, int>> top_jobs_;
    std::vector<int> level_job_start_;  // its jobs: top_jobs_[level_job_start_[l] ..]
    std::vector<Workspace> workspaces_;
};

}  // namespace driver
