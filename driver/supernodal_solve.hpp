// Solves L L' x = b with a supernodal Cholesky factor held in CHOLMOD's layout (supernode s:
// columns super[s] .. super[s + 1] - 1, its rows s[pi[s] ..], the columns themselves first, the
// rows below ascending, values column by column from px[s]), on several threads, with a solution
// that is the same bits at any thread count.
//
// Forward, L y = b, from the leaves up: a supernode gathers what its children's rows below subtract
// from its rows (the children in a fixed order), solves its diagonal block and forms what its own
// rows below subtract, which its parent gathers in turn (the right-hand sides of the elimination
// tree's subtrees, as a multifrontal solve moves them). Backward, L' x = y, from the roots down:
// a supernode subtracts its rows below times the solution there, then solves its diagonal block.
// Independent subtrees low in the tree run one per thread, without waiting for each other; the
// supernodes above them run level by level (forward: by height; backward: by depth below the
// roots), those of one level in parallel, their products with the rows below cut into blocks of
// rows (forward) or columns (backward) dealt over the threads as well, so that the few large
// supernodes near the roots, where most of the factor's entries are, run on every core.
// Every entry of the solution is formed by the same operations in the same order whatever the
// thread count and whichever thread runs them.
//
// The order of the operations is not CHOLMOD's own solve's: the solutions agree with it to
// rounding, not to the bit.
#pragma once
#include <vector>

struct cholmod_factor_struct;

namespace driver {

class SupernodalSolve {
public:
    // The plan from the factor's supernodes (indices of 8 bytes when wide): once per analysis.
    void plan(const cholmod_factor_struct& L, bool wide);
    void clear() { *this = SupernodalSolve(); }
    bool planned() const { return nsuper_ > 0; }

    // x: the right-hand side in the factor's order (P b), replaced by the solution of L L' x = b,
    // on `threads` threads at most; the factor's values are those of the plan's analysis.
    // The thread count is chosen by measured time: the first solve of a plan runs on `threads`, the
    // second on one, and the faster of the two counts is kept for the solves that follow. The
    // solution is the same bits either way; on a machine whose cores are busy with other work, the
    // threads' waits for one another at the levels of the tree can cost more than they share.
    void solve(const cholmod_factor_struct& L, double* x, int threads);
    // The thread count the solves settled on (0 before the choice).
    int chosen_threads() const { return chosen_; }

private:
    // One job of a level: supernode s and the rows (forward) or columns (backward) first .. last - 1
    // of its product with the rows below.
    struct Job {
        int s;
        int first, last;
    };
    void schedule(int threads);
    void run(const cholmod_factor_struct& L, double* x, int threads);
    void forward_diagonal(const double* Lx, int s, double* x, double* acc);
    void forward_rows(const double* Lx, int s, int first, int last, const double* x);
    void backward_columns(const double* Lx, int s, int first, int last, double* x) const;
    void backward_diagonal(const double* Lx, int s, double* x) const;

    int n_ = 0, nsuper_ = 0;
    std::vector<int> col_;       // first column of each supernode, and n at nsuper_
    std::vector<long> rowstart_; // its rows: row_[rowstart_[s] ..  rowstart_[s + 1] - 1]
    std::vector<int> row_;
    std::vector<long> valstart_; // its values from valstart_[s], column-major, rows as leading dimension
    std::vector<long> below_;    // its rows below in upd_ / rel_: from below_[s], nrows - ncols of them
    std::vector<int> rel_;       // place of each row below among the parent's rows
    std::vector<int> parent_;    // -1 at a root
    std::vector<long> child_start_;
    std::vector<int> children_;  // children of s, ascending: children_[child_start_[s] .. child_start_[s + 1] - 1]
    int largest_rows_ = 0;
    std::vector<double> upd_;    // what each supernode's rows below subtract from its ancestors'
    // The schedule for a thread count (made when the count changes; what each supernode computes
    // does not depend on it): subtrees of one thread each (their supernodes ascending), largest
    // first; the supernodes above them (the top part) by levels, forward by height, backward by
    // depth, with the product jobs of each level.
    int schedule_for_ = 0;
    double seconds_many_ = -1, seconds_one_ = -1;  // the two timed solves
    int chosen_ = 0;
    std::vector<long> subtree_start_;
    std::vector<int> subtree_members_;
    std::vector<int> up_, up_start_, down_, down_start_;
    std::vector<Job> up_jobs_, down_jobs_;
    std::vector<long> up_job_start_, down_job_start_;
};

}  // namespace driver
