// The control-file records of the eigen-analyses: what they set, and bad values refused at their
// line.
#include <gtest/gtest.h>

#include <string>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "eigen/eigen_control.hpp"
#include "model/context.hpp"

namespace {

// Hands every record of the text to its keyword's routine, as the program does.
void take_all(Ctx& c, const std::string& text) {
    // Parses the whole text under the file name controle.txt, so every error raised carries that
    // name and the record's line.
    for (const auto& r : driver::parse_control_text(text, "controle.txt")) {
        bool found = false;
        // There is no break after a match, so each keyword entry whose name equals the record's
        // keyword receives the record.
        for (const auto& k : driver::control_keywords())
            if (r.keyword == k.keyword) {
                k.take(c, r);
                found = true;
            }
        // An unknown keyword fails the test and returns from this helper at once, so later records
        // are not taken.
        ASSERT_TRUE(found) << r.keyword;
    }
}

}  // namespace

TEST(EigenControl, RecordsSetTheRequests) {
    Ctx c;
    // Three stages, so stage numbers 1 to 3 are accepted and stage 4 is refused.
    c.mdl.nfc = 3;
    take_all(c, "frequencies 10\nFREQUENCIES 4 end 2 near 12.5 # loaded\nbuckling 3 stage 2\nbuckling 2, end, 1\n"
                "frequencies 5 stage 3\nimperfection 2 buckling 2 -0.5\n");
    const auto& q = c.eig.requests;
    // Five analysis records; the imperfection record goes to its own list and not to the requests.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].count, 10);
    // A request with no state given is at the reference and counts as stage 1.
    EXPECT_EQ(q[0].stage, 1);
    EXPECT_FALSE(q[0].at_end);
    EXPECT_EQ(q[0].file, "modes.txt");
    EXPECT_TRUE(q[1].at_end);
    EXPECT_EQ(q[1].stage, 2);
    EXPECT_TRUE(q[1].near);
    EXPECT_DOUBLE_EQ(q[1].near_hz, 12.5);
    // For frequencies, an analysis at the end of stage s writes to the reference name with _end_s
    // added.
    EXPECT_EQ(q[1].file, "modes_end_2.txt");
    // Lines are counted from 1 in the text handed to the parser.
    EXPECT_EQ(q[1].line, 2);
    EXPECT_EQ(q[2].problem, eigen::Problem::buckling);
    EXPECT_EQ(q[2].file, "buckling_2.txt");
    EXPECT_EQ(q[3].file, "buckling_end_1.txt");
    EXPECT_EQ(q[4].file, "modes_stage_3.txt");
    // The buckling analysis at the end of stage 1 runs before stage 2 starts.
    ASSERT_EQ(c.eig.imperfections.size(), 1u);
    const auto& im = c.eig.imperfections[0];
    EXPECT_EQ(im.stage, 2);
    EXPECT_EQ(im.from, eigen::Problem::buckling);
    EXPECT_EQ(im.mode, 2);
    EXPECT_DOUBLE_EQ(im.amplitude, -0.5);
    EXPECT_EQ(im.line, 6);
    EXPECT_FALSE(im.displaced);  // a stage after the first starts displaced all the same
}

TEST(EigenControl, BadRecordsStopAtTheirLine) {
    struct Bad {
        const char* text;
        const char* want;
    };
    // Some cases hold several records, so the message names which line was refused; want only has
    // to appear somewhere within it.
    const Bad cases[] = {
        {"frequencies\n", "expected a mode count"},
        {"\nfrequencies ten\n", "line 2: frequencies: expected the number of modes"},
        {"frequencies 0\n", "expected 1 to 1000"},
        {"frequencies 3 end 4\n", "stage 4 does not exist; the model has 3 stages"},
        {"frequencies 3 end\n", "the stage number after end"},
        {"frequencies 3 near -1\n", "negative"},
        {"buckling 2 near 3\n", "expected reference, stage <s>, end <s> as value 2, found 'near'"},
        {"frequencies 3 sideways\n", "found 'sideways'"},
        {"frequencies 3 end 1 stage 2\n", "the state is given twice"},
        {"frequencies 3\nfrequencies 5 reference\n", "line 2: frequencies: the same analysis of the same state is asked "
                                                     "for on line 1"},
        {"imperfection 1 buckling 1 0.01\n", "expected a 'buckling' record before this line whose analysis runs before stage 1"},
        {"buckling 2 end 1\nimperfection 1 buckling 1 0.01\n", "line 2: imperfection: expected a 'buckling' record"},
        {"buckling 2\nimperfection 2 buckling 3 0.01\n", "mode 3 is not among the 2 modes"},
        {"frequencies 2\nimperfection 2 modes 1 0.01\n", "expected frequencies or buckling as value 2, found 'modes'"},
        {"frequencies 2\nimperfection 4 frequencies 1 0.01\n", "stage 4 does not exist"},
        {"frequencies 2\nimperfection 1 frequencies 1 0.1 stressed\n", "expected displaced (or nothing) as value 5, found 'stressed'"},
        {"frequencies 2\nimperfection 2 frequencies 1\n", "expected a stage, frequencies or buckling, a mode number and an "
                                                        "amplitude after the keyword, found 3 values"},
        {"frequencies 2\nimperfection 2 frequencies 1 0.1\nimperfection 2 frequencies 2 0.1\n",
         "line 3: imperfection: stage 2 has an imperfection already, on line 2"},
    };
    for (const auto& b : cases) {
        // A fresh context for each case, so requests from an earlier case cannot make a later one
        // look like a duplicate.
        Ctx c;
        c.mdl.nfc = 3;
        try {
            take_all(c, b.text);
            // Reached only when every record was taken without throwing.
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const fort::InputError& e) {
            const std::string what = e.what();
            // Besides its own wording, every refusal must name the control file and a line.
            EXPECT_NE(what.find("controle.txt, line"), std::string::npos) << what;
            EXPECT_NE(what.find(b.want), std::string::npos) << what;
        }
    }
}
