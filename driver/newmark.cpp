#include "driver/newmark.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/fatal.hpp"
#include "driver/skew.hpp"
#include "driver/time_tables.hpp"

namespace driver {

double time_law_value(const fort::FFixed<double, 11>& cf, double t) {
    // A term whose coefficient is 0 is 0: it is not formed, so that 0 exp(c9 t) with an exponent
    // that overflows stays 0 instead of becoming no number. Wherever every term is a number this
    // is the same value as summing all seven.
    double f = cf(1);
    if (cf(2) != 0.0) f = f + cf(2) * t;
    if (cf(3) != 0.0) f = f + cf(3) * t * t;
    if (cf(4) != 0.0) f = f + cf(4) * std::sin(cf(5) * t);
    if (cf(6) != 0.0) f = f + cf(6) * std::cos(cf(7) * t);
    if (cf(8) != 0.0) f = f + cf(8) * std::exp(cf(9) * t);
    if (cf(10) != 0.0) f = f + cf(10) * std::exp(cf(11) * t);
    return f;
}

void check_time_laws(Ctx& c, int stage) {
    const auto& d = c.drv;
    const double t = d.ipasso * d.dt;
    const struct {
        const fort::FFixed<double, 11>& cf;
        const char* name;
        LawFamily family;
    } laws[] = {{d.cbase, "the base movement law (cbase)", LawFamily::base},
                {d.ccarga, "the nodal load law (ccarga)", LawFamily::nodal},
                {d.cdist, "the shell distributed load law (cdist)", LawFamily::shell},
                {d.cdistp, "the frame distributed load law (cdistp)", LawFamily::frame}};
    for (const auto& l : laws) {
        // a law from a table holds the table's values, finite numbers
        if (stage_has_table(c, l.family)) continue;
        const double f = time_law_value(l.cf, t);
        if (std::isfinite(f)) continue;
        char tv[40];
        std::snprintf(tv, sizeof tv, "%.10g", t);
        throw fort::FatalStop(std::string(l.name) + " of stage " + std::to_string(stage) + " is " +
                              (std::isnan(f) ? "not a number" : "infinite") + " at step " + std::to_string(d.ipasso) +
                              " of the stage (step " + std::to_string(d.passo) + " of the run, t = " + tv +
                              "); expected coefficients whose law stays finite over the stage");
    }
}

namespace {

// Skew-support nodes: the loads and the prescribed positions are formed as global vectors and
// then turned into the node's local axes, where the restraint codes act.
void skew_loads_and_positions(Ctx& c, double fc, double fb, double fd, double fp) {
    auto& m = c.mdl;
    for (int n = 1; n <= m.nnos; ++n) {
        if (c.drv.nbcnode(n) == 0) continue;
        int first[3];
        const int nt = skew_triples(c, n, first);
        for (int t = 0; t < nt; ++t) {
            int e[3];
            for (int k = 0; k < 3; ++k) e[k] = m.dof(n, first[t] + k);
            // loads: the whole global vector, then rotated; the local equations with code 0 take
            // it, the others keep the value they had, as away from skew supports
            double g[3];
            for (int k = 0; k < 3; ++k) g[k] = c.drv.pnod(e[k]) * fc + c.drv.pdist(e[k]) * fd + c.drv.pdistp(e[k]) * fp;
            skew_node_to_local(c, n, g);
            for (int k = 0; k < 3; ++k)
                if (c.drv.dof_fixed(e[k]) == 0) c.drv.fext(e[k]) = g[k];
            // prescribed positions: the global target q0 + urec*fb seen in the local axes gives
            // the value of each prescribed local component; the others keep their current value
            bool anyfix = false;
            for (int k = 0; k < 3; ++k) anyfix = anyfix || c.drv.dof_fixed(e[k]) == 1;
            if (!anyfix) continue;
            double q[3], p[3];
            for (int k = 0; k < 3; ++k) {
                q[k] = c.drv.qcur(e[k]);
                p[k] = c.drv.urec(e[k]) * fb + m.q0(e[k]);
            }
            skew_node_to_local(c, n, q);
            skew_node_to_local(c, n, p);
            for (int k = 0; k < 3; ++k)
                if (c.drv.dof_fixed(e[k]) == 1) q[k] = p[k];
            skew_node_to_global(c, n, q);
            for (int k = 0; k < 3; ++k) c.drv.qcur(e[k]) = q[k];
        }
    }
}

bool on_skew_triple(const Ctx& c, int n, int k) {
    if (c.drv.nbcnode(n) == 0) return false;
    int first[3];
    const int nt = skew_triples(c, n, first);
    for (int t = 0; t < nt; ++t)
        if (k >= first[t] && k < first[t] + 3) return true;
    return false;
}

}  // namespace

void hold_on_faces(Ctx& c) {
    auto& m = c.mdl;
    const auto& d = c.drv;
    if (!c.drv.dof_contact.allocated() || !c.drv.clamp_move.allocated()) return;
    const double lo[3] = {m.xc - m.dc, m.yc - m.dc, m.zc - m.dc};
    const double hi[3] = {m.xc + m.dc, m.yc + m.dc, m.zc + m.dc};
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;
        for (int a = 0; a < 3; ++a) {
            const int e = m.dof(n, a + 1);
            // Held: flagged by the last clamp and lying on a face. (At a skew-support node the
            // clamp flags the whole triple; the axes it did not clamp lie inside and stay free.)
            if (c.drv.dof_contact(e) != 1 || (c.drv.qcur(e) != lo[a] && c.drv.qcur(e) != hi[a])) continue;
            // No velocity through the face, nor away from it, while the node is held on it.
            c.drv.vcur(e) = 0.0;
            // The acceleration the equations of motion gave, at the position before the clamp:
            // with a mass matrix that couples equations, the accelerations of the free equations
            // were solved together with this one, and only this value keeps them consistent.
            c.drv.acelnew(e) = (c.drv.qcur(e) - c.drv.clamp_move(e)) / d.beta / (d.dt * d.dt) - c.drv.qn(e);
            c.drv.acel(e) = c.drv.acelnew(e);
        }
    }
}

