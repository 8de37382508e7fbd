// A shell point returned in parts: a step whose trial lies far beyond the yield surface and turns
// the stress along it. The point's tangent must be the derivative of its stress (central
// differences of the point's own evaluations of the step), and the step must match the same
// strain path taken in many small steps. Isotropic von Mises material with the same curve in every
// direction and branch, so that the blend of the directions' curves does not depend on the stress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/tests/test_files.hpp"
#include "materials/materials.hpp"
#include "materials/tests/shell_point_histories.hpp"
#include "model/numerics.hpp"
#include "sections/shell/casca.hpp"
#include "verification/model_files.hpp"

namespace {

const double kE = 200000, kNu = 0.3, kSy = 250;

// One layer 10 thick of the isotropic material whose curve is bilinear: yield kSy at kSy / kE, then
// 300 at 0.02125 (the tangent modulus kE / 80), the same in x, y, z, tension and compression.
void write_section(const std::filesystem::path& dir) {
    verify::ShellSections sec;
    auto mat = verify::isotropic_shell(kE, kNu);
    mat.curve = {{kSy, kSy / kE}, {300.0, 0.02125}};
    sec.materials = {mat};
    sec.types = {{verify::ShellLayer{10.0, 0.0, 1}}};
    verify::write_shell_sections(dir, sec);
}

struct Point {
    testfiles::TempDir dir{"materials_substep"};
    std::unique_ptr<Ctx> cp = std::make_unique<Ctx>();
    Point() {
        Ctx& c = *cp;
        auto& md = c.mdl;
        c.io.set_folder(dir.p.string());
        c.io.open_out(50, "saida");
        md.temperaturamax = 600;
        md.tempmin = 20;
        md.ng3 = 2;
        md.ng1 = 2;
        write_section(dir.p);
        c.io.open_in(30, "sec_casca.txt");
        md.nel = 1;
        shellsec::lecasca(c);
        md.isec.allocate(1);
        md.isec(1) = 1;
        allocate_shell_point_histories(c, 18);
        c.mat.law = 1;
    }
    // The point's stress (11, 22, 12) at the Green strain g (tensor shears) in step passo,
    // iteration ia.
    void eval(int passo, int ia, const double g[6], double S[3]) {
        Ctx& c = *cp;
        c.drv.passo = passo;
        c.drv.ia = ia;
        materials::evaluate_shell_point(c, 1, 1, 1, 1, 20.0, g);
        S[0] = c.pw().tens(1);
        S[1] = c.pw().tens(2);
        S[2] = c.pw().tens(4);
    }
};

// Plane-stress strain of a uniaxial stress s along x.
void uniaxial(double s, double g[6]) {
    g[0] = s / kE;
    g[1] = g[2] = -kNu * s / kE;
    g[3] = g[4] = g[5] = 0.0;
}

}  // namespace

// Step 1 takes the point in uniaxial stress past yield; step 2 adds a large strain along y and
// in shear (several times the yield strain), so that the stress turns along the surface.
TEST(ShellSubsteps, TangentOfAStepInPartsIsTheDerivativeOfItsStress) {
    Point p;
    double g1[6], S[3];
    uniaxial(1.5 * kSy, g1);
    p.eval(1, 0, g1, S);
    double g2[6];
    for (int j = 0; j < 6; ++j) g2[j] = g1[j];
    const double ey = kSy / kE;
    g2[1] += 4 * ey;
    g2[2] = -kNu / (1 - kNu) * (g2[0] + g2[1]);  // the element's thickness strain: no stretch
    g2[3] += 1.5 * ey;
    p.eval(2, 1, g2, S);
    double Dt[3][3];
    const int col[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Dt[i][j] = j == 2 ? 0.5 * (p.cp->pw().dtan(col[i], 4) + p.cp->pw().dtan(col[i], 7)) : p.cp->pw().dtan(col[i], col[j]);
    // The step lies on the surface: its stress is the yield stress (von Mises, within hardening).
    const double seq = std::sqrt(S[0] * S[0] - S[0] * S[1] + S[1] * S[1] + 3 * S[2] * S[2]);
    EXPECT_GT(seq, kSy);
    // Central differences of the step's stress along the in-plane strains 11, 22 and the
    // engineering shear 12 (half of it on the tensor shear; the thickness strain keeping the
    // stretch nil), the strains the stiffness is symmetric in.
    const double h = 1e-5 * ey;
    double fd[3][3];
    for (int j = 0; j < 3; ++j) {
        double gp[6], gm[6], Sp[3], Sm[3];
        for (int k = 0; k < 6; ++k) gp[k] = gm[k] = g2[k];
        const int slot = j == 2 ? 3 : j;
        gp[slot] += j == 2 ? 0.5 * h : h;
        gm[slot] -= j == 2 ? 0.5 * h : h;
        if (j < 2) {
            gp[2] = -kNu / (1 - kNu) * (gp[0] + gp[1]);
            gm[2] = -kNu / (1 - kNu) * (gm[0] + gm[1]);
        }
        p.eval(2, 1, gp, Sp);
        p.eval(2, 1, gm, Sm);
        for (int i = 0; i < 3; ++i) fd[i][j] = (Sp[i] - Sm[i]) / (2 * h);
    }
    // The stress through the thickness strain: the tangent's column 33 times its dependence on
    // the in-plane strains (the stretch is nil along the differences).
    double big = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) big = std::max(big, std::fabs(fd[i][j]));
    double asym = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dz = (j < 2 ? -kNu / (1 - kNu) : 0.0) * p.cp->pw().dtan(col[i], 3);
            // The elements store one triangle: the point's tangent is the symmetric part.
            const double sym = 0.5 * (fd[i][j] + fd[j][i]);
            EXPECT_NEAR(Dt[i][j] + dz, sym, 1e-6 * big) << i << " " << j << " fd " << fd[i][j] << " " << fd[j][i];
            asym = std::max(asym, std::fabs(fd[i][j] - fd[j][i]));
        }
    RecordProperty("asymmetry_over_largest", std::to_string(asym / big));
}

// The same step in parts and the same strain path in 400 steps of one part each: backward Euler
// in many small steps converges to the exact path, which the parts must follow.
TEST(ShellSubsteps, StepInPartsFollowsTheStrainPathInSmallSteps) {
    double g1[6];
    uniaxial(1.5 * kSy, g1);
    const double ey = kSy / kE;
    double d[6] = {0, 4 * ey, 0, 1.5 * ey, 0, 0};
    auto at = [&](double t, double g[6]) {
        for (int j = 0; j < 6; ++j) g[j] = g1[j] + t * d[j];
        g[2] = -kNu / (1 - kNu) * (g[0] + g[1]);
    };
    double S1[3], Sfine[3], g[6];
    Point big, fine;
    big.eval(1, 0, g1, S1);
    at(1.0, g);
    big.eval(2, 1, g, S1);
    fine.eval(1, 0, g1, Sfine);
    const int n = 400;
    for (int k = 1; k <= n; ++k) {
        at(double(k) / n, g);
        fine.eval(1 + k, 1, g, Sfine);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(S1[i], Sfine[i], 0.005 * kSy) << i;
}
