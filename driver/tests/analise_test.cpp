// The main program: output-step rule, end-of-run lines, files of a run, loop counters, and whole
// runs of the built program on a small model.
#include <gtest/gtest.h>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "common/fatal.hpp"
#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "driver/assembly.hpp"
#include "driver/newton.hpp"
#include "driver/ressis.hpp"
#include "model/element_context.hpp"
#include "timeloop_fixture.hpp"

namespace fs = std::filesystem;
using testfiles::has;
using testfiles::Lines;
using testfiles::read_lines;
using testfiles::write_lines;

namespace {

// A scratch folder named after this test file.
struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("analise_test") {}
};

}  // namespace

struct StepRuleCase {
    int nprint;
    std::set<int> output_steps;  // of two stages of three steps: passo 1..6
};

TEST(OutputStepRule, TwoStagesOfThreeSteps) {
    const StepRuleCase cases[] = {
        {1, {1, 2, 3, 4, 5, 6}},
        {2, {1, 2, 4, 6}},   // the first step of the second stage is passo 4
        {3, {1, 3, 6}},
        {0, {1}},            // infinite quotient: only the first step
        {-2, {1, 2, 3, 4, 5, 6}},  // negative quotient: never a positive fraction
        {7, {1}},
    };
    for (const auto& tc : cases) {
        std::set<int> got;
        int passo = 0;
        for (int stage = 1; stage <= 2; ++stage)
            for (int ipasso = 1; ipasso <= 3; ++ipasso) {
                ++passo;
                if (driver::is_output_step(passo, tc.nprint)) got.insert(passo);
            }
        EXPECT_EQ(got, tc.output_steps) << "nprint " << tc.nprint;
    }
}

TEST(OutputStepRule, QuotientInSinglePrecision) {
    // 16777217 is not a single-precision number: it rounds to 2^24, a multiple of 8.
    EXPECT_TRUE(driver::is_output_step(16777217, 8));
    EXPECT_FALSE(driver::is_output_step(16777215, 8));
    // 300000/3 = 100000 exactly; 300001/3 leaves a third.
    EXPECT_TRUE(driver::is_output_step(300000, 3));
    EXPECT_FALSE(driver::is_output_step(300001, 3));
}

// The elapsed time of the last line: every field in its range, a field that would fall below
// zero borrowing from the next (field by field, the first case would read "1 h -59 min -40 s
// -80 cs" and the fourth "0 s -90 cs"); a run past midnight counts into the next day.
TEST(MainProgram, EndLinesCarryTheBorrow) {
    struct Case {
        short t0[4], t1[4];
        std::vector<fort::Val> line4;
    };
    const Case cases[] = {
        // 10:59:50.90 to 11:00:10.10 is 19.20 s
        {{10, 59, 50, 90}, {11, 0, 10, 10}, {0, "h", 0, "min", 19, "s", 20, "cs"}},
        // 23:59:59.99 to 00:00:01.05 of the next day is 1.06 s
        {{23, 59, 59, 99}, {0, 0, 1, 5}, {0, "h", 0, "min", 1, "s", 6, "cs"}},
        {{8, 5, 7, 20}, {9, 15, 27, 40}, {1, "h", 10, "min", 20, "s", 20, "cs"}},
        // 12:00:00.95 to 12:00:01.05 is 0.10 s
        {{12, 0, 0, 95}, {12, 0, 1, 5}, {0, "h", 0, "min", 0, "s", 10, "cs"}},
        // 9:59:59.50 to 11:00:00.40 is 1 h 0 min 0.90 s
        {{9, 59, 59, 50}, {11, 0, 0, 40}, {1, "h", 0, "min", 0, "s", 90, "cs"}},
    };
    for (const auto& tc : cases) {
        TempDir d;
        Ctx c;
        c.io.capture_console((d.p / "console").string());
        auto& v = c.drv;
        v.hora0 = tc.t0[0], v.min0 = tc.t0[1], v.seg0 = tc.t0[2], v.cent0 = tc.t0[3];
        v.hora1 = tc.t1[0], v.min1 = tc.t1[1], v.seg1 = tc.t1[2], v.cent1 = tc.t1[3];
        driver::end_lines(c);
        c.io.flush_all();
        const Lines got = read_lines(d.p / "console");
        const Lines want = {fort::list_line({"inicio", tc.t0[0], tc.t0[1], tc.t0[2], tc.t0[3]}),
                            fort::list_line({tc.t1[0], tc.t1[1], tc.t1[2], tc.t1[3]}), " TEMPO DE EXECUCAO",
                            fort::list_line(tc.line4)};
        EXPECT_EQ(got, want);
    }
}

TEST(MainProgram, WallClockFieldsInRange) {
    short h = -1, m = -1, s = -1, cs = -1;
    driver::clock_time(h, m, s, cs);
    EXPECT_TRUE(h >= 0 && h < 24);
    EXPECT_TRUE(m >= 0 && m < 60);
    EXPECT_TRUE(s >= 0 && s <= 60);
    EXPECT_TRUE(cs >= 0 && cs < 100);
}

// The sixteen files of a run: the eight inputs read (those the model does not need may be
// absent, and stay so), the eight outputs written from their beginning.
TEST(MainProgram, OpensTheSixteenFiles) {
    TempDir d;
    write_lines(d.p / "desnov.txt", {"old contents"});
    write_lines(d.p / "tc.txt", {"kept"});
    write_lines(d.p / "pavimento.txt", {"c", "0 1", "c", "0 5 0 0 0 0", "c", "4 7 0 1", "c", "4 0 0 0", "c",
                                        "0 0 0 1e-5 0 0 0"});
    write_lines(d.p / "multex.txt", {"c", "0"});
    Ctx c;
    c.io.set_folder(d.p.string());
    driver::open_run_files(c);
    EXPECT_EQ(c.drv.arq_pavimento, "pavimento.txt" + std::string(17, ' '));
    EXPECT_EQ(c.drv.arq_sec_portico.size(), 30u);
    EXPECT_EQ(c.drv.arq_mola, driver::name_in_30("mola.txt"));
    c.io.flush_all();
    for (const char* f : {"tc.txt", "stempcasc.txt", "stempportico.txt", "pavimento.txt", "multex.txt", "saida",
                          "desnov.txt", "esforcos1.txt", "esforcos2.txt", "esfport1.txt", "esfport2.txt"})
        EXPECT_TRUE(fs::exists(d.p / f)) << f;
    for (const char* f : {"mola.txt", "tp.txt", "sec_casca.txt", "sec_portico.txt", "posicaoatual.txt"})
        EXPECT_FALSE(fs::exists(d.p / f)) << f;
    EXPECT_EQ(fs::file_size(d.p / "desnov.txt"), 0u);  // output files start empty
    EXPECT_EQ(read_lines(d.p / "tc.txt"), Lines{"kept"});
    for (int u : {57, 58, 50, 8, 89, 99, 64, 63}) EXPECT_TRUE(c.io.is_open_out(u)) << u;
    for (int u : {65, 37, 38, 3, 30, 32, 31, 7}) EXPECT_EQ(c.io.in(u).found(), u == 37 || u == 3 || u == 32) << u;
}

