/*
 * Reads the optional control file of a run into keyword records and hands each record to the
 * routine its keyword names. read_control_file joins the lines of the open unit into one text.
 * parse_control_text drops everything after '#', splits the words at blanks, tabs, carriage
 * returns and commas, and lowercases the first word as the keyword. Each record then goes to the
 * table entry with that keyword; an unknown keyword stops with an input error that lists the known
 * ones. The ControlRecord accessors read value k as a word, an option, a real or an integer, and
 * report a bad value with the file, the line and the keyword.
 */
#include "driver/control_file.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/fatal.hpp"
#include "driver/follower.hpp"
#include "driver/time_tables.hpp"
#include "eigen/eigen_control.hpp"
#include "materials/materials.hpp"
#include "driver/cutback.hpp"
#include "driver/line_search.hpp"
#include "driver/path_control.hpp"
#include "model/context.hpp"
#include "output/vtk/vtk_output.hpp"

namespace driver {

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A value as a message quotes it: its first 40 characters.
std::string quoted(const std::string& v) {
    // A 50-character value is shown as its first 40 characters followed by "...", all in quotes.
    return "'" + (v.size() > 40 ? v.substr(0, 40) + "..." : v) + "'";
}

// A whole word read as a real: an optional sign, digits with one optional point, an optional
// exponent (e, E, d or D, as the model files write it). Anything else is not a number, and
// neither is a value beyond 1e30 in magnitude, the bound of every real of the inputs.
bool read_real(const std::string& w, double& v) {
    std::string s = w;
    for (char& ch : s)
        if (ch == 'd' || ch == 'D') ch = 'e';
    if (s.empty()) return false;
    const char* b = s.c_str();
    char* e = nullptr;
    errno = 0;
    const double x = std::strtod(b, &e);
    // strtod must consume the whole word, so "1.5x" is rejected; so are out-of-range results.
    if (e != b + s.size() || errno == ERANGE || !std::isfinite(x)) return false;
    // strtod takes hexadecimal, "inf" and "nan": none is a number of these files.
    for (const char ch : s)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.' || ch == 'e' ||
              ch == 'E'))
            return false;
    // A finite value such as 2e30 is still refused here.
    if (std::fabs(x) > 1e30) return false;
    v = x;
    return true;
}

}  // namespace

void ControlRecord::fail(const std::string& what) const { throw fort::InputError(file, line, keyword + ": " + what); }

void ControlRecord::expect_count(std::size_t min, std::size_t max, std::string_view what) const {
    if (values.size() >= min && values.size() <= max) return;
    // For example: "expected a count after the keyword, found 1 value".
    fail("expected " + std::string(what) + " after the keyword, found " + std::to_string(values.size()) +
         (values.size() == 1 ? " value" : " values"));
}

const std::string& ControlRecord::word(std::size_t k, std::string_view what) const {
    // Values are numbered from 1, after the keyword.
    if (k < 1 || k > values.size()) fail("expected " + std::string(what) + " as value " + std::to_string(k) + ", found none");
    return values[k - 1];
}

std::string ControlRecord::option(std::size_t k, std::string_view what) const { return lower(word(k, what)); }

double ControlRecord::real(std::size_t k, std::string_view what) const {
    const std::string& w = word(k, what);
    double v = 0;
    if (!read_real(w, v))
        fail("expected " + std::string(what) + " (a number of at most 1e30 in magnitude) as value " +
             std::to_string(k) + ", found " + quoted(w));
    return v;
}

int ControlRecord::integer(std::size_t k, std::string_view what) const {
    const std::string& w = word(k, what);
    // A lone "+" or "-" leaves no digits and is rejected; words are never empty, since the
    // splitter stores only non-empty ones.
    std::size_t i = (w[0] == '+' || w[0] == '-') ? 1 : 0;
    bool digits = i < w.size();
    for (std::size_t j = i; j < w.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(w[j]))) digits = false;
    errno = 0;
    const long v = digits ? std::strtol(w.c_str(), nullptr, 10) : 0;
    // The bound is symmetric, so -2147483648 is rejected although an int could hold it.
    if (!digits || errno == ERANGE || v > 2147483647L || v < -2147483647L)
        fail("expected " + std::string(what) + " (an integer) as value " + std::to_string(k) + ", found " + quoted(w));
    return static_cast<int>(v);
}

