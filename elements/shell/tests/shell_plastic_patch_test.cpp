// A membrane patch (1 m square, 2 cubic triangles, h = 0.01) strained past yield and back to zero
// strain under the return mapping: the force lists of every node hold the stress the points keep
// after unloading (the residual stress of the cycle), not zero and not another point's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "materials/tests/plastic_runs.hpp"
#include "verification/model_files.hpp"
#include "verification/plane_stress_j2.hpp"

namespace {

using verify::Vec3;

const double E = 2e11, SY = 2e7, ET = E / 20, H = 0.01, PEAK = 1e-3;

struct PatchLists {
    std::vector<double> n11, n22;  // normalx, normaly over h at every node, after the last step
};

// Every node's in-plane displacement prescribed: principal strains a11 e, a22 e with e going
// 0 -> PEAK in n steps and back to 0 in n steps; the plane stress of the shell from its free
// thickness parameter.
PatchLists run_patch(double nu, double a11, double a22, int n, const std::string& name) {
    const verify::Lattice lat{1, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [](double x, double y) { return Vec3{x, y, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.cube_half = 1e6;
    m.tol = 1e-9;
    std::vector<verify::Stage> legs(2);
    const double c0[2] = {0, 1}, c1[2] = {1.0 / n, -1.0 / n};
    for (int k = 0; k < 2; ++k) {
        legs[k].npt = n;
        legs[k].gama = 1.0;
        legs[k].cbase[0] = c0[k] * PEAK;
        legs[k].cbase[1] = c1[k] * PEAK;
    }
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i) {
            const int nd = lat.node(i, j);
            const auto& x = m.nodes[static_cast<std::size_t>(nd - 1)];
            verify::add_fix(legs[0].shell_fix, nd, verify::held_slots({1, 2, 3, 5, 6}));
            legs[0].shell_settle[nd] = {a11 * x.x, a22 * x.y, 0, 0, 0, 0, 0};
        }
    m.stages = legs;
    verify::ShellSections sec;
    auto mat = verify::isotropic_shell(E, nu);
    const double ey = SY / E;
    mat.curve = {{SY, ey}, {SY + ET * (0.1 - ey), 0.1}};
    sec.materials = {mat};
    sec.types = {{verify::ShellLayer{H, 0.0, 1}}};
    testfiles::TempDir tmp(name);
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    plasticruns::run(tmp.p);
    const auto v = plasticruns::read_viewer(tmp.p / "esforcos1.txt");
    PatchLists r;
    for (double x : v.list("normalx", 2 * n)) r.n11.push_back(x / H);
    for (double x : v.list("normaly", 2 * n)) r.n22.push_back(x / H);
    EXPECT_EQ(r.n11.size(), m.nodes.size()) << name;
    EXPECT_EQ(r.n22.size(), m.nodes.size()) << name;
    return r;
}

struct Case {
    const char* name;
    double nu, a11, a22;
};

// The residual stress at zero strain of J2 with isotropic hardening (the independent plane-stress
// integration of the verification cases), and the lists at every one of the 10 nodes. Equibiaxial
// strain is a proportional path, on which the backward-Euler return is exact whatever the step:
// every node within 0.5 % of the peak stress of the reference. Uniaxial strain turns along the
// yield surface, where the return's step error stays (a few per cent at 5 steps a leg): every node
// within 0.5 % of the peak of the nodes' mean (they hold the points' own state), the mean of the
// sign and size of the reference within 10 %.
TEST(ShellPlasticPatch, ListsAfterUnloadingToZeroStrainHoldTheResidualStressAtEveryNode) {
    const Case cases[] = {{"equibiaxial, nu = 0", 0.0, 1, 1},
                          {"equibiaxial, nu = 0.3", 0.3, 1, 1},
                          {"uniaxial, nu = 0", 0.0, 1, 0},
                          {"uniaxial, nu = 0.3", 0.3, 1, 0}};
    const int n = 5;
    for (const auto& k : cases) {
        const auto r = run_patch(k.nu, k.a11, k.a22, n, "shell_plastic_patch");
        std::vector<double> ep, sg;
        verify::hardening_points({{SY, SY / E}, {SY + ET * (0.1 - SY / E), 0.1}}, ep, sg);
        verify::PlaneStressJ2 ref{E, k.nu, ep, sg};
        double peak = 0;
        for (int st = 1; st <= n; ++st) {
            const auto s = ref.to(k.a11 * PEAK * st / n, k.a22 * PEAK * st / n);
            peak = std::max({peak, std::fabs(s[0]), std::fabs(s[1])});
        }
        std::array<double, 2> want{};
        for (int st = n - 1; st >= 0; --st) want = ref.to(k.a11 * PEAK * st / n, k.a22 * PEAK * st / n);
        ASSERT_GT(std::fabs(want[0]), 0.5 * SY) << k.name;  // the cycle leaves a residual stress
        const bool proportional = k.a11 == k.a22;
        for (int comp = 0; comp < 2; ++comp) {
            const auto& l = comp == 0 ? r.n11 : r.n22;
            double mean = 0;
            for (double x : l) mean += x;
            mean /= static_cast<double>(l.size());
            for (std::size_t i = 0; i < l.size(); ++i) {
                const double target = proportional ? want[comp] : mean;
                EXPECT_NEAR(l[i], target, 0.005 * peak) << k.name << ", list " << (comp ? "normaly" : "normalx") << ", node " << i + 1;
            }
            std::printf("%s, component %d: nodes' mean %.5e, J2 %.5e, peak %.5e\n", k.name, comp + 1, mean, want[comp], peak);
            if (!proportional) {
                EXPECT_NEAR(mean, want[comp], 0.1 * std::fabs(want[comp]) + 0.005 * peak) << k.name << ", component " << comp + 1;
            }
        }
    }
}

}  // namespace