TEST(MainProgram, InstallsAssemblyAndSparseSolve) {
    Ctx c;
    driver::install_program_routines(c);
    EXPECT_EQ(c.drv.rt.assemble, &driver::montag);
    EXPECT_EQ(c.drv.rt.solve, &driver::ressis);
}

namespace {

void dummy(Ctx&) {}
void dummy_shell(const ShellContext&) {}
void dummy_nj(Ctx&, int, int) {}

}  // namespace

// A model with load stages and with elements or joints whose routines are not installed stops
// before any work; a model with none of them, or with the routines of its kinds installed, goes
// on. Without load stages the missing routines are only reported.
TEST(MainProgram, MissingElementRoutinesStopTheRun) {
    struct Case {
        int nel, nelp, items;
        bool shell_routines, writers;
        const char* want;  // "" = no stop
    };
    const Case cases[] = {
        {0, 0, 0, false, false, ""},
        {2, 0, 0, false, true, "shell element routines are not available in this build (massc, jac0c, elcas, tsaic): "
                               "the model has 2 shell elements"},
        {2, 0, 0, true, true, ""},
        {0, 3, 0, false, true, "frame element routines are not available in this build (massp, jac0p, elport, tsaip): "
                               "the model has 3 frame elements"},
        {2, 3, 0, true, true, "frame element routines are not available in this build"},
        {0, 0, 4, false, true, "joint routines are not available in this build (ligang, monlig, ligatu): the model has 4 "
                               "joint items"},
        // Elements with their routines but no result files: the output steps would leave the
        // files empty and the run would end with status 0.
        {2, 0, 0, true, false, "result file routines are not available in this build (dumpos, wdesl, wesfc1, wesfc2): "
                               "the model has 2 elements"},
    };
    for (const auto& tc : cases) {
        TempDir d;
        Ctx c;
        c.io.capture_console((d.p / "console").string());
        driver::install_program_routines(c);
        c.drv.rt.frame = {};   // a build without the frame routines
        c.drv.rt.joints = {};  // and without the joint routines
        c.mdl.nel = tc.nel;
        c.mdl.nelp = tc.nelp;
        c.mdl.nfc = 1;
        c.mdl.nitem.allocate(3);
        c.mdl.nitem(2) = tc.items;
        // The shell routines are built: the cases of a build without them take them out.
        c.drv.rt.shell = tc.shell_routines ? driver::ShellRoutines{dummy, dummy_shell, dummy_shell, dummy} : driver::ShellRoutines{};
        if (tc.writers) c.drv.rt.writers = {dummy, dummy, dummy, dummy, dummy, dummy, dummy};
        else c.drv.rt.writers = {};  // a build without result writers
        std::string got;
        try {
            driver::check_routines_present(c);
        } catch (const fort::FatalStop& e) {
            got = e.what();
        }
        c.io.flush_all();
        if (std::string(tc.want).empty()) {
            EXPECT_EQ(got, "") << tc.nel << " " << tc.nelp << " " << tc.items;
            EXPECT_TRUE(read_lines(d.p / "console").empty());
        } else {
            EXPECT_TRUE(has(got, tc.want)) << got;
            const Lines con = read_lines(d.p / "console");
            ASSERT_EQ(con.size(), 1u);
            EXPECT_TRUE(has(con[0], tc.want)) << con[0];
        }
    }
    {
        TempDir d;
        Ctx c;
        c.io.capture_console((d.p / "console").string());
        driver::install_program_routines(c);
        c.drv.rt.shell = {};
        c.mdl.nel = 2;
        c.mdl.nfc = 0;
        bool complete = true;
        EXPECT_NO_THROW(complete = driver::check_routines_present(c));
        c.io.flush_all();
        EXPECT_FALSE(complete);
        const Lines con = read_lines(d.p / "console");
        ASSERT_EQ(con.size(), 1u);
        EXPECT_TRUE(has(con[0], "shell element routines are not available in this build") &&
                    has(con[0], "no load stage to run"))
            << con[0];
    }
    Ctx c;
    c.drv.rt.joints.ligang = dummy_nj;
    EXPECT_EQ(driver::missing_routines(c, driver::RoutineFamily::joints), "monlig, ligatu");
    // The writers a model needs follow its element kinds.
    c.mdl.nelp = 1;
    c.drv.rt.writers.wdesl = dummy;
    EXPECT_EQ(driver::missing_routines(c, driver::RoutineFamily::writers), "dumpos, wsecex, wesfp1, wesfp2");
}

