// Time stepping through predictor, Newton iterations and corrector with a test-only element:
// lumped masses on springs to ground (linear or with a cubic term) and between equations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "driver/impact.hpp"
#include "driver/newmark.hpp"
#include "driver/newton.hpp"
#include "timeloop_fixture.hpp"

namespace {

struct Spring {
    int a, b;  // equations; b = 0: spring to ground on a
    double k, alpha;
};

struct TestSystem {
    std::vector<double> mass;  // per equation (index 1..ndof)
    std::vector<Spring> springs;
    std::vector<double> kt;    // dense tangent, ndof x ndof
    std::vector<double> norms; // erro seen at the start of each iteration after the first
    double fixed_increment = 0;  // non-zero: the solver returns this increment on every free equation
};

TestSystem* sys = nullptr;

// Internal plus inertia forces and the tangent, as the element routines form them.
void test_assemble(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    const long n = m.ndof;
    if (d.ia > 0) sys->norms.push_back(d.erro);
    sys->kt.assign(n * n, 0.0);
    auto K = [&](long i, long j) -> double& { return sys->kt[(i - 1) * n + (j - 1)]; };
    const double cm = 1.0 / (d.beta * d.dt * d.dt);
    for (long i = 1; i <= n; ++i) {
        c.drv.fint(i) = sys->mass[i] * (c.drv.qcur(i) * cm - c.drv.qn(i));
        K(i, i) += sys->mass[i] * cm;
    }
    for (const auto& s : sys->springs) {
        double u = c.drv.qcur(s.a) - m.q0(s.a);
        if (s.b) u -= c.drv.qcur(s.b) - m.q0(s.b);
        const double f = s.k * (u + s.alpha * u * u * u);
        const double kk = s.k * (1.0 + 3.0 * s.alpha * u * u);
        c.drv.fint(s.a) += f;
        K(s.a, s.a) += kk;
        if (s.b) {
            c.drv.fint(s.b) -= f;
            K(s.b, s.b) += kk;
            K(s.a, s.b) -= kk;
            K(s.b, s.a) -= kk;
        }
    }
}

// Dense solve on the equations whose code is not 1 (prescribed ones have no matrix entry).
void test_solve(Ctx& c) {
    auto& m = c.mdl;
    const long n = m.ndof;
    std::vector<long> fr;
    for (long i = 1; i <= n; ++i)
        if (c.drv.dof_fixed(i) != 1) fr.push_back(i);
    if (sys->fixed_increment != 0) {
        for (long i : fr) c.drv.dx(i) = sys->fixed_increment;
        return;
    }
    const size_t f = fr.size();
    std::vector<double> a(f * f), b(f);
    for (size_t r = 0; r < f; ++r) {
        b[r] = c.drv.dx(fr[r]);
        for (size_t s = 0; s < f; ++s) a[r * f + s] = sys->kt[(fr[r] - 1) * n + (fr[s] - 1)];
    }
    for (size_t p = 0; p < f; ++p)
        for (size_t r = p + 1; r < f; ++r) {
            const double l = a[r * f + p] / a[p * f + p];
            for (size_t s = p; s < f; ++s) a[r * f + s] -= l * a[p * f + s];
            b[r] -= l * b[p];
        }
    for (size_t p = f; p-- > 0;) {
        double s = b[p];
        for (size_t q = p + 1; q < f; ++q) s -= a[p * f + q] * b[q];
        b[p] = s / a[p * f + p];
    }
    for (size_t r = 0; r < f; ++r) c.drv.dx(fr[r]) = b[r];
}

std::unique_ptr<Ctx> test_model(const std::vector<int>& ndofn, TestSystem& ts, const std::string& name) {
    auto c = tl::make_model(ndofn);
    ts.mass.assign(c->mdl.ndof + 1, 0.0);
    sys = &ts;
    c->drv.rt.assemble = test_assemble;
    c->drv.rt.solve = test_solve;
    c->io.capture_console(tl::tmpdir(name) + "/console.txt");
    c->drv.beta = 0.25;
    c->drv.gama = 0.5;
    return c;
}

// The step sequence of the main program.
void run_steps(Ctx& c, int npt, const std::function<void(Ctx&)>& after = {}) {
    auto& m = c.mdl;
    for (int ip = 1; ip <= npt; ++ip) {
        c.drv.ipasso = ip;
        c.drv.passo += 1;
        driver::predictor(c);
        driver::newton_iterations(c);
        driver::corrector(c);
        for (long i = 1; i <= m.ndof; ++i) c.drv.dxstep(i) = c.drv.qcur(i) - c.drv.xprev(i);
        if (after) after(c);
    }
}

}  // namespace

