// The number of lists that a viewer file announces in its counts line.
#pragma once
#include <cstdlib>

namespace output {

// (npt / |nprint|) * k in integer arithmetic (quotient truncated): npt steps of the load stage in
// progress, output interval nprint, k lists per output step. The magnitude of nprint is used (a
// negative interval writes every step, but the count follows its size), and nprint = 0 (only the
// first step writes) announces 0 lists: nothing divides by zero.
inline long announced_lists(long npt, long nprint, long k) {
    if (nprint == 0) return 0;
    return npt / std::labs(nprint) * k;
}

}  // namespace output
