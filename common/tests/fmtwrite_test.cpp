// Expected texts were produced by an independent Fortran run-time (gfortran) for the same
// formats and values.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/fmtwrite.hpp"

using fort::Format;
using fort::list_line;
using fort::Val;

TEST(FormatWrite, EditDescriptors) {
    struct Case {
        const char* fmt;
        std::vector<Val> vals;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"(1X,I7,3(1X,F27.10))", {3, 1.0, -0.5, 12345.678},
         "       3                1.0000000000               -0.5000000000            12345.6780000000\n"},
        // reversion: a new line that resumes at the last top-level group
        {"(1X,I7,3(1X,F27.10))", {3, 1.0, -0.5, 12345.678, 2.0},
         "       3                1.0000000000               -0.5000000000            12345.6780000000\n"
         "                2.0000000000\n"},
        {"(F5.4,1X,F6.4,1X,F4.1,1X,E12.4,1X,ES12.4,1X,E9.3)", {0.5, 0.5, 123.0, 1234.5678, 1234.5678, -1.0e200},
         ".5000 0.5000 ****   0.1235E+04   1.2346E+03 -.100+201\n"},
        {"(I3,1X,I3)", {12345, -99}, "*** -99\n"},
        {"(F8.4)", {-0.00001}, " -0.0000\n"},
        {"('a=',I2,2X,'b')", {5}, "a= 5  b\n"},
        // output stops at the first data descriptor without a value; trailing blanks are not written
        {"(1X,I7,7(1X,F27.10))", {12}, "      12\n"},
        {"(2I3/I3)", {1, 2, 3}, "  1  2\n  3\n"},
        {"(I4)", {1, 2}, "   1\n   2\n"},  // reversion to the start without groups
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.fmt).write(c.vals), c.out) << c.fmt;
}

// Edit descriptors the writer does not implement are refused when the layout is built, naming the
// descriptor, instead of writing an empty or wrong field.
TEST(FormatWrite, UnimplementedDescriptorsAreRefused) {
    struct Case {
        const char* fmt;
        const char* descriptor;
    };
    const Case cases[] = {{"(I0)", "I0"},         {"(1X,F0.3)", "F0.3"}, {"(I7.3)", "I7.3"},
                          {"(2X,E10.0)", "E10.0"}, {"(I3,2/I3)", "2/"},   {"(F10)", "F10"},
                          {"(A5.2)", "A5.2"}};
    for (const auto& c : cases) {
        try {
            Format f(c.fmt);
            ADD_FAILURE() << c.fmt << " accepted";
        } catch (const std::invalid_argument& e) {
            const std::string want = std::string("edit descriptor ") + c.descriptor + " is not supported";
            EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
        }
    }
    // the forms in use stay accepted
    EXPECT_EQ(Format("(I3,/,ES10.0,1X,A)").write({1, 2.0, "x"}), "  1\n    2.E+00 x\n");
}

TEST(FormatWrite, FreeFormatLines) {
    EXPECT_EQ(list_line({1, 2}), "           1           2");
    EXPECT_EQ(list_line({"abc", 5, "d", "e", -7}), " abc           5 de          -7");
    EXPECT_EQ(list_line({1.0, 2.5}), "   1.0000000000000000        2.5000000000000000     ");
    EXPECT_EQ(list_line({0.1, 1.0e-3, 123456789.0, 1.0e17, -3.25, 0.0}),
              "  0.10000000000000001        1.0000000000000000E-003   123456789.00000000        "
              "1.0000000000000000E+017  -3.2500000000000000        0.0000000000000000     ");
    EXPECT_EQ(list_line({"x", 1.5, "y"}), " x   1.5000000000000000      y");
    EXPECT_EQ(list_line({1.0f, 0.1f}), "   1.00000000      0.100000001    ");
    EXPECT_EQ(list_line({1.0e100, 1.0e-100, 12345678901234567.0}),
              "   1.0000000000000000E+100   1.0000000000000000E-100   12345678901234568.     ");
}
