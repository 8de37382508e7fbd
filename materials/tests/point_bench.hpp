// Test bench of the material laws: one shell material point and one frame material point with
// their tables filled by hand, the criterion tables computed here by the section readers' rule.
#pragma once
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "materials/family.hpp"
#include "materials/materials.hpp"
#include "materials/tests/shell_point_histories.hpp"

namespace pointbench {

// One row of a material curve: tensile stress, tensile strain, compressive stress (magnitude),
// compressive strain.
struct Row {
    double t, et, c, ec;
};

struct Material {
    double e1, e2, e3, n12, n23, n13, g12, g13, g23;
    double dil = 0;
    std::array<std::vector<Row>, 3> curvas;  // directions x, y, z; n + 1 rows each
};

// Isotropic material with the same curve in the three directions.
inline Material isotropo(double E, double nu, const std::vector<Row>& curva) {
    const double G = E / (2.0 * (1.0 + nu));
    return {E, E, E, nu, nu, nu, G, G, G, 0.0, {curva, curva, curva}};
}

// Criterion tables of one material by the section readers' rule: the deviatoric form with
// single-precision 2/3 and -1/3, halved, scaled by the row-1 yield stresses.
inline void criterion_tables(const Material& m, double Q[10][10], double F[7]) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) Q[i][j] = 0.0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) Q[i][j] = 0.5 * (i == j ? 0.6666666865348816 : -0.3333333432674408);
    for (int i = 4; i <= 9; ++i) Q[i][i] = 1.0;
    const double T[4] = {0, m.curvas[0][0].t, m.curvas[1][0].t, m.curvas[2][0].t};
    const double C[4] = {0, m.curvas[0][0].c, m.curvas[1][0].c, m.curvas[2][0].c};
    double P[4];
    for (int d = 1; d <= 3; ++d) P[d] = T[d] * C[d];
    const double s = (P[1] + P[2] + P[3]) / 3.0;
    for (int d = 1; d <= 3; ++d) Q[d][d] *= s / P[d];
    Q[1][2] *= s / std::sqrt(T[2] * P[1] * C[2]);
    Q[1][3] *= s / std::sqrt(P[1] * T[3] * C[3]);
    Q[2][3] *= s / std::sqrt(P[3] * T[2] * C[2]);
    Q[2][1] = Q[1][2];
    Q[3][1] = Q[1][3];
    Q[3][2] = Q[2][3];
    auto par = [&](int a, int b) { return std::array<double, 2>{std::fabs(T[a] - C[b]), std::fabs(C[a] - T[b])}; };
    const auto xy = par(1, 2), yz = par(2, 3), xz = par(1, 3);
    const double t = (xy[0] * xy[1] + xz[0] * xz[1] + yz[0] * yz[1]) / 3.0;
    if (xy[0] > 1e-4 && xy[1] > 1e-4) Q[4][4] *= t / xy[0] / xy[1];
    if (yz[0] > 1e-4 && yz[1] > 1e-4) Q[5][5] *= t / yz[0] / yz[1];
    if (xz[0] > 1e-4 && xz[1] > 1e-4) Q[6][6] *= t / xz[0] / xz[1];
    F[0] = 0;
    for (int d = 1; d <= 3; ++d) F[d] = s / P[d];
    F[4] = F[5] = F[6] = 0.0;
}

enum class Kind { Shell, Frame };
inline const char* kind_name(Kind f) { return f == Kind::Shell ? "Shell" : "Frame"; }