// The stage loop over a test-only system: one lumped mass M on a spring k to ground on every
// equation, assembled as diagonal triplets and solved by the sparse solver driver. Two nodes of 3
// parameters; only equation 1 (x of node 1) is free.
namespace {

struct StepStart {
    int passo, ipasso;
    double dt, beta, fext1, dxstep1;
};

struct LoopSystem {
    double M = 2.0, k = 50.0;
    std::vector<StepStart> starts;  // at the first iteration of every step
    std::vector<int> outputs;       // passo of every output sequence
    std::vector<double> qout;       // qcur(1) at every output sequence
    int singular_passo = 0, singular_ia = 0;
};

LoopSystem* lsys = nullptr;

void loop_assemble(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    if (d.ia == 0) lsys->starts.push_back({d.passo, d.ipasso, d.dt, d.beta, c.drv.fext(1), c.drv.dxstep(1)});
    const double cm = 1.0 / (d.beta * d.dt * d.dt);
    long nz = 0;
    for (long i = 1; i <= m.ndof; ++i) {
        c.drv.fint(i) = lsys->M * (c.drv.qcur(i) * cm - c.drv.qn(i)) + lsys->k * (c.drv.qcur(i) - m.q0(i));
        ++nz;
        c.drv.irn(nz) = c.drv.icn(nz) = static_cast<int>(i);
        c.drv.a27(nz) = c.drv.dof_fixed(i) == 1 ? 1.0 : lsys->M * cm + lsys->k;
    }
    if (d.passo == lsys->singular_passo && d.ia == lsys->singular_ia) {
        // equations 1 and 2 coupled into [2 2; 2 2]
        c.drv.a27(1) = c.drv.a27(2) = 2.0;
        ++nz;
        c.drv.irn(nz) = 1;
        c.drv.icn(nz) = 2;
        c.drv.a27(nz) = 2.0;
    }
    d.N = static_cast<int>(m.ndof);
    d.NZ = nz;
}

void loop_output(Ctx& c) {
    lsys->outputs.push_back(c.drv.passo);
    lsys->qout.push_back(c.drv.qcur(1));
}

std::string coefs(double c1, double c2) {
    return fort::list_line({c1, c2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) + "\n";
}

// One stage block: restraint records (7 codes), one loaded node (10 amplitudes), load law c1 + c2 t.
std::string stage_block(int npt, double beta, double gama, double dt, const std::vector<std::string>& restraints,
                        double load, double c1, double c2) {
    std::string s = "estagio: nnr, nnc, npt, nnrp\n";
    s += std::to_string(restraints.size()) + " 1 " + std::to_string(npt) + " 0\n";
    s += "beta, gama, dt\nc\n" + fort::list_line({beta, gama, dt}) + "\n";
    s += "restricoes casca\nc\n";
    for (const auto& r : restraints) s += r + "\n";
    s += "restricoes portico\nc\n";
    s += "recalques casca\nc\n";
    for (const auto& r : restraints) s += r.substr(0, r.find(' ')) + " 0 0 0 0 0 0 0\n";
    s += "recalques portico\nc\n";
    s += "base\n" + coefs(0, 0);
    s += "cargas\nc\n1 " + fort::list_line({load}) + " 0 0 0 0 0 0 0 0 0\n";
    s += "lei da carga\n" + coefs(c1, c2);
    s += "nncons\n0\nc\nc\nlei\n" + coefs(0, 0);
    s += "ndist\n0\nc\nlei\n" + coefs(0, 0);
    s += "ndistnc\n0\nc\nlei\n" + coefs(0, 0);
    s += "ndistp\n0\nc\nlei\n" + coefs(0, 0);
    return s;
}

struct LoopRun {
    TempDir d;
    LoopSystem ls;
    std::unique_ptr<Ctx> c;

    LoopRun() {
        c = tl::make_model({3, 3}, 10);
        tl::add_elements(*c, 0, 0, 2);
        auto& m = c->mdl;
        for (long i = 1; i <= 6; ++i) m.q0(i) = c->drv.qcur(i) = static_cast<double>(i);
        c->drv.irn.allocate(10);
        c->drv.icn.allocate(10);
        c->drv.a27.allocate(10);
        c->drv.rhs27.allocate(6);
        m.nfc = 2;
        m.nprint = 2;
        m.itcasca = 1;  // no shell section types: a block is a step line between two comments
        lsys = &ls;
        c->drv.rt.assemble = loop_assemble;
        c->drv.rt.solve = driver::ressis;
        c->drv.rt.output_step = loop_output;
        // stage 1: constant load 10 on x of node 1; stage 2: load 20 t, other Newmark values
        tl::write_file((d.p / "pavimento.txt").string(),
                       stage_block(3, 0.25, 0.5, 0.1, {"1 0 1 1 0 0 0 0", "2 1 1 1 0 0 0 0"}, 10.0, 1.0, 0.0) +
                           stage_block(3, 0.3, 0.6, 0.05, {}, 20.0, 0.0, 1.0));
        std::string tc;
        for (int k = 11; k <= 16; ++k) tc += "passo\n" + std::to_string(k) + "\nsecoes\n";
        tl::write_file((d.p / "tc.txt").string(), tc);
        c->io.set_folder(d.p.string());
        c->io.open_in(3, "pavimento.txt");
        c->io.open_in(37, "tc.txt");
        c->io.open_out(57, "stempcasc.txt");
        c->io.open_out(50, "saida");
        c->io.capture_console((d.p / "console").string());
    }

    // Runs the stages: the message of the stop they end with ("" when none), the units flushed.
    std::string run_stages() {
        std::string msg;
        try {
            driver::run_stages(*c);
        } catch (const fort::FatalStop& e) {
            msg = e.what();
        }
        c->io.flush_all();
        return msg;
    }
};

// Newmark steps of the free equation worked out directly: linear, so one solve per step.
struct Sdof {
    double M, k, q0, q, v = 0, a = 0;
    void step(double beta, double gama, double dt, double P) {
        const double qn = q / beta / (dt * dt) + v / beta / dt + a * (0.5 / beta - 1.0);
        const double qnew = (P + M * qn + k * q0) / (M / (beta * dt * dt) + k);
        const double anew = qnew / beta / (dt * dt) - qn;
        v = v + a * (1.0 - gama) * dt + anew * gama * dt;
        a = anew;
        q = qnew;
    }
};

}  // namespace

TEST(StageLoop, TwoStagesReadInTurnWithOutputEverySecondStep) {
    LoopRun r;
    auto& c = *r.c;
    driver::run_stages(c);
    c.io.flush_all();

    // Console: four iterations per step (a linear system meets the tolerance at once), then the
    // step line with the global step number.
    const Lines con = read_lines(r.d.p / "console");
    Lines steps;
    int ialines = 0;
    for (const auto& l : con) {
        if (has(l, "numero de iteracoes")) steps.push_back(l);
        if (l.rfind(fort::list_line({"ia=", ialines % 4, "erro="}), 0) == 0) ++ialines;
    }
    Lines want;
    for (int p = 1; p <= 6; ++p) want.push_back(fort::list_line({"numero de iteracoes", 4, p}));
    EXPECT_EQ(steps, want);
    EXPECT_EQ(ialines, 24);
    EXPECT_EQ(con.size(), 30u);
    EXPECT_EQ(c.drv.passo, 6);

    // The stage blocks were read in turn.
    const Lines saida = read_lines(r.d.p / "saida");
    Lines counts;
    for (std::size_t i = 0; i + 1 < saida.size(); ++i)
        if (saida[i] == " nnr,nnc,npt,nnrp") counts.push_back(saida[i + 1]);
    EXPECT_EQ(counts, (Lines{fort::list_line({2, 1, 3, 0}), fort::list_line({0, 1, 3, 0})}));

    // One temperature block per step, echoed with the step number as read.
    Lines temps;
    for (const auto& l : read_lines(r.d.p / "stempcasc.txt"))
        if (has(l, "passo de tempo")) temps.push_back(l);
    ASSERT_EQ(temps.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(temps[k], fort::list_line({"passo de tempo", 11 + k}));

    // Step data: stage values, time restarting with the stage, dxstep zero at a stage start.
    Sdof s{r.ls.M, r.ls.k, 1.0, 1.0};
    std::vector<double> q{1.0};  // q of the free equation after each step, q[0] at the start
    ASSERT_EQ(r.ls.starts.size(), 6u);
    for (int p = 1; p <= 6; ++p) {
        const auto& st = r.ls.starts[p - 1];
        const bool second = p > 3;
        const int ip = second ? p - 3 : p;
        const double dt = second ? 0.05 : 0.1;
        const double P = second ? 20.0 * ip * dt : 10.0;
        EXPECT_EQ(st.passo, p);
        EXPECT_EQ(st.ipasso, ip);
        EXPECT_EQ(st.dt, dt);
        EXPECT_EQ(st.beta, second ? 0.3 : 0.25);
        EXPECT_NEAR(st.fext1, P, 1e-14) << p;
        const double dxs = (ip == 1) ? 0.0 : q[p - 1] - q[p - 2];
        EXPECT_NEAR(st.dxstep1, dxs, 1e-12) << p;
        s.step(second ? 0.3 : 0.25, second ? 0.6 : 0.5, dt, P);
        q.push_back(s.q);
    }
    // The output sequence ran on steps 1, 2, 4 and 6, with the positions of those steps.
    EXPECT_EQ(r.ls.outputs, (std::vector<int>{1, 2, 4, 6}));
    ASSERT_EQ(r.ls.qout.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.ls.qout[k], q[r.ls.outputs[k]], 1e-12) << r.ls.outputs[k];
    EXPECT_NEAR(c.drv.qcur(1), q[6], 1e-12);
    EXPECT_NEAR(c.drv.dxstep(1), q[6] - q[5], 1e-12);
    // prescribed equations stay where they are
    for (long i = 2; i <= 6; ++i) EXPECT_EQ(c.drv.qcur(i), static_cast<double>(i));
    EXPECT_GT(std::fabs(q[6] - 1.0), 0.01);  // the load did move the mass
}

// A singular tangent in step 5. In the step's first iteration, whose configuration is the
// converged state of step 4, it stops the run naming the step and the iteration. In a later
// iteration (an iterate), or in the first when step 4 ended above the tolerance, the iterations
// of step 5 ran away: the step ends without its iteration count or output, the run's stages end
// there, and one line on the console and in saida names the step and the iteration.
TEST(StageLoop, SingularSystemInAnIterateEndsTheStepInsteadOfTheRun) {
    struct Case {
        int ia;
        double tol;  // -1: no step meets it
        bool stops;
    };
    for (const Case& tc : {Case{0, 1e-6, true}, Case{1, 1e-6, false}, Case{0, -1.0, false}}) {
        SCOPED_TRACE("iteration " + std::to_string(tc.ia) + ", tolerance " + std::to_string(tc.tol));
        LoopRun r;
        r.ls.singular_passo = 5;
        r.ls.singular_ia = tc.ia;
        r.c->mdl.tol = tc.tol;
        r.c->mdl.itmax = 4;
        r.c->drv.cutback_on.allocate(10);  // no stage cuts back: steps accepted at the iteration limit
        const std::string msg = r.run_stages();
        const Lines con = read_lines(r.d.p / "console"), saida = read_lines(r.d.p / "saida");
        Lines steps;
        for (const auto& l : con)
            if (has(l, "numero de iteracoes")) steps.push_back(l);
        EXPECT_EQ(steps.size(), 4u);
        EXPECT_EQ(r.ls.starts.size(), 5u);  // no step after step 5
        EXPECT_EQ(r.ls.outputs, (std::vector<int>{1, 2, 4}));
        ASSERT_FALSE(con.empty());
        const std::string iteration = "iteration " + std::to_string(tc.ia);
        if (tc.stops) {
            EXPECT_TRUE(has(msg, "singular")) << msg;
            EXPECT_TRUE(has(msg, "step 5, " + iteration)) << msg;
            EXPECT_TRUE(has(con.back(), "step 5")) << con.back();
            EXPECT_EQ(r.c->drv.runaway_step, 0);
            continue;
        }
        EXPECT_EQ(msg, "");
        EXPECT_EQ(r.c->drv.runaway_step, 5);
        EXPECT_EQ(r.c->drv.unconverged_steps, tc.tol < 0 ? 4 : 0);
        const std::string want = fort::list_line({"step", 5, "did not converge: its iterations ran away at iteration",
                                                  tc.ia, "(sparse solver: singular matrix"});
        EXPECT_TRUE(has(con.back(), want)) << con.back();
        ASSERT_FALSE(saida.empty());
        EXPECT_EQ(saida.back(), con.back());
    }
}

namespace {

// The output of the loop system, whose state at step 4 has an element turned inside out.
void loop_output_folded_at_step_4(Ctx& c) {
    loop_output(c);
    if (c.drv.passo == 4)
        throw fort::runaway_symptom(fort::FatalStop(
            "shell element 1, layer 1, node 1, thickness point 1: the determinant of the deformation gradient is -0.5"));
}

}  // namespace

// An element turned inside out in the state whose stresses the output of step 4 forms. Step 4
// accepted at the iteration limit: its state is an iterate, and the run ends at step 4 as a step
// whose iterations ran away, naming the iterations it ran. Step 4 converged: the state is a real
// one, and the run stops.
TEST(StageLoop, ElementInsideOutInTheOutputOfAStepAboveTheToleranceEndsTheRunThere) {
    for (const double tol : {-1.0, 1e-6}) {  // -1: no step meets it
        SCOPED_TRACE("tolerance " + std::to_string(tol));
        LoopRun r;
        r.c->mdl.tol = tol;
        r.c->mdl.itmax = 4;
        r.c->drv.cutback_on.allocate(10);  // no stage cuts back: steps accepted at the iteration limit
        r.c->drv.rt.output_step = loop_output_folded_at_step_4;
        const std::string msg = r.run_stages();
        EXPECT_EQ(r.ls.starts.size(), 4u);  // no step after step 4
        EXPECT_EQ(r.ls.outputs, (std::vector<int>{1, 2, 4}));
        if (tol > 0) {
            EXPECT_TRUE(has(msg, "the determinant of the deformation gradient is -0.5")) << msg;
            EXPECT_EQ(r.c->drv.runaway_step, 0);
            continue;
        }
        EXPECT_EQ(msg, "");
        EXPECT_EQ(r.c->drv.runaway_step, 4);
        const Lines con = read_lines(r.d.p / "console"), saida = read_lines(r.d.p / "saida");
        const std::string want = fort::list_line(
            {"step", 4, "did not converge: its iterations ran away; its state after", 5,
             "iterations (shell element 1, layer 1, node 1, thickness point 1: the determinant of the deformation "
             "gradient is -0.5)"});
        ASSERT_FALSE(con.empty());
        EXPECT_EQ(con.back(), want);
        ASSERT_FALSE(saida.empty());
        EXPECT_EQ(saida.back(), want);
    }
}

TEST(StageLoop, LawThatOverflowsStopsAtItsLineAndAZeroTermIsZero) {
    // Stage 2 of the loop system with 20 steps of 0.05 and the load law c8 exp(1000 t): the
    // exponential overflows from t = 0.7098 on (step 15 of the stage, t = 0.75). With c8 = 1 the
    // law is refused when stage 2 is read, at its own line, after the 3 steps of stage 1; with
    // c8 = 0 the term is 0 and the run goes through its 23 steps.
    for (const double c8 : {1.0, 0.0}) {
        SCOPED_TRACE(c8);
        LoopRun r;
        std::string second = stage_block(20, 0.3, 0.6, 0.05, {}, 0.0, 0.0, 0.0);
        const std::string law = "lei da carga\n";
        const auto at = second.find(law) + law.size();
        second.replace(at, second.find('\n', at) + 1 - at,
                       fort::list_line({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, c8, 1000.0, 0.0, 0.0}) + "\n");
        const std::string first = stage_block(3, 0.25, 0.5, 0.1, {"1 0 1 1 0 0 0 0", "2 1 1 1 0 0 0 0"}, 10.0, 1.0, 0.0);
        tl::write_file((r.d.p / "pavimento.txt").string(), first + second);
        std::string tc;
        for (int k = 1; k <= 23; ++k) tc += "passo\n" + std::to_string(k) + "\nsecoes\n";
        tl::write_file((r.d.p / "tc.txt").string(), tc);
        r.c->io.open_in(3, "pavimento.txt");
        r.c->io.open_in(37, "tc.txt");
        std::string msg;
        long line = 0;
        try {
            driver::run_stages(*r.c);
        } catch (const fort::InputError& e) {
            msg = e.what();
            line = e.line;
        }
        r.c->io.flush_all();
        if (c8 == 0.0) {
            EXPECT_EQ(msg, "");
            EXPECT_EQ(r.c->drv.passo, 23);
            continue;
        }
        const long law_line = 1 + std::count(first.begin(), first.end(), '\n') +
                              std::count(second.begin(), second.begin() + static_cast<long>(at), '\n');
        EXPECT_EQ(line, law_line);
        EXPECT_NE(msg.find("the nodal load law overflows within the stage: its term c8 exp(c9 t) is beyond the largest number"),
                  std::string::npos)
            << msg;
        EXPECT_EQ(r.c->drv.passo, 3);
        EXPECT_EQ(r.ls.starts.size(), 3u);  // no step of stage 2 starts
    }
}

// Every equation prescribed: the norm is 0/0// Every equation prescribed: the norm is 0/0, no tolerance test passes and the step ends after
// its fourth iteration without a stop.
TEST(StageLoop, StepWithoutFreeEquationsEndsAfterFourIterations) {
    TempDir d;
    LoopSystem ls;
    lsys = &ls;
    auto c = tl::make_model({3, 3}, 10);
    auto& m = c->mdl;
    for (long i = 1; i <= 6; ++i) {
        m.q0(i) = c->drv.qcur(i) = static_cast<double>(i);
        c->drv.dof_fixed(i) = 1;
    }
    c->drv.irn.allocate(10);
    c->drv.icn.allocate(10);
    c->drv.a27.allocate(10);
    c->drv.rhs27.allocate(6);
    c->drv.beta = 0.25;
    c->drv.dt = 0.1;
    c->drv.passo = 1;
    c->drv.rt.assemble = loop_assemble;
    c->drv.rt.solve = driver::ressis;
    c->io.capture_console((d.p / "console").string());
    driver::newton_iterations(*c);
    c->io.flush_all();
    EXPECT_EQ(c->drv.ia, 4);
    EXPECT_EQ(c->drv.erro, 0.0);  // nothing free moved
    EXPECT_EQ(read_lines(d.p / "console").size(), 4u);
    for (long i = 1; i <= 6; ++i) EXPECT_EQ(c->drv.qcur(i), static_cast<double>(i));
}

// A step whose iterations reach the limit without meeting the tolerance is accepted, and one line
// on the console and in saida names the step, the iteration count and the last error; a step
// that meets the tolerance writes no such line.
TEST(NewtonIterations, StepAtTheIterationLimitIsReported) {
    for (const double tol : {-1.0, 1e-6}) {  // -1: no error can meet it
        TempDir d;
        LoopSystem ls;
        lsys = &ls;
        auto c = tl::make_model({3, 3}, 10);
        auto& m = c->mdl;
        for (long i = 1; i <= 6; ++i) m.q0(i) = c->drv.qcur(i) = static_cast<double>(i);
        c->drv.irn.allocate(10);
        c->drv.icn.allocate(10);
        c->drv.a27.allocate(10);
        c->drv.rhs27.allocate(6);
        m.tol = tol;
        m.itmax = 5;  // a limit of 6 iterations in the model file
        c->drv.beta = 0.25;
        c->drv.dt = 0.1;
        c->drv.passo = 3;
        c->drv.rt.assemble = loop_assemble;
        c->drv.rt.solve = driver::ressis;
        c->io.set_folder(d.p.string());
        c->io.open_out(50, "saida");
        c->io.capture_console((d.p / "console").string());
        driver::newton_iterations(*c);
        c->io.flush_all();
        const Lines con = read_lines(d.p / "console");
        const Lines saida = read_lines(d.p / "saida");
        if (tol < 0) {
            EXPECT_EQ(c->drv.ia, 6);
            EXPECT_EQ(c->drv.unconverged_steps, 1);
            const std::string want = fort::list_line({"step", 3, "reached the iteration limit after", 6,
                                                      "iterations without meeting the tolerance; last error",
                                                      c->drv.erro});
            ASSERT_EQ(saida.size(), 1u);
            EXPECT_EQ(saida[0], want);
            ASSERT_FALSE(con.empty());
            EXPECT_EQ(con.back(), want);
        } else {
            EXPECT_EQ(c->drv.ia, 4);
            EXPECT_EQ(c->drv.unconverged_steps, 0);
            EXPECT_TRUE(saida.empty());
            for (const auto& l : con) EXPECT_FALSE(has(l, "iteration limit")) << l;
        }
    }
}

// The closing count of steps that ended at the iteration limit: none, one, several.
TEST(NewtonIterations, ClosingLinesCountTheStepsAtTheLimit) {
    const char* text = "reached the iteration limit without meeting the tolerance";
    for (const int n : {0, 1, 3}) {
        TempDir d;
        Ctx c;
        c.io.set_folder(d.p.string());
        c.io.open_out(50, "saida");
        c.io.capture_console((d.p / "console").string());
        c.drv.unconverged_steps = n;
        driver::report_unconverged_steps(c);
        c.io.flush_all();
        const Lines con = read_lines(d.p / "console"), saida = read_lines(d.p / "saida");
        if (n == 0) {
            EXPECT_TRUE(con.empty());
            EXPECT_TRUE(saida.empty());
            continue;
        }
        const std::string want = fort::list_line({n, std::string(n == 1 ? "step " : "steps ") + text});
        EXPECT_EQ(con, Lines{want});
        EXPECT_EQ(saida, Lines{want});
    }
}

#ifdef SOLVER_EXE
namespace {

// Runs the program in folder dir; returns its exit status.
int run_solver(const fs::path& dir) {
    const std::string cmd = "cd '" + dir.string() + "' && '" + SOLVER_EXE + "' > console.out 2> console.err";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

fs::path example(const TempDir& d) {
    const fs::path src = fs::path(SOURCE_DIR) / "examples" / "shell-plate";
    for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
    return d.p;
}

}  // namespace

// A model without nodes or elements: with no stage it only prints the end lines; with one stage
// of two steps it runs each step through the assembly and the sparse solve of an empty system.
TEST(SolverRun, ModelWithoutElementsRunsToTheEndLines) {
    // no axial or thickness Gauss points: neither kind of element needs them
    const Lines model_part = {"c", "0 1", "c", "0 5 0 0 0 0", "c", "4 7 0 1", "c", "4 0 0 0", "c",
                              "0 0 0 1e-5 0 0 0", "c", "0", "c", "c", "c", "c", "0", "c", "c", "c", "c",
                              "c", "c", "c", "c", "c", "c", "c", "c", "c", "c", "0", "c", "c", "c", "c",
                              "0 0 0 1"};
    const Lines stage = {"c", "0 0 2 0", "c", "c", "0.25 0.5 0.1", "c", "c", "c", "c", "c", "c", "c", "c",
                         "c", "0 0 0 0 0 0 0 0 0 0 0", "c", "c", "c", "1 0 0 0 0 0 0 0 0 0 0",
                         "c", "0", "c", "c", "c", "0 0 0 0 0 0 0 0 0 0 0",
                         "c", "0", "c", "c", "0 0 0 0 0 0 0 0 0 0 0",
                         "c", "0", "c", "c", "0 0 0 0 0 0 0 0 0 0 0",
                         "c", "0", "c", "c", "0 0 0 0 0 0 0 0 0 0 0"};
    for (int nfc : {0, 1}) {
        TempDir d;
        Lines pav = model_part;
        pav[9] = nfc == 0 ? "0 0 0 1e-5 0 0 0" : "0 0 1 1e-5 0 0 0";
        if (nfc == 1) pav.insert(pav.end(), stage.begin(), stage.end());
        write_lines(d.p / "pavimento.txt", pav);
        write_lines(d.p / "multex.txt", {"c", "0", "c", "c", "c", "c", "c", "c"});
        ASSERT_EQ(run_solver(d.p), 0) << nfc;
        const Lines out = read_lines(d.p / "console.out");
        Lines steps;
        for (const auto& l : out)
            if (has(l, "numero de iteracoes")) steps.push_back(l);
        if (nfc == 0) {
            EXPECT_TRUE(steps.empty());
            ASSERT_EQ(out.size(), 5u);
            EXPECT_EQ(read_lines(d.p / "saida").back(), fort::list_line({0.0, 0.0, 0.0, 1.0}));
        } else {
            EXPECT_EQ(steps, (Lines{fort::list_line({"numero de iteracoes", 4, 1}),
                                    fort::list_line({"numero de iteracoes", 4, 2})}));
            ASSERT_EQ(out.size(), 5u + 2u * 5u);
        }
        EXPECT_EQ(out[0], out[out.size() - 4]);
        EXPECT_EQ(out[out.size() - 2], " TEMPO DE EXECUCAO");
        EXPECT_EQ(fs::file_size(d.p / "console.err"), 0u);
    }
}

TEST(SolverRun, BadInputStopsNamingFileAndLine) {
    struct Case {
        const char* file;
        int line;           // line replaced, 0: the file is emptied
        const char* repl;
        const char* want;
    };
    const Case cases[] = {
        {"pavimento.txt", 6, "4 7 x 1", "pavimento.txt, line 6"},
        {"pavimento.txt", 17, "2 13 10 7 4 14 11 8 15 12 99", "pavimento.txt, line 17"},
        {"multex.txt", 0, "", "multex.txt, line 1"},
    };
    for (const auto& tc : cases) {
        TempDir d;
        example(d);
        if (tc.line == 0) {
            write_lines(d.p / tc.file, {});
        } else {
            Lines l = read_lines(d.p / tc.file);
            l[tc.line - 1] = tc.repl;
            write_lines(d.p / tc.file, l);
        }
        EXPECT_NE(run_solver(d.p), 0) << tc.want;
        const Lines err = read_lines(d.p / "console.err");
        ASSERT_FALSE(err.empty()) << tc.want;
        EXPECT_TRUE(has(err.front(), tc.want)) << err.front();
        const Lines saida = read_lines(d.p / "saida");
        ASSERT_FALSE(saida.empty());
        EXPECT_TRUE(has(saida.back(), tc.want)) << saida.back();
        const Lines out = read_lines(d.p / "console.out");
        EXPECT_EQ(std::count(out.begin(), out.end(), " TEMPO DE EXECUCAO"), 0);
    }
}

// The optional control file: one that holds only comments and blank lines changes nothing, and a
// record whose keyword the program does not know stops the run at its line before any step.
TEST(SolverRun, ControlFileOfCommentsChangesNothingAndAnUnknownKeywordStopsAtItsLine) {
    TempDir plain, commented, unknown;
    for (const TempDir* d : {&plain, &commented, &unknown}) example(*d);
    write_lines(commented.p / "controle.txt", {"# settings of the run", "", "   # none yet"});
    write_lines(unknown.p / "controle.txt", {"# settings of the run", "NoSuchKeyword 1 2"});
    ASSERT_EQ(run_solver(plain.p), 0);
    ASSERT_EQ(run_solver(commented.p), 0);
    EXPECT_EQ(read_lines(plain.p / "desnov.txt"), read_lines(commented.p / "desnov.txt"));
    EXPECT_NE(run_solver(unknown.p), 0);
    const Lines err = read_lines(unknown.p / "console.err");
    ASSERT_FALSE(err.empty());
    EXPECT_TRUE(has(err.front(), "controle.txt, line 2: unknown keyword 'nosuchkeyword'")) << err.front();
    const Lines out = read_lines(unknown.p / "console.out");
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return has(l, "numero de iteracoes"); }), 0);
}

