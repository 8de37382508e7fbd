// The optional control file of a run, "controle.txt" in the working folder: the analyses and
// settings beyond the model file (step cut-back, arc-length control, tabulated time laws,
// eigen-analyses, the visual result files). Without it every model runs as before.
//
// Layout: one record a line, a keyword first and its values after it, separated by blanks or
// commas. Blank lines are skipped; a '#' starts a comment that runs to the end of its line.
// Keywords are read without regard to case. Every record is refused at its line when its
// keyword is unknown or a value is not what the keyword expects.
//
// Each subsystem that takes records registers its keywords in the table of control_file.cpp
// (control_keywords) with the routine that takes one record into that subsystem's own state.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Ctx;

namespace driver {

// The name of the control file in the working folder, and its input unit.
inline constexpr const char* control_file_name = "controle.txt";
inline constexpr int control_file_unit = 66;

// One record of the control file: its line, its keyword (lower case) and the values after it.
struct ControlRecord {
    std::string file;                 // the control file's name, for messages
    long line = 0;                    // line of the record (1-based)
    std::string keyword;              // first word, lower case
    std::vector<std::string> values;  // the words after the keyword, as written

    // How many values follow the keyword.
    std::size_t count() const { return values.size(); }
    // Stops unless the record holds from min to max values (what: the values it should hold,
    // for the message, e.g. "a stage number and a file name").
    void expect_count(std::size_t min, std::size_t max, std::string_view what) const;
    // Value k (1-based) read as an integer, a real or a word; a missing value or one that does not
    // read as expected stops at the record's line naming what (e.g. "the stage number").
    int integer(std::size_t k, std::string_view what) const;
    double real(std::size_t k, std::string_view what) const;
    const std::string& word(std::size_t k, std::string_view what) const;
    // Value k in lower case (for words that select an option).
    std::string option(std::size_t k, std::string_view what) const;
    // Stops at the record's line: "<file>, line <n>: <what>" (fort::InputError).
    [[noreturn]] void fail(const std::string& what) const;
};

// A keyword of the control file and the routine that takes its records. The routine runs once
// the model file has been read (its counts, the stage count nfc, the nodes are known), in the
// order the records stand in the file.
struct ControlKeyword {
    const char* keyword;                                  // lower case
    void (*take)(Ctx& c, const ControlRecord& r);         // checks the record and keeps its values
    const char* what;                                     // one line on what it sets, for messages
};

// The records of a control file's text (name: the file's name for messages). Splits and
// lower-cases keywords only: the values are checked by the keyword's routine.
std::vector<ControlRecord> parse_control_text(const std::string& text, const std::string& name);

// The keywords the program knows.
const std::vector<ControlKeyword>& control_keywords();

// Reads the control file of the run folder when there is one (unit control_file_unit, opened by
// open_run_files) and hands each record to its keyword's routine; an unknown keyword stops at
// its line, listing the known ones. Does nothing when the file is absent.
void read_control_file(Ctx& c);

}  // namespace driver
