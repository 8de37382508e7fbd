// Storage of the analysis driver: counters of the run, stage data, the vectors by equation of the
// time integration and the sparse system.
#pragma once
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "driver/follower_state.hpp"
#include "driver/line_search_state.hpp"
#include "driver/routine_table.hpp"
#include "driver/sparse_solver.hpp"
#include "driver/time_tables.hpp"

struct Ctx;

namespace driver {

using fort::Arr1;
using fort::Arr2;

// Every step runs at least this many Newton iterations (ia = 0 .. 3), whatever its error.
constexpr int minimum_iterations = 4;

// Arc-length control of one static stage (controle.txt, keyword arclength; driver/path_control.hpp).
struct ArcLengthStage {
    double length = 0;             // the first increment's arc length, in the model's length units; 0: load control
    int increments = 0;            // the most increments of the stage (0: its npt)
    bool stop_at_factor = false;   // stop once the load factor reaches `factor`
    double factor = 0;
    int node = 0, parameter = 0;   // the followed node parameter, written to the path file (0: none)
    bool stop_at_value = false;    // stop once the followed parameter's displacement reaches `value` in size
    double value = 0;
    int desired_iterations = 6;    // the iterations an increment should take: the arc adapts to them
    double largest = 0;            // the largest arc an increment may take (0: 10 times the first)
};

struct DriverState {
    // Counters of the run: global step, step within the stage, iteration within the step.
    int passo = 0, ipasso = 0, ia = 0;
    double pi = 3.141592653589793;
    // Wall clock at start and end: hours, minutes, seconds, hundredths.
    short hora0 = 0, min0 = 0, seg0 = 0, cent0 = 0;
    short hora1 = 0, min1 = 0, seg1 = 0, cent1 = 0;

    // Sparse system: order and number of stored entries, set by the assembly.
    int N = 0;
    long NZ = 0;
    // Routines of the solution loop, the elements, the joints and the result files.
    RoutineTable rt;
    // Assembly bookkeeping: which equations took part in the matrix (restraint code 0) when the
    // pattern was built, and the columns of krow written for the node in hand.
    std::vector<char> patfree;
    std::vector<int> krowcols;
    std::vector<char> krowmark;
    // The node walk runs on several threads: thread 0 uses krow, krowcols and krowmark, thread t
    // the row block rowblocks[t - 1], which holds only the columns written for the node in hand
    // (a node couples to a few hundred equations, not to all ndof). nodefirst(n) is the first
    // stored entry of node n (the entries of node n are nodefirst(n) .. nodefirst(n + 1) - 1), set
    // with the pattern.
    // Each block on cache lines of its own: the threads change their blocks' vectors all the time.
    struct alignas(64) RowBlock {
        int nrow = 0;                // rows of every column (the extent 1 of krow)
        std::vector<double> values;  // (nrow, columns in use) column by column, set to zero when a
                                     // column is added; room for the busiest node so far
        std::vector<int> place;      // (ndof + 1): column of values holding equation col, 0 when none
        std::vector<int> cols;       // equations in use, in the order they were added
    };
    std::vector<RowBlock> rowblocks;
    std::vector<long> nodefirst;
    // Sparse solver sizes and arrays (allocated by allocate_driver_arrays).
    long LA = 0;                       // capacity of the triplet arrays
    long LIW = 0;                      // integer workspace size of the solver's formula; computed, not used
    Arr1<int> irn, icn;                // (LA): row and column equation of each stored entry (upper triangle)
    Arr1<double> a27;                  // (LA): value of each stored entry
    // Declared by the data model and used by no routine (the sparse solver keeps its own
    // workspace, pivot sequence and tree data): never allocated. The assembly keeps no node and
    // row of each stored entry either: it finds each node's entries through nodefirst and their
    // rows from irn and the node's equations.
    Arr1<int> iw27, iw1;
    Arr1<double> w27;
    Arr2<int> ikeep;
    Arr1<double> rhs27;                // (ndof): right-hand side / solution of the solver
    Arr2<double> krow;                 // (largest ndofn, ndof): rows of the node being assembled