// A coordinate written with a decimal comma reads as two values, and the run says so: the line
// "3 2,0 0.0 0.0" runs with x 2, y 0, z 0 (here where the node belongs, by chance) and a warning
// naming the file, the line and the value left over is on the console and in saida.
TEST(SolverRun, ValuesLeftOverOnALineRunWithAWarning) {
    TempDir d;
    example(d);
    Lines l = read_lines(d.p / "pavimento.txt");
    ASSERT_EQ(l[28], "3 2.0 0.0 0.0");
    l[28] = "3 2,0 0.0 0.0";
    write_lines(d.p / "pavimento.txt", l);
    EXPECT_EQ(run_solver(d.p), 0);
    const std::string want = " warning: pavimento.txt, line 29: values left over after the record, not read: "
                             "'0.0' (a comma separates values: a decimal comma such as 3,0 reads as the two values "
                             "3 and 0)";
    const Lines out = read_lines(d.p / "console.out");
    const Lines saida = read_lines(d.p / "saida");
    EXPECT_EQ(std::count(out.begin(), out.end(), want), 1);
    EXPECT_EQ(std::count(saida.begin(), saida.end(), want), 1);
    EXPECT_EQ(fs::file_size(d.p / "console.err"), 0u);
}

// Sections without per-step temperatures stay at 0 while thermal strains are measured from the
// mean of temperaturamax and tempmin: a mean other than 0 on a material that expands is a uniform
// temperature change of every such section, said once on the console and in saida; a mean of 0,
// or materials that do not expand, say nothing. The shell plate at 20 and 20 carries -20 degrees:
// its results change, and a model written to be free of thermal strain must not.
TEST(SolverRun, UniformThermalLoadOfSectionsWithoutTemperaturesIsSaid) {
    struct Case {
        const char* example;
        const char* temperatures;  // line 4 of pavimento.txt
        bool no_expansion;         // every material's expansion coefficient set to 0
        const char* want;          // the warning's start, empty: no warning
    };
    const char* tail = "no per-step temperatures and stay at 0, while thermal strains are measured from 20, the "
                       "mean of temperaturamax 20 and tempmin 20: every such section carries a uniform temperature "
                       "change of -20";
    const std::string shells = std::string(" warning: shell sections (itcasca 0) have ") + tail;
    const std::string frames = std::string(" warning: frame sections (itport 0) have ") + tail;
    const Case cases[] = {
        {"shell-plate", "0 10 0 0 0.0 0.0", false, ""},
        {"shell-plate", "0 10 0 0 50.0 -50.0", false, ""},
        {"shell-plate", "0 10 0 0 20.0 20.0", false, shells.c_str()},
        {"shell-plate", "0 10 0 0 20.0 20.0", true, ""},
        {"frame-spring", "0 30 0 0 20.0 20.0", false, frames.c_str()},
    };
    for (const auto& tc : cases) {
        TempDir d;
        const fs::path src = fs::path(SOURCE_DIR) / "examples" / tc.example;
        for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
        Lines pav = read_lines(d.p / "pavimento.txt");
        pav[3] = tc.temperatures;
        write_lines(d.p / "pavimento.txt", pav);
        if (tc.no_expansion) {
            Lines sec = read_lines(d.p / "sec_casca.txt");
            auto at = std::find(sec.begin(), sec.end(), "1 2.1e11 2.1e11 2.1e11 0.3 0.3 0.3 7850.0 1.2e-5");
            ASSERT_NE(at, sec.end());
            *at = "1 2.1e11 2.1e11 2.1e11 0.3 0.3 0.3 7850.0 0.0";
            write_lines(d.p / "sec_casca.txt", sec);
        }
        const std::string label = std::string(tc.example) + " " + tc.temperatures;
        EXPECT_EQ(run_solver(d.p), 0) << label;
        const Lines out = read_lines(d.p / "console.out"), saida = read_lines(d.p / "saida");
        for (const Lines* lines : {&out, &saida}) {
            long said = 0;
            for (const auto& l : *lines) said += has(l, "per-step temperatures") ? 1 : 0;
            EXPECT_EQ(said, *tc.want ? 1 : 0) << label;
            if (*tc.want) {
                EXPECT_NE(std::find_if(lines->begin(), lines->end(), [&](const std::string& l) {
                              return l.rfind(tc.want, 0) == 0;
                          }), lines->end()) << label;
            }
        }
    }
}

