#include <gtest/gtest.h>
#include <cmath>

#include "common/listread.hpp"

using fort::InputError;
using fort::ListReader;

namespace {
ListReader reader(const std::string& text) {
    ListReader r;
    r.load_text(text, "model.txt");
    return r;
}
}  // namespace

TEST(ListRead, ValuesSeparatedByBlanksCommasAndLineEnds) {
    struct Case {
        const char* text;
        std::vector<double> expect;  // four reals read in one read, starting values 9
    };
    const Case cases[] = {
        {"1 2 3 4\n", {1, 2, 3, 4}},
        {"1,2,3,4 extra ignored\n", {1, 2, 3, 4}},
        {"1 2\n3\n4\n", {1, 2, 3, 4}},            // short lines continue on the next
        {"1, 2,\n 3 , 4\n", {1, 2, 3, 4}},         // comma at line end is only a separator
        {"1,,3,4\n", {1, 9, 3, 4}},                // empty value leaves the variable unchanged
        {",2,3,4\n", {9, 2, 3, 4}},                // leading comma: first value empty
        {"3*7 8\n", {7, 7, 7, 8}},                 // repeat
        {"2* 5 6\n", {9, 9, 5, 6}},                // repeated empty values
        {"1 2 / 5 6\n", {1, 2, 9, 9}},             // slash ends the read
        {"1.5d0 -2.E+1 .25 1e-3\n", {1.5, -20, 0.25, 0.001}},
        {"\t1\t2 3 4\r\n", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto r = reader(c.text);
        std::vector<double> v(4, 9.0);
        r.begin();
        for (int k = 0; k < 4; ++k) r.get(v[k], "x");
        EXPECT_EQ(v, c.expect) << c.text;
    }
}

TEST(ListRead, EveryReadStartsOnANewLineAndSkipsTheRest) {
    auto r = reader("comment\n1 2 3\n4 5\n\ncomment 2\n6\n");
    r.skip();
    int a = 0, b = 0, c = 0, d = 0;
    r.read(fort::item(a, "a"));
    EXPECT_EQ(a, 1);
    r.read(fort::item(b, "b"));
    EXPECT_EQ(b, 4);  // 2 and 3 left on the first line are ignored
    r.skip();         // an empty line is a comment line too
    r.skip();
    r.read(fort::item(c, "c"));
    EXPECT_EQ(c, 6);
    EXPECT_TRUE(r.at_end());
    EXPECT_THROW(r.read(fort::item(d, "d")), InputError);
}

TEST(ListRead, BadValuesNameFileLineAndVariable) {
    struct Case {
        const char* text;
        bool integer;
        const char* message;
    };
    const Case cases[] = {
        {"c\n1.5\n", true, "model.txt, line 2: expected an integer for nnos, found '1.5'"},
        {"c\nabc\n", false, "model.txt, line 2: expected a real number for nnos, found 'abc'"},
        {"c\n", true, "model.txt, line 2: end of file, expected nnos"},
        {"c\n1e\n", false, "model.txt, line 2: expected a real number for nnos, found '1e'"},
    };
    for (const auto& c : cases) {
        auto r = reader(c.text);
        r.skip();
        try {
            if (c.integer) {
                int v;
                r.read(fort::item(v, "nnos"));
            } else {
                double v;
                r.read(fort::item(v, "nnos"));
            }
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    auto r = reader("");
    try {
        r.skip("the caption line");
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()), "model.txt, line 1: end of file, expected the caption line");
    }
}

TEST(ListRead, QuotedAndPlainTexts) {
    auto r = reader("'it''s here' plain, \"q\"\n");
    std::string a, b, c;
    r.read(fort::item(a, "a"), fort::item(b, "b"), fort::item(c, "c"));
    EXPECT_EQ(a, "it's here");
    EXPECT_EQ(b, "plain");
    EXPECT_EQ(c, "q");
    // A repeated quoted text gives whole copies of the text, blanks included.
    auto rr = reader("2*'a b' 'c',2*\"d, e\"\n");
    std::string t[5];
    rr.read(fort::item(t[0], "t1"), fort::item(t[1], "t2"), fort::item(t[2], "t3"), fort::item(t[3], "t4"),
            fort::item(t[4], "t5"));
    EXPECT_EQ(t[0], "a b");
    EXPECT_EQ(t[1], "a b");
    EXPECT_EQ(t[2], "c");
    EXPECT_EQ(t[3], "d, e");
    EXPECT_EQ(t[4], "d, e");
}

// A single-precision value is rounded once from its text. The text below lies just above the
// midpoint of 1 and the next float; the nearest double is the midpoint itself, which rounds to
// even (1.0) when the value passes through double precision first.
TEST(ListRead, SinglePrecisionRoundsOnceFromTheText) {
    auto r = reader("1.0000000596046447753906258 0.1 -2.5e-3 inf\n");
    float a = 0, b = 0, c = 0, d = 0;
    r.read(fort::item(a, "a"), fort::item(b, "b"), fort::item(c, "c"), fort::item(d, "d"));
    EXPECT_EQ(a, std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(b, 0.1f);
    EXPECT_EQ(c, -2.5e-3f);
    EXPECT_TRUE(std::isinf(d) && d > 0);
}

// A count of items that each start a line of their own is checked against the lines left after
// the current read: here the count line is line 2 and lines 3 to 5 follow.
TEST(ListRead, CountBeyondTheLinesLeftStopsAtTheCountLine) {
    struct Case {
        long n;
        bool stops;
    };
    const Case cases[] = {{-5, false}, {0, false}, {3, false}, {4, true}, {2000000000L, true}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.n);
        auto r = reader("c\n7\na\nb\nc\n");
        int n = 0;
        r.skip();
        r.read(fort::item(n, "n"));
        if (!cs.stops) {
            EXPECT_NO_THROW(r.check_count(cs.n, "the count"));
            continue;
        }
        try {
            r.check_count(cs.n, "the count");
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "model.txt");
            EXPECT_EQ(e.line, 2);
            EXPECT_NE(std::string(e.what()).find("the count " + std::to_string(cs.n) + " is more than the 3 lines left"),
                      std::string::npos)
                << e.what();
        }
    }
}

