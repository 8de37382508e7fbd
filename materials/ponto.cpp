// The evaluation of one material point, as every element, stress recovery and output routine
// runs it: set the point, strain less thermal strain, constitutive update, damage update from
// the third iteration on, stress about the updated reference strain and the tangent.
#include <stdexcept>
#include <string>

#include "materials/family.hpp"
#include "materials/materials.hpp"

namespace materials {

namespace {

// Stress about the reference strain and the tangent dmat1 - ddet.
void stress_and_tangent(PointWork& m, const PointStrain& er) {
    detail::stress_about_reference(m, er);
    for (int col = 1; col <= 9; ++col)
        for (int r = 1; r <= 9; ++r) m.dtan(r, col) = m.dmat1(r, col) - m.ddet(r, col);
}

// epsgl = green less the thermal strain theta on the normal components.
void strain_less_thermal(PointWork& m, const double* green, double theta) {
    for (int j = 1; j <= 3; ++j) m.epsgl(j) = green[j - 1] - theta;
    for (int j = 4; j <= 6; ++j) m.epsgl(j) = green[j - 1];
}

// The evaluation of the point once it is set: strain less the thermal strain theta; law 1: elastic
// matrices and curves, the plastic update (from the first iteration on); then stress about the
// plastic strain (which eref gives) and the tangent. A point that does not yield keeps its plastic
// strain and gets the elastic matrix. The family's routines come as template arguments, so the
// calls stay direct.
// The damage update of law 0 runs instead of the plastic update from the third iteration on, after
// the constitutive update.
template <class Context, void (*elastic)(const Context&), void (*plastic)(const Context&),
          void (*constitutiva)(const Context&), void (*dano)(const Context&), PointStrain (*eref)(const Context&)>
void evaluate_set_point(const Context& c, const double* green, double theta) {
    auto& w = c.pw();
    strain_less_thermal(w, green, theta);
    if (c.mat.law == 1) {
        elastic(c);
        w.ddet.fill(0.0);
        plastic(c);
    } else {
        constitutiva(c);
        w.ddet.fill(0.0);
        if (c.drv.ia > 2) dano(c);
    }
    stress_and_tangent(w, eref(c));
}

// The point histories are the slots of the context's element: the element of the point must be it.
template <class Context>
void check_element(const Context& c, int iel) {
    if (iel != c.own.element())
        throw std::logic_error("material point of element " + std::to_string(iel) + " evaluated in the context of element " +
                               std::to_string(c.own.element()));
}

}  // namespace

void evaluate_shell_point(const ShellContext& c, int iel, int icam, int igauss, int igesp, double tpt, const double* green) {
    auto& w = c.pw();
    auto& md = c.mdl;
    check_element(c, iel);
    w.iel = iel;
    w.icam = icam;
    w.igauss = igauss;
    w.igesp = igesp;
    const int is = md.isec(iel);
    w.itec = c.scs.itecc(is, icam);
    w.imat = c.scs.imatcam(is, icam);
    w.tpt = tpt;
    const double theta = c.scs.dilatacao(w.imat) * (tpt - (md.temperaturamax + md.tempmin) / 2.0);
    evaluate_set_point<ShellContext, elastic_shell, plastic_update_shell, constc, danoc, detail::shell_point_strain>(c, green, theta);
}

void evaluate_frame_point(const FrameContext& c, int iel, int icam, int igaxial, int igauss, double tptp, const double* green) {
    auto& w = c.pw();
    auto& md = c.mdl;
    check_element(c, iel);
    w.iel = iel;
    w.icam = icam;
    w.igaxial = igaxial;
    w.igauss = igauss;
    w.imat = c.fcs.matsec(md.isecp(iel), icam);
    w.tptp = tptp;
    const double theta = c.fcs.dilp(w.imat) * (tptp - (md.temperaturamax + md.tempmin) / 2.0);
    evaluate_set_point<FrameContext, elastic_frame, plastic_update_frame, constp, danop, detail::frame_point_strain>(c, green, theta);
}

void evaluate_frame_point(const FrameContext& c, int iel, int icam, int igaxial, int igauss, double tptp, const fort::FFixed<double, 3, 3>& cg) {
    const double green[6] = {(cg(1, 1) - 1.0) / 2.0, (cg(2, 2) - 1.0) / 2.0, (cg(3, 3) - 1.0) / 2.0,
                             cg(1, 2) / 2.0,         cg(1, 3) / 2.0,         cg(2, 3) / 2.0};
    evaluate_frame_point(c, iel, icam, igaxial, igauss, tptp, green);
}

void evaluate_shell_point(Ctx& c, int iel, int icam, int igauss, int igesp, double tpt, const double* green) {
    c.pw().iel = iel;
    evaluate_shell_point(ShellContext(c), iel, icam, igauss, igesp, tpt, green);
}
void evaluate_frame_point(Ctx& c, int iel, int icam, int igaxial, int igauss, double tptp, const double* green) {
    c.pw().iel = iel;
    evaluate_frame_point(FrameContext(c), iel, icam, igaxial, igauss, tptp, green);
}
void evaluate_frame_point(Ctx& c, int iel, int icam, int igaxial, int igauss, double tptp, const fort::FFixed<double, 3, 3>& cg) {
    c.pw().iel = iel;
    evaluate_frame_point(FrameContext(c), iel, icam, igaxial, igauss, tptp, cg);
}

}  // namespace materials
