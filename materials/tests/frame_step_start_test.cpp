// The tangent of a yielded frame point at the first iteration of a step (return mapping): at the
// state the last step accepted (its trial on the surface within the last correction) the elastic
// one, the return's tangent for a nil increment; pushed beyond the surface at the step's start (a
// prescribed jump), and in the later iterations, the consistent tangent of the return, which for a
// uniaxial fibre of linear hardening is the curve's tangent modulus.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "materials/tests/point_bench.hpp"

namespace {

using pointbench::Kind;
using pointbench::PointBench;

const double E = 2e11, SY = 2e7, EY = SY / E, ET = E / 20;
// (The criterion tables hold the deviatoric form's 2/3 and 1/3 in single precision, as the section
// readers form them: a uniaxial fibre meets its curve to about 2e-8; the tolerances allow 1e-7 of
// the stress and 1e-8 of E.)

std::array<double, 6> axial(double e) { return {e, 0, 0, 0, 0, 0}; }

TEST(FrameStepStart, FirstIterationAtTheAcceptedStateTakesTheElasticTangent) {
    PointBench p(Kind::Frame);
    // Bilinear, the same in tension and compression, nu = 0: a uniaxial fibre.
    const double e2 = 0.1, s2 = SY + ET * (e2 - EY);
    p.material(pointbench::isotropo(E, 0.0, {{SY, EY, SY, EY}, {s2, e2, s2, e2}}));
    auto& c = p.c();
    c.mat.law = 1;
    auto& mt = p.mat();
    // Step 1: pulled to 3 yield strains.
    c.drv.passo = 1;
    p.evaluate_set_point(1, axial(3 * EY));
    const double s1 = mt.tens(1);
    EXPECT_NEAR(s1, SY + ET * 2 * EY, 1e-7 * SY);  // the curve, by hand
    EXPECT_NEAR(mt.dtan(1, 1), ET, 1e-8 * E);

    // Step 2 starts where step 1 ended, up to a last correction of 1e-7 of the strain.
    c.drv.passo = 2;
    const double lag = 3 * EY * (1 + 1e-7);
    p.evaluate_set_point(0, axial(lag));
    EXPECT_EQ(mt.dtan(1, 1), mt.dmat1(1, 1));
    // The stress is the return's: on the curve at the lagging strain.
    EXPECT_NEAR(mt.tens(1), s1 + ET * (lag - 3 * EY), 1e-7 * SY);
    // Its next iteration at the same strain: the return's consistent tangent.
    p.evaluate_set_point(1, axial(lag));
    EXPECT_NEAR(mt.dtan(1, 1), ET, 1e-8 * E);

    // Step 3 starts by a jump of half a yield strain (a prescribed displacement): the return's
    // tangent from the first iteration on.
    c.drv.passo = 3;
    p.evaluate_set_point(0, axial(lag + 0.5 * EY));
    EXPECT_NEAR(mt.dtan(1, 1), ET, 1e-8 * E);
    EXPECT_NEAR(mt.tens(1), s1 + ET * (lag + 0.5 * EY - 3 * EY), 1e-7 * SY);

    // Step 4 unloads: elastic, in either iteration.
    c.drv.passo = 4;
    const double back = lag + 0.5 * EY - 0.5 * EY;
    for (int ia : {0, 1}) {
        p.evaluate_set_point(ia, axial(back));
        EXPECT_EQ(mt.dtan(1, 1), mt.dmat1(1, 1));
        EXPECT_NEAR(mt.tens(1), s1 + ET * (lag + 0.5 * EY - 3 * EY) - E * 0.5 * EY, 1e-7 * SY);
    }
}

}  // namespace
