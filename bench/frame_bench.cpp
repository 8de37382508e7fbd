// Frame elements per second (internal force and tangent, one Newton pass) for 4-node elements
// with 4 axial Gauss points and a section of 8 cubic triangles, at 12 and 20 parameters per node.
// Prints the figures; run the Release build.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "driver/element_pass.hpp"
#include "elements/frame/tests/frame_fixture.hpp"

namespace {

struct Figure {
    int ndofp;
    double per_second;
};

Figure measure(int plane_modes, int extra_warping_modes, int nelp) {
    frametest::Member s;
    s.mesh = frametest::rectangle(0.2, 0.4, 2, 2);  // 8 triangles
    s.notp = 4;
    s.ng1 = 4;
    s.nelp = nelp;
    s.length = nelp * 1.0;
    for (int p = 0; p < plane_modes; ++p)
        s.modes.plane.push_back({[p](double x, double y) { return std::array<double, 2>{0.01 * (p + 1) * x * y, 0.0}; },
                                 [p](double x, double /*y*/) { return std::array<double, 2>{0.0, 0.02 * (p + 1) * x * x}; }});
    for (int w = 0; w < extra_warping_modes; ++w)
        s.modes.warping.push_back(
            [w](double x, double y) { return std::array<double, 3>{0.01 * x * y, 0.01 * (w + 1) * y * y, x * y * (x + w)}; });
    frametest::FrameRun r;
    if (r.setup(s, 0.5, 0.01) != 0) {
        std::printf("model set-up failed:\n%s\n", r.console().c_str());
        std::exit(1);
    }
    Ctx& c = *r.c;
    auto& m = c.mdl;
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(-1e-3, 1e-3);
    for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e) + u(g);
    // best of three timings of one pass over all elements (other work on the machine only slows)
    double sec = 1e30;
    for (int rep = 0; rep < 3; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int e = 1; e <= m.nelp; ++e) driver::compute_frame_element(c, e);
        sec = std::min(sec, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return {m.ndofp, m.nelp / sec};
}

}  // namespace

int main() {
    const Figure a = measure(0, 0, 200);  // ndofp = 12
    const Figure b = measure(4, 2, 100);  // ndofp = 4 + 6 + 10 = 20
    std::printf("frame elements (notp 4, ng1 4, 8 section triangles), force and tangent per pass, one core\n");
    std::printf("ndofp %2d: %8.0f elements/s\n", a.ndofp, a.per_second);
    std::printf("ndofp %2d: %8.0f elements/s\n", b.ndofp, b.per_second);
    const double growth = a.per_second / b.per_second;
    const double r2 = std::pow(double(b.ndofp) / a.ndofp, 2.0);
    std::printf("cost ratio %.2f for an ndofp ratio of %.2f (ndofp^2 would give %.2f, ndofp^4 %.2f)\n", growth,
                double(b.ndofp) / a.ndofp, r2, r2 * r2);
    return 0;
}
