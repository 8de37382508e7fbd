// The input reference against the files the programs read: every bundled example and every
// regression case is walked by the layout blocks of docs/input-reference.md from its model file,
// through every file the layouts read, to the end of each; the generator samples of
// examples/generators are walked too, run through sectionprep and modelgen, and the generated
// files, walked again by the same layouts, run through solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.hpp"
#include "layout_walk.hpp"
#include "test_files.hpp"
#include "verification/run.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SOURCE_DIR;

const std::map<std::string, std::vector<layoutwalk::Statement>>& layouts() {
    static const auto blocks = layoutwalk::layout_blocks(testfiles::read_text(kSource / "docs" / "input-reference.md"));
    return blocks;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

// The input files (*.txt) of a folder, by name.
std::set<std::string> text_files(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".txt") names.insert(e.path().filename().string());
    return names;
}

// The input files of a folder that the model's layouts walk: all but the control file and the
// tables its "table" records name, which have readers of their own (driver/control_file,
// driver/time_tables).
std::set<std::string> model_input_files(const fs::path& dir) {
    auto names = text_files(dir);
    if (!names.erase("controle.txt")) return names;
    std::istringstream in(testfiles::read_text(dir / "controle.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, stage, family, file;
        if (words >> key >> stage >> family >> file && key == "table") names.erase(file);
    }
    return names;
}

// Walks the folder from its model file and expects every input file of it to be walked. Lines
// after the last load stage (which solver reads with a warning) are allowed where a case keeps them
// on purpose.
void expect_model_folder_follows(const fs::path& dir, bool stage_lines_after_the_last = false) {
    std::vector<std::string> read, left;
    const auto faults = layoutwalk::walk(layouts(), dir, "pavimento.txt", &read, &left);
    EXPECT_TRUE(faults.empty()) << dir << ":\n" << joined(faults);
    for (const auto& l : left)
        EXPECT_TRUE(stage_lines_after_the_last && l.rfind("pavimento.txt,", 0) == 0) << dir << ": " << l;
    EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), model_input_files(dir))
        << dir << ": the files the layouts read are not the input files of the folder";
}

// Folders under root that hold a model file.
std::vector<fs::path> model_folders(const fs::path& root, const std::string& below = "") {
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(root)) {
        const fs::path d = below.empty() ? e.path() : e.path() / below;
        if (fs::exists(d / "pavimento.txt")) dirs.push_back(d);
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

// The counts line "nnos nel nfc tol ..." with nfc one larger.
std::string one_more_stage(const std::string& counts) {
    std::istringstream in(counts);
    std::vector<std::string> v;
    for (std::string t; in >> t;) v.push_back(t);
    v.at(2) = std::to_string(std::stoi(v.at(2)) + 1);
    std::string s;
    for (const auto& t : v) s += t + " ";
    return s;
}

}  // namespace

TEST(InputReference, EveryInputFileHasALayout) {
    for (const char* f : {"pavimento.txt", "multex.txt", "sec_casca.txt", "sec_portico.txt", "mola.txt", "tc.txt",
                          "tp.txt", "posicaoatual.txt", "arqgera.txt", "arqbarra.txt"})
        EXPECT_TRUE(layouts().count(f)) << f;
}

TEST(InputReference, BundledExamplesFollowTheLayouts) {
    const auto dirs = model_folders(kSource / "examples");
    EXPECT_GE(dirs.size(), 2u);
    for (const auto& d : dirs) expect_model_folder_follows(d);
}

TEST(InputReference, RegressionInputsFollowTheLayouts) {
    const auto dirs = model_folders(kSource / "tests" / "regression" / "cases", "input");
    EXPECT_GE(dirs.size(), 4u);
    // model-read-only has no load stage (nfc 0) and keeps a stage block after its model part.
    for (const auto& d : dirs) expect_model_folder_follows(d, d.parent_path().filename() == "model-read-only");
}

// Temperatures per step and a restart: files that no bundled example reads, in a model that
// solver runs (the solver run shows that its readers take the files as the layouts walk them).
TEST(InputReference, TemperatureAndRestartFilesFollowTheLayouts) {
    const fs::path cases = kSource / "tests" / "reference" / "cases";
    for (const auto& d : model_folders(cases)) {
        SCOPED_TRACE(d.string());
        expect_model_folder_follows(d);
        testfiles::TempDir run("reference_case");
        for (const auto& f : text_files(d)) fs::copy_file(d / f, run.p / f);
        const auto end = testfiles::run_child(run.p, SOLVER_EXE);
        EXPECT_EQ(end.status, 0) << testfiles::read_text(run.p / "console.out")
                                 << testfiles::read_text(run.p / "console.err");
        EXPECT_GT(fs::file_size(run.p / "desnov.txt"), 0u);
        EXPECT_FALSE(testfiles::has(testfiles::read_text(run.p / "saida"), "warning:"));
    }
}

