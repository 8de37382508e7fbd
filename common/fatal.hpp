// A fatal stop of a program: the message has already been (or is to be) shown,
// and the run ends with a non-zero exit status.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fort {

struct FatalStop : std::runtime_error {
    // logged: the stopping code has already written its message to the log, which then gets no
    // second copy.
    explicit FatalStop(const std::string& msg, int status = 1, bool logged = false)
        : std::runtime_error(msg), status(status), logged(logged) {}
    int status;
    bool logged;
    // A symptom met in the configuration the analysis is working on (an element turned inside out
    // in its current configuration, a factorisation of the tangent or an increment that fails).
    // Where that configuration is an iterate of a step's Newton iterations rather than a real
    // state, it says that the iterations ran away: the analysis ends the step as one that did not
    // converge instead of stopping (driver/newton.hpp).
    bool runaway_symptom = false;
    // Lines (unit, text) the stopping code could not write yet: a stop raised inside a parallel
    // region, where the units are shared, carries its lines here, and the code that rethrows it
    // after the region writes them first (fort::write_pending, common/units.hpp).
    std::vector<std::pair<int, std::string>> pending;
};

// The stop s marked as a runaway symptom (FatalStop::runaway_symptom).
inline FatalStop runaway_symptom(FatalStop s) {
    s.runaway_symptom = true;
    return s;
}

// Bad input found by a reader: file, line and what was expected.
struct InputError : FatalStop {
    InputError(const std::string& file, long line, const std::string& what)
        : FatalStop(file + ", line " + std::to_string(line) + ": " + what), file(file), line(line) {}
    std::string file;
    long line;
};

}  // namespace fort
