// A program that starts as the analysis program does, through driver::default_thread_settings,
// with a callback between the check of the file it was started from and the run of that file
// again: the callback renames the file named by START_PROBE_REPLACEMENT over the name the probe
// was started by, as an installation replaces a program while it starts. The test of the program
// start runs it (driver/tests/program_start_test.cpp).
// Its console: "probe run again as <the process's name>" from the image that runs again, "probe not
// run again" when default_thread_settings returned.
#include <sys/auxv.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>

#include "driver/pass_threads.hpp"

namespace {

void replace_started_file() {
    const char* replacement = std::getenv("START_PROBE_REPLACEMENT");
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (replacement != nullptr && started != nullptr) std::rename(replacement, started);
}

}  // namespace

int main(int, char** argv) {
    // As the analysis program: the thread settings first, in the image run again too.
    const bool again = std::getenv("START_PROBE_STARTED") != nullptr;
    setenv("START_PROBE_STARTED", "1", 1);
    driver::default_thread_settings(argv, again ? nullptr : replace_started_file);
    if (!again) {
        std::printf("probe not run again\n");
        return 2;
    }
    char name[17] = {};
    prctl(PR_GET_NAME, name);
    std::printf("probe run again as %s\n", name);
    return 0;
}
