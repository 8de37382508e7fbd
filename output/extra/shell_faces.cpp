// Cauchy stresses and principal stresses at the top and bottom faces of shell elements, at the
// points of surface table B, into the shell output slots; the damage of the faces into the slots.
#include "elements/shell/shell_kernels.hpp"
#include "model/numerics.hpp"
#include "output/extra/autosim.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"
#include "output/extra/shell_point.hpp"

namespace extra {

namespace {

enum class Face { top, bottom };
enum class Push { local, rotated, principal };

// The principal step of the current point: the eigenvalues of sigma into slots 1 to 3.
void principal_slots(Ctx& c) {
    auto& x = c.ext;
    auto& w = c.pw();
    x.autovet.fill(0.0);
    x.autoval.fill(0.0);
    autosim(w.sigc.data(), 3, 3, x.autoval.data(), x.autovet.data());
    c.out.sig11(w.iel, w.igauss) = x.autoval(1);
    c.out.sig22(w.iel, w.igauss) = x.autoval(2);
    c.out.sig33(w.iel, w.igauss) = x.autoval(3);
}

// The face points of the current element iel.
void face_element(Ctx& c, Face face, Push push) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    const int e = w.iel;
    detail::ElementPlanes keep({&c.sel.xcasc, &c.sel.qcas, &c.sel.rncas, &c.sel.qncas}, e);
    shellel::gathc(c);
    w.itsec = m.isec(e);
    const int t = w.itsec;
    // A section without layers has no face.
    if (s.ncamadas(t) < 1) return;
    w.icam = face == Face::top ? s.ncamadas(t) : 1;
    w.imat = s.imatcam(t, w.icam);
    w.itec = s.itecc(t, w.icam);
    const int npgb = m.npgb;
    for (w.igauss = 1; w.igauss <= npgb; ++w.igauss) {
        w.zt = face == Face::top ? 1.0 : -1.0;
        w.xi = m.ptB(w.igauss, 1);
        w.eta = m.ptB(w.igauss, 2);
        model::ftri10(w);
        // Geometry and strain on the face itself; the history and the shear factors of the
        // outermost thickness point of the face layer.
        w.igesp = face == Face::top ? m.ng3 : 1;
        detail::shell_point_stress(c, t);
        if (push == Push::local) {
            shellel::cauchc(c);
        } else {
            cauchr(c);
            if (push == Push::principal) principal_slots(c);
        }
    }
}

void check_face_capacity(const Ctx& c, const char* routine) {
    detail::check_capacity(routine, "surface points per element", c.mdl.npgb, 10);
}

void all_elements(Ctx& c, const char* routine, Face face, Push push) {
    auto& w = c.pw();
    check_face_capacity(c, routine);
    auto& m = c.mdl;
    const int nel = m.nel;
    for (w.iel = 1; w.iel <= nel; ++w.iel) face_element(c, face, push);
}

void current_element(Ctx& c, const char* routine, Face face, Push push) {
    check_face_capacity(c, routine);
    detail::check_shell_element(c, routine);
    face_element(c, face, push);
}

}  // namespace

void cauchr(Ctx& c) {
    auto& pw = c.pw();
    auto& w = c.sel;
    auto& t = pw.tens;
    const double S[3][3] = {{t(1), t(4), t(5)}, {t(4), t(2), t(6)}, {t(5), t(6), t(3)}};
    // S in global components: R S R^T, R the basis of the point (columns u, v, n).
    w.tmp33.fill(0.0);
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) {
            double v = 0.0;
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b) v += pw.base0(i, a) * S[a - 1][b - 1] * pw.base0(k, b);
            w.tmp33(i, k) = v;
        }
    t(1) = w.tmp33(1, 1);
    t(2) = w.tmp33(2, 2);
    t(3) = w.tmp33(3, 3);
    t(4) = w.tmp33(1, 2);
    t(5) = w.tmp33(1, 3);
    t(6) = w.tmp33(2, 3);
    w.tmp33.fill(0.0);
    // F is in the axes of the point too: the push-forward takes its global components R F R^T,
    // so that sigma = Fg Sg Fg^T / det F is the Cauchy stress in global components. The point's
    // own F is put back afterwards.
    const auto F = pw.fgrad;
    double RF[3][3];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double v = 0.0;
            for (int l = 1; l <= 3; ++l) v += pw.base0(i, l) * F(l, j);
            RF[i - 1][j - 1] = v;
        }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double v = 0.0;
            for (int l = 1; l <= 3; ++l) v += RF[i - 1][l - 1] * pw.base0(j, l);
            pw.fgrad(i, j) = v;
        }
    shellel::cauchc(c);
    pw.fgrad = F;
}

void sigsupr(Ctx& c) { all_elements(c, "sigsupr", Face::top, Push::rotated); }
void sigsupre(Ctx& c) { current_element(c, "sigsupre", Face::top, Push::rotated); }
void sigsup(Ctx& c) { all_elements(c, "sigsup", Face::top, Push::local); }
void sigsupe(Ctx& c) { current_element(c, "sigsupe", Face::top, Push::local); }
void siginfr(Ctx& c) { all_elements(c, "siginfr", Face::bottom, Push::rotated); }
void siginfre(Ctx& c) { current_element(c, "siginfre", Face::bottom, Push::rotated); }
void siginf(Ctx& c) { all_elements(c, "siginf", Face::bottom, Push::local); }
void siginfe(Ctx& c) { current_element(c, "siginfe", Face::bottom, Push::local); }

void sprsup(Ctx& c) { all_elements(c, "sprsup", Face::top, Push::principal); }
void sprsupe(Ctx& c) { current_element(c, "sprsupe", Face::top, Push::principal); }
void sprinf(Ctx& c) { all_elements(c, "sprinf", Face::bottom, Push::principal); }
void sprinfe(Ctx& c) { current_element(c, "sprinfe", Face::bottom, Push::principal); }

void danosai(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    detail::check_capacity("danosai", "surface points per element", m.npgb, 10);
    for (w.iel = 1; w.iel <= m.nel; ++w.iel) {
        const int e = w.iel;
        const int l = s.ncamadas(m.isec(e));
        if (l < 1) continue;  // a section without layers has no face
        for (w.igauss = 1; w.igauss <= m.npgb; ++w.igauss) {
            const int g = w.igauss;
            c.out.sig11(e, g) = c.mat.dano(e, 1, g, 1);
            c.out.sig22(e, g) = c.mat.dano(e, l, g, m.ng3);
            c.out.sig33(e, g) = c.mat.dano(e, 1, g, 1);
        }
    }
}

}  // namespace extra
