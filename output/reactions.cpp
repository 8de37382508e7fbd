#include "output/reactions.hpp"

#include <cstdio>
#include <string>

#include "driver/assembly.hpp"
#include "driver/newmark.hpp"
#include "driver/skew.hpp"
#include "driver/time_tables.hpp"

namespace output {

namespace {

// Whether parameter k of node n lies in a triple that a skew support turns into local axes.
bool on_skew_triple(const Ctx& c, int n, int k) {
    if (!c.drv.nbcnode.allocated() || c.drv.nbcnode.extent(1) < n || c.drv.nbcnode(n) == 0) return false;
    int firsts[3];
    const int nt = driver::skew_triples(c, n, firsts);
    for (int t = 0; t < nt; ++t)
        if (k >= firsts[t] && k < firsts[t] + 3) return true;
    return false;
}

// The reference value of the section vector whose change is parameters first .. first + 2 of
// node n (first 5 or 9): the first frame element's at the node, else the first shell
// element's director (first 5); zero when no element gives one.
void reference_vector(const Ctx& c, int n, int first, double v0[3]) {
    const auto& m = c.mdl;
    v0[0] = v0[1] = v0[2] = 0.0;
    if (m.nelp > 0 && m.ncp.allocated() && m.ncp(n) > 0) {
        const int e = m.lcp(n, 1);
        for (int k = 1; k <= m.notp; ++k)
            if (m.incp(e, k) == n) {
                for (int a = 0; a < 3; ++a) v0[a] = m.xp(e, first + a, k);
                return;
            }
    }
    if (first == 5 && m.nel > 0 && m.ncs.allocated() && m.ncs(n) > 0) {
        const int e = m.lcs(n, 1);
        for (int k = 1; k <= m.nne; ++k)
            if (m.inc(e, k) == n) {
                for (int a = 0; a < 3; ++a) v0[a] = m.xcas(e, first + a, k);
                return;
            }
    }
}

std::string real(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%24.16E", v);
    return b;
}

}  // namespace

void stage_loads(Ctx& c, double t, fort::Arr1<double>& load) {
    const double fc = driver::stage_law_value(c, driver::LawFamily::nodal, t);
    const double fd = driver::stage_law_value(c, driver::LawFamily::shell, t);
    const double fp = driver::stage_law_value(c, driver::LawFamily::frame, t);
    const auto& m = c.mdl;
    const auto& d = c.drv;
    for (long i = 1; i <= m.ndof; ++i) load(i) = d.pnod(i) * fc + d.pdist(i) * fd + d.pdistp(i) * fp;
    if (m.nbc <= 0 || !d.nbcnode.allocated()) return;
    // The skew-support triples: the global load vector of the triple turned into its local axes.
    for (int n = 1; n <= m.nnos && n <= d.nbcnode.extent(1); ++n) {
        if (d.nbcnode(n) == 0) continue;
        int firsts[3];
        const int nt = driver::skew_triples(c, n, firsts);
        for (int tr = 0; tr < nt; ++tr) {
            double g[3];
            for (int k = 0; k < 3; ++k) g[k] = load(m.dof(n, firsts[tr] + k));
            driver::skew_node_to_local(c, n, g);
            for (int k = 0; k < 3; ++k) load(m.dof(n, firsts[tr] + k)) = g[k];
        }
    }
}

void compute_reactions(Ctx& c) {
    const auto& m = c.mdl;
    auto& d = c.drv;
    // A state without the driver's vectors (an output step run on its own) has no forces to take.
    if (!d.fint.allocated() || !d.dof_fixed.allocated() || !d.pnod.allocated() || !d.qcur.allocated()) return;
    if (!d.reaction.allocated()) d.reaction.allocate(m.ndof);
    // The assembly forms the rows of the nodes with a free equation only: the forces at the
    // equations of a node held in every parameter are gathered here, from the same element and
    // joint forces of the last pass.
    for (int n = 1; n <= m.nnos; ++n) {
        bool any_free = false;
        for (int k = 1; k <= m.ndofn(n); ++k) any_free = any_free || d.dof_fixed(m.dof(n, k)) == 0;
        if (any_free) continue;
        for (int k = 1; k <= m.ndofn(n); ++k) d.fint(m.dof(n, k)) = 0.0;
        auto& w = c.pw();
        const int iel = w.iel;
        for (int k = 1; m.ncs.allocated() && k <= m.ncs(n); ++k) {
            w.iel = m.lcs(n, k);
            driver::locno(c, n);
        }
        for (int k = 1; m.ncp.allocated() && k <= m.ncp(n); ++k) {
            w.iel = m.lcp(n, k);
            driver::monpor(c, n);
        }
        if (d.rt.joints.monlig && m.nitem.allocated())
            for (int j = 1; j <= m.nitem(n); ++j) d.rt.joints.monlig(c, n, j);
        w.iel = iel;
    }
    fort::Arr1<double> load(m.ndof);
    if (d.arc_active) {
        // an arc-length stage: its loads at the start plus the load factor times their change
        fort::Arr1<double> end(m.ndof);
        stage_loads(c, 0.0, load);
        stage_loads(c, d.npt * d.dt, end);
        for (long i = 1; i <= m.ndof; ++i) load(i) += d.load_factor * (end(i) - load(i));
    } else {
        stage_loads(c, driver::step_time(d), load);
    }
    // Follower loads, in the state the step ended in, where they load a supported node.
    if (d.follower.active)
        for (long i = 1; i <= m.ndof; ++i) load(i) += d.pdistnc(i);
    d.reaction.fill(0.0);
    for (long i = 1; i <= m.ndof; ++i)
        if (d.dof_fixed(i) == 1) d.reaction(i) = d.fint(i) - load(i);
    for (double& s : d.reaction_sum) s = 0.0;
    for (double& s : d.reaction_moment) s = 0.0;
    auto cross_add = [&](const double a[3], const double b[3]) {
        d.reaction_moment[0] += a[1] * b[2] - a[2] * b[1];
        d.reaction_moment[1] += a[2] * b[0] - a[0] * b[2];
        d.reaction_moment[2] += a[0] * b[1] - a[1] * b[0];
    };
    for (int n = 1; n <= m.nnos; ++n) {
        for (const int first : {1, 5, 9}) {
            if (m.ndofn(n) < first + 2) continue;
            double r[3], x[3];
            bool any = false;
            for (int k = 0; k < 3; ++k) {
                const int e = m.dof(n, first + k);
                r[k] = d.reaction(e);
                x[k] = d.qcur(e);
                any = any || d.dof_fixed(e) == 1;
            }
            if (!any) continue;
            if (on_skew_triple(c, n, first)) driver::skew_node_to_global(c, n, r);
            if (first != 1) {
                // a section vector: its current value, the reference vector plus its change
                double v0[3];
                reference_vector(c, n, first, v0);
                for (int k = 0; k < 3; ++k) x[k] += v0[k];
            }
            if (first == 1)
                for (int k = 0; k < 3; ++k) d.reaction_sum[k] += r[k];
            cross_add(x, r);
        }
    }
}

void position_reaction(const Ctx& c, int n, double r[3]) {
    const auto& m = c.mdl;
    const auto& d = c.drv;
    r[0] = r[1] = r[2] = 0.0;
    if (!d.reaction.allocated() || m.ndofn(n) < 3) return;
    for (int k = 0; k < 3; ++k) r[k] = d.reaction(m.dof(n, k + 1));
    if (on_skew_triple(c, n, 1)) driver::skew_node_to_global(c, n, r);
}

void write_reactions(Ctx& c) {
    const auto& m = c.mdl;
    const auto& d = c.drv;
    if (!c.io.is_open_out(reactions_unit) || !d.reaction.allocated()) return;
    auto& f = c.io.out(reactions_unit);
    f.line("step " + std::to_string(d.passo) + " time" + real(driver::step_time(d)) + " load factor" + real(d.load_factor));
    f.line("node parameter reaction");
    for (int n = 1; n <= m.nnos; ++n)
        for (int k = 1; k <= m.ndofn(n); ++k) {
            const int e = m.dof(n, k);
            if (d.dof_fixed(e) != 1) continue;
            char b[40];
            std::snprintf(b, sizeof b, "%9d %3d", n, k);
            f.line(b + real(d.reaction(e)));
        }
    f.line("sum of the position reactions x y z" + real(d.reaction_sum[0]) + real(d.reaction_sum[1]) +
           real(d.reaction_sum[2]));
    f.line("moment about the origin x y z" + real(d.reaction_moment[0]) + real(d.reaction_moment[1]) +
           real(d.reaction_moment[2]));
}

}  // namespace output
