// Frame element geometry at a section point: the Lagrange functions of the axis, the local basis
// of an axial point, the reference mapping A0 and the current mapping A1 with the plane, warping
// and companion mode terms.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_point.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "model/incid.hpp"
#include "model/topology.hpp"

namespace frameel {

namespace {

using model::cross;
using detail::kCompanionCols;
using detail::kPlaneCols;
using detail::ModeColumns;
using detail::point_vectors;

inline double det3(const FFixed<double, 3, 3>& a) {
    return a(1, 1) * (a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2)) - a(1, 2) * (a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1)) +
           a(1, 3) * (a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1));
}

// Value and xi, eta derivatives at the section point of a field given at the section nodes.
struct SectionField {
    double v = 0, dx = 0, de = 0;
};

inline SectionField section_field(const PointWork& w, const fort::Arr3<double>& a, int s, const int nodes[10],
                                  int mode) {
    SectionField f;
    for (int j = 1; j <= 10; ++j) {
        const double x = a(s, nodes[j - 1], mode);
        f.v += w.sf(j) * x;
        f.dx += w.dsf(j, 1) * x;
        f.de += w.dsf(j, 2) * x;
    }
    return f;
}

inline void triangle_nodes(const FrameContext& c, int s, int t, int nodes[10]) {
    for (int j = 1; j <= 10; ++j) nodes[j - 1] = c.fcs.incsec(s, t, j);
}

void mode_term(const FrameContext& c, const ModeColumns& k) {
    auto& w = c.pw();
    const auto& t = w.tfp;
    const int r = w.imodpl;
    double g1[3], g2[3], g1p[3], g2p[3];
    point_vectors(c, g1, g2, g1p, g2p);
    const double a = t(r, k.amp), f = t(r, k.ampd);
    const double Q1 = t(r, k.q1), Q2 = t(r, k.q2), L1 = t(r, k.l1), L2 = t(r, k.l2);
    const double cc = a * L1 + a * a * Q1, bb = a * L2 + a * a * Q2;
    const double s1 = (L1 + 2.0 * a * Q1) * f, s2 = (L2 + 2.0 * a * Q2) * f;
    const double x1 = a * t(r, k.l1x) + a * a * t(r, k.q1x), x2 = a * t(r, k.l2x) + a * a * t(r, k.q2x);
    const double e1 = a * t(r, k.l1e) + a * a * t(r, k.q1e), e2 = a * t(r, k.l2e) + a * a * t(r, k.q2e);
    for (int i = 1; i <= 3; ++i) {
        // tpl33(j, i) = T(i, j)
        w.tpl33(1, i) = s1 * g1[i - 1] + s2 * g2[i - 1] + cc * g1p[i - 1] + bb * g2p[i - 1];
        w.tpl33(2, i) = x1 * g1[i - 1] + x2 * g2[i - 1];
        w.tpl33(3, i) = e1 * g1[i - 1] + e2 * g2[i - 1];
    }
}

inline void add_mode_term(const FrameContext& c) {
    auto& w = c.pw();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) w.jac3c(i, j) += w.tpl33(j, i);
}

}  // namespace

void zerap(const FrameContext& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    model::lagrange_stepwise(m.notp, w.xieq.data(), w.xi, w.sfpw.data(), w.dsfpw.data());
    for (int i = 1; i <= m.notp; ++i) {
        w.sfp(i) = w.sfpw(i);
        w.dsfp(i) = w.dsfpw(i);
    }
}

void axial_point(const FrameContext& c, double s) {
    auto& w = c.pw();
    model::noslag(c.mdl, w);
    w.xi = s;
    zerap(c);
}

void station_point(const FrameContext& c, int k) {
    auto& w = c.pw();
    auto& m = c.mdl;
    model::noslag(m, w);
    w.xi = w.xieq(k);
    model::lagrange_by_ratios(m.notp, w.xieq.data(), w.xi, w.sfp.data(), w.dsfp.data());
}

namespace detail {

void store_section_axes(const FrameContext& c, int e, int p, const double t[3], double c2[3], double c3[3]) {
    // A key node on the axis tangent (or nodes that coincide) leaves no plane to orient the
    // section: the axes would be infinities or NaNs, so the run stops here.
    double e1[3] = {t[0], t[1], t[2]};
    if (!model::unit_vector(e1))
        c.stop_run("frame element " + std::to_string(e) + ": its reference nodes give no axis direction");
    if (!model::unit_vector(c2) || !model::unit_vector(c3))
        c.stop_run("frame element " + std::to_string(e) + ": key node " + std::to_string(p) +
                               " lies on the element's axis, so it orients no section axes");
    auto& w = c.pw();
    for (int i = 1; i <= 3; ++i) {
        w.base3(i, 1) = e1[i - 1];
        w.base3(i, 2) = c2[i - 1];
        w.base3(i, 3) = c3[i - 1];
    }
}

}  // namespace detail

