// Viewer files: every line below is written out by hand from the layout (blank counts spelled out
// as b(n) so that they can be checked against the field widths).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/tests/test_files.hpp"
#include "common/units.hpp"
#include "common/viewer.hpp"

namespace {

std::string b(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Runs f on a writer of the layout and returns the lines of the file it wrote.
template <class F>
testfiles::Lines written(const viewer::Layout& lay, F f) {
    testfiles::TempDir dir("viewer_test");
    {
        fort::Io io;
        io.set_folder(dir.p.string());
        viewer::Writer w(io.open_out(8, "view.txt"), lay);
        f(w);
    }
    return testfiles::read_lines(dir.p / "view.txt");
}

}  // namespace

// A whole file: header, two nodes, a frame element of 4 nodes and a cubic triangle, one list.
TEST(ViewerFile, WholeFileInTheWideLayout) {
    const int line4[] = {1, 2, 3, 4};
    const int tri[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const auto got = written(viewer::wide, [&](viewer::Writer& w) {
        w.begin(2, 2, 9);
        w.node(1.0, -2.5, 0.0, 1.0e-120, -0.0, 123456.7);
        w.node(0.1, 1.0e300, -1.0e-5, 0.0, 0.0, 0.0);
        w.begin_elements();
        w.element(viewer::line_element, 3, line4);
        w.element(viewer::triangle10, 3, tri);
        w.list("DESL X", 1);
        w.value(0.0, -1.0, 2.0, std::numeric_limits<double>::infinity());
        w.value(0.5, 0.25, -0.125, -std::numeric_limits<double>::infinity());
    });
    const testfiles::Lines want = {
        "pegar comentarios em",
        " ",
        " teste-geral-padrao - txt",
        " ",
        " ites de linhas em branco ou com textos,",
        " a diferente de #",
        " ",
        " nnos nelem nlistas",
        "#",
        b(11) + "2" + b(11) + "2" + b(11) + "9",
        " ",
        " coordx coordy coordz deslx delsy deslz",
        "#",
        // 1X then 27 columns: 12 characters of number (13 when negative), right-aligned, so 16 (15)
        // blanks before it; a three-digit exponent
        // drops the letter E; a negative zero keeps its sign.
        b(16) + "0.100000E+01" + b(15) + "-0.250000E+01" + b(16) + "0.000000E+00" + b(16) + "0.100000-119" +
            b(15) + "-0.000000E+00" + b(16) + "0.123457E+06",
        b(16) + "0.100000E+00" + b(16) + "0.100000+301" + b(15) + "-0.100000E-04" + b(16) + "0.000000E+00" +
            b(16) + "0.000000E+00" + b(16) + "0.000000E+00",
        " ",
        " tipoetc     *grauaprox nó1 nó2...non",
        "#",
        b(5) + "1" + b(5) + "3" + b(5) + "1" + b(5) + "2" + b(5) + "3" + b(5) + "4",
        b(5) + "2" + b(5) + "3" + b(5) + "5" + b(5) + "6" + b(5) + "7" + b(5) + "8" + b(5) + "9" + b(4) + "10" +
            b(4) + "11" + b(4) + "12" + b(4) + "13" + b(4) + "14",
        " ",
        " título da lista e dados dos nós",
        "#",
        " DESL X" + b(11) + "1",
        b(16) + "0.000000E+00" + b(15) + "-0.100000E+01" + b(16) + "0.200000E+01" + b(20) + "Infinity",
        b(16) + "0.500000E+00" + b(16) + "0.250000E+00" + b(15) + "-0.125000E+00" + b(19) + "-Infinity",
    };
    EXPECT_EQ(got, want);
}

// Element lines: numbers past the line's capacity go on to a new line; node numbers that fill
// the field touch the number before them; wider ones are asterisks.
TEST(ViewerFile, ElementLineFields) {
    struct Case {
        const char* what;
        viewer::Layout lay;
        std::vector<int> nodes;
        testfiles::Lines want;
    };
    std::vector<int> seventeen;
    for (int k = 1; k <= 17; ++k) seventeen.push_back(k);
    std::string first18 = b(5) + "1" + b(4) + "16";  // type and degree
    for (int k = 1; k <= 9; ++k) first18 += b(5) + std::to_string(k);
    for (int k = 10; k <= 16; ++k) first18 += b(4) + std::to_string(k);
    const std::vector<Case> cases = {
        {"six-digit and seven-digit node numbers", viewer::wide, {123456, 999999, 1000000, 7},
         {b(5) + "1" + b(5) + "3" + "123456" + "999999" + "******" + b(5) + "7"}},
        {"a 17-node line continues on a second line", viewer::wide, seventeen, {first18, b(4) + "17"}},
        {"section mesh triangles", viewer::section_mesh, {1, 2, 3, 4, 6, 7, 8, 11, 12, 16},
         {b(5) + "2" + b(5) + "3" + b(5) + "1" + b(5) + "2" + b(5) + "3" + b(5) + "4" + b(5) + "6" + b(5) + "7" +
          b(5) + "8" + b(4) + "11" + b(4) + "12" + b(4) + "16"}},
        {"section mesh with a six-digit node", viewer::section_mesh, {99999, 100000},
         {b(5) + "2" + b(5) + "3" + " 99999" + " *****"}},
    };
    for (const auto& c : cases) {
        const int type = c.lay.elem_width == 5 ? viewer::triangle10 : viewer::line_element;
        const int degree = c.lay.elem_width == 5 ? 3 : static_cast<int>(c.nodes.size()) - 1;
        const auto got = written(c.lay, [&](viewer::Writer& w) { w.element(type, degree, c.nodes); });
        EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_EQ(viewer::wide.largest_node(), 999999);
    EXPECT_EQ(viewer::narrow.largest_node(), 999999);
    EXPECT_EQ(viewer::section_mesh.largest_node(), 99999);
}

// The narrow layouts write reals in 17 columns after a blank; the generators' list title line.
TEST(ViewerFile, NarrowRealsAndGeneratorList) {
    const auto got = written(viewer::narrow, [](viewer::Writer& w) {
        w.node(0.0, 3.0, -4.0, 0.0, 0.0, 0.0);
        w.list("valor nulo", 1);
        w.value(0.0, 0.0, 0.0, -2.5e-7);
    });
    const testfiles::Lines want = {
        b(6) + "0.000000E+00" + b(6) + "0.300000E+01" + b(5) + "-0.400000E+01" + b(6) + "0.000000E+00" + b(6) +
            "0.000000E+00" + b(6) + "0.000000E+00",
        " ",
        " título da lista e dados dos nós",
        "#",
        " valor nulo" + b(11) + "1",
        b(6) + "0.000000E+00" + b(6) + "0.000000E+00" + b(6) + "0.000000E+00" + b(5) + "-0.250000E-06",
    };
    EXPECT_EQ(got, want);
}

// The node count of the header fixes the element fields: up to 999,999 nodes (99,999 for the
// section meshes) the layout's own fields, above that one column per digit of the count for
// every number of the line. The counts line keeps its 12 columns.
TEST(ViewerFile, ElementFieldsWidenWithTheNodeCount) {
    struct Case {
        const char* what;
        viewer::Layout lay;
        long long nnodes;
        std::vector<int> nodes;
        std::string want;  // the element line
    };
    const std::vector<Case> cases = {
        {"999,999 nodes: (18I6) as ever", viewer::wide, 999999, {999998, 999999, 7},
         b(5) + "1" + b(5) + "2" + "999998" + "999999" + b(5) + "7"},
        {"1,000,000 nodes: (18I7)", viewer::wide, 1000000, {999999, 1000000, 7},
         b(6) + "1" + b(6) + "2" + " 999999" + "1000000" + b(6) + "7"},
        {"12,345,678 nodes, generator layout: (18I8)", viewer::narrow, 12345678, {12345678, 1},
         b(7) + "1" + b(7) + "1" + "12345678" + b(7) + "1"},
        {"100,000 section mesh nodes: (46(1X,I6))", viewer::section_mesh, 100000, {99999, 100000},
         " " + b(5) + "1" + " " + b(5) + "1" + " " + " 99999" + " " + "100000"},
    };
    for (const auto& c : cases) {
        const auto got = written(c.lay, [&](viewer::Writer& w) {
            w.begin(c.nnodes, 1, 3);
            w.begin_elements();
            w.element(viewer::line_element, static_cast<int>(c.nodes.size()) - 1, c.nodes);
        });
        ASSERT_EQ(got.size(), 17u) << c.what;
        EXPECT_EQ(got[9], b(12 - static_cast<int>(std::to_string(c.nnodes).size())) + std::to_string(c.nnodes) +
                              b(11) + "1" + b(11) + "3")
            << c.what;
        EXPECT_EQ(got[16], c.want) << c.what;
    }
    EXPECT_EQ(viewer::wide.element_field_width(999999), 6);
    EXPECT_EQ(viewer::wide.element_field_width(1000000), 7);
    EXPECT_EQ(viewer::wide.element_field_width(9999999), 7);
    EXPECT_EQ(viewer::wide.element_field_width(10000000), 8);
    EXPECT_EQ(viewer::section_mesh.element_field_width(99999), 5);
}
