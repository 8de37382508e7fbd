// What the elastic-plastic run tests share: a run of the analysis in a temporary folder, the
// lists of a viewer file at one step, the Newton iteration counts of the console, and the
// closed-form response of a rectangular section of a bilinear material in bending.
#pragma once
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "model/context.hpp"
#include "verification/viewer_file.hpp"

namespace plasticruns {

// The viewer files' reader of the verification suite.
using ViewerFile = verify::Viewer;
using verify::read_viewer;

// Newton iterations of each step, from the console lines "numero de iteracoes ia passo".
inline std::vector<int> iterations(const std::filesystem::path& console) {
    std::vector<int> out;
    for (const auto& l : testfiles::read_lines(console)) {
        const auto at = l.find("numero de iteracoes");
        if (at == std::string::npos) continue;
        std::istringstream is(l.substr(at + 19));
        int ia = 0, passo = 0;
        if (is >> ia >> passo) {
            if (static_cast<int>(out.size()) < passo) out.resize(static_cast<std::size_t>(passo), 0);
            out[static_cast<std::size_t>(passo - 1)] = ia;
        }
    }
    return out;
}

// Runs the analysis on the files of folder dir (in this process), with the return mapping
// selected in the control file.
inline void run(const std::filesystem::path& dir) {
    std::ofstream(dir / "controle.txt") << "plasticity return-mapping\n";
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(dir.string());
    c->io.capture_console((dir / "console.txt").string());
    driver::analise(*c);
    c->io.flush_all();
}

// Bilinear material, the same in tension and compression: modulus E, yield stress sy, tangent
// modulus Et.
struct Bilinear {
    double E, sy, Et;
    double ey() const { return sy / E; }
    // Moment per unit width of a rectangular section of depth h at curvature k, loaded
    // monotonically (elastic core of half-depth ey / k, hardening fibres outside it).
    double moment(double h, double k) const {
        const double c = h / 2;
        if (k * c <= ey()) return E * k * h * h * h / 12;
        const double ze = ey() / k;
        // 2 [int_0^ze E k z^2 dz + int_ze^c (sy + Et (k z - ey)) z dz]
        const double el = E * k * ze * ze * ze / 3;
        const double pl = (sy - Et * ey()) * (c * c - ze * ze) / 2 + Et * k * (c * c * c - ze * ze * ze) / 3;
        return 2 * (el + pl);
    }
    // The curvature at moment m per unit width (bisection on the monotonic moment).
    double curvature(double h, double m) const {
        double lo = 0, hi = 1.0;
        while (moment(h, hi) < m) hi *= 2;
        for (int it = 0; it < 200; ++it) {
            const double mid = 0.5 * (lo + hi);
            (moment(h, mid) < m ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
};

}  // namespace plasticruns
