#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "driver/lefase.hpp"
#include "driver/newmark.hpp"
#include "timeloop_fixture.hpp"

namespace {

// 10 shell nodes (7 parameters) on one shell element, 3 frame nodes (12 parameters) on one
// frame element of 3 nodes; m10 = 0.1 I and mp = 2 I so that the nodal vectors are easy to
// predict.
// Other parameter counts of the three frame nodes, and another ndofp, may be given.
std::unique_ptr<Ctx> stage_model(const std::string& dir, std::vector<int> frame_nodes = {12, 12, 12}, int ndofp = 12) {
    std::vector<int> nd(10, 7);
    nd.insert(nd.end(), frame_nodes.begin(), frame_nodes.end());
    auto c = tl::make_model(nd, ndofp);
    tl::add_elements(*c, 1, 1, 3);
    auto& m = c->mdl;
    for (int i = 1; i <= 10; ++i) {
        m.inc(1, i) = i;
        m.m10(i, i, 1) = 0.1;
    }
    for (int i = 1; i <= 3; ++i) {
        m.incp(1, i) = 10 + i;
        m.mp(i, i, 1) = 2.0;
    }
    c->io.set_folder(dir);
    c->io.open_out(50, "saida");
    return c;
}

const char* kStage1 =
    "c grupo 1\n"
    "1 1 3 1\n"
    "c grupo 2\nc\n"
    "0.25 0.5 0.01\n"
    "c restricoes casca\nc\n"
    "3 1 1 1 0 0 0 0 9 9 9 9 9 9 9 9\n"
    "c restricoes portico\nc\n"
    "12 1 0 1 0 0 0 0 0 0 0 0 1\n"
    "c recalques casca\nc\n"
    "3 0.1 0.2 0.3 0 0 0 0\n"
    "c recalques portico\nc\n"
    "12 1 2 3 4 5 6\n7 8 9 10 11 12\n"
    "c base\n"
    "0 1 0 0 0 0 0 0 0 0 0\n"
    "c cargas\nc\n"
    "5 1 2 3 4 5 6 7 8 9 10 11 12\n"
    "c lei da carga\n"
    "1 0 0 0 0 0 0 0 0 0 0\n"
    "c nncons\n"
    "1\n"
    "c\nc\n"
    "12 1 2 3 4 5 6\n"
    "c lei\n"
    "0 0 0 0.5 0 0 0 0 0 0 0\n"
    "c ndist\n"
    "1\n"
    "c\n"
    "1 1 1 1 0 0 0 3 0 0\n"
    "c lei\n"
    "1 0 0 0 0 0 0 0 0 0 0\n"
    "c ndistnc\n"
    "1\n"
    "c\n"
    "1 2 2 2\n"
    "c\n"
    "0 0 1 0 0 0 0 0 0 0 0\n"
    "c ndistp\n"
    "1\n"
    "c\n"
    "1 1 3 0 0 0 0\n"
    "c\n"
    "1 0 0 0 0 0 0 0 0 0 2\n";

// Every count zero: only the comment lines and the single records remain.
const char* kStage2 =
    "c\n0 0 2 0\n"
    "c\nc\n0.3 0.6 0.02\n"
    "c\nc\n"
    "c\nc\n"
    "c\nc\n"
    "c\nc\n"
    "c\n0 0 0 0 0 0 0 0 0 0 0\n"
    "c\nc\n"
    "c\n2 0 0 0 0 0 0 0 0 0 0\n"
    "c\n0\nc\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n"
    "c\n0\nc\nc\n1 0 0 0 0 0 0 0 0 0 0\n"
    "c\n0\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n"
    "c\n0\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n";

std::string ints(std::vector<int> v) {
    std::string s;
    char b[32];
    for (int x : v) {
        std::snprintf(b, sizeof b, " %7d", x);
        s += b;
    }
    return s;
}

std::string reals(std::vector<double> v) {
    std::string s;
    char b[64];
    for (double x : v) {
        std::snprintf(b, sizeof b, " %27.10f", x);
        s += b;
    }
    return s;
}

std::string law(std::vector<double> v) {
    std::vector<fort::Val> vals;
    for (double x : v) vals.emplace_back(x);
    return fort::list_line(vals);
}

}  // namespace

