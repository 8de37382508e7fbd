// The comparison of expected and written files used by the regression cases.
#include <gtest/gtest.h>

#include "tests/regression/token_compare.hpp"

using regression::compare_text;
using regression::parse_real;
using regression::Tolerance;

// Each case gives a token, whether parse_real takes it as a real, and its value. A real needs a
// decimal point, so "12" is not one. "0.100000-119" has a sign but no letter and reads as 1e-120.
// "1.0-", "1.0E" and "." fail because they lack exponent digits or any digits.
TEST(RegressionCompare, RealTokens) {
    struct Case {
        const char* tok;
        bool real;
        double v;
    };
    const Case cases[] = {
        {"0.100000E+01", true, 1.0},   {"-0.250000E-02", true, -2.5e-3}, {"0.100000-119", true, 1e-120},
        {"0.100000+301", true, 1e300}, {"1.500000000", true, 1.5},       {"-.5", true, -0.5},
        {"1.0D+02", true, 100.0},      {"12", false, 0},                  {"******", false, 0},
        {"Infinity", false, 0},        {"nó1", false, 0},                 {"1.0-", false, 0},
        {"1.0E", false, 0},            {".", false, 0},
    };
    // The value is checked only for accepted tokens, since a rejected one leaves v unspecified.
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(parse_real(c.tok, v), c.real) << c.tok;
        if (c.real) {
            EXPECT_DOUBLE_EQ(v, c.v) << c.tok;
        }
    }
}

TEST(RegressionCompare, Differences) {
    // Example: 0.1000000E+01 against 0.1000001E+01 differ by 1e-6, under the bound 1e-9 + 1e-6 *
    // 1.000001. 0.100000E+01 against 0.100100E+01 differ by 1e-3, which is outside it.
    const Tolerance tol{1e-9, 1e-6};
    struct Case {
        const char* what;
        const char* expected;
        const char* got;
        long line;    // of the first difference; -1: none
        int token;
    };
    const Case cases[] = {
        {"equal", " DESL X           1\n   0.100000E+01\n", " DESL X           1\n   0.100000E+01\n", -1, 0},
        {"real within tolerance", "   0.1000000E+01\n", "   0.1000001E+01\n", -1, 0},
        {"negative zero against zero", "   0.000000E+00\n", "  -0.000000E+00\n", -1, 0},
        {"real outside tolerance", "   0.100000E+01\n", "   0.100100E+01\n", 1, 1},
        {"caption", " a\n normalx\n", " a\n normaly\n", 2, 1},
        {"integer exactly", "  1  3\n", "  1  4\n", 1, 2},
        {"number one column off", "   0.100000E+01\n", "  0.100000E+01\n", 1, 1},
        {"caption shifted", " tipoetc     *grau\n", " tipoetc    *grau\n", 1, 2},
        {"missing token", " 1 2\n", " 1\n", 1, 0},
        {"missing line", " 1\n 2\n", " 1\n", 0, 0},
        {"asterisks", " ******\n", " 999999\n", 1, 1},
        {"accented caption: columns in characters", " título  1\n", " título  1\n", -1, 0},
        {"number after an accented caption one column off", " nós  1\n", " nós 1\n", 1, 2},
        // The log's line on the factorisation's threads and BLAS describes the machine.
        {"machine line of another machine", " a\n factorisation threads: 1; BLAS: x (/a)\n 2\n",
         " a\n factorisation threads: 8; BLAS: y (/b)\n 2\n", -1, 0},
        {"machine line in the run only", " a\n 2\n", " a\n factorisation threads: 8; BLAS: y\n 2\n", -1, 0},
        {"difference after a machine line: expected line number", " factorisation threads: 1\n 2\n",
         " 3\n", 2, 1},
        {"a caption that only contains the words", " a factorisation threads: 1\n", " a factorisation threads: 2\n",
         1, 4},
    };
    // Only the first mismatch is checked, against the line of the expected file.
    for (const auto& c : cases) {
        const auto d = compare_text(c.expected, c.got, tol);
        if (c.line < 0) {
            EXPECT_TRUE(d.empty()) << c.what;
            continue;
        }
        // ASSERT stops this case's loop before d[0] could be read from an empty vector.
        ASSERT_FALSE(d.empty()) << c.what;
        EXPECT_EQ(d[0].line, c.line) << c.what;
        EXPECT_EQ(d[0].token, c.token) << c.what;
    }
}
