// Shell nodal directors: the unit normal of the cubic surface at each element node, averaged
// over the shell elements that share the node.
#include <cmath>
#include <string>

#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace model {

namespace {

// Positions from vec (q0 or qcur) into x(e, 1..3, j) and element normals into x(e, 5..7, j);
// restart: the positions are those of the restart file.
void element_normals(Ctx& c, const Arr1<double>& vec, Arr3<double>& x, bool restart) {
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
            double t1[3], t2[3];
            surface_tangents(w, x, e, t1, t2);
            for (int r = 0; r < 3; ++r) {
                w.tang(r + 1, 1) = t1[r];
                w.tang(r + 1, 2) = t2[r];
            }
            double n[3];
            cross(t1, t2, n);
            if (!unit_vector(n)) {
                // The likely cause beside the symptom: the element shrunk to a point, and where
                // its positions come from.
                bool one_point = true;
                for (int k = 2; k <= m.nne; ++k)
                    for (int r = 1; r <= 3; ++r) one_point = one_point && x(e, r, k) == x(e, r, 1);
                std::string cause = one_point ? "; every node of the element is at one point"
                                              : "; two of its corners may be at one point, or its nodes on one line";
                if (restart) cause += ": the positions are those of the restart file posicaoatual.txt, check its node lines";
                stop_run(c, "shell element " + std::to_string(e) + ", local node " + std::to_string(j) +
                                ": no normal (coincident or collinear nodes)" + cause);
            }
            for (int r = 0; r < 3; ++r) {
                x(e, 5 + r, j) = n[r];
                w.base3(r + 1, 1) = n[r];
            }
        }
    }
}

// Averaging of the directors in x over the shell elements at each node; restart: the positions
// are those of the restart file.
void average(Ctx& c, Arr3<double>& x, bool restart) {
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
        if (!unit_vector(s)) {
            // The likely cause: an element given inverted, its nodes in the opposite order to a
            // neighbour's; named are the first element at the node and one whose normal there
            // opposes its normal.
            const int e1 = m.lcs(i, 1);
            int e2 = 0;
            double n1[3] = {0, 0, 0};
            for (int j = 1; j <= m.nne; ++j)
                if (m.inc(e1, j) == i)
                    for (int r = 0; r < 3; ++r) n1[r] = x(e1, 5 + r, j);
            for (int k = 2; k <= m.ncs(i) && e2 == 0; ++k) {
                const int e = m.lcs(i, k);
                for (int j = 1; j <= m.nne; ++j)
                    if (m.inc(e, j) == i && n1[0] * x(e, 5, j) + n1[1] * x(e, 6, j) + n1[2] * x(e, 7, j) < 0.0) e2 = e;
            }
            const std::string cause =
                restart ? ": the positions are those of the restart file posicaoatual.txt, which fold the elements "
                          "there: check its node lines"
                : e2 != 0 ? ": element " + std::to_string(e1) + " or element " + std::to_string(e2) +
                              " may be inverted, its nodes given in the opposite order to the other's"
                        : "";
            stop_run(c, "node " + std::to_string(i) +
                            ": the normals of its shell elements cancel (elements of opposite corner order meet there)" +
                            cause);
        }
        for (int k = 1; k <= m.ncs(i); ++k) {
            const int e = m.lcs(i, k);
            for (int j = 1; j <= m.nne; ++j)
                if (m.inc(e, j) == i)
                    for (int r = 0; r < 3; ++r) x(e, 5 + r, j) = s[r];
        }
    }
}

}  // namespace

void medir0(Ctx& c) { average(c, c.mdl.xcas, false); }
void medir1(Ctx& c) { average(c, c.sel.xcasc, true); }

void diret0(Ctx& c) {
    element_normals(c, c.mdl.q0, c.mdl.xcas, false);
    medir0(c);
}

void diret1(Ctx& c) {
    ModelState& m = c.mdl;
    element_normals(c, c.drv.qcur, c.sel.xcasc, true);
    medir1(c);
    for (int e = 1; e <= m.nel; ++e)
        for (int j = 1; j <= m.nne; ++j) {
            const int n = m.inc(e, j);
            for (int r = 5; r <= 7; ++r) c.drv.qcur(m.dof(n, r)) = c.sel.xcasc(e, r, j) - m.xcas(e, r, j);
        }
}

}  // namespace model
