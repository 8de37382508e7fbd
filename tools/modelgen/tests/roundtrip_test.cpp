// The generated model file and expanded mesh read back by the analysis program's own readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver/analise.hpp"
#include "driver/lefase.hpp"
#include "mg_test_util.hpp"
#include "model/context.hpp"
#include "model/lepav.hpp"

namespace {

namespace fs = std::filesystem;

// Generates the model in a scratch folder and places it there under the analysis program's
// names, with the section and spring files of the bundled examples.
void prepare(const fs::path& dir, const char* description = mgtest::kTwoStoreys) {
    {
        std::ofstream o(dir / "arqgera.txt");
        o << description;
    }
    std::string out, err;
    ASSERT_EQ(mgtest::run_in(dir.string(), out, err), 0) << err;
    fs::copy_file(dir / "saidamult.txt", dir / "pavimento.txt");
    const fs::path ex = fs::path(SOURCE_DIR) / "examples";
    fs::copy_file(ex / "shell-plate" / "sec_casca.txt", dir / "sec_casca.txt");
    fs::copy_file(ex / "frame-spring" / "sec_portico.txt", dir / "sec_portico.txt");
    fs::copy_file(ex / "frame-spring" / "mola.txt", dir / "mola.txt");
}

TEST(ModelgenRoundTrip, ModelPartAndStageReadByTheAnalysisReaders) {
    testfiles::TempDir dir("modelgen_rt");
    prepare(dir.p);
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(dir.p.string());
    driver::open_run_files(*c);
    ASSERT_NO_THROW(model::lepav(*c));
    auto& m = c->mdl;
    // 72 stacked nodes less 4 + 1 copies in storey 1 and 4 + 4 + 1 + 1 in storey 2.
    EXPECT_EQ(m.nnos, 57);
    EXPECT_EQ(m.nel, 8);
    EXPECT_EQ(m.nelp, 2);
    EXPECT_EQ(m.nfc, 1);
    EXPECT_EQ(m.nnoex, 72);
    EXPECT_EQ(m.noel, 4);
    EXPECT_EQ(m.notp, 4);
    ASSERT_NO_THROW(driver::lefase(*c));
    const auto& d = c->drv;
    EXPECT_EQ(d.npt, 1);
    EXPECT_EQ(d.nnc, 57);
    EXPECT_EQ(d.dt, 1.0);
    // Base nodes 17-20 (wall foot, shell nodes of 7 parameters) and 29 (column foot, a frame
    // node): the codes 1 1 1 0 1 1 1 0 1 1 1 0 of the record, as far as the node has parameters.
    EXPECT_EQ(m.ndofn(17), 7);
    EXPECT_EQ(m.ndofn(29), 12);
    for (int n : {17, 18, 19, 20, 29}) {
        for (int k = 1; k <= m.ndofn(n); ++k) {
            const int want = (k == 4 || k == 8 || k == 12) ? 0 : 1;
            EXPECT_EQ(c->drv.dof_fixed(m.dof(n, k)), want) << "node " << n << " parameter " << k;
        }
    }
    // The column tops carry 10 (storey 1, merged node 16) and 30 (storey 2, merged node 47).
    EXPECT_EQ(c->drv.pnod(m.dof(16, 1)), 10.0);
    EXPECT_EQ(c->drv.pnod(m.dof(47, 1)), 30.0);
    EXPECT_EQ(c->drv.pnod(m.dof(16, 2)), 0.0);
    // Uniform vertical load of the slab elements, at the three corners.
    EXPECT_EQ(m.qzc(1, 1), -5.0);
    EXPECT_EQ(m.qzc(1, 10), -5.0);
    EXPECT_EQ(m.qzc(3, 4), 0.0);
    EXPECT_EQ(m.qzp(1, 1), -2.0);
    EXPECT_EQ(m.qzp(2, 4), -2.0);
}

// Loads that the model file's fields hold to 1e-6 of themselves, read back by the analysis
// program's readers: within 1e-6 of the values of the description (exactly for a value of few
// decimals), near the smallest magnitudes every value keeps (5e-5 in F27.10, 5 in F20.5).
TEST(ModelgenRoundTrip, LoadsAreReadBackToTheirDigits) {
    std::string d = mgtest::kTwoStoreys;
    auto put = [&d](const std::string& from, const std::string& to) { d.replace(d.find(from), from.size(), to); };
    const double qslab = -5.123456789e-5, qwall = 1.0e-5, qbar = 7.0123456789e-5, fx1 = 5.123456789, fyn = -12.34567891;
    put("c\n1 1 1 1 -5.0\n", "c\n1 1 1 1 -5.123456789e-5\n");
    put("c\n1 1 0 1 0.0\n", "c\n1 1 0 1 1.0e-5\n");
    put("c\n1 1 0 0 1 -2.0\n", "c\n1 1 0 0 1 7.0123456789e-5\n");
    put("1 3 3 10 0 30 0\n", "1 3 3 5.123456789 0 30 -12.34567891\n");
    testfiles::TempDir dir("modelgen_rt");
    prepare(dir.p, d.c_str());
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(dir.p.string());
    driver::open_run_files(*c);
    ASSERT_NO_THROW(model::lepav(*c));
    ASSERT_NO_THROW(driver::lefase(*c));
    const auto& m = c->mdl;
    auto near = [](double got, double want) { EXPECT_LE(std::fabs(got - want), 1e-6 * std::fabs(want)) << want; };
    near(m.qzc(1, 1), qslab);  // slab elements 1, 2 (storey 1), then the wall's 3, 4
    near(m.qzc(2, 10), qslab);
    EXPECT_EQ(m.qzc(3, 1), qwall);  // 0.0000100000: exact
    near(m.qzp(1, 1), qbar);
    near(m.qzp(2, 4), qbar);
    // The column tops: merged nodes 16 (storey 1) and 47 (storey 2).
    near(c->drv.pnod(m.dof(16, 1)), fx1);
    EXPECT_EQ(c->drv.pnod(m.dof(47, 1)), 30.0);
    EXPECT_EQ(c->drv.pnod(m.dof(16, 2)), 0.0);
    near(c->drv.pnod(m.dof(47, 2)), fyn);
}

// Two storeys of a column alone: no shell element, and node 1 is a frame node.
TEST(ModelgenRoundTrip, ModelWithoutShellElements) {
    const char* columns =
        "c\n1\nc\n2\nc\n4 0 3.0\nc\n0\n"
        "c\nc\n1 3\nc\n1 1 0 0 1 -2.0\nc\n1 0 0 -3 0 0 0 1 0\nc\nc\nc\n1 5 0 0\nc\n0\nc\nc\n";
    testfiles::TempDir dir("modelgen_rt");
    prepare(dir.p, columns);
    // No shell element to name: the profile list and the follower distributed load are empty.
    const auto l = testfiles::read_lines(dir.p / "saidamult.txt");
    auto after = [&](const std::string& caption) {
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i] == caption) return l[i + 1];
        return std::string("caption not found: ") + caption;
    };
    EXPECT_EQ(mgtest::tokens(after(" num de el de cas p exibir perfil de tensoes")), std::vector<std::string>{"0"});
    EXPECT_EQ(after(" Lista dos elementos de casca"), " incidenca dos elementos de portico");
    EXPECT_EQ(mgtest::tokens(after(" num de elem com car distr nao conser (linear)")), std::vector<std::string>{"0"});
    EXPECT_EQ(after(" elem carregamento qnno1, qnno4, qnno10(1,2,3) usual"),
              " comp temp da carga distr nao cons(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    // Node 1 is a frame node: its velocity record holds a zero for every parameter it may have,
    // on one line.
    EXPECT_EQ(mgtest::tokens(after(" no,velx,vely,velz !colocar 12 comp para qualq no")).size(), 121u);

    auto c = std::make_unique<Ctx>();
    c->io.set_folder(dir.p.string());
    driver::open_run_files(*c);
    ASSERT_NO_THROW(model::lepav(*c));
    auto& m = c->mdl;
    EXPECT_EQ(m.nel, 0);
    EXPECT_EQ(m.nelp, 2);
    EXPECT_EQ(m.nnos, 7);  // the second column's foot is the first one's top
    EXPECT_EQ(m.nperfil, 0);
    ASSERT_NO_THROW(driver::lefase(*c));
    // The column foot, node 1, is held.
    EXPECT_EQ(c->drv.dof_fixed(m.dof(1, 1)), 1);
    EXPECT_EQ(c->drv.dof_fixed(m.dof(1, 4)), 0);
    EXPECT_EQ(c->drv.dof_fixed(m.dof(2, 1)), 0);
    EXPECT_EQ(m.qzp(2, 4), -2.0);
}

// The analysis program itself reads the generated files without an input error: with no load
// stage (nfc set to 0) it runs to its normal end.
TEST(ModelgenRoundTrip, AnalysisProgramRunsOnTheGeneratedFiles) {
    testfiles::TempDir dir("modelgen_rt");
    prepare(dir.p);
    auto lines = testfiles::read_lines(dir.p / "pavimento.txt");
    ASSERT_GT(lines.size(), 10u);
    ASSERT_EQ(lines[8], " nnos,nel,nfc,tol,ngf,ngf1,ngf2");
    const auto pos = lines[9].find("      1     ");
    ASSERT_NE(pos, std::string::npos);
    lines[9].replace(pos, 7, "      0");
    testfiles::write_lines(dir.p / "pavimento.txt", lines);
    const std::string cmd =
        "cd '" + dir.p.string() + "' && '" + SOLVER_EXE + "' > console.out 2> console.err";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << testfiles::read_text(dir.p / "console.err");
    EXPECT_EQ(testfiles::read_text(dir.p / "console.err"), "");
}

}  // namespace
