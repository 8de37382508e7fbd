// Frame routines outside the analysis: the axial-point basis written out whole, the basis at an
// element node with its tensor rotations, the reference offsets of the section view arrays and the
// per-node mode derivatives in two stages. They follow the formulas term by term (full matrix
// products, one element node at a time) rather than the shortcuts of the fast kernels, which makes
// them the references those kernels are tested against.
#include "elements/frame/frame_reference.hpp"

#include <string>

#include "common/fatal.hpp"
#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_point.hpp"
#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace frameel {

namespace {

using detail::kCompanionCols;
using detail::kPlaneCols;
using detail::ModeColumns;

[[noreturn]] void stop(const char* routine, const std::string& what) {
    throw fort::FatalStop(std::string(routine) + ": " + what);
}

// Stops unless lo <= v <= hi: "<routine>: <what> <v> is outside lo..hi".
void check_index(const char* routine, const char* what, long v, long lo, long hi) {
    if (v < lo || v > hi)
        stop(routine, std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                          std::to_string(hi));
}

void check_element(const Ctx& c, const char* routine) {
    const auto& m = c.mdl;
    check_index(routine, "frame element", c.pw().iel, 1, m.nelp);
    // the element arrays hold notp nodes; the routines below read node 2 and the axial values
    check_index(routine, "nodes per frame element", m.notp, 2, 10);
}

// Axis tangent, key-node vector and the two unit cross axes of element iel at the axial point of
// sfp, dsfp. reversed: the key-node vector enters the first cross product on the left (d x t), so
// that the second and third axes come out opposite to those of the analysis basis.
void axial_axes(Ctx& c, const char* routine, bool reversed) {
    auto& m = c.mdl;
    const int e = c.pw().iel, notp = m.notp;
    // 1. tangent
    double t[3] = {0, 0, 0};
    for (int k = 1; k <= notp; ++k)
        for (int i = 1; i <= 3; ++i) t[i - 1] += c.pw().dsfp(k) * m.xp(e, i, k);
    for (int i = 1; i <= 3; ++i) {
        c.pw().tang(i, 1) = t[i - 1];
        c.pw().tang(i, 2) = 0.0;
    }
    // 2. key-node vector from the element's second node
    const int p = m.pa(e);
    check_index(routine, "key node", p, 1, m.nkey);
    double d[3];
    for (int i = 1; i <= 3; ++i) d[i - 1] = m.xkey(3 * p - 3 + i) - m.xp(e, i, 2);
    // 3. cross axes by the orientation code
    double c2[3], c3[3], td[3];
    if (reversed)
        model::cross(d, t, td);
    else
        model::cross(t, d, td);
    if (m.pb(e) == 0) {
        for (int i = 0; i < 3; ++i) c3[i] = td[i];
        model::cross(c3, t, c2);
    } else if (m.pb(e) == 1) {
        for (int i = 0; i < 3; ++i) c2[i] = td[i];
        model::cross(t, c2, c3);
    } else {
        model::stop_run(c, "frame element " + std::to_string(e) + ": orientation code " + std::to_string(m.pb(e)) +
                               ", expected 0 or 1");
    }
    detail::store_section_axes(c, e, p, t, c2, c3);
}

// Element node ntk1, mode imodpl within 1..count (companions from 2), the point tables' extent.
void check_mode(const Ctx& c, const char* routine, int first, int count) {
    check_index(routine, "element node", c.ref.ntk1, 1, c.mdl.notp);
    check_index(routine, "mode", c.pw().imodpl, first, count);
    check_index(routine, "mode", c.pw().imodpl, 1, c.pw().tfp.extent(1));
}

// The 27 derivative values of a plane-mode or companion term (c g1 + b g2 with
// c = a L1 + a^2 Q1, b = a L2 + a^2 Q2) at element node ntk1.
void mode_term_derivatives(Ctx& c, const ModeColumns& k) {
    const auto& t = c.pw().tfp;
    const int r = c.pw().imodpl, node = c.ref.ntk1;
    const double L = c.pw().sfp(node), D = c.pw().dsfp(node);
    double g1[3], g2[3], g1p[3], g2p[3];
    detail::point_vectors(c, g1, g2, g1p, g2p);
    const double V = t(r, k.amp), Vp = t(r, k.ampd);
    const double w1 = t(r, k.l1), w2 = t(r, k.l2), w3 = t(r, k.q1), w4 = t(r, k.q2);
    const double w1x = t(r, k.l1x), w2x = t(r, k.l2x), w3x = t(r, k.q1x), w4x = t(r, k.q2x);
    const double w1e = t(r, k.l1e), w2e = t(r, k.l2e), w3e = t(r, k.q1e), w4e = t(r, k.q2e);
    // first component of g1 (parameter 5) and of g2 (parameter 9), row 1, columns 1, 2, 3; each
    // value is written three times over, as the table is laid out
    const double p5[3] = {(w1 + 2.0 * w3 * V) * Vp * L + (w1 * V + w3 * V * V) * D, (w1x * V + w3x * V * V) * L,
                          (w1e * V + w3e * V * V) * L};
    const double p9[3] = {(w2 + 2.0 * w4 * V) * Vp * L + (w2 * V + w4 * V * V) * D, (w2x * V + w4x * V * V) * L,
                          (w2e * V + w4e * V * V) * L};
    for (int j = 0; j < 3; ++j)
        for (int rep = 0; rep < 3; ++rep) {
            c.ref.dtfp(6 * j + 1 + 2 * rep) = p5[j];
            c.ref.dtfp(6 * j + 2 + 2 * rep) = p9[j];
        }
    // the amplitude, rows 1-3 of columns 1, 2, 3
    for (int i = 0; i < 3; ++i) {
        c.ref.dtfp(19 + i) = g1[i] * (2.0 * w3 * (V * D + Vp * L) + w1 * D) + g1p[i] * (w1 + 2.0 * w3 * V) * L +
                         g2[i] * (2.0 * w4 * (V * D + Vp * L) + w2 * D) + g2p[i] * (w2 + 2.0 * w4 * V) * L;
        c.ref.dtfp(22 + i) = (g1[i] * (w1x + 2.0 * w3x * V) + g2[i] * (w2x + 2.0 * w4x * V)) * L;
        c.ref.dtfp(25 + i) = (g1[i] * (w1e + 2.0 * w3e * V) + g2[i] * (w2e + 2.0 * w4e * V)) * L;
    }
}

// dtfp into dadq2 of node ntk1: row 1 of parameters 5 and 9, and the amplitude parameter ipar.
void add_mode_derivatives(Ctx& c, const char* routine, int ipar) {
    auto& d = c.ref.dadq2;
    check_index(routine, "amplitude parameter", ipar, 1, c.mdl.ndofp);
    check_index(routine, "amplitude parameter", ipar, 1, d.extent(4));
    const int k = c.ref.ntk1;
    for (int j = 1; j <= 3; ++j) {
        d(1, j, k, 5) += c.ref.dtfp(1 + 6 * (j - 1));
        d(1, j, k, 9) += c.ref.dtfp(2 + 6 * (j - 1));
        for (int i = 1; i <= 3; ++i) d(i, j, k, ipar) += c.ref.dtfp(19 + 3 * (j - 1) + (i - 1));
    }
}

}  // namespace

