// The thread check's self-check only (scripts/tsan.sh): in a build whose CMake option
// TSAN_PLANTED_RACE names a family, planted_shared_write(family, v) in that family's element
// routine writes v, unsynchronised, to a location every thread shares, which the sanitizer must
// report. In every other build, and for the other families, it does nothing.
#pragma once
#include "planted_race_family.hpp"

enum class PlantedFamily { shell = 1, frame = 2, joint = 3 };

inline volatile int planted_shared_location = 0;

template <class Index>
inline void planted_shared_write(PlantedFamily family, Index v) {
    if (PLANTED_RACE_FAMILY != 0 && static_cast<int>(family) == PLANTED_RACE_FAMILY)
        planted_shared_location = static_cast<int>(v);
}
