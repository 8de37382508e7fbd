#include "output/mode_files.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "eigen/eigen_analysis.hpp"

namespace output {

namespace {

constexpr int kModeUnit = 68;
constexpr double kTwoPi = 6.283185307179586;

std::string real(double v) { return " " + fort::edit_es(v, 23, 15); }

}  // namespace

void write_mode_file(Ctx& c, const eigen::EigenResult& r) {
    const auto& m = c.mdl;
    const std::string name = r.request.file, part = name + ".part";
    auto& out = c.io.open_out(kModeUnit, part);
    out.line(eigen::request_title(r.request));
    out.line("modes " + std::to_string(r.nmodes) + " equations " + std::to_string(m.ndof) + " nodes " +
             std::to_string(m.nnos));
    std::string buf;
    for (int k = 1; k <= r.nmodes; ++k) {
        const double lam = r.eigenvalue(k);
        if (r.request.problem == eigen::Problem::frequencies) {
            const double f = std::sqrt(std::fabs(lam)) / kTwoPi;
            out.line("mode " + std::to_string(k) + " frequency (Hz)" + real(lam < 0 ? -f : f) + " period (s)" +
                     real(lam > 0 ? 1.0 / f : 0.0) + " omega^2" + real(lam) + " effective modal mass x y z" +
                     real(r.modal_mass(k, 1)) + real(r.modal_mass(k, 2)) + real(r.modal_mass(k, 3)));
        } else {
            out.line("mode " + std::to_string(k) + " load factor" + real(lam));
        }
        out.line("no,parameters");
        for (int n = 1; n <= m.nnos; ++n) {
            buf.clear();
            buf += ' ';
            buf += fort::edit_i(n, 7);
            for (int a = 1; a <= m.ndofn(n); ++a) {
                if (a > 1 && (a - 1) % 12 == 0) buf += '\n';
                buf += real(r.modes(m.dof(n, a), k));
            }
            buf += '\n';
            out.text(buf);
        }
    }
    out.close();
    std::error_code ec;
    std::filesystem::rename(c.io.path(part), c.io.path(name), ec);
    if (ec) throw fort::FatalStop("cannot rename " + part + " to " + name + ": " + ec.message());
}

}  // namespace output
