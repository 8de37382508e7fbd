// The thread check's self-check only (scripts/tsan.sh): in the one source file that a self-check
// build compiles with TSAN_PLANTED_RACE (CMake option of that name), planted_shared_write(v) writes
// v, unsynchronised, to a location every thread shares, which the sanitizer must report. In every
// other build it does nothing.
#pragma once

#ifdef TSAN_PLANTED_RACE
inline volatile int planted_shared_location = 0;
static inline void planted_shared_write(int v) { planted_shared_location = v; }
#else
static inline void planted_shared_write(int) {}
#endif
