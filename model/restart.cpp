// Starting state of the time integration: the reference configuration, or node positions and
// velocities from the restart file posicaoatual.txt (unit 7).
#include <string>

#include "common/readcheck.hpp"
#include "model/topology.hpp"

namespace model {

namespace {

// One block of nnos lines "k, a, b, c" into vec(dof(k, 1..3)). An empty value (or the values
// after a slash) leaves its entry as it stands; an empty node number keeps the previous line's k.
// Every node is given once (a node given twice leaves another one out, which would keep a
// position of 0), and every value is finite; either fault stops the read at its line.
void read_block(Ctx& c, fort::ListReader& rd, Arr1<double>& vec, int& k, const char* what) {
    ModelState& m = c.mdl;
    static const fort::Format fmt("(1X,I7,12(1X,F27.10))");
    auto& log = c.io.out(50);
    fort::ItemBlock nodes(rd, m.nnos, "node");
    for (int l = 1; l <= m.nnos; ++l) {
        rd.begin();
        rd.get(k, "node number");
        if (k < 1 || k > m.nnos) rd.fail("a node number 1 to " + std::to_string(m.nnos));
        nodes.take(k);
        for (int r = 1; r <= 3; ++r)
            fort::get_finite(rd, vec(m.dof(k, r)), std::string(what) + " " + std::to_string(r) + " of node " + std::to_string(k));
        log.fmt(fmt, {k, vec(m.dof(k, 1)), vec(m.dof(k, 2)), vec(m.dof(k, 3))});
    }
}

}  // namespace

void start_state(Ctx& c) {
    ModelState& m = c.mdl;
    if (m.querler == 0) {
        for (long e = 1; e <= m.ndof; ++e) c.drv.qcur(e) = m.q0(e);
        return;
    }
    fort::ListReader& rd = c.io.in(7);
    auto& log = c.io.out(50);
    rd.skip();
    rd.skip();
    log.list({"coordenadas iniciais nao nulas"});
    log.list({"no,x,y,z"});
    int k = 0;
    read_block(c, rd, c.drv.qcur, k, "coordinate");
    diret1(c);
    c.sel.xcasc.fill(0.0);
    rd.skip();
    rd.skip();
    log.list({"coordenadas iniciais nao nulas"});
    log.list({"no,x,y,z"});
    read_block(c, rd, c.drv.vcur, k, "velocity");
    rd.end_read();  // values left on the last line are warned about now
}

}  // namespace model
