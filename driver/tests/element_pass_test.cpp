#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "common/fatal.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "driver/element_pass.hpp"
#include "driver/parallel_blas.hpp"
#include "elements/shell/tests/shell_model.hpp"
#include "model/context.hpp"
#include "model/element_context.hpp"

namespace fs = std::filesystem;

namespace {

// Sets the thread count of the element pass for the scope, and puts back the one before.
struct Threads {
    int before = omp_get_max_threads();
    explicit Threads(int n) { omp_set_num_threads(n); }
    ~Threads() { omp_set_num_threads(before); }
};

// Every file a run left in its folder, by name, but the captured console (it carries the clock).
// saida's line on the factorisation's threads, which names the thread count, is left out.
std::vector<std::pair<std::string, std::string>> result_files(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file() && f.path().filename() != "console")
            files.emplace_back(f.path().filename().string(), testfiles::read_text(f.path()));
    for (auto& [name, text] : files) {
        const std::size_t at = text.find(std::string("\n ") + driver::kFactorisationCaption);
        if (name == "saida" && at != std::string::npos) text.erase(at, text.find('\n', at + 1) - at);
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct WholeRun {
    testfiles::TempDir dir{"element_pass_run"};
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    int status = -1;
    void run() {
        c->io.set_folder(dir.p.string());
        c->io.capture_console((dir.p / "console").string());
        status = driver::run_program(*c);
        c->io.flush_all();
    }
};

// A shell strip of three layers clamped at x = 0 and bent by a settlement of its far edge, far
// enough for the outer layers to yield: the damage update runs from the third iteration on.
shelltest::Model yielding_strip() {
    shelltest::Model md;
    shelltest::plate_mesh(md, 1.0, 0.5, 4, 2);
    md.layers = {{0.01, -0.01, 1}, {0.01, 0.0, 1}, {0.01, 0.01, 1}};
    md.mats[0].fy = 2.5e8;
    md.mats[0].fu = 3.6e8;
    md.itmax = 8;
    md.tol = 1e-9;
    shelltest::Stage s;
    s.npt = 3;
    const int gx = 3 * 4 + 1, gy = 3 * 2 + 1;
    for (int j = 0; j < gy; ++j) {
        s.fix[j * gx + 1] = {1, 1, 1, 1, 1, 1, 1};
        s.fix[j * gx + gx] = {0, 0, 1, 0, 0, 0, 0};
        s.settle[j * gx + gx] = {0, 0, 0.04, 0, 0, 0, 0};
    }
    md.stages = {s};
    return md;
}

}  // namespace

// The same run with the element pass on one thread and on three: every result file byte for byte
// the same. Cases: shells and frames together, frames with spring joints, and a shell strip whose
// points yield (material histories and damage updated in the pass), its settlement applied whole
// in the first step (a constant law): once with its steps accepted at the iteration limit
// (`cutback all off`), once cut back into sub-steps that divide the settlement.
TEST(ElementPass, WholeRunsGiveTheSameFilesOnOneAndThreeThreads) {
    struct Case {
        std::string name;
        fs::path input;       // folder of input files, or empty for the yielding strip
        std::string control;  // the strip's control file record (none: cut-back on)
    };
    const fs::path src(SOURCE_DIR);
    const std::vector<Case> cases = {{"mixed-cantilever", src / "tests" / "regression" / "cases" / "mixed-cantilever" / "input", ""},
                                     {"frame-spring", src / "examples" / "frame-spring", ""},
                                     {"yielding strip", {}, "cutback all off"},
                                     {"yielding strip, cut back", {}, ""}};
    for (const auto& cs : cases) {
        std::vector<std::pair<std::string, std::string>> files[2];
        int status[2] = {-1, -1};
        double damage = 0.0;
        for (int k = 0; k < 2; ++k) {
            Threads t(k == 0 ? 1 : 3);
            WholeRun r;
            if (cs.input.empty()) {
                shelltest::write_model(yielding_strip(), r.dir.p);
                if (!cs.control.empty()) std::ofstream(r.dir.p / "controle.txt") << cs.control << "\n";
            } else {
                for (const auto& f : fs::directory_iterator(cs.input))
                    if (f.path().extension() == ".txt") fs::copy_file(f.path(), r.dir.p / f.path().filename());
            }
            r.run();
            status[k] = r.status;
            files[k] = result_files(r.dir.p);
            if (cs.input.empty())
                for (double v : r.c->mat.hisc2.raw()) damage += std::fabs(v);
        }
        // The yielding strip without cut-back accepts steps at the iteration limit (its points
        // yield from the third iteration on): a complete run with its own status; cut back, and
        // the other cases, converge.
        const bool at_limit = cs.input.empty() && !cs.control.empty();
        EXPECT_EQ(status[0], at_limit ? fort::unconverged_exit_status : 0) << cs.name;
        EXPECT_EQ(status[1], status[0]) << cs.name;
        ASSERT_EQ(files[0].size(), files[1].size()) << cs.name;
        EXPECT_GE(files[0].size(), 5u) << cs.name;
        for (std::size_t i = 0; i < files[0].size(); ++i) {
            EXPECT_EQ(files[1][i].first, files[0][i].first) << cs.name;
            EXPECT_TRUE(files[1][i].second == files[0][i].second) << cs.name << ": " << files[0][i].first << " differs";
        }
        if (cs.input.empty()) {
            EXPECT_GT(damage, 0.0) << "the strip's points did not yield";
        }
    }
}

// The analysis program with its own choice of threads and wait policy (the test's environment as
// it is: where it sets neither, the program picks the threads by work and runs itself again with
// idle threads sleeping) and with three fixed threads that spin: the same result files.
TEST(ElementPass, ProgramsOwnThreadChoiceGivesTheFilesOfThreeFixedThreads) {
    const fs::path input = fs::path(SOURCE_DIR) / "tests" / "regression" / "cases" / "mixed-cantilever" / "input";
    std::vector<std::pair<std::string, std::string>> files[2];
    for (int k = 0; k < 2; ++k) {
        testfiles::TempDir d("own_threads"), aside("own_threads_console");
        for (const auto& f : fs::directory_iterator(input))
            if (f.path().extension() == ".txt") fs::copy_file(f.path(), d.p / f.path().filename());
        testfiles::ChildOptions o;
        o.out = (aside.p / "out").string();
        o.err = (aside.p / "err").string();
        if (k == 1) o.env = {"OMP_NUM_THREADS=3", "OMP_WAIT_POLICY=active"};
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE, o);
        EXPECT_EQ(e.signal, 0) << k;
        EXPECT_EQ(e.status, 0) << k << ": " << testfiles::read_text(aside.p / "err");
        files[k] = result_files(d.p);
    }
    ASSERT_EQ(files[0].size(), files[1].size());
    EXPECT_GE(files[0].size(), 5u);
    for (std::size_t i = 0; i < files[0].size(); ++i) {
        EXPECT_EQ(files[1][i].first, files[0][i].first);
        EXPECT_TRUE(files[1][i].second == files[0][i].second) << files[0][i].first << " differs";
    }
}

