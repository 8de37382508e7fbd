// Whole runs of the program: bad input, the files it creates and the files it leaves alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <set>

#include "common/folder_lock.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"

#include "tools/sectionprep/tests/sectionprep_fixture.hpp"

using namespace sptest;
using testfiles::has;

namespace {

const std::vector<Type> two_types = {{1, 1, 3, 3, 0, 0, 0, 0, 0, 1}, {8, 1, 400, 200, 360, 8, -1, 0, 0, 1}};
const std::vector<Mat> one_mat = {{1, 2.0e5, 0.3, 7.7e4}};

}  // namespace

TEST(SectionprepRun, MissingOrUnreadableInputCreatesNoFile) {
    {
        ToolRun run;
        EXPECT_NE(run.run(), 0);
        EXPECT_TRUE(has(run.errors(), "arqbarra.txt")) << run.errors();
        EXPECT_TRUE(run.files().empty());
    }
    {
        ToolRun run;
        std::filesystem::create_directory(run.file("arqbarra.txt"));
        EXPECT_NE(run.run(), 0);
        EXPECT_TRUE(has(run.errors(), "arqbarra.txt")) << run.errors();
        EXPECT_EQ(run.files().size(), 1u);
    }
}

TEST(SectionprepRun, BadInputStopsAtItsLineWithNoSectionFile) {
    // Lines of the input: 1 title, 2 counts; section type s takes lines 8 s - 5 .. 8 s + 2
    // (shape and divisions on 8 s - 4, dimensions 8 s - 2, reference point 8 s, material 8 s + 2);
    // material titles 19, 20; material line 21.
    struct Case {
        int line;                  // line to replace (1-based), 0 to drop the last line
        std::string text;
        std::vector<std::string> message;  // parts of the message
    };
    const Case cases[] = {
        {4, "1 x", {"arqbarra.txt, line 4", "ndiv"}},
        {12, "11 1", {"arqbarra.txt, line 12", "section type 2", "shape code 11"}},
        {12, "0 1", {"line 12", "section type 2", "shape code 0"}},
        {4, "1 0", {"line 4", "section type 1", "ndiv 0"}},
        {4, "1 -2", {"line 4", "section type 1", "ndiv -2"}},
        // 7 regions of 4 x 4 cells: 224 triangles; a rectangle of 11 x 11 cells: 242.
        {12, "8 4", {"line 12", "section type 2", "224 triangles", "200"}},
        {4, "1 11", {"line 4", "section type 1", "242 triangles"}},
        // Division counts whose triangle count 2 regions ndiv^2 would not fit an integer (8 regions
        // of 1518500250^2 cells wrap round to 16 triangles in 64 bits): refused by ndiv alone,
        // with the range that fits.
        {12, "10 1518500250",
         {"line 12", "section type 2", "more triangles than the 200", "expected ndiv from 1 to 3"}},
        {4, "1 2147483647", {"line 4", "section type 1", "more triangles than the 200", "expected ndiv from 1 to 10"}},
        {12, "2 6", {"line 12", "section type 2", "288 triangles", "expected ndiv from 1 to 5"}},
        {12, "4 201", {"line 12", "section type 2", "more triangles than the 200", "expected ndiv from 1 to 4"}},
        {14, "400 200 400 8", {"line 14", "section type 2", "d3"}},
        {6, "0.3 -3 0 0", {"line 6", "section type 1", "d1 and d2"}},
        {18, "3", {"line 18", "section type 2", "material 3"}},
        {16, "999 0 0", {"line 16", "section type 2", "reference-point code 999"}},
        {21, "7 2.0e5 0.3 7.7e4", {"line 21", "material line 1", "number 7"}},
        {2, "2 -1", {"line 2", "nmatb"}},
        // 10 E = 1e16 does not fit its F27.10 field: no field of asterisks reaches the file.
        {21, "1 1e15 0.3 7.7e4", {"material 1", "too wide"}},
        {0, "", {"arqbarra.txt, line 21", "end of file"}},
        // The reader takes inf and nan as reals; no dimension, coordinate or modulus may be one.
        {14, "400 inf 360 8", {"line 14", "section type 2: d2", "finite"}},
        {8, "0 NaN 0", {"line 8", "section type 1: the first coordinate", "finite"}},
        {21, "1 2.0e5 nan 7.7e4", {"line 21", "material 1: Poisson's ratio", "finite"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        ToolRun run;
        Lines in = input(two_types, one_mat);
        ASSERT_EQ(in.size(), 21u);
        if (c.line == 0) in.pop_back();
        else in[static_cast<std::size_t>(c.line - 1)] = c.text;
        run.write("arqbarra.txt", in);
        EXPECT_NE(run.run(), 0);
        for (const auto& m : c.message) EXPECT_TRUE(has(run.errors(), m)) << run.errors();
        // Nothing that looks like a section file, and no temporary file left behind.
        for (const auto& [name, text] : run.files())
            EXPECT_TRUE(name == "arqbarra.txt" || name == "visaopavexp.txt" || name == "malhaexpand.txt") << name;
    }
    // The limit itself passes: a rectangle of 10 x 10 cells has 200 triangles.
    ToolRun run;
    run.write("arqbarra.txt", input({{1, 10, 1, 1, 0, 0}}, one_mat));
    EXPECT_EQ(run.run(), 0) << run.errors();
    EXPECT_EQ(items(run.output().at(3)), (std::vector<std::string>{"1", "200"}));
}

// Material lines whose section file records the analysis program would refuse: moduli that are not
// positive, a Poisson ratio that makes the compliance (ratio nu in one plane, 0 in the two
// others) indefinite, a line written in the section file's own layout, values that come out as
// 0 or 1 in the file's 10 decimals or do not fit its fields. Each stops at the material line of
// arqbarra.txt, and the message says what the run leaves: the raw meshes of the two section
// types, no section file.
TEST(SectionprepRun, MaterialsTheAnalysisRefusesStopAtTheMaterialLine) {
    struct Case {
        std::string text;
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {"1 0 0.3 7.7e4", {"Young's modulus E 0 is not positive"}},
        {"1 -2e5 0.3 7.7e4", {"Young's modulus E -200000 is not positive"}},
        {"1 2e5 0.3 0", {"the shear modulus G 0 is not positive"}},
        {"1 2e5 0.3 -7.7e4", {"the shear modulus G -77000 is not positive"}},
        {"1 2e5 -2 7.7e4", {"Poisson's ratio -2 is outside", "above -1 and below 1"}},
        {"1 2e5 -1 7.7e4", {"Poisson's ratio -1 is outside"}},
        {"1 2e5 1 7.7e4", {"Poisson's ratio 1 is outside"}},
        // A line of the section file's layout: mate ex ey ez mixy miyz mixz ro dil.
        {"1 2.1e11 2.1e11 2.1e11 0.3 0.3 0.3 7850 1.2e-5",
         {"Poisson's ratio 2.1e+11 is outside", "more than the four values mate, E, nu, G", "layout"}},
        // 10 decimals: 0.99999999999 is written 1.0000000000, 4e-11 is written 0.0000000000.
        {"1 2e5 0.99999999999 7.7e4", {"Poisson's ratio 0.99999999999 comes out as 1"}},
        {"1 4e-11 0.3 7.7e4", {"Young's modulus E 4e-11 comes out as 0", "at least 1e-10"}},
        {"1 2e5 0.3 4e-11", {"the shear modulus G 4e-11 comes out as 0"}},
        // 100 E = 1e16 and G = 1e16 take 17 digits before the point: more than F27.10 holds.
        {"1 1e14 0.3 7.7e4", {"Young's modulus E 1e+14 is too wide", "below 1e14"}},
        {"1 2e5 0.3 1e16", {"the shear modulus G 1e+16 is too wide", "below 1e16"}},
        // E = 1.44e-10 is written 1e-10, 10 E 1.4e-9: the first segment, of slope 1.44e-10, would
        // be steeper than the initial modulus 1e-10.
        {"1 1.44e-10 0.3 7.7e4", {"Young's modulus E 1.44e-10 gives stress-strain points", "steeper"}},
        // Decimal commas split the values: E 2, nu 0, G 0, and '3 7 7e4' left over.
        {"1 2,0e5 0,3 7,7e4", {"the shear modulus G 0 is not positive", "decimal comma"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ToolRun run;
        Lines in = input(two_types, one_mat);
        in[20] = c.text;
        run.write("arqbarra.txt", in);
        EXPECT_NE(run.run(), 0);
        const std::string err = run.errors();
        EXPECT_TRUE(has(err, "arqbarra.txt, line 21: material 1: ")) << err;
        for (const auto& m : c.message) EXPECT_TRUE(has(err, m)) << err;
        EXPECT_TRUE(has(err, "secaobarras.txt was not written; visaopavexp.txt and malhaexpand.txt hold the raw "
                             "meshes of the 2 section types meshed before the stop"))
            << err;
        EXPECT_FALSE(has(err, "nothing was written")) << err;
        const auto files = run.files();
        EXPECT_EQ(files.size(), 3u);
        EXPECT_EQ(files.count("secaobarras.txt"), 0u);
    }
    // Values too wide for the section file stop at their own line: a reference point (line 8), a
    // dimension (line 6).
    const std::pair<int, std::string> wide[] = {
        {8, "-2 1e16 0"}, {8, "-2 0 -1e15"}, {6, "1e15 3 0 0"}, {14, "2e15 200 360 8"}};
    for (const auto& [line, text] : wide) {
        SCOPED_TRACE(text);
        ToolRun run;
        Lines in = input(two_types, one_mat);
        in[static_cast<std::size_t>(line - 1)] = text;
        run.write("arqbarra.txt", in);
        EXPECT_NE(run.run(), 0);
        EXPECT_TRUE(has(run.errors(), "arqbarra.txt, line " + std::to_string(line) + ": section type")) << run.errors();
        EXPECT_TRUE(has(run.errors(), "too wide")) << run.errors();
    }
}

// A count smaller than the lines written for it (0 with its lines left in place) stops at the first
// data line beyond it, naming the count and its line; read on, a section type's lines would be
// taken for the material titles and blamed at a material line.
TEST(SectionprepRun, DataLinesWhereACountSaysNoneStopAtTheirLine) {
    struct Case {
        std::vector<Type> types;
        std::string counts;  // line 2
        std::string where;
        std::string what;
    };
    const Case cases[] = {
        {two_types, "0 1", "arqbarra.txt, line 4: ",
         "a data line of a section type ('1 1') stands here, where ntsec (number of section types) 0 (line 2) says "
         "there are none; expected the second title line of the materials"},
        {two_types, "1 1", "arqbarra.txt, line 12: ",
         "a data line of a section type ('8 1') stands here, where ntsec (number of section types) 1 (line 2) says "
         "there are only 1"},
        {{}, "0 0", "arqbarra.txt, line 5: ",
         "a data line of the material lines ('1 200000 0.29999999999999999 77000') stands here, where nmatb (number of materials) 0 "
         "(line 2) says there are none"},
        {two_types, "2 0", "arqbarra.txt, line 10: ",
         "section type 1: material 1 is outside 1..0 (nmatb 0, line 2, gives the number of material lines)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run;
        Lines in = input(c.types, one_mat);
        in[1] = c.counts;
        run.write("arqbarra.txt", in);
        EXPECT_NE(run.run(), 0);
        EXPECT_TRUE(has(run.errors(), c.where + c.what)) << run.errors();
        EXPECT_FALSE(run.files().count("secaobarras.txt"));
    }
}

// A title line is consumed whole, whatever it holds: every title line of the bundled sample,
// written as numbers only (a year, a count), gives the same section file without a warning, also
// the material titles after the last section type.
TEST(SectionprepRun, TitleLinesOfNumbersOnlyReadAsTitles) {
    const Lines sample = testfiles::read_lines(std::filesystem::path(SOURCE_DIR) / "examples" / "generators" /
                                               "arqbarra.txt");
    ToolRun clean;
    clean.write("arqbarra.txt", sample);
    ASSERT_EQ(clean.run(), 0) << clean.errors();
    ASSERT_FALSE(has(clean.errors(), "warning")) << clean.errors();
    // The titles are the odd lines and the line before the first material.
    for (std::size_t l : {0u, 2u, 4u, 6u, 8u, 10u, 12u, 14u, 16u, 18u, 19u}) {
        for (const char* numbers : {"2024", "7", "1 2 3 4"}) {
            ToolRun run;
            Lines in = sample;
            in[l] = numbers;
            run.write("arqbarra.txt", in);
            EXPECT_EQ(run.run(), 0) << "line " << l + 1 << " written '" << numbers << "': " << run.errors();
            EXPECT_FALSE(has(run.errors(), "warning")) << "line " << l + 1 << ": " << run.errors();
            EXPECT_EQ(run.output(), clean.output()) << "line " << l + 1 << " written '" << numbers << "'";
        }
    }
}

// Values left over on a line (with the decimal-comma hint) and lines after the materials warn,
// naming their line; the section file is that of the input without them.
TEST(SectionprepRun, LeftoverValuesAndLinesAfterTheMaterialsWarn) {
    ToolRun clean;
    clean.write("arqbarra.txt", input(two_types, one_mat));
    ASSERT_EQ(clean.run(), 0) << clean.errors();
    EXPECT_FALSE(has(clean.errors(), "warning")) << clean.errors();
    ToolRun run;
    Lines in = input(two_types, one_mat);
    in[5] = "3 3 0 0 9";
    in[13] = "400 200 360 8 0,5";
    in.push_back("2 2.1e11 0.3 8.1e10");
    run.write("arqbarra.txt", in);
    ASSERT_EQ(run.run(), 0) << run.errors();
    const std::string err = run.errors();
    EXPECT_TRUE(has(err, "arqbarra.txt, line 6: values left over after the record, not read: '9'")) << err;
    EXPECT_TRUE(has(err, "arqbarra.txt, line 14: values left over after the record, not read: '0,5' (a comma "
                         "separates values: a decimal comma"))
        << err;
    EXPECT_TRUE(has(err, "arqbarra.txt, line 22: 1 line after the material lines, not read")) << err;
    EXPECT_EQ(run.output(), clean.output());
}

// A stop says what stays in the folder: nothing before a section type is meshed (an earlier
// section file as it was).
TEST(SectionprepRun, StopBeforeAnyMeshSaysNothingWasWritten) {
    ToolRun run;
    Lines in = input(two_types, one_mat);
    in[3] = "1 0";
    run.write("arqbarra.txt", in);
    run.write("secaobarras.txt", {"an older section file"});
    EXPECT_NE(run.run(), 0);
    EXPECT_TRUE(has(run.errors(), "ndiv 0 is below 1; expected at least one division; nothing was written (an earlier "
                                  "secaobarras.txt stays as it was)"))
        << run.errors();
    EXPECT_EQ(run.files().size(), 2u);
}

TEST(SectionprepRun, CompleteRunLeavesOnlyTheSectionFileAndTouchesNoOtherFile) {
    ToolRun run;
    run.write("arqbarra.txt", input(two_types, one_mat));
    // Files of the same names as the generator's view, list and temporary files, not its own.
    const Lines mine{"not the generator's"};
    for (const char* n : {"visaopavexp.txt", "malhaexpand.txt", "secao         1", "secaobarras.txt.part1"})
        run.write(n, mine);
    run.write("secaobarras.txt", {"an older section file"});
    ASSERT_EQ(run.run(), 0) << run.errors();
    const auto files = run.files();
    EXPECT_EQ(files.size(), 6u);
    for (const char* n : {"visaopavexp.txt", "malhaexpand.txt", "secao         1", "secaobarras.txt.part1"})
        EXPECT_EQ(files.at(n), "not the generator's\n") << n;
    EXPECT_EQ(run.output().at(1), "           2           1");
    // Console: the start line with the four clock values, one line of two distances per type.
    const Lines con = run.console();
    ASSERT_EQ(con.size(), 3u);
    EXPECT_EQ(items(con[0]).at(0), "inicio");
    EXPECT_EQ(items(con[0]).size(), 5u);
    EXPECT_EQ(items(con[1]).size(), 2u);
    EXPECT_EQ(items(con[2]).size(), 2u);
}

TEST(SectionprepRun, FailedRunKeepsTheOlderSectionFileAndShowsTheMeshesBuilt) {
    ToolRun run;
    Lines in = input(two_types, one_mat);
    in[20] = "7 2.0e5 0.3 7.7e4";  // both types are meshed, the material line is refused
    run.write("arqbarra.txt", in);
    run.write("secaobarras.txt", {"an older section file"});
    run.write("secaobarras.txt.part1", {"not the generator's"});
    EXPECT_NE(run.run(), 0);
    const auto files = run.files();
    EXPECT_EQ(files.at("secaobarras.txt"), "an older section file\n");
    EXPECT_EQ(files.at("secaobarras.txt.part1"), "not the generator's\n");
    // The raw meshes of both types: the view file announces 16 and then 112 points, the list file
    // lists them.
    ASSERT_EQ(files.size(), 5u);
    const Lines view = read_lines(run.file("visaopavexp.txt"));
    std::vector<std::vector<std::string>> counts;
    for (std::size_t k = 0; k + 1 < view.size(); ++k)
        if (view[k] == "#" && k > 0 && view[k - 1] == " nnos nelem nlistas") counts.push_back(items(view[k + 1]));
    EXPECT_EQ(counts, (std::vector<std::vector<std::string>>{{"16", "2", "1"}, {"112", "14", "1"}}));
    const Lines list = read_lines(run.file("malhaexpand.txt"));
    EXPECT_EQ(list.size(), 2u * 4 + 16 + 2 + 2 + 112 + 2 + 14);
}

// A full disk: the console on /dev/full (which refuses every write), or a limit on the size of a
// file that the section file passes. The run stops with the file named and a non-zero status;
// an older section file stays as it was and no temporary file is left (the raw meshes of a
// stopped run may be there).
TEST(SectionprepRun, WriteFailureLeavesTheOlderSectionFile) {
    struct Case {
        const char* name;
        bool console_full;
        long long file_size;
        const char* message;
        bool console_closed_pipe = false;  // `sectionprep | head` once head has ended
    };
    const Case cases[] = {
        {"console on a full disk", true, -1, "cannot write to console: No space left on device"},
        {"console to a pipe without reader", false, -1, "cannot write to console: Broken pipe", true},
        {"section file past the file size limit", false, 600, "secaobarras.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run;
        run.write("arqbarra.txt", input(two_types, one_mat));
        run.write("secaobarras.txt", {"an older section file"});
        testfiles::ChildOptions o;
        o.out = c.console_full ? "/dev/full" : (run.aside.p / "out").string();
        o.err = (run.aside.p / "err").string();
        o.file_size = c.file_size;
        o.out_to_closed_pipe = c.console_closed_pipe;
        const testfiles::ChildEnd e = testfiles::run_child(run.dir.p, TOOL_EXE, o);
        EXPECT_EQ(e.signal, 0);
        EXPECT_NE(e.status, 0);
        EXPECT_TRUE(has(run.errors(), c.message)) << run.errors();
        const auto files = run.files();
        EXPECT_EQ(files.at("secaobarras.txt"), "an older section file\n");
        for (const auto& [name, text] : files)
            EXPECT_TRUE(name == "arqbarra.txt" || name == "secaobarras.txt" || name == "visaopavexp.txt" ||
                        name == "malhaexpand.txt")
                << name;
    }
}

// SIGTERM, SIGINT or SIGHUP (a closed terminal) while the section file is being written under its
// temporary name (999 section types of 200 triangles each, a run of seconds that the signal ends
// at its start): the run ends with status 128 +
// the signal, says why, and leaves the older section file as it was and no temporary file.
TEST(SectionprepRun, StopSignalRemovesTheTemporaryFile) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        ToolRun run;
        run.write("arqbarra.txt", input(std::vector<Type>(999, Type{1, 10, 3, 3, 0, 0, 0, 0, 0, 1}), one_mat));
        run.write("secaobarras.txt", {"an older section file"});
        testfiles::ChildOptions o;
        o.out = (run.aside.p / "out").string();
        o.err = (run.aside.p / "err").string();
        const pid_t pid = testfiles::start_child(run.dir.p, TOOL_EXE, o);
        ASSERT_GT(pid, 0);
        const bool held = testfiles::pause_child_at_file(pid, run.dir.p, "secaobarras.txt.part");
        ::kill(pid, sig);
        ::kill(pid, SIGCONT);
        const testfiles::ChildEnd e = testfiles::wait_child(pid);
        ASSERT_TRUE(held) << "the run ended before its temporary file could be seen";
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, 128 + sig);
        const std::string name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
        EXPECT_TRUE(has(run.errors(), "sectionprep: run stopped by " + name +
                                          "; its temporary files are removed and no file was written"))
            << run.errors();
        const auto files = run.files();
        EXPECT_EQ(files.size(), 2u);
        EXPECT_EQ(files.at("secaobarras.txt"), "an older section file\n");
    }
}

// An input file larger than the memory the run has (256 MB of address space): the stop names the
// file and its size, not a bare "std::bad_alloc", and no file is created.
TEST(SectionprepRun, OutOfMemoryNamesTheSizeOfTheInput) {
    ToolRun run;
    run.write("arqbarra.txt", input(two_types, one_mat));
    std::filesystem::resize_file(run.file("arqbarra.txt"), 1ULL << 30);  // sparse: no disk space taken
    testfiles::ChildOptions o;
    o.out = (run.aside.p / "out").string();
    o.err = (run.aside.p / "err").string();
    o.address_space = 256LL << 20;
    const testfiles::ChildEnd e = testfiles::run_child(run.dir.p, TOOL_EXE, o);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(has(run.errors(), "out of memory while reading arqbarra.txt of 1073741824 bytes; nothing was written"))
        << run.errors();
    EXPECT_FALSE(has(run.errors(), "bad_alloc")) << run.errors();
    // Only the input (and the lock file) in the folder; the names only, the input is not read.
    std::set<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(run.dir.p)) names.insert(f.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"arqbarra.txt", "folder.lock"}));
}

