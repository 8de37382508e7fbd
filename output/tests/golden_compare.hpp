// Golden-file comparison for the result writers' tests: every file under <case>/expected is
// compared token by token with the file of the same name in the run folder (columns exactly, reals
// within the absolute and relative tolerance of <case>/tolerance), by the comparer of the
// regression cases.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/tests/test_files.hpp"

namespace golden {

// The regression comparer built beside the solver (build/driver/solver ->
// build/tests/regression/regression_compare).
inline std::filesystem::path comparer() {
    return std::filesystem::path(SOLVER_EXE).parent_path().parent_path() / "tests/regression/regression_compare";
}

// Compares the expected files of case folder `dir` with the folder `run`; keeps the run's files in
// $EXTRA_GOLDEN_KEEP/<case name> when that variable is set (for checking new expected files).
inline void compare(const std::filesystem::path& dir, const std::filesystem::path& run) {
    namespace fs = std::filesystem;
    if (const char* keep = std::getenv("EXTRA_GOLDEN_KEEP")) {
        const fs::path to = fs::path(keep) / dir.filename();
        fs::create_directories(to);
        for (const auto& f : fs::directory_iterator(run))
            if (f.is_regular_file()) fs::copy_file(f.path(), to / f.path().filename(), fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(comparer())) << comparer() << " is missing: build the regression_compare target";
    const std::string cmd = "'" + comparer().string() + "' '" + (dir / "expected").string() + "' '" + run.string() +
                            "' '" + (dir / "tolerance").string() + "' > '" + (run / "compare.out").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << testfiles::read_text(run / "compare.out");
}

}  // namespace golden
