// Solver sizes and the state, history, element, work and output arrays, allocated once per run.
#include <algorithm>
#include <new>

#include "model/couplings.hpp"
#include "model/topology.hpp"

namespace model {

void solver_sizes(const ModelState& m, driver::DriverState& d) {
    // Capacity of the triplet arrays: the upper-triangle positions of all couplings through
    // elements and joint items, every equation free, the most any set of restraints stores (a
    // full block of 10 ndofp squared per element, twice, would be about ten times as much).
    d.LA = count_couplings(m);
    // Sizes in 64-bit integers: large models overflow 32 bits.
    const long nb = 10L * m.ndofp;
    const long blk = static_cast<long>(std::max(m.nel, 0) + std::max(m.nelp, 0)) * nb * nb;
    const long s = 3 * m.ndof + 4 * blk + 1;
    // The integer workspace keeps its single-precision rule: s and the product are rounded to
    // single precision before the truncation.
    const float prod = static_cast<float>(s) * 1.2f;
    d.LIW = static_cast<long>(prod);
}

void allocate_state(Ctx& c) try {
    auto& w = c.pw();
    ModelState& m = c.mdl;
    if (m.nel > 0 && m.noel != 4)
        stop_run(c, "pavimento.txt: noel = " + std::to_string(m.noel) + " nodes per shell side, expected 4");
    solver_sizes(m, c.drv);
    const long nel = m.nel, nelp = m.nelp, notp = m.notp, ndof = m.ndof, nd = m.ndofp;
    const int ng1 = m.ng1, ng3 = m.ng3;

    // Layer and triangle extents of the history arrays: the largest layer count of the shell
    // section types and the largest triangle count of the frame sections (the section readers
    // stop on a section beyond the capacity of 200), not the capacity itself, which would take
    // gigabytes on large models. Points of a shell element: 10, since the stress recovery of an
    // output step updates the history at the ten element nodes as well as at the surface points
    // of table B. Points of a frame section triangle: those of table A, the only ones used.
    const int ncapc = std::max(c.scs.maxcam, 0), ncapt = std::max(c.fcs.maxtri, 0);
    const int nptc = std::max(10, m.npgb), nptp = std::max(m.npga, 0);

    // Row block of one node: as many rows as the node with the most parameters has (7 at a shell
    // node, ndofp or more at a frame node), rather than 10*ndofp rows against every equation.
    long nrow = 0;
    if (m.ndofn.allocated())
        for (std::size_t k = 0; k < m.ndofn.size(); ++k) nrow = std::max<long>(nrow, m.ndofn.data()[k]);
    // sparse system and vectors by equation
    driver::allocate_driver_arrays(c.drv, ndof, nrow);

    // material history
    c.mat.hisc1.allocate(nel, ncapc, nptc, ng3);
    c.mat.hisc2.allocate(nel, ncapc, nptc, ng3);
    c.mat.dano.allocate(nel, ncapc, nptc, ng3);
    c.mat.eref_c.allocate(nel, ncapc, nptc, ng3, 6);
    c.mat.hisp1.allocate(nelp, ncapt, ng1, nptp);
    c.mat.hisp2.allocate(nelp, ncapt, ng1, nptp);
    c.mat.eref_p.allocate(nelp, ncapt, ng1, nptp, 6);
    c.mat.epn_c.allocate(nel, ncapc, nptc, ng3, 18);
    c.mat.alfn_c.allocate(nel, ncapc, nptc, ng3);
    c.mat.passo_c.allocate(nel, ncapc, nptc, ng3);
    c.mat.epn_p.allocate(nelp, ncapt, ng1, nptp, 6);
    c.mat.alfn_p.allocate(nelp, ncapt, ng1, nptp);
    c.mat.passo_p.allocate(nelp, ncapt, ng1, nptp);

    // per-element data, load integrals, load intensities
    m.isec.allocate(nel);
    m.isecp.allocate(nelp);
    m.damp.allocate(nel);
    m.dampp.allocate(nelp);
    m.m10.allocate(10, 10, nel);
    m.mp.allocate(notp, notp, nelp);
    for (auto* a : {&m.qxc, &m.qyc, &m.qzc, &m.qnc}) a->allocate(nel, 10);
    for (auto* a : {&m.qxp, &m.qyp, &m.qzp}) a->allocate(nelp, notp);

    // Gauss-Legendre tables, extrapolation matrices, side lists
    m.zg1.allocate(ng1);
    m.wg1.allocate(ng1);
    m.zg3.allocate(std::max(20, ng3));
    m.wg3.allocate(std::max(20, ng3));
    m.extrA.fill(0.0);
    m.extrB.fill(0.0);
    m.extrW.fill(0.0);
    const int ns = std::max(m.noel, 4);
    m.sid1.allocate(ns);
    m.sid2.allocate(ns);
    m.sid3.allocate(ns);
    // sf and dsf were allocated by the model reader before the section readers; cleared here.
    w.sf.fill(0.0);
    w.dsf.fill(0.0);

    // reference directors; nodal parameters gathered per element
    for (auto* a : {&m.xcas, &c.sel.xcasc, &c.sel.qcas, &c.sel.qncas, &c.sel.rncas, &c.sel.velel})
        a->allocate(nel, 7, 10);
    for (auto* a : {&c.frm.xpc, &c.frm.qpor, &c.frm.qnpor, &c.frm.rnpor, &c.frm.velelp}) a->allocate(nelp, nd, notp);

    // element matrices, vectors and point-kernel work arrays of the shell and frame elements,
    // the output arrays of the result routines (all zeroed, fpor, dedq1 and dedq3 as well)
    shellel::allocate_shell_element_state(c.sel, m);
    allocate_reference_work(c.ref, m);
    frameel::allocate_frame_element_state(c.frm, m);
    shellel::allocate_shell_point_work(w, m, ncapc);
    frameel::allocate_frame_point_work(w, m);
    output::allocate_output_state(c.out, m);

    // side node lists of the cubic triangle
    const int s1[4] = {1, 2, 3, 4}, s2[4] = {10, 8, 5, 1}, s3[4] = {4, 7, 9, 10};
    for (int k = 1; k <= 4; ++k) {
        m.sid1(k) = s1[k - 1];
        m.sid2(k) = s2[k - 1];
        m.sid3(k) = s3[k - 1];
    }
} catch (const std::bad_alloc&) {
    stop_out_of_memory(c, "the state arrays (sparse system, equation vectors, material history, element work)");
}

}  // namespace model
