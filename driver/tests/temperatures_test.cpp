#include <gtest/gtest.h>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "driver/temperatures.hpp"
#include "timeloop_fixture.hpp"

namespace {

std::unique_ptr<Ctx> temp_model(const std::string& dir) {
    auto c = tl::make_model({3});
    auto& s = c->scs;
    s.ntsc = 2;
    s.maxcam = 2;
    s.ncamadas.allocate(2);
    s.ncamadas(1) = 2;
    s.ncamadas(2) = 1;
    s.tcinf.allocate(2, 2);
    s.tcsup.allocate(2, 2);
    auto& f = c->fcs;
    f.nsecp = 1;
    f.maxnnos = 3;
    f.nnosec.allocate(1);
    f.nnosec(1) = 3;
    f.tport.allocate(1, 3);
    c->io.set_folder(dir);
    c->io.open_out(57, "stempcasc.txt");
    c->io.open_out(58, "stempportico.txt");
    return c;
}

}  // namespace

// Two steps of both files: sections in any order, each block replacing what it names.
TEST(SectionTemperatures, BlocksReadPerStepAndEchoed) {
    const auto dir = tl::tmpdir("temp");
    tl::write_file(dir + "/tc.txt",
                   "passo\n7\ntemperaturas\nsecao\n2\nl ti ts\n1 10.5 20.5\nsecao\n1\nl ti ts\n2 3 4\n1 1 2\n"
                   "passo\n99\ntemperaturas\nsecao\n1\nl ti ts\n1 -5 -6\n2 7 8\nsecao\n2\nl ti ts\n1 30 40\n");
    tl::write_file(dir + "/tp.txt",
                   "passo\n1\nsecao\n1\nno temp\n3 33\n1 11\n2 22\n"
                   "passo\n2\nsecao\n1\nno temp\n2 -2\n1 -1\n3 -3\n");
    auto c = temp_model(dir);
    auto& s = c->scs;
    auto& f = c->fcs;
    c->io.open_in(37, "tc.txt");
    c->io.open_in(38, "tp.txt");

    driver::letempc(*c);
    driver::letempp(*c);
    EXPECT_EQ(s.tcinf(2, 1), 10.5);
    EXPECT_EQ(s.tcsup(2, 1), 20.5);
    EXPECT_EQ(s.tcinf(1, 2), 3.0);
    EXPECT_EQ(s.tcsup(1, 1), 2.0);
    EXPECT_EQ(f.tport(1, 3), 33.0);
    EXPECT_EQ(f.tport(1, 1), 11.0);

    driver::letempc(*c);
    driver::letempp(*c);
    EXPECT_EQ(s.tcinf(1, 1), -5.0);
    EXPECT_EQ(s.tcsup(1, 2), 8.0);
    EXPECT_EQ(s.tcsup(2, 1), 40.0);
    EXPECT_EQ(f.tport(1, 2), -2.0);
    EXPECT_TRUE(c->io.in(37).at_end());
    EXPECT_TRUE(c->io.in(38).at_end());

    c->io.flush_all();
    using fort::list_line;
    const std::vector<std::string> ec = {
        list_line({"passo de tempo", 7}), " Temperaturas para as secoes", " secao", list_line({2}),
        " temp inf, temp sup", list_line({1, 10.5, 20.5}), " secao", list_line({1}), " temp inf, temp sup",
        list_line({2, 3.0, 4.0}), list_line({1, 1.0, 2.0}),
        list_line({"passo de tempo", 99}), " Temperaturas para as secoes", " secao", list_line({1}),
        " temp inf, temp sup", list_line({1, -5.0, -6.0}), list_line({2, 7.0, 8.0}), " secao", list_line({2}),
        " temp inf, temp sup", list_line({1, 30.0, 40.0}),
    };
    EXPECT_EQ(tl::read_lines(dir + "/stempcasc.txt"), ec);
    const std::vector<std::string> ep = {
        list_line({"passo de tempo", 1}), " itipk no temperatura", list_line({1, 3, 33.0}), list_line({1, 1, 11.0}),
        list_line({1, 2, 22.0}), list_line({"passo de tempo", 2}), " itipk no temperatura",
        list_line({1, 2, -2.0}), list_line({1, 1, -1.0}), list_line({1, 3, -3.0}),
    };
    EXPECT_EQ(tl::read_lines(dir + "/stempportico.txt"), ep);
}

TEST(SectionTemperatures, NoSectionsAndBadNumbers) {
    const auto dir = tl::tmpdir("temp0");
    tl::write_file(dir + "/tc.txt", "passo\n1\ntemperaturas\npasso\n2\ntemperaturas\n");
    tl::write_file(dir + "/tp.txt", "passo\n1\nsecao\n1\nno temp\n4 10\n");
    auto c = temp_model(dir);
    c->scs.ntsc = 0;
    c->io.open_in(37, "tc.txt");
    c->io.open_in(38, "tp.txt");
    driver::letempc(*c);
    driver::letempc(*c);
    EXPECT_TRUE(c->io.in(37).at_end());
    EXPECT_THROW(driver::letempc(*c), fort::InputError);  // no block left
    try {
        driver::letempp(*c);
        ADD_FAILURE();
    } catch (const fort::InputError& e) {
        EXPECT_EQ(e.file, "tp.txt");
        EXPECT_EQ(e.line, 6);  // section node 4 of a mesh of 3
    }
}

// A temperature that is not finite stops at its line, in either file.
TEST(SectionTemperatures, NonFiniteTemperaturesStopAtTheirLine) {
    struct Case {
        const char* tc;
        const char* tp;
        const char* file;
        long line;
        const char* what;
    };
    const char* good_tc = "passo\n1\ntemperaturas\nsecao\n1\ninf sup\n1 10 20\n2 10 20\nsecao\n2\ninf sup\n1 5 5\n";
    const char* good_tp = "passo\n1\nsecao\n1\nno temp\n1 10\n2 10\n3 10\n";
    const Case cases[] = {
        {"passo\n1\ntemperaturas\nsecao\n1\ninf sup\n1 10 20\n2 nan 20\nsecao\n2\ninf sup\n1 5 5\n", good_tp, "tc.txt", 8,
         "finite real number for lower-face temperature, found NaN"},
        {"passo\n1\ntemperaturas\nsecao\n1\ninf sup\n1 10 20\n2 10 20\nsecao\n2\ninf sup\n1 5 -inf\n", good_tp, "tc.txt",
         12, "finite real number for upper-face temperature, found -infinity"},
        {good_tc, "passo\n1\nsecao\n1\nno temp\n1 10\n2 inf\n3 10\n", "tp.txt", 7,
         "finite real number for temperature, found infinity"},
    };
    for (const auto& cs : cases) {
        const auto dir = tl::tmpdir("tempnan");
        tl::write_file(dir + "/tc.txt", cs.tc);
        tl::write_file(dir + "/tp.txt", cs.tp);
        auto c = temp_model(dir);
        c->io.open_in(37, "tc.txt");
        c->io.open_in(38, "tp.txt");
        try {
            driver::letempc(*c);
            driver::letempp(*c);
            ADD_FAILURE() << cs.what << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, cs.file);
            EXPECT_EQ(e.line, cs.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
}
