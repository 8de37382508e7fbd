// Whole run of the analysis program on a frame member whose nodes carry more than twelve
// parameters: the position dump in saida splits every node's record into a line of the node number
// and twelve values and continuation lines of the rest, and its values are those of a rigid
// translation prescribed at both ends of the member.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/frame/tests/frame_fixture.hpp"

#ifdef SOLVER_EXE
using testfiles::Lines;

namespace {

// The reals of a number line from column `from` on, each one blank and 27 columns; what does not
// fit that layout is named in `fault`.
std::vector<double> reals(const std::string& l, std::size_t from, std::string& fault) {
    std::vector<double> v;
    if (l.size() <= from || (l.size() - from) % 28 != 0) {
        fault = "a line of " + std::to_string(l.size()) + " columns: '" + l + "'";
        return v;
    }
    for (std::size_t p = from; p < l.size(); p += 28) {
        const std::string f = l.substr(p + 1, 27);
        char* end = nullptr;
        const double x = std::strtod(f.c_str(), &end);
        if (l[p] != ' ' || f[0] != ' ' || end != f.c_str() + f.size()) {
            fault = "field '" + l.substr(p, 28) + "' is not a blank and an F27.9 number";
            return v;
        }
        v.push_back(x);
    }
    return v;
}

// " " and the integer right-aligned in seven columns (one or two digits here).
std::string i7(int n) { return " " + std::string(n < 10 ? 6 : 5, ' ') + std::to_string(n); }

}  // namespace