TEST(TimeLaws, TableOfCoefficientsAndTimes) {
    struct Case {
        std::vector<double> cf;  // c1..c11
        double t, f;             // values worked out by hand
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2.5, 0.0},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7.0, 1.0},
        {{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3.0, 6.0},
        {{0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0, 0}, 4.0, 8.0},
        {{0, 0, 0, 3, pi / 2, 0, 0, 0, 0, 0, 0}, 1.0, 3.0},   // 3 sin(pi/2)
        {{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, 9.0, 2.0},        // 2 cos(0)
        {{0, 0, 0, 0, 0, -1, pi, 0, 0, 0, 0}, 1.0, 1.0},      // -cos(pi)
        {{0, 0, 0, 0, 0, 0, 0, 1, std::log(2.0), 0, 0}, 3.0, 8.0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0}, 5.0, -1.0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 4, -std::log(2.0)}, 2.0, 1.0},
        // 1 + 2*0.5 + 4*0.25 + 2*sin(pi/6... at t=0.5 with c5=pi/3 -> sin(pi/6)=0.5) + cos(0) + 0 + 0
        {{1, 2, 4, 2, pi / 3, 1, 0, 0, 0, 0, 0}, 0.5, 1 + 1 + 1 + 1 + 1},
        // a term whose coefficient is 0 is 0, also where the rest of it overflows: 0.25 t at t = 2,
        // with exp(800 t) = exp(1600) and exp(1e308 t) beyond the largest number, and sin and cos
        // of an angle that is no number
        {{0, 0.25, 0, 0, 0, 0, 0, 0, 800, 0, 0}, 2.0, 0.5},
        {{0, 0.25, 0, 0, 1e308, 0, 1e308, 0, 0, 0, 1e308}, 2.0, 0.5},
    };
    for (const auto& cs : cases) {
        fort::FFixed<double, 11> cf;
        for (int k = 1; k <= 11; ++k) cf(k) = cs.cf[k - 1];
        EXPECT_NEAR(driver::time_law_value(cf, cs.t), cs.f, 1e-14) << cs.t;
    }
}

TEST(TimeLaws, NonFiniteLawStopsNamingLawStageAndStep) {
    // t = ipasso*dt = 8*0.1 = 0.8: exp(1000 t) = exp(800) overflows (above exp(709.78)); 1 times it
    // minus 1 times it is not a number, 2 times it is infinite. At t = 0.7, exp(700) = 1.0e304 is
    // still finite.
    struct Law {
        fort::FFixed<double, 11> driver::DriverState::*law;
        double c8, c10;  // the exponentials' coefficients, each with the exponent 1000
        const char* what;
    };
    const Law laws[] = {
        {&driver::DriverState::cbase, 1.0, -1.0,
         "the base movement law (cbase) of stage 3 is not a number at step 8 of the stage (step 21 of the run, t = 0.8)"},
        {&driver::DriverState::ccarga, 0.0, 2.0,
         "the nodal load law (ccarga) of stage 3 is infinite at step 8 of the stage (step 21 of the run, t = 0.8)"},
        {&driver::DriverState::cdist, -1.0, 0.0, "the shell distributed load law (cdist) of stage 3 is infinite"},
        {&driver::DriverState::cdistp, 1.0, -1.0, "the frame distributed load law (cdistp) of stage 3 is not a number"},
    };
    for (const auto& l : laws) {
        Ctx c;
        auto& d = c.drv;
        d.dt = 0.1;
        d.passo = 21;
        (d.*l.law)(8) = l.c8;
        (d.*l.law)(10) = l.c10;
        (d.*l.law)(9) = (d.*l.law)(11) = 1000.0;
        d.ipasso = 7;  // t = 0.7: finite
        EXPECT_NO_THROW(driver::check_time_laws(c, 3)) << l.what;
        d.ipasso = 8;
        try {
            driver::check_time_laws(c, 3);
            ADD_FAILURE() << l.what << ": no stop";
        } catch (const fort::FatalStop& e) {
            EXPECT_EQ(std::string(e.what()).rfind(l.what, 0), 0u) << e.what();
        }
    }
    // The follower laws do not act on the structure in this system and are not evaluated.
    Ctx c;
    c.drv.dt = 0.1;
    c.drv.ipasso = 8;
    c.drv.cncons(8) = c.drv.cdistnc(10) = 1.0;
    c.drv.cncons(9) = c.drv.cdistnc(11) = 1000.0;
    EXPECT_NO_THROW(driver::check_time_laws(c, 1));
}

