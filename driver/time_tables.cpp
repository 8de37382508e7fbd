#include "driver/time_tables.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "driver/newmark.hpp"
#include "driver/skew.hpp"
#include "model/context.hpp"

namespace driver {

namespace {

// Family names as the control record writes them, in the order of LawFamily.
constexpr const char* family_names[law_family_count] = {"base", "nodal", "nodal_follower",
                                                         "shell", "shell_follower", "frame"};

const fort::FFixed<double, 11>& formula(const Ctx& c, LawFamily f) {
    const auto& d = c.drv;
    switch (f) {
        case LawFamily::base: return d.cbase;
        case LawFamily::nodal: return d.ccarga;
        case LawFamily::nodal_follower: return d.cncons;
        case LawFamily::shell: return d.cdist;
        case LawFamily::shell_follower: return d.cdistnc;
        case LawFamily::frame: return d.cdistp;
    }
    return d.ccarga;
}

const TimeTable* find_table(const Ctx& c, LawFamily f) {
    const auto& tabs = c.drv.tables.tables;
    if (tabs.empty()) return nullptr;
    const auto it = tabs.find({c.drv.stages_read, static_cast<int>(f)});
    return it == tabs.end() ? nullptr : &it->second;
}

// Newmark response at the last sample of accelerations a_0..a_n (a_0 taken as given) from rest;
// the displacements and velocities at every sample when asked for.
void integrate(const std::vector<double>& a, double beta, double gama, double dt, std::vector<double>* u_out,
               double& u_end, double& v_end, std::vector<double>* v_out = nullptr) {
    double u = 0.0, v = 0.0;
    if (u_out) u_out->assign(a.size(), 0.0);
    if (v_out) v_out->assign(a.size(), 0.0);
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const double un = u + dt * v + dt * dt * ((0.5 - beta) * a[i] + beta * a[i + 1]);
        const double vn = v + dt * ((1.0 - gama) * a[i] + gama * a[i + 1]);
        u = un;
        v = vn;
        if (u_out) (*u_out)[i + 1] = u;
        if (v_out) (*v_out)[i + 1] = v;
    }
    u_end = u;
    v_end = v;
}

}  // namespace

double table_value(const TimeTable& tab, double t) {
    const auto& T = tab.t;
    const auto& V = tab.v;
    if (T.empty()) return 0.0;
    if (t <= T.front()) return V.front();
    if (t >= T.back()) return V.back();
    // the interval T[k-1] < t <= T[k]
    std::size_t lo = 0, hi = T.size() - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (T[mid] < t)
            lo = mid;
        else
            hi = mid;
    }
    const double s = (t - T[lo]) / (T[hi] - T[lo]);
    return V[lo] + s * (V[hi] - V[lo]);
}

