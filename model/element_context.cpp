/*
 * Binds one element computation to its data. Each slot set takes the work area's full tangent
 * block and, for element e, slices of the element and material tables fixed to that index.
 * ElementContext holds the run's shared state with a chosen work area and keeps the run's Io for
 * stops.
 */
#include "model/element_context.hpp"

#include "common/fmtwrite.hpp"

// Only the tangent comes from the work area; every other slot is a slice of element e.
ShellSlots::ShellSlots(Ctx& c, PointWork& w, int e)
    : kcas(w.kcas),
      fcas(c.sel.fcas, e),
      xcasc(c.sel.xcasc, e),
      qcas(c.sel.qcas, e),
      qncas(c.sel.qncas, e),
      rncas(c.sel.rncas, e),
      hisc1(c.mat.hisc1, e),
      hisc2(c.mat.hisc2, e),
      dano(c.mat.dano, e),
      eref_c(c.mat.eref_c, e),
      epn_c(c.mat.epn_c, e),
      alfn_c(c.mat.alfn_c, e),
      passo_c(c.mat.passo_c, e),
      e_(e) {}

FrameSlots::FrameSlots(Ctx& c, PointWork& w, int e)
    : kpor(w.kpor),
      fpor(c.frm.fpor, e),
      fpor2(c.frm.fpor2, e),
      xpc(c.frm.xpc, e),
      qpor(c.frm.qpor, e),
      qnpor(c.frm.qnpor, e),
      rnpor(c.frm.rnpor, e),
      hisp1(c.mat.hisp1, e),
      hisp2(c.mat.hisp2, e),
      eref_p(c.mat.eref_p, e),
      epn_p(c.mat.epn_p, e),
      alfn_p(c.mat.alfn_p, e),
      passo_p(c.mat.passo_p, e),
      e_(e) {}

ElementContext::ElementContext(Ctx& c) : ElementContext(c, c.pw()) {}

ElementContext::ElementContext(Ctx& c, PointWork& w)
    : mdl(c.mdl),
      drv(c.drv),
      scs(c.scs),
      fcs(c.fcs),
      sel(c.sel),
      frm(c.frm),
      mat(c.mat),
      work(w),
      io_(&c.io) {}

// The element is the work area's iel, so that field must name the element before the context is
// made.
ShellContext::ShellContext(Ctx& c) : ShellContext(c, c.pw(), c.pw().iel) {}
ShellContext::ShellContext(Ctx& c, PointWork& w, int e) : ElementContext(c, w), own(c, w, e) {}

FrameContext::FrameContext(Ctx& c) : FrameContext(c, c.pw(), c.pw().iel) {}
FrameContext::FrameContext(Ctx& c, PointWork& w, int e) : ElementContext(c, w), own(c, w, e) {}

void ElementContext::stop_with_lines(std::vector<std::pair<int, std::string>> lines, fort::FatalStop stop) const {
    fort::stop_with_lines(*io_, std::move(lines), std::move(stop));
}

// Unit 6 gets msg as its one list line, and the stop carries the same text.
void ElementContext::stop_run(const std::string& msg) const {
    stop_with_lines({{6, fort::list_line({msg})}}, fort::FatalStop(msg));
}
