// Small hand-built models for the time-integration tests: nodes with given parameter counts,
// consecutive equations, every equation vector allocated and zero.
#pragma once
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "model/context.hpp"
#include "common/tests/test_files.hpp"

namespace tl {

inline std::unique_ptr<Ctx> make_model(const std::vector<int>& ndofn, int ndofp = 10) {
    auto cp = std::make_unique<Ctx>();
    auto& m = cp->mdl;
    m.nnos = static_cast<int>(ndofn.size());
    m.ndofp = ndofp;
    m.ndofn.allocate(m.nnos);
    m.dof.allocate(m.nnos, 120);
    m.ncp.allocate(m.nnos);
    m.nitem.allocate(m.nnos);
    int e = 0;
    for (int n = 1; n <= m.nnos; ++n) {
        m.ndofn(n) = ndofn[n - 1];
        for (int k = 1; k <= m.ndofn(n); ++k) m.dof(n, k) = ++e;
    }
    m.ndof = e;
    for (auto* v : {&m.q0, &cp->drv.qcur, &cp->drv.vcur, &cp->drv.acel, &cp->drv.acelnew, &cp->drv.qn, &cp->drv.rn, &cp->drv.dx, &cp->drv.xprev, &cp->drv.dxstep, &cp->drv.fext,
                    &cp->drv.fint, &cp->drv.pnod, &cp->drv.pdist, &cp->drv.pdistp, &cp->drv.pdistnc, &cp->drv.pncons, &cp->drv.urec})
        v->allocate(m.ndof);
    cp->drv.dof_fixed.allocate(m.ndof);
    cp->drv.dof_contact.allocate(m.ndof);
    cp->drv.clamp_move.allocate(m.ndof);
    m.bcno.allocate(0);
    m.bcrot.allocate(0, 3, 3);
    m.xc = m.yc = m.zc = 0.0;
    m.dc = 1e10;
    m.tol = 1e-10;
    m.itmax = 9;
    cp->pw().sf.allocate(10);
    cp->pw().dsf.allocate(10, 2);
    return cp;
}

// Element arrays for nel shell elements and nelp frame elements of notp nodes.
inline void add_elements(Ctx& c, int nel, int nelp, int notp) {
    auto& m = c.mdl;
    m.nel = nel;
    m.nelp = nelp;
    m.notp = notp;
    m.nne = 10;
    m.inc.allocate(nel, 10);
    m.incp.allocate(nelp, notp);
    m.isec.allocate(nel);
    m.m10.allocate(10, 10, nel);
    m.mp.allocate(notp, notp, nelp);
    for (auto* q : {&m.qxc, &m.qyc, &m.qzc, &m.qnc}) q->allocate(nel, 10);
    for (auto* q : {&m.qxp, &m.qyp, &m.qzp}) q->allocate(nelp, notp);
    m.xcas.allocate(nel, 7, 10);
    c.sel.xcasc.allocate(nel, 7, 10);
    m.xp.allocate(nelp, m.ndofp, notp);
    c.frm.xpc.allocate(nelp, m.ndofp, notp);
    for (auto* v : {&c.pw().xieq, &c.pw().sfpw, &c.pw().dsfpw, &c.pw().sfp, &c.pw().dsfp}) v->allocate(notp);
    c.pw().fel.allocate(10 * m.ndofp);
}

inline std::string tmpdir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("timeloop_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
}

using testfiles::read_lines;

}  // namespace tl
