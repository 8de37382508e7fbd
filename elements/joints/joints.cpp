#include "elements/joints/joints.hpp"

#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "common/planted_race.hpp"
#include "driver/assembly.hpp"
#include "driver/skew.hpp"
#include "model/numerics.hpp"

namespace joints {

namespace {

// The two sides of an item: elements, local node of the joint's node in each, vector numbers and
// the slot of side 2 at the node.
struct Sides {
    int e1 = 0, e2 = 0, r1 = 0, r2 = 0, iv1 = 0, iv2 = 0, slot2 = 0;
};

int local_node(const model::ModelState& m, int e, int n) {
    for (int r = 1; r <= m.notp; ++r)
        if (m.incp(e, r) == n) return r;
    const std::string msg = "joint at node " + std::to_string(n) + ": the node is not a node of frame element " +
                            std::to_string(e);
    throw fort::FatalStop(msg);
}

Sides sides(const model::ModelState& m, int n, int j) {
    Sides s;
    s.e1 = m.lcp(n, 1);
    s.slot2 = m.itemno(n, j);
    s.e2 = m.lcp(n, s.slot2);
    s.iv1 = m.itemel(n, j, 1);
    s.iv2 = m.itemel(n, j, 2);
    s.r1 = local_node(m, s.e1, n);
    s.r2 = local_node(m, s.e2, n);
    return s;
}

// Current (xpc) and reference (xp) vectors of both sides.
void side_vectors(const model::ModelState& m, const frameel::FrameElementState& f, const Sides& s, JointWork& w) {
    for (int k = 0; k < 3; ++k) {
        const int p1 = 4 * s.iv1 + k + 1, p2 = 4 * s.iv2 + k + 1;
        w.a[k] = f.xpc(s.e1, p1, s.r1);
        w.b[k] = f.xpc(s.e2, p2, s.r2);
        w.a0[k] = m.xp(s.e1, p1, s.r1);
        w.b0[k] = m.xp(s.e2, p2, s.r2);
    }
}

Vec3 stored(const fort::Arr3<double>& v, int n, int j) { return {v(n, j, 1), v(n, j, 2), v(n, j, 3)}; }
void store(fort::Arr3<double>& v, int n, int j, const Vec3& x) {
    for (int k = 0; k < 3; ++k) v(n, j, k + 1) = x[k];
}

// Steps shared by ligang and ligatu: orientation of the current pair against the item's reference
// normal, the sign check against the previous evaluation, and the item's record of this
// evaluation.
void orient(JointState& s, int n, int j, JointWork& w) {
    const Vec3 vb0 = stored(s.ligvb0, n, j), va0 = stored(s.ligva0, n, j);
    model::cross(vb0.data(), va0.data(), w.t.data());
    w.ori = orientation(w.a, w.b, w.t);
    if (s.tetamarc(n, j) * w.ori.wo < -1e-8 &&
        !passed_parallel(w.a, w.b, stored(s.ligvb, n, j), stored(s.ligva, n, j))) {
        // wo changed sign without the pair passing a parallel position: the reference normal is
        // turned over for this and every later evaluation. The normal of the derivatives turns with
        // wo, so that wo stays c . tjun.
        for (int k = 1; k <= 3; ++k) s.ligvb0(n, j, k) = -s.ligvb0(n, j, k);
        w.ori.wo = -w.ori.wo;
        for (auto& x : w.ori.tjun) x = -x;
    }
    s.tetamarc(n, j) = w.ori.wo;
    store(s.ligvb, n, j, w.a);
    store(s.ligva, n, j, w.b);
}

SpringHistory history(const JointState& s, int n, int j) {
    return {s.ligst1(n, j), s.ligst2(n, j), s.ligst3(n, j), s.ligst4(n, j)};
}

SpringLaw spring_law(const model::ModelState& m, int im) {
    SpringLaw law;
    law.k0 = m.rigidez(im);
    law.ntrechos = m.ntrechos(im);
    law.momento = &m.momento(im, 1);
    law.giro = &m.giro(im, 1);
    law.kseg = &m.kseg(im, 1);
    law.kplast = &m.kplast(im, 1);
    law.stride = m.momento.extent(1);
    return law;
}

}  // namespace

void ligang(Ctx& c, int n, int j) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    auto& js = c.jnt;
    const auto& d = c.drv;
    JointWork& w = pw.joint;
    const Sides s = sides(m, n, j);
    // The item's own spring, chosen at input from the codes of its two element ends.
    pw.imola = m.item_spring(n, j);
    side_vectors(m, c.frm, s, w);

    // The spring rotation is measured from the angle of the reference vectors; the first evaluation
    // of the run also makes it the item's first continuation reference and keeps the vectors.
    const double tetref = vector_angle(w.a0, w.b0);
    if (d.passo == 1 && d.ia == 0) {
        js.teta0(n, j) = tetref;
        store(js.ligvb0, n, j, w.a0);
        store(js.ligva0, n, j, w.b0);
    }
    orient(js, n, j, w);

    // The first iteration of every step writes the item's angle and rotation to saida (nine records
    // for reading by people, around the continuation of the angle).
    const double raw = pair_angle(w.ori.wo, w.ori.vvesc);
    const bool diag = d.ia == 0;
    if (diag) {
        auto& log = c.io.out(50);
        log.list({"ib=", n, "jj=", j});
        log.list({"wo=", w.ori.wo, "vvesc=", w.ori.vvesc});
        log.list({"ia,it,ib,jj"});
        log.list({d.ia, d.passo, n, j});
        log.list({"tetaes,(tetaes-tetamarc)"});
        log.list({raw, raw - js.teta0(n, j)});
    }
    w.tetaes = continue_angle(raw, js.teta0(n, j), d.pi);
    w.detet = w.tetaes - tetref;
    if (diag) {
        auto& log = c.io.out(50);
        log.list({"tetaes corrigido", w.tetaes});
        log.list({"teta0", tetref});
        log.list({"detet=", w.detet});
    }

