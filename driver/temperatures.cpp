#include "driver/temperatures.hpp"

#include <string>

namespace driver {

namespace {

int read_index(fort::ListReader& rd, const char* what, int hi) {
    int v = 0;
    rd.get(v, what);
    if (v < 1 || v > hi)
        rd.fail(std::string(what) + " from 1 to " + std::to_string(hi) + " (read " + std::to_string(v) + ")");
    return v;
}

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
        const int t = read_index(rd, "shell section type", s.ntsc);
        out.list({"secao"});
        out.list({t});
        rd.skip();
        out.list({"temp inf, temp sup"});
        for (int q = 1; q <= s.ncamadas(t); ++q) {
            rd.begin();
            const int l = read_index(rd, "layer number", static_cast<int>(s.tcinf.extent(2)));
            rd.get(s.tcinf(t, l), "lower-face temperature");
            rd.get(s.tcsup(t, l), "upper-face temperature");
            out.list({l, s.tcinf(t, l), s.tcsup(t, l)});
        }
    }
}

void letempp(Ctx& c) {
    auto& f = c.fcs;
    auto& rd = c.io.in(38);
    auto& out = c.io.out(58);
    le_passo(rd, out);
    for (int r = 1; r <= f.nsecp; ++r) {
        rd.skip();
        rd.begin();
        const int t = read_index(rd, "frame section type", f.nsecp);
        rd.skip();
        out.list({"itipk no temperatura"});
        for (int q = 1; q <= f.nnosec(t); ++q) {
            rd.begin();
            const int mm = read_index(rd, "section mesh node", static_cast<int>(f.tport.extent(2)));
            rd.get(f.tport(t, mm), "temperature");
            out.list({t, mm, f.tport(t, mm)});
        }
    }
}

}  // namespace driver