TEST(NewmarkStep, PredictorLoadsAndPrescribedPositions) {
    TestSystem ts;
    auto c = test_model({3, 3}, ts, "pred");
    auto& m = c->mdl;
    auto& d = c->drv;
    d.beta = 0.3;
    d.gama = 0.6;
    d.dt = 0.5;
    d.ipasso = 2;  // t = 1
    for (long i = 1; i <= 6; ++i) {
        c->drv.qcur(i) = i;
        c->drv.vcur(i) = 0.1 * i;
        c->drv.acel(i) = -0.2 * i;
        m.q0(i) = 10.0 * i;
        c->drv.pnod(i) = 1.0;
        c->drv.pdist(i) = 2.0;
        c->drv.pdistp(i) = 4.0;
        c->drv.urec(i) = 0.5;
        c->drv.fext(i) = -7.0;
    }
    c->drv.dof_fixed(2) = 1;
    c->drv.dof_fixed(3) = 2;
    d.ccarga(1) = 3.0;  // f_c = 3
    d.cbase(2) = 2.0;   // f_b = 2t = 2
    d.cdist(3) = 1.0;   // f_d = t^2 = 1
    d.cdistp(6) = 0.5;  // f_p = 0.5 cos(0) = 0.5
    driver::predictor(*c);
    for (long i = 1; i <= 6; ++i) {
        const double q = i, v = 0.1 * i, a = -0.2 * i;
        EXPECT_NEAR(c->drv.qn(i), q / 0.3 / 0.25 + v / 0.3 / 0.5 + a * (0.5 / 0.3 - 1.0), 1e-13);
        EXPECT_NEAR(c->drv.rn(i), v + a * 0.4 * 0.5, 1e-14);
    }
    EXPECT_DOUBLE_EQ(c->drv.fext(1), 3.0 + 2.0 + 2.0);  // 1*3 + 2*1 + 4*0.5
    EXPECT_DOUBLE_EQ(c->drv.fext(2), -7.0);             // prescribed: not loaded
    EXPECT_DOUBLE_EQ(c->drv.qcur(2), 0.5 * 2.0 + 20.0);
    EXPECT_DOUBLE_EQ(c->drv.fext(3), -7.0);             // other code: neither loaded nor moved
    EXPECT_DOUBLE_EQ(c->drv.qcur(3), 3.0);
    // the predictor used the position before the prescribed value was set
    EXPECT_NEAR(c->drv.qn(2), 2.0 / 0.3 / 0.25 + 0.2 / 0.3 / 0.5 - 0.4 * (0.5 / 0.3 - 1.0), 1e-13);
}

// Free vibration of a mass on a linear spring with the average-acceleration rule: starting from
// rest position with velocity v0 (so the zero start acceleration is in equilibrium), the step
// recurrence is the trapezoidal rule, whose exact solution is u_n = (v0/w) sin(n th),
// v_n = v0 cos(n th), th = 2 atan(w h / 2): no amplitude decay, period stretched by w h / th.
TEST(NewmarkStep, AverageAccelerationMatchesClosedFormOverManySteps) {
    TestSystem ts;
    auto c = test_model({3}, ts, "linear");
    auto& m = c->mdl;
    const double mass = 2.0, k = 50.0, w = 5.0, h = 0.06, v0 = 1.3;
    ts.mass[1] = mass;
    ts.springs.push_back({1, 0, k, 0.0});
    m.q0(1) = 1.0;
    m.q0(2) = 2.0;
    m.q0(3) = 3.0;
    for (long i = 1; i <= 3; ++i) c->drv.qcur(i) = m.q0(i);
    c->drv.dof_fixed(2) = c->drv.dof_fixed(3) = 1;
    c->drv.vcur(1) = v0;
    c->drv.dt = h;
    const double th = 2.0 * std::atan(w * h / 2.0);
    double maxu = 0, maxdev = 0;
    run_steps(*c, 400, [&](Ctx& cc) {
        const int n = cc.drv.passo;
        const double u = cc.drv.qcur(1) - 1.0;
        EXPECT_NEAR(u, v0 / w * std::sin(n * th), 1e-11) << n;
        EXPECT_NEAR(cc.drv.vcur(1), v0 * std::cos(n * th), 1e-10) << n;
        EXPECT_NEAR(cc.drv.acel(1), -w * w * u, 1e-9) << n;
        EXPECT_EQ(cc.drv.ia, 4);  // converged at once, still four iterations
        maxu = std::max(maxu, std::fabs(u));
        maxdev = std::max(maxdev, std::fabs(u - v0 / w * std::sin(w * n * h)));
    });
    EXPECT_NEAR(maxu, v0 / w, 1e-4 * v0 / w);  // amplitude kept over ~19 periods
    EXPECT_GT(maxdev, 0.05 * v0 / w);           // the phase lag of the stretched period shows
    EXPECT_NEAR(w * h / th, 1.0 + (w * h) * (w * h) / 12.0, 1e-4);
}

