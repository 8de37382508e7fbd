// The main program: output-step rule, end-of-run lines, files of a run, loop counters, and whole
// runs of the built program on a small model.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "driver/analise.hpp"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

struct TempDir {
    fs::path p;
    TempDir() {
        static int n = 0;
        p = fs::temp_directory_path() / ("analise_test_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(p);
        fs::create_directories(p);
    }
    ~TempDir() { fs::remove_all(p); }
};

Lines read_lines(const fs::path& f) {
    std::ifstream i(f);
    Lines l;
    std::string s;
    while (std::getline(i, s)) l.push_back(s);
    return l;
}

void write_lines(const fs::path& f, const Lines& l) {
    std::ofstream o(f);
    for (auto& s : l) o << s << '\n';
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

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
                if (driver::passo_saida(passo, tc.nprint)) got.insert(passo);
            }
        EXPECT_EQ(got, tc.output_steps) << "nprint " << tc.nprint;
    }
}

TEST(OutputStepRule, QuotientInSinglePrecision) {
    // 16777217 is not a single-precision number: it rounds to 2^24, a multiple of 8.
    EXPECT_TRUE(driver::passo_saida(16777217, 8));
    EXPECT_FALSE(driver::passo_saida(16777215, 8));
    // 300000/3 = 100000 exactly; 300001/3 leaves a third.
    EXPECT_TRUE(driver::passo_saida(300000, 3));
    EXPECT_FALSE(driver::passo_saida(300001, 3));
}

