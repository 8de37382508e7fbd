// Storage of the analysis driver: counters of the run, stage data, equation vectors of the time
// integration and the sparse system.
#pragma once
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "driver/sparse_solver.hpp"

struct Ctx;

namespace driver {

// Element and joint routines called by the assembly. The element subsystems provide them; while
// one is not set, elements of that kind contribute nothing.
struct ElementRoutines {
    void (*elcas)(Ctx&) = nullptr;                // shell element iel into kcas, fcas
    void (*elport)(Ctx&) = nullptr;               // frame element iel into kpor, fpor
    void (*ligang)(Ctx&, int n, int j) = nullptr;  // joint item j of node n
    void (*monlig)(Ctx&, int n, int j) = nullptr;  // its forces into fint, tangent into krow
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
    // Element routines the assembly calls.
    ElementRoutines elem;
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

    // shared with stage reader
    int npt = 0;
};

}  // namespace driver
