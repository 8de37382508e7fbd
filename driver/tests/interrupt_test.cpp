// The stop requests of the analysis program, in a copy of the test process that stands for it:
// repeated stop signals, and the escape of a run that does not stop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <cholmod.h>

#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"
#include "driver/interrupt.hpp"
#include "driver/sparse_solver.hpp"

namespace {

using testfiles::has;
using testfiles::read_text;

// Opens f with the given access and writes text to it; the descriptor stays open.
int open_with(const std::filesystem::path& f, int access, const char* text) {
    const int fd = ::open(f.c_str(), access | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && ::write(fd, text, std::char_traits<char>::length(text)) < 0) return -1;
    return fd;
}

void sleep_seconds(double s) {
    timespec t{static_cast<time_t>(s), static_cast<long>((s - static_cast<long>(s)) * 1e9)};
    while (::nanosleep(&t, &t) != 0) {
    }
}

}  // namespace

// Stop signals that follow the first within the grace (`timeout` sends SIGTERM twice, a double or
// triple Ctrl-C): the process goes on and the request keeps the first signal, for the time loop
// to stop the run at a whole record.
TEST(StopRequest, RepeatedSignalsOnlyRepeatTheRequest) {
    const int bursts[][3] = {{SIGTERM, SIGTERM, SIGTERM}, {SIGINT, SIGINT, SIGINT}, {SIGINT, SIGTERM, SIGQUIT}};
    for (const auto& burst : bursts) {
        SCOPED_TRACE(burst[0]);
        testfiles::TempDir d("interrupt_test");
        const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&] {
            driver::install_stop_handlers();
            for (const int sig : burst) ::kill(::getpid(), sig);
            ::_exit(driver::stop_signal == burst[0] ? 0 : 2);
        });
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(read_text(d.p / "err"), "");
    }
}

// A run that has not stopped when a stop signal comes again after the grace ends at once, but
// only with whole lines: the files it has open for writing only are cut back to their last whole
// line, a file open for reading and writing (the folder's lock file) is left alone, and the line
// on the error console names the signal. The status is 128 plus the number of the later signal.
TEST(StopRequest, LaterSignalEndsARunThatDoesNotStopAtAWholeLine) {
    testfiles::TempDir d("interrupt_test");
    const auto result = d.p / "desnov.txt", other = d.p / "esforcos1.txt", lock = d.p / "folder.lock";
    const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&] {
        driver::install_stop_handlers();
        if (open_with(result, O_WRONLY, "line 1\nline 2\nline") < 0 || open_with(other, O_WRONLY, "whole\n") < 0 ||
            open_with(lock, O_RDWR, "kept\nas it is") < 0)
            ::_exit(2);
        ::kill(::getpid(), SIGTERM);
        sleep_seconds(driver::kStopGraceSeconds + 0.2);
        ::kill(::getpid(), SIGUSR1);
        ::_exit(3);  // the set-up loop that does not look at the request
    });
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, 128 + SIGUSR1);
    EXPECT_EQ(read_text(result), "line 1\nline 2\n");
    EXPECT_EQ(read_text(other), "whole\n");
    EXPECT_EQ(read_text(lock), "kept\nas it is");
    const std::string err = read_text(d.p / "err");
    EXPECT_TRUE(has(err, "run ended at once by SIGUSR1")) << err;
    EXPECT_TRUE(has(err, "cut back to its last whole line")) << err;
}

// The sparse library orders large matrices with METIS, which sets a SIGTERM handler of its own for
// its work and restores the previous one with one-shot semantics. After an ordering by METIS (of
// the five-point Laplacian of a 30 x 30 grid, forced here as on a large model) every stop signal
// keeps the program's handler with its own settings, and SIGTERM twice (as `timeout` sends it)
// only repeats the request, as before any library call. A library's call of signal() for a stop
// signal leaves the program's handler in force.
TEST(StopRequest, SignalsAfterAnOrderingByMetisOnlyRepeatTheRequest) {
    testfiles::TempDir d("interrupt_test");
    const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&] {
        driver::install_stop_handlers();
        struct sigaction before[2] {};
        const int watched[2] = {SIGTERM, SIGINT};
        for (int k = 0; k < 2; ++k) ::sigaction(watched[k], nullptr, &before[k]);
        constexpr int g = 30, n = g * g;
        std::vector<int> irn, icn;
        std::vector<double> a;
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j) {
                const int p = i * g + j + 1;
                irn.push_back(p), icn.push_back(p), a.push_back(4.0);
                if (j + 1 < g) irn.push_back(p), icn.push_back(p + 1), a.push_back(-1.0);
                if (i + 1 < g) irn.push_back(p), icn.push_back(p + g), a.push_back(-1.0);
            }
        {
            driver::SparseSolver s;
            s.set_mode(driver::SparseSolver::Mode::cholesky_only);
            s.set_cholesky_ordering(CHOLMOD_METIS);
            s.analyse(n, static_cast<long>(a.size()), irn.data(), icn.data());
            s.factorise(a.data());
            std::vector<double> b(n, 1.0);
            s.solve(b.data());
        }
        for (int k = 0; k < 2; ++k) {
            struct sigaction after {};
            ::sigaction(watched[k], nullptr, &after);
            if (after.sa_handler != before[k].sa_handler || after.sa_flags != before[k].sa_flags ||
                !sigismember(&after.sa_mask, SIGTERM) || !sigismember(&after.sa_mask, SIGINT))
                ::_exit(3);
        }
        if (::signal(SIGTERM, SIG_DFL) != before[0].sa_handler) ::_exit(4);
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGTERM);
        ::_exit(driver::stop_signal == SIGTERM ? 0 : 2);
    });
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(read_text(d.p / "err"), "");
}
