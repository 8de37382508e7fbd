/*
 * Evaluates the current stage's follower loads at a given state for the eigen-analyses and adds
 * their load stiffness to an assembled matrix. follower_pattern moves the driver to the stage's
 * last step at the state q and runs the follower pass. It keeps the load on free equations and
 * minus the symmetric part of the load stiffness as upper-triangle pairs, then restores every
 * driver field it changed, also when it throws. FollowerAtState does a similar save and restore
 * for its own lifetime, either at the stage's end or with follower loads switched off.
 */
#include "eigen/follower_pattern.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/fatal.hpp"
#include "driver/follower.hpp"
#include "eigen/system_matrices.hpp"

namespace eigen {

namespace {

// The time of the current stage's last step, at which the buckling pattern is taken.
double stage_end_time(const Ctx& c) { return c.drv.npt * c.drv.dt; }

// The follower lists of the current stage, built if the assembly has not built them yet.
void current_follower_stage(Ctx& c) {
    // The lists are rebuilt only when they belong to a stage other than the last one read.
    if (c.drv.follower.stage != c.drv.stages_read) driver::follower_stage(c);
}

}  // namespace

FollowerPattern follower_pattern(Ctx& c, const fort::Arr1<double>& q) {
    FollowerPattern fp;
    current_follower_stage(c);
    auto& d = c.drv;
    // Without follower loads the result stays empty, with active false.
    if (!d.follower.active) return fp;
    const long ndof = c.mdl.ndof;
    // What the evaluation changes, put back afterwards.
    const driver::FollowerState follower = d.follower;
    const fort::Arr1<double> qcur = d.qcur, pdistnc = d.pdistnc;
    const bool in_sub_step = d.in_sub_step;
    const double time = d.time, stage_dt = d.stage_dt;
    // These three settings make the pass evaluate the loads as a sub-step at the time of the
    // stage's last step.
    d.in_sub_step = true;
    d.time = stage_end_time(c);
    d.stage_dt = d.dt;
    for (long i = 1; i <= ndof; ++i) d.qcur(i) = q(i);
    try {
        driver::follower_pass(c);
        fp.active = true;
        fp.load.assign(static_cast<std::size_t>(ndof), 0.0);
        for (long i = 1; i <= ndof; ++i)
            if (free_equation(c, i)) fp.load[static_cast<std::size_t>(i - 1)] = d.pdistnc(i);
        // Minus the symmetric part, gathered on the unordered pairs of free equations (in a fixed
        // order: the same sums at any thread count).
        std::map<std::pair<int, int>, double> k;
        driver::follower_load_stiffness(c, [&](int r, int col, double v) {
            if (!free_equation(c, r) || !free_equation(c, col)) return;
            // Example: v at (3,5) and w at (5,3) both add to pair (3,5), giving -(v+w)/2; a
            // diagonal entry v is taken whole as -v.
            k[{std::min(r, col), std::max(r, col)}] -= r == col ? v : 0.5 * v;
        });
        fp.stiffness.reserve(k.size());
        // The map's ordering gives the entries in ascending row, then column.
        for (const auto& [rc, v] : k) fp.stiffness.push_back({rc.first, rc.second, v});
    } catch (...) {
        d.follower = follower;
        d.qcur = qcur;
        d.pdistnc = pdistnc;
        d.in_sub_step = in_sub_step;
        d.time = time;
        d.stage_dt = stage_dt;
        throw;
    }
    d.follower = follower;
    d.qcur = qcur;
    d.pdistnc = pdistnc;
    d.in_sub_step = in_sub_step;
    d.time = time;
    d.stage_dt = stage_dt;
    return fp;
}

// When the stage has no follower loads nothing is saved, and the destructor then changes nothing.
FollowerAtState::FollowerAtState(Ctx& c, bool at_end) : c_(c) {
    current_follower_stage(c);
    auto& d = c.drv;
    if (!d.follower.active) return;
    engaged_ = true;
    saved_ = d.follower;
    pdistnc_ = d.pdistnc;
    active_ = d.follower.active;
    in_sub_step_ = d.in_sub_step;
    time_ = d.time;
    stage_dt_ = d.stage_dt;
    if (at_end) {
        d.in_sub_step = true;
        d.time = stage_end_time(c);
        d.stage_dt = d.dt;
    } else {
        d.follower.active = false;  // the lists stay: the assembly's follower pass then adds nothing
    }
}

FollowerAtState::~FollowerAtState() {
    if (!engaged_) return;
    auto& d = c_.drv;
    d.follower = std::move(saved_);
    d.pdistnc = std::move(pdistnc_);
    d.follower.active = active_;
    d.in_sub_step = in_sub_step_;
    d.time = time_;
    d.stage_dt = stage_dt_;
}

void add_load_stiffness(const FollowerPattern& fp, long nz, const int* irn, const int* icn, double* val) {
    if (fp.stiffness.empty()) return;
    // The key holds the row in its high 32 bits and the column in its low 32 bits.
    auto key = [](int r, int col) { return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r)) << 32) | static_cast<std::uint32_t>(col); };
    std::unordered_map<std::uint64_t, long> place;
    place.reserve(fp.stiffness.size());
    for (const auto& e : fp.stiffness) place.emplace(key(e.row, e.col), -1);
    for (long k = 0; k < nz; ++k) {
        const int r = std::min(irn[k], icn[k]), col = std::max(irn[k], icn[k]);
        const auto it = place.find(key(r, col));
        // Pairs are matched regardless of triangle, and only the first triplet at a pair receives
        // the value.
        if (it != place.end() && it->second < 0) it->second = k;
    }
    for (const auto& e : fp.stiffness) {
        const long k = place.at(key(e.row, e.col));
        if (k < 0)
            throw fort::FatalStop("the load stiffness of the follower loads couples equations " + std::to_string(e.row) +
                                  " and " + std::to_string(e.col) + ", which the stiffness matrix does not couple");
        val[k] += e.value;
    }
}

}  // namespace eigen