// The walk finds a file that does not follow its layout: a comment line missing, a count one too
// large, an integer written as a real, a line left over at the end.
TEST(InputReference, WalkFindsFilesThatDoNotFollow) {
    const fs::path example = kSource / "examples" / "shell-plate";
    const auto lines = testfiles::read_lines(example / "pavimento.txt");
    struct Case {
        const char* what;
        std::function<void(testfiles::Lines&)> change;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"comment line removed", [](testfiles::Lines& l) { l.erase(l.begin() + 4); }, "pavimento.txt, line"},
        {"nfc one larger", [](testfiles::Lines& l) { l[9] = one_more_stage(l[9]); }, "end of file"},
        {"integer as a real", [](testfiles::Lines& l) { l[5] = "4.0 7 3 1"; }, "is not an integer"},
        {"line left over", [](testfiles::Lines& l) { l.push_back("1 2 3"); }, "after the end of the layout"},
    };
    ASSERT_EQ(lines[8].substr(0, 4), "nnos");
    for (const auto& c : cases) {
        testfiles::TempDir dir("reference_walk");
        for (const auto& f : text_files(example)) fs::copy_file(example / f, dir.p / f);
        auto changed = lines;
        c.change(changed);
        testfiles::write_lines(dir.p / "pavimento.txt", changed);
        const auto faults = layoutwalk::walk(layouts(), dir.p, "pavimento.txt");
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_TRUE(testfiles::has(faults[0], c.fault)) << c.what << ": " << faults[0];
    }
}

