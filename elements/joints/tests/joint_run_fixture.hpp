// Whole runs of small frame models with joints: writes the model files of a frame of 4-node
// elements (the rectangular 0.2 m x 0.4 m steel section of the bundled frame example, with the
// Poisson ratios set to zero so that the closed forms of beam theory hold) and runs the analysis in
// the process, recording the state after every step.
#pragma once
#include <functional>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "elements/joints/tests/joint_fixture.hpp"

namespace jointrun {

using jointtest::Point;
using Xyz = std::array<double, 3>;

// One 4-node frame element: its node numbers, a 1-based index into the key nodes, an orientation
// code and four end-condition integers, written in that order under the incidence and
// end-condition captions.
struct Element {
    std::array<int, 4> nodes;
    int key, ori;
    int m1_first, m1_last, m2_first, m2_last;
};

// One load stage, written as its own block. The defaults give four steps of length 1 with beta
// 0.25 and gama 1.0; law holds eleven coefficients, zero unless set.
struct Stage {
    int npt = 4;
    double beta = 0.25, gama = 1.0, dt = 1.0;
    // Each codes vector should hold 12 entries, since write emits every entry and pairs each
    // restrained node with exactly 12 zero settlements.
    std::vector<std::pair<int, std::vector<int>>> restraints;  // node, 12 codes
    std::vector<std::pair<int, std::vector<double>>> loads;    // node, 12 values
    std::array<double, 11> law{};                              // of the nodal loads
};

struct FrameModel {
    std::vector<Xyz> nodes, keys;
    std::vector<Element> elements;
    std::vector<std::pair<int, std::vector<double>>> velocities;  // node, one value per parameter
    // Written as the stiffness of the single spring type in mola.txt.
    double k0 = 1e6;
    // Needs at least one point, since the segment count written is size() - 1 on an unsigned size.
    std::vector<Point> diagram;
    std::vector<Stage> stages;
    int itmax = 30;
    double tol = 1e-9;
    std::string control;  // the control file controle.txt, written when not empty

