// Free-format (list-directed) reading of text files, line by line:
// - every read starts on a new line and takes values across line ends when a line is short;
//   whatever is left on the last line it touched is ignored;
// - a read without values (skip) consumes one line, whatever it holds;
// - blanks, commas and line ends separate values; r*c stands for r copies of c, r* for r
//   empty values; an empty value (between two commas) leaves its variable unchanged; a slash
//   ends the read and leaves the remaining variables unchanged;
// - integers are written without a decimal point; reals in any decimal or exponent form (E or D).
// A value that cannot be read, or an end of file, throws InputError naming the file, the line
// and the variable expected.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.hpp"

namespace fort {

class ListReader {
public:
    ListReader() = default;
    // Reads the whole file; a missing file reads as empty. Returns false if it cannot be read.
    bool load(const std::string& path, const std::string& display_name);
    void load_text(const std::string& text, const std::string& display_name);

    const std::string& name() const { return name_; }
    long line_number() const { return cur_line_; }  // line of the last value taken (1-based)
    bool at_end() const { return next_ >= lines_.size(); }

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

    [[noreturn]] void fail(const std::string& msg) const;  // message at the current line
    // Stops the read when a count of n items, each starting a line of its own further down the
    // file, exceeds the lines left: such a count cannot be right, and it would size tables and
    // loops far beyond anything the file holds. what names the count.
    void check_count(long n, std::string_view what) const;

private:
    template <class T>
    void take(Item<T> it) { get(it.ref, it.what); }
    // Next value token; returns false for an empty value (or after a slash).
    bool next_token(std::string_view what, std::string& tok);

    std::string name_;
    std::vector<std::string> lines_;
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
};

template <class T>
ListReader::Item<T> item(T& ref, std::string_view what) { return {ref, what}; }

}  // namespace fort