// The commented samples of examples/generators: walked by their layouts, then run through the
// generators; their outputs, placed under the solver's names, walked by the layouts of the
// solver's files and run through solver with the shell section and spring files of the folder.
TEST(GeneratorSamples, RunThroughTheGeneratorsAndTheSolver) {
    const fs::path samples = kSource / "examples" / "generators";
    for (const char* f : {"arqgera.txt", "arqbarra.txt"}) {
        const auto faults = layoutwalk::walk(layouts(), samples, f);
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
    testfiles::TempDir dir("reference_generators");
    for (const auto& f : text_files(samples)) fs::copy_file(samples / f, dir.p / f);
    for (const char* exe : {SECTIONPREP_EXE, MODELGEN_EXE}) {
        const auto end = testfiles::run_child(dir.p, exe);
        ASSERT_EQ(end.status, 0) << exe << "\n" << testfiles::read_text(dir.p / "console.err");
    }
    fs::rename(dir.p / "saidamult.txt", dir.p / "pavimento.txt");
    fs::rename(dir.p / "secaobarras.txt", dir.p / "sec_portico.txt");
    fs::remove(dir.p / "arqgera.txt");
    fs::remove(dir.p / "arqbarra.txt");
    expect_model_folder_follows(dir.p);
    const auto end = testfiles::run_child(dir.p, SOLVER_EXE);
    EXPECT_EQ(end.status, 0) << testfiles::read_text(dir.p / "console.out")
                             << testfiles::read_text(dir.p / "console.err");
    EXPECT_GT(fs::file_size(dir.p / "desnov.txt"), 0u);
    EXPECT_FALSE(testfiles::has(testfiles::read_text(dir.p / "saida"), "warning:"));
}

namespace {

// The generator sample storey with its beam made continuous over a third column at (8, 2): the
// columns (two elements each) and the two halves of the beam as members of their own, code 1 at
// every end, the columns listed before the beam or after it. Run through sectionprep, modelgen and
// solver in dir; the displacement of every node by its reference position (x, y, z).
std::map<std::array<double, 3>, std::array<double, 3>> storey_over_three_columns(const fs::path& dir,
                                                                                  bool columns_first) {
    const fs::path samples = kSource / "examples" / "generators";
    for (const auto& f : text_files(samples)) fs::copy_file(samples / f, dir / f);
    auto lines = testfiles::read_lines(dir / "arqgera.txt");
    const std::vector<std::string> columns = {"2 1 1 1 0.0", "2 1 1 1 0.0", "2 1 1 1 0.0"},
                                   beams = {"2 1 1 2 -2000.0", "2 1 1 2 -2000.0"},
                                   column_ends = {"8.0 0.0 -3.0 8.0 0.0 0.0 1 0", "8.0 4.0 -3.0 8.0 4.0 0.0 2 0",
                                                  "8.0 2.0 -3.0 8.0 2.0 0.0 4 0"},
                                   beam_ends = {"8.0 0.0 0.0 8.0 2.0 0.0 3 0", "8.0 2.0 0.0 8.0 4.0 0.0 3 0"};
    auto listed = [&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        std::vector<std::string> v = columns_first ? a : b, w = columns_first ? b : a;
        v.insert(v.end(), w.begin(), w.end());
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = std::to_string(k + 1) + " " + v[k];
        return v;
    };
    auto at = [&](const std::string& text) {
        const auto it = std::find(lines.begin(), lines.end(), text);
        EXPECT_NE(it, lines.end()) << text;
        return it - lines.begin();
    };
    const auto nbar = at("3 3");
    lines[nbar] = "5 3";
    const auto members = listed(columns, beams), ends = listed(column_ends, beam_ends);
    lines.erase(lines.begin() + nbar + 2, lines.begin() + nbar + 5);
    lines.insert(lines.begin() + nbar + 2, members.begin(), members.end());
    const auto geometry = at("1 8.0 0.0 -3.0 8.0 0.0 0.0 1 0");
    lines.erase(lines.begin() + geometry, lines.begin() + geometry + 3);
    lines.insert(lines.begin() + geometry, ends.begin(), ends.end());
    lines.insert(lines.begin() + at("3 9.0 2.0 0.0") + 1, "4 9.0 2.0 -1.5");
    testfiles::write_lines(dir / "arqgera.txt", lines);
    for (const char* exe : {SECTIONPREP_EXE, MODELGEN_EXE}) {
        const auto end = testfiles::run_child(dir, exe);
        EXPECT_EQ(end.status, 0) << exe << "\n" << testfiles::read_text(dir / "console.err");
    }
    fs::rename(dir / "saidamult.txt", dir / "pavimento.txt");
    fs::rename(dir / "secaobarras.txt", dir / "sec_portico.txt");
    const auto end = testfiles::run_child(dir, SOLVER_EXE);
    EXPECT_EQ(end.status, 0) << testfiles::read_text(dir / "console.out");
    // reference positions: the count nnos on line 10 of the model file, the nodes after
    // "coordenadas dos nos" and a caption
    const auto model = testfiles::read_lines(dir / "pavimento.txt");
    const int nnos = std::stoi(model.at(9));
    std::size_t first = 0;
    while (first < model.size() && model[first].find("coordenadas dos nos") == std::string::npos) ++first;
    std::map<std::array<double, 3>, std::array<double, 3>> u;
    const auto dumps = verify::read_dumps(dir / "saida", nnos);
    if (dumps.empty()) return u;
    for (int n = 1; n <= nnos; ++n) {
        std::istringstream in(model.at(first + 1 + n));
        int no = 0;
        std::array<double, 3> x{}, d{};
        in >> no >> x[0] >> x[1] >> x[2];
        EXPECT_EQ(no, n);
        for (int r = 0; r < 3; ++r) d[r] = dumps.back().values[n - 1][r] - x[r];
        u[x] = d;
    }
    return u;
}

}  // namespace

// A beam continuous over a third column is the same whether modelgen's sample lists the columns
// before it, as the sample does, or after it: both halves of the beam, and each column through the
// floor, share their vectors at the junctions whichever element the node lists first. Every
// node's displacement agrees within 1e-6 of the largest (the dumps print nine decimals: a unit of
// the last one is allowed).
TEST(GeneratorSamples, BeamContinuousOverAThirdColumnWhicheverMembersAreListedFirst) {
    testfiles::TempDir first("reference_storey_columns_first"), last("reference_storey_columns_last");
    const auto a = storey_over_three_columns(first.p, true), b = storey_over_three_columns(last.p, false);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    double big = 0.0;
    for (const auto& [x, d] : b)
        for (double v : d) big = std::max(big, std::fabs(v));
    for (const auto& [x, d] : a) {
        const auto it = b.find(x);
        ASSERT_NE(it, b.end());
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(d[r], it->second[r], 1e-6 * big + 1e-9)
                << "node at " << x[0] << " " << x[1] << " " << x[2] << ", direction " << r + 1;
    }
}
