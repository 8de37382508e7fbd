// Whole runs of the built program that end otherwise than complete: a result file that cannot be
// written (a full disk, a file-size limit, a console piped into a program that has ended), a stop
// asked for by a signal, a model too large for the memory, a run in a folder where one of the
// programs is running.
// None of them may end with exit status 0 or with the closing lines of a complete run.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/fatal.hpp"
#include "common/folder_lock.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"

#ifdef SOLVER_EXE
namespace fs = std::filesystem;
using testfiles::has;
using testfiles::Lines;
using testfiles::read_lines;
using testfiles::read_text;
using testfiles::write_lines;

namespace {

struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("run_stops_test") {}
};

void copy_example(const TempDir& d, const std::string& name) { testfiles::copy_example(d.p, name); }

bool closing_lines_written(const TempDir& d) {
    const Lines out = read_lines(d.p / "console.out");
    return std::count(out.begin(), out.end(), " TEMPO DE EXECUCAO") != 0;
}

// Whether a file is empty or ends with a whole line.
bool ends_with_whole_line(const fs::path& f) {
    const std::string t = read_text(f);
    return t.empty() || t.back() == '\n';
}

// The plate example with 200000 steps instead of 2, every step an output step: a run of minutes.
void make_long_run(const TempDir& d) {
    copy_example(d, "shell-plate");
    Lines pav = read_lines(d.p / "pavimento.txt");
    const auto stage = std::find(pav.begin(), pav.end(), "4 1 2 0");
    ASSERT_NE(stage, pav.end());
    *stage = "4 1 200000 0";
    write_lines(d.p / "pavimento.txt", pav);
}

