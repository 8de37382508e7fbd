// Structures the program cannot solve: the run stops on a geometric symptom (no normal, normals
// that cancel, a Jacobian or a deformation gradient that is not positive), and the message names
// the likely cause beside it: a restart file that puts every node at one point, an element given
// inverted, a structure without supports (a mechanism: its tangent is singular at the first
// iteration), an element on nodes of its own beside its neighbours. Whole runs of the built
// program on the bundled examples, each changed in one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <filesystem>
#include <functional>
#include <string>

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
    TempDir() : testfiles::TempDir("geometry_stops_test") {}
};

void copy_example(const TempDir& d, const std::string& name) { testfiles::copy_example(d.p, name); }

// The file's line `from` (which must be there) replaced by the lines `to` (none: removed).
void replace_line(const fs::path& f, const std::string& from, const Lines& to) {
    Lines l = read_lines(f);
    const auto at = std::find(l.begin(), l.end(), from);
    ASSERT_NE(at, l.end()) << f << ": " << from;
    const auto pos = l.erase(at);
    l.insert(pos, to.begin(), to.end());
    write_lines(f, l);
}

// The shell plate computed statically (gama 1: no inertia holds a free part).
void static_plate(const TempDir& d) { replace_line(d.p / "pavimento.txt", "0.25 0.5 0.01", {"0.25 1.0 1.0"}); }

// The plate without its supports: no restraint and no settlement lines.
void plate_without_supports(const TempDir& d) {
    const fs::path p = d.p / "pavimento.txt";
    replace_line(p, "4 1 2 0", {"0 1 2 0"});
    for (const char* n : {"1", "5", "9", "13"}) {
        replace_line(p, std::string(n) + " 1 1 1 0 1 1 1", {});
        replace_line(p, std::string(n) + " 0.0 0.0 0.0 0.0 0.0 0.0 0.0", {});
    }
}

// The plate started from a restart file: every node at its reference position but those moved,
// at rest.
void restart_plate(const TempDir& d, const std::map<int, std::array<double, 3>>& moved) {
    replace_line(d.p / "pavimento.txt", "0 10 0 0 0.0 0.0", {"1 10 0 0 0.0 0.0"});
    Lines r = {"coordenadas", "no,x,y,z"};
    for (int k = 1; k <= 16; ++k) {
        std::array<double, 3> x = {double((k - 1) % 4), double((k - 1) / 4), 0.0};
        if (const auto m = moved.find(k); m != moved.end()) x = m->second;
        std::ostringstream o;
        o << k << " " << x[0] << " " << x[1] << " " << x[2];
        r.push_back(o.str());
    }
    r.insert(r.end(), {"velocidades", "no,vx,vy,vz"});
    for (int k = 1; k <= 16; ++k) r.push_back(std::to_string(k) + " 0.0 0.0 0.0");
    write_lines(d.p / "posicaoatual.txt", r);
}

}  // namespace

