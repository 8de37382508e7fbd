// Time laws from tables: interpolation, the table file's refusals, the control record, and the
// ground accelerations of a base-movement table turned into the displacement of the supports.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "driver/time_tables.hpp"
#include "timeloop_fixture.hpp"

namespace {

driver::TimeTable table(std::vector<double> t, std::vector<double> v) {
    driver::TimeTable tab;
    tab.t = std::move(t);
    tab.v = std::move(v);
    return tab;
}

// The line of an input error (0 when the stop is no input error).
template <class F>
long refused_line(F f, std::string* what = nullptr) {
    try {
        f();
    } catch (const fort::InputError& e) {
        if (what) *what = e.what();
        return e.line;
    } catch (const fort::FatalStop& e) {
        if (what) *what = e.what();
        return 0;
    }
    return -1;
}

}  // namespace

// Linear between the times, the first value before the first time, the last after the last.
TEST(TimeTables, LinearBetweenHeldOutside) {
    const auto tab = table({1.0, 2.0, 4.0}, {10.0, 30.0, -10.0});
    const struct {
        double t, v;
    } cases[] = {{0.0, 10.0}, {-3.0, 10.0}, {1.0, 10.0}, {1.5, 20.0}, {2.0, 30.0}, {3.0, 10.0}, {3.5, 0.0}, {4.0, -10.0},
                 {9.0, -10.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(driver::table_value(tab, c.t), c.v) << c.t;
}

TEST(TimeTables, FileReadWithCommentsAndCommas) {
    const std::string dir = tl::tmpdir("table_ok");
    tl::write_file(dir + "/rec.txt", "# a record\n0 0\n\n0.5, 1.5e-1  # comment\n1.0 -2D0\n");
    const auto tab = driver::read_time_table(dir + "/rec.txt", "rec.txt");
    ASSERT_EQ(tab.t.size(), 3u);
    EXPECT_EQ(tab.t[1], 0.5);
    EXPECT_EQ(tab.v[1], 0.15);
    EXPECT_EQ(tab.v[2], -2.0);
}

// Bad tables stop at their line: a time not above the one before, a value that is no number, a
// line without two values; a missing or empty file stops naming the file.
TEST(TimeTables, BadTablesAreRefusedAtTheirLine) {
    const std::string dir = tl::tmpdir("table_bad");
    const struct {
        const char* text;
        long line;
        const char* says;
    } cases[] = {
        {"0 0\n1 1\n1 2\n", 3, "not above"},
        {"0 0\n2 1\n# c\n1.5 2\n", 4, "not above"},
        {"0 0\n1 abc\n", 2, "the value"},
        {"0 0\nx 1\n", 2, "the time"},
        {"0 0\n1\n", 2, "a time and a value"},
        {"0 0\n1 2 3\n", 2, "a time and a value"},
        {"0 0\n1 nan\n", 2, "the value"},
    };
    for (const auto& c : cases) {
        tl::write_file(dir + "/t.txt", c.text);
        std::string what;
        EXPECT_EQ(refused_line([&] { driver::read_time_table(dir + "/t.txt", "t.txt"); }, &what), c.line) << c.text;
        EXPECT_NE(what.find("t.txt, line " + std::to_string(c.line)), std::string::npos) << what;
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
    std::string what;
    EXPECT_EQ(refused_line([&] { driver::read_time_table(dir + "/none.txt", "none.txt"); }, &what), 0);
    EXPECT_NE(what.find("none.txt"), std::string::npos);
    tl::write_file(dir + "/empty.txt", "# nothing\n\n");
    EXPECT_EQ(refused_line([&] { driver::read_time_table(dir + "/empty.txt", "empty.txt"); }, &what), 0);
    EXPECT_NE(what.find("no (time, value) pair"), std::string::npos);
}

// The control record names a stage, a family and a file; the stage's law of that family then comes
// from the table, the others keep their formula. Bad records stop at the control file's line.
TEST(TimeTables, ControlRecordGivesAStageItsTable) {
    const std::string dir = tl::tmpdir("table_record");
    tl::write_file(dir + "/ramp.txt", "0 0\n2 4\n");
    auto c = tl::make_model({7});
    c->mdl.nfc = 2;
    c->io.set_folder(dir);
    const auto recs = driver::parse_control_text(
        "table 2 nodal ramp.txt\n"
        "table 1 base ramp.txt acceleration\n",
        "controle.txt");
    for (const auto& r : recs) driver::take_table_record(*c, r);
    c->drv.ccarga(1) = 7.0;
    c->drv.stages_read = 1;
    EXPECT_EQ(driver::stage_law_value(*c, driver::LawFamily::nodal, 1.0), 7.0);  // stage 1: its formula
    c->drv.stages_read = 2;
    EXPECT_EQ(driver::stage_law_value(*c, driver::LawFamily::nodal, 1.0), 2.0);  // stage 2: the table
    EXPECT_EQ(driver::stage_law_value(*c, driver::LawFamily::nodal, 5.0), 4.0);
    EXPECT_FALSE(driver::stage_has_table(*c, driver::LawFamily::shell));

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"table 3 nodal ramp.txt", "not a stage"},
        {"table 1 wind ramp.txt", "unknown law family"},
        {"table 1 nodal ramp.txt acceleration", "only for the base family"},
        {"table 1 nodal", "a stage number"},
        {"table 1 shell missing.txt", "missing"},
        {"table 2 nodal ramp.txt", "a second table"},
    };
    for (const auto& b : bad) {
        const auto r = driver::parse_control_text(std::string("\n") + b.text + "\n", "controle.txt");
        std::string what;
        EXPECT_EQ(refused_line([&] { driver::take_table_record(*c, r.at(0)); }, &what), 2) << b.text;
        EXPECT_NE(what.find(b.says), std::string::npos) << what;
    }
}

// Ground accelerations of a motion that starts and ends at rest, u(t) = t^3 (T - t)^3, sampled
// finely in the table and integrated at the stage's steps: the displacement of the supports is the
// closed form to the scheme's second order (and the baseline correction, which the motion does
// not need, changes it only at that order).
TEST(TimeTables, GroundAccelerationsBecomeTheMotionThatStartsAndEndsAtRest) {
    const double T = 2.0;
    auto u = [&](double t) { return std::pow(t * (T - t), 3); };
    auto a = [&](double t) {
        const double w = t * (T - t), dw = T - 2 * t;
        return 6 * w * dw * dw - 6 * w * w;
    };
    driver::TimeTable tab;
    for (int k = 0; k <= 4000; ++k) {
        tab.t.push_back(T * k / 4000);
        tab.v.push_back(a(T * k / 4000));
    }
    double peak = 0;
    for (int k = 0; k <= 100; ++k) peak = std::max(peak, u(T * k / 100));
    for (int npt : {50, 100, 200}) {
        const double dt = T / npt;
        const auto d = driver::base_displacements(tab, 0.25, 0.5, dt, npt);
        ASSERT_EQ(d.size(), static_cast<std::size_t>(npt) + 1);
        double worst = 0;
        for (int i = 0; i <= npt; ++i) worst = std::max(worst, std::fabs(d[i] - u(i * dt)));
        // second order: (2 pi dt / T)^2 / 12 of the peak, with the motion's few cycles
        EXPECT_LT(worst, 0.5 * peak * (dt / T) * (dt / T) * 40) << npt;
        EXPECT_NEAR(d[npt], 0.0, 1e-12 * peak);
    }
    // A record that does not end at rest, a(t) = t^3 over T = 1 (the ground would drift off by
    // t^5 / 20): the baseline c1 t + c2 t^2 that brings it back at rest at T solves
    // T^4/4 = c1 T^2/2 + c2 T^3/3 and T^5/20 = c1 T^3/6 + c2 T^4/12, c1 = -0.3, c2 = 1.2, and the
    // ground moves by u = t^5/20 + 0.05 t^3 - 0.1 t^4, which is 0 with its velocity at T.
    std::vector<double> ts, vs;
    for (int k = 0; k <= 1000; ++k) {
        ts.push_back(k / 1000.0);
        vs.push_back(std::pow(k / 1000.0, 3));
    }
    const auto drift = table(ts, vs);
    const int npt = 100;
    const double dt = 0.01;
    const auto d = driver::base_displacements(drift, 0.25, 0.5, dt, npt);
    double worst = 0, top = 0;
    for (int i = 0; i <= npt; ++i) {
        const double t = i * dt, exact = std::pow(t, 5) / 20 + 0.05 * t * t * t - 0.1 * std::pow(t, 4);
        worst = std::max(worst, std::fabs(d[i] - exact));
        top = std::max(top, std::fabs(exact));
    }
    EXPECT_LT(worst, 1e-3 * top);
    EXPECT_NEAR(d[npt], 0.0, 1e-14);
}
