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
