// Starting state of the time integration: the reference configuration, or node positions and
// velocities from the restart file posicaoatual.txt (unit 7).
#include <string>

#include "common/readcheck.hpp"
#include "model/topology.hpp"

namespace model {

namespace {

// A stop at the first line of a block: its line and message; line 0 when there is none.
struct BlockStop {
    long line = 0;
    std::string message;
};

// The node lines of the block that starts at the next line, counted before it is read. A file of
// another model holds another number of node lines: said with both counts, rather than as a node
// number out of range or a comment line read as a node. Fewer whole records "k, a, b, c" than
// nodes, a line of no numbers after them, stops at once. More is what a file of a larger model
// holds, but also what this model's file holds when the comment lines after the block hold four
// numbers or more (comment lines are never looked at): that stop is returned, for the caller to
// hold until what follows the block shows which it is.
BlockStop count_node_lines(Ctx& c, fort::ListReader& rd, const char* what) {
    ModelState& m = c.mdl;
    const long whole = rd.data_lines_ahead(4);
    if (whole == m.nnos || (whole < m.nnos && whole != rd.data_lines_ahead(1))) return {};
    const auto nnos = c.io.in(3).count("nnos");
    BlockStop stop{rd.line_number() + 1,
                   "the restart file holds " + std::to_string(whole) + " node " + (whole == 1 ? "line" : "lines") + " of " +
                       what + "s from this line on, the model has " + std::to_string(m.nnos) + " nodes" +
                       (nnos.line > 0 ? " (nnos on " + nnos.file + " line " + std::to_string(nnos.line) + ")" : std::string()) +
                       "; expected one line for each node of this model (is it the restart file of another model?)"};
    if (whole < m.nnos) throw fort::InputError(rd.name(), stop.line, stop.message);
    return stop;
}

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
    // More lines than nodes: a larger model's file, or comment lines of numbers after the block.
    // This model's file reads on: its node lines, two comment lines, a record of the velocities.
    const BlockStop more = count_node_lines(c, rd, "coordinate");
    try {
        read_block(c, rd, c.drv.qcur, k, "coordinate");
    } catch (const fort::InputError& e) {
        if (more.line == 0) throw;
        const std::string head = e.file + ", line " + std::to_string(e.line) + ": ";
        const std::string text = std::string(e.what()).substr(std::string(e.what()).rfind(head, 0) == 0 ? head.size() : 0);
        throw fort::InputError(rd.name(), more.line,
                               more.message + " (what follows does not read as the next record either: line " +
                                   std::to_string(e.line) + ": " + text + ")");
    }
    if (more.line > 0) rd.stop_unless_next_reads(more.line, more.message);
    rd.skip();
    rd.skip();
    log.list({"coordenadas iniciais nao nulas"});
    log.list({"no,x,y,z"});
    // Nothing follows the velocities: more lines than nodes stop at once. Where the stop above is
    // held, the first velocity record tells first.
    if (more.line == 0)
        if (const BlockStop v = count_node_lines(c, rd, "velocity"); v.line > 0)
            throw fort::InputError(rd.name(), v.line, v.message);
    read_block(c, rd, c.drv.vcur, k, "velocity");
    rd.finish_reads();  // values left on the last line are warned about now
    // The shell directors of the starting positions.
    diret1(c);
    c.sel.xcasc.fill(0.0);
}

}  // namespace model
