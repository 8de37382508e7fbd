/*
 * Tests parse_control_text, which turns control text into records that keep their source line, a
 * lowercased keyword and 1-based values read by typed accessors. Text from '#' to the line's end
 * is ignored, blank lines give no record, and commas separate values as blanks do. A value that
 * cannot be read, or a wrong value count, throws fort::InputError naming the file, line, keyword
 * and token.
 */
#include "driver/control_file.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "common/fatal.hpp"

namespace {

using driver::parse_control_text;

TEST(ControlFile, RecordsKeepTheirLinesAndSkipCommentsAndBlankLines) {
    const auto r = parse_control_text("# settings\n\n  VTK every 2   # every other output step\narclength 1, 0.5,1e-3\n\t\n",
                                      "controle.txt");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].line, 3);
    EXPECT_EQ(r[0].keyword, "vtk");
    ASSERT_EQ(r[0].count(), 2u);
    EXPECT_EQ(r[0].option(1, "the setting"), "every");
    EXPECT_EQ(r[0].integer(2, "the interval"), 2);
    EXPECT_EQ(r[1].line, 4);
    EXPECT_EQ(r[1].integer(1, "the stage"), 1);
    EXPECT_DOUBLE_EQ(r[1].real(2, "the arc"), 0.5);
    EXPECT_DOUBLE_EQ(r[1].real(3, "the tolerance"), 1e-3);
}

TEST(ControlFile, ValuesThatDoNotReadStopAtTheirLine) {
    const auto r = parse_control_text("\ntable 1.5 x 1d2 nan 0x10 2e31 3,\n", "controle.txt");
    ASSERT_EQ(r.size(), 1u);
    const auto& t = r[0];
    EXPECT_DOUBLE_EQ(t.real(3, "a value"), 100.0);  // exponent written with d, as the model files do
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // Each case pairs a read that must throw with a part of its expected message.
    const Case cases[] = {
        {[&] { (void)t.integer(1, "the stage number"); },
         "controle.txt, line 2: table: expected the stage number (an integer) as value 1, found '1.5'"},
        {[&] { (void)t.real(2, "the time"); }, "found 'x'"},
        {[&] { (void)t.real(4, "the time"); }, "found 'nan'"},
        {[&] { (void)t.real(5, "the time"); }, "found '0x10'"},
        {[&] { (void)t.real(6, "the time"); }, "found '2e31'"},
        {[&] { (void)t.word(8, "the file name"); }, "expected the file name as value 8, found none"},
        {[&] { t.expect_count(1, 2, "a stage and a file"); }, "expected a stage and a file after the keyword, found 7 values"},
    };
    for (const auto& k : cases) {
        try {
            k.read();
            ADD_FAILURE() << "no stop for " << k.message;
        } catch (const fort::InputError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
            EXPECT_EQ(e.line, 2);
        }
    }
}

// The bad byte appears in the message as the escape text \x01.
TEST(ControlFile, ControlBytesAreRefusedAtTheirLine) {
    try {
        (void)parse_control_text("vtk none\nvtk \x01\n", "controle.txt");
        FAIL();
    } catch (const fort::InputError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(std::string(e.what()).find("\\x01"), std::string::npos) << e.what();
    }
}

}  // namespace
