// The end-moment strip free across its width, over a range of stage counts and two meshes: which
// runs follow the exact arc to the full turn with the step cut-back on (the default), and how the
// others end. A study of the case's stage counts; its rows are for information.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"

namespace verify {

namespace {

// One run of the scan.
struct ScanRun {
    int cells = 0, stages = 0, status = -1;
    int stages_done = 0;          // stages with a position dump
    int cut_steps = 0;            // "step N cut back" lines of the console (first cut of a step)
    int unstable = 0;             // steps that ended on a tangent with a negative pivot
    double worst = std::numeric_limits<double>::quiet_NaN();  // largest tip distance from the arc / L
    int first_off = 0;            // first stage whose tip is more than 1 % of L off the arc (0: none)
    double off_angle = 0;         // its exact end rotation (degrees)
    double largest_across = 0;    // largest tip displacement across the strip / L
    bool pass() const { return status == 0 && stages_done == stages && worst <= 0.01; }
};

// Console lines that hold `what` but not `but_not`.
int count_lines(const std::string& text, const std::string& what, const std::string& but_not) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos && line.find(but_not) == std::string::npos) ++n;
    return n;
}

ScanRun scan_run(const Env& env, int cells, int stages) {
    const EndMomentStrip strip;
    const double L = strip.L;
    const Lattice lat{cells, 1};
    const Model m = end_moment_model(strip, cells, stages, false);
    std::ostringstream sub;
    sub << cells << "x1-" << stages << "-stages";
    const Env e = write_run_files(env, sub.str(), m, one_layer(strip.h, isotropic_shell(strip.E, 0.0)));
    ScanRun s;
    s.cells = cells;
    s.stages = stages;
    const RunOutcome out = run_solver(env.solver, e.out);
    s.status = out.status;
    s.cut_steps = count_lines(out.console, " cut back to sub-steps of ", " at t = ");
    s.unstable = (int)read_progress(out.console).unstable_steps.size();
    std::vector<Dump> dumps;
    try {
        dumps = read_dumps(e.out / "saida", (int)m.nodes.size());
    } catch (const std::exception&) {
        return s;
    }
    s.worst = 0;
    for (const auto& d : dumps) {
        if (d.step < 1 || d.step > stages) continue;
        double x = 0, y = 0, z = 0;
        for (int j = 0; j < lat.nj(); ++j) {
            const auto& q = node_of(d, lat.node(lat.ni() - 1, j));
            x += q[0] / lat.nj();
            y += q[1] / lat.nj();
            z += q[2] / lat.nj();
        }
        const double th = 2 * kPi * d.step / stages;
        const double xe = L * std::sin(th) / th, ze = L * (1 - std::cos(th)) / th;
        const double off = std::hypot(x - xe, z - ze) / L;
        s.worst = std::max(s.worst, off);
        if (off > 0.01 && s.first_off == 0) {
            s.first_off = d.step;
            s.off_angle = 360.0 * d.step / stages;
        }
        s.largest_across = std::max(s.largest_across, std::fabs(y - strip.b / 2) / L);
        s.stages_done = std::max(s.stages_done, d.step);
    }
    return s;
}

CaseResult end_moment_scan(const Env& env) {
    CaseResult r = header("end-moment-scan",
                          "End-moment strip free across its width: stage counts 36 to 48 on 24 x 1 and 48 x 1 cells",
                          "exact solution: circular arc, theta = 2 pi M / Mmax (as the end-moment case)",
                          "number of stages", "largest tip distance from the exact arc / L");
    std::vector<ScanRun> runs;
    for (int cells : {24, 48})
        for (int n = 36; n <= 48; ++n) runs.push_back(scan_run(env, cells, n));
    Series s24{"24 x 1 cells", {}, {}}, s48{"48 x 1 cells", {}, {}};
    std::ostringstream table;
    table << "cells | stages | status | stages done | steps cut back | steps on a negative pivot | largest tip "
             "distance / L | first stage off by 1 % of L (end rotation) | largest tip displacement across / L | "
             "follows the arc";
    for (const auto& s : runs) {
        (s.cells == 24 ? s24 : s48).x.push_back(s.stages);
        (s.cells == 24 ? s24 : s48).y.push_back(s.worst);
        std::ostringstream l;
        l << s.cells << " x 1, " << s.stages << " stages: largest tip distance from the arc / L";
        Check c{l.str(), 0.0, s.worst, 0, "", Check::info};
        r.checks.push_back(c);
        table << "\n" << s.cells << " x 1 | " << s.stages << " | " << s.status << " | " << s.stages_done << " | "
              << s.cut_steps << " | " << s.unstable << " | " << s.worst << " | ";
        if (s.first_off) table << s.first_off << " (" << s.off_angle << " deg)";
        else table << "-";
        table << " | " << s.largest_across << " | " << (s.pass() ? "yes" : "no");
    }
    r.series = {s24, s48};
    r.notes.push_back(table.str());
    r.notes.push_back("Each run: the end-moment case's model (dead director couple lined up with the exact end normal, "
                      "one static step a stage) without the hold across the strip, cut-back on (the default): the "
                      "couple jumps at each stage's start, and the static sub-steps of a step that is cut back "
                      "divide that jump, from the last stage's couple to the stage's own. "
                      "'Follows the arc': status 0, every stage written, every stage's tip within 1 % of L of the "
                      "exact arc.");
    return r;
}

}  // namespace

const std::vector<CaseDef>& end_moment_scan_cases() {
    static const std::vector<CaseDef> cases = {
        {"end-moment-scan", "end-moment strip free across: 36 to 48 stages on 24 x 1 and 48 x 1 cells", false,
         end_moment_scan}};
    return cases;
}

}  // namespace verify
