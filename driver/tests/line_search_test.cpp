// The line search of the Newton iterations: its control record and the law it follows without
// one, and that the runs it leaves alone give the same files as runs without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/fatal.hpp"
#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "driver/control_file.hpp"
#include "driver/line_search.hpp"
#include "model/context.hpp"
#include "verification/model_files.hpp"

namespace {

namespace fs = std::filesystem;
using testfiles::has;

void take(Ctx& c, const std::string& text) {
    for (const auto& r : driver::parse_control_text(text, "controle.txt"))
        for (const auto& k : driver::control_keywords())
            if (r.keyword == k.keyword) k.take(c, r);
}

TEST(LineSearch, FollowsTheLawOfThePointsUnlessTheRecordSetsIt) {
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {
        {"", true},                                                // the return mapping (default)
        {"plasticity damage-update\n", false},                     // the damage update
        {"plasticity return-mapping\n", true},
        {"plasticity return-mapping\nline-search off\n", false},
        {"line-search OFF\nplasticity return-mapping\n", false},   // in any order
        {"line-search on\nplasticity return-mapping\n", true},
    };
    for (const auto& k : cases) {
        Ctx c;
        take(c, k.text);
        EXPECT_EQ(driver::line_search_on(c), k.on) << k.text;
        driver::line_search_start(c);
    }
}

TEST(LineSearch, BadRecordsStopAtTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"\nline-search maybe\n", "controle.txt, line 2: line-search: expected on or off, found 'maybe'"},
        {"\nline-search\n", "controle.txt, line 2"},
        {"\nline-search on off\n", "controle.txt, line 2"},
    };
    for (const auto& [text, message] : cases) {
        Ctx c;
        try {
            take(c, text);
            ADD_FAILURE() << "no stop for " << text;
        } catch (const fort::InputError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // "on" under the damage update (whose points change at every evaluation of the residual)
    // stops when the iterations start, naming the record's line.
    Ctx c;
    take(c, "# the damage update\nplasticity damage-update\nline-search on\n");
    try {
        driver::line_search_start(c);
        FAIL() << "line-search on under the damage update";
    } catch (const fort::InputError& e) {
        EXPECT_EQ(e.line, 3);
        EXPECT_TRUE(has(e.what(), "controle.txt, line 3")) << e.what();
        EXPECT_TRUE(has(e.what(), "plasticity return-mapping")) << e.what();
    }
}

// A cantilever plate strip (0.1 x 0.02, h = 0.01) rolled up by an end moment to a curvature of
// 20 (an arc of 2 radians) in 2 steps, elastic (no curve: it yields at a strain of 1, the surface
// reaches 0.1), run under the return mapping with the control text given; returns the folder.
void rolled_strip(const fs::path& dir, const std::string& control) {
    const double E = 2e11, NU = 0.3, H = 0.01, L = 0.1, B = 0.02, KAPPA = 20;
    const verify::Lattice lat{5, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return verify::Vec3{s * L, t * B, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    verify::Stage st;
    st.npt = 2;
    st.ccarga[1] = 0.5;
    for (int j = 0; j < lat.nj(); ++j) verify::add_fix(st.shell_fix, lat.node(0, j), verify::held_slots({1, 2, 3, 5, 6, 7}));
    const double m0 = E * H * H * H / (12 * (1 - NU * NU)) * KAPPA * B;
    const double w[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    for (int j = 0; j < lat.nj(); ++j) {
        std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
        v[4] = -m0 * w[j];
        st.loads[lat.node(lat.ni() - 1, j)] = v;
    }
    m.stages = {st};
    verify::ShellSections sec;
    sec.materials = {verify::isotropic_shell(E, NU)};
    std::vector<verify::ShellLayer> ls;
    for (int k = 0; k < 3; ++k) ls.push_back({H / 3, -H / 2 + H / 3 * (k + 0.5), 1});
    sec.types = {ls};
    verify::write_model(dir, m);
    verify::write_shell_sections(dir, sec);
    std::ofstream(dir / "controle.txt") << control;
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(dir.string());
    c->io.capture_console((dir / "console.txt").string());
    driver::analise(*c);
    c->io.flush_all();
}

// No point of the strip yields: its iterations are those of a run without the search, to the bit,
// though the first corrections of a large rotation leave much of the energy along them.
TEST(LineSearch, ElasticRunsGiveTheSameFilesAsWithout) {
    testfiles::TempDir on("line_search_on"), off("line_search_off");
    rolled_strip(on.p, "plasticity return-mapping\n");
    rolled_strip(off.p, "plasticity return-mapping\nline-search off\n");
    int files = 0;
    for (const auto& f : fs::directory_iterator(off.p)) {
        const auto name = f.path().filename().string();
        if (name == "controle.txt" || name == "console.txt") continue;
        EXPECT_EQ(testfiles::read_text(on.p / name), testfiles::read_text(f.path())) << name;
        ++files;
    }
    EXPECT_GT(files, 3);
    int steps = 0;
    for (const auto& l : testfiles::read_lines(on.p / "console.txt")) {
        EXPECT_FALSE(has(l, "line search")) << l;
        steps += has(l, "numero de iteracoes");
    }
    EXPECT_EQ(steps, 2);
}

}  // namespace
