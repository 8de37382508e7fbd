#include "eigen/system_matrices.hpp"

#include <algorithm>

#include "driver/assembly.hpp"
#include "driver/element_pass.hpp"
#include "driver/time_tables.hpp"
#include "driver/newmark.hpp"
#include "model/element_context.hpp"

namespace eigen {

namespace {

// What an assembly pass of the eigen-analysis changes in the run, kept and put back when the pass
// ends (normally or by a stop): the point histories (the material laws update them at every
// evaluation), the joints' angles, the positions, the Newmark constants and the iteration counter
// the elements read, the assembled force vectors and the routine table.
class RunStateKeeper {
public:
    explicit RunStateKeeper(Ctx& c)
        : c_(c), mat_(c.mat), jnt_(c.jnt), qcur_(c.drv.qcur), fint_(c.drv.fint), fglob3_(c.drv.fglob3), rt_(c.drv.rt),
          gama_(c.drv.gama), beta_(c.drv.beta), dt_(c.drv.dt), ia_(c.drv.ia) {
        // gama = 1: the elements add no inertia to the tangent nor to the forces. beta and dt of 1
        // keep the inertia terms they still form (and drop) finite. An iteration number other than
        // 0 keeps the first-iteration records of the joints out of saida and the Newmark predictor
        // terms the elements gathered as they are.
        c.drv.gama = 1.0;
        c.drv.beta = 1.0;
        c.drv.dt = 1.0;
        c.drv.ia = 1;
    }
    ~RunStateKeeper() {
        c_.mat = std::move(mat_);
        c_.jnt = std::move(jnt_);
        c_.drv.qcur = std::move(qcur_);
        c_.drv.fint = std::move(fint_);
        c_.drv.fglob3 = std::move(fglob3_);
        c_.drv.rt = rt_;
        c_.drv.gama = gama_;
        c_.drv.beta = beta_;
        c_.drv.dt = dt_;
        c_.drv.ia = ia_;
    }
    RunStateKeeper(const RunStateKeeper&) = delete;
    RunStateKeeper& operator=(const RunStateKeeper&) = delete;

private:
    Ctx& c_;
    materials::MaterialState mat_;
    joints::JointState jnt_;
    fort::Arr1<double> qcur_, fint_, fglob3_;
    driver::RoutineTable rt_;
    double gama_, beta_, dt_;
    int ia_;
};

// The stored entries of the assembly (a27 over NZ entries, order N) on its positions (irn, icn).
SymmetricTriplets stored_entries(const Ctx& c) {
    const auto& d = c.drv;
    SymmetricTriplets t;
    t.n = d.N;
    t.irn = d.irn.data();
    t.icn = d.icn.data();
    t.val.assign(d.a27.data(), d.a27.data() + d.NZ);
    return t;
}

// Element routines of the mass pass: the element's tangent block is its consistent mass matrix.
void shell_mass_block(const ShellContext& c) {
    const int e = c.pw().iel;
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r <= 70; ++r) c.own.kcas(r, s) = c.sel.mcasca(r, s, e);
}

void frame_mass_block(const FrameContext& c) {
    const int e = c.pw().iel;
    const int n = c.mdl.ndofp * c.mdl.notp;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) c.own.kpor(i, j) = c.frm.mep(i, j, e);
}

}  // namespace

AssembledMatrix assembled_matrix(Ctx& c) {
    auto& d = c.drv;
    AssembledMatrix a;
    a.n = d.N;
    a.nz = d.NZ;
    a.irn = d.irn.data();
    a.icn = d.icn.data();
    a.val = d.a27.data();
    return a;
}

AssembledMatrix assemble_stiffness_in_place(Ctx& c, const fort::Arr1<double>& q) {
    RunStateKeeper keep(c);
    for (long i = 1; i <= c.mdl.ndof; ++i) c.drv.qcur(i) = q(i);
    if (c.drv.rt.assemble)
        c.drv.rt.assemble(c);
    else
        driver::montag(c);
    return assembled_matrix(c);
}

SymmetricTriplets assemble_stiffness(Ctx& c, const fort::Arr1<double>& q, std::vector<double>* fint) {
    RunStateKeeper keep(c);
    for (long i = 1; i <= c.mdl.ndof; ++i) c.drv.qcur(i) = q(i);
    // The solution loop's assembly: element tangents, joints and whatever the loop's assembly adds.
    if (c.drv.rt.assemble)
        c.drv.rt.assemble(c);
    else
        driver::montag(c);
    if (fint) fint->assign(c.drv.fint.data(), c.drv.fint.data() + c.mdl.ndof);
    return stored_entries(c);
}

MassMatrix assemble_mass(Ctx& c) {
    RunStateKeeper keep(c);
    auto& rt = c.drv.rt;
    rt.shell.elcas = shell_mass_block;
    rt.frame.elport = frame_mass_block;
    rt.joints.ligang = nullptr;
    rt.joints.monlig = nullptr;
    // Nor the load stiffness of follower loads, which the node walk would add to the rows.
    const bool follower = c.drv.follower.active;
    c.drv.follower.active = false;
    try {
        driver::element_pass(c);
        driver::assemble_rows(c);
    } catch (...) {
        c.drv.follower.active = follower;
        throw;
    }
    c.drv.follower.active = follower;
    // Read where the assembly left it (no copy of the whole list of entries).
    const auto& d = c.drv;
    const double* a = d.a27.data();
    MassMatrix m;
    m.rows = SymmetricRows(d.N, d.NZ, d.irn.data(), d.icn.data(), a);
    long nonzero = 0;
    for (long k = 0; k < d.NZ; ++k) nonzero += a[k] != 0.0;
    m.place.reserve(static_cast<std::size_t>(nonzero));
    m.value.reserve(static_cast<std::size_t>(nonzero));
    for (long k = 0; k < d.NZ; ++k)
        if (a[k] != 0.0) {
            m.place.push_back(k);
            m.value.push_back(a[k]);
        }
    return m;
}

std::vector<double> stage_end_load(Ctx& c) {
    const auto& d = c.drv;
    const double t = d.npt * d.dt;
    const double fc = driver::stage_law_value(c, driver::LawFamily::nodal, t),
                 fd = driver::stage_law_value(c, driver::LawFamily::shell, t),
                 fp = driver::stage_law_value(c, driver::LawFamily::frame, t);
    std::vector<double> p(static_cast<std::size_t>(c.mdl.ndof), 0.0);
    for (long i = 1; i <= c.mdl.ndof; ++i)
        if (free_equation(c, i)) p[static_cast<std::size_t>(i - 1)] = d.pnod(i) * fc + d.pdist(i) * fd + d.pdistp(i) * fp;
    return p;
}

std::vector<double> stage_end_settlements(Ctx& c) {
    const auto& d = c.drv;
    const double fb = driver::stage_law_value(c, driver::LawFamily::base, d.npt * d.dt);
    std::vector<double> u(static_cast<std::size_t>(c.mdl.ndof), 0.0);
    for (long i = 1; i <= c.mdl.ndof; ++i)
        if (d.dof_fixed(i) == 1) u[static_cast<std::size_t>(i - 1)] = d.urec(i) * fb;
    return u;
}

}  // namespace eigen
