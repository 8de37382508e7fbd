// Node-averaged shell stress lists: the values that the output slots hold at the surface points
// of table B, extrapolated to the ten element nodes with extrB, averaged over the shell elements
// at each node and written as viewer lists (displacement as the vector, the average as the value).
#include <algorithm>
#include <span>
#include <vector>

#include "common/viewer.hpp"
#include "driver/analise.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"
#include "output/writers.hpp"

namespace extra {

namespace {

using Slot = fort::Arr2<double> output::OutputState::*;

// A list title paired with the output slot (element, surface point) that supplies its values.
struct SlotList {
    const char* title;
    Slot slot;
};

using output::OutputState;

// Writes nothing on a step other than 1 that is_output_step rejects. On step 1 it first writes the
// header to the unit: each node's reference position q0 with its displacement, then each shell
// element as a 10-node triangle. The announced list count comes from npt, nprint and the number of
// lists. Each list is then appended.
void write_shell_lists(Ctx& c, const char* routine, int unit, std::span<const SlotList> lists) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    auto& o = c.out;
    const int p = c.drv.passo;
    const int npgb = m.npgb;
    detail::check_capacity(routine, "surface points per element", npgb, 10);
    if (p != 1 && !driver::is_output_step(p, m.nprint)) return;
    viewer::Writer w(c.io.out(unit), viewer::wide);
    // Displacement of dof k of node n: current coordinate minus initial coordinate.
    auto disp = [&](int n, int k) { return c.drv.qcur(m.dof(n, k)) - m.q0(m.dof(n, k)); };
    if (p == 1) {
        w.begin(m.nnos, m.nel, output::announced_lists(c.drv.npt, m.nprint, static_cast<int>(lists.size())));
        // The loops over m.i and pw.iel leave them at nnos + 1 and nel + 1.
        for (m.i = 1; m.i <= m.nnos; ++m.i) {
            const int n = m.i;
            w.node(m.q0(m.dof(n, 1)), m.q0(m.dof(n, 2)), m.q0(m.dof(n, 3)), disp(n, 1), disp(n, 2), disp(n, 3));
        }
        w.begin_elements();
        int nodes[10];
        for (pw.iel = 1; pw.iel <= m.nel; ++pw.iel) {
            for (int k = 1; k <= 10; ++k) nodes[k - 1] = m.inc(pw.iel, k);
            w.element(viewer::triangle10, 3, nodes);
        }
    }
    for (const auto& l : lists) {
        const auto& s = o.*(l.slot);
        // valel(e, k) = sum over j of extrB(k, j) * s(e, j), which extrapolates the npgb surface
        // values to node k.
        o.valel.fill(0.0);
        for (int k = 1; k <= 10; ++k)
            for (int j = 1; j <= npgb; ++j) {
                const double x = m.extrB(k, j);
                for (int e = 1; e <= m.nel; ++e) o.valel(e, k) += x * s(e, j);
            }
        o.acnod.fill(0.0);
        // Each element adds its ten nodal values into its nodes. The sum is then divided by
        // ncs(n): if ncs(n) is 3 and the sum is 6, the node gets 2.
        for (int e = 1; e <= m.nel; ++e)
            for (int k = 1; k <= 10; ++k) o.acnod(m.inc(e, k)) += o.valel(e, k);
        // A node that no shell element holds keeps 0.
        for (int n = 1; n <= m.nnos; ++n)
            if (m.ncs(n) > 0) o.acnod(n) /= m.ncs(n);
        // One list per title at step p; each node's displacement is the vector and the average is
        // the value.
        w.list(l.title, p);
        for (int n = 1; n <= m.nnos; ++n) w.value(disp(n, 1), disp(n, 2), disp(n, 3), o.acnod(n));
    }
}

constexpr SlotList kNormal[] = {{"sx", &OutputState::sig11}, {"sy", &OutputState::sig22}, {"sz", &OutputState::sig33}};
// These titles read the same slots as sx, sy and sz. Which values they hold depends on the routine
// that filled the slots last: the principal face routines put eigenvalues there.
constexpr SlotList kPrincipal[] = {{"s1", &OutputState::sig11}, {"s2", &OutputState::sig22}, {"s3", &OutputState::sig33}};
constexpr SlotList kAll[] = {{"sx", &OutputState::sig11},  {"sy", &OutputState::sig22},  {"sz", &OutputState::sig33},
                             {"sxy", &OutputState::sig12}, {"sxz", &OutputState::sig13}, {"syz", &OutputState::sig23}};
constexpr SlotList kPrincipalAll[] = {{"s1", &OutputState::sig11},  {"s2", &OutputState::sig22},
                                      {"s3", &OutputState::sig33},  {"s12", &OutputState::sig12},
                                      {"s13", &OutputState::sig13}, {"s23", &OutputState::sig23}};
// danosai fills sig11 from the damage at the first layer's first thickness point and sig22 from
// the last layer's last thickness point.
constexpr SlotList kDamage[] = {{"ep prim", &OutputState::sig11}, {"ep ult", &OutputState::sig22}};

}  // namespace

void wtenc(Ctx& c) { write_shell_lists(c, "wtenc", 9, kNormal); }
// wprinc, wprinc2 and wprinc3 write the same three lists, to units 29, 19 and 69.
void wprinc(Ctx& c) { write_shell_lists(c, "wprinc", 29, kPrincipal); }
void wprinc2(Ctx& c) { write_shell_lists(c, "wprinc2", 19, kPrincipal); }
void wprinc3(Ctx& c) { write_shell_lists(c, "wprinc3", 69, kPrincipal); }
void wtenc6(Ctx& c) { write_shell_lists(c, "wtenc6", 59, kAll); }
void wprinc6(Ctx& c) { write_shell_lists(c, "wprinc6", 79, kPrincipalAll); }
void wepc(Ctx& c) { write_shell_lists(c, "wepc", 88, kDamage); }

}  // namespace extra
