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
    // Lines (unit, text) the stopping code could not write yet: a stop raised inside a parallel
    // region, where the units are shared, carries its lines here, and the code that rethrows it
    // after the region writes them first (fort::write_pending, common/units.hpp).
    std::vector<std::pair<int, std::string>> pending;
};

// Bad input found by a reader: file, line and what was expected.
struct InputError : FatalStop {
    InputError(const std::string& file, long line, const std::string& what)
        : FatalStop(file + ", line " + std::to_string(line) + ": " + what), file(file), line(line) {}
    std::string file;
    long line;
};

}  // namespace fort
