// Reading "reacoes.txt" back in the tests: its blocks, one an output step.
#pragma once
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/tests/test_files.hpp"

namespace reactions_file {

struct Block {
    long step = 0;
    double time = 0, load_factor = 0;
    std::map<std::pair<int, int>, double> value;  // (node, parameter) -> reaction
    double sum[3] = {0, 0, 0}, moment[3] = {0, 0, 0};
};

inline std::vector<Block> read(const std::filesystem::path& f) {
    std::vector<Block> out;
    for (const std::string& l : testfiles::read_lines(f)) {
        std::istringstream s(l);
        std::string w;
        if (l.rfind("step ", 0) == 0) {
            Block b;
            std::string t, load, factor;
            s >> w >> b.step >> t >> b.time >> load >> factor >> b.load_factor;
            out.push_back(b);
        } else if (l.rfind("sum of the position reactions x y z", 0) == 0) {
            s.str(l.substr(35));
            s >> out.back().sum[0] >> out.back().sum[1] >> out.back().sum[2];
        } else if (l.rfind("moment about the origin x y z", 0) == 0) {
            s.str(l.substr(29));
            s >> out.back().moment[0] >> out.back().moment[1] >> out.back().moment[2];
        } else if (l.rfind("node parameter reaction", 0) != 0 && !out.empty()) {
            int n = 0, k = 0;
            double v = 0;
            if (s >> n >> k >> v) out.back().value[{n, k}] = v;
        }
    }
    return out;
}

}  // namespace reactions_file
