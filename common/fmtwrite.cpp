#include "common/fmtwrite.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace fort {

namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right(const std::string& s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string nonfinite(double v, int w) {
    std::string s;
    if (std::isnan(v)) s = "NaN";
    else if (w >= 9) s = v < 0 ? "-Infinity" : "Infinity";
    else s = v < 0 ? "-Inf" : "Inf";
    if (static_cast<int>(s.size()) > w) s = v < 0 ? "-Inf" : "Inf";
    return right(s, w);
}

// Digits and decimal exponent of v rounded to nd significant digits: v = 0.d1d2... x 10^exp.
void sig_digits(double v, int nd, std::string& digits, int& exp10) {
    if (v == 0.0) {
        digits.assign(static_cast<std::size_t>(nd), '0');
        exp10 = 0;
        return;
    }
    // The same digits as printf's %.*e (correctly rounded), without its format parsing.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, nd - 1);
    digits.clear();
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int x = 0;
    std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, r.ptr, x);
    exp10 = x + 1;
}

std::string exp_part(int ex, bool with_letter_if_two_digits) {
    char buf[16];
    int a = std::abs(ex);
    char sign = ex < 0 ? '-' : '+';
    if (a <= 99) {
        std::snprintf(buf, sizeof buf, "%s%c%02d", with_letter_if_two_digits ? "E" : "", sign, a);
    } else {
        std::snprintf(buf, sizeof buf, "%c%03d", sign, a);
    }
    return buf;
}

}  // namespace

std::string edit_i(long long v, int w) { return right(std::to_string(v), w); }

std::string edit_f(double v, int w, int d) {
    if (!std::isfinite(v)) return nonfinite(v, w);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    std::string s(buf);
    if (d == 0) s += '.';
    if (static_cast<int>(s.size()) > w) {
        // Drop the optional leading zero ("0.5" -> ".5", "-0.5" -> "-.5") when that makes it fit.
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    }
    return right(s, w);
}

std::string edit_e(double v, int w, int d) {
    if (!std::isfinite(v)) return nonfinite(v, w);
    std::string dig;
    int ex;
    sig_digits(v, d > 0 ? d : 1, dig, ex);
    if (v == 0.0) ex = 0;
    std::string s = (std::signbit(v) ? "-" : "") + std::string("0.") + dig.substr(0, static_cast<std::size_t>(d)) +
                    exp_part(ex, true);
    if (static_cast<int>(s.size()) > w) {
        std::size_t z = s.find("0.");
        if (z != std::string::npos) s.erase(z, 1);
    }
    return right(s, w);
}

std::string edit_es(double v, int w, int d) {
    if (!std::isfinite(v)) return nonfinite(v, w);
    std::string dig;
    int ex;
    sig_digits(v, d + 1, dig, ex);
    if (v == 0.0) ex = 1;
    std::string s = (std::signbit(v) ? "-" : "") + dig.substr(0, 1) + "." + dig.substr(1) + exp_part(ex - 1, true);
    return right(s, w);
}

// ---------------------------------------------------------------- format parsing

namespace {

struct Parser {
    std::string_view s;
    std::size_t p = 0;
    void ws() { while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p; }
    int num() {
        int v = 0;
        bool any = false;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) { v = v * 10 + (s[p++] - '0'); any = true; }
        return any ? v : -1;
    }
    [[noreturn]] void bad() { throw std::invalid_argument("bad format: " + std::string(s)); }
    // An edit descriptor this writer does not implement: refused when the layout is built, rather
    // than writing an empty or wrong field later.
    [[noreturn]] void unsupported(std::size_t from, const std::string& why) {
        throw std::invalid_argument("format " + std::string(s) + ": edit descriptor " +
                                    std::string(s.substr(from, p - from)) + " is not supported (" + why + ")");
    }

