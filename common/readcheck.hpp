// Checks of the numbers that readers use as array indices or counts, shared by every program, so
// that a bad input file stops the run with a message naming the file, the line and the item, all
// worded the same way: "<item> 17 is outside 1..16", "<item> 3 is never given in <block>; each of
// 1..4 is expected once".
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/listread.hpp"

namespace fort {

// Stops the read (at its current line) when v lies outside lo..hi.
inline void check_range(ListReader& rd, long v, long lo, long hi, std::string_view what) {
    if (v < lo || v > hi)
        rd.fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                std::to_string(hi));
}
// The same for 1..n.
inline void check_range(ListReader& rd, long v, long n, std::string_view what) { check_range(rd, v, 1, n, what); }
// The same with the name of the value built only when it is needed (what() gives it).
template <class F>
    requires std::is_invocable_r_v<std::string, F>
inline void check_range(ListReader& rd, long v, long n, F&& what) {
    if (v < 1 || v > n) check_range(rd, v, 1, n, std::string_view(what()));
}

// Takes the next integer of the current read (named what) and checks it lies in lo..hi.
inline int read_in_range(ListReader& rd, long lo, long hi, std::string_view what) {
    int v = 0;
    rd.get(v, what);
    check_range(rd, v, lo, hi, what);
    return v;
}

// The magnitudes a real of the input may have. Far beyond the values of a structure in any unit
// system, and narrow enough that the products the analysis forms of them (squares and cubes,
// sums of squares of products) stay finite and, for a positive quantity, above zero: a value
// beyond them would stop the run steps later on a symptom that names no input line.
inline constexpr double largest_input_magnitude = 1e30;
inline constexpr double smallest_input_magnitude = 1e-30;

// A real in the shortest readable form, for messages.
inline std::string real_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Stops the read (at its current line) when v, a real named what, is infinite or not a number:
// the reader takes "inf" and "nan" as values, and no coordinate, dimension, load or material
// constant may be one (it would run through the analysis into the result files). A finite value
// of a magnitude above largest_input_magnitude stops the read too.
inline void check_finite(ListReader& rd, double v, std::string_view what) {
    if (!std::isfinite(v))
        rd.fail("expected a finite real number for " + std::string(what) + ", found " +
                (std::isnan(v) ? "NaN" : v > 0 ? "infinity" : "-infinity"));
    if (std::fabs(v) > largest_input_magnitude)
        rd.fail(std::string(what) + ": " + real_text(v) + " is beyond the largest magnitude " +
                real_text(largest_input_magnitude) + " that a value of the input may have");
}
// Takes the next real of the current read (named what) and checks it is finite.
inline void get_finite(ListReader& rd, double& v, std::string_view what) {
    rd.get(v, what);
    check_finite(rd, v, what);
}
// Stops the read when a count (named what) is below lo.
inline void check_at_least(ListReader& rd, long v, long lo, std::string_view what) {
    if (v < lo)
        rd.fail(std::string(what) + " " + std::to_string(v) + " is below " + std::to_string(lo) + "; expected " +
                std::to_string(lo) + " or more");
}

// The item numbers of a block of per-item lines: each of 1..n given once, none missing.
class ItemBlock {
public:
    // While the block lives, a read of rd that runs on to the next line and leaves values there
    // stops at its own line (ListReader::enter_item_block).
    ItemBlock(ListReader& rd, long n, std::string what)
        : rd_(rd), n_(std::max(n, 0L)), what_(std::move(what)), line_(static_cast<std::size_t>(n_) + 1, 0) {
        rd_.enter_item_block();
    }
    ~ItemBlock() { rd_.leave_item_block(); }
    ItemBlock(const ItemBlock&) = delete;
    ItemBlock& operator=(const ItemBlock&) = delete;
    // Checks the item number k just read; a number outside 1..n or given before stops the read.
    void take(long k) {
        check_range(rd_, k, n_, what_);
        long& first = line_[static_cast<std::size_t>(k)];
        if (first != 0)
            rd_.fail(what_ + " " + std::to_string(k) + " given twice (first on line " + std::to_string(first) +
                     "); each of 1.." + std::to_string(n_) + " is expected once");
        first = rd_.line_number();
    }
    // First item number of 1..n not given yet, or 0 when all are.
    long missing() const {
        for (long k = 1; k <= n_; ++k)
            if (line_[static_cast<std::size_t>(k)] == 0) return k;
        return 0;
    }
    // Stops the read (at its current line) when an item of 1..n was never given; where names the
    // block, as in "in the node coordinates".
    void check_all_given(std::string_view where) const {
        if (const long k = missing())
            rd_.fail(what_ + " " + std::to_string(k) + " is never given " + std::string(where) + "; each of 1.." +
                     std::to_string(n_) + " is expected once");
    }

private:
    ListReader& rd_;
    long n_;
    std::string what_;
    std::vector<long> line_;  // line of each item number seen, 0 when not seen
};

// The line after a block of per-item lines is a comment line by the layout. When it reads as one
// more record of the block (numbers only, at least record_values of them, the first an integer),
// the count that sized the block may be smaller than the lines given: read on, the block's lines
// would be taken for later groups and blamed there. A comment line may hold numbers only, though,
// and then the record after the group's comment lines reads where the layout has it. So the read
// stops at this line, naming the count, only when the next record does not read cleanly
// (ListReader::stop_unless_next_reads). count is the count as read (ListReader::note_count,
// possibly of another file); block names the block ("the shell incidences").
inline void check_block_end(ListReader& rd, const ListReader::Count& count, std::string_view block,
                            int record_values) {
    if (!rd.next_line_is_data(record_values)) return;
    const long line = rd.line_number() + 1;
    const std::string where = count.line > 0 ? " (" + (count.file != rd.name() ? count.file + ", " : std::string()) +
                                                   "line " + std::to_string(count.line) + ")"
                                             : std::string();
    const std::string says = count.value == 0 ? "says there are none"
                                              : "says the block ends after " + std::to_string(count.value) +
                                                    (count.value == 1 ? " line" : " lines");
    rd.stop_unless_next_reads(line, "a data line of " + std::string(block) + " (" + rd.next_line_text() +
                                        ") stands here, where " + count.name + " " + std::to_string(count.value) +
                                        where + " " + says +
                                        "; expected a comment line: give the count of the lines, or remove the lines");
}

}  // namespace fort