// A second run in a folder where one is running (its lock file held, as the first run holds it)
// stops at once and touches nothing; the lock file is refused when it is a symbolic link.
TEST(SectionprepRun, SecondRunInTheFolderTouchesNothing) {
    ToolRun run;
    run.write("arqbarra.txt", input(two_types, one_mat));
    run.write("secaobarras.txt", {"an older section file"});
    {
        const fort::FolderLock held(run.dir.p.string(), "sectionprep");
        EXPECT_NE(run.run(), 0);
        EXPECT_TRUE(has(run.errors(), "another sectionprep is running in this folder")) << run.errors();
        const auto files = run.files();
        EXPECT_EQ(files.size(), 2u);
        EXPECT_EQ(files.at("secaobarras.txt"), "an older section file\n");
    }
    EXPECT_EQ(run.run(), 0) << run.errors();
    EXPECT_NE(run.files().at("secaobarras.txt"), "an older section file\n");

    ToolRun planted;
    TempDir elsewhere("sectionprep_out");
    planted.write("arqbarra.txt", input(two_types, one_mat));
    std::filesystem::create_symlink(elsewhere.p / "target", planted.file("folder.lock"));
    EXPECT_NE(planted.run(), 0);
    EXPECT_TRUE(has(planted.errors(), "folder.lock is a symbolic link")) << planted.errors();
    EXPECT_FALSE(std::filesystem::exists(elsewhere.p / "target"));
    EXPECT_FALSE(std::filesystem::exists(planted.file("secaobarras.txt")));
}