void axial_frame(const FrameContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const int e = w.iel, notp = m.notp, nd = m.ndofp;
    // 1. axis tangent
    double t[3] = {0, 0, 0};
    for (int k = 1; k <= notp; ++k)
        for (int i = 0; i < 3; ++i) t[i] += w.dsfp(k) * m.xp(e, i + 1, k);
    for (int i = 1; i <= 3; ++i) {
        w.tang(i, 1) = t[i - 1];
        w.tang(i, 2) = 0.0;
    }
    // 2. key-node vector from the element's second node
    const int p = m.pa(e);
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = m.xkey(3 * p - 2 + i) - m.xp(e, i + 1, 2);
    // 3. local axes by the orientation code
    double c2[3], c3[3];
    if (m.pb(e) == 0) {
        cross(t, d, c3);
        cross(c3, t, c2);
    } else if (m.pb(e) == 1) {
        cross(t, d, c2);
        cross(t, c2, c3);
    } else {
        c.stop_run("frame element " + std::to_string(e) + ": orientation code " + std::to_string(m.pb(e)) +
                               ", expected 0 or 1");
    }
    detail::store_section_axes(c, e, p, t, c2, c3);
    // 4. node basis: base3 on the three vector triples, one elsewhere
    w.base0.fill(0.0);
    for (int o : {0, 4, 8})
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) w.base0(o + i, o + j) = w.base3(i, j);
    w.base0(4, 4) = 1.0;
    w.base0(8, 8) = 1.0;
    for (int j = 12; j <= nd; ++j) w.base0(j, j) = 1.0;
    // 5. reference and current parameters in the local basis (base0^T times the node's vector)
    for (int k = 1; k <= notp; ++k) {
        for (int j = 1; j <= nd; ++j) {
            w.wkf2(j, k) = m.xp(e, j, k);
            w.wkf1(j, k) = c.frm.xpc(e, j, k);
        }
        w.wkf1(nd + 1, k) = 0.0;
        for (int o : {0, 4, 8})
            for (int j = 1; j <= 3; ++j) {
                double s2 = 0.0, s1 = 0.0;
                for (int i = 1; i <= 3; ++i) {
                    s2 += w.base3(i, j) * m.xp(e, o + i, k);
                    s1 += w.base3(i, j) * c.frm.xpc(e, o + i, k);
                }
                w.wkf2(o + j, k) = s2;
                w.wkf1(o + j, k) = s1;
            }
    }
    // axial values of both configurations
    AxialValues& a = w.ax;
    a = AxialValues{};
    const int nme = c.fcs.nmodemp, npl = c.fcs.nmodpl;
    const ParamIndex pi{nme};
    for (int k = 1; k <= notp; ++k) {
        const double L = w.sfp(k), D = w.dsfp(k);
        for (int i = 0; i < 3; ++i) {
            a.x0p[i] += D * w.wkf2(1 + i, k);
            a.g10[i] += L * w.wkf2(5 + i, k);
            a.g10p[i] += D * w.wkf2(5 + i, k);
            a.g20[i] += L * w.wkf2(9 + i, k);
            a.g20p[i] += D * w.wkf2(9 + i, k);
            a.xcp[i] += D * w.wkf1(1 + i, k);
            a.g1[i] += L * w.wkf1(5 + i, k);
            a.g1p[i] += D * w.wkf1(5 + i, k);
            a.g2[i] += L * w.wkf1(9 + i, k);
            a.g2p[i] += D * w.wkf1(9 + i, k);
        }
        a.a1 += L * w.wkf1(4, k);
        a.a1p += D * w.wkf1(4, k);
        a.a2 += L * w.wkf1(8, k);
        a.a2p += D * w.wkf1(8, k);
        for (int mm = 1; mm <= nme; ++mm) {
            a.w[mm] += L * w.wkf1(pi.warping(mm), k);
            a.wp[mm] += D * w.wkf1(pi.warping(mm), k);
        }
        for (int mm = 2; mm <= nme; ++mm) {
            a.v[mm] += L * w.wkf1(pi.companion(mm), k);
            a.vp[mm] += D * w.wkf1(pi.companion(mm), k);
        }
        for (int q = 1; q <= npl; ++q) {
            a.p[q] += L * w.wkf1(pi.plane(q), k);
            a.pp[q] += D * w.wkf1(pi.plane(q), k);
        }
    }
}

