/*
 * Tests of the shell section reader, each built on a SectionRun made from the fixture text kFile
 * or an edited copy of it, whose read() parses the file and then exposes the echo through saida(),
 * the stored records through c->scs and the console through io. The first tests check the unedited
 * fixture: the exact echo layout, the values stored under their item numbers, and the warning for
 * lines left after the last curve table. The table-driven tests each replace the first occurrence
 * of a text in kFile, read the result, and then either check stored values or catch
 * fort::InputError. For that error they compare its file name, its line (found with line_of in the
 * edited text) and a fragment of its message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "sections/shell/tests/shell_fixture.hpp"

using shelltest::kFile;
using shelltest::line_of;
using shelltest::SectionRun;

namespace {

// Right-aligned texts of the fixed layouts and of free-format integers (one blank, 11 columns).
std::string rj(const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; }
// I7 pads an integer to 7 columns; F adds one blank and pads a real's text to 27 columns, so each
// real takes 28 columns of the line.
std::string I7(int v) { return rj(std::to_string(v), 7); }
std::string F(const char* s) { return " " + rj(s, 27); }
// Each integer takes one blank plus 11 columns, so ints({2, 3}) is 24 characters wide.
std::string ints(std::initializer_list<int> v) {
    std::string l;
    for (int x : v) l += " " + rj(std::to_string(x), 11);
    return l;
}

}  // namespace

// Captions start in column 1, character for character, as the frame section reader writes its
// own (the two readers share "material para tipo secao e camada" and "mate,rgixy,rgixz,rgiyz").
TEST(ShellSectionReader, EchoesEveryGroupInItsLayout) {
    SectionRun r(kFile);
    r.read();
    // Records echo in the order the file gives them, not by item number: the layer count of
    // section type 2 precedes that of type 1, and the thickness lines run 1, 3, 2, 4, 5.
    const std::string expected =
        "numero de tipos de secao para casca\n" + ints({2}) + "\n" +
        "numero de camadas associada ao tipo de secao \n"
        "tipo de secao, numero de camadas maximo 10\n" +
        ints({2, 3}) + "\n" + ints({1, 1}) + "\n" +
        "excentricidade para tipo secao e camada\n"
        "\n" +
        ints({1, 1}) + "\n" + ints({2, 2, 3, 4}) + "\n" +
        "numero de tipos de excentricidades\n" + ints({5}) + "\n" +
        "tipodiferente espessura, exentricidade\n" +
        " " + I7(1) + F("0.1000000000") + F("0.0000000000") + "\n" +
        " " + I7(3) + F("0.0400000000") + F("0.0000000000") + "\n" +
        " " + I7(2) + F("0.0300000000") + F("-0.0350000000") + "\n" +
        " " + I7(4) + F("0.0300000000") + F("0.0350000000") + "\n" +
        " " + I7(5) + F("0.2000000000") + F("0.0000000000") + "\n" +
        "material para tipo secao e camada\n"
        "\n" +
        ints({1, 1}) + "\n" + ints({2, 2, 3, 2}) + "\n" +
        "numero de tipos de materiais diferentes\n" + ints({3}) + "\n" +
        "mate,ex,ey,ez,mix,miy,miz,ro,dilatacao termica\n" +
        " " + I7(1) + F("210000.0000000000") + F("210000.0000000000") + F("210000.0000000000") +
        F("0.3000000000") + F("0.3000000000") + F("0.3000000000") + F("7850.0000000000") + "\n" +
        F("0.0000120000") + "\n" +
        " " + I7(2) + F("40000.0000000000") + F("10000.0000000000") + F("10000.0000000000") +
        F("0.2500000000") + F("0.3000000000") + F("0.2500000000") + F("1800.0000000000") + "\n" +
        F("0.0000070000") + "\n" +
        " " + I7(3) + F("10000.0000000000") + F("40000.0000000000") + F("8000.0000000000") +
        F("0.2500000000") + F("0.3000000000") + F("0.2500000000") + F("1800.0000000000") + "\n" +
        F("0.0000070000") + "\n" +
        "mate,rgixy,rgixz,rgiyz\n" +
        " " + I7(1) + F("80769.2307692000") + F("80769.2307692000") + F("80769.2307692000") + "\n" +
        " " + I7(2) + F("4000.0000000000") + F("4000.0000000000") + F("3500.0000000000") + "\n" +
        " " + I7(3) + F("4000.0000000000") + F("3500.0000000000") + F("4000.0000000000") + "\n" +
        "mate,n1,n2,n3\n" +
        " " + I7(1) + F("1.0000000000") + F("0.0000000000") + F("0.0000000000") + "\n" +
        " " + I7(2) + F("1.0000000000") + F("0.0000000000") + F("0.0000000000") + "\n" +
        " " + I7(3) + F("0.0000000000") + F("1.0000000000") + F("0.0000000000") + "\n";
    // The whole echo is compared as one string, so a single shifted column, a missing blank line
    // or a changed caption fails the test.
    EXPECT_EQ(r.saida(), expected);
    // The layout lines are exactly 64 columns (layout A) and 1 + 7 + 7 * 28 columns (layout B).
    const auto ls = shelltest::lines(expected);
    // ls[13] is the first thickness line (layer type 1), 1 + 7 + 2 * 28 = 64 wide; ls[25] is the
    // first constants line of material 1.
    EXPECT_EQ(ls[13].size(), 64u);
    EXPECT_EQ(ls[25].size(), 204u);
}

TEST(ShellSectionReader, StoresTheRecordsUnderTheirItemNumbers) {
    SectionRun r(kFile);
    r.read();
    const auto& s = r.c->scs;
    EXPECT_EQ(s.ntsc, 2);
    // maxcam is the largest layer count over the section types (1 and 3), and npmax the largest
    // curve point count (1, of material 1).
    EXPECT_EQ(s.maxcam, 3);
    EXPECT_EQ(s.nexc, 5);
    EXPECT_EQ(s.nmat, 3);
    EXPECT_EQ(s.npmax, 1);
    EXPECT_EQ(s.ncamadas(1), 1);
    EXPECT_EQ(s.ncamadas(2), 3);
    // Layers beyond a section type's count keep 0.
    const int tec[2][3] = {{1, 0, 0}, {2, 3, 4}}, mat[2][3] = {{1, 0, 0}, {2, 3, 2}};
    // Section type 1 has one layer, so its layers 2 and 3 must read 0 in both the layer type and
    // the material tables.
    for (int k = 1; k <= 2; ++k)
        for (int l = 1; l <= 3; ++l) {
            EXPECT_EQ(s.itecc(k, l), tec[k - 1][l - 1]);
            EXPECT_EQ(s.imatcam(k, l), mat[k - 1][l - 1]);
        }
    // The thickness records come in the order 1, 3, 2, 4, 5 but are stored by number, so layer
    // type 2 holds 0.03 and layer type 3 holds 0.04.
    const double esp[5] = {0.1, 0.03, 0.04, 0.03, 0.2}, exc[5] = {0, -0.035, 0, 0.035, 0};
    for (int t = 1; t <= 5; ++t) {
        EXPECT_EQ(s.espessura(t), esp[t - 1]);
        EXPECT_EQ(s.excentricidade(t), exc[t - 1]);
    }
    EXPECT_EQ(s.ex(2), 40000);
    EXPECT_EQ(s.ey(3), 40000);
    EXPECT_EQ(s.ez(3), 8000);
    EXPECT_EQ(s.miy(2), 0.3);
    EXPECT_EQ(s.ro(1), 7850);
    EXPECT_EQ(s.dilatacao(1), 1.2e-5);
    EXPECT_EQ(s.rgiyz(2), 3500);
    EXPECT_EQ(s.rgixz(3), 3500);
    // Material 3's orientation line is 0 1 0, so its second component is 1 and its first is 0.
    EXPECT_EQ(s.nexp(3, 2), 1);
    EXPECT_EQ(s.nexp(3, 1), 0);

    // Point counts were given out of order; each block reads the count of its own material.
    EXPECT_EQ(s.npts(1), 1);
    // A material with count n fills n + 1 rows: material 1 (count 1) fills rows 1 and 2, the
    // others only row 1.
    EXPECT_EQ(s.npts(2), 0);
    EXPECT_EQ(s.npts(3), 0);
    ASSERT_EQ(s.curve1a.extent(2), 3);  // npmax + 2 rows
    // These are the two rows of curve x of material 1, 250 0.00119 250 0.00119 and 300 0.05 300
    // 0.05, read back from the tables.
    EXPECT_EQ(s.curve1a(1, 1), 250);
    EXPECT_EQ(s.curve1b(1, 1, 1), 0.00119);
    EXPECT_EQ(s.curve1c(1, 2), 300);
    EXPECT_EQ(s.curve1b(1, 2, 2), 0.05);
    EXPECT_EQ(s.curve2a(3, 1), 500);
    EXPECT_EQ(s.curve2c(3, 1), 250);
    EXPECT_EQ(s.curve2b(3, 1, 1), 0.0125);
    EXPECT_EQ(s.curve2b(3, 2, 1), 0.00625);
    EXPECT_EQ(s.curve3b(3, 1, 1), 0.0075);
    EXPECT_EQ(s.curve1a(2, 1), 500);
    // Rows after a material's count, and the last row of every table, stay zero.
    for (int m = 1; m <= 3; ++m)
        for (int j = s.npts(m) + 2; j <= 3; ++j)
            for (auto* a : {&s.curve1a, &s.curve2a, &s.curve3a, &s.curve1c, &s.curve2c, &s.curve3c})
                EXPECT_EQ((*a)(m, j), 0.0);

    // Every other table exists with its extents and holds zeros.
    EXPECT_EQ(s.enri1.extent(1), 2);
    // Only the extents are checked; they follow the counts read (2 section types, at most 3
    // layers, 5 layer types, 3 materials), so changing a count in the fixture changes these
    // numbers.
    EXPECT_EQ(s.enri1.extent(2), 3);
    EXPECT_EQ(s.enri1.extent(3), 3);
    EXPECT_EQ(s.refc8.extent(2), 5);
    EXPECT_EQ(s.secc8.extent(1), 2);
    EXPECT_EQ(s.layw3.extent(1), 3);
    // The read also sizes tables reached through pw(), not only those in scs.
    EXPECT_EQ(r.c->pw().curc7.extent(1), 2);
    EXPECT_EQ(r.c->pw().curc7.extent(2), 3);
    EXPECT_EQ(r.c->pw().curv6.extent(1), 3);
    EXPECT_EQ(s.tcinf.extent(2), 3);
    EXPECT_EQ(s.tcsup.extent(1), 2);
    EXPECT_EQ(s.dmatc.extent(1), 3);
    EXPECT_EQ(s.fatc.extent(2), 6);
}

TEST(ShellSectionReader, LeavesTheFileAfterTheLastCurveTable) {
    // Whatever follows the last curve block is never read; a warning names the first such line
    // and their count.
    SectionRun r(std::string(kFile) + "anything at all\n1 2 3\n");
    // The console is captured before read() so that the warning lands in a file the test can
    // compare.
    r.c->io.capture_console((r.tmp.dir / "console").string());
    r.read();
    const auto& rd = r.c->io.in(30);
    // The reader stops at the third occurrence of this curve line, the last line the fixture
    // itself holds.
    EXPECT_EQ(rd.line_number(), line_of(kFile, "60 0.006 120 0.012", 3));
    // flush_all must come before the console file is read, or the warning may not be in it yet.
    r.c->io.flush_all();
    EXPECT_EQ(r.tmp.read("console"), " warning: sec_casca.txt, line " + std::to_string(rd.line_count() - 1) +
                                         ": 2 lines after the stress-strain curves of the last material, not read "
                                         "(the first: 'anything at all')\n");
    // The unedited fixture writes nothing to the console, so the warning above comes only from the
    // added lines.
    SectionRun clean(kFile);
    clean.c->io.capture_console((clean.tmp.dir / "console").string());
    clean.read();
    clean.c->io.flush_all();
    EXPECT_EQ(clean.tmp.read("console"), "");
}

// Records out of order, given twice or never given, and numbers outside their counts.
TEST(ShellSectionReader, RecordOrderDuplicatesAndMissingItems) {
    using State = shellsec::ShellSectionState;
    // A case either sets check, and the edited file must read, or leaves it null and gives line_at
    // and message for the expected stop.
    struct Case {
        const char* name;
        const char* from;   // the first occurrence of this text in the fixture ...
        const char* to;     // ... is replaced by this one (a final line end of from is kept)
        std::function<void(const State&)> check;  // the file reads
        const char* line_at = nullptr;            // or it stops, naming this line (its first text) ...
        // line_nth picks which occurrence of line_at is the named line, since texts such as "2 3"
        // or a curve row occur more than once in the file.
        int line_nth = 1;
        const char* message = nullptr;            // ... and this text
    };
    const std::vector<Case> cases = {
        {"section types and layer types out of order", "1 0.1 0.0", "1 0.1 0.0",
         [](const State& s) {
             // This case replaces a text with itself, so it reads the fixture as given: its
             // records out of order are stored correctly.
             EXPECT_EQ(s.ncamadas(2), 3);
             EXPECT_EQ(s.espessura(3), 0.04);
         }},
        {"an unused layer type missing, another given twice: the later record wins", "5 0.2 0.0", "3 0.05 0.01",
         [](const State& s) {
             // The edit turns the line of layer type 5 into a second record for type 3; the later
             // record wins, and type 5, used by no layer, keeps 0.
             EXPECT_EQ(s.espessura(3), 0.05);
             EXPECT_EQ(s.excentricidade(3), 0.01);
             EXPECT_EQ(s.espessura(5), 0.0);
         }},
        {"material given twice in the orientation group, the one it leaves out is used", "1 1 0 0", "2 0 0 1",
         nullptr, "3 0 1 0", 1, "material 1, used by layer 1 of section type 1"},
        {"layer type used by a layer but never given", "4 0.03 0.035", "1 0.2 0.0", nullptr, "5 0.2 0.0", 1,
         "layer type 4, used by layer 3 of section type 2"},
        {"section type never given a layer count", "1 1\n", "2 3", nullptr, "2 3", 2,
         "section type 1 has no layer count record"},
        {"section type without layers", "1 1\n", "1 0", nullptr, "1 0", 1,
         "section type 1: layer count 0 is outside 1..200"},
        {"layer count above the history capacity", "1 1\n", "1 201", nullptr, "1 201", 1,
         "layer count 201 is outside 1..200"},
        {"section type number outside its count", "2 3", "3 3", nullptr, "3 3", 1,
         "section type number 3 is outside 1..2"},
        {"layer type outside its count", "2 2 3 4", "2 2 6 4", nullptr, "2 2 6 4", 1,
         "layer 2 of section type 2: layer type 6 is outside 1..5"},
        {"layer type number of a thickness record outside its count", "4 0.03 0.035", "0 0.03 0.035", nullptr,
         "0 0.03 0.035", 1, "layer type number 0 is outside 1..5"},
        {"material outside its count", "2 2 3 2", "2 2 4 2", nullptr, "2 2 4 2", 1,
         "layer 2 of section type 2: material 4 is outside 1..3"},
        {"material of a curve block outside its count", "material\n3\ncurva x", "material\n9\ncurva x", nullptr,
         "9", 1, "material number 9 is outside 1..3"},
        {"curve block of a used material missing", "material\n2\ncurva x", "material\n3\ncurva x", nullptr,
         "60 0.006 120 0.012", 3, "material 2, used by layer 1 of section type 2"},
        {"a used material without a count record keeps the count 0: one row per table",
         "material\n2\nnumero de pontos\n0", "material\n3\nnumero de pontos\n0",
         [](const State& s) {
             // Count 0 means one row per table: row 1 holds the curve's values and row 2 stays
             // zero.
             EXPECT_EQ(s.npts(2), 0);
             EXPECT_EQ(s.curve1a(2, 1), 500);
             EXPECT_EQ(s.curve3b(2, 2, 1), 0.012);
             EXPECT_EQ(s.curve1a(2, 2), 0.0);
         }},
        {"negative point count", "numero de pontos\n0\nmaterial\n3", "numero de pontos\n-1\nmaterial\n3", nullptr,
         "-1", 1, "expected a curve point count of 0 or more, found -1"},
        {"zero thickness of the only layer", "1 0.1 0.0", "1 0.0 0.0", nullptr, "1 0.0 0.0", 1,
         "layer type 1 (used by section type 1): expected a positive thickness, found 0"},
        {"zero thickness of one layer among others", "3 0.04 0.0", "3 0 0.0", nullptr, "3 0 0.0", 1,
         "layer type 3 (used by section type 2): expected a positive thickness, found 0"},
        {"negative thickness", "3 0.04 0.0", "3 -0.04 0.0", nullptr, "3 -0.04 0.0", 1,
         "layer type 3 (used by section type 2): expected a positive thickness, found -0.04"},
        {"an unused layer type may have any thickness", "5 0.2 0.0", "5 0 0.0",
         [](const State& s) { EXPECT_EQ(s.espessura(5), 0.0); }},
        {"zero modulus ez", "3 10000 40000 8000", "3 10000 40000 0", nullptr, "3 10000 40000 0", 1,
         "material 3 (used by section type 2): expected a positive ez, found 0"},
        {"zero shear modulus", "2 4000 4000 3500", "2 4000 0 3500", nullptr, "2 4000 0 3500", 1,
         "expected a positive rgixz"},
        {"zero orientation direction", "3 0 1 0", "3 0 0 0", nullptr, "3 0 0 0", 1,
         "material 3 (used by section type 2): expected an orientation direction of non-zero length"},
        {"zero compressive yield stress", "500 0.0125 250 0.00625\ncurva y\n60", "500 0.0125 0 0.00625\ncurva y\n60",
         nullptr, "500 0.0125 0 0.00625", 1,
         "material 2, curve of direction x: expected positive tensile and compressive yield stresses"},
        {"text where a number belongs", "2 40000 10000", "2 40000 abc", nullptr, "2 40000 abc", 1,
         "expected a real number for ey, found 'abc'"},
        // The reader takes inf and nan as reals; no thickness, modulus or curve point may be one.
        {"infinite thickness", "3 0.04 0.0", "3 inf 0.0", nullptr, "3 inf 0.0", 1,
         "finite real number for the thickness of the layer type"},
        {"modulus not a number", "2 40000 10000", "2 40000 nan", nullptr, "2 40000 nan", 1,
         "finite real number for ey"},
        {"curve strain not a number", "500 0.0125 250 0.00625\ncurva y\n60", "500 NaN 250 0.00625\ncurva y\n60",
         nullptr, "500 NaN 250 0.00625", 1, "finite real number for a tensile strain"},
        // A decimal comma reads as two values: the stop that follows says so.
        {"decimal comma in a thickness", "1 0.1 0.0", "1 0,02 0.0", nullptr, "1 0,02 0.0", 1,
         "layer type 1 (used by section type 1): expected a positive thickness, found 0 (a comma separates values: a "
         "decimal comma such as 3,0 reads as the two values 3 and 0)"},
        // A count of 0 leaves the layers without what they need; a count too small is named at the
        // first line beyond it.
        {"no section types", "numero de tipos de secao\n2", "numero de tipos de secao\n0", nullptr, "0", 1,
         "ntsc (the number of section types) is 0, but the model has"},
        {"no materials", "numero de materiais\n3", "numero de materiais\n0", nullptr, "0", 1,
         "the number of materials is 0, but every layer of a section type has a material; expected 1 or more"},
        {"one layer type fewer than the lines", "numero de tipos de camada\n5", "numero de tipos de camada\n4",
         nullptr, "5 0.2 0.0", 1,
         "a data line of the thicknesses of the layer types ('5 0.2 0.0') stands here, where the number of layer "
         "types 4 (line 12) says the block ends after 4 lines"},
        // Counts beyond the lines left in the file stop before tables are sized for them.
        {"huge section type count", "numero de tipos de secao\n2", "numero de tipos de secao\n2000000000", nullptr,
         "2000000000", 1, "the number of section types 2000000000 is more than the"},
        {"huge layer type count", "numero de tipos de camada\n5", "numero de tipos de camada\n2000000000", nullptr,
         "2000000000", 1, "the number of layer types 2000000000 is more than the"},
        {"huge material count", "numero de materiais\n3", "numero de materiais\n2000000000", nullptr, "2000000000", 1,
         "the number of materials 2000000000 is more than the"},
        {"huge curve point count", "numero de pontos\n0\nmaterial\n3", "numero de pontos\n2000000000\nmaterial\n3",
         nullptr, "2000000000", 1, "a curve point count plus one (the rows of a curve table) 2000000001"},
    };
    // Each case edits a fresh copy of kFile, so the cases do not affect one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kFile;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        std::string from = c.from;
        // A from ending in a line end, such as "1 1\n", matches only a whole line; the line end is
        // dropped before the replacement, so the edited line keeps its own.
        if (from.back() == '\n') from.pop_back();
        text.replace(at, from.size(), c.to);
        SectionRun r(text);
        if (c.check) {
            // A case with a check must read with no error before the stored state is inspected.
            ASSERT_NO_THROW(r.read());
            c.check(r.c->scs);
        } else {
            try {
                r.read();
                // Reaching this line means read() returned, which a stop case must not do.
                ADD_FAILURE() << "the file was accepted";
            } catch (const fort::InputError& e) {
                EXPECT_EQ(e.file, "sec_casca.txt");
                // The expected line is located in the edited text, so the count follows any line
                // the edit adds or removes.
                EXPECT_EQ(e.line, line_of(text, c.line_at, c.line_nth)) << e.what();
                // message is matched as a substring, so a case may give only a fragment of the
                // full text.
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
    }
}

TEST(ShellSectionReader, EndOfFileNamesTheFile) {
    // An empty file has no first record; the error must still name the file and say it ended.
    SectionRun r("");
    try {
        r.read();
        FAIL() << "an empty file was accepted";
    } catch (const fort::InputError& e) {
        EXPECT_EQ(e.file, "sec_casca.txt");
        EXPECT_NE(std::string(e.what()).find("end of file"), std::string::npos);
    }
}

// Elastic constants no material can have stop at the material's line: Poisson ratios that leave
// the compliance matrix not positive definite, and a negative density. Orthotropic ratios above
// 0.5 that keep it positive definite are read (material 2 of the fixture has E = 40000, 10000,
// 10000; with E1 = 10 E2 = 10 E3 the bound of the x-y ratio is sqrt(10) = 3.162).
TEST(ShellSectionReader, ImpossibleElasticConstantsStopAtTheMaterialLine) {
    // iso and ort are the full constants lines of materials 1 and 2 in the fixture; each case
    // replaces one of them whole.
    const char* iso = "1 210000. 210000. 210000. 0.3 0.3 0.3 7850 1.2e-5";
    const char* ort = "2 40000 10000 10000 0.25 0.3 0.25 1800 7e-6";
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* message;  // empty: the file reads
    };
    // Each stop case expects the error on the replaced line itself, with the material's number and
    // the section type that uses it.
    const Case cases[] = {
        {"isotropic 0.5", iso, "1 210000. 210000. 210000. 0.5 0.5 0.5 7850 1.2e-5",
         "material 1 (used by section type 1): the Poisson ratios 0.5 (x-y), 0.5 (y-z), 0.5 (x-z) make the "
         "compliance matrix not positive definite"},
        {"isotropic 0.6", iso, "1 210000. 210000. 210000. 0.6 0.6 0.6 7850 1.2e-5",
         "the Poisson ratios 0.6 (x-y), 0.6 (y-z), 0.6 (x-z) make the compliance matrix not positive definite"},
        {"isotropic -1.5", iso, "1 210000. 210000. 210000. -1.5 -1.5 -1.5 7850 1.2e-5",
         "material 1 (used by section type 1): the Poisson ratio -1.5 of the x-y pair (moduli 210000 and 210000)"},
        // equal moduli, ratios 0.3, 0.9, 0.3: every pair admissible (1 - 0.81 > 0), the whole not:
        // det = 1 - 0.09 - 0.81 - 0.09 - 2 (0.3)(0.9)(0.3) = -0.152
        {"one ratio of 0.9 with two of 0.3", iso, "1 210000. 210000. 210000. 0.3 0.9 0.3 7850 1.2e-5",
         "the Poisson ratios 0.3 (x-y), 0.9 (y-z), 0.3 (x-z) make"},
        // ratios 0.3, 0.6, 0.3 are admissible: det = 1 - 0.09 - 0.36 - 0.09 - 0.108 = 0.352
        {"one ratio of 0.6 with two of 0.3", iso, "1 210000. 210000. 210000. 0.3 0.6 0.3 7850 1.2e-5", ""},
        {"orthotropic pair beyond its bound", ort, "2 100000 10000 10000 3.2 0 0 1800 7e-6",
         "material 2 (used by section type 2): the Poisson ratio 3.2 of the x-y pair (moduli 100000 and 10000)"},
        {"orthotropic pairs admissible, the whole not", ort, "2 100000 10000 10000 2.5 0.3 2.5 1800 7e-6",
         "the Poisson ratios 2.5 (x-y), 0.3 (y-z), 2.5 (x-z) make"},
        {"negative density", iso, "1 210000. 210000. 210000. 0.3 0.3 0.3 -7850 1.2e-5",
         "material 1 (used by section type 1): density -7850; expected a density of 0 or more"},
        {"orthotropic ratios above 0.5", ort, "2 100000 10000 10000 0.9 0.3 0.9 1800 7e-6", ""},
        {"orthotropic ratio near its bound", ort, "2 100000 10000 10000 3.1 0 0 1800 7e-6", ""},
        {"zero density", iso, "1 210000. 210000. 210000. 0.3 0.3 0.3 0 1.2e-5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kFile;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        // The replacement covers exactly the length of from, and from has no line end, so the line
        // structure of the file is kept.
        text.replace(at, std::strlen(c.from), c.to);
        SectionRun r(text);
        // An empty message marks constants that must be accepted.
        if (!*c.message) {
            EXPECT_NO_THROW(r.read());
            continue;
        }
        try {
            r.read();
            ADD_FAILURE() << "the file was accepted";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "sec_casca.txt");
            // The error line must be the line of the replacement text, its first occurrence in the
            // edited file.
            EXPECT_EQ(e.line, line_of(text, c.to, 1)) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Every stress-strain curve follows the rules of the material law, checked at the row that breaks
// them: strains that increase from a positive first strain, stresses that do not fall, and no
// segment steeper than the initial modulus E0 (the first stress over the first strain: 250 / 0.00119
// = 210084.03 for material 1, whose curves have two rows). Values beyond the magnitudes a section
// can have stop at their own line. The file is the fixture with the given rows in place of the
// two rows of curve x of material 1.
TEST(ShellSectionReader, CurvesAndMagnitudesStopAtTheirRow) {
    // rows is the whole curve x of material 1 in the fixture, tensile stress and strain then
    // compressive stress and strain on each row.
    const char* rows = "250 0.00119 250 0.00119\n300 0.05 300 0.05";
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* line_at;  // first text of the line named
        const char* message;
    };
    // Each stop names the row or segment at fault; the line checked is the line of that row, found
    // by its first text.
    const Case cases[] = {
        {"vertical segment", rows, "250 0.00119 250 0.00119\n300 0.00119 300 0.05", "300 0.00119",
         "row 2 of the tensile branch of curve x of material 1 has the strain of row 1; expected a different strain"},
        {"strain going back", rows, "250 0.00119 250 0.00119\n300 0.001 300 0.05", "300 0.001",
         "row 2 of the tensile branch of curve x of material 1: strain 0.001 below the strain 0.00119 of row 1; "
         "expected strains that increase from row to row"},
        {"compressive strain going back", rows, "250 0.00119 250 0.00119\n300 0.05 300 0.0001", "300 0.05 300 0.0001",
         "row 2 of the compressive branch of curve x of material 1: strain 0.0001 below the strain 0.00119"},
        {"falling stress", rows, "250 0.00119 250 0.00119\n200 0.05 300 0.05", "200 0.05",
         "row 2 of the tensile branch of curve x of material 1: stress 200 below the stress 250 of row 1; expected "
         "stresses that do not fall (the material law covers hardening curves only)"},
        // slope (1000 - 250) / (0.0015 - 0.00119) = 2.42e6
        {"segment steeper than the initial modulus", rows, "250 0.00119 250 0.00119\n1000 0.0015 300 0.05", "1000 0.0015",
         "segment 1 of the tensile branch of curve x of material 1 (rows 1 to 2) has the slope 2419354.839, steeper "
         "than the initial modulus 210084.0336; expected a slope of at most the initial modulus"},
        {"compressive segment steeper than the initial modulus", rows, "250 0.00119 250 0.00119\n300 0.05 1000 0.0015",
         "300 0.05 1000", "segment 1 of the compressive branch of curve x of material 1 (rows 1 to 2)"},
        {"first strain zero", rows, "250 0 250 0.00119\n300 0.05 300 0.05", "250 0 250",
         "curve x of material 1: tensile strain 0 in the first row; expected a positive strain"},
        {"negative first compressive strain", "60 0.0075 120 0.015", "60 0.0075 120 -0.015", "60 0.0075 120 -0.015",
         "curve z of material 3: compressive strain -0.015 in the first row"},
        {"thickness below the smallest magnitude", "3 0.04 0.0", "3 1e-300 0.0", "3 1e-300",
         "layer type 3 (used by section type 2): thickness 1e-300 is below the smallest magnitude 1e-30"},
        {"modulus beyond the largest magnitude", "2 40000 10000", "2 40000 1e300", "2 40000 1e300",
         "ey: 1e+300 is beyond the largest magnitude 1e+30"},
        {"shear modulus below the smallest magnitude", "2 4000 4000 3500", "2 4000 1e-300 3500", "2 4000 1e-300",
         "material 2 (used by section type 2): rgixz 1e-300 is below the smallest magnitude"},
    };
    // These cases expect only stops; the accepted curves are checked in the loop at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kFile;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        SectionRun r(text);
        try {
            r.read();
            ADD_FAILURE() << "the file was accepted";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "sec_casca.txt");
            // line_at holds enough of the line's first text to set it apart from the other rows in
            // the edited file.
            EXPECT_EQ(e.line, line_of(text, c.line_at)) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A flat segment (perfect plasticity) reads, and so does a segment as steep as E0 (500 - 250) /
    // (0.00238 - 0.00119), which continues the elastic line.
    for (const char* good : {"250 0.00119 250 0.00119\n250 0.05 250 0.05", "250 0.00119 250 0.00119\n500 0.00238 500 0.00238"}) {
        // The second good row has the slope (500 - 250) / (0.00238 - 0.00119) = 250 / 0.00119, the
        // initial modulus itself, so a segment exactly as steep as E0 must pass.
        std::string text = kFile;
        text.replace(text.find(rows), std::strlen(rows), good);
        SectionRun ok(text);
        // The failing row is streamed into the message so the report shows which accepted curve
        // was refused.
        EXPECT_NO_THROW(ok.read()) << good;
    }
}