TEST(StageReader, TwoStagesStoredAndEchoed) {
    const auto dir = tl::tmpdir("stage");
    tl::write_file(dir + "/pavimento.txt", std::string(kStage1) + kStage2);
    auto c = stage_model(dir);
    auto& m = c->mdl;
    auto& d = c->drv;
    c->io.open_in(3, "pavimento.txt");
    driver::lefase(*c);

    EXPECT_EQ(d.npt, 3);
    EXPECT_EQ(d.beta, 0.25);
    EXPECT_EQ(d.gama, 0.5);
    EXPECT_EQ(d.dt, 0.01);
    // restraints: 15 codes given, slots 1..7 taken
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(c->drv.dof_fixed(m.dof(3, k)), k <= 3 ? 1 : 0);
    EXPECT_EQ(c->drv.dof_fixed(m.dof(4, 1)), 0);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(c->drv.dof_fixed(m.dof(12, k)), (k == 1 || k == 3 || k == 12) ? 1 : 0);
    // settlements, a record continued on the next line
    EXPECT_EQ(c->drv.urec(m.dof(3, 2)), 0.2);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(c->drv.urec(m.dof(12, k)), k);
    EXPECT_EQ(d.cbase(2), 1.0);
    // nodal loads of a shell node: slots 8..12 reach no equation
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(c->drv.pnod(m.dof(5, k)), k);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(c->drv.pnod(m.dof(6, k)), 0.0);
    // follower nodal loads at slots 5-7 and 9-11
    EXPECT_EQ(c->drv.pncons(m.dof(12, 5)), 1.0);
    EXPECT_EQ(c->drv.pncons(m.dof(12, 7)), 3.0);
    EXPECT_EQ(c->drv.pncons(m.dof(12, 8)), 0.0);
    EXPECT_EQ(c->drv.pncons(m.dof(12, 9)), 4.0);
    EXPECT_EQ(c->drv.pncons(m.dof(12, 11)), 6.0);
    EXPECT_EQ(d.cncons(4), 0.5);
    // shell intensities: uniform in x; in z a corner value falling linearly to the other corners
    const double qz[11] = {0, 3, 2, 1, 0, 2, 1, 0, 1, 0, 0};
    for (int j = 1; j <= 10; ++j) {
        EXPECT_NEAR(m.qxc(1, j), 1.0, 1e-15);
        EXPECT_NEAR(m.qzc(1, j), qz[j], 1e-15) << j;
        EXPECT_NEAR(m.qnc(1, j), 2.0, 1e-15);
        EXPECT_NEAR(c->drv.pdist(m.dof(j, 1)), 0.1, 1e-15);
        EXPECT_NEAR(c->drv.pdist(m.dof(j, 3)), 0.1 * qz[j], 1e-15);
    }
    EXPECT_EQ(d.cdistnc(3), 1.0);
    // frame: ends 1 and 3, middle 2
    EXPECT_NEAR(m.qxp(1, 2), 2.0, 1e-15);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(c->drv.pdistp(m.dof(10 + k, 1)), 2.0 * k, 1e-15);
    EXPECT_EQ(d.cdistp(11), 2.0);

    c->io.flush_all();
    const auto lines = tl::read_lines(dir + "/saida");
    const std::vector<std::string> expect = {
        " nnr,nnc,npt,nnrp",
        fort::list_line({1, 1, 3, 1}),
        " restrição de graus de liberdade casca",
        " no,ko1,ko2,ko3,k04,ko5,ko6,ko7",
        ints({3, 1, 1, 1, 0, 0, 0, 0}),
        " restricao de graus de liberdade portico",
        " no,ko1,ko2,ko3,k04,ko5...",
        ints({12, 1, 0, 1, 0, 0, 0, 0}),
        ints({0, 0, 0, 0, 1}),
        " leitura dos valores dos recalques",
        " no,px,py,pz",
        ints({3}) + reals({0.1, 0.2, 0.3, 0, 0, 0, 0}),
        " leitura dos valores dos recalques",
        " no,px,py,pz",
        ints({12}) + reals({1, 2, 3, 4, 5, 6, 7}),
        reals({8, 9, 10, 11, 12}),
        " comportamento temporal do movimento de base",
        law({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " nos com carregamento prescrito",
        " no,f1,f2,f3,0,m1,m2,m3",
        ints({5}) + reals({1, 2, 3, 4, 5, 6, 7}),
        reals({8, 9, 10, 11, 12}),
        " comportamento temporal da carga",
        law({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de nós com carga nao conservativa",
        " nos com carregamento nao conservativo prescrito",
        " no,fn1,fn2",
        ints({12}) + reals({1, 2, 3, 4, 5, 6}),
        " comportamento temporal da carga",
        law({0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0}),
        " numero de elementos com carregamento distribuido",
        fort::list_line({1}),
        " elemento carregamento no no1, no4, no10",
        fort::list_line({1, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0}),
        " comportamento temporal da carga distribuida",
        law({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de elementos com carregamento distribuido nao conservativo",
        fort::list_line({1}),
        " elemento carregamento no no1, no4, no10",
        ints({1}) + reals({2, 2, 2}),
        " compotamento carga distribuida: ca,cb,cc,cd,ce,cf,cg,crh,cri,cj,ck",
        law({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de elementos com carregamento distribuido",
        fort::list_line({1}),
        " elemento qx1 qxf qy1 qyf qz1 qzf",
        ints({1}) + reals({1, 3, 0, 0, 0, 0}),
        " comportamento temporal da carga distribuida",
        law({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}),
    };
    ASSERT_GE(lines.size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(lines[i], expect[i]) << "line " << i + 1;

    // second stage: every count zero
    driver::lefase(*c);
    EXPECT_EQ(d.npt, 2);
    EXPECT_EQ(d.beta, 0.3);
    EXPECT_EQ(d.dt, 0.02);
    EXPECT_EQ(d.ccarga(1), 2.0);
    EXPECT_EQ(d.cdistp(11), 0.0);
    // what earlier stages gave stays in force
    EXPECT_EQ(c->drv.dof_fixed(m.dof(3, 1)), 1);
    EXPECT_EQ(c->drv.pnod(m.dof(5, 3)), 3.0);
    EXPECT_EQ(c->drv.urec(m.dof(12, 4)), 4.0);
    // distributed load vectors rebuilt from the kept intensities, not added a second time
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(c->drv.pdist(m.dof(j, 3)), 0.1 * qz[j], 1e-15);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(c->drv.pdistp(m.dof(10 + k, 1)), 2.0 * k, 1e-15);
    EXPECT_TRUE(c->io.in(3).at_end());

    c->io.flush_all();
    const auto all = tl::read_lines(dir + "/saida");
    const std::vector<std::string> expect2 = {
        " nnr,nnc,npt,nnrp",
        fort::list_line({0, 0, 2, 0}),
        " restrição de graus de liberdade casca",
        " no,ko1,ko2,ko3,k04,ko5,ko6,ko7",
        " restricao de graus de liberdade portico",
        " no,ko1,ko2,ko3,k04,ko5...",
        " leitura dos valores dos recalques",
        " no,px,py,pz",
        " leitura dos valores dos recalques",
        " no,px,py,pz",
        " comportamento temporal do movimento de base",
        law({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " nos com carregamento prescrito",
        " no,f1,f2,f3,0,m1,m2,m3",
        " comportamento temporal da carga",
        law({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de nós com carga nao conservativa",
        " nos com carregamento nao conservativo prescrito",
        " no,fn1,fn2",
        " comportamento temporal da carga",
        law({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de elementos com carregamento distribuido",
        fort::list_line({0}),
        " elemento carregamento no no1, no4, no10",
        " comportamento temporal da carga distribuida",
        law({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de elementos com carregamento distribuido nao conservativo",
        fort::list_line({0}),
        " elemento carregamento no no1, no4, no10",
        " compotamento carga distribuida: ca,cb,cc,cd,ce,cf,cg,crh,cri,cj,ck",
        law({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        " numero de elementos com carregamento distribuido",
        fort::list_line({0}),
        " elemento qx1 qxf qy1 qyf qz1 qzf",
        " comportamento temporal da carga distribuida",
        law({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
    };
    ASSERT_EQ(all.size(), expect.size() + expect2.size());
    for (size_t i = 0; i < expect2.size(); ++i) EXPECT_EQ(all[expect.size() + i], expect2[i]) << "line " << i + 1;
}

TEST(StageReader, NumbersOutOfRangeAndEarlyEndStopWithFileAndLine) {
    struct Case {
        std::string text;
        long line;
    };
    std::string s1(kStage1);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = s1;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const Case cases[] = {
        {replace("3 1 1 1 0 0 0 0 9", "14 1 1 1 0 0 0 0 9"), 8},   // node beyond nnos
        {replace("5 1 2 3 4 5 6 7 8", "0 1 2 3 4 5 6 7 8"), 23},   // node 0
        {replace("1 1 1 1 0 0 0 3 0 0", "2 1 1 1 0 0 0 3 0 0"), 36},  // shell element beyond nel
        {replace("1 1 3 0 0 0 0", "3 1 3 0 0 0 0"), 48},          // frame element beyond nelp
        {s1.substr(0, s1.find("c ndistp")), 45},                  // file ends inside the block
        {replace("0.25 0.5 0.01", "0 0.5 0.01"), 5},              // beta zero: the predictor divides by it
        {replace("0.25 0.5 0.01", "0.25 0.5 0.0"), 5},            // time step zero
        // The reader takes inf and nan as reals; no parameter, settlement or load may be one.
        {replace("0.25 0.5 0.01", "0.25 nan 0.01"), 5},
        {replace("3 0.1 0.2 0.3 0 0 0 0", "3 0.1 inf 0.3 0 0 0 0"), 14},
        {replace("1 0 0 0 0 0 0 0 0 0 0", "1 0 0 0 0 0 NaN 0 0 0 0"), 25},
        {replace("1 1 1 1 0 0 0 3 0 0", "1 1 1 1 0 -inf 0 3 0 0"), 36},
    };
    // A stage without time steps never divides by them.
    {
        std::string t = replace("0.25 0.5 0.01", "0 0.5 0");
        t.replace(t.find("1 1 3 1"), 7, "1 1 0 1");
        const auto dir = tl::tmpdir("stagenosteps");
        tl::write_file(dir + "/pavimento.txt", t);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        EXPECT_NO_THROW(driver::lefase(*c));
    }
    for (const auto& cs : cases) {
        const auto dir = tl::tmpdir("stagebad");
        tl::write_file(dir + "/pavimento.txt", cs.text);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        try {
            driver::lefase(*c);
            ADD_FAILURE() << "no error for case at line " << cs.line;
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "pavimento.txt");
            EXPECT_EQ(e.line, cs.line) << e.what();
        }
    }
}

TEST(StageReader, NegativeTimeStepOrNewmarkParametersStopAtTheirLine) {
    std::string s1(kStage1);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = s1;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    auto read = [](const std::string& text) {
        const auto dir = tl::tmpdir("stagenewmark");
        tl::write_file(dir + "/pavimento.txt", text);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        driver::lefase(*c);
    };
    struct Case {
        const char* values;
        const char* what;
    };
    const Case cases[] = {
        {"0.25 0.5 -0.01", "pavimento.txt, line 5: time step dt -0.01; expected a positive time step"},
        {"-0.25 0.5 0.01", "pavimento.txt, line 5: Newmark beta -0.25; expected a positive beta"},
        {"0.25 -0.5 0.01", "pavimento.txt, line 5: Newmark gama -0.5; expected a gama of 0 or more"},
    };
    for (const auto& cs : cases) {
        try {
            read(replace("0.25 0.5 0.01", cs.values));
            ADD_FAILURE() << cs.values << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(std::string(e.what()), cs.what);
        }
    }
    // gama = 0 belongs to the Newmark family (and gama = 1 switches the inertia off): accepted.
    EXPECT_NO_THROW(read(replace("0.25 0.5 0.01", "0.25 0 0.01")));
    // A stage without time steps never uses them, as with zeros.
    std::string t = replace("0.25 0.5 0.01", "-0.25 -0.5 -0.01");
    t.replace(t.find("1 1 3 1"), 7, "1 1 0 1");
    EXPECT_NO_THROW(read(t));
}

// Values no stage can have stop at their own line: restraint codes other than 0 and 1, counts
// below zero, a time step so small that 1 / (beta dt^2) is no number, and a load whose amplitude
// times its time law passes the largest magnitude of the input (amplitude 1e20 at line 23 times
// the law 1e15 + 0 t of line 25).
TEST(StageReader, ValuesNoStageCanHaveStopAtTheirLine) {
    std::string s1(kStage1);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = s1;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        std::string text;
        long line;
        const char* what;
    };
    const Case cases[] = {
        {replace("3 1 1 1 0 0 0 0 9", "3 1 1 2 0 0 0 0 9"), 8,
         "the restraint code of parameter 3 of node 3 is 2; expected 0 (free) or 1 (prescribed)"},
        {replace("12 1 0 1 0 0 0 0 0 0 0 0 1", "12 1 0 1 0 0 0 0 0 0 0 0 -1"), 11,
         "the restraint code of parameter 12 of node 12 is -1"},
        {replace("1 1 3 1", "1 1 -3 1"), 2, "npt (time steps of the stage) -3 is below 0"},
        {replace("1 1 3 1", "-1 1 3 1"), 2, "nnr (restraint records of shell nodes) -1 is below 0"},
        {replace("1 1 3 1", "1 -1 3 1"), 2, "nnc (nodal load records) -1 is below 0"},
        {replace("c nncons\n1", "c nncons\n-2"), 27, "nncons (follower load records) -2 is below 0"},
        {replace("c ndist\n1", "c ndist\n-1"), 34, "ndist (shell distributed load records) -1 is below 0"},
        {replace("0.25 0.5 0.01", "0.25 0.5 1e-300"), 5, "time step dt 1e-300 is below the smallest magnitude 1e-30"},
        {replace("0.25 0.5 0.01", "1e-300 0.5 1e-20"), 5, "1 / (beta dt^2), by which the predictor multiplies, is not a finite"},
        {replace("5 1 2 3 4 5 6 7 8", "5 1 2 -1e300 4 5 6 7 8"), 23,
         "the nodal load amplitude of parameter 3 of node 5: -1e+300 is beyond the largest magnitude 1e+30"},
        {[&] {
             std::string t = replace("5 1 2 3 4 5 6 7 8", "5 1 2 -1e20 4 5 6 7 8");
             return t.replace(t.find("1 0 0 0 0 0 0 0 0 0 0\nc nncons"), 1, "1e15");
         }(),
         23,
         "the load of the nodal load amplitude of parameter 3 of node 5 (-1e+20) times its time law (the nodal load "
         "law on line 25, of magnitude up to 1e+15 over the stage's steps) reaches up to 1e+35"},
    };
    for (const auto& cs : cases) {
        const auto dir = tl::tmpdir("stagevalues");
        tl::write_file(dir + "/pavimento.txt", cs.text);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        try {
            driver::lefase(*c);
            ADD_FAILURE() << cs.what << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "pavimento.txt");
            EXPECT_EQ(e.line, cs.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
}

// A stage of 2^31 - 1 steps (dt = 0.01, so the last time is t1 = 21474836.47) is read at once:
// the check of each amplitude times its time law bounds the law from its closed form, term by
// term, instead of evaluating it at every step. The nodal load law of line 25 is replaced, and
// amplitude 3 of node 5 on line 23 with the case's value. Hand values: t1^2 =
// 4.611686014132420609e14; sin(1e-9 t1) = sin(0.02147483647) = 0.0214731859 (within a quarter
// turn, so the bound is the sine at t1, not its coefficient); exp(-0.01) = 0.9900498337 (a
// decaying exponential is largest at the first step).
TEST(StageReader, StageOfTwoBillionStepsBoundsItsLoadLawsInClosedForm) {
    struct Case {
        const char* name;
        const char* law;
        const char* amplitude;
        const char* what;  // nullptr: the stage is accepted
    };
    const Case cases[] = {
        {"quadratic", "0 0 1 0 0 0 0 0 0 0 0", "-1e20",
         "the load of the nodal load amplitude of parameter 3 of node 5 (-1e+20) times its time law (the nodal load "
         "law on line 25, of magnitude up to 4.611686014e+14 over the stage's steps) reaches up to 4.611686014e+34"},
        {"small quadratic", "0 0 1e-20 0 0 0 0 0 0 0 0", "-1e20", nullptr},
        {"sine within a quarter turn", "0 0 0 1e15 1e-9 0 0 0 0 0 0", "-1e16", nullptr},
        {"sine within a quarter turn, refused", "0 0 0 1e15 1e-9 0 0 0 0 0 0", "-1e20", "of magnitude up to 2.14731859"},
        {"decaying exponential", "0 0 0 0 0 0 0 1e15 -1 0 0", "-1e15", nullptr},
        {"decaying exponential, refused", "0 0 0 0 0 0 0 1e15 -1 0 0", "-1e16", "of magnitude up to 9.900498337e+14"},
        {"constant", "1 0 0 0 0 0 0 0 0 0 0", "3", nullptr},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        std::string t(kStage1);
        t.replace(t.find("1 1 3 1"), 7, "1 1 2147483647 1");
        const std::string amp = std::string("5 1 2 ") + cs.amplitude + " 4 5 6 7 8";
        t.replace(t.find("5 1 2 3 4 5 6 7 8"), 17, amp);
        t.replace(t.find("1 0 0 0 0 0 0 0 0 0 0\nc nncons"), 21, cs.law);
        const auto dir = tl::tmpdir("stagelong");
        tl::write_file(dir + "/pavimento.txt", t);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        if (!cs.what) {
            ASSERT_NO_THROW(driver::lefase(*c));
            EXPECT_EQ(c->drv.npt, 2147483647);
            continue;
        }
        try {
            driver::lefase(*c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.line, 23) << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
}

// A time law that acts on the structure and overflows at one of the stage's steps (npt = 3, dt =
// 0.01: t = 0.01, 0.02, 0.03) is refused at its own line, naming the term; a term whose
// coefficient is 0 is 0 and never overflows. exp(30000 t) overflows at t = 0.03 only (exp(900);
// exp(600) = 3.8e260 is finite). Two terms of 1e30 exp(21340 t) = 1.08e308 each at t = 0.03 are
// finite, their sum is not. The law lines: base movement 20, nodal loads 25, shell distributed
// loads 38, frame distributed loads 50.
TEST(StageReader, LawThatOverflowsWithinTheStageStopsAtItsLine) {
    struct Case {
        const char* name;
        const char* from;  // the law as kStage1 has it, followed by the caption after it
        const char* law;
        long line;          // 0: the stage is accepted
        const char* what;
    };
    const Case cases[] = {
        {"zero coefficient", "1 0 0 0 0 0 0 0 0 0 0\nc nncons", "0.0 0.25 0 0 0 0 0 0 30000.0 0 0", 0, nullptr},
        {"nodal load law", "1 0 0 0 0 0 0 0 0 0 0\nc nncons", "0 0.25 0 0 0 0 0 1 30000 0 0", 25,
         "the nodal load law overflows within the stage: its term c8 exp(c9 t) is beyond the largest number at a "
         "time of the stage's steps t = dt .. npt dt = 0.01 .. 0.03; expected coefficients whose law stays a finite "
         "number up to the stage's last step"},
        {"base movement law", "0 1 0 0 0 0 0 0 0 0 0\nc cargas", "0 1 0 0 0 0 0 0 0 -2 30000", 20,
         "the base movement law overflows within the stage: its term c10 exp(c11 t) is beyond the largest number"},
        {"shell distributed load law", "1 0 0 0 0 0 0 0 0 0 0\nc ndistnc", "0 0 0 0 0 0 0 -1 30000 0 0", 38,
         "the shell distributed load law overflows within the stage: its term c8 exp(c9 t)"},
        {"frame distributed load law", "1 0 0 0 0 0 0 0 0 0 2\n", "0 0 0 0 0 0 0 1e30 21340 1e30 21340", 50,
         "the frame distributed load law overflows within the stage: its terms add up beyond the largest number"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        std::string t(kStage1);
        const std::string from(cs.from);
        const auto at = t.find(from);
        ASSERT_NE(at, std::string::npos);
        t.replace(at, from.find('\n'), cs.law);
        const auto dir = tl::tmpdir("stagelaw");
        tl::write_file(dir + "/pavimento.txt", t);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        if (cs.line == 0) {
            ASSERT_NO_THROW(driver::lefase(*c));
            // 0.25 t at the last step, the zero term left out
            EXPECT_DOUBLE_EQ(driver::time_law_value(c->drv.ccarga, 3 * 0.01), 0.0075);
            continue;
        }
        try {
            driver::lefase(*c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "pavimento.txt");
            EXPECT_EQ(e.line, cs.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
}

// Input that reaches nothing runs with a warning on the console and in saida, naming the file
// and the line: values left over on a record line, a load on a parameter the node does not have
// (node 5 has 7 parameters, the load record gives 12), a settlement on a free parameter, and
// lines after the last stage.
TEST(StageReader, InputThatReachesNothingIsWarnedAbout) {
    std::string text(kStage1);
    text.replace(text.find("3 0.1 0.2 0.3 0 0 0 0"), 21, "3 0.1 0.2 0.3 0.4 0 0 0");  // slot 4 of node 3 is free
    text.replace(text.find("1 2 2 2"), 7, "1 2 2 2,5");  // a decimal comma in the last value
    text += "c a stage more than nfc\n";
    const auto dir = tl::tmpdir("stagewarn");
    tl::write_file(dir + "/pavimento.txt", text);
    auto c = stage_model(dir);
    c->mdl.nfc = 1;
    c->io.capture_console(dir + "/console");
    c->io.set_warning_log(50);
    c->io.open_in(3, "pavimento.txt");
    driver::lefase(*c);
    EXPECT_EQ(c->drv.urec(c->mdl.dof(3, 4)), 0.4);  // read and stored all the same
    c->io.flush_all();
    const std::vector<std::string> expect = {
        " warning: pavimento.txt, line 8: values left over after the record, not read: '9 9 9 9 9 9 9 9'",
        " warning: pavimento.txt, line 14: the settlement amplitude of parameter 4 of node 3 is 0.4, but the "
        "parameter is free (restraint code 0): the settlement reaches nothing",
        " warning: pavimento.txt, line 23: the nodal load amplitude of parameter 8 of node 5 is 8, but node 5 has 7 "
        "parameters: the value reaches nothing",
        " warning: pavimento.txt, line 42: values left over after the record, not read: '5' (a comma separates values: "
        "a decimal comma such as 3,0 reads as the two values 3 and 0)",
        " warning: pavimento.txt, line 51: 1 line after the last load stage, not read (the first: 'c a stage more than "
        "nfc')",
    };
    std::vector<std::string> con, log;
    for (const auto& l : tl::read_lines(dir + "/console"))
        if (l.find("warning") != std::string::npos) con.push_back(l);
    for (const auto& l : tl::read_lines(dir + "/saida"))
        if (l.find("warning") != std::string::npos) log.push_back(l);
    // The settlements of node 12 on its free parameters and the loads of node 5 on slots 9 to 12
    // are warned about too: only the first of each kind is compared here.
    auto pick = [&](const std::vector<std::string>& all) {
        std::vector<std::string> out;
        for (const auto& e : expect)
            for (const auto& l : all)
                if (l == e) out.push_back(l);
        return out;
    };
    EXPECT_EQ(pick(con), expect);
    EXPECT_EQ(pick(log), expect);
    EXPECT_EQ(con, log);
}

// Restraint codes after a record's codes on its line, for slots the node does not have, reach
// nothing as the codes of its missing slots within the record do: no warning (the model generator
// writes 20 codes for every held node, whose slot 11 is 1, also in models without frame elements,
// where ndofp is 10 and a node has 7 parameters). A code for a slot the node has (a joint node
// has more than ndofp parameters, a frame node more than the 7 of group 3), and a value that is
// no code, are still warned about.
TEST(StageReader, RestraintCodesAfterTheRecordForSlotsTheNodeLacksAreTakenSilently) {
    struct Case {
        std::vector<int> frame_nodes;  // parameters of nodes 11, 12, 13
        int ndofp;
        const char* shell_record;      // group 3
        const char* frame_record;      // group 4
        const char* want;              // the warning; "" : none
    };
    const Case cases[] = {
        {{10, 10, 10}, 10, "1 7*0", "3 1 1 1 0 1 1 1 0 1 1 1 0 0 0 0 0 0 0 0 0", ""},
        {{12, 12, 12}, 12, "1 7*0", "12 1 1 1 0 1 1 1 0 1 1 1 0 1 1", ""},
        {{12, 12, 12}, 12, "3 1 1 1 0 1 1 1 1 1", "12 12*0", ""},
        {{12, 12, 15}, 12, "1 7*0", "13 1 1 1 0 1 1 1 0 1 1 1 0 1",
         "pavimento.txt, line 11: values left over after the record, not read: '1'"},
        {{12, 12, 12}, 12, "12 1 1 1 0 1 1 1 1", "12 12*0",
         "pavimento.txt, line 8: values left over after the record, not read: '1'"},
        {{10, 10, 10}, 10, "1 7*0", "3 1 1 1 0 1 1 1 0 1 1 2",
         "pavimento.txt, line 11: values left over after the record, not read: '2'"},
        {{10, 10, 10}, 10, "1 7*0", "3 1 1 1 0 1 1 1 0 1 1 1 x",
         "pavimento.txt, line 11: values left over after the record, not read: 'x'"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.frame_record);
        const std::string nd = std::to_string(cs.ndofp);
        const std::string text = std::string("c\n1 0 1 1\nc\nc\n0.25 0.5 0.01\n") + "c\nc\n" + cs.shell_record +
                                 "\nc\nc\n" + cs.frame_record + "\nc\nc\n1 7*0\nc\nc\n1 " + nd +
                                 "*0\nc\n0 0 0 0 0 0 0 0 0 0 0\nc\nc\nc\n1 0 0 0 0 0 0 0 0 0 0\n"
                                 "c\n0\nc\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n"
                                 "c\n0\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n"
                                 "c\n0\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n"
                                 "c\n0\nc\nc\n0 0 0 0 0 0 0 0 0 0 0\n";
        const auto dir = tl::tmpdir("stagecodes");
        tl::write_file(dir + "/pavimento.txt", text);
        auto c = stage_model(dir, cs.frame_nodes, cs.ndofp);
        c->mdl.nfc = 1;
        c->io.capture_console(dir + "/console");
        c->io.open_in(3, "pavimento.txt");
        driver::lefase(*c);
        c->io.flush_all();
        std::vector<std::string> warnings;
        for (const auto& l : tl::read_lines(dir + "/console"))
            if (l.find("warning") != std::string::npos) warnings.push_back(l);
        if (*cs.want == '\0') {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(cs.want), std::string::npos) << warnings[0];
        }
        // The codes of the record's slots are stored all the same.
        EXPECT_EQ(c->drv.dof_fixed(c->mdl.dof(1, 1)), 0);
    }
}

// A count of records set to 0 (or too small) while its lines stay stops at the first line beyond
// the count, naming the count and its line; a model file that ends before stage nfc stops naming
// the stage and the count; an end of file inside a stage names the stage.
TEST(StageReader, DataLineBeyondTheCountAndMissingStagesAreNamed) {
    const std::string s1(kStage1);
    auto line_of = [](const std::string& text, const std::string& what) {
        const auto at = text.find(what);
        return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    };
    struct Case {
        const char* from;
        const char* to;
        const char* data;  // the first line beyond the count
        const char* want;
    };
    const Case cases[] = {
        {"1 1 3 1", "0 1 3 1", "3 1 1 1 0 0 0 0 9 9",
         "a data line of the restraints of shell nodes ('3 1 1 1 0 0 0 0 9 9 9 9 ...' (16 values in all)) stands "
         "here, where nnr (restraint records of shell nodes) 0 (line 2) says there are none"},
        {"1 1 3 1", "1 1 3 0", "12 1 0 1 0",
         "a data line of the restraints of frame nodes ('12 1 0 1 0 0 0 0 0 0 0 0 ...' (13 values in all)) stands "
         "here, where nnrp (restraint records of frame nodes) 0 (line 2) says there are none"},
        {"1 1 3 1", "1 0 3 1", "5 1 2 3 4 5", "a data line of the nodal loads"},
        {"c ndist\n1\n", "c ndist\n0\n", "1 1 1 1 0 0 0 3 0 0",
         "where ndist (shell distributed load records) 0 (line 34) says there are none"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.to);
        std::string t = s1;
        t.replace(t.find(cs.from), std::string(cs.from).size(), cs.to);
        const auto dir = tl::tmpdir("stagecountzero");
        tl::write_file(dir + "/pavimento.txt", t);
        auto c = stage_model(dir);
        c->io.open_in(3, "pavimento.txt");
        try {
            driver::lefase(*c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.line, line_of(t, cs.data)) << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.want), std::string::npos) << e.what();
        }
    }
    // nfc 3 with one stage in the file: the second stage is named with the count.
    {
        const auto dir = tl::tmpdir("stagemissing");
        tl::write_file(dir + "/pavimento.txt", s1 + "\n");
        auto c = stage_model(dir);
        c->mdl.nfc = 3;
        c->io.open_in(3, "pavimento.txt");
        driver::lefase(*c);
        try {
            driver::lefase(*c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.line, line_of(s1, "1 0 0 0 0 0 0 0 0 0 2") + 2) << e.what();
            EXPECT_NE(std::string(e.what()).find("end of file: stage 2 of 3 expected (nfc 3), but the file holds 1 "
                                                 "stage; expected nfc equal to the number of load stages given"),
                      std::string::npos)
                << e.what();
        }
    }
    // The file ends inside the first stage.
    {
        const auto dir = tl::tmpdir("stagecut");
        tl::write_file(dir + "/pavimento.txt", s1.substr(0, s1.find("c ndistp")));
        auto c = stage_model(dir);
        c->mdl.nfc = 2;
        c->io.open_in(3, "pavimento.txt");
        try {
            driver::lefase(*c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_NE(std::string(e.what()).find("end of file, expected a comment line (in stage 1 of 2: the file "
                                                 "ends inside the stage)"),
                      std::string::npos)
                << e.what();
        }
    }
}
