// Section meshes whose triangles do not tile the section stop at the first triangle that breaks
// the tiling; every section file the repository ships, and meshes with openings, of several parts,
// numbered clockwise or with curved sides, read as before.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"

using namespace sectest;

namespace {

const std::string example = std::string(SOURCE_DIR) + "/examples/frame-spring/sec_portico.txt";

// The stop of reading a section file, or an empty message when it reads.
struct Stop {
    long line = 0;
    std::string what;
};
Stop read_section(const std::string& text) {
    SecRun st("tiling", text);
    try {
        framesec::leport(*st.c);
    } catch (const fort::InputError& e) {
        return {e.line, e.what()};
    }
    return {};
}

std::string with_line(std::vector<std::string> lines, std::size_t i, const std::string& text) {
    lines[i] = text;
    return join(lines);
}

// A mesh of straight triangles given by their corners (nodes 1, 4 and 10), in order.
struct Corners {
    std::array<double, 2> a, b, c;
};
Mesh triangles(std::initializer_list<Corners> ts) {
    Mesh m;
    for (const Corners& t : ts) m.triangle(t.a, t.b, t.c, 1);
    return m;
}

// A mesh of rectangles [x0, x1] x [y0, y1] in nx by ny cells each (Mesh::rect).
struct Cells {
    double x0, x1, y0, y1;
    int nx, ny;
};
Mesh rects(std::initializer_list<Cells> rs) {
    Mesh m;
    for (const Cells& r : rs) m.rect(r.x0, r.x1, r.y0, r.y1, r.nx, r.ny, 1);
    return m;
}

// The line of triangle t (1-based) in the files of section_file.
long triangle_line(int t) { return 9 + t; }

}  // namespace

// The example's triangle 2 with its first corner moved from node 4 to node 5, a node inside a side
// of triangle 1: it overlaps triangle 1 and leaves a gap where it was.
TEST(FrameSectionTiling, TheExampleWithACornerMovedToANodeInsideASideStops) {
    auto lines = testfiles::read_lines(example);
    ASSERT_EQ(lines[10], "2 4 11 12 13 7 14 15 9 16 10");
    const Stop stop = read_section(with_line(lines, 10, "2 5 11 12 13 7 14 15 9 16 10"));
    EXPECT_EQ(stop.line, 11);
    EXPECT_NE(stop.what.find("section 1, triangle 2: node 5 is a corner here, but inside the side from node 1 to "
                             "node 10 of triangle 1: the triangles overlap or leave a gap"),
              std::string::npos)
        << stop.what;
}

// Every change of one node number of one triangle of the example (any position, any other node of
// the section) leaves a mesh that is not the section's: each stops, at a triangle's line or, where
// the node it replaced is left in no triangle, at the node count.
TEST(FrameSectionTiling, EveryOneNodeChangeOfTheExampleStops) {
    const auto lines = testfiles::read_lines(example);
    ASSERT_TRUE(read_section(join(lines)).what.empty());
    int taken = 0, changes = 0;
    for (std::size_t i = 9; i <= 12; ++i) {
        const auto it = items(lines[i]);
        ASSERT_EQ(it.size(), 11u);
        for (std::size_t k = 1; k <= 10; ++k)
            for (int n = 1; n <= 28; ++n) {
                if (std::to_string(n) == it[k]) continue;
                auto changed = it;
                changed[k] = std::to_string(n);
                std::string text = changed[0];
                for (std::size_t j = 1; j < changed.size(); ++j) text += " " + changed[j];
                ++changes;
                const Stop stop = read_section(with_line(lines, i, text));
                if (stop.what.empty()) {
                    ++taken;
                    ADD_FAILURE() << "line " << i + 1 << " changed to '" << text << "' reads";
                    continue;
                }
                EXPECT_TRUE((stop.line >= 10 && stop.line <= 13) || stop.line == 15) << text << ": " << stop.what;
            }
    }
    EXPECT_EQ(changes, 4 * 10 * 27);
    EXPECT_EQ(taken, 0);
}

