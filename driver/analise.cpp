#include "driver/analise.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <new>
#include <vector>

#include "common/exit_status.hpp"
#include "common/fatal.hpp"
#include "driver/assembly.hpp"
#include "driver/control_file.hpp"
#include "driver/cutback.hpp"
#include "driver/interrupt.hpp"
#include "driver/lefase.hpp"
#include "driver/loads.hpp"
#include "driver/newmark.hpp"
#include "driver/newton.hpp"
#include "driver/parallel_blas.hpp"
#include "driver/path_control.hpp"
#include "driver/ptgauss.hpp"
#include "driver/ressis.hpp"
#include "driver/temperatures.hpp"
#include "eigen/eigen_analysis.hpp"
#include "materials/thin_layers.hpp"
#include "model/incid.hpp"
#include "model/lepav.hpp"
#include "model/topology.hpp"
#include "output/reactions.hpp"
#include "output/writers.hpp"
#include "sections/shell/casca.hpp"

namespace driver {

namespace {

std::string trimmed(const std::string& s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

}  // namespace

std::string name_in_30(std::string_view name) {
    std::string s(name.substr(0, 30));
    s.resize(30, ' ');
    return s;
}

void check_needed_inputs(Ctx& c) {
    auto& io = c.io;
    auto missing = [&](int unit, const std::string& needed_by) {
        const auto& rd = io.in(unit);
        if (rd.found()) return;
        throw fort::FatalStop(rd.name() + ": no such file in the working folder; expected " + needed_by +
                              "; the run stops before writing any file");
    };
    missing(3, "the model file");
    // Which other inputs the model reads, from the switches and counts at the head of the model
    // file. A head that cannot be read leaves the choice to the model reader, which names the line.
    fort::ListReader head = io.in(3).first_lines(200);
    int querler = 0, itmax = 0, itcasca = 0, itport = 0, noel = 0, ng = 0, ng3 = 0, nprint = 0, notp = 0, ng1 = 0,
        nelp = 0, nkey = 0, nnos = 0, nel = 0, nfc = 0;
    long counts_line = 0, frame_line = 0, switch_line = 0;
    try {
        double r = 0;
        head.skip();
        head.read(fort::item(r, "rdat1"), fort::item(r, "rdat2"));
        head.skip();
        head.read(fort::item(querler, "querler"), fort::item(itmax, "itmax"), fort::item(itcasca, "itcasca"),
                  fort::item(itport, "itport"));
        switch_line = head.record_line();
        head.skip();
        head.read(fort::item(noel, "noel"), fort::item(ng, "ng"), fort::item(ng3, "ng3"), fort::item(nprint, "nprint"));
        head.skip();
        head.read(fort::item(notp, "notp"), fort::item(ng1, "ng1"), fort::item(nelp, "nelp"), fort::item(nkey, "nkey"));
        frame_line = head.record_line();
        head.skip();
        head.read(fort::item(nnos, "nnos"), fort::item(nel, "nel"), fort::item(nfc, "nfc"));
        counts_line = head.record_line();
    } catch (const fort::InputError&) {
        missing(32, "the expanded mesh of the model");
        return;
    }
    const std::string model = trimmed(c.drv.arq_pavimento);
    auto at = [&](long line, const std::string& what) {
        return " (" + model + ", line " + std::to_string(line) + ": " + what + ")";
    };
    missing(32, "the expanded mesh of the model");
    if (nel != 0) missing(30, "the shell sections of the model's shell elements" + at(counts_line, "nel " + std::to_string(nel)));
    if (nelp != 0) {
        const std::string why = at(frame_line, "nelp " + std::to_string(nelp));
        missing(31, "the frame sections of the model's frame elements" + why);
        missing(65, "the springs of the model's frame joints" + why);
    }
    if (querler == 1) missing(7, "the restart positions and velocities" + at(switch_line, "querler " + std::to_string(querler)));
    if (nfc > 0 && itcasca == 1)
        missing(37, "the per-step shell section temperatures" + at(switch_line, "itcasca 1"));
    if (nfc > 0 && itport == 1)
        missing(38, "the per-step frame section temperatures" + at(switch_line, "itport 1"));
}

void open_run_files(Ctx& c) {
    auto& d = c.drv;
    d.arq_pavimento = name_in_30("pavimento.txt");
    d.arq_sec_casca = name_in_30("sec_casca.txt");
    d.arq_sec_portico = name_in_30("sec_portico.txt");
    d.arq_tp = name_in_30("tp.txt");
    d.arq_tc = name_in_30("tc.txt");
    d.arq_mola = name_in_30("mola.txt");

    // The inputs first, each read whole (a missing one reads as empty and is not created); the
    // outputs only once every input the model needs is there, so that a folder without its model
    // is left as it was.
    auto& io = c.io;
    io.open_in(65, trimmed(d.arq_mola));
    io.open_in(37, trimmed(d.arq_tc));
    io.open_in(38, trimmed(d.arq_tp));
    io.open_in(3, trimmed(d.arq_pavimento));
    io.open_in(30, trimmed(d.arq_sec_casca));
    io.open_in(32, "multex.txt");
    io.open_in(31, trimmed(d.arq_sec_portico));
    io.open_in(7, "posicaoatual.txt");
    io.open_in(control_file_unit, control_file_name);  // optional: absent, the model runs as it stands
    check_needed_inputs(c);
    io.open_out(57, "stempcasc.txt");
    io.open_out(58, "stempportico.txt");
    io.open_out(50, "saida");
    io.set_warning_log(50);  // warnings of the readers go to the console and to saida
    io.open_out(8, "desnov.txt");
    io.open_out(89, "esforcos1.txt");
    io.open_out(99, "esforcos2.txt");
    io.open_out(64, "esfport1.txt");
    io.open_out(63, "esfport2.txt");
    io.open_out(output::reactions_unit, "reacoes.txt");
}

void clock_time(short& hora, short& min, short& seg, short& cent) {
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    hora = static_cast<short>(tm.tm_hour);
    min = static_cast<short>(tm.tm_min);
    seg = static_cast<short>(tm.tm_sec);
    cent = static_cast<short>(ts.tv_nsec / 10000000);
}

elapsed_time elapsed(int h0, int min0, int s0, int cs0, int h1, int min1, int s1, int cs1) {
    constexpr long day = 24L * 60 * 60 * 100;
    auto centiseconds = [](long h, long m, long s, long cs) { return ((h * 60 + m) * 60 + s) * 100 + cs; };
    long t = centiseconds(h1, min1, s1, cs1) - centiseconds(h0, min0, s0, cs0);
    if (t < 0) t += day;  // the run went past midnight (a run is taken to last less than a day)
    elapsed_time e;
    e.cs = static_cast<short>(t % 100);
    e.s = static_cast<short>(t / 100 % 60);
    e.min = static_cast<short>(t / 6000 % 60);
    e.h = static_cast<short>(t / 360000);
    return e;
}

void end_lines(Ctx& c) {
    const auto& d = c.drv;
    auto& con = c.io.con();
    con.list({"inicio", d.hora0, d.min0, d.seg0, d.cent0});
    con.list({d.hora1, d.min1, d.seg1, d.cent1});
    con.list({"TEMPO DE EXECUCAO"});
    const elapsed_time e = elapsed(d.hora0, d.min0, d.seg0, d.cent0, d.hora1, d.min1, d.seg1, d.cent1);
    con.list({e.h, "h", e.min, "min", e.s, "s", e.cs, "cs"});
}

bool is_output_step(int passo, int nprint) {
    if (passo == 1) return true;
    // passo/0 is an infinite quotient: only the first step writes.
    if (nprint == 0) return false;
    const float x = static_cast<float>(passo) / static_cast<float>(nprint);
    const long long k = static_cast<long long>(x);
    const float frac = x - static_cast<float>(k);
    return static_cast<double>(frac) < 1e-6;
}

void report_unconverged_steps(Ctx& c) {
    const int n = c.drv.unconverged_steps;
    if (n == 0) return;
    const std::vector<fort::Val> line = {n, n == 1 ? "step reached the iteration limit without meeting the tolerance"
                                                   : "steps reached the iteration limit without meeting the tolerance"};
    c.io.con().list(line);
    if (c.io.is_open_out(50)) c.io.out(50).list(line);
}

void report_runaway_step(Ctx& c) {
    const int n = c.drv.runaway_step;
    if (n == 0) return;
    const std::string line =
        "the run ended at step " + std::to_string(n) + ", whose iterations ran away: " +
        (n > 1 ? "results are complete up to step " + std::to_string(n - 1) : "no step was completed") +
        desnov_lists_note(c);
    c.io.con().list({line});
    if (c.io.is_open_out(50)) c.io.out(50).list({line});
}

void report_unstable_steps(Ctx& c) {
    const int n = c.drv.unstable_steps;
    if (n == 0) return;
    const std::vector<fort::Val> line = {
        n, n == 1 ? "step ended on a tangent that is not positive definite: its equilibrium may be unstable"
                  : "steps ended on a tangent that is not positive definite: their equilibrium may be unstable"};
    c.io.con().list(line);
    if (c.io.is_open_out(50)) c.io.out(50).list(line);
}

void install_program_routines(Ctx& c) {
    auto& t = c.drv.rt;
    t.assemble = montag;
    t.solve = ressis;
    // Each family fills its own member of the table; a family not yet built leaves it empty.
    shellel::install_routines(t);
    frameel::install_routines(t);
    joints::install_routines(t);
    output::install_routines(t);
}

std::string missing_routines(const Ctx& c, RoutineFamily f) {
    const auto& t = c.drv.rt;
    std::string missing;
    auto add = [&](bool present, const char* name) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    switch (f) {
        case RoutineFamily::shell:
            add(t.shell.massc != nullptr, "massc");
            add(t.shell.jac0c != nullptr, "jac0c");
            add(t.shell.elcas != nullptr, "elcas");
            add(t.shell.tsaic != nullptr, "tsaic");
            break;
        case RoutineFamily::frame:
            add(t.frame.massp != nullptr, "massp");
            add(t.frame.jac0p != nullptr, "jac0p");
            add(t.frame.elport != nullptr, "elport");
            add(t.frame.tsaip != nullptr, "tsaip");
            break;
        case RoutineFamily::joints:
            add(t.joints.ligang != nullptr, "ligang");
            add(t.joints.monlig != nullptr, "monlig");
            add(t.joints.ligatu != nullptr, "ligatu");
            break;
        case RoutineFamily::writers:
            // The writers of the output sequence that this model's output steps call.
            add(t.writers.dumpos != nullptr, "dumpos");
            add(t.writers.wdesl != nullptr, "wdesl");
            if (c.mdl.nel != 0) {
                add(t.writers.wesfc1 != nullptr, "wesfc1");
                add(t.writers.wesfc2 != nullptr, "wesfc2");
            }
            if (c.mdl.nelp != 0) {
                add(t.writers.wsecex != nullptr, "wsecex");
                add(t.writers.wesfp1 != nullptr, "wesfp1");
                add(t.writers.wesfp2 != nullptr, "wesfp2");
            }
            break;
    }
    return missing;
}

bool check_routines_present(Ctx& c) {
    const auto& m = c.mdl;
    long items = 0;
    if (m.nitem.allocated())
        for (int n = 1; n <= m.nitem.extent(1); ++n) items += m.nitem(n);
    struct Group {
        RoutineFamily f;
        long count;
        const char* kind;
        const char* items;
    };
    // The result files are written only by output steps: they are needed only when a stage runs.
    const long elements_with_stages = m.nfc > 0 ? static_cast<long>(m.nel) + m.nelp : 0;
    const Group groups[] = {{RoutineFamily::shell, m.nel, "shell element", "shell elements"},
                            {RoutineFamily::frame, m.nelp, "frame element", "frame elements"},
                            {RoutineFamily::joints, items, "joint", "joint items"},
                            {RoutineFamily::writers, elements_with_stages, "result file", "elements"}};
    bool complete = true;
    for (const auto& g : groups) {
        if (g.count == 0) continue;
        const std::string missing = missing_routines(c, g.f);
        if (missing.empty()) continue;
        const std::string msg = std::string(g.kind) + " routines are not available in this build (" + missing +
                                "): the model has " + std::to_string(g.count) + " " + g.items;
        if (m.nfc > 0) {
            // Without them the elements would add nothing, or the output steps would leave empty
            // result files, and the run would end as if it had succeeded.
            c.io.con().list({msg});
            throw fort::FatalStop(msg);
        }
        // No load stage to run: the model has been read and checked, only its element integrals,
        // which nothing else uses, are left out.
        c.io.con().list({msg + "; no load stage to run, element integrals not computed"});
        complete = false;
    }
    return complete;
}

void output_sequence(Ctx& c) {
    const auto& m = c.mdl;
    const auto& t = c.drv.rt;
    auto call = [&](void (*r)(Ctx&)) {
        if (r) r(c);
    };
    output::compute_reactions(c);
    call(t.output_step);
    call(t.writers.dumpos);
    call(t.writers.wdesl);
    if (m.nel != 0) {
        call(t.shell.tsaic);
        call(t.writers.wesfc1);
        call(t.writers.wesfc2);
    }
    if (m.nelp != 0) {
        call(t.writers.wsecex);
        call(t.frame.tsaip);
        call(t.writers.wesfp1);
        call(t.writers.wesfp2);
    }
    output::write_reactions(c);
    call(t.writers.vtk);
}

void run_stages(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    d.passo = 0;
    increment_lengths(c);
    for (int ifase = 1; ifase <= m.nfc; ++ifase) {
        lefase(c);
        start_stage_steps(c);
        eigen::at_stage_start(c, ifase);  // analyses of the reference positions asked for in the control file
        c.drv.dxstep.fill(0.0);
        // A stage under arc-length control runs increments of the path in place of its steps.
        const bool arc = stage_is_arclength(c, ifase);
        const int npt = arc ? start_arclength_stage(c, ifase) : d.npt;
        for (d.ipasso = 1; d.ipasso <= npt; ++d.ipasso) {
            d.passo = d.passo + 1;
            check_stop_request(c);
            if (m.itcasca == 1) letempc(c);
            if (m.itport == 1) letempp(c);
            check_time_laws(c, ifase);
            // The predictor, the iterations and the corrector, in sub-steps when the step fails.
            if (arc)
                solve_increment(c, ifase);
            else
                solve_step(c, ifase);
            // What the factorisation ran on: said once, by the first step, which has factorised.
            if (d.passo == 1 && c.io.is_open_out(50))
                c.io.out(50).list({factorisation_line(std::max(1, d.sps.most_threads_used()))});
            // A step whose iterations ran away leaves no state to go on from: the run ends.
            if (d.runaway_step != 0) return;
            materials::warn_at_first_yield(c);
            c.io.con().list({"numero de iteracoes", d.ia, d.passo});
            if (is_output_step(d.passo, m.nprint)) {
                try {
                    output_sequence(c);
                } catch (const fort::FatalStop& e) {
                    // The state of a step accepted above the tolerance is an iterate: an element
                    // turned inside out there (its stresses cannot be formed) ends the run as a
                    // step whose iterations ran away. What the writers before have written of the
                    // step stays.
                    if (ends_step_that_ran_away(c, e, d.erro > m.tol, {"; its state after", d.ia, "iterations"}))
                        return;
                    throw;
                }
            }
            for (long i = 1; i <= m.ndof; ++i) c.drv.dxstep(i) = c.drv.qcur(i) - c.drv.xprev(i);
            if (arc && arclength_stage_done(c, ifase)) break;
        }
        if (arc) end_arclength_stage(c);
        eigen::at_stage_end(c, ifase);  // analyses of the stage's converged state
    }
}

namespace {

// The message of a stop as the last line of saida, when saida can still take a line.
void log_stop(Ctx& c, const std::string& msg) noexcept {
    if (!c.io.is_open_out(50)) return;
    try {
        c.io.out(50).list({msg});
    } catch (const std::exception&) {
        // saida itself cannot be written: the message is on the error console only
    }
}

// Two distinct nodes of the elements at one reference position, the first such pair in node
// order, and how many nodes share a position with a node of lower number: an element on nodes of
// its own beside its neighbours, not joined to them. Empty when there is none.
std::string nodes_at_one_point(const Ctx& c) {
    const auto& m = c.mdl;
    if (!m.q0.allocated() || !m.ndofn.allocated()) return {};
    std::vector<std::array<double, 3>> x;
    std::vector<int> order;
    x.reserve(static_cast<std::size_t>(m.nnos));
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) >= 3) {
            x.push_back({m.q0(m.dof(n, 1)), m.q0(m.dof(n, 2)), m.q0(m.dof(n, 3))});
            order.push_back(n);
        } else {
            x.push_back({0, 0, 0});
        }
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto &pa = x[static_cast<std::size_t>(a - 1)], &pb = x[static_cast<std::size_t>(b - 1)];
        return pa != pb ? pa < pb : a < b;
    });
    int first = 0, second = 0;
    long count = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (x[static_cast<std::size_t>(order[k] - 1)] != x[static_cast<std::size_t>(order[k - 1] - 1)]) continue;
        ++count;
        // The pair with the lowest second node.
        if (second == 0 || order[k] < second) {
            std::size_t j = k;
            while (j > 0 && x[static_cast<std::size_t>(order[j - 1] - 1)] == x[static_cast<std::size_t>(order[k] - 1)]) --j;
            first = order[j];
            second = order[k];
        }
    }
    if (count == 0) return {};
    return "; nodes " + std::to_string(first) + " and " + std::to_string(second) + " are at one point" +
           (count > 1 ? " (and " + std::to_string(count - 1) + " more nodes at the point of another)" : "") +
           ": an element may stand on nodes of its own beside its neighbours, not joined to them";
}

}  // namespace

