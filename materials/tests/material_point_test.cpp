// A material read from a shell section file and from a frame section file by the section
// readers, then evaluated at one point by the point sequence: a uniaxial trial stress along x, in
// tension and in compression, past yield at the first iteration of a step. The returned state is
// checked against the law's defining relations by hand (stress from the elastic law about the
// plastic strain, normality, the x curve's stress at the accumulated plastic strain, plastic work),
// so any mismatch between the tables the readers fill and the tables the material laws read
// (directions, tension and compression, strain and stress columns, elastic constants) shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "common/tests/test_files.hpp"
#include "materials/materials.hpp"
#include "materials/tests/shell_point_histories.hpp"
#include "model/numerics.hpp"
#include "sections/frame/frame_sections.hpp"
#include "sections/shell/casca.hpp"

namespace {

// The material: orthotropic, E1 > E2 > E3; every direction yields at 250 in tension and in
// compression (a von Mises criterion, no linear part), and the second curve point differs by
// direction and by branch. Units N, mm.
const double E1 = 200000, E2 = 100000, E3 = 50000;
const double N12 = 0.3, N23 = 0.25, N13 = 0.2;
const double G12 = 70000, G13 = 60000, G23 = 40000;
const double DIL = 1e-5;
const double SY = 250;

// Curve rows: tensile stress, tensile strain, compressive stress, compressive strain.
const char* const kCurvaX =
    "250 0.00125 250 0.00125\n"
    "300 0.02 400 0.03\n";
const char* const kCurvaY =
    "250 0.0025 250 0.0025\n"
    "350 0.01 280 0.04\n";
// (The uniaxial x stress below gives the curves y and z no weight.)
const char* const kCurvaZ =
    "250 0.005 250 0.005\n"
    "260 0.05 500 0.05\n";

std::string shell_section_text() {
    std::ostringstream o;
    o << "ntsc\n1\n"
         "camadas do tipo de secao\ntipo de secao, numero de camadas\n1 1\n"
         "tipo de camada de cada camada\ntipo de secao, tipos\n1 1\n"
         "nexc\n1\n"
         "tipo, espessura, excentricidade\n1 10.0 0.0\n"
         "material de cada camada\ntipo de secao, materiais\n1 1\n"
         "nmat\n1\n"
         "mate,ex,ey,ez,mix,miy,miz,ro,dilatacao\n"
      << "1 " << E1 << " " << E2 << " " << E3 << " " << N12 << " " << N23 << " " << N13 << " 7.85e-9 " << DIL
      << "\n"
         "mate,rgixy,rgixz,rgiyz\n"
      << "1 " << G12 << " " << G13 << " " << G23
      << "\n"
         "mate,n1,n2,n3\n1 1.0 0.0 0.0\n"
         "pontos das curvas\nmaterial\n1\nnumero de segmentos\n1\n"
         "material\n1\ncurva x\n"
      << kCurvaX << "curva y\n" << kCurvaY << "curva z\n" << kCurvaZ;
    return o.str();
}

// The mesh of the frame example file, with the material above in place of the example's.
std::string frame_section_text() {
    std::ifstream in(std::string(SOURCE_DIR) + "/examples/frame-spring/sec_portico.txt");
    std::ostringstream o;
    std::string l;
    bool achou = false;
    while (std::getline(in, l)) {
        if (l.rfind("materials", 0) == 0) {
            achou = true;
            break;
        }
        o << l << "\n";
    }
    EXPECT_TRUE(achou) << "example frame section file without its materials group";
    o << "materials\nmate ex ey ez mix miy miz ro dil\n"
      << "1 " << E1 << " " << E2 << " " << E3 << " " << N12 << " " << N23 << " " << N13 << " 7.85e-9 " << DIL
      << "\n"
         "mate rgixy rgixz rgiyz\n"
      << "1 " << G12 << " " << G13 << " " << G23
      << "\n"
         "material of the triangles\nsection, materials\n1 1 1 1 1\n"
         "points of the stress-strain curves\nmaterial, additional points\n1 1\n"
         "material\n1\ndir x\n"
      << kCurvaX << "dir y\n" << kCurvaY << "dir z\n" << kCurvaZ;
    return o.str();
}

// 3 x 3 inverse by cofactors.
void inverse3(const double a[3][3], double r[3][3]) {
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
}

struct Case {
    bool casca;
    double s;  // trial stress along x
};

class MaterialPoint : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(MaterialPoint, UniaxialPointPastYieldMatchesTheHandCalculation) {
    const Case k = GetParam();
    testfiles::TempDir pasta(std::string("materials_leitura_") + (k.casca ? "casca" : "portico") +
                             (k.s > 0 ? "_t" : "_c"));
    auto cp = std::make_unique<Ctx>();
    Ctx& c = *cp;
    auto& md = c.mdl;
    c.io.set_folder(pasta.p.string());
    c.io.open_out(50, "saida");
    md.temperaturamax = 600;
    md.tempmin = 20;
    md.ng3 = 2;
    md.ng1 = 2;
    if (k.casca) {
        std::ofstream(pasta.p / "sec_casca.txt") << shell_section_text();
        c.io.open_in(30, "sec_casca.txt");
        md.nel = 1;
        shellsec::lecasca(c);
        md.isec.allocate(1);
        md.isec(1) = 1;
        allocate_shell_point_histories(c, 6);
    } else {
        std::ofstream(pasta.p / "sec_portico.txt") << frame_section_text();
        c.io.open_in(31, "sec_portico.txt");
        c.io.capture_console((pasta.p / "console").string());
        md.nelp = 1;
        md.npga = 7;
        model::qtri7a(md);
        c.pw().sf.allocate(10);
        c.pw().dsf.allocate(10, 2);
        framesec::leport(c);
        md.isecp.allocate(1);
        md.isecp(1) = 1;
        md.itport = 0;
        c.mat.hisp1.allocate(1, 200, md.ng1, 10);
        c.mat.hisp2.allocate(1, 200, md.ng1, 10);
        c.mat.eref_p.allocate(1, 200, md.ng1, 10, 6);
        c.mat.epn_p.allocate(1, 200, md.ng1, 10, 6);
        c.mat.alfn_p.allocate(1, 200, md.ng1, 10);
        c.mat.passo_p.allocate(1, 200, md.ng1, 10);
    }

