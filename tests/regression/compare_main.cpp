// Compares every file of an expected folder with the file of the same name in a run folder.
// Usage: regression_compare <expected folder> <run folder> <tolerance file>
// The tolerance file holds lines "<abs> <rel>" (the default) and "<file name> <abs> <rel>" (for
// that file). Exit status 0 when all agree; otherwise each difference is printed as
// file:line: token k: expected '...', got '...' (reason).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <vector>
#include <sstream>

#include "tests/regression/token_compare.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: regression_compare <expected folder> <run folder> <tolerance file>\n";
        return 2;
    }
    const fs::path expected = argv[1], run = argv[2];
    regression::Tolerance fallback;
    std::map<std::string, regression::Tolerance> per_file;
    {
        std::ifstream in(argv[3]);
        if (!in) {
            std::cerr << argv[3] << ": cannot be read\n";
            return 2;
        }
        std::string line;
        long n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::istringstream ls(line);
            std::vector<std::string> w;
            for (std::string x; ls >> x;) w.push_back(x);
            if (w.empty()) continue;
            double a = 0, r = 0;
            const bool named = w.size() == 3;
            if ((w.size() != 2 && !named) || !regression::parse_number(w[named ? 1 : 0], a) ||
                !regression::parse_number(w[named ? 2 : 1], r)) {
                std::cerr << argv[3] << ", line " << n << ": expected \"<abs> <rel>\" or \"<file> <abs> <rel>\"\n";
                return 2;
            }
            (named ? per_file[w[0]] : fallback) = {a, r};
        }
    }
    int bad = 0, files = 0;
    for (const auto& entry : fs::directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const fs::path got = run / name;
        if (!fs::exists(got)) {
            std::cout << name << ": not written by the run\n";
            ++bad;
            continue;
        }
        auto read = [](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            return ss.str();
        };
        const auto it = per_file.find(name);
        const auto diffs =
            regression::compare_text(read(entry.path()), read(got), it != per_file.end() ? it->second : fallback);
        for (const auto& d : diffs) {
            std::cout << name << ":" << d.line << ": token " << d.token << ": expected '" << d.expected << "', got '"
                      << d.got << "' (" << d.why << ")\n";
        }
        if (!diffs.empty()) ++bad;
    }
    if (files == 0) {
        std::cout << expected.string() << ": no expected files\n";
        return 1;
    }
    return bad == 0 ? 0 : 1;
}