namespace {

// The stop of a section point whose reference Jacobian determinant is not positive, with the
// element, its section triangle, its node lines and the likely cause. The determinant factors into
// the section triangle's own (d1 d2 - d3 d4, the area map of (x1, x2)) times the first column of
// the Jacobian, the stretch of the point's line along the axis, dotted with the section normal
// g20 x g10. With the triangle turned the right way and the axis advancing through the section at
// its centre, a point whose stretch has fallen to zero lies as far from the axis as the centre of
// the axis's bend or farther: along the point's offset y, the stretch falls linearly from its value
// on the axis, so the bend's centre lies at the offset's length times (on the axis) / (on the axis
// - at the point).
[[noreturn]] void stop_reference_jacobian(const FrameContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const AxialValues& a = w.ax;
    const char* text = "jac negativo A0p - verifique dimensão da ligação entre elementos ou linta de tipo de elemento";
    double n[3];
    cross(a.g20, a.g10, n);
    double on_axis = 0, at_point = 0, offset2 = 0;
    for (int i = 1; i <= 3; ++i) {
        on_axis += a.x0p[i - 1] * n[i - 1];
        at_point += w.jac3(i, 1) * n[i - 1];
        const double y = w.ysec(2) * a.g10[i - 1] + w.ysec(1) * a.g20[i - 1];
        offset2 += y * y;
    }
    const double area = w.ysecd(1) * w.ysecd(2) - w.ysecd(3) * w.ysecd(4);
    char det[32], buf[400];
    std::snprintf(det, sizeof det, "%.4g", w.detj0);
    if (!(area > 0.0)) {
        std::snprintf(buf, sizeof buf, "the section triangle's own area map is not positive (%.4g): its nodes "
                      "run clockwise in (x1, x2) or it is degenerate; check its incidence in sec_portico.txt", area);
    } else if (!(on_axis > 0.0)) {
        std::snprintf(buf, sizeof buf, "the axis of the element runs against its section vectors here (the "
                      "section vectors of its nodes turned over against the axis); check its node lines and "
                      "its key node");
    } else {
        const double depth = std::sqrt(offset2), radius = depth * on_axis / (on_axis - at_point);
        std::snprintf(buf, sizeof buf, "the section is deeper than the curvature of the element's axis allows: "
                      "this section point lies %.4g from the axis, on the inner side of a bend whose centre is %.4g "
                      "from the axis, so the element folds there; check the positions of its nodes (interior nodes "
                      "spaced unevenly along a curve bend it sharply between them) or take more elements along "
                      "the curve", depth, radius);
    }
    c.stop_with_lines({{6, fort::list_line({text, w.iel, w.detj0, m.i})}},
                      fort::FatalStop(std::string(text) + ": frame element " + std::to_string(w.iel) +
                                      ", section triangle " + std::to_string(w.itec) + " of section type " +
                                      std::to_string(w.itsec) + ", reference Jacobian determinant " + det +
                                      "; pavimento.txt, " +
                                      model::frame_node_lines(m, w.iel) + "; likely cause: " + buf));
}

}  // namespace

void reference_at_section_point(const FrameContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& f = c.fcs;
    w.itsec = m.isecp(w.iel);
    const int s = w.itsec;
    double y1 = 0, y2 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, tp = 0;
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(s, w.itec, j);
        const double x1 = f.x1sec(s, n), x2 = f.x2sec(s, n);
        y1 += w.sf(j) * x1;
        y2 += w.sf(j) * x2;
        d1 += w.dsf(j, 1) * x1;
        d2 += w.dsf(j, 2) * x2;
        d3 += w.dsf(j, 1) * x2;
        d4 += w.dsf(j, 2) * x1;
        tp += w.sf(j) * f.tport(s, n);
    }
    w.ysec(1) = y1;
    w.ysec(2) = y2;
    w.ysecd(1) = d1;
    w.ysecd(2) = d2;
    w.ysecd(3) = d3;
    w.ysecd(4) = d4;
    w.tptp = tp;
    const AxialValues& a = w.ax;
    for (int i = 1; i <= 3; ++i) w.xpt(i) = a.g10[i - 1];
    w.xpt(5) = a.g20[0];
    w.wfp3(3) = a.g20[1];
    w.wfp3(2) = a.g20[2];
    for (int i = 1; i <= 3; ++i) {
        w.jac3(i, 1) = a.x0p[i - 1] + y2 * a.g10p[i - 1] + y1 * a.g20p[i - 1];
        w.jac3(i, 2) = a.g10[i - 1] * d3 + a.g20[i - 1] * d1;
        w.jac3(i, 3) = a.g10[i - 1] * d2 + a.g20[i - 1] * d4;
    }
    w.jaxis = std::sqrt(w.jac3(1, 1) * w.jac3(1, 1) + w.jac3(2, 1) * w.jac3(2, 1) + w.jac3(3, 1) * w.jac3(3, 1));
    w.detj0 = det3(w.jac3);
    if (!(w.detj0 > 0.0)) stop_reference_jacobian(c);
}

