// The ParaView result files: the node orders of the Lagrange cells, the layout of the appended
// arrays, the control record, and whole runs whose files are read back by VTK's own XML reader
// (output/vtk/tests/read_with_vtk.py, Debian's python3-vtk9) and compared with the run: the
// positions of its position dumps, the counts and cell types, the collection's times, and the
// cubic triangle's ordering checked by the position VTK interpolates inside a curved element.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"
#include "driver/control_file.hpp"
#include "model/context.hpp"
#include "model/numerics.hpp"
#include "output/vtk/cell_orders.hpp"
#include "output/vtk/vtk_output.hpp"
#include "output/vtk/vtu_file.hpp"
#include "verification/mode_reader.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace fs = std::filesystem;
using testfiles::TempDir;

namespace {

// ---- the node orders

// VTK's point k of the cubic triangle lies at the element's node shell_vtk_order[k]: the element
// point (xi, eta) = (1 - r - s, r) of VTK's (r, s) is that node's, and the element's shape
// functions there are 1 at that node and 0 at the others.
TEST(VtkCellOrders, CubicTriangleMapTakesVtkPointsToTheElementNodes) {
    std::vector<int> seen(11, 0);
    PointWork w;
    w.sf.allocate(10);
    w.dsf.allocate(10, 2);
    for (int k = 0; k < 10; ++k) {
        const int node = vtkout::shell_vtk_order[static_cast<std::size_t>(k)];
        ++seen.at(static_cast<std::size_t>(node));
        const double r = vtkout::vtk_triangle_point[k][0], s = vtkout::vtk_triangle_point[k][1];
        double xi = 0, eta = 0;
        model::triangle_node_point(node, xi, eta);
        EXPECT_NEAR(xi, 1 - r - s, 1e-7) << "VTK point " << k;
        EXPECT_NEAR(eta, r, 1e-7) << "VTK point " << k;
        w.xi = 1 - r - s;
        w.eta = r;
        model::ftri10(w);
        for (int j = 1; j <= 10; ++j) EXPECT_NEAR(w.sf(j), j == node ? 1.0 : 0.0, 1e-12) << "VTK point " << k << ", N" << j;
    }
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(seen[static_cast<std::size_t>(n)], 1) << "element node " << n;
}

// A Lagrange curve takes its end nodes first, then the interior ones from the first end.
TEST(VtkCellOrders, CurveTakesItsEndsFirst) {
    const std::map<int, std::vector<int>> want = {{2, {1, 2}}, {3, {1, 3, 2}}, {4, {1, 4, 2, 3}}, {5, {1, 5, 2, 3, 4}}};
    for (const auto& [n, order] : want) {
        std::vector<int> got;
        for (int k = 0; k < n; ++k) got.push_back(vtkout::frame_vtk_node(k, n));
        EXPECT_EQ(got, order) << n << " nodes";
    }
}

// ---- the file layout

// Every appended array stands at its offset after the '_' as its byte count (64 bits) and bytes.
TEST(VtkFileLayout, AppendedArraysStandAtTheirOffsetsWithTheirByteCounts) {
    vtkout::VtuFile f(2, 1);
    const std::vector<double> x = {0, 0, 0, 1.5, -2.25, 1e-300};
    const std::vector<std::int64_t> conn = {0, 1};
    const std::vector<std::uint8_t> types = {3};
    f.add(vtkout::Section::points, "Points", 3, x);
    f.add(vtkout::Section::cells, "connectivity", 1, conn);
    f.add(vtkout::Section::cells, "types", 1, types);
    const std::string t = f.text();
    const std::size_t start = t.find("<AppendedData encoding=\"raw\">");
    ASSERT_NE(start, std::string::npos);
    const std::size_t data = t.find('_', start) + 1;
    struct Want {
        const char* name;
        const void* bytes;
        std::size_t size;
    };
    const Want want[] = {{"Points", x.data(), x.size() * 8}, {"connectivity", conn.data(), 16}, {"types", types.data(), 1}};
    for (const auto& wnt : want) {
        const std::size_t at = t.find(std::string("Name=\"") + wnt.name + "\"");
        ASSERT_NE(at, std::string::npos) << wnt.name;
        const std::size_t o = t.find("offset=\"", at) + 8;
        const std::size_t offset = std::stoul(t.substr(o));
        std::uint64_t n = 0;
        std::memcpy(&n, t.data() + data + offset, 8);
        EXPECT_EQ(n, wnt.size) << wnt.name;
        EXPECT_EQ(std::memcmp(t.data() + data + offset + 8, wnt.bytes, wnt.size), 0) << wnt.name;
    }
    EXPECT_NE(t.find("header_type=\"UInt64\""), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 11), "</VTKFile>\n");
}

// ---- the control record