    angle_derivatives(w.a, w.b, w.ori, w.der);
    // The spring from its history at the end of the previous step; the trial history is dropped
    // (ligatu keeps the update of the converged configuration).
    const SpringHistory start = history(js, n, j);
    SpringHistory h = start;
    const SpringLaw law = spring_law(m, pw.imola);
    w.spring = molaep(law, w.detet, h);
    w.spring.kmola = iterate_tangent(law, start, w.detet, w.spring);
    joint_force(w.spring.mmola, w.spring.kmola, w.der, w.fjun, w.kjun);
    keep_item(c, n, j);
}

void molaep(Ctx& c, int n, int j) {
    auto& pw = c.pw();
    auto& js = c.jnt;
    SpringHistory h = history(js, n, j);
    pw.joint.spring = molaep(spring_law(c.mdl, pw.imola), pw.joint.detet, h);
    js.ligst1(n, j) = h.ligst1;
    js.ligst2(n, j) = h.ligst2;
    js.ligst3(n, j) = h.ligst3;
    js.ligst4(n, j) = h.ligst4;
}

void size_item_blocks(Ctx& c) {
    const auto& m = c.mdl;
    auto& s = c.jnt;
    s.item_first.allocate(m.nnos + 1);
    s.item_first(1) = 1;
    for (int n = 1; n <= m.nnos; ++n) s.item_first(n + 1) = s.item_first(n) + m.nitem(n);
    const int items = s.item_first(m.nnos + 1) - 1;
    s.item_force.allocate(6, items);
    s.item_tangent.allocate(6, 6, items);
}

void keep_item(Ctx& c, int n, int j) {
    auto& s = c.jnt;
    if (!s.item_first.allocated() || s.item_first.extent(1) != c.mdl.nnos + 1) size_item_blocks(c);
    const JointWork& w = c.pw().joint;
    const int it = s.item_first(n) + j - 1;
    for (int r = 0; r < 6; ++r) {
        s.item_force(r + 1, it) = w.fjun[r];
        for (int q = 0; q < 6; ++q) s.item_tangent(r + 1, q + 1, it) = w.kjun[r][q];
    }
}

void monlig(Ctx& c, int n, int j) {
    auto& m = c.mdl;
    const auto& s = c.jnt;
    const int it = s.item_first(n) + j - 1;
    planted_shared_write(PlantedFamily::joint, it);  // the thread check's self-check only
    int row[6], eq[6];
    bool free_eq[6];
    for (int r = 0; r < 6; ++r) {
        const int side = r / 3, comp = r % 3 + 1;
        const int slot = side == 0 ? 1 : m.itemno(n, j);
        const int iv = m.itemel(n, j, side + 1);
        row[r] = m.nodtab(n, slot, 4 * iv + comp);
        eq[r] = m.dof(n, row[r]);
        free_eq[r] = c.drv.dof_fixed(eq[r]) == 0;
    }
    // Force and tangent column-major, turned into the axes in which the driver holds the node's
    // parameters: side 1's vector is a triple of the node's first element (5-7 or 9-11), which a
    // skew support of the node turns; side 2's own triple stays in global axes.
    double f[6], k[36];
    for (int r = 0; r < 6; ++r) {
        f[r] = s.item_force(r + 1, it);
        for (int q = 0; q < 6; ++q) k[r + 6 * q] = s.item_tangent(r + 1, q + 1, it);
    }
    const auto& d = c.drv;
    if (m.nbc != 0 && d.bcptr.allocated() && n <= d.bcptr.extent(1) - 1) {
        int first[3];
        const int nt = driver::skew_triples(c, n, first);
        for (int p = d.bcptr(n); p < d.bcptr(n + 1); ++p) {
            const int ibc = d.bclist(p);
            double rot[3][3];
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) rot[a][b] = m.bcrot(ibc, a + 1, b + 1);
            for (int t = 0; t < nt; ++t)
                if (row[0] == first[t]) driver::skew_rotate_block(k, 6, 6, f, 0, rot);
        }
    }
    for (int r = 0; r < 6; ++r) c.drv.fint(eq[r]) += f[r];
    for (int r = 0; r < 6; ++r) {
        if (!free_eq[r]) continue;
        for (int q = 0; q < 6; ++q) {
            if (!free_eq[q]) continue;
            driver::krow_column(c, eq[q])(row[r]) += k[r + 6 * q];
        }
    }
}

void ligatu(Ctx& c, int n, int j) {
    const auto& m = c.mdl;
    auto& js = c.jnt;
    auto& pw = c.pw();
    JointWork& w = pw.joint;
    side_vectors(m, c.frm, sides(m, n, j), w);
    orient(js, n, j, w);
    w.tetaes = continue_angle(pair_angle(w.ori.wo, w.ori.vvesc), js.teta0(n, j), c.drv.pi);
    js.teta0(n, j) = w.tetaes;
    // The spring's history moves on to the converged configuration of the step.
    pw.imola = m.item_spring(n, j);
    w.detet = w.tetaes - vector_angle(w.a0, w.b0);
    molaep(c, n, j);
}

}  // namespace joints
