#include "common/fmtwrite.hpp"
#include "output/writers.hpp"

namespace output {

namespace {

// Number lines of the dump, (1X,I7,12(1X,F27.9)): the integer, then twelve reals a line; further
// reals continue on lines of twelve without the integer.
class DumpLine {
public:
    explicit DumpLine(fort::OutFile& out) : out_(out) {}
    void begin(long long n) {
        buf_.clear();
        buf_ += ' ';
        buf_ += fort::edit_i(n, 7);
        on_line_ = 0;
    }
    void add(double v) {
        if (on_line_ == 12) {
            buf_ += '\n';
            on_line_ = 0;
        }
        buf_ += ' ';
        buf_ += fort::edit_f(v, 27, 9);
        ++on_line_;
    }
    void end() {
        buf_ += '\n';
        out_.text(buf_);
    }

private:
    fort::OutFile& out_;
    std::string buf_;
    int on_line_ = 0;
};

}  // namespace

void dumpos(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& out = c.io.out(50);
    out.list({"posicao dos nos, passo, numero de iteracoes", c.drv.passo, c.drv.ia});
    out.list({"no,x,y"});
    DumpLine line(out);
    for (m.i = 1; m.i <= m.nnos; ++m.i) {
        line.begin(m.i);
        for (w.iel = 1; w.iel <= m.ndofn(m.i); ++w.iel) line.add(c.drv.qcur(m.dof(m.i, w.iel)));
        line.end();
    }
    if (m.nelp == 0) return;
    for (w.iel = 1; w.iel <= m.nelp; ++w.iel) {
        for (int j = 1; j <= m.notp; ++j) {
            out.list({"n"});
            line.begin(w.iel);
            for (int a = 5; a <= 7; ++a) line.add(c.frm.xpc(w.iel, a, j));
            line.end();
            out.list({"m"});
            line.begin(w.iel);
            for (int a = 9; a <= 11; ++a) line.add(c.frm.xpc(w.iel, a, j));
            line.end();
        }
    }
}

}  // namespace output