void jac0p(const FrameContext& c) {
    axial_frame(c);
    reference_at_section_point(c);
}

void termpl1(const FrameContext& c) { mode_term(c, kPlaneCols); }
void termpl2(const FrameContext& c) { mode_term(c, kCompanionCols); }

namespace {

// A current Jacobian that turned over in an element integrated at too few points along its axis:
// the deformation that no point sees grew unresisted. A singular tangent noted at the first
// iteration of a step names the same cause in the driver's line after the stop.
std::string unseen_deformation_cause(const FrameContext& c) {
    if (c.drv.singular_tangent_step != 0) return {};
    const std::string points = model::too_few_axial_points(c.mdl);
    return points.empty() ? points : "; likely cause: " + points;
}

// The stop of jac1p: the current configuration at the section point has turned over (Jacobian
// determinant det). Turned over in an iterate of the Newton iterations, it is a symptom of
// iterations that run away (the driver decides). Kept out of line: the point's hot path does not
// carry the message's construction.
[[noreturn, gnu::cold, gnu::noinline]] void stop_turned_over(const FrameContext& c, double det) {
    auto& w = c.pw();
    c.stop_with_lines({{6, fort::list_line({"jacb negativo afp", c.drv.ia, w.iel, det, w.icam, w.igauss})}},
                      fort::runaway_symptom(fort::FatalStop(
                          "jacb negativo afp: frame element " + std::to_string(w.iel) + ", section triangle " +
                          std::to_string(w.icam) + ", point " + std::to_string(w.igauss) +
                          ", current Jacobian determinant " + std::to_string(det) + unseen_deformation_cause(c))));
}

}  // namespace

