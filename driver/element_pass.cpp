#include "driver/element_pass.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "driver/item_loop.hpp"
#include "model/element_context.hpp"

namespace driver {

namespace {

// One work area per thread, each a copy of the first: the arrays the model reader and the
// section readers sized there, and the same starting values whatever thread takes an element.
// Copies into areas of the same shape reuse their storage.
void prepare_work_areas(Ctx& c, int threads) {
    // Added at the end of the deque: references to the first area stay valid.
    if (static_cast<int>(c.work.size()) < threads) c.work.resize(static_cast<std::size_t>(threads));
    for (int t = 1; t < threads; ++t) c.work[static_cast<std::size_t>(t)] = c.work[0];
}

// The stop of element k of the pass (shell elements 1..nel, then frame elements), thrown again
// after the region: a stop that names the element keeps its message; anything else becomes a
// stop naming it.
[[noreturn]] void rethrow_for_element(Ctx& c, std::exception_ptr error, int k) {
    const int nel = c.mdl.nel;
    const std::string which = k <= nel ? "shell element " + std::to_string(k) : "frame element " + std::to_string(k - nel);
    const std::string number = "element " + std::to_string(k <= nel ? k : k - nel);
    // The message names the element when it holds "element <number>" not followed by a digit.
    auto names_element = [&](const std::string& text) {
        for (auto p = text.find(number); p != std::string::npos; p = text.find(number, p + 1)) {
            const auto end = p + number.size();
            if (end == text.size() || text[end] < '0' || text[end] > '9') return true;
        }
        return false;
    };
    try {
        std::rethrow_exception(error);
    } catch (fort::FatalStop& stop) {
        fort::write_pending(c.io, stop);
        stop.pending.clear();
        if (names_element(stop.what())) throw;
        fort::FatalStop named(which + ": " + stop.what(), stop.status, stop.logged);
        named.runaway_symptom = stop.runaway_symptom;
        throw named;
    } catch (const std::exception& e) {
        throw fort::FatalStop(which + ": " + e.what());
    } catch (...) {
        throw fort::FatalStop(which + ": unknown error");
    }
}

}  // namespace

void compute_shell_element(Ctx& c, int e) {
    auto& s = c.sel;
    auto& w = c.pw();
    w.kcas.fill(0.0);
    std::fill_n(&s.fcas(1, e), s.fcas.extent(1), 0.0);
    w.iel = e;
    if (c.drv.rt.shell.elcas) c.drv.rt.shell.elcas(ShellContext(c, w, e));
    s.store_tangent(e, w.kcas.data());
}

void compute_frame_element(Ctx& c, int e) {
    auto& f = c.frm;
    auto& w = c.pw();
    // A work area that the model reader did not size (a test's context) gets its block here.
    const int n = f.tangent_order;
    if (w.kpor.extent(1) != n || w.kpor.extent(2) != n)
        w.kpor.allocate(n, n);
    else
        w.kpor.fill(0.0);
    std::fill_n(&f.fpor(1, e), f.fpor.extent(1), 0.0);
    w.iel = e;
    if (c.drv.rt.frame.elport) c.drv.rt.frame.elport(FrameContext(c, w, e));
    f.store_tangent(e, w.kpor.data());
}

void element_pass(Ctx& c) {
    const auto& m = c.mdl;
    const int nel = std::max(m.nel, 0), nelp = std::max(m.nelp, 0), total = nel + nelp;
    // The work: the material points of the pass, at most as many as the section arrays hold per
    // element (layers of the thickest shell section, triangles of the largest frame section).
    const double points = static_cast<double>(nel) * c.scs.maxcam * m.npgb * m.ng3 +
                          static_cast<double>(nelp) * c.fcs.maxtri * m.npga * m.ng1;
    const int threads = pass_threads(points, kPointsPerThread, total);
    prepare_work_areas(c, threads);

    // Every element writes only its own slots (its stored tangent, fcas / fpor, fpor2, its
    // gathered parameters and its point histories) and its thread's work area, so the results do
    // not depend on the thread count or on which thread takes an element. A failing element does not
    // stop the others at once: the elements before it in element order are still computed, so
    // that the stop reported is the first in element order, whatever the schedule.
    const LoopFailure failure = run_items(threads, total, 4, [&](int k) {
        if (k <= nel)
            compute_shell_element(c, k);
        else
            compute_frame_element(c, k - nel);
    });
    if (failure.failed()) rethrow_for_element(c, failure.error, failure.item);

    // Joint items, one after the other in node and item order (each is a few hundred operations,
    // and the first iteration of a step writes their records to saida in that order). They read
    // the frame elements' current vectors (xpc, gathered by elport).
    if (c.drv.rt.joints.ligang)
        for (int n = 1; n <= m.nnos; ++n)
            for (int j = 1; j <= m.nitem(n); ++j) c.drv.rt.joints.ligang(c, n, j);
}

}  // namespace driver