    void write(const std::filesystem::path& dir) const {
        if (!control.empty()) std::ofstream(dir / "controle.txt") << control;
        std::ostringstream p;
        const auto nn = nodes.size(), ne = elements.size();
        // The counts in the header come from the vectors' sizes, so each header always agrees with
        // the records written below it. The shell count is fixed at 0 and nfc is the number of
        // stages.
        p << "rdat1, rdat2\n0.0 1.0\nquer ler, itmax, itcasca, itport, temperaturamax, tempmin\n0 " << itmax
          << " 0 0 0.0 0.0\nnoel, ng, ng3, nprint\n4 7 3 1\nnotp, ng1, nelp, nkey\n4 3 " << ne << " "
          << keys.size() << "\nnnos, nel, nfc, tol, ngf, ngf1, ngf2\n"
          << nn << " 0 " << stages.size() << " " << tol << " 0 0 0\n";
        p << "nbc\n0\nnode, shell element, side code\nshell incidences\nelement, no1 ... no10\n"
             "nperfil\n0\nprofile list\nframe incidences\nelement, no1 ... no4, key node, orientation code\n";
        for (std::size_t e = 0; e < ne; ++e) {
            const auto& el = elements[e];
            p << e + 1 << " " << el.nodes[0] << " " << el.nodes[1] << " " << el.nodes[2] << " " << el.nodes[3] << " "
              << el.key << " " << el.ori << "\n";
        }
        p << "frame end conditions\nelement, m1 first, m1 last, m2 first, m2 last\n";
        for (std::size_t e = 0; e < ne; ++e) {
            const auto& el = elements[e];
            p << e + 1 << " " << el.m1_first << " " << el.m1_last << " " << el.m2_first << " " << el.m2_last << "\n";
        }
        // Set only after the header, so tol and itmax keep the default six significant digits.
        // Everything after this, stage parameters and laws included, gets 17 digits, so doubles
        // are written without loss.
        p.precision(17);
        p << "node coordinates\nno, x, y, z\n";
        for (std::size_t n = 0; n < nn; ++n)
            p << n + 1 << " " << nodes[n][0] << " " << nodes[n][1] << " " << nodes[n][2] << "\n";
        p << "key node coordinates\nno, x, y, z\n";
        for (std::size_t k = 0; k < keys.size(); ++k)
            p << k + 1 << " " << keys[k][0] << " " << keys[k][1] << " " << keys[k][2] << "\n";
        p << "shell section type and damping\nelement, section type, damping\n"
             "frame section type and damping\nelement, section type, damping\n";
        // Every element gets section type 1 and zero damping.
        for (std::size_t e = 0; e < ne; ++e) p << e + 1 << " 1 0.0\n";
        // The values of a node are written as given, with no fixed count: the tests pass 15 for a
        // node with a joint and 12 for the others.
        p << "nodes with initial velocity\n" << velocities.size() << "\nnode, velocities\n";
        for (const auto& [n, v] : velocities) {
            p << n;
            for (double x : v) p << " " << x;
            p << "\n";
        }
        p << "impact cube\ncentre, half edge\n-\n0.0 0.0 0.0 1000.0\n";
        int k = 0;
        for (const auto& s : stages) {
            ++k;
            // nnr is always 0, nnc is the number of loaded nodes and nnrp is the number of
            // restrained nodes.
            p << "stage " << k << ": nnr, nnc, npt, nnrp\n0 " << s.loads.size() << " " << s.npt << " "
              << s.restraints.size() << "\nbeta, gama, dt\n-\n" << s.beta << " " << s.gama << " " << s.dt << "\n";
            p << "restraints of shell nodes\n-\nrestraints of frame nodes\n-\n";
            for (const auto& [n, codes] : s.restraints) {
                p << n;
                for (int x : codes) p << " " << x;
                p << "\n";
            }
            p << "settlements of shell nodes\n-\nsettlements of frame nodes\n-\n";
            // The settlement block lists the same nodes, in the same order, as the restraint
            // block.
            for (const auto& r : s.restraints) {
                p << r.first;
                for (int i = 0; i < 12; ++i) p << " 0.0";
                p << "\n";
            }
            p << "time law of the base movement\n0 0 0 0 0 0 0 0 0 0 0\nnodal loads\n-\n";
            for (const auto& [n, v] : s.loads) {
                p << n;
                for (double x : v) p << " " << x;
                p << "\n";
            }
            p << "time law of the nodal loads\n";
            // Always eleven values, each followed by a space.
            for (double x : s.law) p << x << " ";
            p << "\nnodes with non-conservative loads\n0\n-\n-\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n"
                 "shell elements with distributed loads\n0\n-\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n"
                 "shell elements with non-conservative distributed loads\n0\n-\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n"
                 "frame elements with distributed loads\n0\n-\ntime law\n0 0 0 0 0 0 0 0 0 0 0\n";
        }
        // The temporary stream is flushed and closed at the end of this statement, before the next
        // file is built.
        std::ofstream(dir / "pavimento.txt") << p.str();

        std::ostringstream x;
        // Repeats the node count, the element incidences without key node or orientation, and the
        // coordinates in this file's own captions.
        x << " nnoex\n" << nn << "\n incidencia casca\n -\n incidencia portico\n -\n";
        for (std::size_t e = 0; e < ne; ++e) {
            const auto& el = elements[e];
            x << e + 1 << " " << el.nodes[0] << " " << el.nodes[1] << " " << el.nodes[2] << " " << el.nodes[3] << "\n";
        }
        x << " coordenadas\n -\n";
        x.precision(17);
        for (std::size_t n = 0; n < nn; ++n)
            x << n + 1 << " " << nodes[n][0] << " " << nodes[n][1] << " " << nodes[n][2] << "\n";
        std::ofstream(dir / "multex.txt") << x.str();

        std::ostringstream mo;
        mo.precision(17);
        // One spring type and one material whose segments join consecutive diagram points: three
        // points give two segments.
        mo << "springs\n1\n-\ntype, stiffness\n1 " << k0 << "\nmaterial, segments\n1 " << diagram.size() - 1
           << "\npoint, moment, rotation\n";
        for (std::size_t i = 0; i < diagram.size(); ++i)
            mo << i + 1 << " " << diagram[i].mom << " " << diagram[i].rot << "\n";
        std::ofstream(dir / "mola.txt") << mo.str();

        // The example's section with Poisson ratios of zero.
        std::ifstream in(std::string(SOURCE_DIR) + "/examples/frame-spring/sec_portico.txt");
        std::ostringstream s;
        std::string l;
        while (std::getline(in, l)) {
            if (l == "1 2.1e11 2.1e11 2.1e11 0.3 0.3 0.3 7850.0 1.2e-5") l = "1 2.1e11 2.1e11 2.1e11 0.0 0.0 0.0 7850.0 1.2e-5";
            // The shear modulus follows E / (2 (1 + nu)): 2.1e11 / 2.6 = 8.0769e10 with nu = 0.3,
            // and 2.1e11 / 2 = 1.05e11 with nu = 0.
            if (l == "1 8.076923076923077e10 8.076923076923077e10 8.076923076923077e10") l = "1 1.05e11 1.05e11 1.05e11";
            s << l << "\n";
        }
        std::ofstream(dir / "sec_portico.txt") << s.str();
    }
};

// Bending stiffness of the section about its axis across the 0.4 m depth, and its torsion-free
// axial data.
constexpr double kE = 2.1e11;
// b h^3 / 12 = 0.2 * 0.064 / 12 = 1.0667e-3 m^4, so kEI is about 2.24e8 N m^2.
constexpr double kI = 0.2 * 0.4 * 0.4 * 0.4 / 12.0;
constexpr double kEI = kE * kI;

// Parameters are 1-based, from 1 to 12: held({2, 3}) gives codes 0 1 1 0 0 0 0 0 0 0 0 0.
inline std::vector<int> held(std::initializer_list<int> params) {
    std::vector<int> v(12, 0);
    for (int p : params) v[p - 1] = 1;
    return v;
}
inline std::vector<int> all_held() { return std::vector<int>(12, 1); }
// Twelve values, all zero except the 1-based param.
inline std::vector<double> load(int param, double value) {
    std::vector<double> v(12, 0.0);
    v[param - 1] = value;
    return v;
}

// The state after every step of a run.
struct StepRecord {
    // A 0-based copy of the current values, which is why step_q subtracts 1 from the dof number.
    std::vector<double> qcur;
    std::vector<double> teta0;  // end-of-step angle of every item of every node, node by node
    int iterations = 0;         // Newton iterations of the step
};

// Writes or copies a model into its own temporary folder and runs the whole program in this
// process, gathering a StepRecord after each step through the output_step callback.
struct ModelRun {
    testfiles::TempDir dir{"jointrun"};
    Ctx c;
    int status = -1;
    // The callback gets only the Ctx, so it reaches steps through this pointer. The pointer is set
    // just for the run, so only one run may be in progress at a time.
    static inline std::vector<StepRecord>* sink = nullptr;
    std::vector<StepRecord> steps;

