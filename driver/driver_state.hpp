// Storage of the analysis driver: counters of the run, stage data, equation vectors of the time
// integration and the sparse system.
#pragma once
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "driver/routine_table.hpp"
#include "driver/sparse_solver.hpp"

struct Ctx;

namespace driver {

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
    // Time laws of the stage (11 coefficients each): base movement, nodal loads, follower nodal
    // loads, shell distributed loads, follower shell loads, frame distributed loads.
    fort::FFixed<double, 11> cbase, ccarga, cncons, cdist, cdistnc, cdistp;

    // Newton iterations: increment norm of the last iteration.
    double erro = 0;
    // Steps of the run whose iterations reached the limit without meeting the tolerance.
    int unconverged_steps = 0;

    // Nodes with a skew support: number of usable boundary-condition entries at each node, and
    // the entries of node n in order as bclist(bcptr(n)..bcptr(n+1)-1); refreshed every step.
    fort::Arr1<int> nbcnode, bcptr, bclist;
};

}  // namespace driver
