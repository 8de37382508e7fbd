// What the Newton loop tells about a step, on whole runs of small models: a model whose free
// positions all have coordinate zero converges as the same model moved off the origin, and a step
// that ends on a tangent that is not positive definite says the equilibrium may be unstable, with
// the number of the tangent's negative eigenvalues.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "elements/frame/tests/frame_fixture.hpp"
#include "elements/shell/tests/shell_model.hpp"
#include "verification/run.hpp"

namespace {

// The iteration count of every step, from the console lines "numero de iteracoes", ia, passo.
std::vector<int> iteration_counts(const std::string& console) {
    std::vector<int> counts;
    std::istringstream in(console);
    std::string line;
    const std::string caption = "numero de iteracoes";
    while (std::getline(in, line)) {
        const auto at = line.find(caption);
        if (at == std::string::npos) continue;
        std::istringstream rest(line.substr(at + caption.size()));
        int ia = 0;
        rest >> ia;
        counts.push_back(ia);
    }
    return counts;
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A cantilever plate strip 2 m by 1 m, 0.1 m thick (steel), clamped at x = 0 and bent by a line load
// on its free edge that grows over two static steps, with the in-plane positions of every node held:
// its free parameters (deflections, directors, thickness parameters) all have reference value zero
// when the plate lies in z = 0. There it converges as the same plate lifted to z = 1 m: the same
// iterations in every step, exit status 0, the same deflections. Under a small load the tip
// deflection lies between the beam's P L^3 / (3 E I) and the plate strip's (1 - nu^2) times it;
// under a load fifty times larger the held edges stretch the plate as it bends (a deflection of a
// quarter of the thickness), and the steps take more iterations than the minimum.
TEST(ConvergenceNorm, PlateInThePlaneZZeroConvergesAsTheLiftedPlate) {
    const double L = 2.0, B = 1.0, h = 0.1;
    struct Outcome {
        int status = -1;
        std::vector<int> iterations;
        std::vector<double> tip;  // deflection of the free edge's nodes
        std::string console;
    };
    auto run = [&](double P, double lift) {
        shelltest::Model md;
        shelltest::plate_mesh(md, L, B, 2, 1);
        for (auto& x : md.nodes) x[2] = lift;
        md.layers = {shelltest::Layer{h, 0.0, 1}};
        md.tol = 1e-9;
        md.itmax = 12;
        shelltest::Stage s;
        s.npt = 2;
        s.law = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // P t: P, then 2 P
        for (std::size_t n = 1; n <= md.nodes.size(); ++n) {
            const bool clamped = md.nodes[n - 1][0] == 0.0;
            s.fix[static_cast<int>(n)] = clamped ? std::array<int, 7>{1, 1, 1, 0, 1, 1, 1} : std::array<int, 7>{1, 1, 0, 0, 0, 0, 0};
        }
        // The consistent loads of a uniform line load on a cubic edge: 1/8, 3/8, 3/8, 1/8.
        const std::vector<int> edge = shelltest::column(2, 1, 6);
        const double share[4] = {0.125, 0.375, 0.375, 0.125};
        for (int k = 0; k < 4; ++k) s.load[edge[static_cast<std::size_t>(k)]] = {0, 0, -P * share[k], 0, 0, 0, 0};
        md.stages = {s};
        auto r = shelltest::run(md);
        Outcome o;
        o.status = r->status;
        o.console = r->console;
        o.iterations = iteration_counts(r->console);
        for (int n : edge) o.tip.push_back(shelltest::q(*r->c, n, 3) - lift);
        return o;
    };
    struct Case {
        double P;
        bool linear;
    };
    for (const Case k : {Case{2000.0, true}, Case{1.0e5, false}}) {
        SCOPED_TRACE("P " + std::to_string(k.P));
        const Outcome flat = run(k.P, 0.0), lifted = run(k.P, 1.0);
        EXPECT_EQ(lifted.status, 0) << lifted.console;
        EXPECT_EQ(flat.status, 0) << flat.console;
        ASSERT_EQ(lifted.iterations.size(), 2u);
        EXPECT_EQ(flat.iterations, lifted.iterations);
        if (!k.linear) {
            for (int ia : lifted.iterations) EXPECT_GT(ia, 4);
        }
        EXPECT_EQ(flat.console.find("Infinity"), std::string::npos) << flat.console;
        EXPECT_EQ(flat.console.find("NaN"), std::string::npos) << flat.console;
        ASSERT_EQ(flat.tip.size(), lifted.tip.size());
        // At the end of step 2 the load is 2 P.
        const double E = shelltest::Material{}.E, nu = shelltest::Material{}.nu;
        const double beam = 2 * k.P * L * L * L / (3 * E * B * h * h * h / 12);
        for (std::size_t j = 0; j < flat.tip.size(); ++j) {
            EXPECT_NEAR(flat.tip[j], lifted.tip[j], 1e-9 * beam) << j;
            if (!k.linear) continue;
            EXPECT_LT(flat.tip[j], -0.98 * (1 - nu * nu) * beam) << j;
            EXPECT_GT(flat.tip[j], -1.02 * beam) << j;
        }
    }
}

// A perfect cantilever column (clamped at x = 0, free at x = L) under an axial thrust lambda P_E,
// P_E = pi^2 E I / (4 L^2) of its weaker bending plane, computed statically in two steps of the
// same load. On the straight path its tangent has as many negative eigenvalues as it has buckling
// loads below the thrust: the weak plane's first at P_E, the strong plane's first at P_E I2 / I1,
// the next of each plane at 9 times the first. Each step that ends on such a tangent says that
// its equilibrium may be unstable, with that number of negative pivots, and the closing lines count
// the steps; below P_E no line is written.
TEST(UnstableEquilibrium, ColumnAboveItsEulerLoadIsReported) {
    struct Case {
        const char* name;
        double b, d;    // section: b along the first section coordinate, d along the second
        double lambda;  // thrust over P_E of the weaker plane
        int negative;   // buckling loads below the thrust
    };
    const Case cases[] = {
        {"rectangle 1:2 at 0.7 P_E", 0.1, 0.2, 0.7, 0},
        {"rectangle 1:2 at 1.3 P_E", 0.1, 0.2, 1.3, 1},
        {"square at 1.3 P_E: both planes", 0.1, 0.1, 1.3, 2},
        {"rectangle 1:2 at 5 P_E: past the strong plane's 4 P_E", 0.1, 0.2, 5.0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        frametest::Member s;
        s.mesh = frametest::rectangle(k.b, k.d, 2, 2);
        s.nu = 0.0;
        s.length = 10.0;
        s.nelp = 4;
        s.npt = 2;
        s.itmax = 30;
        s.fix(1);
        const double weak = std::min(k.b * k.b * k.b * k.d, k.d * k.d * k.d * k.b) / 12.0;
        const double pe = M_PI * M_PI * s.E * weak / (4 * s.length * s.length);
        s.load(s.nnodes(), 1, -k.lambda * pe);
        frametest::FrameRun r;
        const int status = r.run(s);
        const std::string console = r.console();
        const std::string saida = testfiles::read_text(r.dir.p / "saida");
        EXPECT_EQ(status, 0) << console;
        // The straight path: the free end has moved along the axis only.
        const int tip = s.nnodes();
        EXPECT_LT(r.u(tip, 1), 0.0);
        EXPECT_NEAR(r.u(tip, 2), 0.0, 1e-12);
        EXPECT_NEAR(r.u(tip, 3), 0.0, 1e-12);
        const std::string phrase = "the equilibrium may be unstable";
        if (k.negative == 0) {
            EXPECT_EQ(console.find("may be unstable"), std::string::npos) << console;
            EXPECT_EQ(saida.find("may be unstable"), std::string::npos);
            EXPECT_EQ(r.c->drv.unstable_steps, 0);
            EXPECT_TRUE(verify::read_progress(console).unstable_steps.empty());
            continue;
        }
        EXPECT_EQ(r.c->drv.unstable_steps, 2);
        // The verification suite finds the steps in the console (the closing count names none).
        EXPECT_EQ(verify::read_progress(console).unstable_steps, (std::vector<int>{1, 2})) << console;
        for (const std::string* text : {&console, &saida}) {
            EXPECT_EQ(occurrences(*text, phrase), 2) << *text;
            // Each step's line names the step and the negative pivots.
            for (int step = 1; step <= 2; ++step) {
                std::ostringstream want;
                want << "step " << step << " ended on a tangent that is not positive definite, " << k.negative
                     << (k.negative == 1 ? " negative pivot: " : " negative pivots: ") << phrase;
                std::string squeezed;  // the list-directed fields with single blanks
                std::istringstream words(*text);
                for (std::string w; words >> w;) squeezed += (squeezed.empty() ? "" : " ") + w;
                EXPECT_NE(squeezed.find(want.str()), std::string::npos) << want.str();
            }
            EXPECT_NE(text->find("steps ended on a tangent that is not positive definite"), std::string::npos);
        }
    }
}
