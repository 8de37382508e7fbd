// The verification cases: each writes its input files into a folder of its own, runs the analysis
// program there, reads the results back and compares them with a published or closed-form
// reference.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace verify {

// One compared value: passes when |computed - reference| <= allowed; a bounds check passes when
// lower <= computed <= upper; an information row is shown with its reference but neither passes
// nor fails.
struct Check {
    enum Kind { compare, bounds, info };
    std::string label;
    double reference = 0, computed = 0, allowed = 0;
    std::string tolerance;  // how the allowed difference was set, e.g. "1 %" or "1 % of L"
    Kind kind = compare;
    double lower = 0, upper = 0;
    bool pass() const;
};

// A curve of a plot: x and y values, drawn as filled points (computed), as a line (a closed-form
// reference curve) or as open squares (tabulated reference rows).
struct Series {
    enum Style { computed, curve, rows };
    std::string title;
    std::vector<double> x, y;
    Style style = computed;
};

struct CaseResult {
    std::string name, title, source;
    std::string xlabel, ylabel;
    std::vector<Check> checks;
    std::vector<Series> series;
    std::vector<std::string> notes;  // what the case taught, convention used, warnings
    double seconds = 0;              // analysis run time
    int steps = 0, unconverged = 0;  // steps run, steps that ended at the iteration limit
    std::string error;               // set when the case could not be run or read
    bool pass() const;
};

struct Env {
    std::filesystem::path solver;
    std::filesystem::path out;  // folder of this case (created empty by the runner)
};

struct CaseDef {
    const char* name;
    const char* what;
    bool quick;  // part of the CI subset
    CaseResult (*run)(const Env&);
};

const std::vector<CaseDef>& all_cases();

// Helpers shared by the cases.
struct Analysis {
    std::vector<Dump> dumps;
    Progress progress;
    double seconds = 0;
};
// Writes nothing: runs the program on the files already in env.out, stops (with the end of the
// console) when it fails, and reads the dumps. Counts the steps whose last Newton norm stayed above
// `tol` into r.unconverged.
Analysis analyse(const Env& env, int nnos, double tol, CaseResult& r);

}  // namespace verify
