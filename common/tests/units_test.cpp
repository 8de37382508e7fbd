#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/tests/test_files.hpp"
#include "common/units.hpp"

using testfiles::read_text;
using testfiles::TempDir;

// A unit written before it was opened writes the file named by FORT<unit>, else "fort.<unit>".
TEST(Units, UnitNeverOpenedWritesItsDefaultFile) {
    TempDir t;
    ::unsetenv("FORT741");
    ::setenv("FORT742", "named_by_env.txt", 1);
    {
        fort::Io io;
        io.set_folder(t.p.string());
        io.out(741).list({"dx", 3});
        io.out(742).line("second");
        io.out(741).line("again");
        io.flush_all();
    }
    ::unsetenv("FORT742");
    EXPECT_EQ(read_text(t.p / "fort.741"), " dx           3\nagain\n");
    EXPECT_EQ(read_text(t.p / "named_by_env.txt"), "second\n");
    EXPECT_FALSE(std::filesystem::exists(t.p / "fort.742"));
}

// An opened output file is written from its beginning; a missing input file is created empty and
// its first read meets the end of the file.
TEST(Units, OpeningReplacesOutputAndCreatesMissingInput) {
    TempDir t;
    { std::ofstream(t.p / "saida") << "old contents\n"; }
    fort::Io io;
    io.set_folder(t.p.string());
    io.open_out(50, "saida").line("new");
    auto& rd = io.open_in(3, "pavimento.txt");
    io.flush_all();
    EXPECT_EQ(read_text(t.p / "saida"), "new\n");
    EXPECT_TRUE(std::filesystem::exists(t.p / "pavimento.txt"));
    EXPECT_THROW(rd.skip(), fort::InputError);
}