void basep(Ctx& c) {
    auto& m = c.mdl;
    check_element(c, "basep");
    const int e = c.pw().iel, notp = m.notp, nd = m.ndofp;
    // 1-3. tangent and local axes
    axial_axes(c, "basep", false);
    // 4. node basis
    auto& b0 = c.pw().base0;
    b0.fill(0.0);
    for (int o : {0, 4, 8})
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) b0(o + i, o + j) = c.pw().base3(i, j);
    b0(4, 4) = 1.0;
    b0(8, 8) = 1.0;
    for (int j = 12; j <= nd; ++j) b0(j, j) = 1.0;
    // 5. node parameters in the local basis, the whole product base0^T x
    auto& w = c.pw();
    w.wkf2.fill(0.0);
    w.wkf1.fill(0.0);
    for (int k = 1; k <= notp; ++k)
        for (int j = 1; j <= nd; ++j) {
            double s2 = 0.0, s1 = 0.0;
            for (int i = 1; i <= nd; ++i) {
                s2 += b0(i, j) * m.xp(e, i, k);
                s1 += b0(i, j) * c.frm.xpc(e, i, k);
            }
            w.wkf2(j, k) = s2;
            w.wkf1(j, k) = s1;
        }
}

void basep2(Ctx& c) {
    auto& m = c.mdl;
    check_element(c, "basep2");
    const int notp = m.notp;
    check_index("basep2", "element node", c.pw().igaxial, 1, notp);
    // 1, 2. natural coordinates of the node and of all nodes, in single precision
    const float s0 = static_cast<float>((c.pw().igaxial - 1) + c.pw().igaxial - notp) / static_cast<float>(notp - 1);
    c.pw().xi = static_cast<double>(s0);
    for (int i = 1; i <= notp; ++i)
        c.pw().xieq(i) = static_cast<double>(static_cast<float>(2 * i - 1 - notp) / static_cast<float>(notp - 1));
    // 3. Lagrange basis there
    zerap(c);
    // 4. tangent and axes, cross products the other way round
    axial_axes(c, "basep2", true);
    // 5. component rotations of nine-component tensors, pairs in the order 11, 22, 33, 12, 13, 23,
    //    21, 31, 32
    static constexpr int kPair[9][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 3}, {2, 1}, {3, 1}, {3, 2}};
    const auto& R = c.pw().base3;
    auto& w = c.pw();
    for (int p = 1; p <= 9; ++p)
        for (int q = 1; q <= 9; ++q) {
            const int kp = kPair[p - 1][0], lp = kPair[p - 1][1];
            const int iq = kPair[q - 1][0], jq = kPair[q - 1][1];
            c.ref.rot9l(p, q) = R(iq, kp) * R(jq, lp);
            c.ref.rot9g(p, q) = R(kp, iq) * R(lp, jq);
        }
    // the material laws' rotation routines read the global-to-local table as trot
    w.trot = c.ref.rot9l;
}

