// Free-format (list-directed) reading of text files, line by line:
// - every read starts on a new line and takes values across line ends when a line is short;
//   values left on the last line it touched are not read: each such line gets a warning naming
//   the file, the line and the values left over (text after a slash is a comment and gets none);
// - a read without values (skip) consumes one line, whatever it holds;
// - blanks, commas and line ends separate values; r*c stands for r copies of c, r* for r
//   empty values; an empty value (between two commas) leaves its variable unchanged; a slash
//   ends the read and leaves the remaining variables unchanged;
// - integers are written without a decimal point; reals in any decimal or exponent form (E or D).
// A value that cannot be read, or an end of file, throws InputError naming the file, the line
// and the variable expected. A stop inside a read that has run on to further lines names the line
// where the read began, and the line where it stopped beside it. Text of the file quoted in a
// message has its control bytes written as \xNN (a NUL would cut the message short), and a file
// in UTF-16 is refused at once, by its byte-order mark or its NULs between characters.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.hpp"

namespace fort {

class ListReader {
public:
    ListReader() = default;
    // Reads the whole file; a missing file reads as empty. Returns false if it exists but cannot
    // be read; load_error() then says why.
    bool load(const std::string& path, const std::string& display_name);
    const std::string& load_error() const { return load_error_; }
    // Whether the last load found the file (load_text counts as found).
    bool found() const { return found_; }
    void load_text(const std::string& text, const std::string& display_name);
    // A reader of the first n lines of this one's file, from its start, without a warning sink
    // and with warnings kept silent: for a look at the head of a file before it is read.
    ListReader first_lines(std::size_t n) const;

    const std::string& name() const { return name_; }
    long line_number() const { return cur_line_; }  // line of the last value taken (1-based)
    // Line where the current read began (the line of the last value when it took none yet).
    long record_line() const { return in_read_ && read_line_ > 0 ? read_line_ : cur_line_; }
    bool at_end() const { return next_ >= lines_.size(); }
    // Lines of the file.
    long line_count() const { return static_cast<long>(lines_.size()); }
    // Whether the lines after the last one read hold nothing but blanks.
    bool only_blank_lines_left() const;
    // Whether line l (1-based) holds a decimal comma (a digit, a comma and a digit in a row).
    bool has_decimal_comma(long l) const;
    // The hint that a decimal comma reads as two values, when one of lines from..to holds one;
    // empty otherwise.
    std::string decimal_comma_hint(long from, long to) const;

    // Consumes one line (a comment line). what: what the line is, for the message at end of file.
    void skip(std::string_view what = "a comment line");
    // Starts a new read at the next line.
    void begin();
    // Values of the current read. Each takes the next value; an empty value or a value after a
    // slash leaves the variable unchanged.
    void get(int& v, std::string_view what);
    void get(long& v, std::string_view what);
    void get(long long& v, std::string_view what);
    void get(short& v, std::string_view what);
    void get(double& v, std::string_view what);
    void get(float& v, std::string_view what);
    void get(std::string& v, std::string_view what);

    // Convenience: one whole read of the given variables, named by what.
    template <class... Pairs>
    void read(Pairs&&... p) {
        begin();
        (take(p), ...);
    }
    template <class T>
    struct Item {
        T& ref;
        std::string_view what;
    };

    // Stops the read: the message names the line where the current read began (and the line of
    // its last value when the read has run on to a later line).
    [[noreturn]] void fail(const std::string& msg) const;