// A hardening spring under a suddenly applied load: Newton's norms fall quadratically and the
// converged step satisfies the equation of motion.
TEST(NewtonIterations, NonlinearSpringConvergesQuadratically) {
    TestSystem ts;
    auto c = test_model({3}, ts, "nonlin");
    auto& m = c->mdl;
    const double mass = 1.0, k = 100.0, alpha = 50.0, P = 80.0;
    ts.mass[1] = mass;
    ts.springs.push_back({1, 0, k, alpha});
    for (long i = 1; i <= 3; ++i) m.q0(i) = c->drv.qcur(i) = 1.0;
    c->drv.dof_fixed(2) = c->drv.dof_fixed(3) = 1;
    c->drv.pnod(1) = P;
    c->drv.ccarga(1) = 1.0;
    c->drv.dt = 0.1;
    m.tol = 1e-300;  // never met: run to the limit
    m.itmax = 7;
    run_steps(*c, 1);
    ts.norms.push_back(c->drv.erro);
    // the norm reaches exactly zero before the limit of 8, which ends the step
    EXPECT_LE(c->drv.ia, 8);
    EXPECT_EQ(ts.norms.back(), 0.0);
    int checked = 0;
    for (size_t i = 0; i + 1 < ts.norms.size(); ++i) {
        const double e0 = ts.norms[i], e1 = ts.norms[i + 1];
        if (e0 < 1e-2 && e1 > 1e-13) {
            EXPECT_GT(std::log(e1) / std::log(e0), 1.8) << e0 << " -> " << e1;
            ++checked;
        }
    }
    EXPECT_GE(checked, 2);
    const double u = c->drv.qcur(1) - 1.0;
    EXPECT_NEAR(mass * c->drv.acel(1) + k * (u + alpha * u * u * u), P, 1e-9);
}

TEST(NewtonIterations, IterationCountsFollowTheLimitRule) {
    struct Case {
        int written;     // iteration limit as written in the model file
        double inc;      // 0: the linear system converges at once; else a fixed non-zero increment
        int expected;
    };
    const Case cases[] = {{0, 0, 4}, {-3, 0, 4}, {4, 0, 4}, {10, 0, 4}, {0, 1e-3, 4}, {4, 1e-3, 4}, {10, 1e-3, 10}};
    for (const auto& cs : cases) {
        TestSystem ts;
        auto c = test_model({3}, ts, "count");
        auto& m = c->mdl;
        ts.mass[1] = ts.mass[2] = ts.mass[3] = 1.0;
        ts.springs.push_back({1, 0, 10.0, 0.0});
        ts.fixed_increment = cs.inc;
        for (long i = 1; i <= 3; ++i) m.q0(i) = c->drv.qcur(i) = 1.0;
        m.itmax = cs.written - 1;
        m.tol = 1e-8;
        c->drv.dt = 0.1;
        run_steps(*c, 1);
        EXPECT_EQ(c->drv.ia, cs.expected) << cs.written << " " << cs.inc;
        // one console line per iteration, counting from 0; then, when the fixed increment keeps the
        // error above the tolerance, the line of a step at the iteration limit
        c->io.flush_all();
        const auto lines = tl::read_lines(c->io.out(6).name());
        const bool unconverged = cs.inc != 0;
        ASSERT_EQ(lines.size(), static_cast<size_t>(cs.expected + (unconverged ? 1 : 0)));
        for (int k = 0; k < cs.expected; ++k)
            EXPECT_EQ(lines[k].rfind(fort::list_line({"ia=", k, "erro="}), 0), 0u) << lines[k];
        if (unconverged) {
            EXPECT_EQ(lines.back().rfind(fort::list_line({"step", 1, "reached the iteration limit after", cs.expected}),
                                         0),
                      0u)
                << lines.back();
        }
        EXPECT_EQ(c->drv.unconverged_steps, unconverged ? 1 : 0);
    }
}

