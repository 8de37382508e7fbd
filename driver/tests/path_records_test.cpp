// The control file's records of the step cut-back and the arc-length control: what they keep,
// and bad values refused at their line.
#include <gtest/gtest.h>

#include <string>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "driver/cutback.hpp"
#include "driver/path_control.hpp"
#include "model/context.hpp"

namespace {

// A model of two stages and three nodes of 7 parameters.
void small_model(Ctx& c) {
    // These sizes are what the refusals in BadValuesStopAtTheirLine are measured against: stage 3,
    // node 4 and parameter 8 each lie one past them.
    c.mdl.nfc = 2;
    c.mdl.nnos = 3;
    c.mdl.ndofn.allocate(3);
    c.mdl.ndofn.fill(7);
}

void take(Ctx& c, const std::string& text) {
    for (const auto& r : driver::parse_control_text(text, "controle.txt")) {
        for (const auto& k : driver::control_keywords())
            if (r.keyword == k.keyword) k.take(c, r);
    }
}

}  // namespace

TEST(PathRecords, CutbackByStageAndForAll) {
    Ctx c;
    small_model(c);
    EXPECT_TRUE(driver::stage_cuts_back(c, 1));  // the default, without records
    // Without records the smallest fraction is 1/1024.
    EXPECT_DOUBLE_EQ(driver::stage_smallest_fraction(c, 2), 1.0 / 1024);
    // The "all" line turns every stage on with 0.01; the next line then turns stage 2 off, so
    // stage 1 keeps 0.01 and stage 2 ends without cut-back.
    take(c, "cutback all on 0.01\ncutback 2 off\n");
    EXPECT_TRUE(driver::stage_cuts_back(c, 1));
    EXPECT_DOUBLE_EQ(driver::stage_smallest_fraction(c, 1), 0.01);
    EXPECT_FALSE(driver::stage_cuts_back(c, 2));
}

TEST(PathRecords, ArclengthKeepsItsSettings) {
    Ctx c;
    small_model(c);
    EXPECT_FALSE(driver::stage_is_arclength(c, 1));
    // The record names stage 2 only, so stage 1 stays off; factor and value each also set their
    // stop flag, and "node 3 3" gives both the node and the parameter.
    take(c, "arclength 2 0.5 increments 40 factor 1.5 node 3 3 value -2 largest 1 iterations 5\n");
    EXPECT_FALSE(driver::stage_is_arclength(c, 1));
    ASSERT_TRUE(driver::stage_is_arclength(c, 2));
    const auto& s = c.drv.arclength(2);
    EXPECT_DOUBLE_EQ(s.length, 0.5);
    EXPECT_EQ(s.increments, 40);
    EXPECT_TRUE(s.stop_at_factor);
    EXPECT_DOUBLE_EQ(s.factor, 1.5);
    EXPECT_EQ(s.node, 3);
    EXPECT_EQ(s.parameter, 3);
    EXPECT_TRUE(s.stop_at_value);
    EXPECT_DOUBLE_EQ(s.value, -2.0);
    EXPECT_DOUBLE_EQ(s.largest, 1.0);
    EXPECT_EQ(s.desired_iterations, 5);
}

TEST(PathRecords, BadValuesStopAtTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"cutback 3 on", "controle.txt, line 1: cutback: stage 3 is not a stage of the model, which has 2 stages"},
        {"\ncutback 1 maybe", "controle.txt, line 2: cutback: expected 'on' or 'off' as value 2, found 'maybe'"},
        {"cutback all on 0", "expected a smallest fraction from"},
        {"cutback all off 0.5", "a stage that does not cut back takes no smallest fraction"},
        {"cutback all", "expected a stage number or 'all', 'on' or 'off'"},
        {"arclength 1 -1", "controle.txt, line 1: arclength: expected a first arc length above 0, found -1"},
        {"arclength 1 0.5 node 4 3", "node 4 is not a node of the model, which has 3 nodes"},
        {"arclength 1 0.5 node 2 8", "node 2 has parameters 1 to 7, not 8"},
        {"arclength 1 0.5 increments 0", "expected at least 1 increment, found 0"},
        {"arclength 1 0.5 speed 2", "expected increments, factor, node, largest or iterations as value 3, found 'speed'"},
        {"arclength 1 0.5 factor", "expected the load factor to stop at as value 4, found none"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // A fresh context for each case, so nothing taken in one case is in force in the next.
        Ctx c;
        small_model(c);
        try {
            take(c, k.text);
            // Reached only when take throws nothing.
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}
