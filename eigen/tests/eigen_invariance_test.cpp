// What must not depend on the eigen-analyses or on how a run is made: the time history after an
// analysis (the analysis leaves the run's state as it found it), the thread count, the unit system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "eigen/tests/eigen_runs.hpp"

namespace fs = std::filesystem;
using eigentest::read_modes;
using eigentest::write_control;

namespace {

struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("eigen_invariance_test") {}
};

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A simply supported plate (a = 10 m, h = 0.05 m, steel) on 4 x 4 cells, in metres, newtons and
// kilograms (scale 1) or in millimetres, newtons and tonnes (lengths times 1000, moduli over 1e6,
// densities over 1e12); a dynamic stage of 6 steps under a uniform pressure.
void write_plate(const fs::path& dir, double mm) {
    const double a = 10 * mm, h = 0.05 * mm, E = 200e9 / (mm * mm), rho = 8000 / (mm * mm * mm * mm);
    const verify::Lattice lat{4, 4};
    verify::Model m = eigentest::lattice_shell_model(
        lat, verify::lattice_nodes(lat, [&](double s, double t) { return verify::Vec3{s * a, t * a, 0}; }));
    verify::Stage s;
    s.npt = 6;
    s.gama = 0.5;
    s.beta = 0.25;
    s.dt = 0.02;
    s.ccarga[0] = 1.0;
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i)
            if (i == 0 || j == 0 || i == lat.ni() - 1 || j == lat.nj() - 1)
                s.shell_fix[lat.node(i, j)] = eigentest::held({1, 2, 3}, 7);
    verify::add_uniform_pressure(m, s, 1000.0 / (mm * mm));
    m.stages.push_back(s);
    verify::write_model(dir, m);
    verify::write_shell_sections(dir, verify::ShellSections{{{verify::ShellLayer{h, 0.0, 1}}},
                                                            {verify::isotropic_shell(E, 0.3, rho)}});
}

int run_with_threads(const fs::path& dir, int threads) {
    const std::string cmd = "cd '" + dir.string() + "' && OMP_NUM_THREADS=" + std::to_string(threads) + " '" +
                            SOLVER_EXE + "' > console.out 2>&1";
    return std::system(cmd.c_str());
}

}  // namespace

// The time history of a run that asks for frequencies at the start and at the end of its stage is
// the one of the run without them, to the byte; the mode files are the same bytes at 1 and 3
// threads.
TEST(EigenInvariance, TimeHistoryAndThreadsUnchanged) {
    TempDir plain, asked, asked3;
    for (const auto* d : {&plain, &asked, &asked3}) write_plate(d->p, 1.0);
    write_control(asked.p, "frequencies 4\nfrequencies 3 end 1\nbuckling 2 end 1\n");
    write_control(asked3.p, "frequencies 4\nfrequencies 3 end 1\nbuckling 2 end 1\n");
    ASSERT_EQ(run_with_threads(plain.p, 1), 0);
    ASSERT_EQ(run_with_threads(asked.p, 1), 0);
    ASSERT_EQ(run_with_threads(asked3.p, 3), 0);
    for (const char* f : {"desnov.txt", "esforcos1.txt", "esforcos2.txt"})
        EXPECT_EQ(file_text(plain.p / f), file_text(asked.p / f)) << f;
    for (const char* f : {"modes.txt", "modes_end_1.txt", "buckling_end_1.txt"}) {
        EXPECT_FALSE(file_text(asked.p / f).empty()) << f;
        EXPECT_EQ(file_text(asked.p / f), file_text(asked3.p / f)) << f;
    }
}

// The frequencies in metres and kilograms and in millimetres and tonnes: the same in hertz (to
// rounding), the first mode's modal mass in kilograms and tonnes.
TEST(EigenInvariance, UnitSystems) {
    TempDir si, mm;
    write_plate(si.p, 1.0);
    write_plate(mm.p, 1000.0);
    write_control(si.p, "frequencies 5\n");
    write_control(mm.p, "frequencies 5\n");
    ASSERT_EQ(run_with_threads(si.p, 1), 0);
    ASSERT_EQ(run_with_threads(mm.p, 1), 0);
    const auto a = read_modes(si.p / "modes.txt"), b = read_modes(mm.p / "modes.txt");
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(b[k].frequency / a[k].frequency, 1.0, 1e-9) << k;
    EXPECT_NEAR(b[0].modal_mass[2] * 1000 / a[0].modal_mass[2], 1.0, 1e-6);
}