TEST(VtkControl, RecordSetsTheIntervalOrStopsAtItsLine) {
    struct Case {
        const char* text;
        int every;            // the interval set (when no message)
        const char* message;  // part of the message of a record refused
    };
    const Case cases[] = {
        {"vtk none", 0, nullptr},
        {"VTK All", 1, nullptr},
        {"vtk every 3", 3, nullptr},
        {"vtk every 0", 0, "controle.txt, line 1: vtk: expected the interval in output steps (an integer of 1 or more)"},
        {"vtk every", 0, "expected the interval in output steps after every"},
        {"vtk every 2.5", 0, "found '2.5'"},
        {"vtk sometimes", 0, "expected none, all or every as value 1, found 'sometimes'"},
        {"vtk none 2", 0, "expected nothing after none"},
        {"vtk", 0, "expected none, all or every and an interval after the keyword, found 0 values"},
        {"vtk all\nvtk every 2", 0, "controle.txt, line 2: vtk: a second vtk record; the first stands at line 1"},
    };
    for (const auto& k : cases) {
        Ctx c;
        const auto records = driver::parse_control_text(k.text, "controle.txt");
        try {
            for (const auto& r : records) vtkout::take_vtk_record(c, r);
            EXPECT_EQ(k.message, nullptr) << k.text << ": taken";
            EXPECT_EQ(c.vtk.every, k.every) << k.text;
        } catch (const fort::InputError& e) {
            ASSERT_NE(k.message, nullptr) << k.text << ": " << e.what();
            EXPECT_TRUE(testfiles::has(e.what(), k.message)) << e.what();
        }
    }
}

// ---- the collection on a disk that fills

// An entry that the disk refuses part way (a file-size limit 20 bytes past the collection's
// size, in a copy of the test process) leaves the collection as it was, its earlier entries
// closed, and stops naming it; without the limit the entry goes in before the closing lines.
TEST(VtkCollection, EntryRefusedByTheDiskLeavesTheEarlierEntriesClosed) {
    TempDir d("vtk_pvd");
    const fs::path pvd = d.p / "results.pvd";
    vtkout::VtkState s;
    s.entries = {{1, 0.5, "results/step_000001.vtu"}};
    vtkout::write_collection(pvd.string(), s);
    const std::string before = testfiles::read_text(pvd);
    ASSERT_TRUE(testfiles::has(before, "timestep=\"0.5\"")) << before;
    s.entries.push_back({2, 1.0, "results/step_000002.vtu"});
    const auto end = testfiles::run_forked(d.p / "err", [&] {
        const rlim_t limit = before.size() + 20;
        const struct rlimit l = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
        ::signal(SIGXFSZ, SIG_IGN);
        try {
            vtkout::append_to_collection(pvd.string(), s);
        } catch (const fort::FatalStop& e) {
            const std::string m = std::string(e.what()) + "\n";
            (void)!::write(2, m.data(), m.size());
            ::_exit(3);
        }
        ::_exit(0);
    });
    EXPECT_EQ(end.status, 3);
    EXPECT_TRUE(testfiles::has(testfiles::read_text(d.p / "err"), "cannot write to results.pvd: File too large"))
        << testfiles::read_text(d.p / "err");
    EXPECT_EQ(testfiles::read_text(pvd), before);
    vtkout::append_to_collection(pvd.string(), s);
    const std::string after = testfiles::read_text(pvd);
    EXPECT_TRUE(testfiles::has(after, "timestep=\"0.5\" group=\"\" part=\"0\" file=\"results/step_000001.vtu\"/>\n"
                                      "    <DataSet timestep=\"1\" group=\"\" part=\"0\" file=\"results/step_000002.vtu\"/>\n"
                                      "  </Collection>\n</VTKFile>\n"))
        << after;
}

#ifdef SOLVER_EXE

// ---- whole runs read back by VTK

// What read_with_vtk.py printed about a run's files.
struct Read {
    int status = -1;
    std::string text;
    std::vector<std::pair<double, std::string>> entries;  // timestep, file
    std::vector<int> exists;
    std::map<std::string, std::pair<long, long>> counts;  // file: points, cells
    std::map<std::string, std::string> vectors;           // file: point vectors
    std::map<std::string, std::vector<int>> types;        // file: cell types
    std::map<std::string, std::vector<std::array<double, 3>>> positions;
    std::map<std::string, std::vector<std::string>> arrays;  // file: "kind name components"
    std::map<std::string, std::map<std::string, double>> fields;
    std::vector<std::array<double, 3>> locations;
    // file: array name: the values of every tuple, one after another (from "values" lines)
    std::map<std::string, std::map<std::string, std::vector<double>>> values;
};

