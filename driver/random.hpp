// Pseudo-random numbers: multiplicative congruential generator modulo 2^32 with multiplier
// 9228907, its state held as two 16-bit halves in reals and updated exactly.
#pragma once
#include "driver/driver_state.hpp"

namespace driver {

// Not called by the analysis.
// Next uniform real: in [0, 1) when k >= 0, in [-1, 1) when k < 0.
double aleatr(DriverState& d, int k);
// Not called by the analysis.
// Next uniform integer in 1..max.
void aleati(DriverState& d, int max, int& nrand);
// Not called by the analysis.
// Current halves of the state.
void semler(const DriverState& d, int& is1, int& is2);
// Not called by the analysis.
// Sets the halves of the state.
void semdef(DriverState& d, int is1, int is2);

}  // namespace driver