std::string likely_cause(const Ctx& c) {
    const auto& d = c.drv;
    // A stop in the first step of a run that starts from the restart file: its positions are
    // the first suspects (positions that fold an element stop the run so).
    if (d.singular_tangent_step == 0 && d.passo == 1 && c.mdl.querler == 1)
        return "likely cause: step 1 starts from the positions of the restart file posicaoatual.txt, which may fold "
               "an element: check its node lines";
    if (d.singular_tangent_step == 0) return {};
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.3g", d.singular_tangent_gain);
    const std::string points = model::too_few_axial_points(c.mdl);
    return "likely cause: the tangent matrix was singular at the first iteration of step " +
           std::to_string(d.singular_tangent_step) + " (its solve magnified the load " + gain +
           " times): " + (points.empty() ? "" : points + "; if not that, ") +
           "the structure may be a mechanism: check its supports" + nodes_at_one_point(c);
}

void close_result_files(Ctx& c) {
    c.io.close_all({50});
    c.io.close_all();
}

void analise(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    install_program_routines(c);  // assembly and solve of the iterations, element routines
    open_run_files(c);
    clock_time(d.hora0, d.min0, d.seg0, d.cent0);
    c.io.con().list({"inicio", d.hora0, d.min0, d.seg0, d.cent0});

    model::lepav(c);
    read_control_file(c);
    warn_uniform_thermal_load(c);
    // A model whose elements or joints have no routines in this build stops here, before any
    // result is formed.
    const bool routines_complete = check_routines_present(c);
    // Viewer files of more than 999,999 nodes widen their element fields: said once in saida.
    if (m.nfc > 0) output::announce_wide_element_fields(c);

    ptgauss(m.ng1, m.zg1, m.wg1);
    ptgauss(m.ng3, m.zg3, m.wg3);
    if (m.nel != 0) shellsec::enrcas(c);
    model::mextra(m, c.pw());
    if (m.nelp != 0) model::mextrf(m, c.pw());
    d.pi = 3.141592653589793;
    c.drv.fext.fill(0.0);
    if (routines_complete && m.nel != 0) matcas(c);
    if (routines_complete && m.nelp != 0) matpor(c);
    check_stop_request(c);  // a signal during the set-up: no step begins

    run_stages(c);
    report_cut_steps(c);
    report_unconverged_steps(c);
    report_unstable_steps(c);
    report_runaway_step(c);

    // The closing lines say the run is complete: only once every result file is.
    close_result_files(c);
    clock_time(d.hora1, d.min1, d.seg1, d.cent1);
    end_lines(c);
    c.io.con().flush();
}

