#include "common/listread.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace fort {

bool ListReader::load(const std::string& path, const std::string& display_name) {
    name_ = display_name;
    load_error_.clear();
    lines_.clear();
    next_ = 0;
    cur_line_ = 0;
    found_ = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return true;  // a missing file reads as empty
        load_error_ = std::strerror(errno);
        return false;
    }
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        text.append(buf, n);
        if (n < sizeof buf) break;
    }
    // A read the system refuses (a folder, a lost file system) is not the end of the file.
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) {
        load_error_ = std::strerror(err);
        return false;
    }
    load_text(text, display_name);
    return true;
}

void ListReader::load_text(const std::string& text, const std::string& display_name) {
    name_ = display_name;
    found_ = true;
    lines_.clear();
    next_ = 0;
    cur_line_ = 0;
    in_read_ = false;
    read_line_ = 0;
    // A file saved in UTF-16 holds a NUL byte beside every character of the plain text: read as
    // it stands, its values would all fail, each message cut at the first NUL.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (text.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        throw InputError(name_, 1,
                         "the file begins with a UTF-16 byte-order mark: it is written in UTF-16; expected plain text "
                         "(ASCII or UTF-8): save the file as such");
    {
        const std::size_t head = std::min<std::size_t>(text.size(), 64);
        std::size_t nul[2] = {0, 0};
        for (std::size_t k = 0; k < head; ++k)
            if (text[k] == '\0') ++nul[k % 2];
        if (head >= 4 && (nul[0] == 0 || nul[1] == 0) && 4 * (nul[0] + nul[1]) >= head)
            throw InputError(name_, 1,
                             "the file holds a NUL byte beside each character: it is written in UTF-16 (without a "
                             "byte-order mark); expected plain text (ASCII or UTF-8): save the file as such");
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        lines_.emplace_back(text.substr(start, len));
        start = end + 1;
    }
}

ListReader ListReader::first_lines(std::size_t n) const {
    ListReader r;
    r.name_ = name_;
    r.found_ = found_;
    r.lines_.assign(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines_.size())));
    r.sink_ = [](const std::string&) {};
    return r;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void ListReader::fail(const std::string& msg) const {
    // A value misread after a decimal comma (3,0 reads as 3 and 0) is named as such.
    const long first = in_read_ && read_line_ > 0 ? read_line_ : cur_line_;
    const std::string text = printable(msg) + (msg.find("decimal comma") == std::string::npos
                                                   ? decimal_comma_hint(first, cur_line_)
                                                   : std::string());
    // A record that ran on to later lines is named by the line where it began: the value the
    // message is about was taken from a later line because its own line was short.
    if (in_read_ && read_line_ > 0 && cur_line_ != read_line_)
        stop(read_line_, text + " (on line " + std::to_string(cur_line_) + ", where the record of line " +
                             std::to_string(read_line_) + " runs on: line " + std::to_string(read_line_) +
                             " holds fewer values than the record)");
    stop(cur_line_, text);
}

void ListReader::stop(long line, const std::string& text) const {
    if (doubt_ == Doubt::judging) stop_at_doubtful_line("line " + std::to_string(line) + ": " + text);
    throw InputError(name_, line, text);
}

void ListReader::stop_at_doubtful_line(const std::string& reason) const {
    throw InputError(name_, doubt_line_,
                     doubt_message_ +
                         (reason.empty() ? std::string()
                                         : " (what follows does not read as the next record either: " + reason + ")"));
}

void ListReader::stop_unless_next_reads(long line, std::string message, bool whole_lines) {
    end_read();  // the read before the line is over: its own values are judged now
    if (doubt_ != Doubt::none) return;
    doubt_ = Doubt::waiting;
    doubt_padded_ = false;
    doubt_line_ = line;
    doubt_message_ = std::move(message);
    doubt_whole_lines_ = whole_lines;
}

void ListReader::finish_reads() {
    end_read();
    if (doubt_ == Doubt::waiting && !doubt_padded_) stop_at_doubtful_line({});
    doubt_ = Doubt::none;
}