// Values a read leaves on its last line are not read, and each such line gets one warning naming
// the file, the line and what was left; a slash ends a record with a comment, which gets none,
// and zeros that pad a record get none either.
TEST(ListRead, ValuesLeftOverOnARecordLineAreWarnedAbout) {
    struct Case {
        const char* text;  // a comment line, then the record of two reals, then a last record
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"c\n1 2\n9\n", {}},
        {"c\n1 2 \t\n9\n", {}},
        {"c\n1 2,\n9\n", {}},                       // a comma after the last value only separates
        {"c\n1 2 / three words\n9\n", {}},           // a slash ends the record: a comment follows
        {"c\n1\n2\n9\n", {}},                        // a short line continues on the next
        {"c\n1 2 3\n9\n", {"model.txt, line 2: values left over after the record, not read: '3'"}},
        {"c\n1 2 text after\n9\n",
         {"model.txt, line 2: values left over after the record, not read: 'text after'"}},
        // A decimal comma reads as two values: the record takes 3 and 0, and 5 is left.
        {"c\n3,0 5\n9\n",
         {"model.txt, line 2: values left over after the record, not read: '5' (a comma separates values: a "
          "decimal comma such as 3,0 reads as the two values 3 and 0)"}},
        {"c\n1\n2 3\n9\n", {"model.txt, line 3: values left over after the record, not read: '3'"}},
        {"c\n3*7\n9\n", {"model.txt, line 2: values left over after the record, not read: 1 more copy of '7'"}},
        // Zeros that only pad a record change nothing and are left in silence; among other values,
        // or after a decimal comma (where they may be a shifted value), they are named.
        {"c\n1 2 0 0.0, 0.0000000000 2*0\n9\n", {}},
        // A slash after the padding zeros ends the record too: the note after it is not values.
        {"c\n1 2 0 0 / note: slots kept for later\n9\n", {}},
        {"c\n1 2 0 0/note\n9\n", {}},
        {"c\n1 2 0 5 / note\n9\n", {"model.txt, line 2: values left over after the record, not read: '0 5'"}},
        {"c\n1 2 0 5\n9\n", {"model.txt, line 2: values left over after the record, not read: '0 5'"}},
        {"c\n2,5 0.0 0\n9\n",
         {"model.txt, line 2: values left over after the record, not read: '0.0 0' (a comma separates values: a "
          "decimal comma such as 3,0 reads as the two values 3 and 0)"}},
        // The last record of the file is checked when the reading ends (end_read).
        {"c\n1 2\n9 10\n", {"model.txt, line 3: values left over after the record, not read: '10'"}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.text);
        // Once with a sink (the program's console and log), once without (kept by the reader).
        for (const bool with_sink : {true, false}) {
            auto r = reader(cs.text);
            std::vector<std::string> sunk;
            if (with_sink) r.set_warning_sink([&](const std::string& t) { sunk.push_back(t); });
            double a = 0, b = 0, c = 0;
            r.skip();
            r.read(fort::item(a, "a"), fort::item(b, "b"));
            r.read(fort::item(c, "c"));
            r.end_read();
            EXPECT_EQ(with_sink ? sunk : r.warnings(), cs.warnings);
            EXPECT_TRUE(with_sink ? r.warnings().empty() : sunk.empty());
        }
    }
}