TEST(MainProgram, EndLinesDifferFieldByField) {
    struct Case {
        short t0[4], t1[4];
        std::vector<fort::Val> line4;
    };
    const Case cases[] = {
        {{10, 59, 50, 90}, {11, 0, 10, 10}, {1, "h", -59, "min", -40, "s", -80, "cs"}},
        {{23, 59, 59, 99}, {0, 0, 1, 5}, {-23, "h", -59, "min", -58, "s", -94, "cs"}},
        {{8, 5, 7, 20}, {9, 15, 27, 40}, {1, "h", 10, "min", 20, "s", 20, "cs"}},
    };
    for (const auto& tc : cases) {
        TempDir d;
        Ctx c;
        c.io.capture_console((d.p / "console").string());
        auto& v = c.drv;
        v.hora0 = tc.t0[0], v.min0 = tc.t0[1], v.seg0 = tc.t0[2], v.cent0 = tc.t0[3];
        v.hora1 = tc.t1[0], v.min1 = tc.t1[1], v.seg1 = tc.t1[2], v.cent1 = tc.t1[3];
        driver::linhasfim(c);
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
    driver::relogio(h, m, s, cs);
    EXPECT_TRUE(h >= 0 && h < 24);
    EXPECT_TRUE(m >= 0 && m < 60);
    EXPECT_TRUE(s >= 0 && s <= 60);
    EXPECT_TRUE(cs >= 0 && cs < 100);
}

TEST(MainProgram, OpensTheSixteenFiles) {
    TempDir d;
    write_lines(d.p / "desnov.txt", {"old contents"});
    write_lines(d.p / "tc.txt", {"kept"});
    Ctx c;
    c.io.set_folder(d.p.string());
    driver::abrearq(c);
    EXPECT_EQ(c.drv.arq_pavimento, "pavimento.txt" + std::string(17, ' '));
    EXPECT_EQ(c.drv.arq_sec_portico.size(), 30u);
    EXPECT_EQ(c.drv.arq_mola, driver::fixo30("mola.txt"));
    c.io.flush_all();
    for (const char* f : {"mola.txt", "tc.txt", "tp.txt", "stempcasc.txt", "stempportico.txt", "pavimento.txt",
                          "sec_casca.txt", "multex.txt", "sec_portico.txt", "saida", "posicaoatual.txt", "desnov.txt",
                          "esforcos1.txt", "esforcos2.txt", "esfport1.txt", "esfport2.txt"})
        EXPECT_TRUE(fs::exists(d.p / f)) << f;
    EXPECT_EQ(fs::file_size(d.p / "desnov.txt"), 0u);  // output files start empty
    EXPECT_EQ(read_lines(d.p / "tc.txt"), Lines{"kept"});
    for (int u : {57, 58, 50, 8, 89, 99, 64, 63}) EXPECT_TRUE(c.io.is_open_out(u)) << u;
}

TEST(MainProgram, StepCountersRunAcrossStages) {
    struct Case {
        int nfc, npt;
        int steps;
    };
    for (const Case tc : {Case{2, 3, 6}, Case{0, 3, 0}, Case{3, 0, 0}, Case{2, -1, 0}, Case{1, 4, 4}}) {
        TempDir d;
        Ctx c;
        c.io.capture_console((d.p / "console").string());
        c.mdl.nfc = tc.nfc;
        c.mdl.nprint = 2;
        c.drv.npt = tc.npt;  // as a stage block would leave it
        c.drv.passo = 99;
        driver::estagios(c);
        c.io.flush_all();
        Lines want;
        for (int p = 1; p <= tc.steps; ++p) want.push_back(fort::list_line({"numero de iteracoes", 0, p}));
        EXPECT_EQ(read_lines(d.p / "console"), want) << tc.nfc << " " << tc.npt;
        EXPECT_EQ(c.drv.passo, tc.steps);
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

TEST(SolverRun, SmallModelRunsToTheEndLines) {
    TempDir d;
    ASSERT_EQ(run_solver(example(d)), 0);
    const Lines out = read_lines(d.p / "console.out");
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out.front().rfind(" inicio ", 0), 0u) << out.front();
    EXPECT_EQ(out[out.size() - 4], out.front());  // the start time again
    EXPECT_EQ(out[out.size() - 2], " TEMPO DE EXECUCAO");
    const std::string& last = out.back();
    EXPECT_TRUE(has(last, " h ") && has(last, " min ") && has(last, " s ") && has(last, " cs")) << last;
    EXPECT_EQ(fs::file_size(d.p / "console.err"), 0u);
    const Lines saida = read_lines(d.p / "saida");
    ASSERT_FALSE(saida.empty());
    EXPECT_EQ(saida.front(), " quer ler,iteracao max, usar temp casca, usar temp. po ,temperaturamax, tempmin");
    EXPECT_NE(std::find(saida.begin(), saida.end(), " coordenadas para impacto"), saida.end());
    // Every file of a run exists afterwards.
    for (const char* f : {"mola.txt", "tc.txt", "tp.txt", "stempcasc.txt", "stempportico.txt", "sec_casca.txt",
                          "sec_portico.txt", "posicaoatual.txt", "desnov.txt", "esforcos1.txt", "esforcos2.txt",
                          "esfport1.txt", "esfport2.txt"})
        EXPECT_TRUE(fs::exists(d.p / f)) << f;
}

TEST(SolverRun, ModelWithoutElementsAndStagesRunsToTheEndLines) {
    TempDir d;
    write_lines(d.p / "pavimento.txt", {"c", "0 1", "c", "0 5 0 0 0 0", "c", "4 7 2 1", "c", "4 2 0 0", "c",
                                        "0 0 0 1e-5 0 0 0", "c", "0", "c", "c", "c", "c", "0", "c", "c", "c", "c",
                                        "c", "c", "c", "c", "c", "c", "c", "c", "c", "c", "0", "c", "c", "c", "c",
                                        "0 0 0 1"});
    write_lines(d.p / "multex.txt", {"c", "0", "c", "c", "c", "c", "c", "c"});
    ASSERT_EQ(run_solver(d.p), 0);
    const Lines out = read_lines(d.p / "console.out");
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[3], " TEMPO DE EXECUCAO");
    EXPECT_EQ(read_lines(d.p / "saida").back(), fort::list_line({0.0, 0.0, 0.0, 1.0}));
}

TEST(SolverRun, BadInputStopsNamingFileAndLine) {
    struct Case {
        const char* file;
        int line;           // line replaced, 0: the file is removed (opened empty)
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
            fs::remove(d.p / tc.file);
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
#endif
