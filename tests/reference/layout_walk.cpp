#include "layout_walk.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace layoutwalk {

namespace {

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A fault of the walk: the message is complete.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A statement as a tree: repeat and if hold the statements up to their end.
struct Node {
    std::string word;  // comment, record, repeat, if, let, check, use, read
    std::string arg;   // the rest of the statement
    int doc_line = 0;
    std::vector<Node> body;
};

std::vector<Node> parse(const std::vector<Statement>& st, std::size_t& i, const std::string& block, bool in_body) {
    std::vector<Node> out;
    while (i < st.size()) {
        const Statement& s = st[i++];
        const auto sp = s.text.find(' ');
        Node n{s.text.substr(0, sp), sp == std::string::npos ? "" : trim(s.text.substr(sp + 1)), s.doc_line, {}};
        if (n.word == "end") {
            if (!in_body)
                throw Fault("reference line " + std::to_string(s.doc_line) + ": an end without repeat or if in " + block);
            return out;
        }
        if (n.word == "repeat" || n.word == "if") n.body = parse(st, i, block, true);
        else if (n.word != "comment" && n.word != "record" && n.word != "let" && n.word != "check" && n.word != "use" &&
                 n.word != "read")
            throw Fault("reference line " + std::to_string(s.doc_line) + ": unknown statement '" + s.text + "'");
        out.push_back(std::move(n));
    }
    if (in_body) throw Fault("layout " + block + ": a repeat or if without its end");
    return out;
}

// The lines of one input file and where its reading stands.
struct FileCursor {
    std::vector<std::string> lines;
    std::size_t next = 0;                // index of the next unread line
    std::vector<std::string> tokens;     // values left on the line of the current record
    std::size_t tok = 0;
    long line = 0;                       // number of the line the values come from
};

bool is_integer(const std::string& t) {
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

bool is_real(std::string t) {
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'e';
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && end != t.c_str() && std::isfinite(v);
}

class Walker {
public:
    Walker(const std::map<std::string, std::vector<Statement>>& layouts, std::filesystem::path folder)
        : folder_(std::move(folder)) {
        for (const auto& [name, st] : layouts) {
            std::size_t i = 0;
            trees_[name] = parse(st, i, name, false);
        }
    }

    void walk_file(const std::string& name) {
        if (!trees_.count(name)) throw Fault("the reference has no layout for " + name);
        auto [it, fresh] = files_.try_emplace(name);
        if (fresh) {
            std::ifstream in(folder_ / name);
            if (!in) throw Fault(name + ": no such file in " + folder_.string() + ", but the layout reads it");
            std::string l;
            while (std::getline(in, l)) it->second.lines.push_back(l);
            order_.push_back(name);
        }
        run(trees_.at(name), name);
    }

    // The first line that is not blank after the last read of each file, one text per file.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& name : order_) {
            const FileCursor& f = files_.at(name);
            for (std::size_t k = f.next; k < f.lines.size(); ++k)
                if (!trim(f.lines[k]).empty()) {
                    out.push_back(name + ", line " + std::to_string(k + 1) + ": '" + trim(f.lines[k]) +
                                  "' after the end of the layout");
                    break;
                }
        }
        return out;
    }
    const std::vector<std::string>& order() const { return order_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, std::vector<Node>> trees_;
    std::map<std::string, FileCursor> files_;
    std::vector<std::string> order_;
    std::map<std::string, long> vars_;
    std::map<std::string, std::map<long, long>> tables_;

    [[noreturn]] void fail(const std::string& file, const Node& n, const std::string& what) const {
        const FileCursor& f = files_.at(file);
        throw Fault(file + ", line " + std::to_string(f.line) + " (reference line " + std::to_string(n.doc_line) +
                    ", '" + n.word + " " + n.arg + "'): " + what);
    }

    void run(const std::vector<Node>& nodes, const std::string& file) {
        for (const Node& n : nodes) {
            if (n.word == "comment") {
                const long count = n.arg.empty() ? 1 : eval(n.arg, file, n);
                for (long k = 0; k < count; ++k) comment(file, n);
            } else if (n.word == "record") {
                record(file, n);
            } else if (n.word == "repeat") {
                const long count = eval(n.arg, file, n);
                for (long k = 0; k < count; ++k) run(n.body, file);
            } else if (n.word == "if") {
                if (eval(n.arg, file, n) != 0) run(n.body, file);
            } else if (n.word == "let") {
                const auto eq = n.arg.find('=');
                if (eq == std::string::npos) fail(file, n, "a let without '='");
                vars_[trim(n.arg.substr(0, eq))] = eval(n.arg.substr(eq + 1), file, n);
            } else if (n.word == "check") {
                if (eval(n.arg, file, n) == 0) fail(file, n, "the values read do not meet '" + n.arg + "'");
            } else if (n.word == "use") {
                if (!trees_.count(n.arg)) fail(file, n, "no layout block named " + n.arg);
                run(trees_.at(n.arg), file);
            } else if (n.word == "read") {
                walk_file(n.arg);
            }
        }
    }

    void comment(const std::string& file, const Node& n) {
        FileCursor& f = files_.at(file);
        f.tokens.clear();
        f.tok = 0;
        if (f.next >= f.lines.size()) {
            f.line = static_cast<long>(f.lines.size()) + 1;
            fail(file, n, "end of file, expected a comment line");
        }
        f.line = static_cast<long>(++f.next);
    }

    // The next value of the current record, from the next lines when its line has none left.
    std::string value(const std::string& file, const Node& n, const std::string& what) {
        FileCursor& f = files_.at(file);
        while (f.tok >= f.tokens.size()) {
            if (f.next >= f.lines.size()) {
                f.line = static_cast<long>(f.lines.size()) + 1;
                fail(file, n, "end of file, expected " + what);
            }
            f.line = static_cast<long>(f.next + 1);
            std::string l = f.lines[f.next++];
            for (char& c : l)
                if (c == ',' || c == '\t' || c == '\r') c = ' ';
            std::istringstream ss(l);
            f.tokens.clear();
            f.tok = 0;
            for (std::string t; ss >> t;) f.tokens.push_back(t);
        }
        const std::string& t = f.tokens[f.tok++];
        if (t.find('/') != std::string::npos || t.find('*') != std::string::npos)
            fail(file, n, "'" + t + "' (a slash or a repeat count): a form the walker does not follow");
        return t;
    }

    long take(const std::string& file, const Node& n, const std::string& type, const std::string& what) {
        const std::string t = value(file, n, what);
        if (type == "int") {
            if (!is_integer(t)) fail(file, n, "'" + t + "' is not an integer; expected " + what);
            return std::strtol(t.c_str(), nullptr, 10);
        }
        if (!is_real(t)) fail(file, n, "'" + t + "' is not a number; expected " + what);
        return 0;
    }

    void record(const std::string& file, const Node& n) {
        FileCursor& f = files_.at(file);
        f.tokens.clear();
        f.tok = 0;
        std::istringstream items(n.arg);
        for (std::string it; items >> it;) {
            const auto colon = it.find(':');
            if (colon == std::string::npos) fail(file, n, "item '" + it + "' without a type");
            std::string name = it.substr(0, colon), type = it.substr(colon + 1);
            if (type.size() > 3 && type.compare(type.size() - 3, 3, "...") == 0) {
                type.resize(type.size() - 3);
                while (f.tok < f.tokens.size()) take(file, n, type, name);
                continue;
            }
            long count = 1;
            bool list = false;
            if (const auto star = type.find('*'); star != std::string::npos) {
                count = eval(type.substr(star + 1), file, n);
                type.resize(star);
                list = true;
            }
            if (type != "int" && type != "real") fail(file, n, "item '" + it + "': the type is int or real");
            for (long k = 0; k < count; ++k) {
                const long v = take(file, n, type, name);
                if (list || type != "int") continue;
                if (const auto br = name.find('['); br != std::string::npos)
                    tables_[name.substr(0, br)][eval(name.substr(br + 1, name.size() - br - 2), file, n)] = v;
                else
                    vars_[name] = v;
            }
        }
    }

    // Expressions, by recursive descent over a token list.
    struct Expr {
        std::vector<std::string> t;
        std::size_t i = 0;
        const std::string* peek() const { return i < t.size() ? &t[i] : nullptr; }
        bool accept(const char* s) {
            if (i < t.size() && t[i] == s) return ++i, true;
            return false;
        }
    };

    long eval(const std::string& text, const std::string& file, const Node& n) {
        Expr e;
        for (std::size_t k = 0; k < text.size();) {
            const char c = text[k];
            if (std::isspace(static_cast<unsigned char>(c))) { ++k; continue; }
            std::size_t j = k;
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
            } else if (k + 1 < text.size() && std::string("=!<>").find(c) != std::string::npos && text[k + 1] == '=') {
                j = k + 2;
            } else {
                j = k + 1;
            }
            e.t.push_back(text.substr(k, j - k));
            k = j;
        }
        const long v = disjunction(e, file, n);
        if (e.peek()) fail(file, n, "expression '" + text + "' does not end at '" + *e.peek() + "'");
        return v;
    }
    long disjunction(Expr& e, const std::string& f, const Node& n) {
        long v = conjunction(e, f, n);
        while (e.accept("or")) v = (conjunction(e, f, n) != 0 || v != 0) ? 1 : 0;
        return v;
    }
    long conjunction(Expr& e, const std::string& f, const Node& n) {
        long v = comparison(e, f, n);
        while (e.accept("and")) v = (comparison(e, f, n) != 0 && v != 0) ? 1 : 0;
        return v;
    }
    long comparison(Expr& e, const std::string& f, const Node& n) {
        const long a = sum(e, f, n);
        for (const char* op : {"==", "!=", "<=", ">=", "<", ">"}) {
            if (!e.accept(op)) continue;
            const long b = sum(e, f, n);
            const std::string o = op;
            return o == "==" ? a == b : o == "!=" ? a != b : o == "<=" ? a <= b : o == ">=" ? a >= b : o == "<" ? a < b : a > b;
        }
        return a;
    }
    long sum(Expr& e, const std::string& f, const Node& n) {
        long v = product(e, f, n);
        for (;;) {
            if (e.accept("+")) v += product(e, f, n);
            else if (e.accept("-")) v -= product(e, f, n);
            else return v;
        }
    }
    long product(Expr& e, const std::string& f, const Node& n) {
        long v = factor(e, f, n);
        for (;;) {
            if (e.accept("*")) {
                v *= factor(e, f, n);
            } else if (e.accept("/")) {
                const long d = factor(e, f, n);
                if (d == 0) fail(f, n, "a division by zero");
                v /= d;
            } else {
                return v;
            }
        }
    }
    long factor(Expr& e, const std::string& f, const Node& n) {
        if (e.accept("-")) return -factor(e, f, n);
        if (e.accept("(")) {
            const long v = disjunction(e, f, n);
            if (!e.accept(")")) fail(f, n, "a ( without its )");
            return v;
        }
        const std::string* p = e.peek();
        if (!p) fail(f, n, "an expression that ends early");
        const std::string w = *p;
        ++e.i;
        if (std::isdigit(static_cast<unsigned char>(w[0]))) return std::strtol(w.c_str(), nullptr, 10);
        if (w == "max") {
            if (!e.accept("(")) fail(f, n, "max without (");
            const long a = disjunction(e, f, n);
            if (!e.accept(",")) fail(f, n, "max without its second value");
            const long b = disjunction(e, f, n);
            if (!e.accept(")")) fail(f, n, "max without )");
            return a > b ? a : b;
        }
        if (e.accept("[")) {
            const long k = disjunction(e, f, n);
            if (!e.accept("]")) fail(f, n, "a [ without its ]");
            const auto t = tables_.find(w);
            if (t == tables_.end() || !t->second.count(k))
                fail(f, n, w + "[" + std::to_string(k) + "] was never read");
            return t->second.at(k);
        }
        const auto v = vars_.find(w);
        if (v == vars_.end()) fail(f, n, "'" + w + "' was never read");
        return v->second;
    }
};

}  // namespace

