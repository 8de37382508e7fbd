// Range-checked reads and item blocks: the messages every reader gives for bad item numbers.
#include <gtest/gtest.h>

#include <string>

#include "common/readcheck.hpp"

namespace {

// The message of the stop that f causes, or "" when it does not stop.
template <class F>
std::string stop_of(F&& f) {
    try {
        f();
    } catch (const fort::InputError& e) {
        return std::to_string(e.line) + ": " + e.what();
    }
    return "";
}

}  // namespace

TEST(ReadCheck, RangeCheckedReadNamesFileLineAndItem) {
    struct Case {
        const char* text;
        long lo, hi;
        const char* want;  // "" = accepted
    };
    const Case cases[] = {
        {"c\n5\n", 1, 16, ""},
        {"c\n1\n", 1, 16, ""},
        {"c\n16\n", 1, 16, ""},
        {"c\n17\n", 1, 16, "2: model.txt, line 2: node number 17 is outside 1..16"},
        {"c\n0\n", 1, 16, "node number 0 is outside 1..16"},
        {"c\n-1\n", 0, 99, "node number -1 is outside 0..99"},
    };
    for (const auto& tc : cases) {
        fort::ListReader rd;
        rd.load_text(tc.text, "model.txt");
        rd.skip();
        rd.begin();
        const std::string got = stop_of([&] { fort::read_in_range(rd, tc.lo, tc.hi, "node number"); });
        if (std::string(tc.want).empty())
            EXPECT_EQ(got, "") << tc.text;
        else
            EXPECT_NE(got.find(tc.want), std::string::npos) << got;
    }
}

TEST(ReadCheck, ItemBlockTakesEachNumberOnceAndNamesTheMissingOne) {
    fort::ListReader rd;
    rd.load_text("1\n3\n1\n", "items.txt");
    fort::ItemBlock items(rd, 3, "section");
    int k = 0;
    rd.read(fort::item(k, "section number"));
    items.take(k);
    rd.read(fort::item(k, "section number"));
    EXPECT_NE(stop_of([&] { items.take(4); }).find("section 4 is outside 1..3"), std::string::npos);
    items.take(k);
    EXPECT_EQ(items.missing(), 2);
    EXPECT_NE(stop_of([&] { items.check_all_given("in the triangle counts"); })
                  .find("section 2 is never given in the triangle counts; each of 1..3 is expected once"),
              std::string::npos);
    rd.read(fort::item(k, "section number"));
    EXPECT_NE(stop_of([&] { items.take(k); }).find("3: items.txt, line 3: section 1 given twice (first on line 1)"),
              std::string::npos);
}

// Inside a block of per-item lines a short line that runs on to the next item's line stops at
// its own line, naming what it took there and what it left; outside such a block it warns, as
// any line with values left over.
TEST(ReadCheck, ShortLineInAnItemBlockStopsAtItsLine) {
    const std::string text = "1 0.0 0.0\n2 1.0 0.0 0.0\n3 2.0 0.0 0.0\n";
    {
        fort::ListReader rd;
        rd.load_text(text, "nodes.txt");
        fort::ItemBlock nodes(rd, 3, "node");
        double x = 0;
        int k = 0;
        rd.read(fort::item(k, "node"), fort::item(x, "x"), fort::item(x, "y"), fort::item(x, "z"));
        nodes.take(k);
        EXPECT_EQ(stop_of([&] { rd.begin(); }),
                  "1: nodes.txt, line 1: the line holds fewer values than its record: the record runs on to line 2, "
                  "takes '2' there and leaves '1.0 0.0 0.0' (another item's line); expected the whole record on "
                  "this line");
    }
    {
        fort::ListReader rd;
        rd.load_text(text, "nodes.txt");
        double x = 0;
        int k = 0;
        rd.read(fort::item(k, "node"), fort::item(x, "x"), fort::item(x, "y"), fort::item(x, "z"));
        EXPECT_EQ(stop_of([&] { rd.begin(); }), "");
        EXPECT_EQ(rd.warnings().size(), 1u);
    }
}

