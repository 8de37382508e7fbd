// verify: runs the verification cases, prints computed against reference values with pass or fail,
// and writes a report with one plot per case.
//
//   verify [--quick] [--solver PATH] [--out DIR] [--no-plots] [case ...]
//
// --quick runs the CI subset; naming cases runs those alone. The exit status is 0 when every
// compared value is within its tolerance, 1 otherwise (a case that could not run, for instance
// because the analysis program lacks its element routines, fails), 2 on a usage error.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "common/exit_status.hpp"
#include "verification/pictures.hpp"
#include "verification/suite.hpp"

namespace fs = std::filesystem;
using namespace verify;

namespace verify {

// Info checks always pass. A computed value that is NaN or infinite always fails, so a check whose
// value could not be formed (for instance a feature never found on the path) cannot pass by
// accident. Bounds checks need the value inside [lower, upper]; the rest compare the absolute
// difference with `allowed`: reference 100, computed 100.5 and allowed 1 pass.
bool Check::pass() const {
    if (kind == info) return true;
    if (!std::isfinite(computed)) return false;
    if (kind == bounds) return computed >= lower && computed <= upper;
    return std::abs(computed - reference) <= allowed;
}

// A case with no checks fails, so a run that produced nothing to compare never counts as a pass.
bool CaseResult::pass() const {
    if (!error.empty() || checks.empty()) return false;
    for (const auto& c : checks)
        if (!c.pass()) return false;
    return true;
}

// The solver runs in the case folder and must finish before the console's progress and the node
// dumps in `saida` are read. `nnos` tells `read_dumps` how many nodes each dump holds. The time
// goes into both the Analysis and the case result.
Analysis analyse(const Env& env, int nnos, double tol, CaseResult& r) {
    Analysis a;
    const auto run = run_solver(env.solver, env.out);
    a.seconds = run.seconds;
    r.seconds = run.seconds;
    // A run with steps at the iteration limit is complete: those steps are counted below.
    if (run.status != 0 && run.status != fort::unconverged_exit_status) {
        // The last lines of the console say why the run stopped.
        std::istringstream is(run.console);
        std::vector<std::string> lines;
        for (std::string l; std::getline(is, l);) lines.push_back(l);
        std::string tail;
        // Keeps the last three console lines, or all of them when there are fewer; the start index
        // is chosen so the unsigned subtraction cannot wrap.
        for (size_t k = lines.size() > 3 ? lines.size() - 3 : 0; k < lines.size(); ++k) tail += " | " + lines[k];
        // Missing element routines get their own message, so the report tells a build without them
        // apart from a run that broke.
        if (run.console.find("not available in this build") != std::string::npos)
            throw std::runtime_error("the analysis program lacks element routines:" + tail);
        throw std::runtime_error("the analysis stopped with status " + std::to_string(run.status) + tail);
    }
    a.progress = read_progress(run.console);
    a.dumps = read_dumps(env.out / "saida", nnos);
    r.steps = (int)a.progress.last_norm.size();
    // Written as `!(e <= tol)` so that a NaN norm also counts as unconverged, which `e > tol`
    // would miss.
    for (double e : a.progress.last_norm)
        if (!(e <= tol)) ++r.unconverged;
    if (r.unconverged)
        r.notes.push_back(std::to_string(r.unconverged) + " of " + std::to_string(r.steps) +
                          " steps ended at the iteration limit above the tolerance");
    return a;
}

}  // namespace verify

namespace {

// `readlink` does not end the string with a zero, so one byte is kept free and the zero is added
// by hand. If the link cannot be read, the current folder is used.
fs::path self_dir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return fs::current_path();
    buf[n] = 0;
    return fs::path(buf).parent_path();
}

// Prints `prec + 2` significant digits, 6 by default, and "-" for NaN or infinity.
std::string fmt(double v, int prec = 4) {
    if (!std::isfinite(v)) return "-";
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", prec + 2, v);
    return b;
}

// Signed relative error in percent, for example reference 200 and computed 202 give "+1.00 %". A
// zero reference would divide by zero, so the plain difference is printed instead.
std::string pct(const Check& c) {
    if (!std::isfinite(c.computed) || !std::isfinite(c.reference)) return "-";
    char b[64];
    if (c.reference != 0)
        std::snprintf(b, sizeof b, "%+.2f %%", 100.0 * (c.computed - c.reference) / std::abs(c.reference));
    else
        std::snprintf(b, sizeof b, "%+.3g", c.computed - c.reference);
    return b;
}