    // Vectors by equation (ndof each, allocated by allocate_driver_arrays).
    // qcur current parameters; xprev those at the start of the step; dxstep their change over the
    // step; dx right-hand side in, increment out; vcur velocities; acel, acelnew accelerations and
    // the corrector's new ones; rn, qn Newmark predictor vectors of the velocity and acceleration
    // updates; fext external forces of the step; fint assembled internal and inertia forces;
    // fglob3 cleared by the assembly, work vector of the conjugate-gradient solver
    Arr1<double> qcur, xprev, dxstep, dx, vcur, acel, acelnew, rn, qn, fext, fint, fglob3;
    // wsv1..3 conjugate-gradient work; urec prescribed settlements; pnod prescribed nodal loads;
    // pdist, pdistp shell and frame distributed loads as nodal vectors; pdistnc non-conservative
    // distributed loads; pncons non-conservative nodal loads
    Arr1<double> wsv1, wsv2, wsv3, urec, pnod, pdist, pdistp, pdistnc, pncons;
    // 1: equation prescribed in the current stage (2: neither loaded nor moved); 1: clamped by the impact cube
    Arr1<int> dof_fixed, dof_contact;
    // How far the impact clamp of the last iteration moved each equation (clamped minus unclamped
    // value; zero where it moved nothing): the corrector takes the acceleration of a held equation
    // at its unclamped position
    Arr1<double> clamp_move;
    // The length by which the increment of each equation counts in the convergence norm (1 for a
    // position; see increment_lengths in driver/newton.hpp). Not allocated: every increment
    // counts as it stands.
    Arr1<double> dof_length;

    // Sparse solver: relative pivot threshold and the solver keeping its analysis between calls.
    fort::FFixed<double, 5> cntl;
    SparseSolver sps;

    // Random-number source: high and low 16-bit halves of the state.
    double seed1 = 21845.0, seed2 = 21845.0;

    // Names of six input files, 30 characters padded with blanks.
    std::string arq_pavimento, arq_sec_casca, arq_sec_portico, arq_tp, arq_tc, arq_mola;

    // Stage data: record counts, steps, Newmark parameters and time step of the current stage.
    int nnr = 0, nnc = 0, npt = 0, nncons = 0;
    double beta = 0, gama = 0, dt = 0;
    // Stage blocks read so far: after the last one the model file should end.
    int stages_read = 0;
    // Time laws of the stage (11 coefficients each): base movement, nodal loads, follower nodal
    // loads, shell distributed loads, follower shell loads, frame distributed loads.
    fort::FFixed<double, 11> cbase, ccarga, cncons, cdist, cdistnc, cdistp;
    // Follower loads acting in the iterations: their elements and nodes, law values and load
    // stiffness (driver/follower.hpp).
    FollowerState follower;
    // Tabulated time laws named in the control file (driver/time_tables.hpp).
    TimeTableState tables;

    // Newton iterations: increment norm of the last iteration.
    double erro = 0;
    // The line search along the Newton corrections (driver/line_search.hpp).
    LineSearchState line_search;
    // Steps of the run whose iterations reached the limit without meeting the tolerance.
    int unconverged_steps = 0;
    // Whether the current step starts from the state of a step that ended above the tolerance
    // (an iterate, not a converged state).
    bool start_is_iterate = false;
    // The step whose iterations ran away, which ended the run (0: none; see newton_iterations).
    int runaway_step = 0;
    // The first step whose first iteration met a singular tangent matrix (0: none), and how much
    // its solve magnified the load (see ressis): a later stop names it as the likely cause.
    int singular_tangent_step = 0;
    double singular_tangent_gain = 0;
    // The reference of the convergence norm where the free equations' reference positions give
    // none (see erroit): the size of the model, the RMS distance of its nodes' reference positions
    // from their centroid (negative until first needed), and the increment of the step's first
    // iteration (sum of squares).
    double model_size = -1.0, first_increment = 0.0;
    // The last factorisation of the step had negative pivots: how many (0: none, or positive
    // definite); steps of the run that ended so.
    int step_negative_pivots = 0, unstable_steps = 0;