// A run that accepts steps at the iteration limit writes every file and its closing lines as a
// clean run does, and ends with its own exit status, so that a script can tell it from a clean
// run. A tolerance of 1e-20 is met only by an increment that is exactly zero: the loaded plate's
// fourth increment is round-off of about 1e-16 of its displacement, and an iteration limit of 1
// ends every step after the four iterations the loop always runs.
TEST(SolverRun, StepsAtTheIterationLimitEndTheRunWithItsOwnStatus) {
    TempDir d;
    example(d);
    Lines pav = read_lines(d.p / "pavimento.txt");
    pav[3] = "0 1 0 0 0.0 0.0";
    ASSERT_EQ(pav[9], "16 2 1 1.0e-6 0 0 0");
    pav[9] = "16 2 1 1.0e-20 0 0 0";
    write_lines(d.p / "pavimento.txt", pav);
    // Steps accepted at the iteration limit, as the control file asks, instead of cut back.
    write_lines(d.p / "controle.txt", {"cutback all off"});
    EXPECT_EQ(run_solver(d.p), fort::unconverged_exit_status);
    const Lines out = read_lines(d.p / "console.out");
    EXPECT_EQ(std::count(out.begin(), out.end(), " TEMPO DE EXECUCAO"), 1);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const std::string& l) {
        return has(l, "2 steps reached the iteration limit without meeting the tolerance");
    }));
    EXPECT_EQ(fs::file_size(d.p / "console.err"), 0u);
    // Both steps are output steps: desnov.txt holds the lists of both.
    const Lines desnov = read_lines(d.p / "desnov.txt");
    EXPECT_FALSE(desnov.empty());
}