    std::vector<Format::Item> list(bool top) {
        std::vector<Format::Item> out;
        for (;;) {
            ws();
            if (p >= s.size()) { if (top) return out; bad(); }
            char c = s[p];
            if (c == ')') { ++p; return out; }
            if (c == ',') { ++p; continue; }
            if (c == '/') { ++p; Format::Item it; it.kind = Format::Item::Slash; out.push_back(it); continue; }
            if (c == '\'' || c == '"') {
                char q = c;
                ++p;
                Format::Item it;
                it.kind = Format::Item::Lit;
                while (p < s.size()) {
                    if (s[p] == q) {
                        if (p + 1 < s.size() && s[p + 1] == q) { it.lit += q; p += 2; continue; }
                        ++p;
                        break;
                    }
                    it.lit += s[p++];
                }
                out.push_back(it);
                continue;
            }
            const std::size_t from = p;
            int rep = num();
            ws();
            if (p >= s.size()) bad();
            if (rep >= 0 && s[p] == '/') {
                ++p;
                unsupported(from, "a repeat count before /; write the slashes one by one");
            }
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[p])));
            Format::Item it;
            it.rep = rep < 0 ? 1 : rep;
            if (c == '(') {
                ++p;
                it.kind = Format::Item::Group;
                it.sub = list(false);
            } else if (c == 'X') {
                ++p;
                it.kind = Format::Item::X;
                it.w = rep < 0 ? 1 : rep;
                it.rep = 1;
            } else if (c == 'I' || c == 'F' || c == 'E' || c == 'A') {
                ++p;
                if (c == 'E' && p < s.size() && std::toupper(static_cast<unsigned char>(s[p])) == 'S') {
                    ++p;
                    it.kind = Format::Item::ES;
                } else {
                    it.kind = c == 'I' ? Format::Item::I : c == 'F' ? Format::Item::F : c == 'E' ? Format::Item::E : Format::Item::A;
                }
                it.w = num();
                const bool has_d = p < s.size() && s[p] == '.';
                if (has_d) { ++p; it.d = num(); }
                if (it.kind != Format::Item::A && it.w < 0) bad();
                if (has_d && it.d < 0) bad();
                using K = Format::Item;
                if (it.kind == K::A && has_d) unsupported(from, "A takes no decimals");
                if (it.kind != K::A && it.w == 0) unsupported(from, "a field width of 0");
                if (it.kind == K::I && has_d) unsupported(from, "a minimum digit count Iw.m");
                if ((it.kind == K::F || it.kind == K::E || it.kind == K::ES) && !has_d)
                    unsupported(from, "a decimal count is required");
                if (it.kind == K::E && it.d == 0) unsupported(from, "Ew.0 has no digit to write");
            } else {
                bad();
            }
            out.push_back(it);
        }
    }
};

struct Writer {
    const std::vector<Val>& vals;
    std::size_t next = 0;
    std::string out, line;
    int pending_blanks = 0;
    bool stop = false;

    void put(const std::string& s) {
        line.append(static_cast<std::size_t>(pending_blanks), ' ');
        pending_blanks = 0;
        line += s;
    }
    void newline() {
        out += line;
        out += '\n';
        line.clear();
        pending_blanks = 0;
    }
    static double num(const Val& v) { return v.kind == Val::Int ? static_cast<double>(v.i) : v.r; }
    void data(const Format::Item& it) {
        if (next >= vals.size()) { stop = true; return; }
        const Val& v = vals[next++];
        switch (it.kind) {
            case Format::Item::I: put(v.kind == Val::Int ? edit_i(v.i, it.w) : stars(it.w)); break;
            case Format::Item::F: put(v.kind == Val::Text ? stars(it.w) : edit_f(num(v), it.w, it.d)); break;
            case Format::Item::E: put(v.kind == Val::Text ? stars(it.w) : edit_e(num(v), it.w, it.d)); break;
            case Format::Item::ES: put(v.kind == Val::Text ? stars(it.w) : edit_es(num(v), it.w, it.d)); break;
            case Format::Item::A: {
                std::string s = v.kind == Val::Text ? v.s : std::string();
                if (it.w < 0) put(s);
                else if (static_cast<int>(s.size()) >= it.w) put(s.substr(0, static_cast<std::size_t>(it.w)));
                else put(std::string(static_cast<std::size_t>(it.w) - s.size(), ' ') + s);
                break;
            }
            default: break;
        }
    }
    void run(const std::vector<Format::Item>& items, std::size_t from) {
        for (std::size_t k = from; k < items.size() && !stop; ++k) {
            const Format::Item& it = items[k];
            switch (it.kind) {
                case Format::Item::X: pending_blanks += it.w; break;
                case Format::Item::Lit: put(it.lit); break;
                case Format::Item::Slash: newline(); break;
                case Format::Item::Group:
                    for (int r = 0; r < it.rep && !stop; ++r) run(it.sub, 0);
                    break;
                default:
                    for (int r = 0; r < it.rep && !stop; ++r) {
                        if (next >= vals.size()) { stop = true; break; }
                        data(it);
                    }
            }
        }
    }
};

