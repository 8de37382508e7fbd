// A hand-made node of frame elements with joint items, for the joint tests: node 1 is the last node
// of element 1 (slot 1) and the first node of elements 2, 3, ... (slots 2, 3, ...); item j joins
// slot 1 with slot j + 1. Elements have two nodes and 12 parameters per node.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "common/diagram.hpp"
#include "common/tests/test_files.hpp"
#include "elements/joints/joints.hpp"
#include "model/topology.hpp"

namespace jointtest {

using joints::Vec3;

constexpr double kPi = 3.141592653589793;

inline Vec3 unit(const Vec3& v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}
// The unit vector at angle th in the plane of the unit vectors e1, e2 (perpendicular).
inline Vec3 in_plane(const Vec3& e1, const Vec3& e2, double th) {
    return {std::cos(th) * e1[0] + std::sin(th) * e2[0], std::cos(th) * e1[1] + std::sin(th) * e2[1],
            std::cos(th) * e1[2] + std::sin(th) * e2[2]};
}

// One diagram point: moment and rotation.
struct Point {
    double mom, rot;
};

struct JointNode {
    testfiles::TempDir dir{"joints"};
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    int nelp;
    static constexpr int kNdofp = 12;
    // Equations of node 1 start after this offset, so that parameter and equation numbers differ.
    static constexpr int kEqOffset = 100;

    // items: vector numbers (side 1, side 2) of each item; side 2 of item j is element j + 1.
    explicit JointNode(const std::vector<std::pair<int, int>>& items) : nelp(static_cast<int>(items.size()) + 1) {
        auto& m = c->mdl;
        c->io.set_folder(dir.p.string());
        c->io.open_out(50, "saida");
        c->io.capture_console((dir.p / "console").string());
        m.notp = 2;
        m.ndofp = kNdofp;
        m.nelp = nelp;
        m.nnos = nelp + 1;
        m.incp.allocate(nelp, 2);
        m.incp(1, 1) = 2;
        m.incp(1, 2) = 1;
        for (int e = 2; e <= nelp; ++e) {
            m.incp(e, 1) = 1;
            m.incp(e, 2) = e + 1;
        }
        m.lcp.allocate(m.nnos, 150);
        m.ncp.allocate(m.nnos);
        m.ncp(1) = nelp;
        for (int e = 1; e <= nelp; ++e) m.lcp(1, e) = e;
        m.nitem.allocate(m.nnos);
        m.itemno.allocate(m.nnos, 38);
        m.itemel.allocate(m.nnos, 38, 2);
        m.nitem(1) = static_cast<int>(items.size());
        for (int j = 1; j <= m.nitem(1); ++j) {
            m.itemno(1, j) = j + 1;
            m.itemel(1, j, 1) = items[j - 1].first;
            m.itemel(1, j, 2) = items[j - 1].second;
        }
        m.m2.allocate(nelp, 2);
        m.end_conditions_line.allocate(nelp);
        m.xp.allocate(nelp, kNdofp, 2);
        c->frm.xpc.allocate(nelp, kNdofp, 2);
        joints::allocate_joint_state(c->jnt, m, 38);
        m.item_spring.allocate(m.nnos, 38);
        // Numbering of node 1: slot 1 owns parameters 1..12, every further slot two triples of
        // its own for its vectors (connection code other than 0 and 1).
        m.ndofn.allocate(m.nnos);
        m.ndofn(1) = kNdofp + 6 * (nelp - 1);
        m.dof.allocate(m.nnos, 120);
        for (int a = 1; a <= m.ndofn(1); ++a) m.dof(1, a) = kEqOffset + a;
        m.nodtab.allocate(m.nnos, 38, kNdofp);
        for (int s = 1; s <= nelp; ++s)
            for (int a = 1; a <= kNdofp; ++a) m.nodtab(1, s, a) = a;
        for (int s = 2; s <= nelp; ++s)
            for (int k = 0; k < 3; ++k) {
                m.nodtab(1, s, 5 + k) = kNdofp + 6 * (s - 2) + 1 + k;
                m.nodtab(1, s, 9 + k) = kNdofp + 6 * (s - 2) + 4 + k;
            }
        m.ndof = kEqOffset + m.ndofn(1);
        c->drv.dof_fixed.allocate(m.ndof);
        c->drv.fint.allocate(m.ndof);
        c->drv.krow.allocate(m.ndofn(1), m.ndof);
        c->drv.passo = 1;
        c->drv.ia = 0;
    }

    // Element e's vector number v at node 1 (side 1: element 1, its node 2; others their node 1).
    int local(int e) const { return e == 1 ? 2 : 1; }
    void set_reference(int e, int v, const Vec3& x) {
        for (int k = 0; k < 3; ++k) {
            c->mdl.xp(e, 4 * v + 1 + k, local(e)) = x[k];
            c->frm.xpc(e, 4 * v + 1 + k, local(e)) = x[k];
        }
    }
    void set_current(int e, int v, const Vec3& x) {
        for (int k = 0; k < 3; ++k) c->frm.xpc(e, 4 * v + 1 + k, local(e)) = x[k];
    }
    // Spring code of the end of element e at node 1.
    void set_code(int e, int code) { c->mdl.m2(e, e == 1 ? 2 : 1) = code; }
    // The spring material of every item from the codes, as the model reader chooses it.
    void choose_springs() { model::choose_item_springs(*c); }

    // Spring materials: stiffness and diagram points of each; slopes and hinge stiffnesses by the
    // series rule, a segment as steep as the spring being a rigid hinge.
    void set_springs(const std::vector<std::pair<double, std::vector<Point>>>& mats) {
        auto& m = c->mdl;
        m.nmatmola = static_cast<int>(mats.size());
        m.rigidez.allocate(m.nmatmola);
        m.ntrechos.allocate(m.nmatmola);
        m.momento.allocate(m.nmatmola, 100);
        m.giro.allocate(m.nmatmola, 100);
        m.kseg.allocate(m.nmatmola, 100);
        m.kplast.allocate(m.nmatmola, 100);
        for (int i = 1; i <= m.nmatmola; ++i) {
            const auto& [k0, pts] = mats[i - 1];
            m.rigidez(i) = k0;
            m.ntrechos(i) = static_cast<int>(pts.size()) - 1;
            for (int p = 1; p <= static_cast<int>(pts.size()); ++p) {
                m.momento(i, p) = pts[p - 1].mom;
                m.giro(i, p) = pts[p - 1].rot;
            }
            for (int k = 1; k <= m.ntrechos(i); ++k) {
                const double ks = (pts[k].mom - pts[k - 1].mom) / (pts[k].rot - pts[k - 1].rot);
                m.kseg(i, k) = ks;
                // As steep as the spring within the rounding of the slope: rigid, as read.
                const bool rigid = std::fabs(ks - k0) <= fort::diagram_rigid_tol * k0;
                m.kplast(i, k) = rigid ? std::numeric_limits<double>::infinity() : k0 * ks / (k0 - ks);
            }
        }
        c->pw().imola = m.nmatmola;
    }
    // One linear material that never yields within the tests' rotations.
    void set_elastic(double k0) { set_springs({{k0, {{1e12, 0.0}, {2e12, 1e9}}}}); }

    const joints::JointWork& work() { return c->pw().joint; }
};

}  // namespace jointtest