TEST(PositionDumpRun, FrameNodesContinueOnFurtherLines) {
    // Two 4-node elements along x, 2 long (nodes 1..7 at x = (n - 1) / 3), key node above the
    // axis, code 0. The section carries three plane modes and six warping modes (the torsion
    // warping and five read), so a node has 3 + 2 * 6 + 10 = 25 parameters.
    frametest::Member s;
    s.mesh = frametest::rectangle(0.2, 0.4, 1, 1);
    s.nelp = 2;
    s.length = 2.0;
    s.npt = 2;
    using P = std::array<double, 2>;
    const std::vector<std::function<P(double, double)>> shapes = {
        [](double x, double y) { return P{0.1 * x * y, 0.0}; },
        [](double x, double y) { return P{0.0, 0.1 * x * y}; },
        [](double x, double y) { return P{0.1 * y * y, 0.1 * x * x}; },
    };
    for (const auto& d : shapes)
        s.modes.plane.push_back({[d](double x, double y) { return P{x - d(x, y)[0], y - d(x, y)[1]}; },
                                 [d](double x, double y) { return P{x + d(x, y)[0], y + d(x, y)[1]}; }});
    const std::vector<std::function<double(double, double)>> warps = {
        [](double x, double) { return x * x; },         [](double, double y) { return y * y; },
        [](double x, double y) { return x * x * y; },   [](double x, double y) { return x * y * y; },
        [](double x, double) { return x * x * x; },
    };
    for (const auto& w : warps)
        s.modes.warping.push_back([w](double x, double y) { return std::array<double, 3>{x, y, w(x, y)}; });
    ASSERT_EQ(s.ndofp(), 25);
    // Element 2 keeps section vectors of its own at node 4 (connection code 0 at its first end,
    // no joint): node 4 gets two more parameter triples, 31 parameters in all.
    s.ends = {{1, 1, 0, 0}, {0, 1, 0, 0}};
    const std::vector<int> count = {25, 25, 25, 31, 25, 25, 25};
    // Both end nodes held, every parameter, and moved by the same settlement d in the positions,
    // brought in by the base-movement law 0.5 t: the member translates rigidly by d / 2 at step 1
    // and by d at step 2, nothing strains, and every parameter but the positions stays 0.
    const frametest::Vec3 d{0.03, -0.02, 0.05};
    std::vector<double> settle(s.ndofp(), 0.0);
    for (int k = 0; k < 3; ++k) settle[k] = d[k];
    s.fix(1);
    s.fix(s.nnodes());
    s.settlements = {settle, settle};
    std::string model = frametest::model_text(s, 1);
    const std::string constant = "time law of the base movement\n1 0 0 0 0 0 0 0 0 0 0\n";
    const auto at = model.find(constant);
    ASSERT_NE(at, std::string::npos);
    model.replace(at, constant.size(), "time law of the base movement\n0 0.5 0 0 0 0 0 0 0 0 0\n");

    frametest::FrameRun r;
    r.write(s, 1);
    testfiles::write_lines(r.dir.p / "pavimento.txt", {model});
    const std::string cmd = "cd '" + r.dir.p.string() + "' && '" SOLVER_EXE "' > console.out 2> console.err";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << testfiles::read_text(r.dir.p / "console.err");

    // Iterations of each step, as the console reports them ("numero de iteracoes", ia, passo).
    std::vector<int> iterations(3, -1);
    for (const auto& c : testfiles::read_lines(r.dir.p / "console.out")) {
        std::istringstream in(c);
        std::string w1, w2, w3;
        int ia = 0, passo = 0;
        if (in >> w1 >> w2 >> w3 >> ia >> passo && w1 + w2 + w3 == "numerodeiteracoes" && passo >= 1 && passo <= 2)
            iterations[passo] = ia;
    }

    const Lines l = testfiles::read_lines(r.dir.p / "saida");
    const std::string caption = " posicao dos nos, passo, numero de iteracoes";
    std::size_t p = 0;
    int dumps = 0;
    for (; p < l.size(); ++p) {
        if (l[p].rfind(caption, 0) != 0) continue;
        const int passo = ++dumps;
        ASSERT_LE(passo, 2) << "more dumps than output steps";
        std::istringstream in(l[p].substr(caption.size()));
        int step = 0, ia = 0;
        in >> step >> ia;
        EXPECT_EQ(step, passo);
        EXPECT_EQ(ia, iterations[passo]) << "step " << passo;
        ASSERT_LT(p + 1, l.size());
        EXPECT_EQ(l[++p], " no,x,y");
        const double f = 0.5 * passo;
        for (int n = 1; n <= s.nnodes(); ++n) {
            SCOPED_TRACE("step " + std::to_string(passo) + ", node " + std::to_string(n));
            // first line: the node number and twelve values; then twelve a line without the number
            std::vector<double> got;
            for (int left = count[n - 1], line = 0; left > 0; left -= 12, ++line) {
                ASSERT_LT(++p, l.size());
                std::string fault;
                std::vector<double> v;
                if (line == 0) {
                    EXPECT_EQ(l[p].substr(0, 8), i7(n));
                    v = reals(l[p], 8, fault);
                } else {
                    v = reals(l[p], 0, fault);
                }
                ASSERT_EQ(fault, "") << "line " << p + 1;
                ASSERT_EQ(v.size(), static_cast<std::size_t>(std::min(left, 12))) << "line " << p + 1;
                got.insert(got.end(), v.begin(), v.end());
            }
            const frametest::Vec3 x = s.node_xyz(n);
            for (int k = 0; k < count[n - 1]; ++k)
                EXPECT_NEAR(got[k], k < 3 ? x[k] + f * d[k] : 0.0, 2e-9) << "parameter " << k + 1;
        }
        // Each node of each element: "n" and the element number with vn, "m" and the element
        // number with vm. Along x with the key node above, code 0: vn = x × z = -y, vm = vn × x = z;
        // a translation leaves both as they are.
        const std::vector<std::pair<std::string, frametest::Vec3>> vectors = {{" n", {0, -1, 0}}, {" m", {0, 0, 1}}};
        for (int e = 1; e <= s.nelp; ++e)
            for (int j = 1; j <= s.notp; ++j)
                for (const auto& [text, v] : vectors) {
                    SCOPED_TRACE("step " + std::to_string(passo) + ", element " + std::to_string(e) + ", node " +
                                 std::to_string(j) + text);
                    ASSERT_LT(p + 2, l.size());
                    EXPECT_EQ(l[++p], text);
                    EXPECT_EQ(l[++p].substr(0, 8), i7(e));
                    std::string fault;
                    const std::vector<double> got = reals(l[p], 8, fault);
                    ASSERT_EQ(fault, "");
                    ASSERT_EQ(got.size(), 3u);
                    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], v[k], 2e-9);
                }
    }
    EXPECT_EQ(dumps, 2);
}
#endif
