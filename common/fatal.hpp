// A fatal stop of a program: the message has already been (or is to be) shown,
// and the run ends with a non-zero exit status.
#pragma once
#include <stdexcept>
#include <string>

namespace fort {

struct FatalStop : std::runtime_error {
    // logged: the stopping code has already written its message to the log, which then gets no
    // second copy.
    explicit FatalStop(const std::string& msg, int status = 1, bool logged = false)
        : std::runtime_error(msg), status(status), logged(logged) {}
    int status;
    bool logged;
};

// Bad input found by a reader: file, line and what was expected.
struct InputError : FatalStop {
    InputError(const std::string& file, long line, const std::string& what)
        : FatalStop(file + ", line " + std::to_string(line) + ": " + what), file(file), line(line) {}
    std::string file;
    long line;
};

}  // namespace fort