// dir: a run's folder (its results.pvd) or a collection file in it.
Read read_with_vtk(const fs::path& what, const fs::path& queries = {}) {
    const fs::path script = fs::path(SOURCE_DIR) / "output/vtk/tests/read_with_vtk.py";
    const fs::path dir = what.extension() == ".pvd" ? what.parent_path() : what;
    const fs::path out = dir / "vtk_read.txt";
    const std::string cmd = "/usr/bin/python3 " + script.string() + " " + what.string() + " " +
                            (queries.empty() ? "" : queries.string()) + " > " + out.string() + " 2> " +
                            (dir / "vtk_read.err").string();
    Read r;
    r.status = std::system(cmd.c_str());
    r.text = testfiles::read_text(out) + testfiles::read_text(dir / "vtk_read.err");
    std::string file;
    for (const auto& l : testfiles::read_lines(out)) {
        std::istringstream s(l);
        std::string what;
        s >> what;
        if (what == "entry") {
            double t = 0;
            std::string f;
            int e = 0;
            s >> t >> f >> e;
            r.entries.emplace_back(t, f);
            r.exists.push_back(e);
        } else if (what == "file") {
            long p = 0, c = 0;
            std::string v;
            s >> file >> p >> c >> v;
            r.counts[file] = {p, c};
            r.vectors[file] = v;
        } else if (what == "type") {
            int i = 0, t = 0;
            s >> i >> t;
            r.types[file].push_back(t);
        } else if (what == "position") {
            int i = 0;
            std::array<double, 3> x{};
            s >> i >> x[0] >> x[1] >> x[2];
            r.positions[file].push_back(x);
        } else if (what == "array") {
            std::string kind, name, comps;
            s >> kind >> name >> comps;
            r.arrays[file].push_back(kind + " " + name + " " + comps);
        } else if (what == "field") {
            std::string name;
            double v = 0;
            s >> name >> v;
            r.fields[file][name] = v;
        } else if (what == "values") {
            std::string name;
            s >> name;
            std::replace(name.begin(), name.end(), '+', ' ');
            double v = 0;
            auto& to = r.values[file][name];
            while (s >> v) to.push_back(v);
        } else if (what == "location") {
            std::string f;
            int cell = 0;
            double rr = 0, ss = 0;
            std::array<double, 3> x{};
            s >> f >> cell >> rr >> ss >> x[0] >> x[1] >> x[2];
            r.locations.push_back(x);
        }
    }
    return r;
}

bool has_array(const Read& r, const std::string& file, const std::string& entry) {
    for (const auto& a : r.arrays.at(file))
        if (a == entry) return true;
    return false;
}

