// Storage of the shell element routines: current point values shared with the material laws.
#pragma once
#include "common/farray.hpp"

namespace shellel {

using fort::FFixed;

struct ShellElementState {
    // Current point of a shell layer, read by the material laws.
    double tpt = 0;               // temperature at the current thickness point
    FFixed<double, 3, 3> base3;   // local basis of the point, one vector per column (3 = normal)
    FFixed<double, 9, 9> trot;    // component transformation to the axes of base3
};

}  // namespace shellel