TEST(NewtonIterations, ConsoleLinesAndNormLeavesOutParameterFourAndContacts) {
    TestSystem ts;
    auto c = test_model({7}, ts, "norm");
    auto& m = c->mdl;
    for (long i = 1; i <= 7; ++i) m.q0(i) = 1.0;
    c->drv.dof_fixed(7) = 1;
    c->drv.dx(1) = 0.3;
    c->drv.dx(4) = 100.0;  // parameter 4: denominator only
    c->drv.dx(2) = 50.0;
    c->drv.dof_contact(2) = 1;  // clamped in the last iteration: denominator only
    c->drv.dx(7) = 100.0;        // prescribed: left out
    c->drv.dx(3) = 0.4;
    c->drv.ia = 2;
    driver::erroit(*c);
    EXPECT_NEAR(c->drv.erro, std::sqrt((0.09 + 0.16) / 6.0), 1e-15);
    EXPECT_EQ(c->drv.dof_contact(2), 0);
    c->io.flush_all();
    auto lines = tl::read_lines(c->io.out(6).name());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(" ia=           2 erro=", 0), 0u) << lines[0];
}

// Half-step extrapolation: qcur + dxstep / 2 on every equation whose code is not 1 (code 2 counts
// as free); prescribed equations and dxstep stay as they are, and a second call adds again.
TEST(NewtonIterations, HalfStepExtrapolationOnFreeEquations) {
    auto c = tl::make_model({7});
    const double q[7] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
    const double step[7] = {0.2, 0.4, -0.6, 0.0, 1e-3, -2.0, 8.0};
    const int code[7] = {0, 1, 2, 0, 0, 1, 0};
    for (int i = 1; i <= 7; ++i) {
        c->drv.qcur(i) = q[i - 1];
        c->drv.dxstep(i) = step[i - 1];
        c->drv.dof_fixed(i) = code[i - 1];
    }
    driver::meiopas(*c);
    const double once[7] = {1.1, 2.0, 2.7, 4.0, 5.0005, 6.0, 11.0};
    for (int i = 1; i <= 7; ++i) EXPECT_NEAR(c->drv.qcur(i), once[i - 1], 1e-15) << i;
    driver::meiopas(*c);
    const double twice[7] = {1.2, 2.0, 2.4, 4.0, 5.001, 6.0, 15.0};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_NEAR(c->drv.qcur(i), twice[i - 1], 1e-15) << i;
        EXPECT_EQ(c->drv.dxstep(i), step[i - 1]) << i;
    }
}

// Free equations all at the origin give the norm no reference position; a model whose nodes all
// stand at one point has no size either: its increments count against the step's first. A linear
// spring is solved by the first iteration, so a moving node converges in the four iterations of a
// step, its later increments a rounding of the first; a node that does not move has an increment of
// zero and a norm of 0.
TEST(NewtonIterations, ModelAtTheOriginConverges) {
    for (double load : {1.0, 0.0}) {
        TestSystem ts;
        auto c = test_model({3}, ts, "zeroden");
        ts.mass[1] = ts.mass[2] = ts.mass[3] = 1.0;
        ts.springs.push_back({1, 0, 10.0, 0.0});
        c->drv.pnod(1) = load;
        c->mdl.itmax = 6;  // limit of 7 as written
        c->mdl.tol = 1e-6;
        c->drv.ccarga(1) = 1.0;
        c->drv.dt = 0.1;
        EXPECT_NO_THROW(run_steps(*c, 2));
        EXPECT_EQ(c->drv.ia, 4);
        EXPECT_EQ(c->drv.unconverged_steps, 0);
        if (load != 0.0) {
            EXPECT_LE(c->drv.erro, 1e-6);
            EXPECT_GT(c->drv.qcur(1), 0.0);
        } else {
            EXPECT_EQ(c->drv.erro, 0.0);
        }
    }
}

