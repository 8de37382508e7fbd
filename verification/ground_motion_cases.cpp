// The storey of examples/generators shaken at its base along x (examples/ground-motion): by the
// synthetic ground acceleration record, its roof's displacement relative to the base and its base
// shear over time, the base shear balanced against the inertia forces of the storey's masses at
// every output step; and by a short pulse, its roof against the single-degree-of-freedom response
// of its first (sway) mode from the eigen-analysis's frequency and modal participation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"
#include "verification/mode_reader.hpp"

namespace verify {

namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(SOURCE_DIR) / "examples" / "ground-motion";

// The lines of a file as bytes (the model file's captions are Latin-1 text).
std::vector<std::string> file_lines(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + f.string());
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::size_t line_with(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
    for (std::size_t k = from; k < lines.size(); ++k)
        if (lines[k].find(text) != std::string::npos) return k;
    throw std::runtime_error("the example's pavimento.txt has no line with '" + text + "'");
}

// The example's model: its model part (up to its stage block) and the base nodes that its stage
// moves along x (the records of the frame restraint group: every node of the first storey's floor).
struct Storey {
    std::vector<std::string> model_part;
    std::vector<int> base;
    int nnos = 0;
    std::vector<double> x0;  // reference x of each node (1-based)
};

Storey read_storey() {
    Storey s;
    const auto lines = file_lines(kExample / "pavimento.txt");
    const std::size_t stage = line_with(lines, "rest casc");
    s.model_part.assign(lines.begin(), lines.begin() + static_cast<long>(stage));
    {
        std::istringstream c(lines[line_with(lines, "nnos,nel,nfc") + 1]);
        c >> s.nnos;
    }
    s.x0.assign(static_cast<std::size_t>(s.nnos) + 1, 0.0);
    for (std::size_t k = line_with(lines, "no,x,y,z") + 1, i = 0; i < static_cast<std::size_t>(s.nnos); ++k, ++i) {
        std::istringstream c(lines[k]);
        int n;
        double x;
        if (!(c >> n >> x) || n < 1 || n > s.nnos) throw std::runtime_error("the example's node coordinates do not read");
        s.x0[static_cast<std::size_t>(n)] = x;
    }
    for (std::size_t k = line_with(lines, "restricao de graus de liberdade barra") + 2; k < lines.size(); ++k) {
        std::istringstream c(lines[k]);
        int n;
        if (!(c >> n)) break;
        s.base.push_back(n);
    }
    if (s.base.empty() || s.nnos <= 0) throw std::runtime_error("the example's pavimento.txt has no base nodes");
    return s;
}

// One stage of npt steps of dt with the average-acceleration rule: the base nodes held as modelgen
// holds them (positions and section vectors) with slot 1 following the base law; the nodes of
// `moved` have slot 1 prescribed and following it too; no loads. The base law comes from the
// control file's table.
std::string stage_block(const Storey& s, int npt, double dt, const std::vector<int>& moved) {
    std::ostringstream o;
    o.precision(17);
    const std::string z11 = "  0 0 0 0 0 0 0 0 0 0 0\n";
    o << " nnr, nnc, npt, nnrp\n" << moved.size() << " 0 " << npt << " " << s.base.size() << "\n";
    o << " Newmark parameters and time step\n beta, gama, dt\n0.25 0.5 " << dt << "\n";
    o << " restraints of shell nodes\n node, codes\n";
    for (int n : moved) o << n << " 1 0 0 0 0 0 0\n";
    o << " restraints of frame nodes\n node, codes\n";
    for (int n : s.base) o << n << " 1 1 1 0 1 1 1 0 1 1 1 0 0 0 0 0 0 0 0 0\n";
    o << " settlements of shell nodes\n node, amplitudes\n";
    for (int n : moved) o << n << " 1 0 0 0 0 0 0\n";
    o << " settlements of frame nodes\n node, amplitudes\n";
    for (int n : s.base) o << n << " 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    o << " base law (from the table)\n" << z11;
    o << " nodal loads\n node, loads\n nodal load law\n" << z11;
    o << " follower nodes\n0\n node\n values\n follower law\n" << z11;
    o << " shell loads\n0\n element, loads\n shell law\n" << z11;
    o << " shell follower loads\n0\n element, loads\n law\n" << z11;
    o << " frame loads\n0\n element, loads\n frame law\n" << z11;
    return o.str();
}

// Writes a run folder: the example's files, its model part with the given stage, the control file
// and the table files.
Env storey_run(const Env& env, const std::string& sub, const Storey& s, const std::string& stage,
               const std::string& control, const std::map<std::string, std::string>& tables) {
    Env e{env.solver, env.out / sub};
    fs::create_directories(e.out);
    for (const char* f : {"multex.txt", "sec_casca.txt", "sec_portico.txt", "mola.txt", "record.txt"})
        fs::copy_file(kExample / f, e.out / f, fs::copy_options::overwrite_existing);
    {
        std::ofstream out(e.out / "pavimento.txt", std::ios::binary);
        for (const auto& l : s.model_part) out << l << "\n";
        out << stage;
    }
    std::ofstream(e.out / "controle.txt") << control;
    for (const auto& [name, text] : tables) std::ofstream(e.out / name) << text;
    return e;
}

// reacoes.txt read back: each output step's reaction lines (node, parameter) and the x component
// of its sum of the position reactions.
struct ReactionStep {
    int step = 0;
    std::map<std::pair<int, int>, double> rows;
    double sum_x = 0;
};

std::vector<ReactionStep> read_reactions(const fs::path& f) {
    std::ifstream in(f);
    if (!in) throw std::runtime_error("no " + f.string());
    std::vector<ReactionStep> out;
    for (std::string l; std::getline(in, l);) {
        std::istringstream s(l);
        std::string w;
        if (!(s >> w)) continue;
        if (w == "step") {
            out.emplace_back();
            s >> out.back().step;
        } else if (w == "sum") {
            std::string a;
            for (int k = 0; k < 7; ++k) s >> a;  // "of the position reactions x y z"
            if (!out.empty()) s >> out.back().sum_x;
        } else if (!out.empty() && std::isdigit(static_cast<unsigned char>(w[0]))) {
            int p;
            double v;
            if (s >> p >> v) out.back().rows[{std::stoi(w), p}] = v;
        }
    }
    return out;
}

// The table of a law sampled at times k h, k = 0 .. n.
template <class F>
std::string sampled(F f, double h, int n) {
    std::ostringstream t;
    t.precision(17);
    for (int k = 0; k <= n; ++k) t << k * h << " " << f(k * h) << "\n";
    return t.str();
}

// q'' + w^2 q = -a(t) from rest, a linear between the samples a[i] at times i h: the exact
// solution step by step (homogeneous part plus the particular solution of a linear load).
std::vector<double> sdof_response(double w, const std::vector<double>& a, double h) {
    std::vector<double> q(a.size(), 0.0);
    double x = 0, v = 0;
    const double c = std::cos(w * h), s = std::sin(w * h), w2 = w * w;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const double p0 = -a[i], slope = (-a[i + 1] + a[i]) / h;  // load p = p0 + slope s
        const double A = x - p0 / w2, B = (v - slope / w2) / w;
        x = A * c + B * s + (p0 + slope * h) / w2;
        v = -A * w * s + B * w * c + slope / w2;
        q[i + 1] = x;
    }
    return q;
}

