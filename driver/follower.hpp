// Follower (non-conservative) loads: the pressure of shell elements, normal to the current
// surface, and the follower loads of frame nodes on their current section vectors, with their load
// stiffness, formed at every iterate of the Newton iterations.
#pragma once
#include <cstddef>

#include "model/context.hpp"

namespace driver {

struct ControlRecord;

// Pressure qnc along the shell directors, the nodal vector pdistnc of the step: the routine of the
// stage data, kept for comparison (the analysis uses follower_pass).
void cargdnc(Ctx& c);
// Values pncons times the components of the frame nodal vectors on the positions: the routine of
// the stage data, kept for comparison (the analysis uses follower_pass).
void cargnnc(Ctx& c);

// The follower loads of the current iterate, called by the assembly after the element pass:
// builds, once a stage, the lists of loaded shell elements and frame nodes (follower.active says
// whether there are any); evaluates the laws at the step's time; writes the nodal vector pdistnc
// (forces at the positions of the shell nodes, generalised forces at the section vectors of the
// frame nodes) and keeps the load stiffness d(pdistnc)/dq of each loaded element and node.
//
// Shell pressure p = f(t) sum_j N_j qnc(e, j), positive along the current normal t1 x t2 of the
// element's reference surface (t1, t2 the derivatives of the position along the element's two
// natural coordinates; the normal is the director's side), on the current area:
//   F_i = f sum_g w_g N_i p (t1 x t2),
//   dF_i/dx_k = f sum_g w_g N_i p (dN_k/deta [t1]x - dN_k/dxi [t2]x),
// with [a]x v = a x v; the points and weights of surface table B.
// Frame node: with vn, vm the current section vectors (reference value plus the parameters 5-7
// and 9-11; a section point at offsets (x1, x2) lies at x1 vm + x2 vn from the axis), n and m
// their unit vectors and g = m x n the section's normal (along the axis), the six values of
// pncons are the components on (n, m, g) of the generalised forces conjugate to vn and to vm:
//   F_vn = f (P5 n + P6 m + P7 g / |vn|),   F_vm = f (P9 n + P10 m + P11 g / |vm|).
// Their work on a rotation of the section by dtheta about vm (dvn = dtheta vm x vn, dvm = 0) is
// P7 dtheta: P7 = M is a bending moment M about vm that turns with the section, the follower end
// moment; P11 = -M a moment M about vn; P6 = -M/2 with P9 = M/2 a twisting moment M about the axis.
// The axial terms are the gradients of M times the angle of the vector in its plane, so that a
// follower moment in a plane has the potential M theta and a symmetric load stiffness.
void follower_pass(Ctx& c);

// At the first step of a stage, before its first pass (the follower lists and values of the last
// stage still in place): whether the follower loads in equilibrium at the stage's start are the
// stage's own follower loads times law values, and those values (shell, node): 0 and 0 after a
// stage without follower loads (or at the first stage); the last stage's law values at its last
// pass when its follower loads (qnc, pncons and frame_pressure records) are the same as this
// stage's. False when they differ (or a stage between ran no steps of this kind): the jump is then
// no change of law values. Keeps this stage's follower loads for the next stage's start.
bool follower_factor_jump(Ctx& c, double& shell, double& node);

// The pressure of one shell element: nodal forces F (30: force component a of element node i at
// 3 i + a) and their derivatives K (30 x 30, row by row) with respect to the node positions x,
// for the nodal intensities q, the law value f and np surface points with shape functions sf and
// derivatives dsf1, dsf2 (10 values a point) and weights w.
void shell_pressure_load(const double x[10][3], const double q[10], double f, int np, const double* sf,
                         const double* dsf1, const double* dsf2, const double* w, double F[30], double K[900]);
// The follower load of one frame node: the generalised forces F on vn (0..2) and vm (3..5) for the
// six values P (slots 5, 6, 7, 9, 10, 11) and the law value f, and their derivatives K (6 x 6, row
// by row) with respect to (vn, vm).
void frame_node_load(const double P[6], double f, const double vn[3], const double vm[3], double F[6], double K[36]);

// A follower load along a frame element: with mp the element's load integrals (np x np, row by
// row), q the intensities at its np nodes (per unit reference length), f the law value and u the
// current loaded section vector at each node (3 np), the forces on the positions
// F_i = f sum_j mp(i, j) q_j u_j / |u_j| (3 np) and their derivatives K (3 np x 3 np, row by row)
// with respect to the vectors u.
void frame_element_load(int np, const double* mp, const double* q, double f, const double* u, double* F, double* K);

// The control record "frame_pressure <stage> <element> <vn|vm> <q first> <q last>": in that stage
// the frame element carries a load per unit length along its current section vector, linear from
// the first to the last node, times the follower nodal law cncons.
void take_frame_pressure(Ctx& c, const ControlRecord& r);

// Adds minus the symmetric part of the load stiffness into the rows of node n (the row block of
// the assembly's node walk, krow_column): the tangent of fint - pdistnc that the symmetric sparse
// solver takes. Does nothing when no follower load acts.
void follower_rows(Ctx& c, int n);

// The load stiffness as it stands after the last follower_pass, for an analysis of its own (an
// eigen-analysis): calls add(row, col, value) for every entry of d(pdistnc)/dq, unsymmetric, with
// row and col equation numbers (restrained ones included; the caller keeps what it needs).
template <class Add>
void follower_load_stiffness(const Ctx& c, Add add) {
    const auto& m = c.mdl;
    const auto& fl = c.drv.follower;
    if (!fl.active) return;
    for (std::size_t s = 0; s < fl.shell_elements.size(); ++s) {
        const int e = fl.shell_elements[s];
        const double* k = fl.shell_k.data() + s * 900;
        for (int r = 0; r < 30; ++r)
            for (int q = 0; q < 30; ++q)
                if (k[r * 30 + q] != 0.0)
                    add(m.dof(m.inc(e, r / 3 + 1), r % 3 + 1), m.dof(m.inc(e, q / 3 + 1), q % 3 + 1), k[r * 30 + q]);
    }
    static constexpr int slot[6] = {5, 6, 7, 9, 10, 11};
    for (std::size_t s = 0; s < fl.frame_nodes.size(); ++s) {
        const int n = fl.frame_nodes[s];
        const double* k = fl.node_k.data() + s * 36;
        for (int r = 0; r < 6; ++r)
            for (int q = 0; q < 6; ++q)
                if (k[r * 6 + q] != 0.0) add(m.dof(n, slot[r]), m.dof(n, slot[q]), k[r * 6 + q]);
    }
    // Frame elements loaded along their length: forces on the positions of element node i against
    // the loaded section vector of element node j.
    const int np = m.notp;
    const std::size_t nf = static_cast<std::size_t>(3 * (np > 0 ? np : 0));
    for (std::size_t s = 0; s < fl.frame_loaded.size(); ++s) {
        const auto& fp = fl.frame_pressures[static_cast<std::size_t>(fl.frame_loaded[s])];
        const int e = fp.element, first = fp.vector == 1 ? 5 : 9;
        const double* k = fl.frame_k.data() + s * nf * nf;
        for (int i = 1; i <= np; ++i)
            for (int j = 1; j <= np; ++j) {
                const int ni = m.incp(e, i), nj = m.incp(e, j), sj = m.nodpos(nj, e);
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) {
                        const double v = k[static_cast<std::size_t>(3 * (i - 1) + a) * nf + static_cast<std::size_t>(3 * (j - 1) + b)];
                        if (v != 0.0) add(m.dof(ni, a + 1), m.dof(nj, m.nodtab(nj, sj, first + b)), v);
                    }
            }
    }
}

// The stage's follower loads read and kept, before the first step of the stage: the lists of
// loaded elements and nodes, and the warnings for values that reach nothing (once a run).
void follower_stage(Ctx& c);

}  // namespace driver
