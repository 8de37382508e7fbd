// Shell nodal directors: the unit normal of the cubic surface at each element node, averaged
// over the shell elements that share the node.
#include <cmath>

#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace model {

namespace {

// Positions from vec (q0 or qcur) into x(e, 1..3, j) and element normals into x(e, 5..7, j).
void element_normals(Ctx& c, const Arr1<double>& vec, Arr3<double>& x) {
    auto& w = c.pw();
    ModelState& m = c.mdl;
    if (m.nel > 0 && (m.nne != 10 || !w.sf.allocated() || w.sf.extent(1) < 10)) {
        if (!w.sf.allocated() || w.sf.extent(1) < 10) {
            w.sf.allocate(10);
            w.dsf.allocate(10, 2);
        }
        if (m.nne != 10)
            stop_run(c, "pavimento.txt: shell elements of " + std::to_string(m.nne) + " nodes; the directors need 10 (noel = 4)");
    }
    for (int e = 1; e <= m.nel; ++e) {
        for (int j = 1; j <= m.nne; ++j)
            for (int r = 1; r <= 3; ++r) x(e, r, j) = vec(m.dof(m.inc(e, j), r));
        for (int j = 1; j <= m.nne; ++j) {
            triangle_node_point(j, w.xi, w.eta);
            ftri10(w);
            double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
            for (int k = 1; k <= m.nne; ++k)
                for (int r = 0; r < 3; ++r) {
                    t1[r] += w.dsf(k, 1) * x(e, r + 1, k);
                    t2[r] += w.dsf(k, 2) * x(e, r + 1, k);
                }
            for (int r = 0; r < 3; ++r) {
                w.tang(r + 1, 1) = t1[r];
                w.tang(r + 1, 2) = t2[r];
            }
            double n[3];
            cross(t1, t2, n);
            if (!unit_vector(n))
                stop_run(c, "shell element " + std::to_string(e) + ", local node " + std::to_string(j) +
                                ": no normal (coincident or collinear nodes)");
            for (int r = 0; r < 3; ++r) {
                x(e, 5 + r, j) = n[r];
                w.base3(r + 1, 1) = n[r];
            }
        }
    }
}

// Averaging of the directors in x over the shell elements at each node.
void average(Ctx& c, Arr3<double>& x) {
    ModelState& m = c.mdl;
    for (int i = 1; i <= m.nnos; ++i) {
        if (m.ncs(i) == 0) continue;
        double s[3] = {0, 0, 0};
        for (int k = 1; k <= m.ncs(i); ++k) {
            const int e = m.lcs(i, k);
            for (int j = 1; j <= m.nne; ++j)
                if (m.inc(e, j) == i)
                    for (int r = 0; r < 3; ++r) s[r] += x(e, 5 + r, j);
        }
        if (!unit_vector(s))
            stop_run(c, "node " + std::to_string(i) +
                            ": the normals of its shell elements cancel (elements of opposite corner order meet there)");
        for (int k = 1; k <= m.ncs(i); ++k) {
            const int e = m.lcs(i, k);
            for (int j = 1; j <= m.nne; ++j)
                if (m.inc(e, j) == i)
                    for (int r = 0; r < 3; ++r) x(e, 5 + r, j) = s[r];
        }
    }
}

}  // namespace

void medir0(Ctx& c) { average(c, c.mdl.xcas); }
void medir1(Ctx& c) { average(c, c.sel.xcasc); }

void diret0(Ctx& c) {
    element_normals(c, c.mdl.q0, c.mdl.xcas);
    medir0(c);
}

void diret1(Ctx& c) {
    ModelState& m = c.mdl;
    element_normals(c, c.drv.qcur, c.sel.xcasc);
    medir1(c);
    for (int e = 1; e <= m.nel; ++e)
        for (int j = 1; j <= m.nne; ++j) {
            const int n = m.inc(e, j);
            for (int r = 5; r <= 7; ++r) c.drv.qcur(m.dof(n, r)) = c.sel.xcasc(e, r, j) - m.xcas(e, r, j);
        }
}

}  // namespace model
