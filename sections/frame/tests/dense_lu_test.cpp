#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"

namespace {

// Work arrays of extent ext holding the n x n matrix a (row by row in the list).
void load(Ctx& c, int ext, int n, const std::vector<double>& rows) {
    auto& f = c.fcs;
    f.rigsec.allocate(ext, ext);
    f.bsec.allocate(ext);
    f.escsec.allocate(ext);
    f.indsec.allocate(ext);
    // Sentinels outside the leading block must stay untouched.
    f.rigsec.fill(99.0);
    f.nsys = n;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) f.rigsec(i, j) = rows[static_cast<std::size_t>((i - 1) * n + (j - 1))];
}

std::vector<double> solve(Ctx& c, const std::vector<double>& b) {
    auto& f = c.fcs;
    for (std::size_t i = 0; i < b.size(); ++i) f.bsec(static_cast<int>(i) + 1) = b[i];
    framesec::subslu(c);
    std::vector<double> x(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) x[i] = f.bsec(static_cast<int>(i) + 1);
    return x;
}

}  // namespace

TEST(FrameDenseLU, OneFactorisationSolvesSeveralRightHandSides) {
    Ctx c;
    const int n = 4;
    const std::vector<double> a = {4, -2, 1, 0.5,  //
                                   -2, 6, 2, 1,    //
                                   1, 2, 0.1, 3,   //
                                   7, 1, -1, 2};
    load(c, 6, n, a);
    framesec::decolu(c);
    // Right-hand sides made from known solutions; one with leading zeros after the permutation.
    const std::vector<std::vector<double>> xs = {{1, 2, 3, 4}, {-1, 0.5, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    for (const auto& x : xs) {
        std::vector<double> b(n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) b[i] += a[i * n + j] * x[j];
        const auto got = solve(c, b);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], x[i], 1e-13) << i;
    }
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(c.fcs.rigsec(i, 5), 99.0);
        EXPECT_EQ(c.fcs.rigsec(5, i), 99.0);
    }
}

TEST(FrameDenseLU, PivotsAreChosenWithImplicitRowScaling) {
    struct Case {
        std::vector<double> a;
        int ind1;         // row exchanged with row 1
        double esc2;      // scale kept at row 2 after the first column
        const char* why;
    };
    const Case cases[] = {
        // Unscaled partial pivoting would keep row 1 (10 > 1); scaled, row 2 wins (1 > 10/10000).
        {{10, 10000, 1, 1}, 2, 1.0 / 10000, "scaled magnitude decides"},
        // Equal scaled magnitudes: the row further down becomes the pivot row.
        {{2, 1, 1, 0.5}, 2, 1.0 / 2, "tie goes to the last row"},
        {{5, 1, 1, 2}, 1, 1.0 / 2, "no exchange"},
    };
    for (const auto& cs : cases) {
        Ctx c;
        load(c, 2, 2, cs.a);
        framesec::decolu(c);
        EXPECT_EQ(c.fcs.indsec(1), cs.ind1) << cs.why;
        EXPECT_EQ(c.fcs.indsec(2), 2) << cs.why;
        // The scale of a row moved down goes with it.
        EXPECT_EQ(c.fcs.escsec(2), cs.esc2) << cs.why;
    }
}

TEST(FrameDenseLU, OrderOneAndSingularWithoutZeroRow) {
    {
        Ctx c;
        load(c, 1, 1, {-4});
        framesec::decolu(c);
        EXPECT_EQ(c.fcs.escsec(1), 0.25);
        EXPECT_EQ(c.fcs.indsec(1), 1);
        EXPECT_EQ(solve(c, {2})[0], -0.5);
    }
    {
        // All ones: the second pivot is exactly zero and becomes tiny; no message, no stop.
        Ctx c;
        load(c, 2, 2, {1, 1, 1, 1});
        EXPECT_NO_THROW(framesec::decolu(c));
        EXPECT_EQ(c.fcs.rigsec(2, 2), 1e-20);
    }
}

TEST(FrameDenseLU, ZeroRowWritesItsMessageAndStops) {
    sectest::SecRun st("lu_zero_row", "");
    auto& c = *st.c;
    const int n = 5;
    std::vector<double> a(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i * n + j] = (i == 2 || i == 4) ? 0.0 : 1.0 + i + 2 * j;
    load(c, n, n, a);
    const auto before = c.fcs.rigsec.raw();
    try {
        framesec::decolu(c);
        FAIL() << "no stop";
    } catch (const fort::FatalStop& e) {
        EXPECT_NE(std::string(e.what()).find("singular matrix in ludcmp , linha e coluna"), std::string::npos);
    }
    EXPECT_EQ(c.fcs.rigsec.raw(), before);
    const auto s = st.saida();
    ASSERT_EQ(s.size(), 1u);
    const std::string text = " singular matrix in ludcmp , linha e coluna";
    ASSERT_EQ(s[0].rfind(text, 0), 0u) << s[0];
    const auto it = sectest::items(s[0].substr(text.size()));
    ASSERT_EQ(it.size(), 2u);
    EXPECT_EQ(it[0], "3");
    EXPECT_EQ(it[1], "5");
}