// Lines after the last record the file should hold get one warning naming the first of them.
TEST(ListRead, LinesAfterTheLastRecordAreWarnedAbout) {
    auto r = reader("1\n\n  \nstage 2\nmore\n");
    int a = 0;
    r.read(fort::item(a, "a"));
    r.check_rest("the last load stage");
    EXPECT_EQ(r.warnings(), std::vector<std::string>{"model.txt, line 4: 2 lines after the last load stage, not read "
                                                     "(the first: 'stage 2')"});
    auto quiet = reader("1\n\n \n");
    quiet.read(fort::item(a, "a"));
    quiet.check_rest("the last load stage");
    EXPECT_TRUE(quiet.warnings().empty());
}

// A value missing from its line is taken from the next line; when that fails, or a check of the
// record fails, the message names the line where the record began and the line it ran on to.
TEST(ListRead, AStopInsideARecordThatRunsOnNamesTheLineWhereItBegan) {
    struct Case {
        const char* text;
        long line;
        const char* message;
    };
    const Case cases[] = {
        {"c\n1 2\nc\n", 2,
         "model.txt, line 2: expected a real number for z, found 'c' (on line 3, where the record of line 2 runs on: "
         "line 2 holds fewer values than the record)"},
        {"c\n1 2\n", 2,
         "model.txt, line 2: end of file in the record that begins on this line, expected z (the line holds fewer "
         "values than the record)"},
        {"c\n1 2 x\n", 2, "model.txt, line 2: expected a real number for z, found 'x'"},
    };
    for (const auto& cs : cases) {
        auto r = reader(cs.text);
        double x = 0, y = 0, z = 0;
        r.skip();
        try {
            r.read(fort::item(x, "x"), fort::item(y, "y"), fort::item(z, "z"));
            ADD_FAILURE() << "no stop for " << cs.text;
        } catch (const InputError& e) {
            EXPECT_EQ(e.line, cs.line);
            EXPECT_EQ(std::string(e.what()), cs.message);
        }
    }
    // A check after a record that ran on names its first line too.
    auto r = reader("c\n1\n2 3\n");
    int a = 0, b = 0;
    r.skip();
    r.read(fort::item(a, "a"), fort::item(b, "b"));
    try {
        r.fail("b 2 is outside 3..4");
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(std::string(e.what()).find("(on line 3, where the record of line 2 runs on"), std::string::npos);
    }
}

