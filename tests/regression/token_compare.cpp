#include "tests/regression/token_compare.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace regression {

namespace {

struct Token {
    std::string text;
    std::size_t start, end;  // columns [start, end), in characters
};

// The line the analysis writes in its log about the factorisation's threads and BLAS (see
// driver/parallel_blas.hpp): it describes the machine and the thread count of the run, not the
// model, so neither file's copy is compared.
bool describes_the_machine(const std::string& line) {
    const std::size_t p = line.find_first_not_of(' ');
    return p != std::string::npos && line.compare(p, 22, "factorisation threads:") == 0;
}

// The lines of a text with their numbers (1-based), less those that describe the machine.
struct Line {
    long number;
    std::string text;
};
std::vector<Line> split_lines(const std::string& s) {
    std::vector<Line> out;
    std::string cur;
    std::istringstream in(s);
    for (long n = 1; std::getline(in, cur); ++n)
        if (!describes_the_machine(cur)) out.push_back({n, cur});
    return out;
}

// Tokens with their columns counted in characters (a UTF-8 sequence is one column).
std::vector<Token> tokens(const std::string& line) {
    std::vector<Token> out;
    std::size_t p = 0, col = 0;
    auto step = [&] {
        if ((static_cast<unsigned char>(line[p]) & 0xC0) != 0x80) ++col;
        ++p;
    };
    auto blank = [&] { return line[p] == ' ' || line[p] == '\t' || line[p] == '\r'; };
    while (p < line.size()) {
        while (p < line.size() && blank()) step();
        if (p >= line.size()) break;
        const std::size_t s = p, scol = col;
        while (p < line.size() && !blank()) step();
        out.push_back({line.substr(s, p - s), scol, col});
    }
    return out;
}

bool digits(const std::string& t, std::size_t& p) {
    const std::size_t s = p;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ++p;
    return p > s;
}

}  // namespace

bool parse_real(const std::string& t, double& v) {
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    const bool whole = digits(t, p);
    if (p >= t.size() || t[p] != '.') return false;  // integers are compared as text
    ++p;
    const bool frac = digits(t, p);
    if (!whole && !frac) return false;
    std::string num = t.substr(0, p);
    if (p < t.size()) {
        // exponent: a letter E or D with an optional sign, or a sign alone (three-digit exponents)
        const bool letter = t[p] == 'E' || t[p] == 'e' || t[p] == 'D' || t[p] == 'd';
        if (letter) ++p;
        std::string sign;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) sign = t[p++];
        else if (!letter) return false;
        const std::size_t s = p;
        if (!digits(t, p) || p != t.size()) return false;
        num += "E" + sign + t.substr(s);
    }
    char* end = nullptr;
    v = std::strtod(num.c_str(), &end);
    return end && *end == '\0';
}

bool parse_number(const std::string& tok, double& v) {
    if (tok.empty()) return false;
    char* end = nullptr;
    v = std::strtod(tok.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v) && v >= 0.0;
}

std::vector<Mismatch> compare_text(const std::string& expected, const std::string& got, const Tolerance& tol,
                                   std::size_t limit) {
    std::vector<Mismatch> out;
    const auto el = split_lines(expected), gl = split_lines(got);
    auto add = [&](long line, int tok, std::string e, std::string g, std::string why) {
        if (out.size() < limit) out.push_back({line, tok, std::move(e), std::move(g), std::move(why)});
    };
    const std::size_t n = std::min(el.size(), gl.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto et = tokens(el[i].text), gt = tokens(gl[i].text);
        const long line = el[i].number;
        if (et.size() != gt.size()) {
            add(line, 0, el[i].text, gl[i].text, "different number of tokens");
            continue;
        }
        // The first difference of a line is reported; the tokens after it would only repeat it.
        for (std::size_t k = 0; k < et.size(); ++k) {
            const int tok = static_cast<int>(k) + 1;
            double a = 0, b = 0;
            const bool real = parse_real(et[k].text, a) && parse_real(gt[k].text, b);
            std::string why;
            if (!real && et[k].text != gt[k].text) why = "different text";
            else if (et[k].end != gt[k].end || (!real && et[k].start != gt[k].start)) why = "in another column";
            else if (real && !(std::fabs(a - b) <= tol.abs_tol + tol.rel_tol * std::max(std::fabs(a), std::fabs(b))))
                why = "outside the tolerance";
            if (!why.empty()) {
                add(line, tok, et[k].text, gt[k].text, why);
                break;
            }
        }
    }
    if (el.size() != gl.size())
        add(0, 0, std::to_string(el.size()) + " lines", std::to_string(gl.size()) + " lines", "different line count");
    return out;
}

}  // namespace regression