// The top slab's node nearest its centre: the largest z among the nodes of the box (x below 4.5),
// then the nearest to (2, 2).
int roof_node(const Dump& d) {
    double ztop = -1e30;
    for (const auto& v : d.values)
        if (v[0] < 4.5) ztop = std::max(ztop, v[2]);
    int best = 0;
    double dist = 1e30;
    for (std::size_t n = 0; n < d.values.size(); ++n) {
        const auto& v = d.values[n];
        if (v[0] > 4.5 || std::fabs(v[2] - ztop) > 1e-3) continue;
        const double r = std::hypot(v[0] - 2, v[1] - 2);
        if (r < dist) dist = r, best = (int)n + 1;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// The record: relative roof displacement and base shear; the base shear against the inertia.
CaseResult storey_record(const Env& env) {
    CaseResult r = header("storey-ground-motion",
                          "Storey of examples/generators shaken along x by the synthetic ground acceleration record",
                          "balance of the whole storey along x: the sum of the base reactions equals the sum of "
                          "mass times absolute acceleration (the elements' internal forces cancel in the sum); "
                          "accelerations from the average-acceleration identity",
                          "time (s)", "roof x relative to the base (mm); base shear (MN)");
    const Storey s = read_storey();
    // The masses that a translation along x moves: every node's slot 1 prescribed to follow the
    // displacement t^2 / 2 (acceleration 1) as a table of displacements, the rigid storey's
    // reactions at its x slots are then its nodes' masses along x (no strain, no internal force).
    const double hm = 0.01;
    const int nm = 4;
    std::vector<int> moved;
    for (int n = 1; n <= s.nnos; ++n)
        if (std::find(s.base.begin(), s.base.end(), n) == s.base.end()) moved.push_back(n);
    const Env em = storey_run(env, "masses", s, stage_block(s, nm, hm, moved), "table 1 base rigid.txt displacement\n",
                              {{"rigid.txt", sampled([](double t) { return t * t / 2; }, hm, nm)}});
    analyse(em, s.nnos, 1e-7, r);
    const auto rm = read_reactions(em.out / "reacoes.txt");
    if (rm.size() < 3) throw std::runtime_error("the mass run wrote fewer than 3 reaction steps");
    // (R1 + 2 R2 + R3) / 4 = m (u3 - 2 u2 + u1) / h^2 = m: the average-acceleration identity
    std::vector<double> mass(static_cast<std::size_t>(s.nnos) + 1, 0.0);
    double total = 0;
    for (int n = 1; n <= s.nnos; ++n) {
        auto at = [&](int k) {
            auto it = rm[k].rows.find({n, 1});
            return it == rm[k].rows.end() ? 0.0 : it->second;
        };
        mass[n] = (at(0) + 2 * at(1) + at(2)) / 4;
        total += mass[n];
    }
    // 0.2 m of concrete (2500 kg/m^3) over 2 storeys of a 4 x 4 slab and four 4 x 3 walls; the
    // frame sections of sectionprep have no density
    const double flat = 2 * (16 + 4 * 12) * 0.2 * 2500;
    r.checks.push_back(Check{"mass moved along x (kg), rigid run, info", flat, total, 0.0, "", Check::info});
    r.notes.push_back("The mass moved along x, from the reactions of the storey moved as a rigid body, against the "
                      "flat plates' 64,000 kg: the directors at the folds, the average of the normals there, lean "
                      "45 degrees from each element and shorten its thickness lines.");

    // The record run: the example as it is shipped.
    Env er{env.solver, env.out / "record"};
    fs::create_directories(er.out);
    for (const auto& f : fs::directory_iterator(kExample))
        if (f.path().extension() == ".txt") fs::copy_file(f.path(), er.out / f.path().filename());
    const auto lines = file_lines(kExample / "pavimento.txt");
    double dt = 0;
    {
        std::istringstream c(lines[line_with(lines, "beta, gama, dt") + 1]);
        double b, g;
        c >> b >> g >> dt;
    }
    const auto a = analyse(er, s.nnos, 1e-7, r);
    const auto rr = read_reactions(er.out / "reacoes.txt");
    std::map<int, const Dump*> dump_at;
    for (const auto& d : a.dumps) dump_at[d.step] = &d;
    std::map<int, double> shear;
    for (const auto& x : rr) shear[x.step] = x.sum_x;
    if (a.dumps.empty()) throw std::runtime_error("the record run wrote no dump");
    const int roof = roof_node(a.dumps.front()), base = s.base.front();
    Series rel{"roof x relative to the base (mm), node " + std::to_string(roof), {}, {}},
        vb{"base shear along x (MN)", {}, {}};
    double worst = 0, peak = 0;
    int compared = 0, next_to_cut = 0;
    // The steps taken in sub-steps: the console's "step <n> cut back to sub-steps ..." lines.
    std::set<int> cut;
    {
        for (const std::string& l : file_lines(er.out / "console.txt")) {
            int n = 0;
            char rest[32] = {0};
            if (std::sscanf(l.c_str(), " step %d cut back to sub-step%31s", &n, rest) == 2) cut.insert(n);
        }
    }
    for (const auto& d : a.dumps) {
        const double t = d.step * dt;
        rel.x.push_back(t);
        rel.y.push_back(1e3 * (node_of(d, roof)[0] - s.x0[roof] - node_of(d, base)[0] + s.x0[base]));
        vb.x.push_back(t);
        vb.y.push_back(shear.count(d.step) ? 1e-6 * shear[d.step] : NAN);
        peak = std::max(peak, std::fabs(shear[d.step]));
        // (V(i-1) + 2 V(i) + V(i+1)) / 4 = sum of m (x(i+1) - 2 x(i) + x(i-1)) / dt^2
        const int i = d.step;
        if (!dump_at.count(i - 1) || !dump_at.count(i + 1) || !shear.count(i - 1) || !shear.count(i + 1)) continue;
        // The identity is the recurrence of one step of dt after another: a step taken in
        // sub-steps (cut back) has other relations between its ends' positions and accelerations.
        if (cut.count(i) || cut.count(i + 1)) {
            ++next_to_cut;
            continue;
        }
        double inertia = 0;
        for (int n = 1; n <= s.nnos; ++n)
            inertia += mass[n] * (node_of(*dump_at[i + 1], n)[0] - 2 * node_of(d, n)[0] + node_of(*dump_at[i - 1], n)[0]);
        inertia /= dt * dt;
        const double avg = (shear[i - 1] + 2 * shear[i] + shear[i + 1]) / 4;
        worst = std::max(worst, std::fabs(avg - inertia));
        ++compared;
    }
    r.checks.push_back(Check{"output steps compared", double(a.dumps.size() - 2 - next_to_cut), double(compared), 0.0,
                             "all but the ends and those next to a step cut back"});
    r.checks.push_back(Check{"output steps next to a step cut back, not compared, info", 0.0, double(next_to_cut), 0.0, "",
                             Check::info});
    r.checks.push_back(abs_check("base shear less inertia, largest / peak shear", 0.0, worst / peak, 1e-4, "1e-4"));
    r.checks.push_back(Check{"peak base shear (N), info", 0.0, peak, 0.0, "", Check::info});
    double relpeak = 0;
    for (double v : rel.y) relpeak = std::max(relpeak, std::fabs(v));
    r.checks.push_back(Check{"peak roof displacement relative to the base (mm), info", 0.0, relpeak, 0.0, "", Check::info});
    r.series = {rel, vb};
    std::ostringstream n;
    n << "Model files, record and control file of examples/ground-motion; " << a.dumps.size() << " output steps of "
      << dt << " s; roof node " << roof << " (top slab, nearest its centre), base node " << base
      << ". Largest difference between the base shear (averaged over three steps, 1/4 1/2 1/4) and the "
      << "inertia forces: " << worst << " N of a peak of " << peak << " N.";
    r.notes.push_back(n.str());
    return r;
}

// ---------------------------------------------------------------------------------------------
// A short pulse: the roof against the modal response of the sway modes.
CaseResult storey_pulse(const Env& env) {
    CaseResult r = header("storey-pulse-sdof",
                          "Storey of examples/generators under a short ground acceleration pulse along x against "
                          "its first mode",
                          "modal superposition of the two sway modes (39.9 Hz, 0.2 % apart): q'' + w^2 q = -a_g, "
                          "solved exactly for a ground acceleration linear between its samples; u = sum of "
                          "Gamma phi q, Gamma^2 the effective modal mass along x of the eigen-analysis",
                          "time / T1", "roof x relative to the base / peak");
    const Storey s = read_storey();
    // The modes: one step of the pulse run's stage, with `frequencies 6`.
    const Env ef = storey_run(env, "modes", s, stage_block(s, 1, 1e-3, {}), "frequencies 6\n", {});
    analyse(ef, s.nnos, 1e-7, r);
    const auto modes = read_modes(ef.out / "modes.txt");
    if (modes.size() < 2) throw std::runtime_error("the eigen-analysis wrote fewer than 2 modes");
    const double T1 = 1 / modes[0].frequency;
    // The pulse: two cycles of a_g = A (sin(2 pi t / Tp) - 2 sin(4 pi t / Tp)) over Tp = 2 T1, after
    // which the ground is back at rest where it started (its velocity and displacement integrals
    // vanish), so the baseline correction has nothing to take off; then 2 T1 of free vibration.
    const int per = 80, steps = 4 * per;
    const double dt = T1 / per, Tp = 2 * T1, A = 1.0;
    auto ag = [&](double t) {
        return t >= Tp ? 0.0 : A * (std::sin(2 * kPi * t / Tp) - 2 * std::sin(4 * kPi * t / Tp));
    };
    const Env ep = storey_run(env, "pulse", s, stage_block(s, steps, dt, {}), "table 1 base pulse.txt acceleration\n",
                              {{"pulse.txt", sampled(ag, dt, steps)}});
    const auto a = analyse(ep, s.nnos, 1e-7, r);
    if (a.dumps.empty()) throw std::runtime_error("the pulse run wrote no dump");
    const int roof = roof_node(a.dumps.front()), base = s.base.front();
    // Gamma phi(roof) of each sway mode: |Gamma| = sqrt(effective mass along x) for phi of unit
    // modal mass, the sign of Gamma that of the mode's mean x translation
    std::vector<double> ga(steps + 1);
    for (int k = 0; k <= steps; ++k) ga[k] = ag(k * dt);
    std::vector<double> model(steps + 1, 0.0);
    for (int k = 0; k < 2; ++k) {
        const auto& m = modes[k];
        double mean = 0;
        for (const auto& v : m.nodes) mean += v[0];
        const double gamma = (mean >= 0 ? 1 : -1) * std::sqrt(m.modal_mass[0]);
        const auto q = sdof_response(2 * kPi * m.frequency, ga, dt);
        for (int i = 0; i <= steps; ++i) model[i] += gamma * m.nodes[roof - 1][0] * q[i];
    }
    double peak = 0;
    for (double v : model) peak = std::max(peak, std::fabs(v));
    Series fe{"computed, node " + std::to_string(roof), {}, {}}, sd{"modal (two sway modes)", {}, {}, Series::curve};
    double worst = 0;
    for (const auto& d : a.dumps) {
        if (d.step < 1 || d.step > steps) continue;
        const double u = node_of(d, roof)[0] - s.x0[roof] - node_of(d, base)[0] + s.x0[base];
        fe.x.push_back(d.step * dt / T1);
        fe.y.push_back(u / peak);
        worst = std::max(worst, std::fabs(u - model[d.step]));
    }
    for (int i = 0; i <= steps; ++i) {
        sd.x.push_back(i * dt / T1);
        sd.y.push_back(model[i] / peak);
    }
    r.checks.push_back(abs_check("roof: largest difference / modal peak", 0.0, worst / peak, 0.05, "5 %"));
    r.checks.push_back(Check{"modal peak roof displacement (m), info", 0.0, peak, 0.0, "", Check::info});
    r.series = {fe, sd};
    std::ostringstream n;
    n << "f1 = " << modes[0].frequency << " Hz, f2 = " << modes[1].frequency << " Hz; effective masses along x "
      << modes[0].modal_mass[0] << " and " << modes[1].modal_mass[0] << " kg; " << steps << " steps of T1 / " << per
      << " (the trapezoidal rule lengthens the period by (w dt)^2 / 12 = "
      << std::pow(2 * kPi / per, 2) / 12 << "); pulse amplitude A = " << A << " m/s^2 over 2 T1; roof node " << roof
      << ". The higher modes (the next sway mode at about 100 Hz carries 4 % of the mass along x) are left out.";
    r.notes.push_back(n.str());
    return r;
}

}  // namespace

const std::vector<CaseDef>& ground_motion_cases() {
    static const std::vector<CaseDef> cases = {
        {"storey-ground-motion", "storey shaken by a ground acceleration record: relative roof displacement, base shear",
         false, storey_record},
        {"storey-pulse-sdof", "storey under a ground acceleration pulse against its first mode's response", false,
         storey_pulse},
    };
    return cases;
}

}  // namespace verify
