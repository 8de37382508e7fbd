// Whole runs of the bundled examples: every viewer file that the model's elements call for is
// written with a complete header and complete list blocks, the others stay empty, and a second run
// writes the same bytes. Skipped for an example whose element or joint routines are not built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"

#ifdef SOLVER_EXE
namespace fs = std::filesystem;
using testfiles::Lines;

namespace {

int run_solver(const fs::path& dir) {
    const std::string cmd = "cd '" + dir.string() + "' && '" + SOLVER_EXE + "' > console.out 2> console.err";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The structure of a viewer file; what does not fit the layout is named in `fault`.
struct ViewerFile {
    long nnodes = 0, nelem = 0, announced = 0;
    std::vector<std::string> list_titles;
    std::string fault;
};

ViewerFile parse(const Lines& l) {
    ViewerFile v;
    const Lines head = {"pegar comentarios em", " ", " teste-geral-padrao - txt", " ",
                        " ites de linhas em branco ou com textos,", " a diferente de #", " ", " nnos nelem nlistas", "#"};
    std::size_t p = 0;
    auto expect = [&](const std::string& s) {
        if (v.fault.empty() && (p >= l.size() || l[p] != s)) v.fault = "line " + std::to_string(p + 1) + ": expected '" + s + "'";
        ++p;
    };
    for (const auto& s : head) expect(s);
    if (v.fault.empty() && p >= l.size()) v.fault = "no counts line";
    if (!v.fault.empty()) return v;
    std::istringstream counts(l[p++]);
    if (!(counts >> v.nnodes >> v.nelem >> v.announced)) {
        v.fault = "bad counts line";
        return v;
    }
    expect(" ");
    expect(" coordx coordy coordz deslx delsy deslz");
    expect("#");
    for (long n = 0; n < v.nnodes && v.fault.empty(); ++n, ++p)
        if (p >= l.size() || l[p].size() != 6 * 28) v.fault = "node line " + std::to_string(n + 1) + " is not six E27.6 fields";
    expect(" ");
    expect(" tipoetc     *grauaprox nó1 nó2...non");
    expect("#");
    for (long e = 0; e < v.nelem && v.fault.empty(); ++e, ++p)
        if (p >= l.size() || l[p].size() % 6 != 0 || l[p].find('*') != std::string::npos)
            v.fault = "element line " + std::to_string(e + 1) + " is not I6 fields";
    while (v.fault.empty() && p < l.size()) {
        expect(" ");
        expect(" título da lista e dados dos nós");
        expect("#");
        if (!v.fault.empty()) break;
        if (p >= l.size()) {
            v.fault = "list without title line";
            break;
        }
        v.list_titles.push_back(l[p++]);
        for (long n = 0; n < v.nnodes && v.fault.empty(); ++n, ++p)
            if (p >= l.size() || l[p].size() != 4 * 28) v.fault = "list " + v.list_titles.back() + " is cut short";
    }
    return v;
}

bool routines_built(driver::RoutineFamily f) {
    Ctx c;
    driver::install_program_routines(c);
    return driver::missing_routines(c, f).empty();
}

}  // namespace

TEST(ResultFilesRun, ExamplesWriteTheirViewerFiles) {
    struct Example {
        const char* name;
        std::vector<driver::RoutineFamily> needs;
        std::vector<const char*> written, empty;
    };
    using F = driver::RoutineFamily;
    const Example examples[] = {
        {"shell-plate", {F::shell}, {"desnov.txt", "esforcos1.txt", "esforcos2.txt"}, {"esfport1.txt", "esfport2.txt"}},
        {"frame-spring", {F::frame, F::joints}, {"desnov.txt", "esfport1.txt", "esfport2.txt", "fort.500"},
         {"esforcos1.txt", "esforcos2.txt"}},
    };
    for (const auto& ex : examples) {
        bool built = true;
        for (auto f : ex.needs) built = built && routines_built(f);
        EXPECT_TRUE(built) << ex.name << ": the program lacks routines the example needs";
        if (!built) continue;
        testfiles::TempDir first("examples_run"), second("examples_run");
        for (const auto* d : {&first, &second}) {
            for (const auto& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "examples" / ex.name))
                fs::copy_file(e.path(), d->p / e.path().filename());
            ASSERT_EQ(run_solver(d->p), 0) << ex.name << ": " << testfiles::read_text(d->p / "console.err");
        }
        for (const char* f : ex.written) {
            const ViewerFile v = parse(testfiles::read_lines(first.p / f));
            EXPECT_EQ(v.fault, "") << ex.name << " " << f;
            EXPECT_GT(v.nnodes, 0) << ex.name << " " << f;
            EXPECT_FALSE(v.list_titles.empty()) << ex.name << " " << f;
            EXPECT_EQ(testfiles::read_text(first.p / f), testfiles::read_text(second.p / f)) << ex.name << " " << f;
        }
        for (const char* f : ex.empty) EXPECT_EQ(testfiles::read_text(first.p / f), "") << ex.name << " " << f;
        EXPECT_EQ(testfiles::read_text(first.p / "saida"), testfiles::read_text(second.p / "saida")) << ex.name;
    }
}
#endif
