// One-element shell models set up for kernel tests: the model read and the set-up integrals
// computed by the analysis program (no load stage), then the current state changed by hand.
#pragma once
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "driver/element_pass.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/tests/shell_model.hpp"

namespace shelltest {

// Natural coordinates of the ten nodes of the cubic triangle, in node order.
inline const double node_xi_eta[10][2] = {{1, 0},         {2. / 3, 1. / 3}, {1. / 3, 2. / 3}, {0, 1},
                                          {2. / 3, 0},    {1. / 3, 1. / 3}, {0, 2. / 3},      {1. / 3, 0},
                                          {0, 1. / 3},    {0, 0}};

// A single element whose nodes sit at X = xi P1 + eta P4 + zeta P10 (straight sides), plus a
// bend w(x, y) added to z when given.
inline Model one_element(const std::array<double, 3>& p1, const std::array<double, 3>& p4,
                         const std::array<double, 3>& p10, double (*bend)(double, double) = nullptr) {
    Model md;
    for (auto& ne : node_xi_eta) {
        const double x = ne[0], e = ne[1], z = 1.0 - x - e;
        std::array<double, 3> X;
        for (int r = 0; r < 3; ++r) X[r] = x * p1[r] + e * p4[r] + z * p10[r];
        if (bend) X[2] += bend(X[0], X[1]);
        md.nodes.push_back(X);
    }
    md.elems.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return md;
}

// Two eccentric layers of different materials on the element: material 1 as given, material 2
// with E = 7e10 and nu = 0.25, its orientation direction at (dir_x, 1, 0).
inline Model with_two_eccentric_layers(Model md, double dir_x) {
    Material m2;
    m2.E = 7.0e10;
    m2.nu = 0.25;
    m2.dir[0] = dir_x;
    m2.dir[1] = 1.0;
    md.mats.push_back(m2);
    md.layers = {Layer{0.02, -0.012, 1}, Layer{0.03, 0.013, 2}};
    return md;
}

// The model read and set up (no stage): ready for element calls with the given Newmark data.
inline std::unique_ptr<Run> set_up(const Model& md, double gama = 1.0) {
    auto r = run(md);
    auto& d = r->c->drv;
    d.ia = 0;
    d.beta = 0.25;
    d.gama = gama;
    d.dt = 0.01;
    return r;
}

// Element iel computed afresh as the element pass computes it: the work area's tangent block and
// fcas cleared, elcas, the block's upper triangle stored (c.sel.kcas reads it).
inline void compute(Ctx& c, int iel = 1) { driver::compute_shell_element(c, iel); }

// Every node's parameter a set to value v (position rows absolute, director rows increments).
inline void set_param(Ctx& c, int n, int a, double v) { c.drv.qcur(c.mdl.dof(n, a)) = v; }

// Element force of element 1 computed afresh at the current state.
inline std::vector<double> element_force(Ctx& c) {
    compute(c);
    std::vector<double> f(70);
    for (int r = 1; r <= 70; ++r) f[r - 1] = c.sel.fcas(r, 1);
    return f;
}

// Equation of row r of element 1 (node (r-1)/7 + 1, parameter (r-1)%7 + 1).
inline int element_equation(const Ctx& c, int r) { return c.mdl.dof(c.mdl.inc(1, (r - 1) / 7 + 1), (r - 1) % 7 + 1); }

// Largest absolute entry of the element force.
inline double max_force(const Ctx& c, int iel = 1) {
    double x = 0;
    for (int r = 1; r <= 70; ++r) x = std::max(x, std::fabs(c.sel.fcas(r, iel)));
    return x;
}

// Equal shear enrichment values everywhere.
inline void equal_enrichment(Ctx& c) {
    auto& s = c.scs;
    for (auto* a : {&s.enri1, &s.enri2, &s.enri3, &s.enri4}) a->fill(0.8);
}

}  // namespace shelltest