namespace {

// A stand-in shell routine that fails on elements 3 and 7: element 3 with a stop that carries a
// saida line, element 7 with a plain exception.
void failing_shell(const ShellContext& c) {
    const int e = c.pw().iel;
    c.own.fcas(1) = e;
    if (e == 3) c.stop_with_lines({{50, "stop line of element 3"}}, fort::FatalStop("the point failed"));
    if (e == 7) throw std::runtime_error("out of range");
}

}  // namespace

// Whatever the thread count, the stop reported is that of the first failing element in element
// order, named, with its own saida line written once; every element before it is computed.
TEST(ElementPass, FirstFailingElementIsReportedWhateverTheThreadCount) {
    for (int threads : {1, 4}) {
        Threads t(threads);
        testfiles::TempDir dir("element_pass_stop");
        auto c = std::make_unique<Ctx>();
        c->io.set_folder(dir.p.string());
        c->io.open_out(50, "saida");
        c->mdl.nel = 12;
        c->sel.tangent_triangle.allocate(2485, 12);
        c->sel.fcas.allocate(70, 12);
        c->drv.rt.shell.elcas = failing_shell;
        std::string what;
        try {
            driver::element_pass(*c);
        } catch (const fort::FatalStop& e) {
            what = e.what();
            EXPECT_TRUE(e.pending.empty());
        }
        EXPECT_EQ(what, "shell element 3: the point failed") << threads;
        c->io.flush_all();
        EXPECT_EQ(testfiles::read_text(dir.p / "saida"), "stop line of element 3\n") << threads;
        for (int e = 1; e <= 2; ++e) EXPECT_EQ(c->sel.fcas(1, e), e) << threads;
    }
    // The plain exception of element 7 alone: named as well.
    Threads t(4);
    auto c = std::make_unique<Ctx>();
    c->mdl.nel = 12;
    c->sel.tangent_triangle.allocate(2485, 12);
    c->sel.fcas.allocate(70, 12);
    c->drv.rt.shell.elcas = [](const ShellContext& cx) {
        if (cx.pw().iel >= 7) failing_shell(cx);
    };
    try {
        driver::element_pass(*c);
        ADD_FAILURE() << "no stop";
    } catch (const fort::FatalStop& e) {
        EXPECT_EQ(std::string(e.what()), "shell element 7: out of range");
    }
}

