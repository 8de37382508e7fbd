// Compares every file of an expected folder with the file of the same name in a run folder.
// Usage: regression_compare <expected folder> <run folder> <absolute tolerance> <relative tolerance>
// Exit status 0 when all agree; otherwise each difference is printed as
// file:line: token k: expected '...', got '...' (reason).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/regression/token_compare.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: regression_compare <expected folder> <run folder> <abs tol> <rel tol>\n";
        return 2;
    }
    const fs::path expected = argv[1], run = argv[2];
    regression::Tolerance tol{std::strtod(argv[3], nullptr), std::strtod(argv[4], nullptr)};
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
        const auto diffs = regression::compare_text(read(entry.path()), read(got), tol);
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
