// The generators' look at the lines of their input file after the last one read: whether a line
// where the layout has a comment line holds a data record (numbers only), which happens when a
// count is smaller than the lines written for it, 0 with its lines left in place. Read on, such
// lines would be taken for the groups that follow and blamed lines later; the check stops at the
// data line and names the count and its line. A comment line may hold numbers only, though: where
// the record after the comment lines reads, the line was one, and the run goes on.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.hpp"
#include "common/listread.hpp"

namespace tools {

// What a line holds, read as the list reader reads a record.
struct LineShape {
    bool data = false;       // numbers only (r*c allowed), at least one, the first an integer
    long values = 0;         // values it holds, r*c counted r times, empty values counted
    long leading_ints = 0;   // how many of the first values are integers
};

namespace detail {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

inline bool integer_text(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A real as the reader takes it (decimal or exponent form, E or D); words such as "inf" or
// "nan" do not count here, so that a comment line that starts with one stays a comment line.
inline bool real_text(std::string_view t) {
    if (t.empty() || t.size() > 64) return false;
    std::string s(t);
    for (char& c : s) {
        if (c == 'd' || c == 'D') c = 'e';
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    }
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace detail

inline LineShape line_shape(std::string_view s) {
    LineShape r;
    bool value = false;  // a value since the last comma
    bool all_ints = true;
    std::size_t k = 0;
    while (k < s.size()) {
        if (detail::blank(s[k])) {
            ++k;
            continue;
        }
        if (s[k] == ',') {
            if (!value) {  // an empty value
                ++r.values;
                all_ints = false;
            }
            value = false;
            ++k;
            continue;
        }
        if (s[k] == '/') break;  // a slash ends the record
        value = true;
        std::size_t e = k;
        while (e < s.size() && !detail::blank(s[e]) && s[e] != ',' && s[e] != '/') ++e;
        std::string_view tok = s.substr(k, e - k);
        long rep = 1;
        if (const auto star = tok.find('*'); star != std::string_view::npos) {
            if (!detail::integer_text(tok.substr(0, star))) return {};
            rep = std::strtol(std::string(tok.substr(0, star)).c_str(), nullptr, 10);
            if (rep < 1) return {};
            tok = tok.substr(star + 1);
        }
        const bool is_int = detail::integer_text(tok);
        if (!is_int && !detail::real_text(tok)) return {};
        if (r.values == 0 && !is_int) return {};
        if (all_ints && is_int) r.leading_ints += rep;
        all_ints = all_ints && is_int;
        r.values += rep;
        k = e;
    }
    r.data = r.values > 0;
    if (!r.data) r = {};
    return r;
}

// The lines of the input file, as its reader holds them, for a look at lines it has not read.
class InputLines {
public:
    InputLines() = default;
    explicit InputLines(const fort::ListReader& rd) : rd_(&rd) {}
    long count() const { return rd_ ? rd_->line_count() : 0; }
    // Line l (1-based); empty beyond the file.
    std::string_view line(long l) const { return rd_ ? rd_->line_text(l) : std::string_view(); }
    LineShape shape(long l) const { return line_shape(line(l)); }
    // Line l as a message quotes it: its values one blank apart, control bytes as \xNN, the first
    // few of a long line and their count.
    std::string quoted(long l) const { return rd_ ? rd_->line_text_quoted(l) : "''"; }

private:
    const fort::ListReader* rd_ = nullptr;
};

// A count as read: the name as messages give it, its value and the line it stands on (0 when it
// is not written in the file but follows from other lines).
struct Count {
    std::string name;
    long value = 0;
    long line = 0;
};

// The counts as a message names them: "nbar (frame members) 0 (line 19)", joined by "and".
inline std::string counts_text(const std::vector<Count>& counts) {
    std::string t;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const Count& c = counts[k];
        t += (k == 0 ? "" : " and ") + c.name + " " + std::to_string(c.value) +
             (c.line > 0 ? " (line " + std::to_string(c.line) + ")" : std::string());
    }
    return t;
}

// The stop at line l of rd's file, where the layout has a line other than a data record (expected
// says which), when that line reads as a data record of at least record_values values: the
// counts that sized the groups before it are smaller than the lines given. block names what the
// line is taken for ("the member lines"). Empty when the line is no such record.
inline std::string data_line_stop(const InputLines& lines, long l, const std::vector<Count>& counts,
                                  std::string_view block, int record_values, std::string_view expected) {
    const LineShape sh = lines.shape(l);
    if (!sh.data || sh.values < std::max(record_values, 1)) return {};
    long total = 0;
    for (const Count& c : counts) total += c.value;
    const bool one = counts.size() == 1;
    const std::string says = std::string(one ? "says" : "say") + " there are " +
                             (total == 0 ? std::string("none") : "only " + std::to_string(total));
    return "a data line of " + std::string(block) + " (" + lines.quoted(l) + ") stands here, where " +
           counts_text(counts) + " " + says + "; expected " + std::string(expected) +
           ": give the count of the lines, or remove the lines";
}

// Stops there at once: for a line where nothing may stand (after the last line the file holds).
inline void check_no_data_line(const fort::ListReader& rd, const InputLines& lines, long l,
                               const std::vector<Count>& counts, std::string_view block, int record_values,
                               std::string_view expected) {
    const std::string stop = data_line_stop(lines, l, counts, block, record_values, expected);
    if (!stop.empty()) throw fort::InputError(rd.name(), l, stop);
}

// The same for line l where the layout has a comment line or a record of another shape: such a
// line may be what the layout has there (a comment line holds anything, numbers only too; a
// record may look like one of the block before), so the stop holds only when the next record
// does not read cleanly (ListReader::stop_unless_next_reads; whole_lines: that record must end
// where its last line ends).
inline void check_data_line_unless_next_reads(fort::ListReader& rd, const InputLines& lines, long l,
                                              const std::vector<Count>& counts, std::string_view block,
                                              int record_values, std::string_view expected, bool whole_lines = false) {
    std::string stop = data_line_stop(lines, l, counts, block, record_values, expected);
    if (!stop.empty()) rd.stop_unless_next_reads(l, std::move(stop), whole_lines);
}

// The same for the line after the last one rd has read, a comment line by the layout.
inline void check_block_end(fort::ListReader& rd, const InputLines& lines, const std::vector<Count>& counts,
                            std::string_view block, int record_values, std::string_view expected) {
    check_data_line_unless_next_reads(rd, lines, rd.line_number() + 1, counts, block, record_values, expected);
}

}  // namespace tools
