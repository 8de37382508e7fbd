#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/units.hpp"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        dir = std::filesystem::temp_directory_path() /
              ("units_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
};

}  // namespace

// A unit written before it was opened writes the file named by FORT<unit>, else "fort.<unit>".
TEST(Units, UnitNeverOpenedWritesItsDefaultFile) {
    TempDir t;
    ::unsetenv("FORT741");
    ::setenv("FORT742", "named_by_env.txt", 1);
    {
        fort::Io io;
        io.set_folder(t.dir.string());
        io.out(741).list({"dx", 3});
        io.out(742).line("second");
        io.out(741).line("again");
        io.flush_all();
    }
    ::unsetenv("FORT742");
    EXPECT_EQ(slurp(t.dir / "fort.741"), " dx           3\nagain\n");
    EXPECT_EQ(slurp(t.dir / "named_by_env.txt"), "second\n");
    EXPECT_FALSE(std::filesystem::exists(t.dir / "fort.742"));
}

// An opened output file is written from its beginning; a missing input file is created empty and
// its first read meets the end of the file.
TEST(Units, OpeningReplacesOutputAndCreatesMissingInput) {
    TempDir t;
    { std::ofstream(t.dir / "saida") << "old contents\n"; }
    fort::Io io;
    io.set_folder(t.dir.string());
    io.open_out(50, "saida").line("new");
    auto& rd = io.open_in(3, "pavimento.txt");
    io.flush_all();
    EXPECT_EQ(slurp(t.dir / "saida"), "new\n");
    EXPECT_TRUE(std::filesystem::exists(t.dir / "pavimento.txt"));
    EXPECT_THROW(rd.skip(), fort::InputError);
}
