/*
 * Reads the control records for natural frequencies, buckling and imperfections, checks them, and
 * appends them to c.eig.requests and c.eig.imperfections for the stage hooks to act on later. The
 * frequencies and buckling records share one parser that reads a mode count and an optional state
 * or target frequency. It also gives each request its result file name, and that name is what
 * reveals a repeated request. An imperfection record is checked against the analysis records read
 * before it, so it must come after the record whose modes it uses.
 */
#include "eigen/eigen_control.hpp"

#include <algorithm>
#include <string>

#include "driver/control_file.hpp"
#include "model/context.hpp"

namespace eigen {

namespace {

// The most modes one analysis may ask for: beyond a few hundred a Lanczos method over a sparse
// factorisation is no longer the tool (and the mode files grow with count times equations).
constexpr int kMostModes = 1000;

// The result file of a request: modes[_stage_<s>|_end_<s>].txt, buckling_<s>.txt or
// buckling_end_<s>.txt.
std::string file_of(const EigenRequest& q) {
    // Example: frequencies at the start of stage 1 give modes.txt, at the start of stage 3
    // modes_stage_3.txt, and at the end of stage 3 modes_end_3.txt.
    const std::string s = std::to_string(q.stage);
    if (q.problem == Problem::frequencies)
        return q.at_end ? "modes_end_" + s + ".txt" : q.stage == 1 ? std::string("modes.txt") : "modes_stage_" + s + ".txt";
    return q.at_end ? "buckling_end_" + s + ".txt" : "buckling_" + s + ".txt";
}

void take(Ctx& c, const driver::ControlRecord& r, Problem problem) {
    EigenRequest q;
    q.problem = problem;
    q.line = r.line;
    const bool freq = problem == Problem::frequencies;
    // A frequencies record can hold at most five values, as in "10 end 2 near 3.5". Buckling has
    // no near option, so it holds at most three.
    r.expect_count(1, freq ? 5 : 3, freq ? "a mode count, optionally reference, stage <s> or end <s>, and near <Hz>"
                                         : "a mode count, optionally reference, stage <s> or end <s>");
    q.count = r.integer(1, "the number of modes");
    if (q.count < 1 || q.count > kMostModes)
        r.fail("the number of modes is " + std::to_string(q.count) + "; expected 1 to " + std::to_string(kMostModes));
    bool state_given = false;
    // Stage and end use ++k to take the number that follows them, so the loop's own ++k moves on
    // to the next keyword.
    for (std::size_t k = 2; k <= r.count(); ++k) {
        const std::string w = r.option(k, "reference, stage, end or near");
        if (w == "reference" || w == "stage" || w == "end") {
            if (state_given) r.fail("the state is given twice; expected one of reference, stage <s>, end <s>");
            state_given = true;
            // Only end runs after the stage's last step. Both reference and stage <s> run at the
            // stage's start, from the reference positions.
            q.at_end = w == "end";
            if (w == "reference") continue;
            q.stage = r.integer(++k, "the stage number after " + w);
            const int nfc = c.mdl.nfc;
            if (q.stage < 1 || q.stage > nfc)
                r.fail("stage " + std::to_string(q.stage) + " does not exist; the model has " + std::to_string(nfc) +
                       (nfc == 1 ? " stage" : " stages"));
        } else if (w == "near" && freq) {
            q.near = true;
            q.near_hz = r.real(++k, "the frequency (Hz) after near");
            if (q.near_hz < 0) r.fail("the frequency after near is negative; expected a frequency of at least 0 Hz");
        } else {
            r.fail("expected reference, stage <s>, end <s>" + std::string(freq ? " or near <Hz>" : "") + " as value " +
                   std::to_string(k) + ", found '" + r.values[k - 1] + "'");
        }
    }
    // This check sits after the loop because a bare "reference" request also takes its restraints
    // from a stage.
    if (c.mdl.nfc < 1) r.fail("the model has no load stage: an eigen-analysis takes its restraints from one");
    q.file = file_of(q);
    // The same problem on the same state always gives the same file name, so a name already taken
    // means a repeated request, whatever the mode count or near value.
    for (const EigenRequest& o : c.eig.requests)
        if (o.file == q.file)
            r.fail("the same analysis of the same state is asked for on line " + std::to_string(o.line) +
                   " (both would write " + q.file + ")");
    c.eig.requests.push_back(q);
}

}  // namespace

void take_frequencies(Ctx& c, const driver::ControlRecord& r) { take(c, r, Problem::frequencies); }

void take_imperfection(Ctx& c, const driver::ControlRecord& r) {
    // Then, optional, 'displaced': a start displaced from the unchanged geometry.
    r.expect_count(4, 5, "a stage, frequencies or buckling, a mode number and an amplitude");
    Imperfection im;
    im.line = r.line;
    im.stage = r.integer(1, "the stage number");
    const int nfc = c.mdl.nfc;
    if (im.stage < 1 || im.stage > nfc)
        r.fail("stage " + std::to_string(im.stage) + " does not exist; the model has " + std::to_string(nfc) +
               (nfc == 1 ? " stage" : " stages"));
    const std::string kind = r.option(2, "frequencies or buckling");
    if (kind != "frequencies" && kind != "buckling")
        r.fail("expected frequencies or buckling as value 2, found '" + r.values[1] + "'");
    im.from = kind == "frequencies" ? Problem::frequencies : Problem::buckling;
    im.mode = r.integer(3, "the mode number");
    im.amplitude = r.real(4, "the amplitude (a length)");
    if (r.count() == 5) {
        if (r.option(5, "displaced") != "displaced")
            r.fail("expected displaced (or nothing) as value 5, found '" + r.values[4] + "'");
        im.displaced = true;
    }
    // The analysis whose mode it takes runs before the stage starts: at the start of this stage or
    // of an earlier one, or at the end of an earlier one.
    int most = 0;
    // Only requests of the same kind that run before this stage starts count here. Example: with
    // "10 stage 2" and "20 end 2" read before an imperfection of stage 2, most is 10 and mode 12
    // is refused. The number of modes actually found is checked when the imperfection is applied.
    for (const EigenRequest& q : c.eig.requests)
        if (q.problem == im.from && (q.stage < im.stage || (q.stage == im.stage && !q.at_end))) most = std::max(most, q.count);
    if (most == 0)
        r.fail("expected a '" + kind + "' record before this line whose analysis runs before stage " +
               std::to_string(im.stage) + " starts (at the reference, or at the end of an earlier stage)");
    if (im.mode < 1 || im.mode > most)
        r.fail("mode " + std::to_string(im.mode) + " is not among the " + std::to_string(most) +
               " modes asked for by the '" + kind + "' records before this line");
    // A stage takes at most one imperfection.
    for (const Imperfection& o : c.eig.imperfections)
        if (o.stage == im.stage) r.fail("stage " + std::to_string(im.stage) + " has an imperfection already, on line " + std::to_string(o.line));
    c.eig.imperfections.push_back(im);
}
void take_buckling(Ctx& c, const driver::ControlRecord& r) { take(c, r, Problem::buckling); }

}  // namespace eigen