const char* verdict(const Check& c, const char* fail) { return c.kind == Check::info ? "info" : c.pass() ? "pass" : fail; }

// Any nonzero status, including a missing program, means no plots are drawn.
bool have_gnuplot() { return run_program("gnuplot", {"--version"}, fs::current_path(), "/dev/null").status == 0; }

// Data files and a gnuplot script for one case; returns the picture's file name when drawn.
std::string plot(const fs::path& out, const CaseResult& r, bool draw) {
    const fs::path dir = out / r.name;
    std::ofstream gp(dir / "plot.gp");
    gp << "set terminal pngcairo size 900,620 font ',11'\n";
    // gnuplot runs in the case's folder: names relative to it keep the script valid whatever the
    // output folder is called.
    gp << "set output '../" << r.name << ".png'\n";
    gp << "set title \"" << r.title << "\"\nset xlabel \"" << r.xlabel << "\"\nset ylabel \"" << r.ylabel << "\"\n";
    gp << "set key left top\nset grid\n";
    gp << "plot ";
    const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
    // Reference curves and published rows share one colour counter and computed series use
    // another, so both start at blue. In lee-frame the elastica is blue, the rows red and the
    // computed points blue.
    int ref_k = 0, comp_k = 0;
    for (size_t k = 0; k < r.series.size(); ++k) {
        const auto& s = r.series[k];
        const std::string file = "series" + std::to_string(k) + ".dat";
        std::ofstream d(dir / file);
        d.precision(10);
        for (size_t i = 0; i < s.x.size(); ++i) d << s.x[i] << " " << s.y[i] << "\n";
        gp << (k ? ", " : "") << "'" << file << "' using 1:2 ";
        if (s.style == Series::curve)
            gp << "with lines lw 2 lc rgb '" << colours[(ref_k++) % 4] << "'";
        else if (s.style == Series::rows)
            gp << "with points pt 4 ps 2.2 lw 2 lc rgb '" << colours[(ref_k++) % 4] << "'";
        else
            gp << "with points pt 7 ps 1.0 lc rgb '" << colours[(comp_k++) % 4] << "'";
        gp << " title \"" << s.title << "\"";
    }
    gp << "\n";
    gp.close();
    // The data and the script are written even when nothing is drawn, so the plot can be made by
    // hand later.
    if (!draw) return "";
    return run_program("gnuplot", {(dir / "plot.gp").string()}, dir, "/dev/null").status == 0 ? r.name + ".png" : "";
}

