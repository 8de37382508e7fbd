// Every further result routine called at every output step of a run past yield leaves the run
// exactly as it is without them: positions, velocities, accelerations, material histories and
// the gathered element parameters are bit-identical at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/exit_status.hpp"
#include "elements/frame/tests/frame_fixture.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/tests/extra_fixture.hpp"

using namespace shelltest;

namespace {

int max_ia = 0;

void all_shell_diagnostics(Ctx& c) {
    max_ia = std::max(max_ia, c.drv.ia);
    for (auto* f : {extra::sigsupr, extra::sigsup, extra::siginfr, extra::siginf, extra::danosai, extra::sprsup,
                    extra::sprinf, extra::energc, extra::wtenc, extra::wprinc, extra::wprinc2, extra::wprinc3,
                    extra::wtenc6, extra::wprinc6, extra::wepc})
        f(c);
    for (auto* f : {extra::sigsupre, extra::sigsupe, extra::siginfre, extra::siginfe, extra::sprsupe,
                    extra::sprinfe, extra::edefc, extra::ecinc}) {
        c.pw().iel = c.mdl.nel;
        f(c);
    }
    c.mdl.nperfil = 2;
    c.mdl.elperfil.allocate(2);
    c.mdl.elperfil(1) = 1;
    c.mdl.elperfil(2) = c.mdl.nel;
    extra::wperfil(c);
}

void all_frame_diagnostics(Ctx& c) {
    max_ia = std::max(max_ia, c.drv.ia);
    extra::sprpor(c);
    extra::sigpgeo(c);
    extra::energp(c);
    for (int e = 1; e <= c.mdl.nelp; ++e)
        for (auto* f : {extra::sigpore, extra::sprpore, extra::edefp, extra::ecinp, extra::wtenp, extra::wcisp,
                        extra::wprinp, extra::wposp}) {
            c.pw().iel = e;
            f(c);
        }
}

std::vector<double> joined(std::initializer_list<const std::vector<double>*> v) {
    std::vector<double> r;
    for (const auto* a : v) r.insert(r.end(), a->begin(), a->end());
    return r;
}

TEST(DiagnosticCalls, ShellRunPastYieldIsUnchanged) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7, fy = 1.0e5;
    const int nx = 4;
    auto make = [&]() {
        Model md = extratest::strip(L, B, nx, h, E, 0.3);
        md.mats[0].fy = fy;
        md.mats[0].fu = 2 * fy;
        md.mats[0].rho = 1.0;
        md.nprint = 1;
        Stage s;
        s.npt = 6;
        s.gama = 0.5;
        s.dt = 0.5;
        s.law = {0, 1.0 / 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int n : extratest::column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
        const double P = 2.5 * fy * (B * h * h / 6) / L;
        const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
        const auto tip = extratest::column(nx, 1, 3 * nx);
        for (int j = 0; j < 4; ++j) s.load[tip[j]] = {0, 0, P * share[j], 0, 0, 0, 0};
        md.stages = {s};
        return md;
    };
    max_ia = 0;
    auto with = run(make(), all_shell_diagnostics);
    auto without = run(make());
    ASSERT_EQ(with->status, 0) << with->console;
    ASSERT_EQ(without->status, 0) << without->console;
    EXPECT_GT(max_ia, 2);  // the damage update ran inside the diagnostics
    const auto& a = with->c->mat;
    auto state = [](const Ctx& c) {
        const auto& m = c.mat;
        const auto& d = c.drv;
        const auto& s = c.sel;
        return joined({&d.qcur.raw(), &d.vcur.raw(), &d.acel.raw(), &d.fint.raw(), &m.hisc1.raw(), &m.hisc2.raw(),
                       &m.dano.raw(), &m.eref_c.raw(), &s.xcasc.raw(), &s.qcas.raw(), &s.rncas.raw(),
                       &s.qncas.raw()});
    };
    EXPECT_TRUE(state(*with->c) == state(*without->c));
    double plastic = 0;
    for (double v : a.eref_c.raw()) plastic = std::max(plastic, std::fabs(v));
    EXPECT_GT(plastic, 1e-4);  // the root has yielded
}

TEST(DiagnosticCalls, FrameRunPastYieldIsUnchanged) {
    auto state = [](bool diagnostics) {
        frametest::Member s;
        s.mesh = frametest::rectangle(0.2, 0.4, 1, 1);
        s.length = 2.0;
        s.nelp = 2;
        s.yield = 1.0;  // first curve point: stress 1 at strain 1e-3
        s.npt = 6;
        s.nprint = 1;
        s.law = {0, 1.0 / 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        s.fix(1);
        s.load(s.nnodes(), 1, 1.5 * 0.2 * 0.4);
        frametest::FrameRun r;
        if (diagnostics) r.c->drv.rt.output_step = all_frame_diagnostics;
        r.c->drv.cutback_on.allocate(1);  // the stage accepts steps at the iteration limit
        // Past the yield point some steps end at the iteration limit: a complete run, status 3.
        EXPECT_EQ(r.run(s), fort::unconverged_exit_status) << r.console();
        const auto& m = r.c->mat;
        const auto& d = r.c->drv;
        const auto& f = r.c->frm;
        return joined({&d.qcur.raw(), &d.vcur.raw(), &d.acel.raw(), &d.fint.raw(), &m.hisp1.raw(), &m.hisp2.raw(),
                       &m.eref_p.raw(), &f.xpc.raw(), &f.qpor.raw(), &f.rnpor.raw(), &f.qnpor.raw()});
    };
    max_ia = 0;
    const auto a = state(true), b = state(false);
    EXPECT_GT(max_ia, 2);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

}  // namespace