    // Reactions of the last output step (output/reactions.hpp): by equation (ndof, zero on every
    // equation that is not prescribed), what the supports exert on the structure at each
    // prescribed equation, in the axes the equation has (the local axes of a skew support); the
    // sums of the position reactions along global x, y, z and the moment about the origin of
    // every reaction (positions and section vectors), at the current positions.
    Arr1<double> reaction;
    double reaction_sum[3] = {0, 0, 0}, reaction_moment[3] = {0, 0, 0};
    // The load factor of the step last completed: 1 in a load-controlled stage (its loads as the
    // time laws give them), the factor the path following found in an arc-length stage.
    double load_factor = 1.0;

    // Arc-length control by stage (nfc; unallocated: every stage is load-controlled), and while an
    // arc-length stage runs: the loads at the stage's start (p0) and their change over the stage
    // (pref), by equation, both in the axes of the equations; the last increment's change of the
    // parameters (for the predictor's sign); the current arc length.
    fort::Arr1<ArcLengthStage> arclength;
    bool arc_active = false;
    Arr1<double> arc_p0, arc_pref, arc_last;
    double arc_ds = 0, arc_last_factor = 0;
    // The last increment's predictor: the sign of its load factor change (+1 or -1, 0 before the
    // stage's first increment) and the negative pivots of the tangent it was taken on.
    int arc_sense = 0, arc_pivots = 0;

    // Cut-back of steps (driver/cutback.hpp). By stage (nfc each; unallocated: the defaults):
    // 1 a step that fails is taken again in smaller sub-steps (the default), 0 it is accepted at
    // the iteration limit as it stands; the smallest fraction of the stage's step a sub-step may
    // have.
    Arr1<int> cutback_on;
    Arr1<double> cutback_smallest;
    // While a step is taken in sub-steps (in_sub_step), the stage time at the end of the sub-step
    // being solved, at which the time laws are evaluated (dt then holds the sub-step's size).
    bool in_sub_step = false;
    double time = 0;
    // The stage's own time step while a step runs in sub-steps (dt is then the sub-step's).
    double stage_dt = 0;
    // Set while the step being solved may be taken again: newton_iterations then leaves a failure
    // to its caller (step_failure 1: the iteration limit, 2: iterations that ran away, with the
    // symptom in step_failure_text) instead of accepting the step or ending the run.
    bool may_retry = false;
    int step_failure = 0;
    std::string step_failure_text;
    // Steps of the run that were cut back, and sub-steps they took.
    int cut_steps = 0;
    long sub_steps = 0;
    // The sub-step the next step of the stage starts with, as a fraction of the stage's step (1:
    // whole steps), and how many sub-steps in a row have converged easily.
    double step_fraction = 1.0;
    int easy_sub_steps = 0;

    // Nodes with a skew support: number of usable boundary-condition entries at each node, and
    // the entries of node n in order as bclist(bcptr(n)..bcptr(n+1)-1); refreshed every step.
    fort::Arr1<int> nbcnode, bcptr, bclist;
};

// The stage time at the end of the step or sub-step being solved: ipasso dt, or the end of the
// sub-step while a step is taken in sub-steps.
inline double step_time(const DriverState& d) { return d.in_sub_step ? d.time : d.ipasso * d.dt; }

// Allocates the sparse arrays (LA entries), rhs27, krow (nrow rows) and the vectors by equation
// (ndof each, zeroed), after LA is set. iw27, w27, iw1 and ikeep stay unallocated.
void allocate_driver_arrays(DriverState& d, long ndof, long nrow);

}  // namespace driver