    // Hand calculation. Compliance: each coupling -nu / (larger modulus of its pair).
    const double C3[3][3] = {{1 / E1, -N12 / E1, -N13 / E1}, {-N12 / E1, 1 / E2, -N23 / E2}, {-N13 / E1, -N23 / E2, 1 / E3}};
    double D3[3][3];
    inverse3(C3, D3);
    const double s = k.s;
    const double q[3] = {s * C3[0][0], s * C3[1][0], s * C3[2][0]};  // strain of the uniaxial trial stress
    // Criterion: the halved single-precision deviatoric form, threshold SY / sqrt 3, no linear part.
    const double a = 0.3333333432674408;
    // Hardening of the x curve of the branch, against plastic strain: E0 from the tensile first
    // point, the second point at plastic strain (e2 - e1) - (s2 - s1) / E0.
    const double e0 = 250 / 0.00125;
    const double s2 = s > 0 ? 300.0 : 400.0, e2 = s > 0 ? 0.02 : 0.03;
    const double H = (s2 - 250) / ((e2 - 0.00125) - (s2 - 250) / e0);

    // The point: the Green strain holds the thermal strain of 50 degrees above the middle.
    const double theta = DIL * 50;
    const double green[6] = {q[0] + theta, q[1] + theta, q[2] + theta, 0, 0, 0};
    c.drv.passo = 1;
    c.mat.law = 1;  // the return mapping
    auto evaluate = [&]() {
        if (k.casca)
            materials::evaluate_shell_point(c, 1, 1, 1, 1, 360.0, green);
        else
            materials::evaluate_frame_point(c, 1, 1, 1, 1, 360.0, green);
    };
    auto& mt = c.pw();
    // The step's first iteration: the point, elastic at the step's start, is evaluated
    // elastically (that iteration's strain next to a moved support is not one the step passes
    // through): the uniaxial trial stress itself, the elastic tangent, no plastic strain.
    c.drv.ia = 0;
    evaluate();
    EXPECT_NEAR(mt.tens(1), s, 1e-9 * std::fabs(s));
    for (int j = 2; j <= 9; ++j) EXPECT_NEAR(mt.tens(j), 0.0, 1e-9 * std::fabs(s)) << j;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(mt.dtan(i, j), D3[i - 1][j - 1], 1e-9 * E1) << i << j;
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(k.casca ? c.mat.eref_c(1, 1, 1, 1, j) : c.mat.eref_p(1, 1, 1, 1, j), 0.0) << j;
    EXPECT_EQ(k.casca ? c.mat.hisc2(1, 1, 1, 1) : c.mat.hisp2(1, 1, 1, 1), 0.0);
    // The next iteration at the same strain returns from the step's start.
    c.drv.ia = 1;
    evaluate();