// Waits (up to five minutes) until the long run has completed its first step: desnov.txt, whose
// lists are written once a step has converged, holds a line past its header (34 lines) and first
// list (20 lines). What the file holds on the disk, not what the console shows: the wait does not
// depend on when the program's buffers go to the disk.
bool first_step_completed(const TempDir& d) {
    for (int k = 0; k < 30000; ++k) {
        if (read_lines(d.p / "desnov.txt").size() > 54) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// A result file on a disk that fills up. /dev/full refuses every write ("No space left on
// device"), so a file linked to it fails at its first buffer. A disk that fills during the last
// output steps is a limit on the size of every file one byte below the final size of the largest
// file of the run: every write succeeds but that file's last, made when it is closed at the end
// of the run. Either way the run must stop with the file named, on the error console and (when
// saida is not the file) in saida, with a non-zero status and without its closing lines.
TEST(SolverRunStops, ResultFileOnAFullDiskIsAWriteError) {
    struct Case {
        const char* example;
        const char* file;  // "console": the console
        bool fills_at_end;  // the size limit; otherwise the file (or console) goes to /dev/full
    };
    const Case cases[] = {
        {"shell-plate", "saida", true},          {"frame-spring", "fort.500", true},
        {"shell-plate", "saida", false},         {"shell-plate", "desnov.txt", false},
        {"shell-plate", "esforcos1.txt", false}, {"shell-plate", "esforcos2.txt", false},
        {"frame-spring", "esfport1.txt", false}, {"frame-spring", "esfport2.txt", false},
        {"shell-plate", "console", false},
        // `solver | head` once head has ended: the console is a pipe without reader.
        {"shell-plate", "console pipe", false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.example) + " " + tc.file + (tc.fills_at_end ? " fills at the end" : " on /dev/full"));
        const std::string file = tc.file;
        testfiles::ChildOptions o;
        TempDir d;
        copy_example(d, tc.example);
        if (tc.fills_at_end) {
            // The sizes of a complete run: the file must be the largest of them.
            TempDir full;
            copy_example(full, tc.example);
            ASSERT_EQ(testfiles::run_child(full.p, SOLVER_EXE).status, 0);
            std::uintmax_t largest = 0;
            std::string largest_name;
            for (const auto& e : fs::directory_iterator(full.p))
                if (e.is_regular_file() && e.file_size() > largest) {
                    largest = e.file_size();
                    largest_name = e.path().filename().string();
                }
            ASSERT_EQ(largest_name, file);
            o.file_size = static_cast<long long>(largest) - 1;
        } else if (file == "console") {
            o.out = "/dev/full";
        } else if (file == "console pipe") {
            o.out_to_closed_pipe = true;
        } else {
            fs::create_symlink("/dev/full", d.p / file);
        }
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE, o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_NE(e.status, 0);
        const std::string err = read_text(d.p / "console.err");
        const bool pipe = file == "console pipe";
        const std::string named = pipe ? "console" : file;
        const std::string reason = tc.fills_at_end ? "File too large" : pipe ? "Broken pipe" : "No space left on device";
        EXPECT_TRUE(has(err, "cannot write to " + named + ": " + reason)) << err;
        if (named != "console") {
            EXPECT_FALSE(closing_lines_written(d));
        }
        if (file != "saida") {
            const Lines saida = read_lines(d.p / "saida");
            ASSERT_FALSE(saida.empty());
            EXPECT_TRUE(has(saida.back(), "cannot write to " + named)) << saida.back();
        }
        // Every result file ends at a whole line: the run is not cut short by a signal, and the
        // file that could not be written is cut back to its last whole line.
        for (const char* f : {"saida", "desnov.txt", "esforcos1.txt", "esforcos2.txt", "esfport1.txt", "esfport2.txt", "fort.500"})
            if (fs::is_regular_file(fs::symlink_status(d.p / f))) {
                EXPECT_TRUE(ends_with_whole_line(d.p / f)) << f;
            }
    }
}

// The same run with every file written normally ends with status 0 and its closing lines: the
// check of the files adds nothing to a complete run.
TEST(SolverRunStops, CompleteRunStillEndsWithItsClosingLines) {
    for (const char* example : {"shell-plate", "frame-spring"}) {
        TempDir d;
        copy_example(d, example);
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
        EXPECT_EQ(e.status, 0) << example << ": " << read_text(d.p / "console.err");
        EXPECT_TRUE(closing_lines_written(d)) << example;
        EXPECT_EQ(read_text(d.p / "console.err"), "") << example;
    }
}

// A stop signal in the middle of a long run (make_long_run), sent once, twice 5 ms apart (as
// coreutils `timeout` sends SIGTERM, to the program and to its process group) or three times
// (a triple Ctrl-C): the run stops between two steps or two iterations with status 128 + the
// number of the first signal; every result file ends with a whole line, desnov.txt with whole
// lists; the console and saida end with the line of the interruption, which names the step that
// was not completed, the one after the last step the console reports.
TEST(SolverRunStops, SignalStopsTheRunAtAWholeRecord) {
    struct Case {
        int sig;
        const char* name;
        int times;
    };
    const Case cases[] = {
        // SIGHUP: the terminal of the run has been closed; SIGQUIT: Ctrl-\; SIGXCPU: a limit on
        // the processor time.
        {SIGTERM, "SIGTERM", 1}, {SIGINT, "SIGINT", 1},   {SIGHUP, "SIGHUP", 1},   {SIGQUIT, "SIGQUIT", 1},
        {SIGUSR1, "SIGUSR1", 1}, {SIGUSR2, "SIGUSR2", 1}, {SIGALRM, "SIGALRM", 1}, {SIGPWR, "SIGPWR", 1},
        {SIGXCPU, "SIGXCPU", 1}, {SIGTERM, "SIGTERM", 2}, {SIGINT, "SIGINT", 3},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.name) + " x" + std::to_string(tc.times));
        const int sig = tc.sig;
        TempDir d;
        ASSERT_NO_FATAL_FAILURE(make_long_run(d));

        const pid_t pid = testfiles::start_child(d.p, SOLVER_EXE);
        ASSERT_GT(pid, 0);
        if (!first_step_completed(d)) {
            ::kill(pid, SIGKILL);
            testfiles::wait_child(pid);
            FAIL() << "the run did not complete its first step in five minutes";
        }
        for (int i = 0; i < tc.times; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_EQ(::kill(pid, sig), 0);
        }
        const testfiles::ChildEnd e = testfiles::wait_child(pid);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 128 + sig) << read_text(d.p / "console.err");

        for (const char* f : {"saida", "desnov.txt", "esforcos1.txt", "esforcos2.txt", "console.out"})
            EXPECT_TRUE(ends_with_whole_line(d.p / f)) << f;
        const std::string name = tc.name;
        const Lines out = read_lines(d.p / "console.out"), saida = read_lines(d.p / "saida");
        ASSERT_FALSE(out.empty());
        ASSERT_FALSE(saida.empty());
        EXPECT_EQ(out.back(), saida.back());
        EXPECT_TRUE(has(out.back(), "run interrupted by " + name + " at step ")) << out.back();
        EXPECT_FALSE(closing_lines_written(d));
        // The last step the console reports ("numero de iteracoes", iterations, step) is the one
        // before the step named.
        long last = 0;
        for (const auto& l : out)
            if (has(l, "numero de iteracoes")) last = std::stol(l.substr(l.rfind(' ') + 1));
        const std::string& stop = out.back();
        const long named = std::stol(stop.substr(stop.find("at step ") + 8));
        EXPECT_GT(last, 0);
        EXPECT_EQ(named, last + 1) << stop;
        // desnov.txt: a header of 34 lines (16 nodes, 2 elements), then whole lists of 20 lines,
        // three per output step.
        const Lines desl = read_lines(d.p / "desnov.txt");
        ASSERT_GE(desl.size(), 34u);
        EXPECT_EQ((desl.size() - 34) % 60, 0u) << desl.size();
        // Its header still announces the lists of 200000 steps, three per step; the line of the
        // interruption says how many it holds.
        const std::size_t lists = (desl.size() - 34) / 20;
        EXPECT_TRUE(has(stop, "desnov.txt holds " + std::to_string(lists) + " lists, its header announces 600000"))
            << stop;
    }
}