std::map<std::string, std::vector<Statement>> layout_blocks(const std::string& reference_text) {
    std::map<std::string, std::vector<Statement>> blocks;
    std::istringstream in(reference_text);
    std::string line, name;
    bool inside = false;
    for (int no = 1; std::getline(in, line); ++no) {
        const std::string t = trim(line);
        if (!inside) {
            if (t.rfind("```layout ", 0) == 0) {
                name = trim(t.substr(10));
                inside = true;
                blocks[name];
            }
            continue;
        }
        if (t.rfind("```", 0) == 0) {
            inside = false;
            continue;
        }
        const std::string s = trim(t.substr(0, t.find('#')));
        if (!s.empty()) blocks[name].push_back({s, no});
    }
    return blocks;
}

std::vector<std::string> walk(const std::map<std::string, std::vector<Statement>>& layouts,
                              const std::filesystem::path& folder, const std::string& first,
                              std::vector<std::string>* files_read, std::vector<std::string>* leftovers) {
    try {
        Walker w(layouts, folder);
        try {
            w.walk_file(first);
        } catch (const Fault&) {
            if (files_read) *files_read = w.order();
            throw;
        }
        if (files_read) *files_read = w.order();
        auto left = w.leftovers();
        if (leftovers) *leftovers = left;
        else if (!left.empty()) return left;
    } catch (const Fault& f) {
        return {f.what()};
    }
    return {};
}

}  // namespace layoutwalk