// A cylindrical panel (radius 1, 0.8 rad by 1 along its axis y, 2 x 1 cells) clamped along
// y = 0 and pulled at its other edge, three static steps, output at every step, ParaView files at
// every other one: steps 1 and 3 at times 1 and 3 (dt 1).
TEST(VtkRun, CurvedShellFilesMatchTheRunAndTheCubicMap) {
    TempDir d("vtk_run");
    verify::Lattice lat{2, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [](double s, double t) {
        return verify::Vec3{std::sin(0.8 * s), t, std::cos(0.8 * s)};
    });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    verify::Stage st;
    st.npt = 3;
    st.gama = 1.0;
    st.dt = 1.0;
    st.ccarga[1] = 1.0 / 3.0;  // f(t) = t / 3
    for (int i = 0; i < lat.ni(); ++i) verify::add_fix(st.shell_fix, lat.node(i, 0), verify::held_slots({1, 2, 3, 5, 6, 7}));
    for (int i = 0; i < lat.ni(); ++i) {
        std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
        v[2] = -1e-3;
        v[1] = 5e-4;
        st.loads[lat.node(i, lat.nj() - 1)] = v;
    }
    m.stages = {st};
    verify::write_model(d.p, m);
    verify::ShellSections sec;
    sec.types = {{verify::ShellLayer{0.02, 0.0, 1}}};
    sec.materials = {verify::isotropic_shell(1e5, 0.3)};
    verify::write_shell_sections(d.p, sec);
    testfiles::write_lines(d.p / "controle.txt", {"# ParaView files of every other output step", "vtk every 2"});
    const auto run = verify::run_solver(SOLVER_EXE, d.p);
    ASSERT_EQ(run.status, 0) << run.console;

    // Queries: every element at four parametric points, one inside near each corner and the centre.
    const double rs[4][2] = {{0.1, 0.2}, {0.7, 0.1}, {0.15, 0.6}, {1.0 / 3.0, 1.0 / 3.0}};
    std::vector<std::string> q;
    for (std::size_t e = 0; e < m.shells.size(); ++e)
        for (const auto& p : rs) {
            char b[160];
            std::snprintf(b, sizeof b, "results/step_000003.vtu %zu %.17g %.17g", e, p[0], p[1]);
            q.push_back(b);
        }
    testfiles::write_lines(d.p / "queries.txt", q);
    const Read r = read_with_vtk(d.p, d.p / "queries.txt");
    ASSERT_EQ(r.status, 0) << r.text;

    // The collection: steps 1 and 3 at their times, files present.
    ASSERT_EQ(r.entries.size(), 2u) << r.text;
    EXPECT_EQ(r.entries[0].first, 1.0);
    EXPECT_EQ(r.entries[1].first, 3.0);
    EXPECT_EQ(r.entries[0].second, "results/step_000001.vtu");
    EXPECT_EQ(r.entries[1].second, "results/step_000003.vtu");
    EXPECT_EQ(r.exists, (std::vector<int>{1, 1}));
    EXPECT_FALSE(fs::exists(d.p / "results/step_000002.vtu"));

    const int nnos = static_cast<int>(m.nodes.size());
    const auto dumps = verify::read_dumps(d.p / "saida", nnos);
    ASSERT_EQ(dumps.size(), 3u);
    for (const auto& [file, step] : std::vector<std::pair<std::string, int>>{{"results/step_000001.vtu", 1}, {"results/step_000003.vtu", 3}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(r.counts.at(file), (std::pair<long, long>{nnos, static_cast<long>(m.shells.size())}));
        EXPECT_EQ(r.vectors.at(file), "Displacement");
        for (const int t : r.types.at(file)) EXPECT_EQ(t, 69);
        // Reference points plus displacement: the positions of saida's dump (F27.9: 1e-9).
        const auto& pos = r.positions.at(file);
        ASSERT_EQ(pos.size(), static_cast<std::size_t>(nnos));
        double moved = 0;
        for (int n = 1; n <= nnos; ++n)
            for (int j = 0; j < 3; ++j) {
                const double want = dumps[static_cast<std::size_t>(step - 1)].values[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(j)];
                EXPECT_NEAR(pos[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(j)], want, 1.5e-9) << "node " << n;
                const double x0 = j == 0 ? m.nodes[n - 1].x : j == 1 ? m.nodes[n - 1].y : m.nodes[n - 1].z;
                moved = std::max(moved, std::fabs(want - x0));
            }
        EXPECT_GT(moved, 1e-4) << "the panel moves";
        EXPECT_EQ(r.fields.at(file).at("Step"), step);
        EXPECT_EQ(r.fields.at(file).at("Time"), step);
        for (const char* a : {"point Director 3", "point Thickness 1", "point normalx 1", "point momentoxz 1", "point e1 3",
                              "point n 3", "cell ElementNumber 1", "cell SectionType 1", "cell LayerCount 1"})
            EXPECT_TRUE(has_array(r, file, a)) << a;
        EXPECT_FALSE(has_array(r, file, "point Velocity 3")) << "a static stage";
    }

    // The cubic map: VTK's interpolation of the reference points at (r, s) equals the element's own
    // at (xi, eta) = (1 - r - s, r), on a surface where the map is not affine.
    ASSERT_EQ(r.locations.size(), m.shells.size() * 4) << r.text;
    PointWork w;
    w.sf.allocate(10);
    w.dsf.allocate(10, 2);
    std::size_t at = 0;
    double curvature_offset = 0;
    for (std::size_t e = 0; e < m.shells.size(); ++e)
        for (const auto& p : rs) {
            w.xi = 1 - p[0] - p[1];
            w.eta = p[0];
            model::ftri10(w);
            std::array<double, 3> want{}, flat{};
            for (int k = 1; k <= 10; ++k) {
                const auto& x = m.nodes[static_cast<std::size_t>(m.shells[e][static_cast<std::size_t>(k - 1)] - 1)];
                want[0] += w.sf(k) * x.x;
                want[1] += w.sf(k) * x.y;
                want[2] += w.sf(k) * x.z;
            }
            // The affine map through the corners 1, 4, 10 alone, to show the points are off it.
            const double bary[3] = {w.xi, w.eta, 1 - w.xi - w.eta};
            const int corner[3] = {1, 4, 10};
            for (int k = 0; k < 3; ++k) {
                const auto& x = m.nodes[static_cast<std::size_t>(m.shells[e][static_cast<std::size_t>(corner[k] - 1)] - 1)];
                flat[0] += bary[k] * x.x;
                flat[1] += bary[k] * x.y;
                flat[2] += bary[k] * x.z;
            }
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(r.locations[at][static_cast<std::size_t>(j)], want[static_cast<std::size_t>(j)], 1e-12)
                    << "element " << e + 1 << " at (" << p[0] << ", " << p[1] << ")";
                curvature_offset = std::max(curvature_offset, std::fabs(want[static_cast<std::size_t>(j)] - flat[static_cast<std::size_t>(j)]));
            }
            ++at;
        }
    EXPECT_GT(curvature_offset, 1e-3) << "the elements are curved";
}