// A model whose arrays cannot be had: 100000 nodes take some 400 MB of node tables, and the run is
// given 256 MB of address space (with one thread for the linear algebra library), so that the
// refusal does not depend on the memory of the machine. The stop names what was being allocated
// and the size of the model, instead of the bare "std::bad_alloc".
TEST(SolverRunStops, ModelTooLargeForTheMemoryNamesItsSize) {
    TempDir d;
    copy_example(d, "frame-spring");
    const int n = 100000;
    Lines pav = read_lines(d.p / "pavimento.txt");
    const auto node_counts = std::find(pav.begin(), pav.end(), "7 0 3 1.0e-6 0 0 0");
    ASSERT_NE(node_counts, pav.end());
    *node_counts = std::to_string(n) + " 0 3 1.0e-6 0 0 0";
    // The count must not exceed the lines left in the file: comment lines make up for them.
    pav.insert(pav.end(), n, "c");
    write_lines(d.p / "pavimento.txt", pav);
    testfiles::ChildOptions o;
    o.address_space = 256LL << 20;
    o.env = {"OPENBLAS_NUM_THREADS=1", "OMP_NUM_THREADS=1"};
    const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE, o);
    EXPECT_EQ(e.signal, 0);
    EXPECT_NE(e.status, 0);
    const std::string err = read_text(d.p / "console.err");
    EXPECT_TRUE(has(err, "out of memory: cannot allocate the node and element arrays")) << err;
    EXPECT_TRUE(has(err, "a model of 100000 nodes, 0 shell elements, 2 frame elements")) << err;
    EXPECT_FALSE(has(err, "std::bad_alloc")) << err;
    const Lines saida = read_lines(d.p / "saida");
    ASSERT_FALSE(saida.empty());
    EXPECT_TRUE(has(saida.back(), "out of memory")) << saida.back();
}

// A run in a folder where one of the three programs is running (the lock of the folder held, as
// that program holds it) stops at once, names the program, and touches nothing: the result files
// of the earlier run are as they were, no file is created. A lock file planted as a symbolic link
// to a file elsewhere is refused without creating or locking that file.
TEST(SolverRunStops, SecondRunInTheFolderTouchesNothing) {
    for (const char* holder : {"solver", "modelgen", "sectionprep"}) {
        SCOPED_TRACE(holder);
        TempDir d, aside;
        copy_example(d, "shell-plate");
        testfiles::write_lines(d.p / "saida", {"the first run's log"});
        {
            const fort::FolderLock held(d.p.string(), holder);
            testfiles::ChildOptions o;
            o.out = "/dev/null";
            o.err = (aside.p / "console.err").string();
            const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE, o);
            EXPECT_EQ(e.signal, 0);
            EXPECT_NE(e.status, 0);
            const std::string err = read_text(o.err);
            const std::string who = std::string(holder) == "solver" ? "another solver" : holder;
            EXPECT_TRUE(has(err, who + " is running in this folder")) << err;
            std::set<std::string> names;
            for (const auto& f : fs::directory_iterator(d.p)) names.insert(f.path().filename().string());
            EXPECT_EQ(names, (std::set<std::string>{"multex.txt", "pavimento.txt", "sec_casca.txt", "saida", "folder.lock"}));
            EXPECT_EQ(read_text(d.p / "saida"), "the first run's log\n");
        }
        // Once the first run has ended, the folder is free again.
        EXPECT_EQ(testfiles::run_child(d.p, SOLVER_EXE).status, 0) << read_text(d.p / "console.err");
    }

    TempDir planted, elsewhere;
    copy_example(planted, "shell-plate");
    fs::create_symlink(elsewhere.p / "target", planted.p / "folder.lock");
    const testfiles::ChildEnd e = testfiles::run_child(planted.p, SOLVER_EXE);
    EXPECT_NE(e.status, 0);
    const std::string err = read_text(planted.p / "console.err");
    EXPECT_TRUE(has(err, "folder.lock is a symbolic link")) << err;
    EXPECT_FALSE(fs::exists(elsewhere.p / "target"));
    EXPECT_FALSE(fs::exists(planted.p / "saida"));
}

// The generators' lock while a solver runs in the folder (make_long_run): refused, with the
// solver named, until the solver has ended; model files that the solver reads cannot be replaced
// under it.
TEST(SolverRunStops, GeneratorCannotTakeTheFolderOfARunningSolver) {
    TempDir d;
    ASSERT_NO_FATAL_FAILURE(make_long_run(d));
    const pid_t pid = testfiles::start_child(d.p, SOLVER_EXE);
    ASSERT_GT(pid, 0);
    // The lock is taken before any file is opened: once saida exists, the solver holds it.
    for (int k = 0; k < 30000 && !fs::exists(d.p / "saida"); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const char* generator : {"modelgen", "sectionprep"}) {
        std::string refused;
        try {
            const fort::FolderLock lock(d.p.string(), generator);
        } catch (const fort::FatalStop& e) {
            refused = e.what();
        }
        EXPECT_TRUE(has(refused, std::string(generator) + ": solver is running in this folder")) << generator << ": " << refused;
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(testfiles::wait_child(pid).status, 128 + SIGTERM);
    EXPECT_NO_THROW(fort::FolderLock(d.p.string(), "modelgen"));
}

#endif