void predictor(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    const long ndof = m.ndof;
    const double beta = d.beta, gama = d.gama, dt = d.dt;

    for (long i = 1; i <= ndof; ++i) {
        c.drv.qn(i) = c.drv.qcur(i) / beta / (dt * dt) + c.drv.vcur(i) / beta / dt + c.drv.acel(i) * (0.5 / beta - 1.0);
        c.drv.rn(i) = c.drv.vcur(i) + c.drv.acel(i) * (1.0 - gama) * dt;
    }

    const double t = step_time(d);
    const double fc = stage_law_value(c, LawFamily::nodal, t);
    const double fb = stage_law_value(c, LawFamily::base, t);
    const double fd = stage_law_value(c, LawFamily::shell, t);
    const double fp = stage_law_value(c, LawFamily::frame, t);

    if (m.nbc > 0) skew_mark_nodes(c);
    const bool skew = m.nbc > 0;

    if (!skew) {
        for (long i = 1; i <= ndof; ++i)
            if (c.drv.dof_fixed(i) == 0) c.drv.fext(i) = c.drv.pnod(i) * fc;
        for (long i = 1; i <= ndof; ++i)
            if (c.drv.dof_fixed(i) == 1) c.drv.qcur(i) = c.drv.urec(i) * fb + m.q0(i);
        for (long i = 1; i <= ndof; ++i)
            if (c.drv.dof_fixed(i) == 0) c.drv.fext(i) = c.drv.fext(i) + c.drv.pdist(i) * fd;
        for (long i = 1; i <= ndof; ++i)
            if (c.drv.dof_fixed(i) == 0) c.drv.fext(i) = c.drv.fext(i) + c.drv.pdistp(i) * fp;
        return;
    }

    // With skew supports: the same passes node by node away from the rotated triples, then the
    // rotated triples in one go.
    for (int n = 1; n <= m.nnos; ++n) {
        for (int k = 1; k <= m.ndofn(n); ++k) {
            if (on_skew_triple(c, n, k)) continue;
            const int i = m.dof(n, k);
            if (c.drv.dof_fixed(i) == 0) c.drv.fext(i) = c.drv.pnod(i) * fc + c.drv.pdist(i) * fd + c.drv.pdistp(i) * fp;
            else if (c.drv.dof_fixed(i) == 1) c.drv.qcur(i) = c.drv.urec(i) * fb + m.q0(i);
        }
    }
    skew_loads_and_positions(c, fc, fb, fd, fp);
}

void corrector(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    const double beta = d.beta, gama = d.gama, dt = d.dt;
    for (long i = 1; i <= m.ndof; ++i) {
        c.drv.acelnew(i) = c.drv.qcur(i) / beta / (dt * dt) - c.drv.qn(i);
        c.drv.vcur(i) = c.drv.vcur(i) + c.drv.acel(i) * (1.0 - gama) * dt + c.drv.acelnew(i) * gama * dt;
        c.drv.acel(i) = c.drv.acelnew(i);
    }
    hold_on_faces(c);
    if (!m.nitem.allocated()) return;
    for (int n = 1; n <= m.nnos; ++n) {
        for (int j = 1; j <= m.nitem(n); ++j) {
            if (!d.rt.joints.ligatu) throw fort::FatalStop("joint update routine ligatu is not available");
            d.rt.joints.ligatu(c, n, j);
        }
    }
}

}  // namespace driver
