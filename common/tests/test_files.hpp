// Scratch folders and whole-file reading and writing, shared by the tests.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace testfiles {

using Lines = std::vector<std::string>;

// A fresh empty folder under the system temporary folder, removed with its contents at the end
// of the scope. The name holds the process id and a serial number, so runs and tests do not meet.
struct TempDir {
    std::filesystem::path p;
    explicit TempDir(const std::string& stem = "solver_test") {
        static int n = 0;
        p = std::filesystem::temp_directory_path() /
            (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Whether the text s holds part.
inline bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The lines of a text file, without their line ends (none when the file cannot be read).
inline Lines read_lines(const std::filesystem::path& f) {
    std::ifstream i(f);
    Lines l;
    std::string s;
    while (std::getline(i, s)) l.push_back(s);
    return l;
}

// The whole text of a file (empty when it cannot be read).
inline std::string read_text(const std::filesystem::path& f) {
    std::ifstream i(f);
    std::stringstream ss;
    ss << i.rdbuf();
    return ss.str();
}

// Writes the lines, each ended by a newline.
inline void write_lines(const std::filesystem::path& f, const Lines& l) {
    std::ofstream o(f);
    for (auto& s : l) o << s << '\n';
}

#ifdef SOURCE_DIR
// The input files (*.txt) of the bundled example `name` copied into dir.
inline void copy_example(const std::filesystem::path& dir, const std::string& name) {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SOURCE_DIR) / "examples" / name))
        if (e.path().extension() == ".txt") std::filesystem::copy_file(e.path(), dir / e.path().filename());
}
#endif

}  // namespace testfiles
