// Storage of the analysis driver: counters of the run, stage data, equation vectors of the time
// integration and the sparse system.
#pragma once
#include <string>

#include "common/farray.hpp"

namespace driver {

struct DriverState {
    // Counters of the run: global step, step within the stage, iteration within the step.
    int passo = 0, ipasso = 0, ia = 0;
    double pi = 3.141592653589793;
    // Wall clock at start and end: hours, minutes, seconds, hundredths.
    short hora0 = 0, min0 = 0, seg0 = 0, cent0 = 0;
    short hora1 = 0, min1 = 0, seg1 = 0, cent1 = 0;
    // Names of six input files, 30 characters padded with blanks.
    std::string arq_pavimento, arq_sec_casca, arq_sec_portico, arq_tp, arq_tc, arq_mola;

    // shared with stage reader
    int npt = 0;

    // shared with time stepping
    fort::Arr1<double> qcur, xprev, dxstep, fext;  // (ndof)
};

}  // namespace driver