    const double tol = 1e-9 * std::fabs(s);
    double S[3], ep[3];
    for (int j = 1; j <= 3; ++j) {
        S[j - 1] = mt.tens(j);
        ep[j - 1] = k.casca ? c.mat.eref_c(1, 1, 1, 1, j) : c.mat.eref_p(1, 1, 1, 1, j);
    }
    for (int j = 4; j <= 9; ++j) EXPECT_NEAR(mt.tens(j), 0.0, tol);
    // Stress: the elastic law about the plastic strain.
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        for (int j = 0; j < 3; ++j) v += D3[i][j] * (mt.epsgl(j + 1) - ep[j]);
        EXPECT_NEAR(S[i], v, tol) << i;
    }
    if (!k.casca) {
        // A frame fibre flows axially (and in shear), not across the member.
        EXPECT_EQ(ep[1], 0.0);
        EXPECT_EQ(ep[2], 0.0);
        EXPECT_GT(std::fabs(ep[0]), 0.0);
    }
    // Normality (shells): the plastic strain along M S, deviatoric.
    const double ms[3] = {a * (S[0] - 0.5 * S[1] - 0.5 * S[2]), a * (S[1] - 0.5 * S[0] - 0.5 * S[2]),
                          a * (S[2] - 0.5 * S[0] - 0.5 * S[1])};
    const double scale_ep = std::fabs(ep[0]);
    if (k.casca) {
        EXPECT_NEAR(ep[0] * ms[1] - ep[1] * ms[0], 0.0, 1e-7 * scale_ep * std::fabs(ms[0]));
        EXPECT_NEAR(ep[0] * ms[2] - ep[2] * ms[0], 0.0, 1e-7 * scale_ep * std::fabs(ms[0]));
        EXPECT_NEAR(ep[0] + ep[1] + ep[2], 0.0, 1e-7 * scale_ep);
    }
    // On the hardened surface: the equivalent stress sqrt(3 S M S) is the x curve's stress at the
    // accumulated plastic strain alpha, and the plastic work S : ep equals it times alpha.
    const double alpha = k.casca ? c.mat.hisc2(1, 1, 1, 1) : c.mat.hisp2(1, 1, 1, 1);
    const double seq = std::sqrt(3 * (S[0] * ms[0] + S[1] * ms[1] + S[2] * ms[2]));
    EXPECT_NEAR(seq, 250 + H * alpha, 1e-9 * 250);
    if (k.casca) {
        EXPECT_NEAR(S[0] * ep[0] + S[1] * ep[1] + S[2] * ep[2], seq * alpha, 1e-8 * seq * alpha);
    }
    EXPECT_NEAR(k.casca ? c.mat.hisc1(1, 1, 1, 1) : c.mat.hisp1(1, 1, 1, 1), seq, 1e-9 * seq);
    if (k.casca) {
        EXPECT_EQ(c.mat.dano(1, 1, 1, 1), alpha);
    }
    EXPECT_GT(alpha, 0.5 * (std::fabs(s) - 250) / e0);  // well past yield
    // The tangent is the consistent one: symmetric, and below the elastic one along x.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) EXPECT_NEAR(mt.dtan(i, j), mt.dtan(j, i), 1e-9 * E1);
    EXPECT_LT(mt.dtan(1, 1), D3[0][0]);
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialPoint,
                         ::testing::Values(Case{true, 625}, Case{true, -625}, Case{false, 625}, Case{false, -625}),
                         [](const auto& i) {
                             return std::string(i.param.casca ? "Shell" : "Frame") +
                                    (i.param.s > 0 ? "Tension" : "Compression");
                         });
