// The view and list blocks of the section meshes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tools/sectionprep/tests/sectionprep_fixture.hpp"
#include "tools/sectionprep/views.hpp"

using namespace sptest;

namespace {

// The lines a writer puts out.
Lines written(const std::function<void(fort::OutFile&)>& write) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    {
        fort::OutFile out(f, "memory", false);
        write(out);
    }
    std::fclose(f);
    Lines l;
    std::string s(buf, size);
    std::free(buf);
    std::size_t a = 0;
    for (std::size_t b; (b = s.find('\n', a)) != std::string::npos; a = b + 1) l.push_back(s.substr(a, b - a));
    return l;
}

}  // namespace

TEST(SectionViews, RawViewOfASquareOfOneCell) {
    const auto g = mesh_one(1, 1, 3, 3, 0, 0);
    const Lines v = written([&](fort::OutFile& o) { secprep::write_raw_view(o, g); });
    // Header 9 lines, counts, 3 caption lines, 16 nodes, 3 caption lines, 2 triangles, 3 caption
    // lines with the list title, 16 list lines.
    ASSERT_EQ(v.size(), 9u + 1 + 3 + 16 + 3 + 2 + 4 + 16);
    EXPECT_EQ(v[0], "pegar comentarios em");
    EXPECT_EQ(items(v[2]), (std::vector<std::string>{"teste-geral-padrao", "-", "txt"}));
    EXPECT_EQ(v[8], "#");
    EXPECT_EQ(items(v[9]), (std::vector<std::string>{"16", "2", "1"}));
    // Node 2: (0, x, y) with x = -0.49999997, y = -1.5, then three zero displacements, E17.6.
    EXPECT_EQ(v[14], "      0.000000E+00     -0.500000E+00     -0.150000E+01      0.000000E+00      0.000000E+00"
                     "      0.000000E+00");
    EXPECT_EQ(v[29], " ");
    EXPECT_EQ(v[32], "     2     3     1     2     3     4     6     7     8    11    12    16");
    EXPECT_EQ(v[33], "     2     3    16    15    14    13    11    10     9     6     5     1");
    EXPECT_EQ(items(v[37]), (std::vector<std::string>{"valor", "nulo", "1"}));
    for (std::size_t k = 38; k < v.size(); ++k)
        EXPECT_EQ(v[k], "      0.000000E+00      0.000000E+00      0.000000E+00      0.000000E+00");
}

TEST(SectionViews, RawAndMergedViewsOfAnI) {
    auto g = mesh_one(8, 1, 400, 200, 360, 8);
    const Lines raw = written([&](fort::OutFile& o) { secprep::write_raw_view(o, g); });
    const Lines merged = written([&](fort::OutFile& o) { secprep::write_merged_view(o, g, 1); });
    EXPECT_EQ(items(raw[9]), (std::vector<std::string>{"112", "14", "1"}));
    EXPECT_EQ(items(merged[9]), (std::vector<std::string>{"88", "14", "1"}));
    // With code -2 and the point (10, 0) the merged view draws every x 10 less; codes 0 and -1
    // leave it as the section file has it.
    g.ptref(1) = -2;
    g.xptref(1) = 10;
    const Lines shifted = written([&](fort::OutFile& o) { secprep::write_merged_view(o, g, 1); });
    for (int n = 1; n <= 88; ++n) {
        const auto a = items(merged[12 + n]), b = items(shifted[12 + n]);
        EXPECT_NEAR(std::stod(b.at(1)), std::stod(a.at(1)) - 10, 1e-4) << "node " << n;  // x, 6 digits
        EXPECT_EQ(b.at(2), a.at(2));
    }
    // Node 1 of the merged mesh: the lower left corner of the bottom flange.
    EXPECT_EQ(items(merged[13]).at(1), "-0.100000E+03");
    EXPECT_EQ(items(merged[13]).at(2), "-0.200000E+03");
}

TEST(SectionViews, MeshListOfASquareOfOneCell) {
    const auto g = mesh_one(1, 1, 3, 3, 0, 0);
    const Lines l = written([&](fort::OutFile& o) { secprep::write_mesh_list(o, g); });
    ASSERT_EQ(l.size(), 4u + 16 + 2 + 2);
    EXPECT_EQ(l[0], " numero de nos, numero de elementos, nnos do elemento");
    EXPECT_EQ(items(l[1]), (std::vector<std::string>{"16", "2", "10"}));
    EXPECT_EQ(l[2], " coordenadas");
    EXPECT_EQ(l[3], " no,x,y,z");
    EXPECT_EQ(l[5], "     2               -0.4999999702               -1.5000000000                0.0000000000");
    EXPECT_EQ(l[20], " incidencia");
    EXPECT_EQ(l[21], " elemento,no1.....nofinal");
    EXPECT_EQ(l[22], "     1     1     2     3     4     6     7     8    11    12    16");
    EXPECT_EQ(l[23], "     2    16    15    14    13    11    10     9     6     5     1");
}