void possec0(Ctx& c) {
    auto& m = c.mdl;
    auto& f = c.fcs;
    check_element(c, "possec0");
    const int e = c.pw().iel;
    if (!c.ext.posp6.allocated()) stop("possec0", "the section position arrays are not allocated");
    c.pw().itsec = m.isecp(e);
    const int s = c.pw().itsec;
    check_index("possec0", "section triangle", c.pw().itec, 1, f.nelsec(s));
    check_index("possec0", "section triangle", c.pw().icam, 1, c.ext.posp6.extent(3));
    check_index("possec0", "station", c.pw().igaxial, 1, c.ext.posp6.extent(2));
    check_index("possec0", "triangle node", c.pw().igauss, 1, c.ext.posp6.extent(4));
    // section coordinates of the point
    double x1 = 0.0, x2 = 0.0;
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(s, c.pw().itec, j);
        x1 += c.pw().sf(j) * f.x1sec(s, n);
        x2 += c.pw().sf(j) * f.x2sec(s, n);
    }
    c.pw().ysec(1) = x1;
    c.pw().ysec(2) = x2;
    // reference section vectors in global components
    double g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0};
    for (int k = 1; k <= m.notp; ++k)
        for (int i = 0; i < 3; ++i) {
            g1[i] += c.pw().sfp(k) * m.xp(e, 5 + i, k);
            g2[i] += c.pw().sfp(k) * m.xp(e, 9 + i, k);
        }
    for (int i = 1; i <= 3; ++i) c.pw().xpt(i) = g1[i - 1];
    c.pw().xpt(5) = g2[0];
    c.pw().wfp3(3) = g2[1];
    c.pw().wfp3(2) = g2[2];
    // offsets, accumulated
    const int a = c.pw().igaxial, t = c.pw().icam, q = c.pw().igauss;
    c.ext.posp6(e, a, t, q) += x2 * g1[0] + x1 * g2[0];
    c.ext.posp5(e, a, t, q) += x2 * g1[1] + x1 * g2[1];
    c.ext.posp4(e, a, t, q) += x2 * g1[2] + x1 * g2[2];
}

void dtermpl1(Ctx& c) {
    check_mode(c, "dtermpl1", 1, c.fcs.nmodpl);
    mode_term_derivatives(c, kPlaneCols);
}

void dtermpl2(Ctx& c) {
    check_mode(c, "dtermpl2", 2, c.fcs.nmodemp);
    mode_term_derivatives(c, kCompanionCols);
}

void dadqm1(Ctx& c) {
    check_mode(c, "dadqm1", 1, c.fcs.nmodpl);
    c.pw().idofm = 2 * c.fcs.nmodemp + 10;
    add_mode_derivatives(c, "dadqm1", c.pw().idofm + c.pw().imodpl);
}

void dadqm2(Ctx& c) {
    check_mode(c, "dadqm2", 2, c.fcs.nmodemp);
    c.pw().idofm = c.fcs.nmodemp + 10;
    add_mode_derivatives(c, "dadqm2", c.pw().idofm + c.pw().imodpl);
}

}  // namespace frameel
