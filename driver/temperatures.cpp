#include "driver/temperatures.hpp"

#include <string>

#include "common/readcheck.hpp"
#include "sections/frame/frame_section_state.hpp"
#include "sections/shell/shell_section_state.hpp"

namespace driver {

namespace {

// The head of a temperature block: a comment line, then the step number, echoed.
void le_passo(fort::ListReader& rd, fort::OutFile& out) {
    int k = 0;
    rd.skip();
    rd.read(fort::item(k, "step number"));
    out.list({"passo de tempo", k});
}

}  // namespace

void letempc(Ctx& c) {
    auto& s = c.scs;
    auto& rd = c.io.in(37);
    auto& out = c.io.out(57);
    le_passo(rd, out);
    rd.skip();
    out.list({"Temperaturas para as secoes"});
    for (int r = 1; r <= s.ntsc; ++r) {
        rd.skip();
        rd.begin();
        const int t = fort::read_in_range(rd, 1, s.ntsc, "shell section type");
        out.list({"secao"});
        out.list({t});
        rd.skip();
        out.list({"temp inf, temp sup"});
        for (int q = 1; q <= s.ncamadas(t); ++q) {
            rd.begin();
            const int l = fort::read_in_range(rd, 1, static_cast<int>(s.tcinf.extent(2)), "layer number");
            // A temperature that is not a number would run into the thermal strains and stop the
            // solve as a singular matrix.
            fort::get_finite(rd, s.tcinf(t, l), "lower-face temperature");
            fort::get_finite(rd, s.tcsup(t, l), "upper-face temperature");
            out.list({l, s.tcinf(t, l), s.tcsup(t, l)});
        }
    }
    rd.end_read();  // values left on the block's last line are warned about now
}

void letempp(Ctx& c) {
    auto& f = c.fcs;
    auto& rd = c.io.in(38);
    auto& out = c.io.out(58);
    le_passo(rd, out);
    for (int r = 1; r <= f.nsecp; ++r) {
        rd.skip();
        rd.begin();
        const int t = fort::read_in_range(rd, 1, f.nsecp, "frame section type");
        rd.skip();
        out.list({"itipk no temperatura"});
        for (int q = 1; q <= f.nnosec(t); ++q) {
            rd.begin();
            const int mm = fort::read_in_range(rd, 1, static_cast<int>(f.tport.extent(2)), "section mesh node");
            fort::get_finite(rd, f.tport(t, mm), "temperature");
            out.list({t, mm, f.tport(t, mm)});
        }
    }
    rd.end_read();  // values left on the block's last line are warned about now
}

void warn_uniform_thermal_load(Ctx& c) {
    const auto& m = c.mdl;
    const double reference = (m.temperaturamax + m.tempmin) / 2.0;
    if (reference == 0.0) return;
    const auto& s = c.scs;
    const auto& f = c.fcs;
    // Whether a layer of a shell section type, or a triangle of a frame section type, is of a
    // material with a thermal expansion: only those sections are loaded by the temperature change.
    bool shells = false, frames = false;
    if (m.nel != 0 && m.itcasca != 1)
        for (int t = 1; t <= s.ntsc && !shells; ++t)
            for (int l = 1; l <= s.ncamadas(t) && !shells; ++l) shells = s.dilatacao(s.imatcam(t, l)) != 0.0;
    if (m.nelp != 0 && m.itport != 1)
        for (int t = 1; t <= f.nsecp && !frames; ++t)
            for (int k = 1; k <= f.nelsec(t) && !frames; ++k) frames = f.dilp(f.matsec(t, k)) != 0.0;
    if (!shells && !frames) return;
    const std::string which = shells && frames ? "shell and frame sections (itcasca and itport 0) have"
                              : shells         ? "shell sections (itcasca 0) have"
                                               : "frame sections (itport 0) have";
    c.io.warning(which + " no per-step temperatures and stay at 0, while thermal strains are measured from " +
                 fort::real_text(reference) + ", the mean of temperaturamax " + fort::real_text(m.temperaturamax) +
                 " and tempmin " + fort::real_text(m.tempmin) + ": every such section carries a uniform " +
                 "temperature change of " + fort::real_text(-reference) +
                 " (temperaturamax = -tempmin leaves them free of thermal strain)");
}

}  // namespace driver