// The reference where the free equations' reference positions are all zero: every counted free
// equation counts with the model's size, the RMS distance of the nodes from their centroid. Two
// nodes at (0, 0, 0) and (2, 0, 0) (size 1), or the same pair moved anywhere in the plane z = 0,
// with x and y held: the z equations and the thickness parameters are free and at zero, so the four
// counted equations give a reference of 4 whatever the place of the pair; an increment 0.3 and 0.4
// in z gives sqrt(0.25 / 4). Lifted off z = 0 the reference positions stand again: z = 1 gives a
// reference of 2 (the z equations only).
TEST(NewtonIterations, NormOfAModelInThePlaneZZeroMeasuresAgainstItsSize) {
    struct Case {
        double x0, y0, z;
        double expected;
    };
    const Case cases[] = {{0.0, 0.0, 0.0, std::sqrt(0.25 / 4.0)},
                          {-7.5, 3.0, 0.0, std::sqrt(0.25 / 4.0)},
                          {0.0, 0.0, 1.0, std::sqrt(0.25 / 2.0)}};
    for (const Case& k : cases) {
        TestSystem ts;
        auto c = test_model({4, 4}, ts, "plane");
        auto& m = c->mdl;
        const double x[2] = {k.x0, k.x0 + 2.0};
        for (int n = 1; n <= 2; ++n) {
            m.q0(m.dof(n, 1)) = x[n - 1];
            m.q0(m.dof(n, 2)) = k.y0;
            m.q0(m.dof(n, 3)) = k.z;
            c->drv.dof_fixed(m.dof(n, 1)) = c->drv.dof_fixed(m.dof(n, 2)) = 1;
        }
        c->drv.dx(m.dof(1, 3)) = 0.3;
        c->drv.dx(m.dof(2, 3)) = 0.4;
        c->drv.dx(m.dof(2, 4)) = 5.0;  // parameter 4: denominator only
        driver::erroit(*c);
        EXPECT_NEAR(c->drv.erro, k.expected, 1e-15) << k.x0 << " " << k.z;
    }
}

// An increment that is no number stops the run with a console line.
TEST(NewtonIterations, IncrementThatIsNotFiniteStopsTheRun) {
    TestSystem ts;
    auto c = test_model({3}, ts, "nan");
    ts.mass[1] = ts.mass[2] = ts.mass[3] = 1.0;
    ts.fixed_increment = std::numeric_limits<double>::quiet_NaN();
    for (long i = 1; i <= 3; ++i) c->mdl.q0(i) = c->drv.qcur(i) = 1.0;
    c->drv.dt = 0.1;
    EXPECT_THROW(run_steps(*c, 1), fort::FatalStop);
    c->io.flush_all();
    auto lines = tl::read_lines(c->io.out(6).name());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines.back().find("increment norm not finite"), std::string::npos);
}

// A prescribed equation follows q0 + urec*f_b(t) exactly and pulls a free mass through a spring;
// an equation with another code gets no load yet moves as a free equation.
TEST(NewmarkStep, SettlementsAndPrescribedEquations) {
    TestSystem ts;
    auto c = test_model({3, 3}, ts, "settle");
    auto& m = c->mdl;
    for (long i = 1; i <= 6; ++i) m.q0(i) = c->drv.qcur(i) = 1.0 + i;
    ts.mass.assign(7, 1.0);
    ts.springs.push_back({4, 1, 30.0, 0.0});  // node 2 x tied to node 1 x
    ts.springs.push_back({5, 0, 20.0, 0.0});  // node 2 y on a ground spring
    c->drv.dof_fixed(1) = 1;
    c->drv.urec(1) = 0.02;
    c->drv.pnod(1) = 100.0;  // load on a prescribed equation: never applied
    c->drv.cbase(2) = 1.0;  // f_b = t
    c->drv.ccarga(1) = 1.0;
    c->drv.dof_fixed(5) = 2;
    c->drv.pnod(5) = 9.0;   // not applied to code 2
    c->drv.vcur(5) = 0.3;   // yet the equation moves
    const double h = 0.05;
    c->drv.dt = h;
    double qprev1 = c->drv.qcur(1);
    run_steps(*c, 10, [&](Ctx& cc) {
        const double t = cc.drv.ipasso * h;
        EXPECT_DOUBLE_EQ(cc.drv.qcur(1), 0.02 * t + 2.0);
        EXPECT_EQ(cc.drv.fext(1), 0.0);
        EXPECT_EQ(cc.drv.fext(5), 0.0);
        // equilibrium of the free node in x: m a + k (u4 - u1) = 0
        const double u1 = cc.drv.qcur(1) - 2.0, u4 = cc.drv.qcur(4) - 5.0;
        EXPECT_NEAR(cc.drv.acel(4) + 30.0 * (u4 - u1), 0.0, 1e-9);
        qprev1 = cc.drv.qcur(1);
    });
    EXPECT_GT(c->drv.qcur(4), 5.0);                  // pulled along
    EXPECT_GT(std::fabs(c->drv.qcur(5) - 6.0), 1e-3);  // moved under its initial velocity
    // first step velocity of the prescribed equation from the corrector, by hand:
    // a1 = (q1 - q0)/(beta h^2) with zero start velocity and acceleration, v1 = gama h a1
    TestSystem ts2;
    auto c2 = test_model({3}, ts2, "settle2");
    for (long i = 1; i <= 3; ++i) c2->mdl.q0(i) = c2->drv.qcur(i) = 1.0;
    c2->drv.dof_fixed(1) = 1;
    c2->drv.urec(1) = 0.02;
    c2->drv.cbase(2) = 1.0;
    c2->drv.dt = h;
    ts2.mass.assign(4, 1.0);
    run_steps(*c2, 1);
    const double a1 = 0.02 * h / (0.25 * h * h);
    EXPECT_NEAR(c2->drv.acel(1), a1, 1e-9);
    EXPECT_NEAR(c2->drv.vcur(1), 0.5 * h * a1, 1e-10);
}

