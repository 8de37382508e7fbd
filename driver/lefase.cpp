#include "driver/lefase.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/readcheck.hpp"
#include "driver/loads.hpp"
#include "driver/time_tables.hpp"
#include "driver/newmark.hpp"

namespace driver {

namespace {

const fort::Format fmt_codes("(1X,I7,7(1X,I7))");
const fort::Format fmt_vals7("(1X,I7,7(1X,F27.10))");
const fort::Format fmt_vals3("(1X,I7,3(1X,F27.10))");

using fort::real_text;

// The largest amplitude of one load family read in this stage, with its line and what it is, for
// the check of the amplitude times its time law once the law has been read.
struct LargestAmplitude {
    double value = 0.0;
    long line = 0;
    std::string what;
    void take(double v, long at, const std::string& name) {
        if (std::fabs(v) <= std::fabs(value)) return;
        value = v;
        line = at;
        what = name;
    }
};

// The largest magnitude that each term of the time law f(t) = c1 + c2 t + c3 t^2 + c4 sin(c5 t) +
// c6 cos(c7 t) + c8 exp(c9 t) + c10 exp(c11 t) can reach at the stage's times t = dt .. npt dt,
// bounded from its closed form, without a pass over the steps (a stage may have two billion): the
// quadratic c1 + c2 t + c3 t^2 at the ends of the interval and at its vertex when it lies inside;
// |c4 sin(c5 t)| at the last time while |c5| t stays within a quarter turn (it grows there), else
// |c4|; |c6 cos(c7 t)| at the larger of the two ends while |c7| t stays within a half turn, else
// |c6|; each exponential at the end where it is largest. A term whose coefficient is 0 is 0, as the
// law evaluates it (time_law_value). Each part of the quadratic and each exponential is monotone
// in t over the interval, and the sine and cosine are bounded by their coefficients, so a term
// that is a number at both ends is a number at every step between them: a bound that is not
// finite means a term that overflows at one of the stage's times.
struct LawTermBounds {
    static constexpr int kTerms = 5;
    double term[kTerms];  // quadratic, sine, cosine, first exponential, second exponential
    static const char* name(int k) {
        static const char* const names[kTerms] = {"c1 + c2 t + c3 t^2", "c4 sin(c5 t)", "c6 cos(c7 t)",
                                                  "c8 exp(c9 t)", "c10 exp(c11 t)"};
        return names[k];
    }
    // The sum of the terms' bounds: at least the law's largest magnitude at the steps.
    double sum() const {
        double s = 0.0;
        for (const double b : term) s += b;
        return s;
    }
};

LawTermBounds law_term_bounds(const fort::FFixed<double, 11>& cf, double dt, int npt) {
    constexpr double pi = 3.141592653589793;
    const double t0 = dt, t1 = npt * dt;
    LawTermBounds b{};
    auto quadratic = [&](double t) {
        double q = cf(1);
        if (cf(2) != 0.0) q += cf(2) * t;
        if (cf(3) != 0.0) q += cf(3) * t * t;
        return std::fabs(q);
    };
    b.term[0] = std::max(quadratic(t0), quadratic(t1));
    if (cf(3) != 0.0) {
        const double tv = -cf(2) / (2.0 * cf(3));
        if (tv > t0 && tv < t1) b.term[0] = std::max(b.term[0], quadratic(tv));
    }
    if (cf(4) != 0.0)
        b.term[1] = std::fabs(cf(5)) * t1 <= pi / 2 ? std::fabs(cf(4) * std::sin(cf(5) * t1))
                    : std::isfinite(cf(5) * t1) ? std::fabs(cf(4))
                                                : std::sin(cf(5) * t1);  // sin of an infinite angle: no number
    if (cf(6) != 0.0)
        b.term[2] = std::fabs(cf(7)) * t1 <= pi ? std::max(std::fabs(cf(6) * std::cos(cf(7) * t0)),
                                                           std::fabs(cf(6) * std::cos(cf(7) * t1)))
                    : std::isfinite(cf(7) * t1) ? std::fabs(cf(6))
                                                : std::cos(cf(7) * t1);
    for (int k : {8, 10})
        if (cf(k) != 0.0)
            b.term[k / 2 - 1] =
                std::max(std::fabs(cf(k) * std::exp(cf(k + 1) * t0)), std::fabs(cf(k) * std::exp(cf(k + 1) * t1)));
    return b;
}

double largest_law_magnitude(const fort::FFixed<double, 11>& cf, double dt, int npt) {
    return law_term_bounds(cf, dt, npt).sum();
}

// A time law that acts on the structure is evaluated at every step of the stage (t = dt .. npt
// dt): one that is not a finite number at one of them is refused at its line, naming the term that
// overflows (or the sum of terms that does).
void check_law_stays_finite(const Ctx& c, const fort::ListReader& rd, const fort::FFixed<double, 11>& law,
                            long law_line, const char* law_name) {
    const auto& d = c.drv;
    if (d.npt <= 0) return;
    const LawTermBounds b = law_term_bounds(law, d.dt, d.npt);
    if (std::isfinite(b.sum())) return;
    std::string what = "its terms add up beyond the largest number";
    for (int k = 0; k < LawTermBounds::kTerms; ++k)
        if (!std::isfinite(b.term[k])) {
            what = std::string("its term ") + LawTermBounds::name(k) + " is beyond the largest number";
            break;
        }
    throw fort::InputError(rd.name(), law_line,
                           std::string(law_name) + " overflows within the stage: " + what +
                               " at a time of the stage's steps t = dt .. npt dt = " + real_text(d.dt) + " .. " +
                               real_text(d.npt * d.dt) +
                               "; expected coefficients whose law stays a finite number up to the stage's last step "
                               "(a term whose coefficient is 0 counts as 0)");
}

// The loads of a family are its amplitudes times its time law at the stage's steps: an amplitude
// times the largest magnitude its law can reach (largest_law_magnitude) beyond the largest
// magnitude of the input is refused at the line of the amplitude.
void check_amplitude_times_law(const Ctx& c, const fort::ListReader& rd, const LargestAmplitude& a,
                               const fort::FFixed<double, 11>& law, long law_line, const char* law_name) {
    const auto& d = c.drv;
    if (a.value == 0.0 || d.npt <= 0) return;
    const double largest = largest_law_magnitude(law, d.dt, d.npt);
    const double load = std::fabs(a.value) * largest;
    if (load <= fort::largest_input_magnitude) return;
    throw fort::InputError(rd.name(), a.line,
                           "the load of " + a.what + " (" + real_text(a.value) + ") times its time law (" + law_name + " on line " +
                               std::to_string(law_line) + ", of magnitude up to " + real_text(largest) +
                               " over the stage's steps) reaches up to " + real_text(load) +
                               ", beyond the largest magnitude " + real_text(fort::largest_input_magnitude) +
                               " that a load of the input may have");
}

int read_node(Ctx& c, fort::ListReader& rd, const char* what) {
    return fort::read_in_range(rd, 1, c.mdl.nnos, what);
}

// Equation of slot k of node n, or 0 when the node has no such parameter: such values are read
// and echoed but reach no equation.
int slot_eq(const Ctx& c, int n, int k) {
    if (k > c.mdl.ndofn(n)) return 0;
    return c.mdl.dof(n, k);
}

void read_coefs(fort::ListReader& rd, fort::FFixed<double, 11>& cf, const char* what) {
    rd.begin();
    for (int k = 1; k <= 11; ++k) fort::get_finite(rd, cf(k), what);
}

std::vector<fort::Val> coef_vals(const fort::FFixed<double, 11>& cf) {
    std::vector<fort::Val> v;
    for (int k = 1; k <= 11; ++k) v.emplace_back(cf(k));
    return v;
}

// One record of restraint codes for slots 1..nslots: 1 prescribes the parameter, 0 leaves it free.
// The codes of the slots a node does not have are read and echoed, and reach nothing (the model
// generator writes the codes of every slot for every node of a group). So do the codes that
// follow on the record's line for the slots after nslots, where the node has none of them: the
// generator writes 20 codes for the parameters a frame node has in its models, and a node of a
// model without frame elements has 7; they are taken without a warning. Other values left on
// the line (a code for a parameter the node has, a value that is not a code) are warned about.
void read_codes(Ctx& c, fort::ListReader& rd, fort::OutFile& out, int nslots) {
    rd.begin();
    const int n = read_node(c, rd, "node of a restraint record");
    std::vector<fort::Val> echo{n};
    for (int k = 1; k <= nslots; ++k) {
        int code = 0;
        const int e = slot_eq(c, n, k);
        if (e > 0) code = c.drv.dof_fixed(e);
        const std::string what = "the restraint code of parameter " + std::to_string(k) + " of node " + std::to_string(n);
        rd.get(code, what);
        if (code != 0 && code != 1)
            rd.fail(what + " is " + std::to_string(code) + "; expected 0 (free) or 1 (prescribed)");
        if (e > 0) c.drv.dof_fixed(e) = code;
        echo.emplace_back(code);
    }
    long long next = 0;
    if (nslots >= c.mdl.ndofn(n))
        while (rd.integer_on_line(next) && (next == 0 || next == 1)) {
            int code = 0;
            rd.get(code, "a restraint code after the record");
        }
    out.fmt(fmt_codes, echo);
}

// One record of per-slot reals for slots 1..nslots into v. A non-zero value on a parameter the
// node does not have reaches nothing, nor does a settlement on a free parameter: a warning each.
void read_slot_reals(Ctx& c, fort::ListReader& rd, fort::OutFile& out, fort::Arr1<double>& v, int nslots,
                     const char* what, LargestAmplitude& largest, bool settlement) {
    rd.begin();
    const int n = read_node(c, rd, what);
    std::vector<fort::Val> echo{n};
    for (int k = 1; k <= nslots; ++k) {
        double x = 0.0;
        const int e = slot_eq(c, n, k);
        if (e > 0) x = v(e);
        const std::string name = std::string(what) + " of parameter " + std::to_string(k) + " of node " + std::to_string(n);
        fort::get_finite(rd, x, name);
        if (e > 0) v(e) = x;
        echo.emplace_back(x);
        if (x == 0.0) continue;
        if (e == 0)
            rd.warn(rd.record_line(), name + " is " + real_text(x) + ", but node " + std::to_string(n) + " has " +
                                          std::to_string(c.mdl.ndofn(n)) + " parameters: the value reaches nothing");
        else if (settlement && c.drv.dof_fixed(e) == 0)
            rd.warn(rd.record_line(), name + " is " + real_text(x) +
                                          ", but the parameter is free (restraint code 0): the settlement reaches nothing");
        else
            largest.take(x, rd.record_line(), name);
    }
    out.fmt(fmt_vals7, echo);
}

// A count of records of the stage: 0 or more, and no more than the lines left.
void check_record_count(fort::ListReader& rd, int n, const char* what) {
    fort::check_at_least(rd, n, 0, what);
    rd.check_count(n, what);
}

void read_stage(Ctx& c);  // the stage block, below

}  // namespace

void lefase(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    auto& rd = c.io.in(3);

    // A model file that ends before this stage: the stage and the count named.
    const int stage = d.stages_read + 1;
    if (rd.only_blank_lines_left()) {
        const auto nfc = c.io.in(3).count("nfc");
        throw fort::InputError(rd.name(), rd.line_count() + 1,
                               "end of file: stage " + std::to_string(stage) + " of " + std::to_string(m.nfc) +
                                   " expected (nfc " + std::to_string(m.nfc) +
                                   (nfc.line > 0 ? " on line " + std::to_string(nfc.line) : std::string()) +
                                   "), but the file holds " + std::to_string(stage - 1) +
                                   (stage - 1 == 1 ? " stage" : " stages") +
                                   "; expected nfc equal to the number of load stages given");
    }
    try {
        read_stage(c);
    } catch (const fort::InputError& e) {
        // An end of file inside the stage: which stage it is, of how many.
        if (e.line <= rd.line_count()) throw;
        const std::string head = e.file + ", line " + std::to_string(e.line) + ": ";
        const std::string what = std::string(e.what()).substr(head.size());
        throw fort::InputError(e.file, e.line,
                               what + " (in stage " + std::to_string(stage) + " of " + std::to_string(m.nfc) +
                                   ": the file ends inside the stage)");
    }
}

namespace {

void read_stage(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    const int ndofp = m.ndofp;

    // group 1
    int nnrp = 0;
    rd.skip();
    rd.read(fort::item(d.nnr, "nnr"), fort::item(d.nnc, "nnc"), fort::item(d.npt, "npt"), fort::item(nnrp, "nnrp"));
    fort::check_at_least(rd, d.npt, 0, "npt (time steps of the stage)");
    check_record_count(rd, d.nnr, "nnr (restraint records of shell nodes)");
    check_record_count(rd, d.nnc, "nnc (nodal load records)");
    check_record_count(rd, nnrp, "nnrp (restraint records of frame nodes)");
    rd.note_count("nnr", "nnr (restraint records of shell nodes)", d.nnr);
    rd.note_count("nnc", "nnc (nodal load records)", d.nnc);
    rd.note_count("nnrp", "nnrp (restraint records of frame nodes)", nnrp);
    out.list({"nnr,nnc,npt,nnrp"});
    out.list({d.nnr, d.nnc, d.npt, nnrp});

    // group 2
    rd.skip();
    rd.skip();
    rd.read(fort::item(d.beta, "beta"), fort::item(d.gama, "gama"), fort::item(d.dt, "dt"));
    fort::check_finite(rd, d.beta, "beta");
    fort::check_finite(rd, d.gama, "gama");
    fort::check_finite(rd, d.dt, "dt");
    // The Newmark predictor divides by beta and by dt: a zero would fill every step with
    // infinities and NaNs that the iterations accept without a word. A stage without steps
    // never uses them.
    if (d.npt > 0 && d.beta == 0.0) rd.fail("a non-zero beta (the Newmark predictor divides by it)");
    if (d.npt > 0 && d.dt == 0.0) rd.fail("a non-zero time step dt (the Newmark predictor divides by it)");
    // Time runs forward, and the Newmark family has beta and gama of 0 or more: a negative value
    // gives results that look sound but are not (a negative beta multiplies the deflection).
    if (d.npt > 0 && d.dt < 0.0) rd.fail("time step dt " + real_text(d.dt) + "; expected a positive time step");
    if (d.npt > 0 && d.beta < 0.0) rd.fail("Newmark beta " + real_text(d.beta) + "; expected a positive beta");
    if (d.npt > 0 && d.gama < 0.0) rd.fail("Newmark gama " + real_text(d.gama) + "; expected a gama of 0 or more");
    // The predictor divides by beta dt^2: a time step or beta so small that it underflows would
    // fill the step with infinities, and the solve would stop on a singular matrix.
    if (d.npt > 0 && d.dt < fort::smallest_input_magnitude)
        rd.fail("time step dt " + real_text(d.dt) + " is below the smallest magnitude " +
                real_text(fort::smallest_input_magnitude) + " that a positive value of the input may have");
    if (d.npt > 0 && !std::isfinite(1.0 / (d.beta * d.dt * d.dt)))
        rd.fail("Newmark beta " + real_text(d.beta) + " with time step dt " + real_text(d.dt) +
                ": 1 / (beta dt^2), by which the predictor multiplies, is not a finite number; expected a larger beta "
                "or time step");

    // groups 3 and 4: restraint codes
    rd.skip();
    rd.skip();
    out.list({"restrição de graus de liberdade casca"});
    out.list({"no,ko1,ko2,ko3,k04,ko5,ko6,ko7"});
    for (int r = 1; r <= d.nnr; ++r) read_codes(c, rd, out, 7);
    fort::check_block_end(rd, rd.count("nnr"), "the restraints of shell nodes", 8);
    rd.skip();
    rd.skip();
    out.list({"restricao de graus de liberdade portico"});
    out.list({"no,ko1,ko2,ko3,k04,ko5..."});
    for (int r = 1; r <= nnrp; ++r) read_codes(c, rd, out, ndofp);
    fort::check_block_end(rd, rd.count("nnrp"), "the restraints of frame nodes", 1 + ndofp);

    // groups 5 and 6: settlements
    rd.skip();
    rd.skip();
    out.list({"leitura dos valores dos recalques"});
    out.list({"no,px,py,pz"});
    LargestAmplitude settlements, nodal, follower, shell_dist, shell_follower, frame_dist;
    for (int r = 1; r <= d.nnr; ++r)
        read_slot_reals(c, rd, out, c.drv.urec, 7, "the settlement amplitude", settlements, true);
    fort::check_block_end(rd, rd.count("nnr"), "the settlements of shell nodes", 8);
    rd.skip();
    rd.skip();
    out.list({"leitura dos valores dos recalques"});
    out.list({"no,px,py,pz"});
    for (int r = 1; r <= nnrp; ++r)
        read_slot_reals(c, rd, out, c.drv.urec, ndofp, "the settlement amplitude", settlements, true);
    fort::check_block_end(rd, rd.count("nnrp"), "the settlements of frame nodes", 1 + ndofp);

    // group 7: base movement law
    rd.skip();
    out.list({"comportamento temporal do movimento de base"});
    read_coefs(rd, d.cbase, "coefficient of the base movement law");
    check_law_stays_finite(c, rd, d.cbase, rd.record_line(), "the base movement law");
    check_amplitude_times_law(c, rd, settlements, d.cbase, rd.record_line(), "the base movement law");
    out.list(coef_vals(d.cbase));

    // group 8: nodal loads, ndofp slots for every node
    rd.skip();
    rd.skip();
    out.list({"nos com carregamento prescrito"});
    out.list({"no,f1,f2,f3,0,m1,m2,m3"});
    for (int r = 1; r <= d.nnc; ++r)
        read_slot_reals(c, rd, out, c.drv.pnod, ndofp, "the nodal load amplitude", nodal, false);
    fort::check_block_end(rd, rd.count("nnc"), "the nodal loads", 1 + ndofp);

    // group 9
    rd.skip();
    out.list({"comportamento temporal da carga"});
    read_coefs(rd, d.ccarga, "coefficient of the load law");
    check_law_stays_finite(c, rd, d.ccarga, rd.record_line(), "the nodal load law");
    check_amplitude_times_law(c, rd, nodal, d.ccarga, rd.record_line(), "the nodal load law");
    out.list(coef_vals(d.ccarga));

    // group 10: follower nodal loads
    rd.skip();
    out.list({"numero de nós com carga nao conservativa"});
    rd.read(fort::item(d.nncons, "nncons"));
    check_record_count(rd, d.nncons, "nncons (follower load records)");
    rd.note_count("nncons", "nncons (follower load records)", d.nncons);
    rd.skip();
    rd.skip();
    out.list({"nos com carregamento nao conservativo prescrito"});
    out.list({"no,fn1,fn2"});
    for (int r = 1; r <= d.nncons; ++r) {
        rd.begin();
        const int n = read_node(c, rd, "node of a follower load record");
        std::vector<fort::Val> echo{n};
        for (int k : {5, 6, 7, 9, 10, 11}) {
            double x = 0.0;
            const int e = slot_eq(c, n, k);
            if (e > 0) x = c.drv.pncons(e);
            const std::string name =
                "the follower load value of parameter " + std::to_string(k) + " of node " + std::to_string(n);
            fort::get_finite(rd, x, name);
            if (e > 0) c.drv.pncons(e) = x;
            echo.emplace_back(x);
            if (x != 0.0 && e == 0)
                rd.warn(rd.record_line(), name + " is " + real_text(x) + ", but node " + std::to_string(n) + " has " +
                                              std::to_string(m.ndofn(n)) + " parameters: the value reaches nothing");
            else if (x != 0.0)
                follower.take(x, rd.record_line(), name);
        }
        out.fmt(fmt_vals7, echo);
    }
    fort::check_block_end(rd, rd.count("nncons"), "the follower nodal loads", 7);
    rd.skip();
    out.list({"comportamento temporal da carga"});
    read_coefs(rd, d.cncons, "coefficient of the follower load law");
    check_amplitude_times_law(c, rd, follower, d.cncons, rd.record_line(), "the follower load law");
    out.list(coef_vals(d.cncons));

    // group 11: shell distributed loads
    int ndist = 0;
    rd.skip();
    rd.read(fort::item(ndist, "ndist"));
    check_record_count(rd, ndist, "ndist (shell distributed load records)");
    rd.note_count("ndist", "ndist (shell distributed load records)", ndist);
    out.list({"numero de elementos com carregamento distribuido"});
    out.list({ndist});
    rd.skip();
    out.list({"elemento carregamento no no1, no4, no10"});
    for (int r = 1; r <= ndist; ++r) {
        rd.begin();
        const int e = fort::read_in_range(rd, 1, m.nel, "shell element of a distributed load");
        const char* w = "distributed load value";
        fort::get_finite(rd, m.qxc(e, 1), w);
        fort::get_finite(rd, m.qxc(e, 4), w);
        fort::get_finite(rd, m.qxc(e, 10), w);
        fort::get_finite(rd, m.qyc(e, 1), w);
        fort::get_finite(rd, m.qyc(e, 4), w);
        fort::get_finite(rd, m.qyc(e, 10), w);
        fort::get_finite(rd, m.qzc(e, 1), w);
        fort::get_finite(rd, m.qzc(e, 4), w);
        fort::get_finite(rd, m.qzc(e, 10), w);
        for (auto* q : {&m.qxc, &m.qyc, &m.qzc})
            for (int j : {1, 4, 10})
                shell_dist.take((*q)(e, j), rd.record_line(), "the distributed load value of shell element " + std::to_string(e));
        out.list({e, m.qxc(e, 1), m.qxc(e, 4), m.qxc(e, 10), m.qyc(e, 1), m.qyc(e, 4), m.qyc(e, 10), m.qzc(e, 1),
                  m.qzc(e, 4), m.qzc(e, 10)});
        corner_interpolation(m.qxc, e);
        corner_interpolation(m.qyc, e);
        corner_interpolation(m.qzc, e);
    }
    fort::check_block_end(rd, rd.count("ndist"), "the shell distributed loads", 10);
    rd.skip();
    out.list({"comportamento temporal da carga distribuida"});
    read_coefs(rd, d.cdist, "coefficient of the distributed load law");
    check_law_stays_finite(c, rd, d.cdist, rd.record_line(), "the shell distributed load law");
    check_amplitude_times_law(c, rd, shell_dist, d.cdist, rd.record_line(), "the shell distributed load law");
    out.list(coef_vals(d.cdist));
    // The nodal vector is rebuilt from the current intensities of every element in each stage.
    c.drv.pdist.fill(0.0);
    cargdc(c);

    // group 12: follower shell loads
    int ndistnc = 0;
    rd.skip();
    rd.read(fort::item(ndistnc, "ndistnc"));
    check_record_count(rd, ndistnc, "ndistnc (follower shell load records)");
    rd.note_count("ndistnc", "ndistnc (follower shell load records)", ndistnc);
    out.list({"numero de elementos com carregamento distribuido nao conservativo"});
    out.list({ndistnc});
    rd.skip();
    out.list({"elemento carregamento no no1, no4, no10"});
    for (int r = 1; r <= ndistnc; ++r) {
        rd.begin();
        const int e = fort::read_in_range(rd, 1, m.nel, "shell element of a follower load");
        const char* w = "follower load intensity";
        fort::get_finite(rd, m.qnc(e, 1), w);
        fort::get_finite(rd, m.qnc(e, 4), w);
        fort::get_finite(rd, m.qnc(e, 10), w);
        for (int j : {1, 4, 10})
            shell_follower.take(m.qnc(e, j), rd.record_line(), "the follower load intensity of shell element " + std::to_string(e));
        out.fmt(fmt_vals3, {e, m.qnc(e, 1), m.qnc(e, 4), m.qnc(e, 10)});
        corner_interpolation(m.qnc, e);
    }
    fort::check_block_end(rd, rd.count("ndistnc"), "the follower shell loads", 4);
    rd.skip();
    read_coefs(rd, d.cdistnc, "coefficient of the follower distributed load law");
    check_amplitude_times_law(c, rd, shell_follower, d.cdistnc, rd.record_line(), "the follower distributed load law");
    out.list({"compotamento carga distribuida: ca,cb,cc,cd,ce,cf,cg,crh,cri,cj,ck"});
    out.list(coef_vals(d.cdistnc));

    // group 13: frame distributed loads
    int ndistp = 0;
    rd.skip();
    rd.read(fort::item(ndistp, "ndistp"));
    check_record_count(rd, ndistp, "ndistp (frame distributed load records)");
    rd.note_count("ndistp", "ndistp (frame distributed load records)", ndistp);
    out.list({"numero de elementos com carregamento distribuido"});
    out.list({ndistp});
    rd.skip();
    out.list({"elemento qx1 qxf qy1 qyf qz1 qzf"});
    const int notp = m.notp;
    for (int r = 1; r <= ndistp; ++r) {
        rd.begin();
        const int e = fort::read_in_range(rd, 1, m.nelp, "frame element of a distributed load");
        const char* w = "distributed load value";
        fort::get_finite(rd, m.qxp(e, 1), w);
        fort::get_finite(rd, m.qxp(e, notp), w);
        fort::get_finite(rd, m.qyp(e, 1), w);
        fort::get_finite(rd, m.qyp(e, notp), w);
        fort::get_finite(rd, m.qzp(e, 1), w);
        fort::get_finite(rd, m.qzp(e, notp), w);
        for (auto* q : {&m.qxp, &m.qyp, &m.qzp})
            for (int j : {1, notp})
                frame_dist.take((*q)(e, j), rd.record_line(), "the distributed load value of frame element " + std::to_string(e));
        out.fmt(fmt_vals7, {e, m.qxp(e, 1), m.qxp(e, notp), m.qyp(e, 1), m.qyp(e, notp), m.qzp(e, 1), m.qzp(e, notp)});
        end_interpolation(m.qxp, e, notp);
        end_interpolation(m.qyp, e, notp);
        end_interpolation(m.qzp, e, notp);
    }
    fort::check_block_end(rd, rd.count("ndistp"), "the frame distributed loads", 7);
    rd.skip();
    out.list({"comportamento temporal da carga distribuida"});
    read_coefs(rd, d.cdistp, "coefficient of the frame distributed load law");
    check_law_stays_finite(c, rd, d.cdistp, rd.record_line(), "the frame distributed load law");
    check_amplitude_times_law(c, rd, frame_dist, d.cdistp, rd.record_line(), "the frame distributed load law");
    out.list(coef_vals(d.cdistp));
    // The stage ends here: values left on its last line, and after the last stage any line that
    // follows, reach nothing.
    d.stages_read = d.stages_read + 1;
    warn_replaced_formulas(c);
    if (d.stages_read == m.nfc)
        rd.check_rest("the last load stage");
    else
        rd.end_read();
    c.drv.pdistp.fill(0.0);
    cargdp(c);
}

}  // namespace

}  // namespace driver