// A flat square plate of 1 x 1 cells clamped along y = 0, pulled along y at its other edge, the
// load reaching its value at the end of each stage; stages of npt steps of dt each.
verify::Model pulled_plate(const std::vector<std::pair<int, double>>& stages, int nprint) {
    verify::Lattice lat{1, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [](double s, double t) { return verify::Vec3{s, t, 0.0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.nprint = nprint;
    for (const auto& [npt, dt] : stages) {
        verify::Stage st;
        st.npt = npt;
        st.gama = 1.0;
        st.dt = dt;
        st.ccarga[0] = 1.0;
        if (m.stages.empty())
            for (int i = 0; i < lat.ni(); ++i) verify::add_fix(st.shell_fix, lat.node(i, 0), verify::held_slots({1, 2, 3, 5, 6, 7}));
        for (int i = 0; i < lat.ni(); ++i) {
            std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
            v[1] = 1e-3 * static_cast<double>(m.stages.size() + 1);
            st.loads[lat.node(i, lat.nj() - 1)] = v;
        }
        m.stages.push_back(st);
    }
    return m;
}

// The collection's times: the stages' times follow one another (1 step of dt 1, then 2 of dt 0.5:
// 1, 1.5, 2); where a stage passes without an output step (nprint 3: the second stage's one step
// is step 2), its length in time is not known and the files are listed by step (1 and 3), each
// file keeping its stage's time.
TEST(VtkRun, CollectionTimesFollowTheStagesOrTheStepsWhereAStageIsUnseen) {
    struct Case {
        std::vector<std::pair<int, double>> stages;
        int nprint;
        std::vector<double> times;
        std::vector<std::string> files;
        std::vector<double> stage_times;
    };
    const Case cases[] = {
        {{{1, 1.0}, {2, 0.5}}, 1, {1.0, 1.5, 2.0}, {"results/step_000001.vtu", "results/step_000002.vtu", "results/step_000003.vtu"}, {1.0, 0.5, 1.0}},
        {{{1, 1.0}, {1, 1.0}, {2, 0.25}}, 3, {1.0, 3.0}, {"results/step_000001.vtu", "results/step_000003.vtu"}, {1.0, 0.25}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("nprint " + std::to_string(k.nprint));
        TempDir d("vtk_times");
        const verify::Model m = pulled_plate(k.stages, k.nprint);
        verify::write_model(d.p, m);
        verify::ShellSections sec;
        sec.types = {{verify::ShellLayer{0.05, 0.0, 1}}};
        sec.materials = {verify::isotropic_shell(1e5, 0.3)};
        verify::write_shell_sections(d.p, sec);
        const auto run = verify::run_solver(SOLVER_EXE, d.p);
        ASSERT_EQ(run.status, 0) << run.console;
        const Read r = read_with_vtk(d.p);
        ASSERT_EQ(r.status, 0) << r.text;
        ASSERT_EQ(r.entries.size(), k.times.size()) << r.text;
        for (std::size_t i = 0; i < k.times.size(); ++i) {
            EXPECT_DOUBLE_EQ(r.entries[i].first, k.times[i]);
            EXPECT_EQ(r.entries[i].second, k.files[i]);
            EXPECT_DOUBLE_EQ(r.fields.at(k.files[i]).at("StageTime"), k.stage_times[i]);
        }
    }
}

// Layer stresses against the closed form: a symmetric laminate of three layers (outer ones 0.01
// thick of E 1e5, the middle one 0.03 of E 3e5, all nu 0.3) stretched along y by an edge force
// F = 1.1 per unit width (consistent loads 1/8, 3/8, 3/8, 1/8 on the edge's nodes), free to
// contract across: every layer strains by eps = F / sum(E t) = 1e-4, so S22 = E eps is 10 in the
// outer layers and 30 in the middle one at every point, S11 = S33 = S12 = 0; N22 (normaly) is F.
TEST(VtkRun, LayerStressesOfAStretchedLaminate) {
    TempDir d("vtk_layers");
    verify::Lattice lat{1, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [](double s, double t) { return verify::Vec3{s, t, 0.0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    verify::Stage st;
    st.ccarga[0] = 1.0;
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i) verify::add_fix(st.shell_fix, lat.node(i, j), verify::held_slots({3}));
    for (int i = 0; i < lat.ni(); ++i) verify::add_fix(st.shell_fix, lat.node(i, 0), verify::held_slots({2}));
    verify::add_fix(st.shell_fix, lat.node(0, 0), verify::held_slots({1}));
    const double F = 1.1, share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    for (int i = 0; i < lat.ni(); ++i) {
        std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
        v[1] = F * share[i];
        st.loads[lat.node(i, lat.nj() - 1)] = v;
    }
    m.stages = {st};
    verify::write_model(d.p, m);
    verify::ShellSections sec;
    sec.types = {{verify::ShellLayer{0.01, -0.02, 1}, verify::ShellLayer{0.03, 0.0, 2}, verify::ShellLayer{0.01, 0.02, 1}}};
    sec.materials = {verify::isotropic_shell(1e5, 0.3), verify::isotropic_shell(3e5, 0.3)};
    verify::write_shell_sections(d.p, sec);
    const auto run = verify::run_solver(SOLVER_EXE, d.p);
    ASSERT_EQ(run.status, 0) << run.console;
    const Read r = read_with_vtk(d.p);
    ASSERT_EQ(r.status, 0) << r.text;
    const std::string file = "results/step_000001.vtu";
    const auto& v = r.values.at(file);
    const std::size_t nn = m.nodes.size();
    for (int l = 1; l <= 3; ++l)
        for (int j = 1; j <= 3; ++j) {
            const std::string name = "stress layer " + std::to_string(l) + " point " + std::to_string(j);
            ASSERT_TRUE(v.count(name)) << name;
            const auto& a = v.at(name);
            ASSERT_EQ(a.size(), 6 * nn) << name;
            const double want = l == 2 ? 30.0 : 10.0;
            for (std::size_t n = 0; n < nn; ++n) {
                EXPECT_NEAR(a[6 * n + 1], want, 2e-3 * want) << name << ", node " << n + 1;
                for (const int t : {0, 2, 3}) EXPECT_NEAR(a[6 * n + static_cast<std::size_t>(t)], 0.0, 2e-3 * want) << name << ", node " << n + 1 << ", component " << t;
            }
        }
    EXPECT_FALSE(v.count("stress layer 4 point 1"));
    for (const double n22 : v.at("normaly")) EXPECT_NEAR(n22, F, 2e-3 * F);
    // The section's thickness 0.05 and its director, the plate's normal (0, 0, 1), strained by
    // 1e-4; the axes of the lists e1 = x (the layers' material direction) and n = z.
    for (const double t : v.at("Thickness")) EXPECT_NEAR(t, 0.05, 1e-3 * 0.05);
    const std::vector<std::pair<const char*, std::array<double, 3>>> vectors = {
        {"Director", {0, 0, 1}}, {"e1", {1, 0, 0}}, {"n", {0, 0, 1}}};
    for (const auto& [name, want] : vectors) {
        const auto& a = v.at(name);
        ASSERT_EQ(a.size(), 3 * nn) << name;
        for (std::size_t n = 0; n < nn; ++n)
            for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(a[3 * n + j], want[j], 1e-3) << name << ", node " << n + 1;
    }
    // The supports hold the laminate against the edge force: their reactions sum to -F along y and
    // to nothing along x and z (to the force of the step's last correction), at a load factor of 1 (a
    // load-controlled stage).
    const auto& reaction = v.at("Reaction");
    ASSERT_EQ(reaction.size(), 3 * nn);
    double sum[3] = {0, 0, 0};
    for (std::size_t n = 0; n < nn; ++n)
        for (std::size_t j = 0; j < 3; ++j) sum[j] += reaction[3 * n + j];
    EXPECT_NEAR(sum[0], 0.0, 1e-4 * F);
    EXPECT_NEAR(sum[1], -F, 1e-4 * F);
    EXPECT_NEAR(sum[2], 0.0, 1e-4 * F);
    EXPECT_EQ(r.fields.at(file).at("LoadFactor"), 1.0);
}

// The frame example: Lagrange curves of its elements, positions of the run, the frame lists and
// their axes, times that grow; its joint item (a spring at the corner, node 4) as a vertex cell
// whose rotation at the end of step N is the "detet" that saida prints at the start of step
// N + 1 (the angle of the step's final positions) within the step's last Newton increment (the
// spring's rotation is that of its last evaluation in the step: 1e-15 apart in the elastic
// steps, up to 5e-7 in the plastic ones), and whose moment follows the spring's law by hand:
// on loading past the largest rotation so far the diagram's moment (k0 1e6 up to 1e4 at 0.01,
// then 5e4 per radian), on unloading from that peak elastically, M = M_peak + k0 (rotation -
// rotation_peak).
TEST(VtkRun, FrameExampleFilesMatchTheRun) {
    TempDir d("vtk_frame");
    testfiles::copy_example(d.p, "frame-spring");
    const auto run = verify::run_solver(SOLVER_EXE, d.p);
    ASSERT_EQ(run.status, 0) << run.console;
    const Read r = read_with_vtk(d.p);
    ASSERT_EQ(r.status, 0) << r.text;
    ASSERT_FALSE(r.entries.empty());
    const std::string file = r.entries.back().second;
    const auto& types = r.types.at(file);
    ASSERT_EQ(types.size(), 3u) << "two frame elements and a joint item";
    EXPECT_EQ(types, (std::vector<int>{68, 68, 1}));
    const long nnos = r.counts.at(file).first;
    const auto dumps = verify::read_dumps(d.p / "saida", static_cast<int>(nnos));
    ASSERT_EQ(dumps.size(), r.entries.size());
    const auto& pos = r.positions.at(file);
    for (long n = 1; n <= nnos; ++n)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(pos[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(j)],
                        dumps.back().values[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(j)], 1.5e-9);
    for (const char* a : {"point normal 1", "point fletor1 1", "point torcor 1", "point t 3", "point vm 3", "point vn 3"})
        EXPECT_TRUE(has_array(r, file, a)) << a;
    // Times grow with the steps.
    for (std::size_t k = 1; k < r.entries.size(); ++k) EXPECT_GT(r.entries[k].first, r.entries[k - 1].first);
    // saida's detet lines, one at the start of every step.
    std::vector<double> detet;
    for (const auto& l : testfiles::read_lines(d.p / "saida"))
        if (l.find("detet=") != std::string::npos) detet.push_back(std::stod(l.substr(l.find('=') + 1)));
    ASSERT_EQ(detet.size(), r.entries.size());
    double peak = 0, peak_moment = 0;  // the rotation of largest size so far (one sense here) and its moment
    bool unloaded = false;
    for (std::size_t k = 0; k < r.entries.size(); ++k) {
        const auto& v = r.values.at(r.entries[k].second);
        ASSERT_EQ(v.at("ElementKind"), (std::vector<double>{1, 1, 3}));
        const double th = v.at("JointRotation")[2], mo = v.at("JointMoment")[2];
        if (k + 1 < r.entries.size()) {
            EXPECT_NEAR(th, detet[k + 1], 1e-6) << "step " << k + 1;
        }
        const double a = std::fabs(th), sense = th < 0 ? -1 : 1;
        double want = 0;
        if (a >= std::fabs(peak)) {
            want = sense * (a <= 0.01 ? 1e6 * a : 1e4 + 5e4 * (a - 0.01));
            peak = th;
            peak_moment = want;
        } else {
            want = peak_moment + 1e6 * (th - peak);
            unloaded = true;
        }
        EXPECT_NEAR(mo, want, 1e-6 * std::max(1.0, std::fabs(want))) << "step " << k + 1 << ", rotation " << th;
    }
    EXPECT_GT(std::fabs(peak), 0.01) << "the spring yields";
    EXPECT_TRUE(unloaded);
}

// A file that the disk refuses stops the run naming it; no file of that name is left, and the
// collection lists only the files written whole. The temporary name of the step's file is made a
// link to /dev/full, which refuses every write ("No space left on device").
TEST(VtkRun, FullDiskStopsTheRunWithoutAHalfWrittenFile) {
    for (const int step : {1, 2}) {
        SCOPED_TRACE("step " + std::to_string(step));
        TempDir d("vtk_full");
        testfiles::copy_example(d.p, "shell-plate");
        fs::create_directory(d.p / "results");
        char name[64];
        std::snprintf(name, sizeof name, "results/step_%06d.vtu", step);
        fs::create_symlink("/dev/full", d.p / (std::string(name) + ".part"));
        const auto e = testfiles::run_child(d.p, SOLVER_EXE);
        EXPECT_NE(e.status, 0);
        const std::string err = testfiles::read_text(d.p / "console.err");
        EXPECT_TRUE(testfiles::has(err, std::string("cannot write to ") + name + ": No space left on device")) << err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(d.p / name)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(d.p / (std::string(name) + ".part"))));
        if (step == 1) {
            EXPECT_FALSE(fs::exists(d.p / "results.pvd"));
        } else {
            const Read r = read_with_vtk(d.p);
            ASSERT_EQ(r.status, 0) << r.text;
            ASSERT_EQ(r.entries.size(), 1u);
            EXPECT_EQ(r.entries[0].second, "results/step_000001.vtu");
        }
    }
}

// A dynamic stage's velocities: the shell plate example (Newmark beta 0.25, gama 0.5, dt 0.01,
// from rest) has v1 = 2 u1 / dt and v2 = 2 (u2 - u1) / dt - v1 at every node, the trapezoidal
// rule's relation of the steps' displacements u (written beside them in the files).
TEST(VtkRun, DynamicStageVelocitiesFollowTheTrapezoidalRule) {
    TempDir d("vtk_dynamic");
    testfiles::copy_example(d.p, "shell-plate");
    ASSERT_EQ(verify::run_solver(SOLVER_EXE, d.p).status, 0);
    const Read r = read_with_vtk(d.p);
    ASSERT_EQ(r.status, 0) << r.text;
    ASSERT_EQ(r.entries.size(), 2u);
    const auto& s1 = r.values.at("results/step_000001.vtu");
    const auto& s2 = r.values.at("results/step_000002.vtu");
    const auto &u1 = s1.at("Displacement"), &v1 = s1.at("Velocity"), &u2 = s2.at("Displacement"), &v2 = s2.at("Velocity");
    ASSERT_EQ(u1.size(), 48u);
    const double dt = 0.01;
    double vmax = 0;
    for (std::size_t i = 0; i < u1.size(); ++i) {
        const double w1 = 2 * u1[i] / dt, w2 = 2 * (u2[i] - u1[i]) / dt - v1[i];
        EXPECT_NEAR(v1[i], w1, 1e-9 * (1 + std::fabs(w1))) << "component " << i;
        EXPECT_NEAR(v2[i], w2, 1e-9 * (1 + std::fabs(w2))) << "component " << i;
        vmax = std::max(vmax, std::fabs(v2[i]));
    }
    EXPECT_GT(vmax, 1e-3) << "the plate moves";
}

// "vtk none": no collection and no step file; every text result (saida with its position dumps
// included) is the same bytes as with the files written, on a shell and a frame example.
TEST(VtkRun, NoneWritesNoFileAndLeavesTheTextResultsAlone) {
    for (const char* example : {"shell-plate", "frame-spring"}) {
        SCOPED_TRACE(example);
        TempDir a("vtk_none"), b("vtk_all");
        for (const auto* d : {&a, &b}) testfiles::copy_example(d->p, example);
        testfiles::write_lines(a.p / "controle.txt", {"vtk none"});
        // The files of an earlier run go; a file of the user's in the folder stays.
        fs::create_directory(a.p / "results");
        for (const char* f : {"results.pvd", "results/step_000099.vtu", "results/notes.txt"})
            testfiles::write_lines(a.p / f, {"from before"});
        ASSERT_EQ(verify::run_solver(SOLVER_EXE, a.p).status, 0);
        ASSERT_EQ(verify::run_solver(SOLVER_EXE, b.p).status, 0);
        EXPECT_FALSE(fs::exists(a.p / "results.pvd"));
        EXPECT_FALSE(fs::exists(a.p / "results/step_000099.vtu"));
        EXPECT_TRUE(fs::exists(a.p / "results/notes.txt"));
        EXPECT_TRUE(fs::exists(b.p / "results.pvd"));
        for (const char* f : {"saida", "desnov.txt", "esforcos1.txt", "esforcos2.txt", "esfport1.txt", "esfport2.txt", "fort.500"}) {
            EXPECT_EQ(fs::exists(a.p / f), fs::exists(b.p / f)) << f;
            EXPECT_EQ(testfiles::read_text(a.p / f), testfiles::read_text(b.p / f)) << f;
        }
    }
}


// The modes of "frequencies 3" on the pulled plate (clamped along y = 0, density 1) as their own
// collection: modes.pvd lists modes/mode_1..3.vtu at timesteps 1, 2, 3, each on the step files'
// grid (2 cubic triangles, 16 points), its Mode (the point vectors) and DirectorChange the mode
// file's translations and director parameters to their printed digits and its Frequency the
// printed frequency. With "vtk none" the mode file alone is written.
TEST(VtkRun, ModesOfAFrequencyAnalysisAsACollectionOfTheirOwn) {
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "vtk none" : "vtk all");
        TempDir d("vtk_modes");
        verify::write_model(d.p, pulled_plate({{1, 1.0}}, 1));
        verify::ShellSections sec;
        sec.types = {{verify::ShellLayer{0.05, 0.0, 1}}};
        sec.materials = {verify::isotropic_shell(1e5, 0.3, 1.0)};
        verify::write_shell_sections(d.p, sec);
        testfiles::write_lines(d.p / "controle.txt", {none ? "vtk none" : "vtk all", "frequencies 3"});
        const auto run = verify::run_solver(SOLVER_EXE, d.p);
        ASSERT_EQ(run.status, 0) << run.console;
        const auto modes = verify::read_modes(d.p / "modes.txt");
        ASSERT_EQ(modes.size(), 3u);
        if (none) {
            EXPECT_FALSE(fs::exists(d.p / "modes.pvd"));
            EXPECT_FALSE(fs::exists(d.p / "modes"));
            continue;
        }
        const Read r = read_with_vtk(d.p / "modes.pvd");
        ASSERT_EQ(r.status, 0) << r.text;
        ASSERT_EQ(r.entries.size(), 3u) << r.text;
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE("mode " + std::to_string(k));
            const auto i = static_cast<std::size_t>(k - 1);
            const std::string file = "modes/mode_" + std::to_string(k) + ".vtu";
            EXPECT_EQ(r.entries[i].first, k);
            EXPECT_EQ(r.entries[i].second, file);
            EXPECT_EQ(r.exists[i], 1);
            EXPECT_EQ(r.counts.at(file), (std::pair<long, long>{16, 2}));
            EXPECT_EQ(r.types.at(file), (std::vector<int>{69, 69}));
            EXPECT_EQ(r.vectors.at(file), "Mode");
            EXPECT_NEAR(r.fields.at(file).at("Frequency"), modes[i].frequency, 1e-15 * modes[i].frequency);
            const auto& mode = r.values.at(file).at("Mode");
            const auto& director = r.values.at(file).at("DirectorChange");
            ASSERT_EQ(mode.size(), 48u);
            ASSERT_EQ(director.size(), 48u);
            ASSERT_EQ(modes[i].nodes.size(), 16u);
            for (std::size_t n = 0; n < 16; ++n)
                for (std::size_t j = 0; j < 3; ++j) {
                    const double want = modes[i].nodes[n].at(j), dwant = modes[i].nodes[n].at(4 + j);
                    EXPECT_NEAR(mode[3 * n + j], want, 1e-15 * std::fabs(want)) << "node " << n + 1;
                    EXPECT_NEAR(director[3 * n + j], dwant, 1e-15 * std::fabs(dwant)) << "node " << n + 1;
                }
        }
    }
}

#endif

}  // namespace