// A mass thrown at a face of the impact cube stays inside it and is flagged while on the face.
TEST(ImpactClamp, MassThrownAtAFaceStaysInside) {
    TestSystem ts;
    auto c = test_model({3}, ts, "impact");
    auto& m = c->mdl;
    for (long i = 1; i <= 3; ++i) m.q0(i) = c->drv.qcur(i) = 1.0;
    ts.mass.assign(4, 1.0);
    m.xc = 1.0;
    m.yc = 1.0;
    m.zc = 1.0;
    m.dc = 0.5;
    c->drv.vcur(1) = 2.0;
    c->drv.dt = 0.1;
    bool hit = false;
    run_steps(*c, 10, [&](Ctx& cc) {
        EXPECT_LE(cc.drv.qcur(1), 1.5);
        if (cc.drv.qcur(1) == 1.5) {
            hit = true;
            EXPECT_EQ(cc.drv.dof_contact(1), 1);
        }
        EXPECT_EQ(cc.drv.dof_contact(2), 0);
    });
    EXPECT_TRUE(hit);
}

// The corrector on equations held on a face (hand values; beta 1/4, gama 1/2, dt 0.1, faces at
// 0.5 and 1.5). Node 1, x: from q = 1.45, v = 2, a = 0 the predictor gives qn = 580 + 80 = 660;
// the iterations ended at 1.65 and the clamp moved it by -0.15 to the face. Held: v = 0 and the
// acceleration at 1.65, 1.65/0.0025 - 660 = 0 (derived from the face instead, a = -60 and
// v = 2 - 3 = -1: a velocity away from the face it never had). Node 1, y: from 1.45, v = 2,
// a = 4: qn = 664; ended at 1.67, moved by -0.17: a = 668 - 664 = 4, v = 0. Node 1, z: inside,
// not flagged: the Newmark formulas, a = 1.2/0.0025 - 400 = 80, v = 1 + 2*0.05 + 80*0.05 = 5.1.
// Node 2: y on the lower face, moved by +0.05 from 0.45 (qn = 150): a = 180 - 150 = 30, v = 0;
// x flagged (as the clamp flags a whole skew-support triple) but inside: free, a = 400 - 390 = 10,
// v = 0.5 + 0 + 10*0.05 = 1.
TEST(ImpactClamp, CorrectorOnHeldEquations) {
    TestSystem ts;
    auto c = test_model({3, 3}, ts, "held");
    auto& m = c->mdl;
    c->drv.dt = 0.1;
    m.xc = m.yc = m.zc = 1.0;
    m.dc = 0.5;
    struct Eq {
        double q, qn, v, a, move;
        int flag;
        double a_new, v_new;
    };
    const Eq eqs[6] = {
        {1.5, 660.0, 2.0, 0.0, -0.15, 1, 0.0, 0.0},   {1.5, 664.0, 2.0, 4.0, -0.17, 1, 4.0, 0.0},
        {1.2, 400.0, 1.0, 2.0, 0.0, 0, 80.0, 5.1},    {1.0, 390.0, 0.5, 0.0, 0.0, 1, 10.0, 1.0},
        {0.5, 150.0, -1.0, 0.0, 0.05, 1, 30.0, 0.0},  {1.0, 400.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    };
    for (int i = 1; i <= 6; ++i) {
        const auto& e = eqs[i - 1];
        c->drv.qcur(i) = e.q;
        c->drv.qn(i) = e.qn;
        c->drv.vcur(i) = e.v;
        c->drv.acel(i) = e.a;
        c->drv.clamp_move(i) = e.move;
        c->drv.dof_contact(i) = e.flag;
    }
    driver::corrector(*c);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(c->drv.acel(i), eqs[i - 1].a_new, 1e-9) << i;
        EXPECT_NEAR(c->drv.acelnew(i), eqs[i - 1].a_new, 1e-9) << i;
        EXPECT_NEAR(c->drv.vcur(i), eqs[i - 1].v_new, 1e-12) << i;
        EXPECT_EQ(c->drv.qcur(i), eqs[i - 1].q) << i;  // positions are the clamp's
    }
}

