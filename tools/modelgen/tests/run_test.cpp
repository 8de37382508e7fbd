// Whole runs: bad input, values too wide for their fields, the files a run leaves, warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <signal.h>

#include "common/folder_lock.hpp"
#include "common/tests/child_run.hpp"
#include "mg_test_util.hpp"

namespace {

namespace fs = std::filesystem;

// The files of a folder but the lock file that every run of the program leaves there.
std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> f;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "folder.lock") f.insert(e.path().filename().string());
    return f;
}

void write(const fs::path& f, const std::string& text) {
    std::ofstream o(f, std::ios::binary);
    o << text;
}

// The two-storey description (or base) with line `line` (1-based) replaced by `text`.
std::string with_line(int line, const std::string& text, const std::string& base = mgtest::kTwoStoreys) {
    std::vector<std::string> l;
    std::string all = base, cur;
    for (char ch : all) {
        if (ch == '\n') {
            l.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    l[static_cast<std::size_t>(line - 1)] = text;
    std::string out;
    for (auto& s : l) out += s + "\n";
    return out;
}

// A failed run: non-zero status, the message, and the folder as it was (a model file of an
// earlier run untouched, nothing added).
void expect_failed_run(const std::string& description, const std::string& where, const std::string& what) {
    testfiles::TempDir dir("modelgen_run");
    write(dir.p / "arqgera.txt", description);
    write(dir.p / "saidamult.txt", "an earlier model\n");
    std::string out, err;
    EXPECT_NE(mgtest::run_in(dir.p.string(), out, err), 0);
    EXPECT_NE(err.find(where), std::string::npos) << err;
    EXPECT_NE(err.find(what), std::string::npos) << err;
    EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt", "saidamult.txt"}));
    EXPECT_EQ(testfiles::read_text(dir.p / "saidamult.txt"), "an earlier model\n");
}

TEST(ModelgenRun, MissingOrUnreadableDescriptionCreatesNothing) {
    testfiles::TempDir dir("modelgen_run");
    std::string out, err;
    EXPECT_NE(mgtest::run_in(dir.p.string(), out, err), 0);
    EXPECT_NE(err.find("arqgera.txt"), std::string::npos) << err;
    EXPECT_TRUE(files_in(dir.p).empty());
    fs::create_directory(dir.p / "arqgera.txt");
    EXPECT_NE(mgtest::run_in(dir.p.string(), out, err), 0);
    EXPECT_NE(err.find("arqgera.txt"), std::string::npos) << err;
    EXPECT_EQ(files_in(dir.p), std::set<std::string>{"arqgera.txt"});
}

TEST(ModelgenRun, BadValuesStopAtTheirLine) {
    struct Case {
        int line;
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {4, "-1", "nrep"},
        {6, "3 1 3.0", "noel"},
        {10, "0 1 1 1 -5.0", "ndiv1 and ndiv2 of slab patch 1"},
        {10, "100000 100000 1 1 -5.0", "grid nodes of slab patch 1 come to 90000600001"},
        // Division counts whose node count (3 ndiv1 + 1)(3 ndiv2 + 1) would not fit 64 bits
        // (2^32 x 2^32 wraps round to 0 nodes): refused by the counts alone, with their range.
        {10, "1431655765 1431655765 1 1 -5.0", "ndiv1 and ndiv2 of slab patch 1 must lie in 1..8333333"},
        {10, "1 2147483647 1 1 -5.0", "found 1 and 2147483647"},
        {10, "8333334 1 1 1 -5.0", "must lie in 1..8333333"},
        {19, "1 2147483647", "nintp (intervals per frame element) must be less than 100000000"},
        {12, "1 1 a 1 0.0", "idiag"},
        {16, "1 1 1 1", "two distinct ends of wall patch 2"},
        {19, "1 0", "nintp"},
        {21, "1 0 0 0 1 -2.0", "nelbar"},
        {21, "2 1 0 0 1 -2.0", "member 2 is outside 1..1"},
        {23, "1 3 3 -3 3 3 0 0 0", "keybar (key node of member 1) must be at least 1"},
        {27, "2 10 10 0", "key node 2 is outside 1..1"},
        {32, "1 3 3 10 0 30 x", "fyn"},
        // The reader takes inf and nan as reals; no coordinate or load may be one.
        {32, "1 3 3 10 0 nan 0", "finite real number for fxn"},
        {23, "1 3 inf -3 3 3 0 1 0", "finite real number for ya"},
        {14, "0 0 3 0 3 NaN 0 3", "finite real number for y of corner 3"},
        {6, "4 1 inf", "finite real number for pedir"},
        {10, "1 1 1 1 nan", "finite real number for qpat"},
        {16, "0 0 inf 0", "finite real number for the ends of wall patch 2"},
        // A storey of no height, or upside down, and a slab patch with a side folded onto a point:
        // the files would hold elements of no area, which the analysis program refuses.
        {6, "4 1 0", "pedir (storey height) must be greater than 0, found 0"},
        {6, "4 1 -3.0", "pedir (storey height) must be greater than 0, found -3"},
        {14, "0 0 0 0 3 3 0 3", "corners 1 and 2 of slab patch 1 are at one point"},
        {14, "0 0 3 0 3 3 0 0", "corners 1 and 4 of slab patch 1 are at one point"},
        {14, "0 0 3 0 3 0 0 3", "corners 2 and 3 of slab patch 1 are at one point"},
        // Corners that do not run around a convex quadrilateral: the grid's bilinear map folds over
        // itself (a corner pushed in, two sides crossing) or gives cells of no area (three corners
        // on a line).
        {14, "0 0 4 0 1 1 0 4",
         "the corners of slab patch 1 do not form a convex quadrilateral (its sides turn left at corners 1, 2 and 4 "
         "and right at corner 3); expected four corners in order around a convex quadrilateral"},
        {14, "0 0 4 4 4 0 0 4",
         "the corners of slab patch 1 do not form a convex quadrilateral (its sides turn left at corners 1 and 4 and "
         "right at corners 2 and 3)"},
        {14, "0 0 4 0 4 4 0 -1",
         "the corners of slab patch 1 do not form a convex quadrilateral (its sides turn left at corners 2 and 3 and "
         "right at corners 1 and 4)"},
        {14, "0 0 2 0 4 0 0 4",
         "the corners of slab patch 1 do not form a convex quadrilateral (its sides go straight on at corner 2)"},
        // The count of load points stops at its own line, not at the comment lines that follow it.
        {29, "-1", "ncargb (load points) must not be negative, found -1"},
        {29, "2", "ncargb (load points) 2 is more than the 1 lines left in the file"},
        // So is the largest key node number, on the member line that names it.
        {23, "1 3 3 -3 3 3 0 9 0", "keybar, the largest key node number (lines of key nodes), 9 is more than the 6 lines left"},
        // Values the analysis program refuses in the model file: section types from 1 on,
        // orientation codes 0 and 1.
        {10, "1 1 1 0 -5.0", "ipsec (section type of slab patch 1) 0 is outside 1..999999"},
        {12, "1 1 0 -1 0.0", "ipsec (section type of wall patch 2) -1 is outside 1..999999"},
        {21, "1 1 0 0 0 -2.0", "isecbar (section type of member 1) 0 is outside 1..999999"},
        {23, "1 3 3 -3 3 3 0 1 2", "oribar (orientation code of member 1) must be 0 or 1, found 2"},
        {23, "1 3 3 -3 3 3 0 1 -1", "oribar (orientation code of member 1) must be 0 or 1, found -1"},
        // Values copied to fields of the model file that cannot hold them: named at their own line
        // (F27.10 holds below 1e15 either sign, F20.5 below 1e13).
        {10, "1 1 1 1 -1e15", "qpat (distributed load of slab patch 1) -1e+15 does not fit its field F27.10"},
        {21, "1 1 0 0 1 2e16", "qbar (distributed load of member 1) 2e+16 does not fit its field F27.10"},
        {32, "1 3 3 1e14 0 30 0", "fx1 (force x at the first repetition of load point 1) 1e+14 does not fit its field F20.5"},
        {32, "1 3 3 10 0 30 -2e13", "fyn (force y at the last repetition of load point 1) -2e+13 does not fit"},
        {27, "1 10 1e16 0", "key node 1: 1e+16 does not fit its field F27.10"},
        // Frame elements the analysis program cannot orient: a member of no length, a key node on
        // the member's axis (the column runs from (3, 3, -3) to (3, 3, 0)).
        {23, "1 3 3 -3 3 3 -3 1 0", "the two ends of member 1 are at one point (3, 3, -3); expected distinct ends"},
        {27, "1 3 3 10", "key node 1 lies on the axis of member 1 (line 23: from (3, 3, -3) to (3, 3, 0))"},
        {27, "1 3 3 -3", "key node 1 lies on the axis of member 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expect_failed_run(with_line(c.line, c.text), "arqgera.txt, line " + std::to_string(c.line), c.what);
    }
    // So many repetitions that the stacked model could not be written.
    expect_failed_run(with_line(4, "2000000000"), "arqgera.txt", "a model holds at most 100000000");
    // The description ends in the middle of block 1: at the member lines.
    std::string cut = mgtest::kTwoStoreys;
    cut = cut.substr(0, cut.find("1 1 0 0 1 -2.0"));
    expect_failed_run(cut, "arqgera.txt, line 21", "end of file");
    // Two blocks whose members have different intervals: the second block's nbar line.
    std::string two = with_line(2, "2");
    std::string second = mgtest::kTwoStoreys;
    second = second.substr(second.find("c\n2\n"));
    second.replace(second.find("1 3\n"), 4, "1 2\n");
    expect_failed_run(two + second, "arqgera.txt, line 49", "nintp");
}

// A value whose field in the model file would not hold it to 1e-6 of itself (loads) or of the
// node distance (coordinates) stops at its line, with what the field makes of it. The smallest
// magnitudes any value keeps are half a unit of the last decimal over 1e-6: 5e-5 in F27.10 (10
// decimals), 5 in F20.5.
TEST(ModelgenRun, ValuesThatLoseTheirDigitsStopAtTheirLine) {
    struct Case {
        int line;
        const char* text;
        const char* what;
    };
    const std::string four = with_line(4, "4");  // four storeys: forces at repetitions 2 and 3 between
    const Case cases[] = {
        {10, "1 1 1 1 -4.0e-11", "qpat (distributed load of slab patch 1) -4e-11 is written as -0.0000000000"},
        {10, "1 1 1 1 -1.23456789e-6", "qpat (distributed load of slab patch 1) -1.23456789e-06 is written as -0.0000012346"},
        // -5 kN/m2 in kilonewtons and micrometres
        {10, "1 1 1 1 -5e-12", "-5e-12 is written as"},
        {21, "1 1 0 0 1 3.345678e-6", "qbar (distributed load of member 1) 3.345678e-06 is written as 0.0000033457"},
        {32, "1 3 3 1.2345678 0 30 0", "fx1 (force x at the first repetition of load point 1) 1.2345678 is written as 1.23457"},
        {32, "1 3 3 10 0 30 -0.000001", "fyn (force y at the last repetition of load point 1) -1e-06 is written as"},
        // 1 to 2 over four storeys: 1.33333333 at the second, written 1.33333 (2.5e-6 off)
        {32, "1 3 3 1 0 2 0", "the force x at repetition 2 of load point 1 1.33333333 is written as 1.33333"},
        // Slab nodes 4.1e-7 apart whose coordinates have more than 10 decimals.
        {14, "0 0 0.00000123456789 0 0.00000123456789 0.00000123456789 0 0.00000123456789",
         "the nodes of slab patch 1 lie 4.1152"},
        // A key node 1.2e-6 from the column's axis: 3.0000012346 turns the axis plane by 2.6e-6.
        {27, "1 3.00000123456789 3 0", "key node 1 lies 1.2345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string base = c.line == 32 && std::string(c.text) == "1 3 3 1 0 2 0" ? four : mgtest::kTwoStoreys;
        expect_failed_run(with_line(c.line, c.text, base), "arqgera.txt, line " + std::to_string(c.line), c.what);
    }
    // What is expected instead: the rule, not a bound that smaller values with few decimals pass.
    expect_failed_run(with_line(10, "1 1 1 1 -4.0e-11"), "arqgera.txt, line 10",
                      "off by 4e-11, more than 1e-06 of itself; expected a value that the field's 10 decimals hold to "
                      "1e-06 of itself: 0, any value of 5e-05 or more in magnitude, or a smaller one whose digits "
                      "beyond the 10th decimal come to no more than 1e-06 of it, or use other units");
    expect_failed_run(with_line(32, "1 3 3 1.2345678 0 30 0"), "arqgera.txt, line 32",
                      "expected a value that the field's 5 decimals hold to 1e-06 of itself: 0, any value of 5 or more "
                      "in magnitude, or a smaller one whose digits beyond the 5th decimal come to no more than 1e-06 of it");
    expect_failed_run(with_line(14, "0 0 0.00000123456789 0 0.00000123456789 0.00000123456789 0 0.00000123456789"),
                      "arqgera.txt, line 14",
                      "more than 1e-06 of that distance; expected coordinates that the field's 10 decimals hold to 1e-06 "
                      "of that distance: any, for "
                      "nodes 5e-05 or more apart, else coordinates whose digits beyond the 10th decimal come to no more "
                      "than 1e-06 of the distance, or use a smaller length unit");
    expect_failed_run(with_line(27, "1 3.00000123456789 3 0"), "arqgera.txt, line 27",
                      "expected coordinates that the field's 10 decimals hold to 1e-06 of that distance: any, for a key "
                      "node 5e-05 or more from the axis, else");
}

// Values below those magnitudes whose digits the fields hold are written as given: a slab load of
// -6.5e-6 and a force of 1.5 exactly, slab nodes 1e-5 apart at coordinates of few decimals.
TEST(ModelgenRun, SmallValuesThatKeepTheirDigitsAreWritten) {
    struct Case {
        int line;
        const char* text;
        const char* written;  // in saidamult.txt
    };
    const Case cases[] = {
        {10, "1 1 1 1 -6.5e-6", " -0.0000065000"},
        {32, "1 3 3 1.5 0 1.5 0", " 1.50000"},
        {14, "0 0 0.00003 0 0.00003 0.00003 0 0.00003", " 0.0000100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testfiles::TempDir dir("modelgen_run");
        write(dir.p / "arqgera.txt", with_line(c.line, c.text));
        std::string out, err;
        ASSERT_EQ(mgtest::run_in(dir.p.string(), out, err), 0) << err;
        EXPECT_NE(testfiles::read_text(dir.p / "saidamult.txt").find(c.written), std::string::npos);
    }
}

// A count smaller than the lines written for it (0 with its lines left in place) stops at the first
// data line beyond the count, where the layout has a comment line or another record, naming the
// count and its line; read on, the lines would be taken for the groups that follow.
TEST(ModelgenRun, DataLinesWhereACountSaysNoneStopAtTheirLine) {
    const std::string two_loads = std::string(mgtest::kTwoStoreys) + "2 3 3 0 0 0 0\n";
    struct Case {
        std::string text;
        int line;  // the line named
        std::string what;
    };
    const Case cases[] = {
        // Slab patch 1 left in place (lines 9, 10 and 13, 14): the wall patch's division line
        // stands where the layout has the ends of the (one) wall patch.
        {with_line(6, "4 0 3.0"), 12,
         "a data line of the patch division lines ('1 1 0 1 0.0') stands here, where nlaje (slab patches) 0 "
         "(line 6) and npar (wall patches) 1 (line 8) say there are only 1; expected the plan ends of wall patch 1"},
        // Wall patch 2 left in place: its division line stands where the slab's corners are.
        {with_line(8, "0"), 12,
         "where nlaje (slab patches) 1 (line 6) and npar (wall patches) 0 (line 8) say there are only 1; expected "
         "the plan corners of slab patch 1"},
        {with_line(8, "0", with_line(6, "4 0 3.0")), 10,
         "a data line of the patches ('1 1 1 1 -5.0') stands here, where nlaje (slab patches) 0 (line 6) and npar "
         "(wall patches) 0 (line 8) say there are none"},
        {with_line(19, "0 3"), 21,
         "a data line of the member lines ('1 1 0 0 1 -2.0') stands here, where nbar (frame members) 0 (line 19) "
         "says there are none; expected the comment line before the member ends of block 1"},
        {with_line(29, "0"), 32,
         "a data line of the load points ('1 3 3 10 0 30 0') stands here, where ncargb (load points) 0 (line 29) "
         "says there are none"},
        {two_loads, 33, "a data line of the load points ('2 3 3 0 0 0 0') stands here, where ncargb (load points) 1 "
                        "(line 29) says there are only 1"},
        {with_line(2, "0"), 4,
         "a data line of a block ('2') stands here, where nblocks (number of blocks) 0 (line 2) says there are none"},
        // nintp is read without members too: a count below 0 is no count.
        {with_line(19, "0 -1"), 19, "nintp (intervals per frame element) must not be negative, found -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_failed_run(c.text, "arqgera.txt, line " + std::to_string(c.line) + ": ", c.what);
    }
}

// A complete run of description: its model and expanded mesh files and its error stream (empty
// files when the run stops).
struct RunFiles {
    std::string model, mesh, err;
};
RunFiles run_description(const std::string& description) {
    testfiles::TempDir dir("modelgen_run");
    write(dir.p / "arqgera.txt", description);
    RunFiles r;
    std::string out;
    if (mgtest::run_in(dir.p.string(), out, r.err) == 0) {
        r.model = testfiles::read_text(dir.p / "saidamult.txt");
        r.mesh = testfiles::read_text(dir.p / "multex.txt");
    }
    return r;
}

// A comment line is consumed whole, whatever it holds: every comment line of the bundled sample
// (a line that holds more than numbers), written as numbers only, gives the same files without a
// warning, also where it follows a group sized by a count (line 29 after the wall patches, the
// comment lines before the key nodes, the load points).
TEST(ModelgenRun, CommentLinesOfNumbersOnlyReadAsComments) {
    const fs::path sample = fs::path(SOURCE_DIR) / "examples" / "generators" / "arqgera.txt";
    const testfiles::Lines lines = testfiles::read_lines(sample);
    const RunFiles want = run_description(testfiles::read_text(sample));
    ASSERT_FALSE(want.model.empty()) << want.err;
    ASSERT_EQ(want.err, "");
    std::size_t comments = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto t = mgtest::tokens(lines[l]);
        double v = 0;
        if (!t.empty() && mgtest::number(t.front(), v)) continue;  // a data line
        ++comments;
        for (const char* numbers : {"7", "8", "2024", "1 2 3 4"}) {
            std::string text;
            for (std::size_t k = 0; k < lines.size(); ++k) text += (k == l ? std::string(numbers) : lines[k]) + "\n";
            const RunFiles got = run_description(text);
            const std::string where = "line " + std::to_string(l + 1) + " written '" + numbers + "'";
            EXPECT_EQ(got.err, "") << where;
            EXPECT_TRUE(got.model == want.model && got.mesh == want.mesh) << where;
        }
    }
    EXPECT_EQ(comments, 24u);
}

// A record may run on to the next line: the corners of slab patch 1 whose first line looks like a
// division line (five values, four integers first) read as the same corners on one line. A line
// of a patch beyond the counts still stops (DataLinesWhereACountSaysNoneStopAtTheirLine).
TEST(ModelgenRun, SlabCornersOnTwoLinesReadAsOnOne) {
    const std::string one_line = with_line(14, "1 1 5 1 5 5 1 5");
    const RunFiles want = run_description(one_line);
    ASSERT_FALSE(want.model.empty()) << want.err;
    for (const char* two_lines : {"1 1 5 1 5\n5 1 5", "1 1 5 1 5 5\n1 5", "1 1 5 1\n5 5 1 5", "1 1 5 1 5\n5\n1 5"}) {
        const RunFiles got = run_description(with_line(14, two_lines));
        EXPECT_EQ(got.err, "") << two_lines;
        EXPECT_TRUE(got.model == want.model && got.mesh == want.mesh) << two_lines;
    }
}

// Input that reaches no file, or is not read, warns and the run goes on: a load point force that
// no frame node takes (no node at its position, or no frame member in the block), values left
// over on a line (with the decimal-comma hint), lines after the last block. The files are those
// of the description without the fault.
TEST(ModelgenRun, InputThatReachesNothingWarnsAtItsLine) {
    // One slab and no frame member; a load point with a force (line 25).
    const std::string no_frames =
        "c\n1\nc\n1\nc\n4 1 3.0\nc\n0\nc\n1 1 1 1 -5.0\nc\n0 0 3 0 3 3 0 3\nc\nc\n0 3\nc\nc\nc\nc\nc\nc\n1\n"
        "c\nc\n1 3 3 10 0 30 0\n";
    std::string no_frames_unloaded = no_frames;
    no_frames_unloaded.replace(no_frames_unloaded.find("1 3 3 10 0 30 0"), 15, "1 3 3 0 0 0 0");
    struct Case {
        std::string text, same_as;  // the description, and one that gives the same files
        std::string warning;
    };
    const Case cases[] = {
        {no_frames, no_frames_unloaded,
         "warning: arqgera.txt, line 25: load point 1 of block 1 has a force, but the block has no frame members"},
        {with_line(32, "1 5 5 10 0 30 0"), with_line(32, "1 5 5 0 0 0 0"),
         "warning: arqgera.txt, line 32: load point 1 of block 1 has a force, but no frame node of the block lies "
         "at its plan position (5, 5) at the top of the storey (z = 0), within 1e-05: the force reaches nothing"},
        {with_line(6, "4 1 3,0"), mgtest::kTwoStoreys,
         "warning: arqgera.txt, line 6: values left over after the record, not read: '0' (a comma separates values: "
         "a decimal comma"},
        {std::string(mgtest::kTwoStoreys) + "c\n1 3 3 10 0 30 0\n", mgtest::kTwoStoreys,
         "warning: arqgera.txt, line 33: 2 lines after the last block, not read (the first: 'c')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        testfiles::TempDir dir("modelgen_run"), ref("modelgen_run");
        write(dir.p / "arqgera.txt", c.text);
        write(ref.p / "arqgera.txt", c.same_as);
        std::string out, err, rout, rerr;
        ASSERT_EQ(mgtest::run_in(dir.p.string(), out, err), 0) << err;
        ASSERT_EQ(mgtest::run_in(ref.p.string(), rout, rerr), 0) << rerr;
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        EXPECT_EQ(rerr.find("warning"), std::string::npos) << rerr;
        for (const char* f : {"saidamult.txt", "multex.txt"})
            EXPECT_EQ(testfiles::read_text(dir.p / f), testfiles::read_text(ref.p / f)) << f;
    }
}

// A description that gives no node (no patch and no member, or every block repeated 0 times)
// stops before anything is written.
TEST(ModelgenRun, ModelWithoutNodesStops) {
    const std::string empty_storey = "c\n1\nc\n1\nc\n4 0 3.0\nc\n0\nc\nc\n0 3\nc\nc\nc\nc\nc\nc\n0\nc\nc\n";
    expect_failed_run(empty_storey, "arqgera.txt", "a model without nodes");
    expect_failed_run(with_line(4, "0"), "arqgera.txt", "a model without nodes");
}

TEST(ModelgenRun, ValuesTooWideForTheirFieldsStopBeforeWriting) {
    struct Case {
        std::string description;
        const char* what;
    };
    // One-cell slab storeys repeated 6250 times: 100000 nodes, beyond the I6 node fields.
    std::string tall = "c\n1\nc\n6250\nc\n4 1 3.0\nc\n0\nc\n1 1 1 1 0\nc\n0 0 3 0 3 3 0 3\n"
                       "c\nc\n0 3\nc\nc\nc\nc\nc\nc\n0\nc\nc\n";
    const Case cases[] = {
        // Codes copied from the input stop at their own line, before any field is formed.
        {with_line(23, "1 3 3 -3 3 3 0 1 12345678"),
         "arqgera.txt, line 23: oribar (orientation code of member 1) must be 0 or 1, found 12345678"},
        {with_line(10, "1 1 1 1234567 -5.0"),
         "arqgera.txt, line 10: ipsec (section type of slab patch 1) 1234567 is outside 1..999999"},
        {with_line(14, "0 0 1e17 0 1e17 3 0 3"), "does not fit its field F27.10"},
        {tall, "saidamult.txt: node 10 of shell element 12499 = 100000 does not fit its field of 5"},
    };
    for (const Case& c : cases) expect_failed_run(c.description, "", c.what);
}

TEST(ModelgenRun, NormalRunLeavesOnlyItsTwoFilesAndKeepsOtherFiles) {
    testfiles::TempDir dir("modelgen_run");
    write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
    // Files of the names of the view files belong to the user: kept as they are.
    write(dir.p / "visaomult.txt", "mine 1\n");
    write(dir.p / "visaomultex.txt", "mine 2\n");
    write(dir.p / "multex.txt", "an earlier mesh\n");
    std::string out, err;
    ASSERT_EQ(mgtest::run_in(dir.p.string(), out, err), 0) << err;
    EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt", "visaomult.txt", "visaomultex.txt",
                                                       "saidamult.txt", "multex.txt"}));
    EXPECT_EQ(testfiles::read_text(dir.p / "visaomult.txt"), "mine 1\n");
    EXPECT_EQ(testfiles::read_text(dir.p / "visaomultex.txt"), "mine 2\n");
    EXPECT_EQ(testfiles::read_lines(dir.p / "multex.txt")[1], "      72");
}

TEST(ModelgenRun, MixedStoreyHeightsWarnAndStillRun) {
    // Block 1 of height 3.0 (two storeys), then the same block with height 4.0.
    std::string two = with_line(2, "2");
    std::string second = mgtest::kTwoStoreys;
    second = second.substr(second.find("c\n2\n"));
    second.replace(second.find("4 1 3.0"), 7, "4 1 4.0");
    testfiles::TempDir dir("modelgen_run");
    write(dir.p / "arqgera.txt", two + second);
    std::string out, err;
    ASSERT_EQ(mgtest::run_in(dir.p.string(), out, err), 0) << err;
    EXPECT_NE(err.find("warning: block(s) 1 have a storey height other than 4"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(dir.p / "saidamult.txt"));
}

// A file of the name of an output that cannot be replaced (a folder): the run stops before it
// renames either file, so the earlier model file or mesh stays, and no file is added.
TEST(ModelgenRun, OutputNameTakenByAFolderLeavesTheFolderAsItWas) {
    struct Case {
        const char* folder;   // the output name taken by a folder
        const char* earlier;  // the other output, from an earlier run
    };
    for (const Case c : {Case{"multex.txt", "saidamult.txt"}, Case{"saidamult.txt", "multex.txt"}}) {
        SCOPED_TRACE(c.folder);
        testfiles::TempDir dir("modelgen_run");
        write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
        write(dir.p / c.earlier, "from an earlier run\n");
        fs::create_directory(dir.p / c.folder);
        std::string out, err;
        EXPECT_NE(mgtest::run_in(dir.p.string(), out, err), 0);
        EXPECT_NE(err.find(std::string("cannot write ") + c.folder + ": a folder of that name"), std::string::npos)
            << err;
        EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt", c.earlier, c.folder}));
        EXPECT_EQ(testfiles::read_text(dir.p / c.earlier), "from an earlier run\n");
        EXPECT_TRUE(fs::is_empty(dir.p / c.folder));
    }
}

// A full disk: the console on /dev/full (which refuses every write), or a limit on the size of a
// file that either output passes. The program stops with the file named and a non-zero status,
// and the folder keeps the model file of an earlier run and nothing else of this one.
TEST(ModelgenRun, WriteFailureLeavesTheFolderAsItWas) {
    // The sizes of the two outputs of a complete run.
    std::uintmax_t model_size = 0, mesh_size = 0;
    {
        testfiles::TempDir dir("modelgen_run");
        write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
        std::string out, err;
        ASSERT_EQ(mgtest::run_in(dir.p.string(), out, err), 0) << err;
        model_size = fs::file_size(dir.p / "saidamult.txt");
        mesh_size = fs::file_size(dir.p / "multex.txt");
    }
    const bool model_smaller = model_size < mesh_size;
    const std::uintmax_t small = std::min(model_size, mesh_size), large = std::max(model_size, mesh_size);
    struct Case {
        const char* name;
        bool console_full;
        long long file_size;
        std::string message;
        bool console_closed_pipe = false;  // `modelgen | head` once head has ended
    };
    const Case cases[] = {
        {"console on a full disk", true, -1, "cannot write to the console"},
        {"console to a pipe without reader", false, -1, "cannot write to the console", true},
        // The model file is written first.
        {"both outputs past the limit", false, static_cast<long long>(small / 2),
         "cannot write saidamult.txt: File too large"},
        {"the larger output past the limit", false, static_cast<long long>((small + large) / 2),
         model_smaller ? "cannot write multex.txt: File too large" : "cannot write saidamult.txt: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::TempDir dir("modelgen_run"), aside("modelgen_out");
        write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
        write(dir.p / "saidamult.txt", "an earlier model\n");
        testfiles::ChildOptions o;
        o.out = c.console_full ? "/dev/full" : (aside.p / "out").string();
        o.err = (aside.p / "err").string();
        o.file_size = c.file_size;
        o.out_to_closed_pipe = c.console_closed_pipe;
        const testfiles::ChildEnd e = testfiles::run_child(dir.p, TOOL_EXE, o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_NE(e.status, 0);
        const std::string err = testfiles::read_text(aside.p / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt", "saidamult.txt"}));
        EXPECT_EQ(testfiles::read_text(dir.p / "saidamult.txt"), "an earlier model\n");
    }
}

// A description of one storey whose slab patch has ndiv x ndiv cells: (3 ndiv + 1)^2 + 16 nodes and
// 2 ndiv^2 + 2 shell elements in its storey (with the wall), two repetitions.
std::string large_description(int ndiv) {
    return with_line(10, std::to_string(ndiv) + " " + std::to_string(ndiv) + " 1 1 -5.0");
}

// SIGTERM, SIGINT or SIGHUP (a closed terminal) while the output files are being formed under
// their temporary names (a storey of 44537 nodes, for files of some 30 MB): the run ends with status 128 + the signal, says why, and leaves the folder
// as it was (the earlier model file, no temporary file).
TEST(ModelgenRun, StopSignalRemovesTheTemporaryFiles) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        testfiles::TempDir dir("modelgen_run"), aside("modelgen_out");
        write(dir.p / "arqgera.txt", large_description(70));
        write(dir.p / "saidamult.txt", "an earlier model\n");
        testfiles::ChildOptions o;
        o.out = (aside.p / "out").string();
        o.err = (aside.p / "err").string();
        const pid_t pid = testfiles::start_child(dir.p, TOOL_EXE, o);
        ASSERT_GT(pid, 0);
        const bool held = testfiles::pause_child_at_file(pid, dir.p, ".saidamult.txt.");
        ::kill(pid, sig);
        ::kill(pid, SIGCONT);
        const testfiles::ChildEnd e = testfiles::wait_child(pid);
        ASSERT_TRUE(held) << "the run ended before its temporary files could be seen";
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 128 + sig);
        const std::string name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
        const std::string err = testfiles::read_text(aside.p / "err");
        EXPECT_NE(err.find("modelgen: run stopped by " + name + "; its temporary files are removed and no file was written"),
                  std::string::npos)
            << err;
        EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt", "saidamult.txt"}));
        EXPECT_EQ(testfiles::read_text(dir.p / "saidamult.txt"), "an earlier model\n");
    }
}

// A description whose storey cannot be held in the memory the run has (256 MB of address space):
// the stop names what was being done and the size of the storey, not a bare "std::bad_alloc"; a
// description file larger than the memory is named with its size.
TEST(ModelgenRun, OutOfMemoryNamesTheSizeOfTheInput) {
    struct Case {
        const char* name;
        bool large_storey;  // otherwise a large file
        std::string message;
    };
    // ndiv 3000: (9001^2 + 16) nodes, 2 (9000000 + 1) shell elements.
    const Case cases[] = {
        {"a storey too large", true, "out of memory while generating the storeys of the description: a description of 1 "
                               "block; block 1, a storey of 81018017 nodes, 18000002 shell elements and 0 frame "
                               "elements; nothing was written"},
        {"a description file too large", false, "out of memory while reading arqgera.txt of 1073741824 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::TempDir dir("modelgen_run"), aside("modelgen_out");
        if (c.large_storey) {
            write(dir.p / "arqgera.txt", large_description(3000));
        } else {
            write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
            fs::resize_file(dir.p / "arqgera.txt", 1ULL << 30);  // a sparse file: no disk space taken
        }
        testfiles::ChildOptions o;
        o.out = (aside.p / "out").string();
        o.err = (aside.p / "err").string();
        o.address_space = 256LL << 20;
        const testfiles::ChildEnd e = testfiles::run_child(dir.p, TOOL_EXE, o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 1);
        const std::string err = testfiles::read_text(aside.p / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.find("bad_alloc"), std::string::npos) << err;
        EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt"}));
    }
}

// A second run in a folder where one is running (its lock file held, as the first run holds it)
// stops at once and touches nothing; the lock file is refused when it is a symbolic link.
TEST(ModelgenRun, SecondRunInTheFolderTouchesNothing) {
    testfiles::TempDir dir("modelgen_run"), aside("modelgen_out");
    write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
    write(dir.p / "saidamult.txt", "an earlier model\n");
    testfiles::ChildOptions o;
    o.out = (aside.p / "out").string();
    o.err = (aside.p / "err").string();
    {
        const fort::FolderLock held(dir.p.string(), "modelgen");
        const testfiles::ChildEnd e = testfiles::run_child(dir.p, TOOL_EXE, o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_NE(e.status, 0);
        const std::string err = testfiles::read_text(aside.p / "err");
        EXPECT_NE(err.find("another modelgen is running in this folder"), std::string::npos) << err;
        EXPECT_EQ(files_in(dir.p), (std::set<std::string>{"arqgera.txt", "saidamult.txt"}));
        EXPECT_EQ(testfiles::read_text(dir.p / "saidamult.txt"), "an earlier model\n");
    }
    EXPECT_EQ(testfiles::run_child(dir.p, TOOL_EXE, o).status, 0) << testfiles::read_text(aside.p / "err");
    EXPECT_TRUE(fs::exists(dir.p / "multex.txt"));

    testfiles::TempDir planted("modelgen_run"), elsewhere("modelgen_out");
    write(planted.p / "arqgera.txt", mgtest::kTwoStoreys);
    fs::create_symlink(elsewhere.p / "target", planted.p / "folder.lock");
    EXPECT_NE(testfiles::run_child(planted.p, TOOL_EXE, o).status, 0);
    const std::string err = testfiles::read_text(aside.p / "err");
    EXPECT_NE(err.find("folder.lock is a symbolic link"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(elsewhere.p / "target"));
    EXPECT_FALSE(fs::exists(planted.p / "saidamult.txt"));
}

// The program itself: exit status and console.
TEST(ModelgenRun, ProgramExitStatus) {
    testfiles::TempDir dir("modelgen_run");
    const std::string cmd = "cd '" + dir.p.string() + "' && '" + TOOL_EXE + "' > console.out 2> console.err";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(testfiles::read_text(dir.p / "console.err").find("arqgera.txt"), std::string::npos);
    write(dir.p / "arqgera.txt", mgtest::kTwoStoreys);
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(mgtest::tokens(testfiles::read_text(dir.p / "console.out")).size(), 2u);
    EXPECT_TRUE(fs::exists(dir.p / "saidamult.txt"));
    EXPECT_TRUE(fs::exists(dir.p / "multex.txt"));
}

}  // namespace
