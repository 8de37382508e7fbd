// The output step of the analysis: which result routines run, in which order, for shell-only,
// frame-only, mixed and element-free models, and that the program installs the real writers in
// their slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/analise.hpp"
#include "model/context.hpp"
#include "output/writers.hpp"

namespace {

std::vector<std::string> calls;

template <const char* Name>
void record(Ctx&) {
    calls.emplace_back(Name);
}

constexpr char k_dumpos[] = "dumpos", k_wdesl[] = "wdesl", k_tsaic[] = "tsaic", k_wesfc1[] = "wesfc1",
               k_wesfc2[] = "wesfc2", k_wsecex[] = "wsecex", k_tsaip[] = "tsaip", k_wesfp1[] = "wesfp1",
               k_wesfp2[] = "wesfp2";

void install_recorders(Ctx& c) {
    auto& t = c.drv.rt;
    t.writers = {record<k_dumpos>, record<k_wdesl>, record<k_wesfc1>, record<k_wesfc2>,
                 record<k_wsecex>, record<k_wesfp1>, record<k_wesfp2>};
    t.shell.tsaic = record<k_tsaic>;
    t.frame.tsaip = record<k_tsaip>;
    t.output_step = nullptr;
}

}  // namespace

// Position dump and displacements always; the shell recovery and its two files when there are
// shell elements; the section view, the frame recovery and its two files when there are frame
// elements, the shell group before the frame group.
TEST(OutputSequence, RoutinesAndOrderByElementFamilies) {
    struct Case {
        int nel, nelp;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {0, 0, {"dumpos", "wdesl"}},
        {3, 0, {"dumpos", "wdesl", "tsaic", "wesfc1", "wesfc2"}},
        {0, 2, {"dumpos", "wdesl", "wsecex", "tsaip", "wesfp1", "wesfp2"}},
        {3, 2, {"dumpos", "wdesl", "tsaic", "wesfc1", "wesfc2", "wsecex", "tsaip", "wesfp1", "wesfp2"}},
    };
    for (const auto& k : cases) {
        Ctx c;
        install_recorders(c);
        c.mdl.nel = k.nel;
        c.mdl.nelp = k.nelp;
        calls.clear();
        driver::output_sequence(c);
        EXPECT_EQ(calls, k.want) << "nel " << k.nel << ", nelp " << k.nelp;
    }
}

// The program fills every slot of the output step with its own routine and adds no hook of its own.
TEST(OutputSequence, ProgramInstallsTheResultWriters) {
    Ctx c;
    driver::install_program_routines(c);
    const auto& t = c.drv.rt;
    EXPECT_EQ(t.output_step, nullptr);
    EXPECT_EQ(t.writers.dumpos, &output::dumpos);
    EXPECT_EQ(t.writers.wdesl, &output::wdesl);
    EXPECT_EQ(t.writers.wesfc1, &output::wesfc1);
    EXPECT_EQ(t.writers.wesfc2, &output::wesfc2);
    EXPECT_EQ(t.writers.wsecex, &output::wsecex);
    EXPECT_EQ(t.writers.wesfp1, &output::wesfp1);
    EXPECT_EQ(t.writers.wesfp2, &output::wesfp2);
    EXPECT_NE(t.shell.tsaic, nullptr);
    EXPECT_NE(t.frame.tsaip, nullptr);
}
