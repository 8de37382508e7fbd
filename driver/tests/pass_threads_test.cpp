#include <gtest/gtest.h>
#include <omp.h>

#include <set>
#include <string>

#include "driver/pass_threads.hpp"

namespace {

// Sets the OpenMP thread count and the passes' rule for the scope, and puts back the ones before.
struct Rule {
    int threads_before = omp_get_max_threads();
    bool by_work_before = driver::threads_by_work();
    Rule(int threads, bool by_work) {
        omp_set_num_threads(threads);
        driver::set_threads_by_work(by_work);
    }
    ~Rule() {
        omp_set_num_threads(threads_before);
        driver::set_threads_by_work(by_work_before);
    }
};

}  // namespace

// With the count fixed a pass takes it, at most one thread per item, whatever its work; by work
// one thread per whole share of work, at least one, at most the count and the items.
TEST(PassThreads, FixedCountOrOneThreadPerShareOfWork) {
    struct Case {
        bool by_work;
        int threads, items;
        double work;
        int expected;
    };
    const double share = driver::kPointsPerThread;
    const Case cases[] = {
        {false, 3, 100, 0.0, 3},            // fixed: the count, even without work
        {false, 8, 5, 1e9, 5},              // fixed: at most one per item
        {false, 1, 100, 1e9, 1},            //
        {true, 8, 100, 0.0, 1},             // by work: no work, one thread
        {true, 8, 100, share - 1, 1},       // less than two shares: one
        {true, 8, 100, 2 * share, 2},       // two whole shares: two
        {true, 8, 100, 7.9 * share, 7},     // whole shares only
        {true, 8, 100, 1e4 * share, 8},     // at most the count
        {true, 8, 3, 1e4 * share, 3},       // and the items
        {true, 1, 100, 1e4 * share, 1},     //
    };
    for (const Case& c : cases) {
        const Rule rule(c.threads, c.by_work);
        EXPECT_EQ(driver::pass_threads(c.work, share, c.items), c.expected)
            << (c.by_work ? "by work" : "fixed") << ", " << c.threads << " threads, " << c.items << " items, work " << c.work;
    }
}

// A model of the size the passes were measured on, 102,487 equations (40 x 40 cells of 10-node
// shell triangles, one layer of 3 x 7 points: 3,200 elements, 67,200 points), takes every thread
// of 8 by work; a model of the verification suite's size (48 such elements) takes one.
TEST(PassThreads, LargeModelsTakeEveryThreadSmallOnesOne) {
    const Rule rule(8, true);
    EXPECT_EQ(driver::pass_threads(3200.0 * 21, driver::kPointsPerThread, 3200), 8);
    EXPECT_EQ(driver::pass_threads(48.0 * 21, driver::kPointsPerThread, 48), 1);
}

// The passive wait policy is the program's own default only where the user set none of the
// variables that choose it.
TEST(PassThreads, PassiveWaitOnlyWhereTheUserSetNoPolicy) {
    static std::set<std::string> set_names;
    auto is_set = [](const char* name) { return set_names.count(name) > 0; };
    struct Case {
        const char* set;  // nullptr: nothing set
        bool passive;
    };
    const Case cases[] = {{nullptr, true},          {"OMP_NUM_THREADS", true}, {"OMP_WAIT_POLICY", false},
                          {"GOMP_SPINCOUNT", false}, {"KMP_BLOCKTIME", false},  {"KMP_LIBRARY", false}};
    for (const Case& c : cases) {
        set_names.clear();
        if (c.set) set_names.insert(c.set);
        EXPECT_EQ(driver::wants_passive_wait(is_set), c.passive) << (c.set ? c.set : "nothing set");
    }
}