namespace {

// Stand-in element routines that add an unsymmetric block into their tangent, entry (i, j) of
// element e = 1000 e + 100 i + j / 100 (a frame element's negative), and one entry of its force.
double numbered_entry(int e, int i, int j) { return 1000.0 * e + 100.0 * i + j / 100.0; }
void numbered_shell(const ShellContext& c) {
    const int e = c.pw().iel;
    c.own.fcas(1) += e;
    for (int j = 1; j <= 70; ++j)
        for (int i = 1; i <= 70; ++i) c.own.kcas(i, j) += numbered_entry(e, i, j);
}
constexpr int kFrameOrder = 24;
void numbered_frame(const FrameContext& c) {
    const int e = c.pw().iel;
    c.own.fpor(1) += e;
    for (int j = 1; j <= kFrameOrder; ++j)
        for (int i = 1; i <= kFrameOrder; ++i) c.own.kpor(i, j) -= numbered_entry(e, i, j);
}

}  // namespace

// The pass keeps of each element's block its upper triangle, in the element's own place: entry
// (i, j) read back is the block's entry (min(i, j), max(i, j)), for shell and frame elements, on
// one thread and on four (each element's block starts from zero on every thread, and a second
// pass gives the same values).
TEST(ElementPass, StoresTheUpperTriangleOfEachElementsBlock) {
    for (int threads : {1, 4}) {
        Threads t(threads);
        auto c = std::make_unique<Ctx>();
        c->mdl.nel = 12;
        c->mdl.nelp = 5;
        c->sel.tangent_triangle.allocate(70 * 71 / 2, 12);
        c->sel.fcas.allocate(70, 12);
        c->frm.allocate_tangents(kFrameOrder, 5);
        c->frm.fpor.allocate(kFrameOrder, 5);
        c->drv.rt.shell.elcas = numbered_shell;
        c->drv.rt.frame.elport = numbered_frame;
        for (int pass = 1; pass <= 2; ++pass) {
            driver::element_pass(*c);
            SCOPED_TRACE(std::to_string(threads) + " threads, pass " + std::to_string(pass));
            for (int e = 1; e <= 12; ++e) {
                ASSERT_EQ(c->sel.fcas(1, e), e);
                for (int j = 1; j <= 70; ++j)
                    for (int i = 1; i <= 70; ++i)
                        ASSERT_EQ(c->sel.kcas(i, j, e), numbered_entry(e, std::min(i, j), std::max(i, j)))
                            << "shell element " << e << " (" << i << ", " << j << ")";
            }
            for (int e = 1; e <= 5; ++e) {
                ASSERT_EQ(c->frm.fpor(1, e), e);
                for (int j = 1; j <= kFrameOrder; ++j)
                    for (int i = 1; i <= kFrameOrder; ++i)
                        ASSERT_EQ(c->frm.kpor(i, j, e), -numbered_entry(e, std::min(i, j), std::max(i, j)))
                            << "frame element " << e << " (" << i << ", " << j << ")";
            }
        }
    }
}