void usage() {
    std::cerr << "usage: verify [--quick] [--solver PATH] [--out DIR] [--no-plots] [case ...]\ncases:";
    for (const auto& c : all_cases()) std::cerr << " " << c.name;
    std::cerr << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, plots = true;
    // By default the solver is `driver/solver` under the parent of the folder that holds this
    // program.
    fs::path solver = self_dir().parent_path() / "driver" / "solver";
    fs::path out = fs::current_path() / "verification-run";
    std::vector<std::string> names;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--quick")
            quick = true;
        else if (a == "--no-plots")
            plots = false;
        else if ((a == "--solver" || a == "--out") && k + 1 < argc)
            (a == "--solver" ? solver : out) = argv[++k];
        else if (!a.empty() && a[0] != '-')
            names.push_back(a);
        else {
            usage();
            return 2;
        }
    }
    std::vector<CaseDef> run;
    // Named cases run in the order given, and `--quick` is then ignored. A name given twice runs
    // twice. An unknown name stops everything before any case runs.
    for (const auto& n : names) {
        bool found = false;
        for (const auto& c : all_cases())
            if (n == c.name) run.push_back(c), found = true;
        if (!found) {
            std::cerr << "verify: no case named '" << n << "'\n";
            usage();
            return 2;
        }
    }
    if (names.empty())
        for (const auto& c : all_cases())
            if (!quick || c.quick) run.push_back(c);
    // Made absolute before any case runs, so every Env and the report carry full paths.
    solver = fs::absolute(solver);
    out = fs::absolute(out);
    if (!fs::exists(solver)) {
        std::cerr << "verify: the analysis program " << solver << " does not exist (build it first)\n";
        return 2;
    }
    fs::create_directories(out);
    const bool draw = plots && have_gnuplot();

    std::vector<CaseResult> results;
    for (const auto& c : run) {
        std::cout << "running " << c.name << " ..." << std::flush;
        Env env{solver, out / c.name};
        // Each case folder is emptied first, so files left by an earlier run cannot be read as
        // this run's output.
        fs::remove_all(env.out);
        fs::create_directories(env.out);
        CaseResult r;
        // Any exception from a case, such as a failed analysis or an elastica whose shooting did
        // not converge, becomes an error result. `pass()` fails it, and the remaining cases still
        // run.
        try {
            r = c.run(env);
        } catch (const std::exception& e) {
            r.name = c.name;
            r.title = c.what;
            r.error = e.what();
        }
        std::cout << " " << (r.pass() ? "pass" : "FAIL") << " ("
                  << fmt(r.seconds, 2) << " s)\n";
        results.push_back(r);
    }

    // Table on the console.
    std::printf("\n%-24s %-40s %12s %12s %10s %10s  %s\n", "case", "quantity", "reference", "computed", "error",
                "tolerance", "result");
    // Counts failed cases, not failed checks. A case that could not run counts once.
    int failed = 0;
    for (size_t k = 0; k < results.size(); ++k) {
        const auto& r = results[k];
        if (!r.error.empty()) {
            std::printf("%-24s %s\n", r.name.c_str(), ("could not run: " + r.error).c_str());
            ++failed;
            continue;
        }
        for (const auto& c : r.checks) {
            std::printf("%-24s %-40s %12s %12s %10s %10s  %s\n", r.name.c_str(), c.label.c_str(),
                        fmt(c.reference).c_str(), fmt(c.computed).c_str(), pct(c).c_str(), c.tolerance.c_str(),
                        verdict(c, "FAIL"));
        }
        if (!r.pass()) ++failed;
    }

    // Report with one plot per case.
    std::ofstream rep(out / "report.md");
    rep << "# Verification report\n\n";
    rep << "Analysis program: `" << solver.string() << "`\n\n";
    rep << "| case | quantity | reference | computed | error | tolerance | result |\n|---|---|---|---|---|---|---|\n";
    for (size_t k = 0; k < results.size(); ++k) {
        const auto& r = results[k];
        if (!r.error.empty()) {
            rep << "| " << r.name << " | could not run | | | | | FAIL |\n";
            continue;
        }
        for (const auto& c : r.checks)
            rep << "| " << r.name << " | " << c.label << " | " << fmt(c.reference) << " | " << fmt(c.computed) << " | "
                << pct(c) << " | " << c.tolerance << " | " << verdict(c, "**FAIL**") << " |\n";
    }
    // Each case gets its own section after the summary table. A case that could not run gets only
    // its error message.
    for (const auto& r : results) {
        rep << "\n## " << r.title << " (`" << r.name << "`)\n\n";
        if (!r.error.empty()) {
            rep << "Could not run: " << r.error << "\n";
            continue;
        }
        rep << "Reference: " << r.source << ".\n\n";
        rep << "Run: " << r.steps << " steps, " << fmt(r.seconds, 2) << " s";
        if (r.unconverged) rep << ", " << r.unconverged << " steps not converged";
        rep << ".\n\n";
        for (const auto& n : r.notes) rep << "- " << n << "\n";
        // `plot` is called even when `draw` is false, so each case folder still receives its data
        // files and script.
        const std::string png = plot(out, r, draw);
        if (!png.empty()) rep << "\n![" << r.title << "](" << png << ")\n";
        const std::string shape = draw_deformed_shape(out, r.name, draw);
        if (!shape.empty()) rep << "\n![" << r.title << ", deformed shape](" << shape << ")\n";
    }
    rep.close();
    std::printf("\n%zu cases, %d failed", results.size(), failed);
    std::printf("; report: %s\n", (out / "report.md").c_str());
    if (!draw && plots) std::printf("(gnuplot not found: plots not drawn; scripts are in each case folder)\n");
    // Exit status 1 when any case failed or could not run.
    return failed ? 1 : 0;
}
