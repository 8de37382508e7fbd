// The stop signals of the generators (a copy of the test process stands for the program) and the
// cut of a file back to its last whole line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "common/stop_cleanup.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"

namespace {

using testfiles::has;
using testfiles::read_text;

void write_text(const std::filesystem::path& f, const std::string& text) {
    const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

}  // namespace

// Every signal a user or a job system sends to end a run removes the temporary file of the run,
// says why the run ended and ends it with 128 plus the signal number.
TEST(StopCleanup, EveryStopSignalRemovesTheTemporaryFiles) {
    const std::pair<int, const char*> signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},
        {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGPWR, "SIGPWR"}, {SIGXCPU, "SIGXCPU"},
    };
    for (const auto& [sig, name] : signals) {
        SCOPED_TRACE(name);
        testfiles::TempDir d("stop_cleanup_test");
        const auto temporary = d.p / ".multex.txt.part";
        write_text(temporary, "a half-made file");
        const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&, sig = sig] {
            fort::install_stop_cleanup("modelgen");
            const fort::TrackedTemporary t(temporary.string());
            ::kill(::getpid(), sig);
            ::_exit(3);
        });
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 128 + sig);
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_EQ(read_text(d.p / "err"), std::string("modelgen: run stopped by ") + name +
                                              "; its temporary files are removed and no file was written\n");
    }
}

// A stop signal that was ignored when the program started (nohup) stays ignored.
TEST(StopCleanup, SignalIgnoredAtTheStartStaysIgnored) {
    testfiles::TempDir d("stop_cleanup_test");
    const auto temporary = d.p / ".multex.txt.part";
    write_text(temporary, "a half-made file");
    const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&] {
        ::signal(SIGUSR1, SIG_IGN);
        fort::install_stop_cleanup("modelgen");
        const fort::TrackedTemporary t(temporary.string());
        ::kill(::getpid(), SIGUSR1);
        ::_exit(3);
    });
    EXPECT_EQ(e.status, 3);
    EXPECT_TRUE(std::filesystem::exists(temporary));
}

// A stop signal blocked in the mask the program started with is unblocked: one sent before the
// handling was installed (waiting) and one sent after both stop the run.
TEST(StopCleanup, SignalBlockedAtTheStartStopsTheRun) {
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "sent before" : "sent after");
        testfiles::TempDir d("stop_cleanup_test");
        const auto temporary = d.p / ".multex.txt.part";
        write_text(temporary, "a half-made file");
        const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&] {
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &term, nullptr);
            if (waiting) ::kill(::getpid(), SIGTERM);
            fort::install_stop_cleanup("modelgen");
            const fort::TrackedTemporary t(temporary.string());
            if (!waiting) ::kill(::getpid(), SIGTERM);
            ::_exit(3);
        });
        EXPECT_EQ(e.status, 128 + SIGTERM);
        // Removed when it was tracked by then.
        EXPECT_EQ(std::filesystem::exists(temporary), waiting);
    }
}

// A file open for writing only, cut back to its last whole line; the next write follows that
// line without a gap. Files without a cut line end stay as they are.
TEST(StopCleanup, CutBackToTheLastWholeLine) {
    const std::string long_tail(10000, 'x');  // the last line end lies more than one read back
    const struct {
        std::string text, kept;
    } cases[] = {
        {"", ""},
        {"one\ntwo\n", "one\ntwo\n"},
        {"one\ntwo\nthr", "one\ntwo\n"},
        {"no line end", ""},
        {"one\n" + long_tail, "one\n"},
        {long_tail + "\n" + long_tail, long_tail + "\n"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text.substr(0, 20));
        testfiles::TempDir d("stop_cleanup_test");
        const auto f = d.p / "saida";
        const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, tc.text.data(), tc.text.size()), static_cast<ssize_t>(tc.text.size()));
        fort::cut_back_to_whole_line(fd);
        ASSERT_EQ(::write(fd, "next\n", 5), 5);
        ::close(fd);
        EXPECT_EQ(read_text(f), tc.kept + "next\n");
    }
}