// The line after a block of per-item lines is a comment line by the layout. A data line there
// may mean that the count is smaller than the lines given: it stops at that line, naming the
// count, its value and its line (in another file when the count stands there), when the record
// that the layout has after the comment line does not read cleanly; where it does, the line is a
// comment line of numbers only and the read goes on. The layout of the cases: a comment line, the
// count, a comment line, the count's lines, a comment line, a record of two integers.
TEST(ReadCheck, DataLineWhereTheCountSaysNoneStopsUnlessTheNextRecordReads) {
    struct Case {
        const char* text;
        const char* count_file;
        const char* want;  // "" : no stop
    };
    const Case cases[] = {
        {"c\n0\nc\n1 4 5\nc\n", "model.txt",
         "4: model.txt, line 4: a data line of the supports ('1 4 5') stands here, where nsup (supports) 0 (line 2) "
         "says there are none; expected a comment line"},
        {"c\n1\nc\n1 4 5\n2 6 7\nc\n5 6\n", "model.txt",
         "5: model.txt, line 5: a data line of the supports ('2 6 7') stands here, where nsup (supports) 1 (line 2) "
         "says the block ends after 1 line; expected a comment line"},
        {"c\n0\nc\n1 4 5\nc\n", "counts.txt", "(counts.txt, line 2) says there are none"},
        // Why the next record does not read is said too.
        {"c\n0\nc\n1 4 5\nc\n", "model.txt",
         "(what follows does not read as the next record either: line 5: expected an integer for the first value, "
         "found 'c')"},
        {"c\n0\nc\nnode, x, y\n5 6\n", "model.txt", ""},  // a comment line
        {"c\n0\nc\n1 4\n5 6\n", "model.txt", ""},         // fewer values than a record
        {"c\n0\nc\n2.5 4 5\n5 6\n", "model.txt", ""},     // a real first: no item number
        // A comment line of numbers only: the record after it reads.
        {"c\n0\nc\n1 2 3\n5 6\n", "model.txt", ""},
        {"c\n1\nc\n1 4 5\n1 2 3 4\n5 6\n", "model.txt", ""},
        {"c\n0\nc\n1 2 3\n5 6 0 0.0\n", "model.txt", ""},  // zeros that pad the record
        {"c\n0\nc\n1 2 3\n5\n6\n", "model.txt", ""},      // the record on two lines
        // ... or it does not: values left over, a value of another kind, the end of the file.
        {"c\n0\nc\n1 2 3\n5 6 7\n", "model.txt",
         "4: model.txt, line 4: a data line of the supports ('1 2 3') stands here, where nsup (supports) 0 (line 2) "
         "says there are none; expected a comment line: give the count of the lines, or remove the lines (what "
         "follows does not read as the next record either: line 5: the record leaves '7' over)"},
        {"c\n0\nc\n1 2 3\n5 x\n", "model.txt", "4: model.txt, line 4: a data line of the supports ('1 2 3')"},
        {"c\n0\nc\n1 2 3\n", "model.txt", "4: model.txt, line 4: a data line of the supports ('1 2 3')"},
        {"c\n0\nc\n1 2 3\n5\n", "model.txt",
         "4: model.txt, line 4: a data line of the supports ('1 2 3') stands here"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.text);
        fort::ListReader rd;
        rd.load_text(cs.text, "model.txt");
        const std::string got = stop_of([&] {
            int n = 0;
            rd.skip();
            rd.read(fort::item(n, "nsup"));
            rd.note_count("nsup", "nsup (supports)", n);
            auto count = rd.count("nsup");
            count.file = cs.count_file;
            rd.skip();
            for (int k = 1; k <= n; ++k) rd.skip();
            fort::check_block_end(rd, count, "the supports", 3);
            rd.skip();
            int a = 0, b = 0;
            rd.read(fort::item(a, "the first value"), fort::item(b, "the second value"));
            rd.check_rest("the record");
        });
        if (*cs.want == '\0')
            EXPECT_EQ(got, "");
        else
            EXPECT_NE(got.find(cs.want), std::string::npos) << got;
    }
}
