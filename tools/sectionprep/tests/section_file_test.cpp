// The frame section file record by record, against records written out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tools/sectionprep/tests/sectionprep_fixture.hpp"

using namespace sptest;

namespace {

bool number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// Token by token: numbers within 1e-10 (relative above 1), everything else exactly.
void expect_records(const Lines& got, const Lines& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto g = items(got[k]), w = items(want[k]);
        ASSERT_EQ(g.size(), w.size()) << "line " << k + 1 << ": '" << got[k] << "' expected '" << want[k] << "'";
        for (std::size_t i = 0; i < w.size(); ++i) {
            double a, b;
            if (number(w[i], b) && number(g[i], a))
                EXPECT_NEAR(a, b, 1e-10 * std::max(1.0, std::fabs(b))) << "line " << k + 1 << " item " << i + 1;
            else
                EXPECT_EQ(g[i], w[i]) << "line " << k + 1;
        }
    }
}

// The records after the meshes for materials given as (E, G), no plane mode and one warping mode.
Lines material_records(const std::vector<std::pair<double, double>>& eg, const std::vector<double>& nu,
                       const Lines& tri_materials) {
    Lines L{"munero de modos planos,numero de modos de empen", "0 1",
            "para cada mod plan secao e coord de tal-1 e tal=+1", "para cada modo de empenamento",
            "definindo materiais", "mate,ex,ey,ez,mixy,miyz,mixz,ro,dil term"};
    for (std::size_t i = 0; i < eg.size(); ++i) {
        const std::string e = str(eg[i].first);
        L.push_back(std::to_string(i + 1) + " " + e + " " + e + " " + e + " 0 " + str(nu[i]) + " 0 0 0");
    }
    L.push_back("mate,gxy,gxz,gyz");
    for (std::size_t i = 0; i < eg.size(); ++i) {
        const std::string g = str(eg[i].second);
        L.push_back(std::to_string(i + 1) + " " + g + " " + g + " " + g);
    }
    L.push_back("MATERIAIS PARA SECOES");
    L.push_back("secao, material para cada elemento da secao");
    for (const auto& l : tri_materials) L.push_back(l);
    L.push_back("numero de trechos nl adicionais para cada material");
    for (std::size_t i = 0; i < eg.size(); ++i) {
        L.push_back("material,numero de trechos");
        L.push_back(std::to_string(i + 1) + " 2");
    }
    for (std::size_t i = 0; i < eg.size(); ++i) {
        L.push_back("material");
        L.push_back(std::to_string(i + 1));
        const double e = eg[i].first;
        for (const char* d : {"dir x", "dir y", "dir z"}) {
            L.push_back(std::string(d) + " tens-trac def(1,itret), tens-comp def(2,itret)");
            L.push_back(str(e) + " 1 " + str(e) + " 1");
            L.push_back(str(10 * e) + " 10 " + str(10 * e) + " 10");
            L.push_back(str(100 * e) + " 100 " + str(100 * e) + " 100");
        }
    }
    return L;
}

}  // namespace

TEST(SectionFile, SquareOfOneCellRecordByRecord) {
    ToolRun run;
    Lines in = input({{1, 1, 3, 3, 0, 0, -2, 10, 0, 1}}, {{1, 30000, 0.2, 12500}});
    in.back() += " 99";  // a fifth number on the material line is not read
    run.write("arqbarra.txt", in);
    ASSERT_EQ(run.run(), 0) << run.errors();
    const Lines got = run.output();

    Lines want{"num de tipos de secao, numero de materiais", "1 1",
               "secao, numero de elementos triangulares", "1 2",
               "pt ref (0=>cc) (-1 no cg),(-2 segue coor na seque)", "-2 10 0",
               "secao", "1", "elemento, incidencia",
               "1 1 2 3 4 6 7 8 11 12 16", "2 16 15 14 13 11 10 9 6 5 1",
               "secao, numero de nos", "1 16",
               "secao para ler coordenadas", "1", "coordenadas locais dos nos da secao 1"};
    // Nodes row by row; coordinates -1.5 + 3 t at the single-precision thirds t, ten decimals,
    // not shifted by the reference point.
    const char* c[4] = {"-1.5", "-0.4999999702", "0.5000000596", "1.5"};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            want.push_back(std::to_string(4 * j + i + 1) + " " + c[i] + " " + c[j] + " 0");
    for (const auto& l : material_records({{30000, 12500}}, {0.2}, {"1 1 1"})) want.push_back(l);
    expect_records(got, want);

    // Field layouts: (18I6), (46(1X,I5)), (1X,I5,1X,F27.10,...), (1X,I5,9(1X,F27.10)),
    // (1000(1X,I3)), (4(1X,F27.10)); free-format titles start with a blank.
    ASSERT_EQ(got.size(), 61u);
    EXPECT_EQ(got[0], " num de tipos de secao, numero de materiais");
    EXPECT_EQ(got[3], "     1     2");
    EXPECT_EQ(got[5], "    -2               10.0000000000                0.0000000000");
    EXPECT_EQ(got[9], "     1     1     2     3     4     6     7     8    11    12    16");
    EXPECT_EQ(got[17], "     2               -0.4999999702               -1.5000000000                0.0000000000");
    // A real right-aligned in 27 columns after one blank.
    const auto f = [](const std::string& v) { return " " + std::string(27 - v.size(), ' ') + v; };
    EXPECT_EQ(got[38], "     1" + f("30000.0000000000") + f("30000.0000000000") + f("30000.0000000000") +
                           f("0.0000000000") + f("0.2000000000") + f("0.0000000000") + f("0.0000000000") +
                           f("0.0000000000"));
    EXPECT_EQ(got[43], "   1   1   1");
    EXPECT_EQ(got[52], f("3000000.0000000000") + f("100.0000000000") + f("3000000.0000000000") + f("100.0000000000"));
}

