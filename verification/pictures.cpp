// The picture of a case's deformed structure for the report: the last ParaView step file that the
// case's runs wrote, drawn by scripts/render_picture.py (VTK's reader, gnuplot), coloured by the
// length of the displacement.
#include "verification/pictures.hpp"

#include "verification/run.hpp"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <vector>

namespace verify {

std::string draw_deformed_shape(const std::filesystem::path& out, const std::string& name, bool draw) {
    namespace fs = std::filesystem;
    if (!draw) return "";
    static const std::regex step_file("step_[0-9]+\\.vtu");
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(out / name, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().parent_path().filename() == "results" &&
            std::regex_match(it->path().filename().string(), step_file))
            files.push_back(it->path());
    if (files.empty()) return "";
    // The last step of the last run folder (names sort as the runs and steps do).
    std::sort(files.begin(), files.end());
    const std::string png = name + "-shape.png";
    const std::vector<std::string> args{(fs::path(SOURCE_DIR) / "scripts/render_picture.py").string(), files.back().string(),
                                        (out / png).string(), "--title",
                                        name + ": " + files.back().filename().string() +
                                            ", coloured by the length of the displacement"};
    return run_program("/usr/bin/python3", args, out, "/dev/null").status == 0 ? png : "";
}

}  // namespace verify