TimeTable read_time_table(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fort::FatalStop("time table " + name + ": the file is missing or cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    TimeTable tab;
    tab.file = name;
    for (ControlRecord r : parse_control_text(ss.str(), name)) {
        // parse_control_text takes the first word of a line as its keyword: here it is the time.
        r.values.insert(r.values.begin(), r.keyword);
        r.keyword = "time table";
        r.expect_count(2, 2, "a time and a value");
        const double t = r.real(1, "the time");
        const double v = r.real(2, "the value");
        if (!tab.t.empty() && !(t > tab.t.back()))
            r.fail("time " + r.values[0] + " is not above the time of the line before; expected times that increase "
                   "from line to line");
        tab.t.push_back(t);
        tab.v.push_back(v);
    }
    if (tab.t.empty()) throw fort::FatalStop("time table " + name + ": the file holds no (time, value) pair");
    return tab;
}

GroundMotion base_motion(const TimeTable& tab, double beta, double gama, double dt, int npt) {
    const std::size_t n = static_cast<std::size_t>(std::max(npt, 0)) + 1;
    std::vector<double> a(n), b1(n), b2(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        // The ground is at rest before the record: the first acceleration is that of rest.
        a[i] = i == 0 ? 0.0 : table_value(tab, t);
        b1[i] = t;
        b2[i] = t * t;
    }
    // Baseline c1 t + c2 t^2 (zero at the start, where the ground is at rest): the one that leaves
    // the ground at rest where it started at the last step.
    double ua, va, u1, v1, u2, v2;
    integrate(a, beta, gama, dt, nullptr, ua, va);
    integrate(b1, beta, gama, dt, nullptr, u1, v1);
    integrate(b2, beta, gama, dt, nullptr, u2, v2);
    const double det = u1 * v2 - u2 * v1;
    double c1 = 0.0, c2 = 0.0;
    if (npt >= 2 && det != 0.0 && std::isfinite(det)) {
        c1 = (ua * v2 - u2 * va) / det;
        c2 = (u1 * va - ua * v1) / det;
    }
    for (std::size_t i = 0; i < n; ++i) a[i] -= c1 * b1[i] + c2 * b2[i];
    GroundMotion g;
    double ue, ve;
    integrate(a, beta, gama, dt, &g.u, ue, ve, &g.v);
    g.a = a;
    return g;
}

std::vector<double> base_displacements(const TimeTable& tab, double beta, double gama, double dt, int npt) {
    return base_motion(tab, beta, gama, dt, npt).u;
}

bool stage_has_table(const Ctx& c, LawFamily family) { return find_table(c, family) != nullptr; }

double stage_law_value(Ctx& c, LawFamily family, double t) {
    const TimeTable* tab = find_table(c, family);
    if (tab == nullptr) return time_law_value(formula(c, family), t);
    if (!tab->acceleration) return table_value(*tab, t);
    auto& st = c.drv.tables;
    const auto& d = c.drv;
    // The stage's own step, also while a step runs in sub-steps of a smaller dt.
    const double dt = d.in_sub_step ? d.stage_dt : d.dt;
    if (st.disp_stage != d.stages_read) {
        GroundMotion g = base_motion(*tab, d.beta, d.gama, dt, d.npt);
        st.disp = std::move(g.u);
        st.vel = std::move(g.v);
        st.acc = std::move(g.a);
        st.disp_stage = d.stages_read;
    }
    // t = i dt at the steps (up to the rounding of t / dt, linear there); between them, in the
    // sub-steps of a step cut into parts, see below.
    const double x = t / dt;
    if (x <= 0.0) return 0.0;
    const double last = static_cast<double>(st.disp.size() - 1);
    if (x >= last) return st.disp.back();
    const std::size_t i = static_cast<std::size_t>(std::floor(x));
    const double s = x - static_cast<double>(i);
    if (s == 0.0) return st.disp[i];
    if (d.gama == 1.0 || !d.in_sub_step) return st.disp[i] + s * (st.disp[i + 1] - st.disp[i]);
    // Inside a dynamic step: one Newmark step of the record from the step's start to t, with the
    // record's acceleration linear over the step. The ground moves on from its velocity and
    // acceleration at the step's start, as the record has it, to the step's end displacement
    // (the same expression at s = 1); a displacement linear between the steps would be a ground
    // that moves at constant speed over the step, and its sub-steps' accelerations would not be
    // the record's.
    const double tau = s * dt;
    const double at = st.acc[i] + s * (st.acc[i + 1] - st.acc[i]);
    return st.disp[i] + tau * st.vel[i] + tau * tau * ((0.5 - d.beta) * st.acc[i] + d.beta * at);
}

void ground_state_after_cut_step(Ctx& c) {
    const auto& m = c.mdl;
    auto& d = c.drv;
    if (d.gama == 1.0) return;
    const TimeTable* tab = find_table(c, LawFamily::base);
    if (tab == nullptr || !tab->acceleration) return;
    auto& st = c.drv.tables;
    if (st.disp_stage != d.stages_read || st.acc.empty()) return;
    const long step = std::min<long>(d.ipasso, static_cast<long>(st.acc.size()) - 1);
    if (step < 0) return;
    const double vg = st.vel[static_cast<std::size_t>(step)], ag = st.acc[static_cast<std::size_t>(step)];
    for (int n = 1; n <= m.nnos; ++n) {
        const bool skew = m.nbc > 0 && d.nbcnode.allocated() && n <= d.nbcnode.extent(1) && d.nbcnode(n) != 0;
        int first[3] = {0, 0, 0};
        const int nt = skew ? skew_triples(c, n, first) : 0;
        for (int k = 1; k <= m.ndofn(n); ++k) {
            bool in_triple = false;
            for (int t = 0; t < nt; ++t) in_triple = in_triple || (k >= first[t] && k < first[t] + 3);
            const int e = m.dof(n, k);
            if (in_triple || d.dof_fixed(e) != 1) continue;
            d.vcur(e) = d.urec(e) * vg;
            d.acel(e) = d.urec(e) * ag;
            d.acelnew(e) = d.acel(e);
        }
        // A skew support's triple: the global vectors turned into the local axes, where the
        // prescribed components take the ground's state and the free ones keep theirs.
        for (int t = 0; t < nt; ++t) {
            int e[3];
            double v[3], a[3], pv[3], pa[3];
            for (int k = 0; k < 3; ++k) {
                e[k] = m.dof(n, first[t] + k);
                v[k] = d.vcur(e[k]);
                a[k] = d.acel(e[k]);
                pv[k] = d.urec(e[k]) * vg;
                pa[k] = d.urec(e[k]) * ag;
            }
            skew_node_to_local(c, n, v);
            skew_node_to_local(c, n, a);
            skew_node_to_local(c, n, pv);
            skew_node_to_local(c, n, pa);
            for (int k = 0; k < 3; ++k)
                if (d.dof_fixed(e[k]) == 1) v[k] = pv[k], a[k] = pa[k];
            skew_node_to_global(c, n, v);
            skew_node_to_global(c, n, a);
            for (int k = 0; k < 3; ++k) {
                d.vcur(e[k]) = v[k];
                d.acel(e[k]) = a[k];
                d.acelnew(e[k]) = a[k];
            }
        }
    }
}

void take_table_record(Ctx& c, const ControlRecord& r) {
    r.expect_count(3, 4, "a stage number, a law family and a file name (and, for the base family, "
                         "'acceleration')");
    const int stage = r.integer(1, "the stage number");
    if (stage < 1 || stage > c.mdl.nfc)
        r.fail("stage " + std::to_string(stage) + " is not a stage of the model; expected 1 to " +
               std::to_string(c.mdl.nfc));
    const std::string fam = r.option(2, "the law family");
    int f = 0;
    for (int k = 0; k < law_family_count; ++k)
        if (fam == family_names[k]) f = k + 1;
    if (f == 0)
        r.fail("unknown law family '" + fam +
               "'; expected base, nodal, nodal_follower, shell, shell_follower or frame");
    const std::string& name = r.word(3, "the table file's name");
    bool acceleration = false;
    if (r.count() == 4) {
        const std::string kind = r.option(4, "the kind of table");
        if (kind == "acceleration" && f == static_cast<int>(LawFamily::base))
            acceleration = true;
        else if (kind != "displacement" || f != static_cast<int>(LawFamily::base))
            r.fail("'" + r.values[3] + "' after the file name; expected 'acceleration' or 'displacement', and only "
                   "for the base family");
    }
    if (c.drv.tables.tables.count({stage, f}))
        r.fail("a second table for the " + fam + " law of stage " + std::to_string(stage) +
               "; expected one table a family and stage");
    TimeTable tab;
    try {
        tab = read_time_table(c.io.path(name), name);
    } catch (const fort::InputError&) {
        throw;
    } catch (const fort::FatalStop& e) {
        r.fail(e.what());
    }
    tab.control_line = r.line;
    tab.acceleration = acceleration;
    c.drv.tables.tables[{stage, f}] = std::move(tab);
}

void warn_replaced_formulas(Ctx& c) {
    const auto& tabs = c.drv.tables.tables;
    if (tabs.empty()) return;
    for (int f = 1; f <= law_family_count; ++f) {
        const LawFamily fam = static_cast<LawFamily>(f);
        if (!stage_has_table(c, fam)) continue;
        const auto& cf = formula(c, fam);
        bool any = false;
        for (int k = 1; k <= 11; ++k) any = any || cf(k) != 0.0;
        if (any)
            c.io.warning("stage " + std::to_string(c.drv.stages_read) + ": the " + family_names[f - 1] +
                         " law comes from the table " + find_table(c, fam)->file +
                         " (controle.txt); the 11 coefficients of the model file for it are not used");
    }
}

}  // namespace driver
