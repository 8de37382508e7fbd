// Arc-length control of a static stage in whole runs of the built program: the shallow two-bar
// (von Mises) truss of frame elements, followed through its limit point and its snap to the
// mirrored state, against the closed form of a bar whose material is linear in the Green strain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"
#include "driver/tests/truss_fixture.hpp"

#ifdef SOLVER_EXE
namespace {

using namespace truss_fixture;

}  // namespace

// The path from the unloaded truss through its limit point, the flat state, the mirrored limit
// point and on to the mirrored state: every increment's load against the closed form at its
// deflection, the largest load against P_max, and the path passes the mirrored state (w = 2h),
// which load control, ending at the limit point, cannot reach.
TEST(ArcLength, VonMisesTrussThroughItsSnapAgainstTheClosedForm) {
    const testfiles::TempDir d("path_control_test");
    const Path p = run_truss(d.p, "arclength 1 0.5 increments 400 node 7 3 value -25 largest 0.5", Pmax / 2);
    ASSERT_EQ(p.status, 0) << p.console.substr(p.console.size() > 3000 ? p.console.size() - 3000 : 0);
    ASSERT_GT(p.w.size(), 10u);
    if (std::getenv("PATH_TEST_PRINT"))
        for (std::size_t k = 0; k < p.w.size(); ++k) std::printf("%g %g %g\n", p.w[k], p.P[k], closed_form(p.w[k]));
    std::size_t top = 0, bottom = 0;
    for (std::size_t k = 0; k < p.w.size(); ++k) {
        EXPECT_NEAR(p.P[k], closed_form(p.w[k]), 0.005 * Pmax) << "increment " << k + 1 << ", w = " << p.w[k];
        if (p.w[k] > 2 * h) continue;
        if (p.P[k] > p.P[top]) top = k;
        if (p.P[k] < p.P[bottom]) bottom = k;
    }
    // The limit loads: the extreme of the parabola through the largest (smallest) increment and
    // its two neighbours, in the load against the deflection.
    auto vertex = [&](std::size_t k) {
        const double x0 = p.w[k - 1], x1 = p.w[k], x2 = p.w[k + 1], y0 = p.P[k - 1], y1 = p.P[k], y2 = p.P[k + 1];
        const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1), c2 = (d12 - d01) / (x2 - x0);
        const double c1 = d01 - c2 * (x0 + x1), c0 = y0 - c1 * x0 - c2 * x0 * x0;
        const double xv = -c1 / (2 * c2);
        return c0 + c1 * xv + c2 * xv * xv;
    };
    ASSERT_GT(top, 0u);
    ASSERT_GT(bottom, top);
    EXPECT_NEAR(vertex(top), Pmax, 0.005 * Pmax);
    EXPECT_NEAR(vertex(bottom), -Pmax, 0.005 * Pmax);
    // Past the mirrored state w = 2h, where the load is zero again and grows.
    EXPECT_GE(p.w.back(), 25.0);
}

#endif