bool ListReader::has_decimal_comma(long l) const {
    if (l < 1 || l > line_count()) return false;
    const std::string& s = lines_[static_cast<std::size_t>(l - 1)];
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t k = 1; k + 1 < s.size(); ++k)
        if (s[k] == ',' && digit(s[k - 1]) && digit(s[k + 1])) return true;
    return false;
}

std::string ListReader::decimal_comma_hint(long from, long to) const {
    for (long l = std::max(from, 1L); l <= to && l <= line_count(); ++l)
        if (has_decimal_comma(l))
            return " (a comma separates values: a decimal comma such as 3,0 reads as the two values 3 and 0)";
    return {};
}

bool ListReader::only_blank_lines_left() const {
    for (std::size_t k = next_; k < lines_.size(); ++k)
        if (lines_[k].find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

void ListReader::note_count(const std::string& key, const std::string& name, long value) {
    const Count c{name_, name, value, record_line()};
    for (std::size_t k = 0; k < count_keys_.size(); ++k)
        if (count_keys_[k] == key) {
            counts_[k] = c;
            return;
        }
    count_keys_.push_back(key);
    counts_.push_back(c);
}

ListReader::Count ListReader::count(const std::string& key) const {
    for (std::size_t k = 0; k < count_keys_.size(); ++k)
        if (count_keys_[k] == key) return counts_[k];
    return Count{name_, {}, 0, 0};
}

void ListReader::warn(long line, const std::string& what_raw) {
    const std::string what = printable(what_raw);
    std::string text = name_ + ", line " + std::to_string(line) + ": " + what;
    if (sink_) {
        sink_(text);
        return;
    }
    std::fprintf(stderr, "warning: %s\n", text.c_str());
    warnings_.push_back(std::move(text));
}

namespace {
bool parse_real(const std::string& s, double& out);  // below, with the other value forms
bool is_blank_char(char c) { return c == ' ' || c == '\t'; }
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank_char(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank_char(s.back())) s.remove_suffix(1);
    return s;
}
bool parse_int(const std::string& s, long long& out);  // below, with the other value forms
// The values of a text (blanks and commas separate them, a slash ends them), r*c counted r times;
// false when one of them is not a number or the first is not an integer.
bool numbers_only(std::string_view s, long& count) {
    count = 0;
    std::size_t k = 0;
    bool first = true, value = false;  // value: a value since the last comma
    while (k < s.size()) {
        if (is_blank_char(s[k])) {
            ++k;
            continue;
        }
        if (s[k] == ',') {
            // A comma without a value before it stands for an empty value (an empty item number
            // keeps the one before).
            if (!value) {
                ++count;
                first = false;
            }
            value = false;
            ++k;
            continue;
        }
        value = true;
        if (s[k] == '/') break;
        std::size_t e = k;
        while (e < s.size() && !is_blank_char(s[e]) && s[e] != ',' && s[e] != '/') ++e;
        std::string tok(s.substr(k, e - k));
        long rep = 1;
        if (const auto star = tok.find('*'); star != std::string::npos) {
            long long r = 0;
            if (!parse_int(tok.substr(0, star), r) || r < 1) return false;
            rep = static_cast<long>(r);
            tok = tok.substr(star + 1);
        }
        long long i = 0;
        double v = 0;
        if (first ? !parse_int(tok, i) : !parse_real(tok, v) && !parse_int(tok, i)) return false;
        first = false;
        count += rep;
        k = e;
    }
    return count > 0;
}
// A text quoted for a message: at most its first few values, and how many it holds in all when
// that is more (a message quotes what a line holds, not megabytes of it). A cut text has its
// values one blank apart.
std::string quoted_values(std::string_view s) {
    constexpr long shown = 12;
    constexpr std::size_t longest = 160;
    std::string first;
    long n = 0;
    bool cut = false;
    std::size_t k = 0;
    while (k < s.size()) {
        if (is_blank_char(s[k]) || s[k] == ',') {
            ++k;
            continue;
        }
        const std::size_t b = k;
        while (k < s.size() && !is_blank_char(s[k]) && s[k] != ',') ++k;
        if (n < shown && b <= longest)
            first += (first.empty() ? "" : " ") + std::string(s.substr(b, k - b));
        else
            cut = true;
        ++n;
    }
    if (!cut) return "'" + std::string(s) + "'";
    return "'" + first + " ...' (" + std::to_string(n) + " values in all)";
}
// Whether the text holds only values that read as zero (0, 0.0, 0.0000000000, r*0), blanks and
// commas: the zeros with which a writer pads a record to a fixed number of slots.
bool only_zeros(std::string_view s) {
    std::size_t k = 0;
    while (k < s.size()) {
        if (is_blank_char(s[k]) || s[k] == ',') {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e < s.size() && !is_blank_char(s[e]) && s[e] != ',') ++e;
        std::string tok(s.substr(k, e - k));
        if (const auto star = tok.find('*'); star != std::string::npos) tok = tok.substr(star + 1);
        double v = 1.0;
        if (!parse_real(tok, v) || v != 0.0) return false;
        k = e;
    }
    return true;
}
}  // namespace

bool ListReader::more_on_line() const {
    if (!in_read_ || slashed_ || !started_line_) return false;
    if (repeat_left_ > 0) return true;
    std::string_view rest = trim_blanks(rest_);
    if (after_value_ && !rest.empty() && rest.front() == ',') rest = trim_blanks(rest.substr(1));
    return !rest.empty() && rest.front() != '/';
}

bool ListReader::value_on_line(std::string& tok) const {
    if (!more_on_line()) return false;
    if (repeat_left_ > 0) {
        tok = repeat_tok_;
        return !repeat_null_;
    }
    std::string_view rest = trim_blanks(rest_);
    if (after_value_ && !rest.empty() && rest.front() == ',') rest = trim_blanks(rest.substr(1));
    std::size_t e = 0;
    while (e < rest.size() && !is_blank_char(rest[e]) && rest[e] != ',' && rest[e] != '/') ++e;
    tok = std::string(rest.substr(0, e));
    if (const auto star = tok.find('*'); star != std::string::npos) tok = tok.substr(star + 1);
    return !tok.empty();
}

bool ListReader::number_on_line() const {
    std::string tok;
    double v = 0;
    return value_on_line(tok) && parse_real(tok, v);
}

bool ListReader::integer_on_line(long long& v) const {
    std::string tok;
    return value_on_line(tok) && parse_int(tok, v);
}

bool ListReader::next_line_is_data(int min_values) const {
    if (next_ >= lines_.size()) return false;
    long n = 0;
    return numbers_only(lines_[next_], n) && n >= std::max(min_values, 1);
}

long ListReader::data_lines_ahead(int min_values) const {
    long n = 0, values = 0;
    for (std::size_t k = next_; k < lines_.size(); ++k, ++n)
        if (!numbers_only(lines_[k], values) || values < std::max(min_values, 1)) break;
    return n;
}

std::string_view ListReader::line_text(long l) const {
    return l >= 1 && l <= line_count() ? std::string_view(lines_[static_cast<std::size_t>(l - 1)]) : std::string_view();
}

std::string ListReader::line_text_quoted(long l) const {
    if (l < 1 || l > line_count()) return "''";
    // Its values one blank apart.
    std::string text;
    for (const char ch : trim_blanks(line_text(l))) {
        const bool blank = is_blank_char(ch);
        if (!(blank && !text.empty() && text.back() == ' ')) text += blank ? ' ' : ch;
    }
    return printable(quoted_values(text));
}

void ListReader::end_read() {
    if (!in_read_) return;
    in_read_ = false;
    if (slashed_ || !started_line_) {
        // A read that took no line leaves a held line to the next read; one ended by a slash
        // has read cleanly.
        if (doubt_ == Doubt::judging) doubt_ = started_line_ ? Doubt::none : Doubt::waiting;
        return;
    }
    std::string left;
    if (repeat_left_ > 0)
        left = std::to_string(repeat_left_) + " more " + (repeat_left_ == 1 ? "copy" : "copies") + " of '" +
               (repeat_null_ ? std::string() : repeat_tok_) + "'";
    // What the read took from its last line, when it ran on to it: rest_ views the end of it.
    std::string_view taken;
    if (read_line_ > 0 && cur_line_ > read_line_ && cur_line_ <= line_count()) {
        const std::string& last = lines_[static_cast<std::size_t>(cur_line_ - 1)];
        const std::size_t used = rest_.data() ? static_cast<std::size_t>(rest_.data() - last.data()) : last.size();
        taken = trim_blanks(std::string_view(last).substr(0, std::min(used, last.size())));
    }
    std::string_view rest = trim_blanks(rest_);
    if (after_value_ && !rest.empty() && rest.front() == ',') rest = trim_blanks(rest.substr(1));
    // A slash ends the record: what follows it is a note, not values left over (also after
    // values that pad the record, "0 0 / note").
    {
        char quote = 0;
        for (std::size_t k = 0; k < rest.size(); ++k) {
            const char ch = rest[k];
            if (quote) {
                if (ch == quote) quote = 0;
            } else if (ch == '\'' || ch == '"') {
                quote = ch;
            } else if (ch == '/') {
                rest = trim_blanks(rest.substr(0, k));
                break;
            }
        }
    }
    if (!rest.empty()) left += (left.empty() ? "" : " and ") + quoted_values(rest);
    const bool zeros = (repeat_left_ == 0 || repeat_null_ || only_zeros(repeat_tok_)) && only_zeros(rest);
    repeat_left_ = 0;
    rest_ = {};
    const std::string comma = decimal_comma_hint(read_line_, cur_line_);
    // The read that judges a held line: it reads cleanly when it leaves nothing over (or zeros
    // that pad a record, where the held line allows them).
    if (doubt_ == Doubt::judging) {
        const bool short_line = item_blocks_ > 0 && !taken.empty();
        if (!left.empty() && (doubt_whole_lines_ || short_line || !zeros || !comma.empty()))
            stop_at_doubtful_line("line " + std::to_string(read_line_) + ": the record " +
                                  (cur_line_ != read_line_ ? "runs on to line " + std::to_string(cur_line_) + " and " : "") +
                                  "leaves " + printable(left) + " over");
        // Padding zeros left: the next read judges the line once more.
        const bool again = !left.empty() && !doubt_padded_;
        doubt_padded_ = again;
        doubt_ = again ? Doubt::waiting : Doubt::none;
    }
    if (left.empty()) return;
    // In a block of per-item lines, the line it ran on to is another item's.
    if (item_blocks_ > 0 && !taken.empty())
        throw InputError(name_, read_line_,
                         "the line holds fewer values than its record: the record runs on to line " +
                             std::to_string(cur_line_) + ", takes " + printable(quoted_values(taken)) +
                             " there and leaves " + printable(left) +
                             " (another item's line); expected the whole record on this line" +
                             decimal_comma_hint(read_line_, read_line_));
    // Zeros that pad a record to a fixed number of slots (as the model generator writes its
    // records) change nothing; after a decimal comma they may be a shifted value, and are named.
    if (zeros && comma.empty()) return;
    warn(cur_line_, "values left over after the record, not read: " + left + comma);
}

void ListReader::check_rest(std::string_view after) {
    finish_reads();
    long count = 0, first = 0;
    for (std::size_t k = next_; k < lines_.size(); ++k)
        if (!trim_blanks(lines_[k]).empty()) {
            if (count == 0) first = static_cast<long>(k) + 1;
            ++count;
        }
    if (count == 0) return;
    warn(first, std::to_string(count) + (count == 1 ? " line" : " lines") + " after " + std::string(after) +
                    ", not read (the first: " + quoted_values(trim_blanks(lines_[static_cast<std::size_t>(first - 1)])) +
                    ")");
}

void ListReader::check_count(long n, std::string_view what) const {
    const long left = next_ < lines_.size() ? static_cast<long>(lines_.size() - next_) : 0;
    if (n > left)
        fail(std::string(what) + " " + std::to_string(n) + " is more than the " + std::to_string(left) +
             " lines left in the file; expected a count whose items (one line each at least) the file holds");
}

void ListReader::skip(std::string_view what) {
    end_read();
    if (next_ >= lines_.size()) {
        cur_line_ = static_cast<long>(lines_.size()) + 1;
        const std::string text = "end of file, expected " + std::string(what);
        if (doubt_ == Doubt::waiting) stop_at_doubtful_line("line " + std::to_string(cur_line_) + ": " + text);
        throw InputError(name_, cur_line_, text);
    }
    ++next_;
    cur_line_ = static_cast<long>(next_);
}

void ListReader::begin() {
    end_read();
    if (doubt_ == Doubt::waiting) doubt_ = Doubt::judging;
    in_read_ = true;
    read_line_ = 0;
    slashed_ = false;
    after_value_ = false;
    repeat_left_ = 0;
    rest_ = {};
    started_line_ = false;
}

bool ListReader::next_token(std::string_view what, std::string& tok) {
    if (!in_read_) begin();
    if (slashed_) return false;
    if (repeat_left_ > 0) {
        --repeat_left_;
        tok = repeat_tok_;
        return !repeat_null_;
    }
    auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    for (;;) {
        // Take a new line when this one is used up (the first value of a read always starts one).
        if (!started_line_ || rest_.empty()) {
            bool only_blanks = true;
            for (char c : rest_) if (!is_blank(c)) only_blanks = false;
            if (!started_line_ || only_blanks) {
                if (next_ >= lines_.size()) {
                    // A record begun on an earlier line is named by that line.
                    if (read_line_ > 0)
                        stop(read_line_, "end of file in the record that begins on this line, expected " +
                                             std::string(what) + " (the line holds fewer values than the record)");
                    cur_line_ = static_cast<long>(lines_.size()) + 1;
                    stop(cur_line_, "end of file, expected " + std::string(what));
                }
                rest_ = lines_[next_];
                ++next_;
                cur_line_ = static_cast<long>(next_);
                if (read_line_ == 0) read_line_ = cur_line_;
                started_line_ = true;
                continue;
            }
        }
        std::size_t p = 0;
        while (p < rest_.size() && is_blank(rest_[p])) ++p;
        rest_.remove_prefix(p);
        if (rest_.empty()) continue;
        char c = rest_[0];
        if (c == ',') {
            rest_.remove_prefix(1);
            if (after_value_) {  // the comma that ends the previous value
                after_value_ = false;
                continue;
            }
            return false;  // empty value
        }
        if (c == '/') {
            slashed_ = true;
            return false;
        }
        // A value, with an optional repeat count r* in front: a quoted string, a run of
        // non-separators, or nothing (r* alone stands for r empty values).
        long rep = 0;
        {
            std::size_t d = 0;
            while (d < rest_.size() && rest_[d] >= '0' && rest_[d] <= '9') ++d;
            if (d > 0 && d < rest_.size() && rest_[d] == '*') {
                const std::string count(rest_.substr(0, d));
                rep = std::strtol(count.c_str(), nullptr, 10);
                if (rep < 1) fail("bad repeat count in '" + count + "*' while reading " + std::string(what));
                rest_.remove_prefix(d + 1);
            }
        }
        std::string t;
        bool null_value = false;
        c = rest_.empty() ? ' ' : rest_[0];
        if (rep > 0 && (is_blank(c) || c == ',' || c == '/')) {
            null_value = true;
        } else if (c == '\'' || c == '"') {
            char q = c;
            std::size_t k = 1;
            for (;;) {
                if (k >= rest_.size()) break;
                if (rest_[k] == q) {
                    if (k + 1 < rest_.size() && rest_[k + 1] == q) {
                        t += q;
                        k += 2;
                        continue;
                    }
                    ++k;
                    break;
                }
                t += rest_[k++];
            }
            rest_.remove_prefix(k);
        } else {
            std::size_t k = 0;
            while (k < rest_.size() && !is_blank(rest_[k]) && rest_[k] != ',' && rest_[k] != '/') ++k;
            t = std::string(rest_.substr(0, k));
            rest_.remove_prefix(k);
        }
        if (rep > 0) {
            repeat_tok_ = t;
            repeat_null_ = null_value;
            repeat_left_ = rep - 1;
            after_value_ = true;
            tok = repeat_tok_;
            return !repeat_null_;
        }
        after_value_ = true;
        tok = std::move(t);
        return true;
    }
}

namespace {
bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    std::size_t p = 0;
    if (s[0] == '+' || s[0] == '-') p = 1;
    if (p >= s.size()) return false;
    for (std::size_t k = p; k < s.size(); ++k) if (s[k] < '0' || s[k] > '9') return false;
    errno = 0;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return errno == 0;
}

// Brings a real value to the form strtod and strtof read (exponent letter E), or returns false.
// Infinity and NaN come back as "inf" and "nan" with their sign.
bool real_text(const std::string& s, std::string& t) {
    if (s.empty()) return false;
    std::string low;
    for (char c : s) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string body = low;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body = body.substr(1);
    if (body == "inf" || body == "infinity" || body == "nan") {
        t = (low[0] == '-' ? "-" : "") + body.substr(0, 3);
        return true;
    }
    // Fortran forms: digits with optional point, exponent letter E, D or Q, or a signed exponent
    // without a letter (1.0+3).
    t.clear();
    bool seen_digit = false, seen_point = false, seen_exp = false;
    std::size_t k = 0;
    if (k < low.size() && (low[k] == '+' || low[k] == '-')) t += low[k++];
    for (; k < low.size(); ++k) {
        char c = low[k];
        if (c >= '0' && c <= '9') { seen_digit = true; t += c; }
        else if (c == '.' && !seen_point) { seen_point = true; t += c; }
        else break;
    }
    if (!seen_digit) return false;
    if (k < low.size()) {
        char c = low[k];
        if (c == 'e' || c == 'd' || c == 'q') { ++k; }
        else if (c != '+' && c != '-') return false;
        t += 'e';
        seen_exp = true;
        if (k < low.size() && (low[k] == '+' || low[k] == '-')) t += low[k++];
        bool expd = false;
        for (; k < low.size(); ++k) {
            if (low[k] < '0' || low[k] > '9') return false;
            t += low[k];
            expd = true;
        }
        if (!expd) return false;
    }
    (void)seen_exp;
    return true;
}

bool parse_real(const std::string& s, double& out) {
    std::string t;
    if (!real_text(s, t)) return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

// A single-precision value is rounded once, from the decimal text to the nearest float.
bool parse_real(const std::string& s, float& out) {
    std::string t;
    if (!real_text(s, t)) return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    return end && *end == '\0';
}
}  // namespace

void ListReader::get(long long& v, std::string_view what) {
    std::string tok;
    if (!next_token(what, tok)) return;
    long long x;
    if (!parse_int(tok, x)) fail("expected an integer for " + std::string(what) + ", found '" + tok + "'");
    v = x;
}

template <class I>
static void get_narrow(ListReader& r, I& v, std::string_view what) {
    long long x = v;
    r.get(x, what);
    if (x < static_cast<long long>(std::numeric_limits<I>::min()) ||
        x > static_cast<long long>(std::numeric_limits<I>::max()))
        r.fail("integer out of range for " + std::string(what));
    v = static_cast<I>(x);
}

void ListReader::get(int& v, std::string_view what) { get_narrow(*this, v, what); }
void ListReader::get(long& v, std::string_view what) { get_narrow(*this, v, what); }
void ListReader::get(short& v, std::string_view what) { get_narrow(*this, v, what); }

void ListReader::get(double& v, std::string_view what) {
    std::string tok;
    if (!next_token(what, tok)) return;
    double x;
    if (!parse_real(tok, x)) fail("expected a real number for " + std::string(what) + ", found '" + tok + "'");
    v = x;
}

void ListReader::get(float& v, std::string_view what) {
    std::string tok;
    if (!next_token(what, tok)) return;
    float x;
    if (!parse_real(tok, x)) fail("expected a real number for " + std::string(what) + ", found '" + tok + "'");
    v = x;
}

void ListReader::get(std::string& v, std::string_view what) {
    std::string tok;
    if (!next_token(what, tok)) return;
    v = tok;
}

}  // namespace fort