    // Warnings: values a read left over, input that reaches nothing. Each goes to the sink (the
    // program's console and log) as one text "<file>, line <n>: <what>"; without a sink it goes to
    // the error console and is kept, in order (warnings()).
    using WarningSink = std::function<void(const std::string&)>;
    void set_warning_sink(WarningSink sink) { sink_ = std::move(sink); }
    void warn(long line, const std::string& what);
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Whether the line of the current read holds a further value (a value the read may take
    // without running on to the next line).
    bool more_on_line() const;
    // Whether that further value reads as a number.
    bool number_on_line() const;
    // Whether it reads as an integer, and which (v).
    bool integer_on_line(long long& v) const;
    // Whether the next unread line reads as a data record of at least min_values values: numbers
    // only (r*c allowed), the first an integer. A comment line mostly holds words, but may hold
    // numbers only: stop_unless_next_reads tells the two apart.
    bool next_line_is_data(int min_values) const;
    // How many lines from the next unread one on read so, one after the other.
    long data_lines_ahead(int min_values) const;
    // The next unread line as a message quotes it (the first values of a long line).
    std::string next_line_text() const { return line_text_quoted(static_cast<long>(next_) + 1); }
    // Line l (1-based) as read, and as a message quotes it; empty ('') beyond the file.
    std::string_view line_text(long l) const;
    std::string line_text_quoted(long l) const;
    // Inside a block of per-item lines (each item's record begins a line of its own), a read that
    // runs on to the next line and leaves values there has taken the first values of another
    // item's line: the read's own line is short. Such a read then stops at its line instead of
    // warning about the values left. The block's ItemBlock (common/readcheck.hpp) turns this on
    // while it lives.
    void enter_item_block() { ++item_blocks_; }
    void leave_item_block() { --item_blocks_; }

    // A count as read, for the messages of the blocks it sizes: the name as messages give it,
    // the value and the line it stands on.
    struct Count {
        std::string file;
        std::string name;
        long value = 0;
        long line = 0;
    };
    // Keeps the count just read (the line of the current read) under key.
    void note_count(const std::string& key, const std::string& name, long value);
    // The count kept under key; a count never kept has no name and line 0.
    Count count(const std::string& key) const;
    // Ends the current read: warns about values left on its last line. The next begin() or
    // skip() does the same; this is for the last read of a file or of a block.
    void end_read();
    // Ends the current read and warns when lines that hold more than blanks follow: after names
    // what the file should end with ("the last load stage").
    void check_rest(std::string_view after);

    // A line that reads as one more record of the block before it, where the layout has a line of
    // another kind: a comment line (read whole, whatever it holds, so it may hold numbers only) or
    // a record of another shape. Which it is shows in what follows. The stop (message, at line)
    // holds when the next read does not read cleanly: a value it cannot take, an end of file, a
    // check of its values that fails (fail()), values it leaves over on its last line (zeros that
    // pad a record excepted, unless whole_lines: then the record must end where its last line
    // ends), or no further read at all (check_rest, finish_reads). When the next read reads
    // cleanly, the line is what the layout has there and the read goes on. When it reads cleanly
    // but for zeros that pad it, the read after it judges the line once more (its failure stops
    // at the line too; the end of the reads then clears it): a surplus record of the block taken
    // for a comment line shifts the reads after it, and the first of them may take a record of
    // the same shape for a padded one. Of two such lines
    // before one read, the first holds. The message of a stop adds why the next record did not
    // read.
    void stop_unless_next_reads(long line, std::string message, bool whole_lines = false);
    // Ends the reads of the file: the current read is ended, and a line held by
    // stop_unless_next_reads, which no read follows, stops.
    void finish_reads();
    // Stops the read when a count of n items, each starting a line of its own further down the
    // file, exceeds the lines left: such a count cannot be right, and it would size tables and
    // loops far beyond anything the file holds. what names the count.
    void check_count(long n, std::string_view what) const;

private:
    template <class T>
    void take(Item<T> it) { get(it.ref, it.what); }
    // Next value token; returns false for an empty value (or after a slash).
    bool next_token(std::string_view what, std::string& tok);
    // The further value of the line of the current read (more_on_line), without taking it;
    // false when there is none or it is an empty value.
    bool value_on_line(std::string& tok) const;
    // Stops at line with text, or, while the read that judges a line held by
    // stop_unless_next_reads runs, at that line with its message and text as the reason.
    [[noreturn]] void stop(long line, const std::string& text) const;

    std::string name_;
    std::string load_error_;
    bool found_ = false;
    std::vector<std::string> lines_;
    long read_line_ = 0;          // line where the current read began, 0 before its first line
    WarningSink sink_;
    std::vector<std::string> warnings_;
    std::size_t next_ = 0;        // index of the next unread line
    long cur_line_ = 0;           // 1-based number of the line being read
    std::string_view rest_;       // what remains of the current line
    bool in_read_ = false;
    bool slashed_ = false;        // a slash ended this read
    bool after_value_ = false;    // a value was taken since the last comma
    long repeat_left_ = 0;        // copies left of a repeated value
    std::string repeat_tok_;
    bool started_line_ = false;
    bool repeat_null_ = false;
    int item_blocks_ = 0;          // ItemBlocks alive on this reader
    std::vector<Count> counts_;    // counts kept by note_count
    std::vector<std::string> count_keys_;
    // The line held by stop_unless_next_reads: none, held until the next read begins, or held
    // while that read (the one that judges it) runs.
    enum class Doubt { none, waiting, judging };
    Doubt doubt_ = Doubt::none;
    long doubt_line_ = 0;
    std::string doubt_message_;
    bool doubt_whole_lines_ = false;
    // The judging read read cleanly only up to zeros that pad a record: the next read judges the
    // held line once more (a surplus record taken for a padded one shifts the reads after it).
    bool doubt_padded_ = false;
    [[noreturn]] void stop_at_doubtful_line(const std::string& reason) const;
};

// Text of an input file as a message quotes it: control bytes written as \xNN.
std::string printable(std::string_view text);

template <class T>
ListReader::Item<T> item(T& ref, std::string_view what) { return {ref, what}; }

}  // namespace fort