// Meshes that do not tile: each stops at the line of the first triangle (in number order) at which
// the tiling breaks, saying how.
TEST(FrameSectionTiling, MeshesThatDoNotTileStopAtTheFirstTriangleThatBreaksIt) {
    struct Case {
        const char* name;
        std::function<Mesh()> mesh;
        int triangle;
        const char* what;
    };
    const Case cases[] = {
        // Triangle 2 runs the side (0,0)-(1,0) the way triangle 1 does: it lies on the same side,
        // inside triangle 1.
        {"side run the same way",
         [] { return triangles({{{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0.4, 0.3}}}); },
         2, "triangle 1 runs the side from node 1 to node 4 the same way, so the two lie on the same side of it"},
        // Two triangles below the side (0,0)-(1,0) of triangle 1; the third use of the side.
        {"side named three times",
         [] { return triangles({{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {0, 0}, {0.5, -1}}, {{0, 0}, {1, 0}, {0.5, 2}}}); },
         3, "the side from node 1 to node 4 is already shared by triangles 1 and 2"},
        // A node inside a side of the square's triangles is a corner of the triangles beside it
        // (a hanging node): the square's side is not shared whole.
        {"hanging node",
         [] { return rects({{0, 1, 0, 1, 1, 1}, {1, 2, 0, 1.0 / 3, 1, 1}, {1, 2, 1.0 / 3, 1, 1, 1}}); },
         4, "node 2 is a corner here, but inside the side from node 1 to node 4 of triangle 1"},
        // The centre node of triangle 1 named again.
        {"centre node named twice",
         [] { return triangles({{{0, 0}, {3, 0}, {0, 3}}, {{1, 1}, {3, 3}, {0, 3}}}); },
         2, "is a corner here, but the centre node of triangle 1"},
        // The two corners of a side shared, the nodes inside it not: two nodes of their own at the
        // same points.
        {"side with nodes of its own",
         [] {
             Mesh m = triangles({{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {0, 0}, {0.5, -1}}});
             // Triangle 2's nodes 2 and 3 (inside its side from (1, 0) to (0, 0)) as new nodes.
             for (int k : {1, 2}) {
                 m.xy.push_back(m.xy[static_cast<std::size_t>(m.tri[1][static_cast<std::size_t>(k)] - 1)]);
                 m.tri[1][static_cast<std::size_t>(k)] = static_cast<int>(m.xy.size());
             }
             return m;
         },
         2, "the side from node 4 to node 1 holds the nodes 17 and 18, but in triangle 1 the nodes 3 and 2"},
        // Two squares of their own nodes, the second shifted half a side: they overlap.
        {"squares overlapping",
         [] { return rects({{0, 1, 0, 1, 1, 1}, {0.5, 1.5, 0.5, 1.5, 1, 1}}); },
         3, "it overlaps triangle 1 (the point"},
        // A corner of triangle 2 pokes over the long side of triangle 1: no point well inside
        // either lies inside the other, but their outlines cross.
        {"outlines crossing",
         [] { return triangles({{{0, 0}, {1, 0}, {0, 1}}, {{0.45, 0.45}, {1.5, 0.5}, {1.5, 1.5}}}); },
         2, "the side from node 11 to node 14 crosses the side from node 4 to node 10 of triangle 1"},
        // A small triangle wholly inside a large one, sharing no node.
        {"triangle inside another",
         [] { return triangles({{{0, 0}, {3, 0}, {0, 3}}, {{0.5, 0.5}, {1, 0.5}, {0.5, 1}}}); },
         2, "it overlaps triangle 1 (the point"},
    };
    for (const auto& cs : cases) {
        const Stop stop = read_section(join(section_file(cs.mesh(), 0, 0, 0, {{1000, 0.25}})));
        EXPECT_EQ(stop.line, triangle_line(cs.triangle)) << cs.name << ": " << stop.what;
        EXPECT_NE(stop.what.find("section 1, triangle " + std::to_string(cs.triangle) + ": "), std::string::npos)
            << cs.name << ": " << stop.what;
        EXPECT_NE(stop.what.find(cs.what), std::string::npos) << cs.name << ": " << stop.what;
    }
}

// Meshes that tile their section read: an opening (a box of eight rectangles), parts apart, parts
// touching at a corner or along a line, every triangle numbered clockwise, and a half ring whose
// sides are arcs.
TEST(FrameSectionTiling, SectionsWithOpeningsPartsClockwiseOrCurvedSidesRead) {
    struct Case {
        const char* name;
        std::function<Mesh()> mesh;
    };
    const Case cases[] = {
        {"box",
         [] {
             Mesh m;
             const double x[4] = {0, 1, 3, 4}, y[4] = {0, 1, 2, 3};
             for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j)
                     if (i != 1 || j != 1) m.rect(x[i], x[i + 1], y[j], y[j + 1], 2, 1, 1);
             return m;
         }},
        {"two parts apart",
         [] { return rects({{0, 1, 0, 2, 1, 2}, {3, 4, 0, 2, 1, 2}}); }},
        {"two parts touching at a corner",
         [] { return rects({{0, 1, 0, 1, 2, 2}, {1, 2, 1, 2, 2, 2}}); }},
        // Side by side along x1 = 1: the right part's side from (1, 0.1) to (1, 0.9) lies on the
        // left part's side without any node of one being a node of the other: a cut.
        {"two parts touching along a line without sharing its nodes",
         [] { return rects({{0, 1, 0, 1, 1, 1}, {1, 2, 0.1, 0.9, 1, 1}}); }},
        {"clockwise",
         [] {
             Mesh m;
             m.rect(0, 2, 0, 1, 3, 2, 1);
             for (auto& p : m.xy) p[0] = -p[0];  // mirrored: every triangle turns the other way
             return m;
         }},
        {"half ring with arcs for sides",
         [] {
             Mesh m;
             m.rect(1, 2, 0, M_PI, 2, 6, 1);  // (radius, angle)
             for (auto& p : m.xy) p = {p[0] * std::cos(p[1]), p[0] * std::sin(p[1])};
             return m;
         }},
    };
    for (const auto& cs : cases) {
        const Stop stop = read_section(join(section_file(cs.mesh(), 0, 0, 0, {{1000, 0.25}})));
        EXPECT_TRUE(stop.what.empty()) << cs.name << ": " << stop.what;
    }
}

// Every frame section file of the repository (examples and test cases) reads; an empty one stands
// in a model without frame elements.
TEST(FrameSectionTiling, EveryShippedSectionFileReads) {
    int files = 0;
    for (const char* dir : {"/examples", "/tests", "/verification"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(SOURCE_DIR) + dir)) {
            if (!e.is_regular_file() || e.path().filename() != "sec_portico.txt" || e.file_size() == 0) continue;
            ++files;
            const auto lines = testfiles::read_lines(e.path().string());
            SecRun st("shipped", join(lines), 100);
            try {
                framesec::leport(*st.c);
            } catch (const std::exception& x) {
                ADD_FAILURE() << e.path() << ": " << x.what();
            }
        }
    EXPECT_GE(files, 7);
}
