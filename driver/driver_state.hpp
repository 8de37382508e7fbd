// Storage of the analysis driver: counters of the run, stage data, equation vectors of the time
// integration and the sparse system.
#pragma once
#include "common/farray.hpp"

namespace driver {

struct DriverState {
    // Counters of the run: global step, step within the stage, iteration within the step.
    int passo = 0, ipasso = 0, ia = 0;
    double pi = 3.141592653589793;
    // Wall clock at start and end: hours, minutes, seconds, hundredths.
    short hora0 = 0, min0 = 0, seg0 = 0, cent0 = 0;
    short hora1 = 0, min1 = 0, seg1 = 0, cent1 = 0;
};

}  // namespace driver
