// Test helpers: the generator program run in a scratch folder, and the generator's own routines
// run on one section type.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "common/tests/test_files.hpp"
#include "sections/frame/tests/section_fixture.hpp"
#include "tools/sectionprep/mesh.hpp"
#include "tools/sectionprep/shapes.hpp"
#include "tools/sectionprep/state.hpp"

namespace sptest {

using testfiles::Lines;
using testfiles::read_lines;
using testfiles::read_text;
using testfiles::TempDir;
using testfiles::write_lines;

// One section type of an input file.
struct Type {
    int ishape = 1, ndiv = 1;
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    int ptref = 0;
    double xr = 0, yr = 0;
    int mat = 1;
};
struct Mat {
    int mate;
    double e, nu, g;
};

inline std::string str(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

// The lines of arqbarra.txt for these section types and materials (the title lines hold numbers,
// which must never be read).
inline Lines input(const std::vector<Type>& ts, const std::vector<Mat>& ms) {
    Lines L{"arquivo 1 2 3", std::to_string(ts.size()) + " " + std::to_string(ms.size())};
    for (const auto& t : ts) {
        L.push_back("forma 9 9");
        L.push_back(std::to_string(t.ishape) + " " + std::to_string(t.ndiv));
        L.push_back("d1 d2 d3 d4 = 1 2 3 4");
        L.push_back(str(t.d1) + " " + str(t.d2) + " " + str(t.d3) + " " + str(t.d4));
        L.push_back("ponto de referencia");
        L.push_back(std::to_string(t.ptref) + " " + str(t.xr) + " " + str(t.yr));
        L.push_back("material 5");
        L.push_back(std::to_string(t.mat));
    }
    L.push_back("materiais");
    L.push_back("mate E nu G");
    for (const auto& m : ms)
        L.push_back(std::to_string(m.mate) + " " + str(m.e) + " " + str(m.nu) + " " + str(m.g));
    return L;
}

// A run of the program in a fresh folder of its own.
struct ToolRun {
    TempDir dir{"sectionprep_run"};
    TempDir aside{"sectionprep_out"};  // console and error stream, outside the working folder
    int status = -1;

    std::filesystem::path file(const std::string& name) const { return dir.p / name; }
    void write(const std::string& name, const Lines& l) const { write_lines(file(name), l); }
    int run() {
        const std::string cmd = "cd '" + dir.p.string() + "' && '" TOOL_EXE "' > '" + (aside.p / "out").string() +
                                "' 2> '" + (aside.p / "err").string() + "'";
        const int rc = std::system(cmd.c_str());
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return status;
    }
    Lines console() const { return read_lines(aside.p / "out"); }
    std::string errors() const { return read_text(aside.p / "err"); }
    Lines output() const { return read_lines(file("secaobarras.txt")); }
    // Names of the files in the working folder with their contents, but the lock file that every
    // run of the program leaves there.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> f;
        for (const auto& e : std::filesystem::directory_iterator(dir.p))
            if (e.path().filename() != "folder.lock") f[e.path().filename().string()] = read_text(e.path());
        return f;
    }
};

// The generator's routines on one section type: region table, raw mesh, distances, merge.
inline secprep::SectionprepState mesh_one(int ishape, int ndiv, double d1, double d2, double d3, double d4) {
    secprep::SectionprepState g;
    secprep::allocate_section_types(g, 1);
    g.ishape = ishape;
    g.ndiv = ndiv;
    g.d1 = d1;
    g.d2 = d2;
    g.d3 = d3;
    g.d4 = d4;
    secprep::lay_out_regions(g);
    secprep::mesh_regions(g);
    secprep::node_distances(g);
    secprep::merge_nodes(g, 1);
    return g;
}

using sectest::items;  // blank-separated items of a line

}  // namespace sptest