int run_program(Ctx& c) {
    const auto& d = c.drv;
    try {
        analise(c);
        // Every file is whole; a step accepted at the iteration limit, or one whose iterations
        // ran away and ended the run, still tells a script that the results are not converged
        // ones.
        return d.unconverged_steps > 0 || d.runaway_step != 0 ? fort::unconverged_exit_status : 0;
    } catch (const Interrupted& e) {
        // Its line is on the console and in saida; what the files hold ends at a whole record.
        try {
            close_result_files(c);
        } catch (const fort::FatalStop& w) {
            std::cerr << w.what() << '\n';
        }
        return e.status;
    } catch (const fort::FatalStop& e) {
        std::cerr << e.what() << '\n';
        if (!e.logged) log_stop(c, e.what());
        // A stop that a singular tangent led to names its symptom: the cause follows it.
        if (const std::string cause = likely_cause(c); !cause.empty()) {
            std::cerr << cause << '\n';
            log_stop(c, cause);
        }
        c.io.flush_all();
        return e.status != 0 ? e.status : 1;
    } catch (const std::bad_alloc&) {
        // Memory that the arrays of a step (the sparse factors, element work) could not have.
        const std::string when =
            d.passo > 0 ? "at step " + std::to_string(d.passo) : std::string("before the first step");
        const std::string msg = "out of memory " + when + ": a model of " + model::model_size_text(c);
        std::cerr << msg << '\n';
        log_stop(c, msg);
        c.io.flush_all();
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        log_stop(c, "error: " + std::string(e.what()));
        c.io.flush_all();
        return 1;
    }
}

}  // namespace driver