bool has_data(const std::vector<Format::Item>& items) {
    for (const auto& it : items) {
        if (it.kind == Format::Item::Group ? has_data(it.sub)
                                           : (it.kind == Format::Item::I || it.kind == Format::Item::F ||
                                              it.kind == Format::Item::E || it.kind == Format::Item::ES ||
                                              it.kind == Format::Item::A))
            return true;
    }
    return false;
}

}  // namespace

Format::Format(std::string_view layout) {
    Parser ps{layout};
    ps.ws();
    if (ps.p >= layout.size() || layout[ps.p] != '(') ps.bad();
    ++ps.p;
    items_ = ps.list(false);
    revert_ = 0;
    for (std::size_t k = 0; k < items_.size(); ++k)
        if (items_[k].kind == Item::Group) revert_ = static_cast<int>(k);
}

std::string Format::write(const std::vector<Val>& vals) const {
    Writer w{vals, 0, {}, {}, 0, false};
    w.run(items_, 0);
    // Reversion: more values than descriptors start a new line at the last top-level group.
    while (!w.stop && w.next < vals.size() && has_data(items_)) {
        w.newline();
        w.run(items_, static_cast<std::size_t>(revert_));
    }
    w.newline();
    return w.out;
}

// ---------------------------------------------------------------- free format

namespace {

// Real in the run-time's free-format field: fixed notation when the decimal exponent lies in
// 0..sig, else exponent notation; w columns with e+2 trailing blanks in fixed notation.
std::string list_real(double v, int sig, int w, int e) {
    if (!std::isfinite(v)) return right(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"), w);
    std::string dig;
    int ex;
    sig_digits(v, sig, dig, ex);
    if (v == 0.0) ex = 1;
    if (ex >= 0 && ex <= sig) {
        std::string s = edit_f(v, w - (e + 2), sig - ex);
        return s + std::string(static_cast<std::size_t>(e + 2), ' ');
    }
    std::string s = (std::signbit(v) ? "-" : "") + dig.substr(0, 1) + "." + dig.substr(1) + "E";
    int x = ex - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%0*d", x < 0 ? '-' : '+', e, std::abs(x));
    s += buf;
    return right(s, w);
}

}  // namespace

std::string list_line(const std::vector<Val>& vals) {
    std::string line;
    bool prev_text = false;
    bool first = true;
    for (const Val& v : vals) {
        if (first || !(v.kind == Val::Text && prev_text)) line += ' ';
        first = false;
        switch (v.kind) {
            case Val::Int: line += edit_i(v.i, (v.i > 2147483647LL || v.i < -2147483648LL) ? 20 : 11); break;
            case Val::Real8: line += list_real(v.r, 17, 25, 3); break;
            case Val::Real4: line += list_real(v.r, 9, 16, 2); break;
            case Val::Text: line += v.s; break;
        }
        prev_text = v.kind == Val::Text;
    }
    return line;
}

}  // namespace fort
