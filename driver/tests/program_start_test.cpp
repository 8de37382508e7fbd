// How the built program starts: the name the running process goes by, a start through the dynamic
// loader, a start with standard descriptors closed, a start with stop signals blocked.
#include <gtest/gtest.h>

#include <elf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"

#ifdef SOLVER_EXE
namespace fs = std::filesystem;
using testfiles::has;
using testfiles::Lines;
using testfiles::read_lines;
using testfiles::read_text;

namespace {

struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("program_start_test") {}
};

// The plate example with 200000 steps instead of 2: a run of minutes, stopped by the test.
void make_long_run(const TempDir& d) {
    testfiles::copy_example(d.p, "shell-plate");
    Lines pav = read_lines(d.p / "pavimento.txt");
    const auto stage = std::find(pav.begin(), pav.end(), "4 1 2 0");
    ASSERT_NE(stage, pav.end());
    *stage = "4 1 200000 0";
    testfiles::write_lines(d.p / "pavimento.txt", pav);
}

// Waits (up to five minutes) until the long run has completed its first step: desnov.txt holds a
// line past its header (34 lines) and first list (20 lines).
bool first_step_completed(const TempDir& d) {
    for (int k = 0; k < 30000; ++k) {
        if (read_lines(d.p / "desnov.txt").size() > 54) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits for the child to end, up to ten minutes; one still running then is killed (SIGKILL), so
// that a run the test cannot stop fails the test instead of holding it.
testfiles::ChildEnd wait_or_kill(pid_t pid) {
    for (int k = 0; k < 60000; ++k) {
        int st = 0;
        const pid_t r = ::waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            testfiles::ChildEnd e;
            if (WIFEXITED(st)) e.status = WEXITSTATUS(st);
            if (WIFSIGNALED(st)) e.signal = WTERMSIG(st);
            return e;
        }
        if (r < 0) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    testfiles::wait_child(pid);
    ADD_FAILURE() << "the run went on; killed";
    return {};
}

// The program's interpreter (the dynamic loader named in its PT_INTERP header); empty when it has
// none.
std::string interpreter_of(const std::string& exe) {
    std::ifstream f(exe, std::ios::binary);
    Elf64_Ehdr eh{};
    if (!f.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    for (int k = 0; k < eh.e_phnum; ++k) {
        Elf64_Phdr ph{};
        f.seekg(static_cast<std::streamoff>(eh.e_phoff + static_cast<Elf64_Off>(k) * eh.e_phentsize));
        if (!f.read(reinterpret_cast<char*>(&ph), sizeof ph)) return {};
        if (ph.p_type != PT_INTERP) continue;
        std::string path(ph.p_filesz, '\0');
        f.seekg(static_cast<std::streamoff>(ph.p_offset));
        if (!f.read(path.data(), static_cast<std::streamsize>(path.size()))) return {};
        return path.c_str();  // without its closing NUL
    }
    return {};
}

// The log of a run of the example started as from a shell, to compare a run started otherwise
// with: the same model gives the same log.
std::string reference_log(const std::string& example) {
    TempDir d;
    testfiles::copy_example(d.p, example);
    const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
    EXPECT_EQ(e.status, 0) << read_text(d.p / "console.err");
    return read_text(d.p / "saida");
}

}  // namespace

// A running analysis goes by the name it was started by (the file name of the program): `ps`,
// `pgrep solver` and `killall solver` find it. The OpenMP runtime, where it shows its settings
// (OMP_DISPLAY_ENV), has idle threads sleeping (a spin count of 0), the program's own default.
TEST(ProgramStart, RunningProcessKeepsTheNameItWasStartedBy) {
    TempDir d;
    ASSERT_NO_FATAL_FAILURE(make_long_run(d));
    testfiles::ChildOptions o;
    o.env = {"OMP_DISPLAY_ENV=VERBOSE"};
    const pid_t pid = testfiles::start_child(d.p, SOLVER_EXE, o);
    ASSERT_GT(pid, 0);
    const bool stepped = first_step_completed(d);
    std::string comm = read_text("/proc/" + std::to_string(pid) + "/comm");
    ::kill(pid, SIGTERM);
    const testfiles::ChildEnd e = wait_or_kill(pid);
    ASSERT_TRUE(stepped);
    EXPECT_EQ(e.status, 128 + SIGTERM) << read_text(d.p / "console.err");
    EXPECT_EQ(comm, fs::path(SOLVER_EXE).filename().string().substr(0, 15) + "\n");
    std::string spin;
    for (const auto& l : read_lines(d.p / "console.err"))
        if (has(l, "GOMP_SPINCOUNT")) spin = l;
    if (!spin.empty()) {
        EXPECT_TRUE(has(spin, "'0'")) << spin;
    }
}

#ifdef START_PROBE_EXE
// The program runs itself again (for its thread settings) from the file it checked to be the one
// it runs, not from whatever its start name leads to when it runs it: a file renamed over that
// name in between, as an installation replaces a program, is not run. The process run again keeps
// the name it was started by, also when that is a symbolic link to a file of another name. The
// probe starts as the analysis program does and renames a shell script over its start name
// between the check and the run again.
TEST(ProgramStart, RunsAgainTheFileItCheckedNotOneRenamedOverIt) {
    const char* wait = std::getenv("OMP_WAIT_POLICY");
    const char* blas = std::getenv("OPENBLAS_NUM_THREADS");
    if (wait != nullptr && *wait != '\0' && blas != nullptr && *blas != '\0')
        GTEST_SKIP() << "both thread settings are the user's: the program does not run itself again";
    for (const bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "started through a link" : "started by its file name");
        TempDir d;
        const fs::path start = d.p / "solver", replacement = d.p / "replacement";
        if (through_link) {
            fs::copy_file(START_PROBE_EXE, d.p / "probe-build-17");
            fs::create_symlink(d.p / "probe-build-17", start);
        } else {
            fs::copy_file(START_PROBE_EXE, start);
        }
        const Lines script = {"#!/bin/sh", "echo replacement ran"};
        testfiles::write_lines(replacement, script);
        fs::permissions(replacement, fs::perms::owner_all);
        testfiles::ChildOptions o;
        o.env = {"START_PROBE_REPLACEMENT=" + replacement.string()};
        const testfiles::ChildEnd e = testfiles::run_child(d.p, start.string(), o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 0) << read_text(d.p / "console.err");
        EXPECT_EQ(read_lines(d.p / "console.out"), Lines{"probe run again as solver"});
        // The script did take the name in between.
        EXPECT_EQ(read_lines(start), script);
    }
}
#endif

// Started through the dynamic loader run as a program ("ld.so ./solver"), the run goes through as
// started directly.
TEST(ProgramStart, RunThroughTheDynamicLoader) {
    const std::string loader = interpreter_of(SOLVER_EXE);
    if (loader.empty()) GTEST_SKIP() << "the program names no dynamic loader";
    TempDir d;
    testfiles::copy_example(d.p, "frame-spring");
    testfiles::ChildOptions o;
    o.loader = loader;
    const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE, o);
    EXPECT_EQ(e.status, 0) << read_text(d.p / "console.err");
    EXPECT_EQ(read_text(d.p / "console.err"), "");
    const Lines out = read_lines(d.p / "console.out");
    EXPECT_EQ(std::count(out.begin(), out.end(), " TEMPO DE EXECUCAO"), 1);
    EXPECT_TRUE(read_text(d.p / "saida") == reference_log("frame-spring")) << "saida differs";
}