// A message quotes the text of the file with its control bytes written as \xNN (a NUL would cut
// the message short where it is printed), and quotes at most the first few values of a long
// leftover with their count. A file written in UTF-16 stops at once, saying so.
TEST(ListRead, MessagesQuoteTheFileSafelyAndBriefly) {
    {
        auto r = reader(std::string("c\n1 2", 5) + std::string("\0x", 2) + "\n");
        double a = 0;
        r.skip();
        r.begin();
        r.get(a, "a");
        try {
            r.get(a, "b");
            FAIL() << "no stop";
        } catch (const InputError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find('\0'), std::string::npos);
            EXPECT_NE(what.find("expected a real number for b, found '2\\x00x'"), std::string::npos) << what;
        }
    }
    {
        std::string line = "1 2";
        for (int k = 0; k < 100000; ++k) line += " 7.5";
        auto r = reader("c\n" + line + "\n");
        double a = 0, b = 0;
        r.skip();
        r.read(fort::item(a, "a"), fort::item(b, "b"));
        r.end_read();
        ASSERT_EQ(r.warnings().size(), 1u);
        EXPECT_EQ(r.warnings()[0], "model.txt, line 2: values left over after the record, not read: '7.5 7.5 7.5 7.5 "
                                   "7.5 7.5 7.5 7.5 7.5 7.5 7.5 7.5 ...' (100000 values in all)");
    }
    struct Case {
        std::string text;
        const char* what;
    };
    const Case utf16[] = {
        {std::string("\xFF\xFE" "c\0\n\0", 6), "the file begins with a UTF-16 byte-order mark"},
        {std::string("\xFE\xFF\0c\0\n", 6), "the file begins with a UTF-16 byte-order mark"},
        {std::string("c\0 \0c\0\n\0" "1\0\n\0", 12), "the file holds a NUL byte beside each character"},
    };
    for (const auto& cs : utf16) {
        try {
            reader(cs.text);
            ADD_FAILURE() << "no stop for " << cs.what;
        } catch (const InputError& e) {
            EXPECT_EQ(e.line, 1);
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
}

// The look ahead that the readers' checks use: whether the next line reads as a data record (a
// comment line holds words), how many such lines follow, whether the value after a read is a
// number, and where a decimal comma stands.
TEST(ListRead, LookAheadAtTheNextLines) {
    auto r = reader("c\n1 2.5 3e2\n2 0 0\n3*0\nnode, x\n1 2 / rest\n1.5 2\n4,5 6\n");
    r.skip();
    EXPECT_TRUE(r.next_line_is_data(3));
    EXPECT_FALSE(r.next_line_is_data(4));
    EXPECT_EQ(r.data_lines_ahead(3), 3);  // 3*0 holds three values
    EXPECT_EQ(r.data_lines_ahead(4), 0);
    EXPECT_EQ(r.next_line_text(), "'1 2.5 3e2'");
    int k = 0;
    r.begin();
    r.get(k, "k");
    EXPECT_TRUE(r.number_on_line());
    r.skip();
    r.skip();
    EXPECT_FALSE(r.next_line_is_data(1));  // node, x
    r.skip();
    EXPECT_TRUE(r.next_line_is_data(2));   // values before the slash
    EXPECT_FALSE(r.next_line_is_data(3));
    r.skip();
    EXPECT_FALSE(r.next_line_is_data(1));  // a real first: no item number
    EXPECT_FALSE(r.has_decimal_comma(7));
    EXPECT_TRUE(r.has_decimal_comma(8));
    EXPECT_EQ(r.decimal_comma_hint(1, 7), "");
    EXPECT_NE(r.decimal_comma_hint(8, 8).find("a decimal comma such as 3,0 reads as the two values 3 and 0"),
              std::string::npos);
    auto t = reader("c\n1 2 corner\n");
    t.skip();
    t.begin();
    t.get(k, "k");
    t.get(k, "k");
    EXPECT_TRUE(t.more_on_line());
    EXPECT_FALSE(t.number_on_line());
}

// A line held as doubtful (a data line where the layout has a comment line or a record of another
// shape) stops only when the next read does not read cleanly: a value of another kind, a check of
// its values that fails, values left over (zeros that pad a record pass, unless the record must
// take its lines whole), no read at all before the reads end. Here line 1 is held and skipped,
// then a record of n reals, each checked to be 0 or more, is read.
TEST(ListRead, AHeldLineStopsOnlyWhenTheNextRecordDoesNotRead) {
    struct Case {
        const char* text;
        int n;
        bool whole_lines;
        const char* want;  // "" : no stop
    };
    const Case cases[] = {
        {"7\n1 2\n", 2, false, ""},
        {"7\n1 2 0 0.0\n", 2, false, ""},
        {"7\n1\n2\n", 2, true, ""},
        {"7\n1 2 / a note\n", 2, false, ""},
        {"7\n1 2 0\n", 2, true, "model.txt, line 1: held (what follows does not read as the next record either: line 2: the record leaves '0' over)"},
        {"7\n1 2 3\n", 2, false, "model.txt, line 1: held (what follows does not read as the next record either: line 2: the record leaves '3' over)"},
        {"7\n1\n2 3\n", 2, false,
         "model.txt, line 1: held (what follows does not read as the next record either: line 2: the record runs on to line 3 and "
         "leaves '3' over)"},
        {"7\n1 x\n", 2, false, "model.txt, line 1: held (what follows does not read as the next record either: line 2: expected a real"},
        {"7\n-1 2\n", 2, false, "model.txt, line 1: held (what follows does not read as the next record either: line 2: a value of 0 or more"},
        {"7\n1\n", 2, false, "model.txt, line 1: held (what follows does not read as the next record either: line 2: end of file"},
        {"7\n", 0, false, "model.txt, line 1: held"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.text);
        auto r = reader(cs.text);
        std::string got;
        try {
            r.stop_unless_next_reads(1, "held", cs.whole_lines);
            r.skip();
            if (cs.n > 0) r.begin();
            for (int k = 0; k < cs.n; ++k) {
                double x = 0;
                r.get(x, "x");
                if (x < 0) r.fail("a value of 0 or more");
            }
            r.finish_reads();
        } catch (const InputError& e) {
            got = std::to_string(e.line) + ": " + e.what();
        }
        if (*cs.want == '\0') {
            EXPECT_EQ(got, "");
            EXPECT_TRUE(r.warnings().empty());
        } else {
            EXPECT_NE(got.find(cs.want), std::string::npos) << got;
        }
    }
    // Of two held lines before one read, the first holds; once a record reads cleanly, a later
    // stop is that record's own.
    auto r = reader("7\n8\nx\n");
    r.stop_unless_next_reads(1, "first");
    r.skip();
    r.stop_unless_next_reads(2, "second");
    r.skip();
    int k = 0;
    try {
        r.read(fort::item(k, "k"));
        ADD_FAILURE() << "no stop";
    } catch (const InputError& e) {
        EXPECT_EQ(e.line, 1);
        EXPECT_EQ(std::string(e.what()).find("model.txt, line 1: first (what follows"), 0u) << e.what();
    }
    auto t = reader("7\n1\nx\n");
    t.stop_unless_next_reads(1, "held");
    t.skip();
    t.read(fort::item(k, "k"));
    try {
        t.read(fort::item(k, "k"));
        ADD_FAILURE() << "no stop";
    } catch (const InputError& e) {
        EXPECT_EQ(e.line, 3);
        EXPECT_EQ(std::string(e.what()).find("held"), std::string::npos) << e.what();
    }
}