std::vector<ControlRecord> parse_control_text(const std::string& text, const std::string& name) {
    std::vector<ControlRecord> out;
    long line = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A final line without '\n' is still read; a trailing '\n' yields no extra empty line.
        if (end == std::string::npos) end = text.size();
        std::string s = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        // '#' starts a comment that runs to the end of the line, even inside a word.
        if (const std::size_t hash = s.find('#'); hash != std::string::npos) s.resize(hash);
        std::vector<std::string> words;
        std::string w;
        auto flush = [&] {
            if (!w.empty()) words.push_back(w);
            w.clear();
        };
        for (const char ch : s) {
            // Commas separate like blanks: "vtk every,5" gives the keyword "vtk" and the values
            // "every" and "5".
            if (ch == ' ' || ch == '\t' || ch == '\r' || ch == ',') {
                flush();
            } else if (static_cast<unsigned char>(ch) < 32 || ch == 127) {
                throw fort::InputError(name, line,
                                       "a control byte \\x" + std::string(1, "0123456789ABCDEF"[(ch >> 4) & 15]) +
                                           std::string(1, "0123456789ABCDEF"[ch & 15]) +
                                           " where a keyword or a value was expected");
            } else {
                w += ch;
            }
        }
        flush();
        // Blank and comment-only lines still advance the line count, so error lines match the
        // file.
        if (words.empty()) continue;
        ControlRecord r;
        r.file = name;
        r.line = line;
        // Only the keyword is lowercased; values keep their case, and option() lowercases them
        // when read.
        r.keyword = lower(words.front());
        r.values.assign(words.begin() + 1, words.end());
        out.push_back(std::move(r));
    }
    return out;
}

const std::vector<ControlKeyword>& control_keywords() {
    // One line a keyword; each subsystem's routine keeps what the record sets in its own state.
    static const std::vector<ControlKeyword> table = {
        {"vtk", vtkout::take_vtk_record, "the ParaView result files: none, all or every k-th output step"},
        {"table", take_table_record, "a stage's time law from a table file of (time, value) pairs"},
        {"frame_pressure", take_frame_pressure, "a follower load along a frame element, on its current section vector"},
        {"frequencies", eigen::take_frequencies, "natural frequencies and mode shapes of a state"},
        {"buckling", eigen::take_buckling, "buckling load factors and modes of a stage's load"},
        {"imperfection", eigen::take_imperfection, "a stage's start displaced by a mode"},
        {"plasticity", materials::take_plasticity, "the law of the shell and frame material points"},
        {"arclength", take_arclength, "arc-length control of a static stage: its first arc and where it stops"},
        {"cutback", take_cutback, "whether a stage cuts back steps that fail, and its smallest sub-step"},
        {"line-search", take_line_search, "whether the Newton iterations scale a correction that falls far short or beyond"},
    };
    return table;
}

void read_control_file(Ctx& c) {
    // Without an open, found control file the run goes on with no control settings.
    if (!c.io.is_open_in(control_file_unit)) return;
    const fort::ListReader& rd = c.io.in(control_file_unit);
    if (!rd.found()) return;
    std::string text;
    // Lines are rejoined with '\n' so the parser numbers them as the file does.
    for (long l = 1; l <= rd.line_count(); ++l) {
        text += rd.line_text(l);
        text += '\n';
    }
    const auto& table = control_keywords();
    for (const ControlRecord& r : parse_control_text(text, rd.name())) {
        const ControlKeyword* k = nullptr;
        for (const auto& e : table)
            if (r.keyword == e.keyword) k = &e;
        if (k == nullptr) {
            std::string known;
            for (const auto& e : table) known += (known.empty() ? "" : ", ") + std::string(e.keyword);
            // Nothing of the file is taken after an unknown keyword, though earlier records have
            // already been handed to their routines.
            throw fort::InputError(r.file, r.line,
                                   "unknown keyword " + quoted(r.keyword) + "; the keywords of this file are " +
                                       (known.empty() ? std::string("none in this build") : known));
        }
        // Records are taken in file order, and each routine checks its own values.
        k->take(c, r);
    }
}

}  // namespace driver