// Started with its console, its error console or all three standard descriptors closed: the run
// goes through, and no file it opens takes a standard descriptor's place (the lock file stays
// empty, saida holds the log of a run started with all three open, and nothing else).
TEST(ProgramStart, ClosedStandardDescriptorsTakeNoFile) {
    const std::string reference = reference_log("frame-spring");
    const std::vector<int> cases[] = {{1}, {0, 1, 2}, {2}};
    for (const auto& closed : cases) {
        SCOPED_TRACE("closed: " + std::to_string(closed.size()) + " from " + std::to_string(closed.front()));
        TempDir d;
        testfiles::copy_example(d.p, "frame-spring");
        testfiles::ChildOptions o;
        o.closed = closed;
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE, o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(fs::file_size(d.p / "folder.lock"), 0u);
        EXPECT_TRUE(read_text(d.p / "saida") == reference) << "saida differs";
    }
}

// A stop signal blocked in the mask the program starts with stops the run as any stop signal
// does: sent during the run, between two steps (status 128 + the signal number, the console's
// last line names the step not completed); already waiting when the program starts, before the
// first step.
TEST(ProgramStart, StopSignalBlockedAtTheStartStillStopsTheRun) {
    {
        TempDir d;
        ASSERT_NO_FATAL_FAILURE(make_long_run(d));
        testfiles::ChildOptions o;
        o.blocked = {SIGTERM, SIGINT};
        const pid_t pid = testfiles::start_child(d.p, SOLVER_EXE, o);
        ASSERT_GT(pid, 0);
        const bool stepped = first_step_completed(d);
        ::kill(pid, SIGTERM);
        const testfiles::ChildEnd e = wait_or_kill(pid);
        ASSERT_TRUE(stepped);
        EXPECT_EQ(e.status, 128 + SIGTERM) << read_text(d.p / "console.err");
        const Lines out = read_lines(d.p / "console.out");
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(has(out.back(), "run interrupted by SIGTERM at step ")) << out.back();
    }
    {
        TempDir d;
        ASSERT_NO_FATAL_FAILURE(make_long_run(d));
        testfiles::ChildOptions o;
        o.blocked = {SIGTERM};
        o.pending = {SIGTERM};
        const testfiles::ChildEnd e = wait_or_kill(testfiles::start_child(d.p, SOLVER_EXE, o));
        EXPECT_EQ(e.status, 128 + SIGTERM) << read_text(d.p / "console.err");
        const Lines out = read_lines(d.p / "console.out");
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(has(out.back(), "run interrupted by SIGTERM before the first step")) << out.back();
    }
}

#endif