    // The angles are flattened node by node; nodes with no items add nothing, so entry 0 is the
    // first item of the first node that has any.
    static void record(Ctx& cx) {
        StepRecord r;
        r.qcur = cx.drv.qcur.raw();
        for (int n = 1; n <= cx.mdl.nnos; ++n)
            for (int j = 1; j <= cx.mdl.nitem(n); ++j) r.teta0.push_back(cx.jnt.teta0(n, j));
        r.iterations = cx.drv.ia;
        sink->push_back(std::move(r));
    }

    // False when the program installs no frame element or joint routines (a lost family: the tests
    // fail on it).
    static bool frame_built() {
        // A separate context, used only to inspect which routines get installed; it never runs.
        Ctx t;
        driver::install_program_routines(t);
        for (auto f : {driver::RoutineFamily::frame, driver::RoutineFamily::joints})
            if (!driver::missing_routines(t, f).empty()) return false;
        return true;
    }

    explicit ModelRun(const FrameModel& fm) {
        fm.write(dir.p);
        start();
    }
    // A bundled example, copied, and edited in its copy by `edit` (given the folder) when given.
    explicit ModelRun(const std::string& example,
                      const std::function<void(const std::filesystem::path&)>& edit = nullptr) {
        const auto src = std::filesystem::path(SOURCE_DIR) / "examples" / example;
        for (const auto& e : std::filesystem::directory_iterator(src))
            std::filesystem::copy_file(e.path(), dir.p / e.path().filename());
        // The edit sees the copied files before the run reads them.
        if (edit) edit(dir.p);
        start();
    }
    void start() {
        c.io.set_folder(dir.p.string());
        c.io.capture_console((dir.p / "console").string());
        sink = &steps;
        c.drv.rt.output_step = record;
        // Result files are not what these runs check: writers this build lacks write nothing.
        auto& w = c.drv.rt.writers;
        // Writers that are installed are kept; only the empty ones get a no-op, so the run never
        // calls an empty function.
        for (auto* r : {&w.dumpos, &w.wdesl, &w.wesfc1, &w.wesfc2, &w.wsecex, &w.wesfp1, &w.wesfp2})
            if (!*r) *r = [](Ctx&) {};
        // The program's exit status; the tests treat 0 as a full run.
        status = driver::run_program(c);
        sink = nullptr;
    }
    // qcur is indexed here by the dof number directly, while the recorded raw copy needs dof - 1.
    double q(int node, int param) const { return c.drv.qcur(c.mdl.dof(node, param)); }
    // The node's initial value of the parameter, so q(...) - q0(...) is a displacement.
    double q0(int node, int param) const { return c.mdl.q0(c.mdl.dof(node, param)); }
    double step_q(std::size_t step, int node, int param) const {
        return steps[step].qcur[c.mdl.dof(node, param) - 1];
    }
};

}  // namespace jointrun
