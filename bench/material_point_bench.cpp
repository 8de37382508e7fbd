// Speed of the material point update: the whole evaluation of one shell point and one frame point
// (elastic matrices, curves, criterion, plastic update, stress and tangent) at an elastic strain and
// at a plastic strain, against the damage update (constitutive update and damage update at the
// third iteration). Prints microseconds per evaluation. The plastic states: a trial 1 % past the
// yield stress (an ordinary step: a shell point returns it in one part) and a virgin point given
// three times the yield stress at once (a shell point returns it in parts, one per 2 % of the
// yield stress it overshoots: 100).
#include <chrono>
#include <cstdio>

#include "materials/materials.hpp"
#include "materials/tests/point_bench.hpp"

namespace {

using pointbench::Kind;
using pointbench::PointBench;

double per_call_us(PointBench& p, const std::array<double, 6>& g, bool damage, int calls) {
    auto& c = p.c();
    c.drv.passo = 1;
    c.drv.ia = 3;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < calls; ++k) {
        if (damage) {
            // The damage update's sequence at the third iteration: constitutive update, damage update, from a
            // virgin history each time (as this law returns from the step's start each time).
            p.marca();
            p.hist1() = 0.0;
            p.hist2() = 0.0;
            for (int j = 1; j <= 6; ++j) p.eref(j) = 0.0;
            for (int j = 0; j < 6; ++j) c.pw().epsgl(j + 1) = g[static_cast<std::size_t>(j)];
            if (p.fam == Kind::Shell) {
                materials::constc(c);
                c.pw().ddet.fill(0.0);
                materials::danoc(c);
            } else {
                materials::constp(c);
                c.pw().ddet.fill(0.0);
                materials::danop(c);
            }
        } else {
            c.mat.law = 1;
            p.evaluate_set_point(3, g);
        }
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / calls;
}

}  // namespace

int main() {
    const double E = 2e11, nu = 0.3, sy = 2e7;
    const auto mat = pointbench::isotropo(E, nu, {{sy, sy / E, sy, sy / E}, {sy + E / 20 * 0.1, 0.1 + sy / E, sy + E / 20 * 0.1, 0.1 + sy / E}});
    const int calls = 200000;
    std::printf("material point update, microseconds per evaluation (%d evaluations each)\n", calls);
    std::printf("%-6s %-8s %15s %15s\n", "family", "state", "return mapping", "damage update");
    for (Kind f : {Kind::Shell, Kind::Frame}) {
        const struct {
            const char* name;
            double trial;  // the trial stress over the yield stress
        } states[] = {{"elastic", 0.5}, {"yield+1%", 1.01}, {"3 sy", 3.0}};
        for (const auto& st : states) {
            const double s = st.trial * sy;
            const auto g = pointbench::uniaxial(s, E, nu);
            PointBench a(f), b(f);
            a.material(mat);
            b.material(mat);
            const double ours = per_call_us(a, g, false, calls);
            const double parts = per_call_us(b, g, true, calls);
            std::printf("%-6s %-8s %15.3f %15.3f\n", pointbench::kind_name(f), st.name, ours, parts);
        }
    }
    return 0;
}
