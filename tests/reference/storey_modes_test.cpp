// The sample storey of examples/generators, through sectionprep, modelgen and solver: its natural
// frequencies, and a time history started from its first mode (`imperfection`) that oscillates at
// the first frequency, two computations of the program that meet only through the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.hpp"
#include "test_files.hpp"
#include "verification/mode_reader.hpp"
#include "verification/run.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = SOURCE_DIR;

// The model file's lines (its captions are Latin-1 text, kept as bytes).
std::vector<std::string> lines_of(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Index of the first line that holds `caption`.
std::size_t caption(const std::vector<std::string>& lines, const std::string& text) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].find(text) != std::string::npos) return k;
    ADD_FAILURE() << "no line holds '" << text << "'";
    return 0;
}

}  // namespace

TEST(GeneratorSamples, StoreyFrequenciesAndAFreeVibrationInItsFirstMode) {
    const fs::path samples = kSource / "examples" / "generators";
    testfiles::TempDir dir("reference_storey_modes");
    for (const char* f : {"arqgera.txt", "arqbarra.txt", "sec_casca.txt", "mola.txt"})
        fs::copy_file(samples / f, dir.p / f);
    for (const char* exe : {SECTIONPREP_EXE, MODELGEN_EXE}) ASSERT_EQ(testfiles::run_child(dir.p, exe).status, 0) << exe;
    fs::rename(dir.p / "saidamult.txt", dir.p / "pavimento.txt");
    fs::rename(dir.p / "secaobarras.txt", dir.p / "sec_portico.txt");
    // First the frequencies of the model as modelgen writes it.
    std::ofstream(dir.p / "controle.txt") << "frequencies 4\n";
    ASSERT_EQ(testfiles::run_child(dir.p, SOLVER_EXE).status, 0) << testfiles::read_text(dir.p / "console.err");
    const auto modes = verify::read_modes(dir.p / "modes.txt");
    ASSERT_EQ(modes.size(), 4u);
    const double f1 = modes[0].frequency;
    ASSERT_GT(f1, 0.0);
    // The first mode sways the storey: most of its effective mass lies in the plane.
    EXPECT_GT(modes[0].modal_mass[0] + modes[0].modal_mass[1], 1e3 * modes[0].modal_mass[2]);
    // Then its stage turned into a free vibration: the load laws 0, the trapezoidal rule with
    // dt = T1 / 40 over 84 steps, started from mode 1.
    auto lines = lines_of(dir.p / "pavimento.txt");
    for (const char* law : {"comportamento temporal da carga", "com tem da carg dis", "comp temp da car dist"}) {
        const std::size_t k = caption(lines, law) + 1;
        std::istringstream s(lines[k]);
        std::string w, zeros;
        while (s >> w) zeros += " 0";
        lines[k] = zeros;
    }
    const int per = 40, steps = 2 * per + 4;
    const double dt = 1.0 / f1 / per;
    {
        std::ostringstream s;
        s.precision(17);
        s << "0.25 0.5 " << dt;
        lines[caption(lines, "beta, gama, dt") + 1] = s.str();
        const std::size_t k = caption(lines, "num dt") + 1;
        std::istringstream c(lines[k]);
        std::vector<std::string> v;
        for (std::string w; c >> w;) v.push_back(w);
        ASSERT_EQ(v.size(), 4u);
        v[2] = std::to_string(steps);
        lines[k] = v[0] + " " + v[1] + " " + v[2] + " " + v[3];
    }
    {
        std::ofstream out(dir.p / "pavimento.txt", std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
    }
    const double amp = 1e-4;
    std::ofstream(dir.p / "controle.txt") << "frequencies 1\nimperfection 1 frequencies 1 " << amp << " displaced\n";
    ASSERT_EQ(testfiles::run_child(dir.p, SOLVER_EXE).status, 0) << testfiles::read_text(dir.p / "console.err");
    const auto shape = verify::read_modes(dir.p / "modes.txt");
    ASSERT_EQ(shape.size(), 1u);
    // The node of the largest translation and its direction in the mode.
    std::size_t big = 0;
    double ux = 0, uy = 0;
    for (std::size_t n = 0; n < shape[0].nodes.size(); ++n) {
        const auto& v = shape[0].nodes[n];
        if (std::hypot(v[0], v[1]) > std::hypot(ux, uy)) big = n, ux = v[0], uy = v[1];
    }
    const auto dumps = verify::read_dumps(dir.p / "saida", (int)shape[0].nodes.size());
    ASSERT_EQ((int)dumps.size(), steps);
    // Its sway along the mode's direction, about the middle of its range.
    std::vector<double> t, d;
    for (const auto& dp : dumps) {
        t.push_back(dp.step * dt);
        d.push_back(dp.values[big][0] * ux + dp.values[big][1] * uy);
    }
    const double mid = (*std::max_element(d.begin(), d.end()) + *std::min_element(d.begin(), d.end())) / 2;
    std::vector<double> cross;
    for (std::size_t k = 1; k < d.size(); ++k)
        if ((d[k - 1] > mid) != (d[k] > mid))
            cross.push_back(t[k - 1] + (t[k] - t[k - 1]) * (d[k - 1] - mid) / (d[k - 1] - d[k]));
    ASSERT_GE(cross.size(), 3u);
    // Zero crossings at T / 4 and 3 T / 4; the trapezoidal rule's elongation removed.
    const double T = cross[2] - cross[0], wc = 2 * 3.14159265358979323846 / T;
    const double f = 2.0 / dt * std::tan(wc * dt / 2) / (2 * 3.14159265358979323846);
    EXPECT_NEAR(f / f1, 1.0, 1e-3);
    EXPECT_NEAR(cross[0] / (T / 4), 1.0, 0.02);
}