TEST(SolverGeometryStops, NameTheLikelyCauseBesideTheSymptom) {
    struct Case {
        const char* name;
        const char* example;
        std::function<void(const TempDir&)> change;
        const char* symptom;
        const char* cause;
    };
    const Case cases[] = {
        {"a restart file with every node at the origin", "shell-plate",
         [](const TempDir& d) {
             replace_line(d.p / "pavimento.txt", "0 10 0 0 0.0 0.0", {"1 10 0 0 0.0 0.0"});
             Lines r = {"coordenadas", "no,x,y,z"};
             for (int k = 1; k <= 16; ++k) r.push_back(std::to_string(k) + " 0.0 0.0 0.0");
             r.insert(r.end(), {"velocidades", "no,vx,vy,vz"});
             for (int k = 1; k <= 16; ++k) r.push_back(std::to_string(k) + " 0.0 0.0 0.0");
             write_lines(d.p / "posicaoatual.txt", r);
         },
         "shell element 1, local node 1: no normal",
         "every node of the element is at one point: the positions are those of the restart file posicaoatual.txt"},
        // Restart positions that fold the plate: node 6 of element 1 beyond the diagonal of the two
        // elements turns element 1 over at node 7 (the symptom of an inverted element, but the
        // nodes are in order: the cause is the restart file); nodes 6 and 7 lifted and lowered
        // fold element 1 through its thickness, which shows at step 1.
        {"restart positions that turn an element over", "shell-plate",
         [](const TempDir& d) { restart_plate(d, {{6, {2.5, 2.5, 0.0}}}); },
         "node 7: the normals of its shell elements cancel",
         "the positions are those of the restart file posicaoatual.txt, which fold the elements there"},
        // Under the damage update, whose first iterations are elastic, the first correction from the
        // folded positions turns an element inside out. Under the return mapping the fold's strains
        // yield the plate, the line search shortens the corrections and the run ends at the
        // iteration limit (status 3) instead, without reaching the fold this case is about.
        {"restart positions that fold an element", "shell-plate",
         [](const TempDir& d) {
             restart_plate(d, {{6, {1.0, 1.0, 0.5}}, {7, {2.0, 1.0, -0.5}}});
             write_lines(d.p / "controle.txt", {"plasticity damage-update"});
         },
         "the determinant of the deformation gradient",
         "likely cause: step 1 starts from the positions of the restart file posicaoatual.txt, which may fold an "
         "element: check its node lines"},
        // Element 1 with its nodes in the opposite order: its normal opposes element 2's.
        {"an inverted element", "shell-plate",
         [](const TempDir& d) { replace_line(d.p / "pavimento.txt", "1 4 7 10 13 3 6 9 2 5 1", {"1 13 10 7 4 5 2 9 6 3 1"}); },
         "node 4: the normals of its shell elements cancel",
         "element 1 or element 2 may be inverted, its nodes given in the opposite order to the other's"},
        // The frame corner without its clamp: static stages, nothing holds it.
        {"a frame without supports", "frame-spring",
         [](const TempDir& d) {
             const fs::path p = d.p / "pavimento.txt";
             Lines l = read_lines(p);
             const auto stage = std::find(l.begin(), l.end(), "0 1 4 1");
             ASSERT_NE(stage, l.end());
             *stage = "0 1 4 0";
             for (const char* gone : {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"})
                 l.erase(std::find(stage, l.end(), gone));
             write_lines(p, l);
         },
         "Jacobian determinant",
         "the tangent matrix was singular at the first iteration of step 1"},
        // The frame example integrated at fewer points along its elements than their 4 nodes need
        // (3): each element has a deformation of its interior nodes that no point sees. With one
        // point the first tangent is singular; with two, a step runs and the mode then grows
        // until an element turns over.
        {"frame elements integrated at one point", "frame-spring",
         [](const TempDir& d) { replace_line(d.p / "pavimento.txt", "4 3 2 2", {"4 1 2 2"}); },
         "jacb negativo afp",
         "the frame elements are integrated at ng1 = 1 point along their axis (pavimento.txt, line 8), fewer than "
         "the 3 that an element of 4 nodes needs: each element has a deformation of its interior nodes that no "
         "integration point sees and nothing resists; give ng1 of at least 3 (notp - 1); if not that, the structure "
         "may be a mechanism: check its supports"},
        {"frame elements integrated at two points", "frame-spring",
         [](const TempDir& d) { replace_line(d.p / "pavimento.txt", "4 3 2 2", {"4 2 2 2"}); },
         "jacb negativo afp",
         "likely cause: the frame elements are integrated at ng1 = 2 points along their axis (pavimento.txt, line 8), "
         "fewer than the 3 that an element of 4 nodes needs"},
        {"a shell without supports", "shell-plate",
         [](const TempDir& d) {
             static_plate(d);
             plate_without_supports(d);
         },
         "the determinant of the deformation gradient",
         "the structure may be a mechanism: check its supports"},
        // Element 2 on nodes 17-20 of its own at the places of nodes 4, 7, 10, 13 of its diagonal.
        {"an element on nodes of its own", "shell-plate",
         [](const TempDir& d) {
             static_plate(d);
             const fs::path p = d.p / "pavimento.txt";
             replace_line(p, "16 2 1 1.0e-6 0 0 0", {"20 2 1 1.0e-6 0 0 0"});
             replace_line(p, "2 13 10 7 4 14 11 8 15 12 16", {"2 20 19 18 17 14 11 8 15 12 16"});
             replace_line(p, "16 3.0 3.0 0.0",
                          {"16 3.0 3.0 0.0", "17 3.0 0.0 0.0", "18 2.0 1.0 0.0", "19 1.0 2.0 0.0", "20 0.0 3.0 0.0"});
             const fs::path x = d.p / "multex.txt";
             replace_line(x, "      16", {"      20"});
             replace_line(x, "     2    13    10     7     4    14    11     8    15    12    16",
                          {"     2    20    19    18    17    14    11     8    15    12    16"});
             Lines l = read_lines(x);
             const std::string c0 = "                0.0000000000", c1 = "                1.0000000000",
                               c2 = "                2.0000000000", c3 = "                3.0000000000";
             l.insert(l.end(), {"      17" + c3 + c0 + c0, "      18" + c2 + c1 + c0, "      19" + c1 + c2 + c0,
                                "      20" + c0 + c3 + c0});
             write_lines(x, l);
         },
         "the determinant of the deformation gradient",
         "the structure may be a mechanism: check its supports; nodes 4 and 17 are at one point"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        TempDir d;
        copy_example(d, tc.example);
        tc.change(d);
        if (::testing::Test::HasFatalFailure()) return;
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
        EXPECT_EQ(e.signal, 0);
        EXPECT_NE(e.status, 0);
        const std::string err = read_text(d.p / "console.err");
        EXPECT_TRUE(has(err, tc.symptom)) << err;
        EXPECT_TRUE(has(err, tc.cause)) << err;
        // The cause is in saida as well, with the symptom.
        const std::string saida = read_text(d.p / "saida");
        EXPECT_TRUE(has(saida, tc.symptom)) << tc.symptom;
        EXPECT_TRUE(has(saida, tc.cause)) << tc.cause;
    }
}

#endif
