// The follower loads of a stage in the buckling problem. A follower load (shell pressure along the
// current normal, frame follower loads on the current section vectors) changes with the positions:
// its load stiffness K_f = dP_f/dq scales with the load factor like the stresses' geometric
// stiffness, so the buckling problem of the pattern P = P_dead + P_f becomes
//   (K0 + lambda (K_sigma + K_L)) phi = 0,   K_L = -(K_f + K_f^T) / 2,
// K_f that of the stage's follower loads at its last step, at the positions of the analysis. The
// symmetric part is the whole of K_f where the load has a potential: a pressure on a closed surface
// or on one whose boundary does not move (a ring, a cylinder in plane strain), a follower moment in
// a plane. Elsewhere its skew part, left out, makes the problem non-self-adjoint (flutter), which a
// symmetric eigen-problem does not represent.
#pragma once
#include <vector>

#include "driver/follower_state.hpp"
#include "model/context.hpp"

namespace eigen {

// The stage's follower pattern at one set of positions.
struct FollowerPattern {
    struct Entry {
        int row = 0, col = 0;  // equation numbers, 1-based, both free
        double value = 0;      // minus the symmetric part of the load stiffness there
    };
    bool active = false;          // a follower load acts in the stage (else the rest is empty)
    std::vector<double> load;     // P_f at the stage's last step on the free equations (0-based, ndof)
    std::vector<Entry> stiffness;  // K_L, each unordered pair of equations once: row <= col
};

// The follower loads of the current stage at the time of its last step (npt dt) and at positions
// q: their nodal vector and K_L. Leaves the run's follower state and positions as it found them.
FollowerPattern follower_pattern(Ctx& c, const fort::Arr1<double>& q);

// While it lives, the assemblies of the eigen-analysis form the tangent of a state at the load
// factor the analysis counts from: at the reference positions no follower load acts (their load
// stiffness belongs to the problem's lambda term), at the end of a stage the follower loads act at
// the law values of the stage's last step (not at the time the stepping loop left behind).
// Does nothing when no follower load acts in the stage.
class FollowerAtState {
public:
    FollowerAtState(Ctx& c, bool at_end);
    ~FollowerAtState();
    FollowerAtState(const FollowerAtState&) = delete;
    FollowerAtState& operator=(const FollowerAtState&) = delete;

private:
    Ctx& c_;
    bool engaged_ = false;
    driver::FollowerState saved_;  // the follower state and vector the assemblies overwrite
    fort::Arr1<double> pdistnc_;
    bool active_ = false, in_sub_step_ = false;
    double time_ = 0, stage_dt_ = 0;
};

// Adds the entries of K_L to a matrix held as the assembly's list of entries (upper or lower
// triangle with the diagonal, 1-based positions irn, icn of nz entries, values val): each to the
// first entry at its pair of equations. A pair the assembly's pattern does not hold stops the run.
void add_load_stiffness(const FollowerPattern& fp, long nz, const int* irn, const int* icn, double* val);

}  // namespace eigen