// The clamp leaves its move for the corrector: zero inside and for a value that is no number,
// clamped minus unclamped value on a face (both faces, and the whole way to the centre when the
// faces are crossed).
TEST(ImpactClamp, MoveOfEachEquation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto c = tl::make_model({3, 3});
    auto& m = c->mdl;
    m.xc = m.yc = m.zc = 0.0;
    m.dc = 1.0;
    const double q[6] = {0.5, 1.25, -3.0, nan, 1.0, -1.0};
    const double move[6] = {0.0, -0.25, 2.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= 6; ++i) c->drv.qcur(i) = q[i - 1], c->drv.clamp_move(i) = 99.0;
    driver::impacto(*c);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(c->drv.clamp_move(i), move[i - 1]) << i;
    m.dc = -1.0;  // crossed faces: every coordinate ends at the centre minus dc
    c->drv.qcur(1) = 5.0;
    driver::impacto(*c);
    EXPECT_EQ(c->drv.qcur(1), 1.0);
    EXPECT_EQ(c->drv.clamp_move(1), -4.0);
}

// An elastic body of two unit masses on a spring thrown at a face with v0. In exact mechanics the
// front mass stops dead (its kinetic energy is lost: a point mass hits a rigid wall), the rear one
// swings on the spring against it and comes back with -v0, the spring pulls the front mass off, and
// the body leaves with momentum m v0 (centre of mass at v0/2) and half its energy. The step must
// never make the body leave faster than it came nor with more energy.
TEST(ImpactClamp, ElasticBodyLeavesNoFasterAndWithNoMoreEnergy) {
    TestSystem ts;
    auto c = test_model({3, 3}, ts, "rebound");
    auto& m = c->mdl;
    const double k = 100.0, v0 = 1.0, w = std::sqrt(k);  // rear mass against a held front: w = 10
    const double pi = 3.141592653589793;
    ts.mass.assign(7, 1.0);
    ts.springs.push_back({4, 1, k, 0.0});
    m.q0(1) = 1.0;  // front node, x
    m.q0(4) = 0.0;  // rear node, x
    for (long i = 1; i <= 6; ++i) c->drv.qcur(i) = m.q0(i);
    for (long i : {2, 3, 5, 6}) c->drv.dof_fixed(i) = 1;
    c->drv.vcur(1) = c->drv.vcur(4) = v0;
    m.xc = m.yc = m.zc = 0.0;
    m.dc = 1.05;  // face at x = 1.05: contact after 0.05 s
    c->drv.dt = (pi / w) / 100.0;
    double emax_after = 0, left = 0;
    bool touched = false;
    run_steps(*c, 400, [&](Ctx& cc) {
        EXPECT_LE(cc.drv.qcur(1), 1.05);
        if (cc.drv.qcur(1) == 1.05) touched = true;
        if (!touched || cc.drv.qcur(1) == 1.05) return;
        const double u = cc.drv.qcur(1) - cc.drv.qcur(4) - 1.0;
        const double e = 0.5 * (cc.drv.vcur(1) * cc.drv.vcur(1) + cc.drv.vcur(4) * cc.drv.vcur(4)) + 0.5 * k * u * u;
        emax_after = std::max(emax_after, e);
        left = 0.5 * (cc.drv.vcur(1) + cc.drv.vcur(4));
    });
    ASSERT_TRUE(touched);
    const double e0 = v0 * v0;  // two unit masses at v0
    EXPECT_NEAR(emax_after, 0.5 * e0, 0.01 * e0);  // deriving v and a from the face gave 3.2 e0
    EXPECT_NEAR(left, -0.5 * v0, 0.01 * v0);
}