void jac1p(const FrameContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    auto& fe = w;
    const auto& f = c.fcs;
    const AxialValues& a = w.ax;
    const double x1 = w.ysec(1), x2 = w.ysec(2);
    // 1. axial interpolants into the point tables
    for (int i = 1; i <= 3; ++i) {
        w.xpt(i) = a.g1[i - 1];
        w.wfp1(3 + i) = a.g1p[i - 1];
        w.wfp1(7 + i) = a.g2p[i - 1];
    }
    w.xpt(5) = a.g2[0];
    fe.wfp3(3) = a.g2[1];
    fe.wfp3(2) = a.g2[2];
    w.wfp1(1) = a.a1;
    w.wfp1(2) = a.a1p;
    w.wfp1(3) = a.a2p;
    w.wfp1(7) = a.a2;
    // 2, 3. basic field
    const double f1 = 1.0 + 2.0 * a.a1 * x2, f2 = 1.0 + 2.0 * a.a2 * x1;
    const double y3 = w.ysecd(3), y1 = w.ysecd(1), y2 = w.ysecd(2), y4 = w.ysecd(4);
    for (int i = 0; i < 3; ++i) {
        w.jac3c(i + 1, 1) = a.xcp[i] + x2 * a.g1p[i] + x1 * a.g2p[i] + x2 * x2 * (a.a1p * a.g1[i] + a.a1 * a.g1p[i]) +
                            x1 * x1 * (a.a2p * a.g2[i] + a.a2 * a.g2p[i]);
        w.jac3c(i + 1, 2) = f1 * a.g1[i] * y3 + f2 * a.g2[i] * y1;
        w.jac3c(i + 1, 3) = f1 * a.g1[i] * y2 + f2 * a.g2[i] * y4;
    }
    // 4, 5, 6. section type, tables, warping amplitudes
    w.itsec = m.isecp(w.iel);
    const int s = w.itsec;
    const int nme = f.nmodemp, npl = f.nmodpl;
    for (int k = 1; k <= 32; ++k) w.wfp2(k) = 0.0;
    for (int k = 14; k <= 40; ++k) w.wfp1(k) = 0.0;
    fe.wfp3(1) = 0.0;
    for (int mm = 1; mm <= nme; ++mm) {
        w.wfp1(13 + mm) = a.w[mm];
        w.wfp2(3 + mm) = a.wp[mm];
    }
    int nodes[10];
    triangle_nodes(c, s, w.itec, nodes);
    // 7. warping along n = g2 x g1
    if (nme >= 1) {
        double n[3], np[3], t1[3], t2[3];
        cross(a.g2, a.g1, n);
        cross(a.g2p, a.g1, t1);
        cross(a.g2, a.g1p, t2);
        for (int i = 0; i < 3; ++i) np[i] = t1[i] + t2[i];
        for (int mm = 1; mm <= nme; ++mm) {
            const SectionField om = section_field(w, f.wmod3, s, nodes, mm);
            const double W = a.w[mm], Wp = a.wp[mm];
            for (int i = 0; i < 3; ++i) {
                w.jac3c(i + 1, 1) += (Wp * n[i] + W * np[i]) * om.v;
                w.jac3c(i + 1, 2) += W * n[i] * om.dx;
                w.jac3c(i + 1, 3) += W * n[i] * om.de;
            }
        }
    }
    // 9. mode table: the rows in use (the others are never written)
    const int rows = std::max(nme, npl);
    for (int col = 1; col <= 28; ++col)
        for (int r = 1; r <= rows; ++r) fe.tfp(r, col) = 0.0;
    // 10. companion terms of warping modes 2..nmodemp
    for (int mm = 2; mm <= nme; ++mm) {
        const SectionField w1 = section_field(w, f.wmodp1, s, nodes, mm), w2 = section_field(w, f.wmodp2, s, nodes, mm),
                           w3 = section_field(w, f.wmodp3, s, nodes, mm), w4 = section_field(w, f.wmodp4, s, nodes, mm);
        fe.tfp(mm, 15) = a.v[mm];
        fe.tfp(mm, 16) = a.vp[mm];
        fe.tfp(mm, 17) = w3.v;
        fe.tfp(mm, 18) = w4.v;
        fe.tfp(mm, 19) = w3.dx;
        fe.tfp(mm, 20) = w4.dx;
        fe.tfp(mm, 21) = w1.v;
        fe.tfp(mm, 22) = w2.v;
        fe.tfp(mm, 23) = w1.dx;
        fe.tfp(mm, 24) = w2.dx;
        fe.tfp(mm, 25) = w3.de;
        fe.tfp(mm, 26) = w4.de;
        fe.tfp(mm, 27) = w1.de;
        fe.tfp(mm, 28) = w2.de;
        fe.imodpl = mm;
        termpl2(c);
        add_mode_term(c);
    }
    // 11. plane modes
    for (int p = 1; p <= npl; ++p) {
        const SectionField q1 = section_field(w, f.cyp1, s, nodes, p), q2 = section_field(w, f.cyp2, s, nodes, p),
                           l1 = section_field(w, f.by2, s, nodes, p), l2 = section_field(w, f.by1, s, nodes, p);
        fe.tfp(p, 1) = q1.v;
        fe.tfp(p, 2) = q2.v;
        fe.tfp(p, 3) = l1.v;
        fe.tfp(p, 4) = l2.v;
        fe.tfp(p, 5) = q1.dx;
        fe.tfp(p, 6) = q2.dx;
        fe.tfp(p, 7) = l1.dx;
        fe.tfp(p, 8) = l2.dx;
        fe.tfp(p, 9) = q1.de;
        fe.tfp(p, 10) = q2.de;
        fe.tfp(p, 11) = l1.de;
        fe.tfp(p, 12) = l2.de;
        fe.tfp(p, 13) = a.p[p];
        fe.tfp(p, 14) = a.pp[p];
        fe.imodpl = p;
        termpl1(c);
        add_mode_term(c);
    }
    // 12. the current configuration must keep its orientation
    const double det = det3(w.jac3c);
    if (!(det > 0.0) || !std::isfinite(det)) [[unlikely]]
        stop_turned_over(c, det);
}

void section_point_geometry(const FrameContext& c, int p) {
    detail::set_section_point(c, p);
    reference_at_section_point(c);
    jac1p(c);
    shellel::gradef(c);
}

}  // namespace frameel
