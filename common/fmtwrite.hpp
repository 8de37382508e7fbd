// Formatted and free-format (list-directed) writing of output lines.
//
// Format descriptors: nX (blanks), Iw (integer right-aligned), Fw.d (fixed point), Ew.d and
// ESw.d (exponent forms), A / Aw (text), 'literal', / (new line) and n(...) repeated groups.
// Any other form (a zero width as in I0 or F0.3, Iw.m, Ew.0, a decimal-less Fw, a repeated slash
// as in 2/) is refused when the Format is built (std::invalid_argument naming the descriptor).
// When the values outnumber the descriptors a new line begins and the layout resumes at the last
// group of the top level (or at the start when there is none). A value too wide for its field is
// written as asterisks.
//
// Free-format lines: one leading blank, then the items separated by blanks, integers in 11
// columns, double-precision reals in the 25 columns of the usual run-time (17 significant digits),
// single-precision reals in 16 columns (9 digits), texts as they are (two texts in a row are not
// separated).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fort {

// One value to be written.
struct Val {
    enum Kind { Int, Real8, Real4, Text } kind;
    long long i = 0;
    double r = 0.0;
    std::string s;
    Val(int v) : kind(Int), i(v) {}
    Val(long v) : kind(Int), i(v) {}
    Val(long long v) : kind(Int), i(v) {}
    Val(short v) : kind(Int), i(v) {}
    Val(unsigned v) : kind(Int), i(v) {}
    Val(double v) : kind(Real8), r(v) {}
    Val(float v) : kind(Real4), r(v) {}
    Val(const char* v) : kind(Text), s(v) {}
    Val(std::string v) : kind(Text), s(std::move(v)) {}
    Val(std::string_view v) : kind(Text), s(v) {}
};

class Format {
public:
    explicit Format(std::string_view layout);  // e.g. "(1X,I7,3(1X,F27.10))"
    // The lines written for these values, each ended by '\n'.
    std::string write(const std::vector<Val>& vals) const;

    struct Item {
        enum Kind { X, I, F, E, ES, A, Lit, Slash, Group } kind;
        int w = 0, d = 0, rep = 1;
        std::string lit;
        std::vector<Item> sub;  // for groups
    };

private:
    std::vector<Item> items_;
    int revert_ = 0;  // index in items_ where reversion resumes
};

// Single edit descriptors, exposed for direct use.
std::string edit_i(long long v, int w);
std::string edit_f(double v, int w, int d);
std::string edit_e(double v, int w, int d);
std::string edit_es(double v, int w, int d);

// Free-format line (without the trailing newline).
std::string list_line(const std::vector<Val>& vals);

}  // namespace fort
