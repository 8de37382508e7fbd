// The analysis program: no arguments; works on the fixed files of the working folder. One run of
// the three programs per folder: the folder's lock is taken before any other file is opened.
#include <cstdio>
#include <iostream>
#include <memory>
#include <exception>
#include <xmmintrin.h>
#include <pmmintrin.h>

#include "common/fatal.hpp"
#include "common/folder_lock.hpp"
#include "driver/analise.hpp"
#include "driver/interrupt.hpp"
#include "driver/pass_threads.hpp"
#include "model/context.hpp"

namespace {

// The earliest code of the process, before the libraries' initialisers and main: a standard
// descriptor the program was started without gets /dev/null, before any file is opened (the lock
// file, a library's own file) and takes its number. Where /dev/null cannot be opened, the folder's
// lock says so and stops the run.
void standard_descriptors(int, char**, char**) { fort::open_standard_descriptors(); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const standard_descriptors_entry)(int, char**, char**) =
    standard_descriptors;

}  // namespace

int main(int, char** argv) {
    // Idle OpenMP threads sleep and OpenBLAS starts with one thread, unless the user chose otherwise
    // (may run the program again).
    driver::default_thread_settings(argv);
    // Denormal results flushed to zero and denormal operands read as zero, for the whole run.
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
    driver::install_stop_handlers();
    // OMP_NUM_THREADS set: every pass on that many threads; not set: as many as its work pays for.
    driver::choose_threads_from_environment();
    std::unique_ptr<fort::FolderLock> lock;
    try {
        lock = std::make_unique<fort::FolderLock>(".", "solver");
    } catch (const fort::FatalStop& e) {
        std::cerr << e.what() << '\n';
        return e.status != 0 ? e.status : 1;
    }
    auto ctx = std::make_unique<Ctx>();
    return driver::run_program(*ctx);
}