// An input the model needs that is missing stops the run before any file is written ("<file>: no
// such file"), naming what needs it; inputs the model does not need may stay absent, and are not
// created.
TEST(SolverRun, MissingInputStopsBeforeAnyFileIsWritten) {
    struct Case {
        const char* name;
        const char* example;  // "" : an empty folder
        std::function<void(const fs::path&)> change;
        const char* want;
    };
    auto edit = [](const fs::path& f, const std::string& from, const std::string& to) {
        Lines l = read_lines(f);
        const auto at = std::find(l.begin(), l.end(), from);
        ASSERT_NE(at, l.end()) << from;
        *at = to;
        write_lines(f, l);
    };
    const Case cases[] = {
        {"an empty folder", "", [](const fs::path&) {},
         "pavimento.txt: no such file in the working folder; expected the model file; the run stops before writing "
         "any file"},
        {"no expanded mesh", "shell-plate", [](const fs::path& p) { fs::remove(p / "multex.txt"); },
         "multex.txt: no such file in the working folder; expected the expanded mesh of the model"},
        {"no shell sections", "shell-plate", [](const fs::path& p) { fs::remove(p / "sec_casca.txt"); },
         "sec_casca.txt: no such file in the working folder; expected the shell sections of the model's shell "
         "elements (pavimento.txt, line 10: nel 2)"},
        {"no frame sections", "frame-spring", [](const fs::path& p) { fs::remove(p / "sec_portico.txt"); },
         "sec_portico.txt: no such file in the working folder; expected the frame sections of the model's frame "
         "elements (pavimento.txt, line 8: nelp 2)"},
        {"no springs", "frame-spring", [](const fs::path& p) { fs::remove(p / "mola.txt"); },
         "mola.txt: no such file in the working folder; expected the springs of the model's frame joints"},
        {"no restart file", "shell-plate",
         [&](const fs::path& p) { edit(p / "pavimento.txt", "0 10 0 0 0.0 0.0", "1 10 0 0 0.0 0.0"); },
         "posicaoatual.txt: no such file in the working folder; expected the restart positions and velocities "
         "(pavimento.txt, line 4: querler 1)"},
        {"no shell temperatures", "shell-plate",
         [&](const fs::path& p) { edit(p / "pavimento.txt", "0 10 0 0 0.0 0.0", "0 10 1 0 0.0 0.0"); },
         "tc.txt: no such file in the working folder; expected the per-step shell section temperatures "
         "(pavimento.txt, line 4: itcasca 1)"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        TempDir d;
        if (*cs.example) testfiles::copy_example(d.p, cs.example);
        cs.change(d.p);
        if (::testing::Test::HasFatalFailure()) return;
        std::set<std::string> before;
        for (const auto& e : fs::directory_iterator(d.p)) before.insert(e.path().filename().string());
        EXPECT_EQ(run_solver(d.p), 1);
        const Lines err = read_lines(d.p / "console.err");
        ASSERT_FALSE(err.empty());
        EXPECT_TRUE(has(err.front(), cs.want)) << err.front();
        // Nothing but the console captures and the folder's lock file is new.
        for (const auto& e : fs::directory_iterator(d.p)) {
            const std::string f = e.path().filename().string();
            if (f == "console.out" || f == "console.err" || f == "folder.lock") continue;
            EXPECT_TRUE(before.count(f)) << f << " was created";
        }
    }
    // A complete run leaves the inputs its model does not need absent.
    TempDir d;
    example(d);
    ASSERT_EQ(run_solver(d.p), 0);
    for (const char* f : {"sec_portico.txt", "mola.txt", "tc.txt", "tp.txt", "posicaoatual.txt"})
        EXPECT_FALSE(fs::exists(d.p / f)) << f;
}

// An input file that exists but cannot be read is named with the system's reason, not as a file
// that ends at its first line.
TEST(SolverRun, InputThatCannotBeReadStopsWithItsReason) {
    TempDir d;
    example(d);
    fs::remove(d.p / "sec_casca.txt");
    fs::create_directory(d.p / "sec_casca.txt");
    EXPECT_NE(run_solver(d.p), 0);
    const Lines err = read_lines(d.p / "console.err");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.front(), "cannot read sec_casca.txt: Is a directory");
}

// The main routine in process: a fatal stop in the model input leaves analise as a FatalStop
// naming the file and line, for its caller to report; run_program reports it and returns 1.
TEST(MainProgram, AnaliseLeavesAFatalStopToItsCaller) {
    TempDir d;
    example(d);
    write_lines(d.p / "multex.txt", {});
    {
        auto c = std::make_unique<Ctx>();
        c->io.set_folder(d.p.string());
        c->io.capture_console((d.p / "console.txt").string());
        try {
            driver::analise(*c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::FatalStop& e) {
            EXPECT_TRUE(has(e.what(), "multex.txt, line 1")) << e.what();
        }
    }
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(d.p.string());
    c->io.capture_console((d.p / "console.txt").string());
    EXPECT_EQ(driver::run_program(*c), 1);
    c->io.flush_all();
    const Lines saida = read_lines(d.p / "saida");
    ASSERT_FALSE(saida.empty());
    EXPECT_TRUE(has(saida.back(), "multex.txt, line 1")) << saida.back();
}
#endif
