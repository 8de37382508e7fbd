// State of the line search of the Newton iterations (driver/line_search.hpp): what the control
// file sets it to, and what it keeps of the last correction to judge it at the next iterate.
#pragma once
#include <string>

#include "common/farray.hpp"

namespace driver {

struct LineSearchState {
    // controle.txt "line-search": -1 without the record (on under the return mapping, off under
    // the damage update), 0 off, 1 on; the record's file and line, for the message that refuses
    // "on" under the damage update.
    int setting = -1;
    std::string file;
    long line = 0;
    // The residual of the last iterate (by equation), kept through its solve for the energy of
    // the correction solved from it.
    fort::Arr1<double> residual;
    // The last correction while it waits for its judgement at the next iterate (pending): the
    // parameters it was added to (in the axes of the equations, before the update), the correction
    // itself, and the energy of the residual along it, g(0) = correction . residual.
    fort::Arr1<double> base, direction;
    double energy0 = 0.0;
    bool pending = false;
};

}  // namespace driver