TEST(SectionFile, NoSectionTypes) {
    struct Case {
        std::vector<Mat> mats;
        std::vector<std::pair<double, double>> eg;
        std::vector<double> nu;
    };
    const Case cases[] = {
        {{}, {}, {}},
        // Each material's shear moduli and curve points carry its own values.
        {{{1, 2.1e5, 0.3, 8.1e4}, {2, 3.0e4, 0.2, 1.25e4}}, {{2.1e5, 8.1e4}, {3.0e4, 1.25e4}}, {0.3, 0.2}}};
    for (const auto& cs : cases) {
        ToolRun run;
        run.write("arqbarra.txt", input({}, cs.mats));
        ASSERT_EQ(run.run(), 0) << run.errors();
        Lines want{"num de tipos de secao, numero de materiais", "0 " + std::to_string(cs.mats.size())};
        for (const auto& l : material_records(cs.eg, cs.nu, {})) want.push_back(l);
        expect_records(run.output(), want);
        // The console shows the start line alone.
        EXPECT_EQ(run.console().size(), 1u);
    }
}

TEST(SectionFile, SectionTypesAreNumberedOnTheirOwn) {
    // The same square at ndiv 1 and 2: 2 and 8 triangles, 16 and 49 nodes; both meshes start at
    // node 1, and the triangle materials follow each type's own material.
    ToolRun run;
    run.write("arqbarra.txt", input({{1, 1, 3, 3, 0, 0, 0, 0, 0, 2}, {1, 2, 3, 3, 0, 0, -1, 0, 0, 1}},
                                    {{1, 100, 0.25, 40}, {2, 200, 0.25, 80}}));
    ASSERT_EQ(run.run(), 0) << run.errors();
    const Lines got = run.output();
    expect_records(
        {got[2], got[3], got[4], got[5], got[6], got[7]},
        {"secao, numero de elementos triangulares", "1 2", "pt ref (0=>cc) (-1 no cg),(-2 segue coor na seque)",
         "0 0 0", "secao, numero de elementos triangulares", "2 8"});
    // Incidences of type 2 follow the two of type 1 and the three lines before them.
    expect_records({got[16], got[17]}, {"2", "elemento, incidencia"});
    EXPECT_EQ(items(got[18]).at(1), "1");
    const auto count = [&](const std::string& title) {
        for (std::size_t k = 0; k + 1 < got.size(); ++k)
            if (got[k] == " " + title) return items(got[k + 1]);
        return std::vector<std::string>{};
    };
    EXPECT_EQ(count("secao, numero de nos"), (std::vector<std::string>{"1", "16"}));
    Lines mats;
    for (std::size_t k = 0; k < got.size(); ++k)
        if (got[k] == " secao, material para cada elemento da secao") mats = {got[k + 1], got[k + 2]};
    expect_records(mats, {"1 2 2", "2 1 1 1 1 1 1 1 1"});
    // Two console lines of distances: ndiv 1 and ndiv 2 of a side 3 give node spacings about 1
    // and 0.5 (the last third of a side, in single precision), and diagonals 3 sqrt(2) and half.
    const Lines con = run.console();
    ASSERT_EQ(con.size(), 3u);
    const auto d1 = items(con[1]), d2 = items(con[2]);
    EXPECT_DOUBLE_EQ(std::stod(d1.at(0)), 3 * (1 - 0.6666666865348816));
    EXPECT_DOUBLE_EQ(std::stod(d1.at(1)), 3 * std::sqrt(2.0));
    EXPECT_NEAR(std::stod(d2.at(0)), 0.5, 1e-6);
    EXPECT_NEAR(std::stod(d2.at(1)), 1.5 * std::sqrt(2.0), 1e-6);
}
