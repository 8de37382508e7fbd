// The return mapping on one thread and on eight: an elastic-plastic frame cantilever and shell
// strip, each loaded past yield and unloaded, give the same result files byte for byte and the same
// point histories bit for bit. The points are returned independently of one another inside the
// element pass, so the thread count must not reach the answer.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "driver/parallel_blas.hpp"
#include "model/context.hpp"
#include "verification/model_files.hpp"

namespace fs = std::filesystem;

namespace {

using verify::Vec3;

// Sets the thread count for the scope, and puts back the one before.
struct Threads {
    int before = omp_get_max_threads();
    explicit Threads(int n) { omp_set_num_threads(n); }
    ~Threads() { omp_set_num_threads(before); }
};

// Bilinear curve of the runs: E = 2e11, yield 2e7, tangent modulus E / 20.
const double E = 2e11, SY = 2e7, ET = E / 20;

std::vector<verify::CurveRow> bilinear() { return {{SY, SY / E}, {SY + ET * (0.1 - SY / E), 0.1}}; }

// Frame cantilever along z (L = 2, section 0.1 x 0.05, 4 cubic elements) under a tip load along x
// to 1.15 times its collapse load in 2 steps and back to zero in 2 steps.
void write_frame(const fs::path& dir) {
    const double L = 2.0, B = 0.1, D = 0.05, PC = SY * D * B * B / 4 / L;
    verify::Model m;
    m.ndofp = 12;
    m.itmax = 30;
    m.tol = 1e-8;
    m.keys = {Vec3{10, 0, 1}};
    const int ne = 4;
    for (int k = 0; k <= 3 * ne; ++k) m.nodes.push_back(Vec3{0, 0, L * k / (3 * ne)});
    for (int e = 0; e < ne; ++e) {
        verify::FrameElement f;
        for (int a = 0; a < 4; ++a) f.nodes[static_cast<std::size_t>(a)] = 3 * e + a + 1;
        m.frames.push_back(f);
    }
    m.cube_half = 1e3;
    verify::Stage up;
    up.npt = 2;
    up.ccarga[0] = 0.0;
    up.ccarga[1] = 1.15 / 2;
    up.frame_fix[1] = verify::held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
    std::vector<double> row(static_cast<std::size_t>(m.ndofp), 0.0);
    row[0] = PC;
    up.loads[3 * ne + 1] = row;
    verify::Stage down = up;
    down.frame_fix.clear();
    down.ccarga[0] = 1.15;
    down.ccarga[1] = -1.15 / 2;
    m.stages = {up, down};
    verify::write_model(dir, m);
    verify::FrameSection s{B, D, 8, 1, E, 0.0};
    s.curve = bilinear();
    verify::write_frame_sections(dir, {s});
    verify::write_springs(dir, {});
}

// Shell strip along x (0.1 x 0.02, h = 0.01, nu = 0.3, 3 layers of 3 points), clamped at x = 0 and
// bent by an end moment to 1.2 times its plastic moment in 2 steps and back to zero in 2 steps.
void write_shell(const fs::path& dir) {
    const double L = 0.1, B = 0.02, H = 0.01, MP = SY * H * H / 4;
    const verify::Lattice lat{4, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * L, t * B, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.tol = 1e-7;
    m.ng3 = 3;
    verify::Stage up;
    up.npt = 2;
    up.ccarga[0] = 0.0;
    up.ccarga[1] = 1.2 / 2;
    for (int j = 0; j < lat.nj(); ++j) verify::add_fix(up.shell_fix, lat.node(0, j), {1, j == 0 ? 1 : 0, 1, 0, 1, 1, 0});
    const double w[4] = {B / 8, 3 * B / 8, 3 * B / 8, B / 8};
    for (int j = 0; j < lat.nj(); ++j) {
        std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
        v[4] = -MP * w[j];
        up.loads[lat.node(lat.ni() - 1, j)] = v;
    }
    verify::Stage down = up;
    down.shell_fix.clear();
    down.ccarga[0] = 1.2;
    down.ccarga[1] = -1.2 / 2;
    m.stages = {up, down};
    verify::ShellSections sec;
    auto mat = verify::isotropic_shell(E, 0.3);
    mat.curve = bilinear();
    sec.materials = {mat};
    std::vector<verify::ShellLayer> ls;
    for (int k = 0; k < 3; ++k) ls.push_back({H / 3, -H / 2 + H / 3 * (k + 0.5), 1});
    sec.types = {ls};
    verify::write_model(dir, m);
    verify::write_shell_sections(dir, sec);
}

// Every file a run left in its folder, by name, but its console (it carries the clock); saida's
// line on the factorisation's threads, which names the thread count, is left out.
std::vector<std::pair<std::string, std::string>> result_files(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file() && f.path().filename() != "console.txt")
            files.emplace_back(f.path().filename().string(), testfiles::read_text(f.path()));
    for (auto& [name, text] : files) {
        const std::size_t at = text.find(std::string("\n ") + driver::kFactorisationCaption);
        if (name == "saida" && at != std::string::npos) text.erase(at, text.find('\n', at + 1) - at);
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct ThreadRun {
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<double> histories;  // every point's plastic strain, hardening and equivalent stress
    double plastic = 0.0;           // largest accumulated plastic strain of any point
};

ThreadRun run_on(void (*write)(const fs::path&), int threads, const std::string& name) {
    testfiles::TempDir tmp(name);
    write(tmp.p);
    std::ofstream(tmp.p / "controle.txt") << "plasticity return-mapping\n";
    Threads t(threads);
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(tmp.p.string());
    c->io.capture_console((tmp.p / "console.txt").string());
    driver::analise(*c);
    c->io.flush_all();
    ThreadRun r;
    r.files = result_files(tmp.p);
    const auto& s = c->mat;
    for (const auto* a : {&s.eref_c.raw(), &s.eref_p.raw()}) r.histories.insert(r.histories.end(), a->begin(), a->end());
    for (const auto* a : {&s.hisc1.raw(), &s.hisc2.raw(), &s.hisp1.raw(), &s.hisp2.raw()}) {
        r.histories.insert(r.histories.end(), a->begin(), a->end());
    }
    for (const auto* a : {&s.hisc2.raw(), &s.hisp2.raw()})
        for (double v : *a) r.plastic = std::max(r.plastic, std::fabs(v));
    return r;
}

}  // namespace

TEST(PlasticThreads, ReturnMappingRunsGiveTheSameBitsOnOneAndEightThreads) {
    struct Case {
        std::string name;
        void (*write)(const fs::path&);
    };
    const std::vector<Case> cases = {{"frame cantilever", write_frame}, {"shell strip", write_shell}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        const ThreadRun one = run_on(cs.write, 1, "plastic_threads_1");
        const ThreadRun eight = run_on(cs.write, 8, "plastic_threads_8");
        // The points yielded well past the yield strain (1e-4): the plastic path ran.
        EXPECT_GT(one.plastic, 1e-4);
        ASSERT_EQ(one.files.size(), eight.files.size());
        EXPECT_GE(one.files.size(), 5u);
        for (std::size_t i = 0; i < one.files.size(); ++i) {
            EXPECT_EQ(eight.files[i].first, one.files[i].first);
            EXPECT_TRUE(eight.files[i].second == one.files[i].second) << one.files[i].first << " differs";
        }
        EXPECT_TRUE(one.histories == eight.histories);
    }
}