// One material point (element 1, layer or triangle 1, points 1 and 1) of one family, with room
// for nmat materials of up to npmax segments.
class PointBench {
public:
    explicit PointBench(Kind f, int nmat = 1, int npmax = 3) : fam(f), cp(std::make_unique<Ctx>()) {
        Ctx& c = *cp;
        dir = std::filesystem::temp_directory_path() /
              ("materials_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(cp.get())));
        std::filesystem::create_directories(dir);
        c.io.set_folder(dir.string());
        c.io.open_out(50, "saida");
        auto& md = c.mdl;
        md.temperaturamax = 600;
        md.tempmin = 20;
        md.ng3 = 2;
        md.ng1 = 2;
        if (f == Kind::Shell) {
            md.nel = 1;
            md.isec.allocate(1);
            md.isec(1) = 1;
            auto& s = c.scs;
            s.ntsc = 1;
            s.nmat = nmat;
            s.itecc.allocate(1, 1);
            s.imatcam.allocate(1, 1);
            s.itecc(1, 1) = 1;
            s.imatcam(1, 1) = 1;
            for (auto* a : {&s.ex, &s.ey, &s.ez, &s.mix, &s.miy, &s.miz, &s.rgixy, &s.rgixz, &s.rgiyz, &s.dilatacao})
                a->allocate(nmat);
            s.npts.allocate(nmat);
            for (auto* a : {&s.curve1a, &s.curve2a, &s.curve3a, &s.curve1c, &s.curve2c, &s.curve3c})
                a->allocate(nmat, npmax + 2);
            for (auto* a : {&s.curve1b, &s.curve2b, &s.curve3b}) a->allocate(nmat, 2, npmax + 2);
            s.dmatc.allocate(nmat, 9, 9);
            s.fatc.allocate(nmat, 6);
            for (auto* a : {&c.pw().curc1, &c.pw().curc2, &c.pw().curc3, &c.pw().curc4, &c.pw().curc5, &c.pw().curc6, &c.pw().curc7})
                a->allocate(2, npmax + 2);
            for (auto* a : {&c.pw().curv1, &c.pw().curv2, &c.pw().curv3, &c.pw().curv4, &c.pw().curv5, &c.pw().curv6}) a->allocate(npmax + 2);
            allocate_shell_point_histories(c, 18);
        } else {
            md.nelp = 1;
            md.isecp.allocate(1);
            md.isecp(1) = 1;
            auto& p = c.fcs;
            p.nsecp = 1;
            p.matsec.allocate(1, 1);
            p.matsec(1, 1) = 1;
            for (auto* a : {&p.exp, &p.eyp, &p.ezp, &p.mixp, &p.mip, &p.mizp, &p.rgixyp, &p.rgixzp, &p.rgiyzp, &p.dilp})
                a->allocate(nmat);
            p.npcurv.allocate(nmat);
            for (auto* a : {&p.curvep1, &p.curvep2, &p.curvep3, &p.curvep4, &p.curvep5, &p.curvep6})
                a->allocate(nmat, npmax + 2);
            for (auto* a : {&p.curvbp1, &p.curvbp2, &p.curvbp3}) a->allocate(nmat, 2, npmax + 2);
            p.dmatp.allocate(nmat, 9, 9);
            p.fatp.allocate(nmat, 6);
            for (auto* a : {&c.pw().curp1, &c.pw().curp2, &c.pw().curp3, &c.pw().curp4, &c.pw().curp5, &c.pw().curp6, &c.pw().curp7})
                a->allocate(2, npmax + 2);
            for (auto* a : {&c.pw().curvp1, &c.pw().curvp2, &c.pw().curvp3, &c.pw().curvp4, &c.pw().curvp5, &c.pw().curvp6}) a->allocate(npmax + 2);
            c.mat.hisp1.allocate(1, 200, md.ng1, 10);
            c.mat.hisp2.allocate(1, 200, md.ng1, 10);
            c.mat.eref_p.allocate(1, 200, md.ng1, 10, 6);
            c.mat.epn_p.allocate(1, 200, md.ng1, 10, 6);
            c.mat.alfn_p.allocate(1, 200, md.ng1, 10);
            c.mat.passo_p.allocate(1, 200, md.ng1, 10);
        }
    }
    ~PointBench() {
        cp.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    Ctx& c() { return *cp; }
    PointWork& mat() { return cp->pw(); }

    // Material m from its constants and curves; the criterion tables by the readers' rule.
    // Curves of directions 1..3 of d (points 1..n + 1) into the family's tables of material m: tensile
    // stress A, strains B (row 1 tensile, row 2 compressive), compressive stress Cc; then the
    // criterion tables Q and F.
    static void carrega(std::array<fort::Arr2<double>*, 3> A, std::array<fort::Arr3<double>*, 3> B,
                        std::array<fort::Arr2<double>*, 3> Cc, fort::Arr3<double>& dmat, fort::Arr2<double>& fat,
                        const Material& d, const double (&Q)[10][10], const double (&F)[7], int m, int n) {
        for (int dd = 0; dd < 3; ++dd)
            for (int k = 1; k <= n + 1; ++k) {
                const Row& l = d.curvas[dd][k - 1];
                (*A[dd])(m, k) = l.t;
                (*B[dd])(m, 1, k) = l.et;
                (*Cc[dd])(m, k) = l.c;
                (*B[dd])(m, 2, k) = l.ec;
            }
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) dmat(m, i, j) = Q[i][j];
        for (int j = 1; j <= 6; ++j) fat(m, j) = F[j];
    }

    void material(const Material& d, int m = 1) {
        double Q[10][10], F[7];
        criterion_tables(d, Q, F);
        const int n = static_cast<int>(d.curvas[0].size()) - 1;
        auto& c = *cp;
        if (fam == Kind::Shell) {
            auto& s = c.scs;
            s.ex(m) = d.e1, s.ey(m) = d.e2, s.ez(m) = d.e3;
            s.mix(m) = d.n12, s.miy(m) = d.n23, s.miz(m) = d.n13;
            s.rgixy(m) = d.g12, s.rgixz(m) = d.g13, s.rgiyz(m) = d.g23;
            s.dilatacao(m) = d.dil;
            s.npts(m) = n;
            carrega({&s.curve1a, &s.curve2a, &s.curve3a}, {&s.curve1b, &s.curve2b, &s.curve3b},
                    {&s.curve1c, &s.curve2c, &s.curve3c}, s.dmatc, s.fatc, d, Q, F, m, n);
        } else {
            auto& p = c.fcs;
            p.exp(m) = d.e1, p.eyp(m) = d.e2, p.ezp(m) = d.e3;
            p.mixp(m) = d.n12, p.mip(m) = d.n23, p.mizp(m) = d.n13;
            p.rgixyp(m) = d.g12, p.rgixzp(m) = d.g13, p.rgiyzp(m) = d.g23;
            p.dilp(m) = d.dil;
            p.npcurv(m) = n;
            // x, y, z in tables 3, 2, 1 (tensile), 6, 5, 4 (compressive)
            carrega({&p.curvep3, &p.curvep2, &p.curvep1}, {&p.curvbp3, &p.curvbp2, &p.curvbp1},
                    {&p.curvep6, &p.curvep5, &p.curvep4}, p.dmatp, p.fatp, d, Q, F, m, n);
        }
        c.pw().imat = m;
    }

    // The point indices of the bench point, without evaluating it.
    void marca() {
        auto& md = cp->pw();
        md.iel = 1;
        md.icam = 1;
        md.igauss = 1;
        md.igesp = 1;
        md.igaxial = 1;
        md.imat = 1;
    }

    // Whole evaluation of the bench point at iteration ia with the given Green strain.
    void evaluate_set_point(int ia, const std::array<double, 6>& green, double temp = 310.0) {
        cp->drv.ia = ia;
        if (fam == Kind::Shell)
            materials::evaluate_shell_point(*cp, 1, 1, 1, 1, temp, green.data());
        else
            materials::evaluate_frame_point(*cp, 1, 1, 1, 1, temp, green.data());
    }

    // The point sequence of the damage update (law 0): strain less the thermal strain,
    // constitutive update, damage update from the third iteration on, stress about the reference
    // strain and the tangent dmat1 - ddet.
    void damage_sequence(int ia, const std::array<double, 6>& green, double temp = 310.0) {
        auto& c = *cp;
        c.drv.ia = ia;
        marca();
        auto& w = c.pw();
        const auto& md = c.mdl;
        double dil;
        if (fam == Kind::Shell) {
            w.itec = c.scs.itecc(1, 1);
            w.imat = c.scs.imatcam(1, 1);
            w.tpt = temp;
            dil = c.scs.dilatacao(w.imat);
        } else {
            w.imat = c.fcs.matsec(1, 1);
            w.tptp = temp;
            dil = c.fcs.dilp(w.imat);
        }
        const double theta = dil * (temp - (md.temperaturamax + md.tempmin) / 2.0);
        for (int j = 1; j <= 3; ++j) w.epsgl(j) = green[static_cast<std::size_t>(j - 1)] - theta;
        for (int j = 4; j <= 6; ++j) w.epsgl(j) = green[static_cast<std::size_t>(j - 1)];
        if (fam == Kind::Shell) {
            const ShellContext sc(c);
            materials::constc(sc);
            w.ddet.fill(0.0);
            if (ia > 2) materials::danoc(sc);
            materials::detail::stress_about_reference(w, materials::detail::shell_point_strain(sc));
        } else {
            const FrameContext fc(c);
            materials::constp(fc);
            w.ddet.fill(0.0);
            if (ia > 2) materials::danop(fc);
            materials::detail::stress_about_reference(w, materials::detail::frame_point_strain(fc));
        }
        for (int col = 1; col <= 9; ++col)
            for (int r = 1; r <= 9; ++r) w.dtan(r, col) = w.dmat1(r, col) - w.ddet(r, col);
    }

    // Constitutive update alone, with epsgl as given.
    void constitutiva(int ia, const std::array<double, 6>& eps) {
        marca();
        cp->drv.ia = ia;
        for (int j = 0; j < 6; ++j) cp->pw().epsgl(j + 1) = eps[j];
        if (fam == Kind::Shell)
            materials::constc(*cp);
        else
            materials::constp(*cp);
    }

    double& hist1() { return fam == Kind::Shell ? cp->mat.hisc1(1, 1, 1, 1) : cp->mat.hisp1(1, 1, 1, 1); }
    double& hist2() { return fam == Kind::Shell ? cp->mat.hisc2(1, 1, 1, 1) : cp->mat.hisp2(1, 1, 1, 1); }
    double& eref(int j) {
        return fam == Kind::Shell ? cp->mat.eref_c(1, 1, 1, 1, j) : cp->mat.eref_p(1, 1, 1, 1, j);
    }
    // Segment tables of the family: 4 to 7.
    fort::Arr2<double>& seg(int d) {
        auto& s = cp->pw();
        auto& p = cp->pw();
        if (fam == Kind::Shell) return d == 4 ? s.curc4 : d == 5 ? s.curc5 : d == 6 ? s.curc6 : s.curc7;
        return d == 4 ? p.curp4 : d == 5 ? p.curp5 : d == 6 ? p.curp6 : p.curp7;
    }

    std::string saida() {
        cp->io.flush_all();
        std::ifstream in(dir / "saida");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    Kind fam;

private:
    std::unique_ptr<Ctx> cp;
    std::filesystem::path dir;
};

// Strain of a uniaxial stress s along x of an isotropic material.
inline std::array<double, 6> uniaxial(double s, double E, double nu) {
    return {s / E, -nu * s / E, -nu * s / E, 0, 0, 0};
}

}  // namespace pointbench
