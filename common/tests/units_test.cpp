#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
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

// An opened output file is written from its beginning; a missing input file reads as empty (its
// first read meets the end of the file) and is not created.
TEST(Units, OpeningReplacesOutputAndReadsAMissingInputAsEmpty) {
    TempDir t;
    { std::ofstream(t.p / "saida") << "old contents\n"; }
    fort::Io io;
    io.set_folder(t.p.string());
    io.open_out(50, "saida").line("new");
    auto& rd = io.open_in(3, "pavimento.txt");
    io.flush_all();
    EXPECT_EQ(read_text(t.p / "saida"), "new\n");
    EXPECT_FALSE(rd.found());
    EXPECT_FALSE(std::filesystem::exists(t.p / "pavimento.txt"));
    EXPECT_THROW(rd.skip(), fort::InputError);
}

// A file on a full disk (a link to /dev/full, which refuses every write): text larger than the
// buffer fails at once, a short text at the flush or the close; each failure is a FatalStop that
// names the file and the system's reason, and the file counts as failed from then on.
TEST(Units, WriteFlushOrCloseOnAFullDiskStopsNamingTheFile) {
    enum Step { write_long, flush_short, close_short };
    for (const Step step : {write_long, flush_short, close_short}) {
        SCOPED_TRACE(step);
        TempDir t;
        std::filesystem::create_symlink("/dev/full", t.p / "desnov.txt");
        fort::Io io;
        io.set_folder(t.p.string());
        fort::OutFile& f = io.open_out(8, "desnov.txt");
        ASSERT_TRUE(io.is_open_out(8));
        try {
            if (step == write_long) f.text(std::string(1 << 20, 'x'));
            f.line("a line");
            if (step == flush_short) f.flush();
            f.close();
            ADD_FAILURE() << "no write error";
        } catch (const fort::FatalStop& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write to desnov.txt: No space left on device");
        }
        EXPECT_TRUE(f.failed());
        EXPECT_FALSE(io.is_open_out(8));
    }
}

// close_all closes every unit but those kept, tries them all, and then stops with the first
// failure; the files that could be written are complete and closed.
TEST(Units, CloseAllTriesEveryFileAndReportsTheFirstFailure) {
    TempDir t;
    std::filesystem::create_symlink("/dev/full", t.p / "esforcos1.txt");
    fort::Io io;
    io.set_folder(t.p.string());
    io.open_out(8, "desnov.txt").line("whole");
    io.open_out(89, "esforcos1.txt").line("lost");
    io.open_out(99, "esforcos2.txt").line("whole too");
    io.open_out(50, "saida").line("log");
    try {
        io.close_all({50});
        ADD_FAILURE() << "no write error";
    } catch (const fort::FatalStop& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write to esforcos1.txt: No space left on device");
    }
    EXPECT_EQ(read_text(t.p / "desnov.txt"), "whole\n");
    EXPECT_EQ(read_text(t.p / "esforcos2.txt"), "whole too\n");
    // The kept unit is still open and takes the message.
    ASSERT_TRUE(io.is_open_out(50));
    io.out(50).line("cannot write to esforcos1.txt");
    EXPECT_FALSE(io.is_open_out(8));
    io.close_all();
    EXPECT_EQ(read_text(t.p / "saida"), "log\ncannot write to esforcos1.txt\n");
    // A unit closed once cannot be written again: no second file of its name is started.
    EXPECT_THROW(io.out(8).line("late"), fort::FatalStop);
    EXPECT_EQ(read_text(t.p / "desnov.txt"), "whole\n");
}

// An input file that exists but cannot be read (here a folder in its place) stops with the
// system's reason, not as an empty file whose first read meets the end.
TEST(Units, InputThatCannotBeReadStopsWithItsReason) {
    TempDir t;
    std::filesystem::create_directory(t.p / "pavimento.txt");
    fort::Io io;
    io.set_folder(t.p.string());
    try {
        io.open_in(3, "pavimento.txt");
        ADD_FAILURE() << "no stop";
    } catch (const fort::InputError&) {
        ADD_FAILURE() << "an input error instead of the read failure";
    } catch (const fort::FatalStop& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read pavimento.txt: Is a directory");
    }
}

// The warnings of the input units go to the console and, once named, to the log unit.
TEST(Units, ReaderWarningsGoToTheConsoleAndTheLog) {
    TempDir t;
    { std::ofstream(t.p / "pavimento.txt") << "1 2 3\n"; }
    fort::Io io;
    io.set_folder(t.p.string());
    io.capture_console((t.p / "console").string());
    io.open_out(50, "saida");
    io.set_warning_log(50);
    auto& rd = io.open_in(3, "pavimento.txt");
    int a = 0;
    rd.read(fort::item(a, "a"));
    rd.end_read();
    io.flush_all();
    const std::string line = " warning: pavimento.txt, line 1: values left over after the record, not read: '2 3'\n";
    EXPECT_EQ(read_text(t.p / "console"), line);
    EXPECT_EQ(read_text(t.p / "saida"), line);
}
