// Storey description input, storey meshing and stacking, on small hand-checked descriptions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "mg_test_util.hpp"

namespace {

// One block: header lines, then the given patch, member, key and load groups.
struct Block {
    std::string nrep = "1";
    std::string b2 = "4 0 3.0";
    std::string npar = "0";
    std::string patches;  // B4 .. B7 lines, each after its comment
    std::string b8 = "0 3";
    std::string b9, b10, b11;  // member and key lines
    std::string ncarg = "0";
    std::string b13;
    std::string text() const {
        return "c bloco\n" + nrep + "\nc noel nlaje pedir\n" + b2 + "\nc npar\n" + npar + "\n" + patches +
               "c\nc nbar nintp\n" + b8 + "\nc barras\n" + b9 + "c extremos\n" + b10 + "c\nc\nc chaves\n" + b11 +
               "c ncarg\n" + ncarg + "\nc\nc cargas\n" + b13;
    }
};

std::string description(std::initializer_list<Block> blocks) {
    std::string t = "c descricao\n" + std::to_string(blocks.size()) + "\n";
    for (const Block& b : blocks) t += b.text();
    return t;
}

Block slab23(const char* idiag) {
    Block b;
    b.b2 = "4 1 3.0";
    b.patches = std::string("c laje\n2 3 ") + idiag + " 1 -2.5\nc cantos\n0 0 2 0 2 3 0 3\n";
    return b;
}

const modelgen::Storey& first(const modelgen::State& s) { return s.blocks[0]; }

TEST(ModelgenStorey, SlabPatchGridAndElements) {
    const auto s = mgtest::generate(description({slab23("1")}), false);
    const auto& st = first(s);
    EXPECT_EQ(st.nnosb, 70);  // 7 columns, 10 rows
    EXPECT_EQ(st.nelb, 12);   // 6 cells
    auto node = [&](int k) { return std::array<double, 3>{st.xyzb(3 * k - 2), st.xyzb(3 * k - 1), st.xyzb(3 * k)}; };
    EXPECT_EQ(node(4), (std::array<double, 3>{1.0, 0.0, 0.0}));
    EXPECT_EQ(node(70), (std::array<double, 3>{2.0, 3.0, 0.0}));
    // Three times the single-precision value of 1/9.
    EXPECT_EQ(node(8)[0], 0.0);
    EXPECT_EQ(node(8)[1], 3.0 * static_cast<double>(1.0f / 9.0f));
    EXPECT_DOUBLE_EQ(node(8)[1], 0.3333333358168602);
    const int want1[] = {1, 2, 3, 4, 9, 10, 11, 17, 18, 25};
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(st.incb(1, j), want1[j - 1]);
    // Second triangle of the cell: P(3,3) .. P(0,0) along the diagonal choice 1.
    const int want2[] = {25, 24, 23, 22, 17, 16, 15, 9, 8, 1};
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(st.incb(2, j), want2[j - 1]);
    for (int e = 1; e <= 12; ++e) {
        EXPECT_EQ(st.isecb(e), 1);
        EXPECT_EQ(st.qb(e), -2.5);
    }
    // Cell 2 (second cell of the first row) starts three columns on.
    EXPECT_EQ(st.incb(3, 1), 4);

    const auto o = mgtest::generate(description({slab23("0")}), false);
    const int wanto1[] = {1, 2, 3, 4, 8, 9, 10, 15, 16, 22};
    const int wanto2[] = {25, 24, 23, 22, 18, 17, 16, 11, 10, 4};
    for (int j = 1; j <= 10; ++j) {
        EXPECT_EQ(first(o).incb(1, j), wanto1[j - 1]);
        EXPECT_EQ(first(o).incb(2, j), wanto2[j - 1]);
    }
}

// A slab patch whose corners run clockwise is a convex patch as well: every triangle turns
// clockwise in plan (corners 1, 4, 10), as every one of the same patch given counter-clockwise
// turns the other way, and they cover the patch once (the areas of a rectangle's triangles add up
// to its area). Both diagonal choices, a rectangle and a general convex quadrilateral.
TEST(ModelgenStorey, SlabPatchCornersEitherWayRoundTurnEveryTriangleOneWay) {
    struct Case {
        const char* corners;
        int sense;    // +1 counter-clockwise, -1 clockwise
        double area;  // of a rectangle, 0 for another quadrilateral
    };
    const Case cases[] = {{"0 0 2 0 2 3 0 3", 1, 6},  {"0 0 0 3 2 3 2 0", -1, 6},
                          {"2 3 0 3 0 0 2 0", 1, 6},  {"0 0 4 1 3 4 -1 2", 1, 0},
                          {"0 0 -1 2 3 4 4 1", -1, 0}};
    for (const Case& c : cases)
        for (const char* idiag : {"1", "0"}) {
            SCOPED_TRACE(std::string(c.corners) + ", idiag " + idiag);
            Block b;
            b.b2 = "4 1 3.0";
            b.patches = std::string("c laje\n2 3 ") + idiag + " 1 -2.5\nc cantos\n" + c.corners + "\n";
            const auto s = mgtest::generate(description({b}), false);
            const auto& st = first(s);
            ASSERT_EQ(st.nelb, 12);
            double sum = 0;
            for (int e = 1; e <= st.nelb; ++e) {
                auto at = [&](int j, int comp) { return st.xyzb(3 * st.incb(e, j) - 2 + comp); };
                const double area = 0.5 * ((at(4, 0) - at(1, 0)) * (at(10, 1) - at(1, 1)) -
                                           (at(4, 1) - at(1, 1)) * (at(10, 0) - at(1, 0)));
                EXPECT_GT(c.sense * area, 0.0) << "element " << e;
                sum += area;
            }
            if (c.area > 0) {
                EXPECT_NEAR(sum, c.sense * c.area, 1e-12);
            }
        }
}

TEST(ModelgenStorey, WallStandsOnItsSegmentFromFootToTop) {
    Block b;
    b.npar = "1";
    b.patches = "c parede\n1 1 1 1 0\nc extremos\n0 0 4 0\n";
    const auto s = mgtest::generate(description({b}), false);
    const auto& st = first(s);
    ASSERT_EQ(st.nnosb, 16);
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(st.xyzb(3 * k - 1), 0.0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(st.xyzb(3 * k), -3.0);
    for (int k = 13; k <= 16; ++k) EXPECT_EQ(st.xyzb(3 * k), 0.0);
    EXPECT_EQ(st.xyzb(3 * 4 - 2), 4.0);  // row 1 ends at end 2
    EXPECT_EQ(st.xyzb(3 * 13 - 2), 0.0);  // last row starts at end 1
}

Block column(const char* b9, const char* b10, const char* b11 = "") {
    Block b;
    b.b8 = "1 3";
    b.b9 = b9;
    b.b10 = b10;
    b.b11 = b11;
    return b;
}

TEST(ModelgenStorey, MemberNodesEndCodesAndKeys) {
    const auto s = mgtest::generate(
        description({column("1 3 0 2 5 -1.5\n", "1 0 0 -3 0 0 0 3 1\n", "1 1 0 0\n2 2 0 0\n3 3 0 0\n")}), false);
    const auto& st = first(s);
    EXPECT_EQ(st.nnosb, 10);
    EXPECT_EQ(st.nelpb, 3);
    EXPECT_EQ(st.nkeyb, 3);  // key node 3 named: three key lines read
    for (int k = 1; k <= 10; ++k) EXPECT_NEAR(st.xyzb(3 * k), -3.0 + (k - 1) / 3.0, 1e-15) << k;
    const int codes[3][2] = {{0, 1}, {1, 1}, {1, 2}};
    for (int e = 1; e <= 3; ++e) {
        EXPECT_EQ(st.condpb(e, 1), codes[e - 1][0]);
        EXPECT_EQ(st.condpb(e, 2), codes[e - 1][1]);
        EXPECT_EQ(st.incpb(e, 1), 3 * e - 2);
        EXPECT_EQ(st.incpb(e, 4), 3 * e + 1);
        EXPECT_EQ(st.isecpb(e), 5);
        EXPECT_EQ(st.qpb(e), -1.5);
        EXPECT_EQ(st.keyb(e), 3);
        EXPECT_EQ(st.orib(e), 1);
    }
    EXPECT_EQ(st.xyzkb(7), 3.0);
}

TEST(ModelgenStorey, ReadingFormsGiveTheSameModel) {
    // B9 lines in the order 2, 1; B2 split over two lines, with a comma; a comment line of digits.
    Block a = slab23("1");
    a.b8 = "2 3";
    a.b9 = "1 1 0 0 1 0\n2 2 1 1 2 -1\n";
    a.b10 = "1 0 0 -3 0 0 0 1 0\n2 0 0 0 2 0 0 1 1\n";
    a.b11 = "1 0 5 0\n";
    Block b = a;
    b.b2 = "4\n1, 3.0";
    b.b9 = "2 2 1 1 2 -1\n1 1 0 0 1 0\n";
    const std::string ta = description({a});
    std::string tb = description({b});
    tb.replace(tb.find("c laje"), 6, "123456");
    const auto sa = mgtest::generate(ta), sb = mgtest::generate(tb);
    ASSERT_EQ(sa.nnos, sb.nnos);
    EXPECT_EQ(sa.nelpt, 3);
    EXPECT_EQ(sb.nelpt, 3);
    for (long k = 1; k <= 3L * sa.nnost; ++k) EXPECT_EQ(sa.xyzt(k), sb.xyzt(k));
    for (int e = 1; e <= 3; ++e) {
        EXPECT_EQ(sa.isecpt(e), sb.isecpt(e));
        EXPECT_EQ(sa.condpt(e, 1), sb.condpt(e, 1));
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(sa.incpt(e, j), sb.incpt(e, j));
    }
    EXPECT_EQ(sa.nkeyt, 1);
    // Without members the largest key number is 0: no key lines between the three comment lines
    // and B12.
    const auto slab = mgtest::generate(description({slab23("1")}));
    EXPECT_EQ(first(slab).nkeyb, 0);
    EXPECT_EQ(slab.nkeyt, 0);
}

TEST(ModelgenStorey, LoadPointLoadsEveryFrameNodeAtTheTopUnderIt) {
    // A column to (1, 1, 0) and a beam starting there; the load point at (1, 1) loads both ends.
    Block b = column("1 1 0 0 1 0\n2 1 0 0 1 0\n", "1 1 1 -3 1 1 0 1 0\n2 1 1 0 4 1 0 1 0\n",
                     "1 0 0 0\n");
    b.b8 = "2 3";
    b.ncarg = "2";
    b.b13 = "2 4 1 0 9 0 0\n1 1 1 5 6 7 8\n";
    const auto s = mgtest::generate(description({b}), false);
    const auto& st = first(s);
    ASSERT_EQ(st.nnosb, 8);
    // The two members meet at (1, 1, 0) with a node each.
    for (int c = 2; c >= 0; --c) EXPECT_EQ(st.xyzb(3 * 4 - c), st.xyzb(3 * 5 - c));
    for (int k = 1; k <= 8; ++k) {
        const bool top = k == 4 || k == 5;
        EXPECT_EQ(st.carg1b(3 * k - 2), top ? 5.0 : 0.0) << k;
        EXPECT_EQ(st.carg1b(3 * k - 1), top ? 6.0 : k == 8 ? 9.0 : 0.0) << k;
        EXPECT_EQ(st.cargnb(3 * k - 2), top ? 7.0 : 0.0) << k;
        EXPECT_EQ(st.cargnb(3 * k - 1), top ? 8.0 : 0.0) << k;
        EXPECT_EQ(st.carg1b(3 * k), 0.0);
    }
}

// ---- stacking

TEST(ModelgenStack, RepetitionsRaisedByTheStoreyHeight) {
    Block b = column("1 1 0 0 1 0\n", "1 0 0 -3 0 0 0 1 0\n", "1 2 2 0\n");
    b.nrep = "3";
    b.ncarg = "1";
    b.b13 = "1 0 0 10 0 30 -6\n";
    const auto s = mgtest::generate(description({b}), false);
    EXPECT_EQ(s.nnost, 12);
    EXPECT_EQ(s.nelpt, 3);
    EXPECT_EQ(s.nkeyt, 3);
    for (int r = 1; r <= 3; ++r) {
        for (int j = 1; j <= 4; ++j) {
            const int g = 4 * (r - 1) + j;
            EXPECT_EQ(s.incpt(r, j), g);
            EXPECT_NEAR(s.xyzt(3 * g), -3.0 + (j - 1) + 3.0 * (r - 1), 1e-15);
        }
        EXPECT_EQ(s.keyt(r), r);
        EXPECT_EQ(s.xyzkt(3 * r), 3.0 * (r - 1));
        // Fx 10, 20, 30 and Fy 0, -3, -6 at the column tops.
        EXPECT_EQ(s.cargt(3 * (4 * r) - 2), 10.0 * r);
        EXPECT_EQ(s.cargt(3 * (4 * r) - 1), -3.0 * (r - 1));
    }
    // With one repetition the first-repetition force stands.
    b.nrep = "1";
    const auto s1 = mgtest::generate(description({b}), false);
    EXPECT_EQ(s1.cargt(3 * 4 - 2), 10.0);
}

TEST(ModelgenStack, BlocksStackedWithTheLastHeightAndKeySlotsOfTheLargestCount) {
    Block a = column("1 1 0 0 1 0\n2 1 0 0 1 0\n", "1 0 0 -4 0 0 0 1 0\n2 0 0 -4 0 0 0 2 0\n",
                     "1 1 0 0\n2 2 0 0\n");
    a.b8 = "2 3";
    a.b2 = "4 0 4.0";
    a.nrep = "2";
    a.npar = "1";
    a.patches = "c parede\n1 1 1 1 0\nc extremos\n5 0 6 0\n";
    Block b = column("1 1 0 0 1 0\n", "1 0 0 -3 0 0 0 3 0\n", "1 7 0 0\n2 8 0 0\n3 9 0 0\n");
    Block z = b;  // left out of the model
    z.nrep = "0";
    const auto s = mgtest::generate(description({a, z, b}), false);
    // Block 1: 16 wall nodes and 8 frame nodes per storey; block 3 four.
    EXPECT_EQ(s.nnost, 2 * 24 + 4);
    ASSERT_EQ(s.mixed_heights.size(), 1u);
    EXPECT_EQ(s.mixed_heights[0], 1);
    // The wall of block 1 still spans 4.0; its second storey is raised by 3.0, block 3 by 6.0.
    EXPECT_EQ(s.xyzt(3 * 1), -4.0);
    EXPECT_EQ(s.xyzt(3 * 16), 0.0);
    EXPECT_EQ(s.xyzt(3 * 25), -1.0);
    EXPECT_EQ(s.xyzt(3 * 49), 3.0);   // block 3 column foot: -3 + 6
    // Key slots: 1-3 then 3-5 for block 1, 6-8 for block 3.
    ASSERT_EQ(s.nkeyt, 8);
    const double keys[8][3] = {{1, 0, 0}, {2, 0, 0}, {1, 0, 3}, {2, 0, 3}, {0, 0, 3}, {7, 0, 6}, {8, 0, 6}, {9, 0, 6}};
    for (int q = 1; q <= 8; ++q)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(s.xyzkt(3 * q - 2 + c), keys[q - 1][c]) << "slot " << q;
    const int keyt[] = {1, 2, 3, 4, 8};
    for (int e = 1; e <= 5; ++e) EXPECT_EQ(s.keyt(e), keyt[e - 1]);
    // The walls stand on the base: the floor of the first stacked storey, z = -4.
    EXPECT_EQ(s.zbase0, -4.0);
}

TEST(ModelgenStack, ModelsWithoutMembersOrPatches) {
    const auto s = mgtest::generate(description({slab23("1")}), false);
    EXPECT_EQ(s.nelpt, 0);
    EXPECT_EQ(s.nkeyt, 0);
    const auto f = mgtest::generate(description({column("1 1 0 0 1 0\n", "1 0 0 -3 0 0 0 1 0\n", "1 1 0 0\n")}), false);
    EXPECT_EQ(f.nelt, 0);
    EXPECT_EQ(f.nelpt, 1);
}

}  // namespace
