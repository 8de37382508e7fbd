// The model file saidamult.txt (model part and one stage block) and the expanded mesh multex.txt.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace modelgen {

using fort::Format;
using fort::Val;

// Fast path: Fw.d has w-d-1 characters before the point, so any magnitude below 10^(w-d-2) fits
// with room for a sign. For F27.10 that bound is 10^15, with 16 places before the point. Larger
// values are formatted and rejected if the text holds an asterisk, which is how the editor marks
// overflow. NaN and infinities never fit.
bool fits_real_field(double v, int w, int d) {
    // Fw.d holds w-d-1 characters before the point, the sign included.
    if (std::isfinite(v) && std::fabs(v) < std::pow(10.0, w - d - 2)) return true;
    return std::isfinite(v) && fort::edit_f(v, w, d).find('*') == std::string::npos;
}

// Returns the value a reader would get back from the field, so callers can compare it with the
// exact value to measure the rounding the file introduces.
double field_value(double v, int w, int d) {
    const std::string t = fort::edit_f(v, w, d);
    return std::strtod(t.c_str(), nullptr);
}

// A value is held when it fits its field and reading it back loses at most kFieldRounding of its
// own magnitude. load() and load_rule() use the same three accepted cases.
bool holds_real_field(double v, int w, int d) {
    if (!fits_real_field(v, w, d)) return false;
    // The field rounds by at most half a unit of its last decimal: no text needs forming for 0 or
    // above the smallest magnitude held.
    if (v == 0.0 || std::fabs(v) >= smallest_held(d)) return true;
    // Only small nonzero values reach here, where half a unit of the last decimal may be a large
    // share of the value.
    return std::fabs(field_value(v, w, d) - v) <= kFieldRounding * std::fabs(v);
}

// The magnitude at which half a unit of the d-th decimal, 0.5·10^-d, equals kFieldRounding of the
// value. At or above it, rounding can never exceed that share. For d = 5 this is 0.5e-5 /
// kFieldRounding.
double smallest_held(int d) { return 0.5 * std::pow(10.0, -d) / kFieldRounding; }

std::string value_text(double v) {
    char b[40];
    // Nine significant digits, switching to exponent form for very large or small magnitudes, so
    // the messages show the values without the field's rounding.
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Builds the explanation part of the load() failure message: the actual rounding error, then the
// accepted cases in the same order holds_real_field tests them.
std::string load_rule(double v, int w, int d) {
    const std::string dec = std::to_string(d);
    return "off by " + value_text(std::fabs(field_value(v, w, d) - v)) + ", more than " + value_text(kFieldRounding) +
           " of itself; expected a value that the field's " + dec + " decimals hold to " + value_text(kFieldRounding) +
           " of itself: 0, any value of " + value_text(smallest_held(d)) +
           " or more in magnitude, or a smaller one whose digits beyond the " + dec + "th decimal come to no more than " +
           value_text(kFieldRounding) + " of it";
}

// Same shape as load_rule(), but the error is measured against a caller-given distance instead of
// the value itself. at_least names the case in which every coordinate passes.
std::string coordinate_rule(double v, int w, int d, const std::string& distance, const std::string& at_least) {
    const std::string dec = std::to_string(d);
    return "off by " + value_text(std::fabs(field_value(v, w, d) - v)) + ", more than " + value_text(kFieldRounding) +
           " of " + distance + "; expected coordinates that the field's " + dec + " decimals hold to " +
           value_text(kFieldRounding) + " of that distance: any, for " + at_least + ", else coordinates whose digits "
           "beyond the " + dec + "th decimal come to no more than " + value_text(kFieldRounding) + " of the distance";
}

// Strips the blanks that right-justify the field, for quoting the written text in messages.
std::string field_text(double v, int w, int d) {
    const std::string t = fort::edit_f(v, w, d);
    return t.substr(t.find_first_not_of(' '));
}

// Converts two-byte UTF-8 sequences led by 0xC2 or 0xC3 to their single Latin-1 byte. After 0xC2
// the continuation byte is kept; after 0xC3 it is raised by 0x40, e.g. C3 BA becomes FA. All other
// bytes are copied unchanged, as is a lead byte at the very end.
std::string latin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            const unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
            out += static_cast<char>(c == 0xC3 ? d + 0x40 : d);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {

// Field checks: a value that does not fit its field would come out as asterisks, or run into
// the value before it, and the readers would misread the file.
struct FieldCheck {
    // Prefixed to every failure message, naming the file whose field overflowed.
    std::string file;
    // An integer field of w columns with a blank before it (1X,Iw): at most w characters.
    template <class F>
    void lead(long long v, int w, F&& what) const {
        // The separating blank comes from 1X, so all w columns may be used.
        if (!fits(v, w)) fail(v, w, what());
    }
    // An integer field of w columns next to another one (kIw): at most w-1 characters, so that a
    // blank is left before it.
    template <class F>
    void side(long long v, int w, F&& what) const {
        // For I7 written next to another I7, values run from -99999 to 999999, six characters.
        if (!fits(v, w - 1)) fail(v, w - 1, what());
    }
    // A real in Fw.d.
    template <class F>
    void real(double v, int w, int d, F&& what) const {
        if (fits_real_field(v, w, d)) return;
        throw fort::FatalStop(file + ": " + what() + " = " + std::to_string(v) + " does not fit its field F" +
                              std::to_string(w) + "." + std::to_string(d) + "; the files were not written");
    }
    // A load in Fw.d, held to kFieldRounding of itself.
    template <class F>
    void load(double v, int w, int d, F&& what) const {
        // The fit check runs first, so a value too wide for its field gets the overflow message,
        // not the rounding one.
        real(v, w, d, what);
        if (holds_real_field(v, w, d)) return;
        throw fort::FatalStop(file + ": " + what() + " = " + value_text(v) + " is written as " + field_text(v, w, d) +
                              " in its field F" + std::to_string(w) + "." + std::to_string(d) +
                              ", " + load_rule(v, w, d) + " (use other units); the files were not written");
    }
    // A coordinate in Fw.d, held to kFieldRounding of the smallest node distance within an element.
    template <class F>
    void coordinate(double v, int w, int d, double dmin, F&& what) const {
        real(v, w, d, what);
        // Passes for every coordinate when the field's resolution is already fine enough for dmin.
        // Otherwise it passes only when this coordinate's rounding error stays within
        // kFieldRounding of the smallest node distance.
        if (smallest_held(d) <= dmin || std::fabs(field_value(v, w, d) - v) <= kFieldRounding * dmin) return;
        throw fort::FatalStop(file + ": " + what() + " = " + value_text(v) + " is written as " + field_text(v, w, d) +
                              " in its field F" + std::to_string(w) + "." + std::to_string(d) +
                              ", " +
                              coordinate_rule(v, w, d,
                                              "the smallest node distance within an element, " + value_text(dmin),
                                              "nodes " + value_text(smallest_held(d)) + " or more apart") +
                              " (use a smaller length unit); the files were not written");
    }
    // Largest integer of the given number of characters.
    static long long largest(int chars) {
        // Builds the all-nines number of the given width, e.g. 6 characters give 999999.
        long long hi = 9;
        for (int k = 1; k < chars; ++k) hi = hi * 10 + 9;
        return hi;
    }
    // The negative bound is one digit shorter because the minus sign takes a character: 6
    // characters allow -99999 to 999999.
    static bool fits(long long v, int chars) { return v <= largest(chars) && v >= -(largest(chars) / 10); }
    [[noreturn]] void fail(long long v, int chars, const std::string& what) const {
        const long long hi = largest(chars);
        throw fort::FatalStop(file + ": " + what + " = " + std::to_string(v) + " does not fit its field of " +
                              std::to_string(chars) + " characters (from -" + std::to_string(hi / 10) + " to " +
                              std::to_string(hi) + "); the files were not written");
    }
};

// Shorthand used to build the lazily formed descriptions passed to FieldCheck; each lambda runs
// only when a check fails.
std::string n(long v) { return std::to_string(v); }

// Zeros of the initial velocity record: 30, or 120 (every parameter a node can have) when node 1
// is a frame node, whose parameter count the frame sections fix.
int velocity_zeros(const State& s) {
    // Scans the merged frame incidences. If any frame element uses node 1, the record needs 120
    // zeros instead of 30.
    for (int e = 1; e <= s.nelpt; ++e)
        for (int j = 1; j <= s.notp; ++j)
            if (s.incpm(e, j) == 1) return 120;
    return 30;
}

// Builds lines into one text.
struct Text {
    std::string t;
    // Comment lines are formed from UTF-8 and converted to Latin-1. Lines from list and fmt are
    // not converted.
    void c(const char* utf8) { t += latin1(fort::list_line({std::string(utf8)})) + "\n"; }
    void list(const std::vector<Val>& v) { t += fort::list_line(v) + "\n"; }
    // Unlike c and list, no newline is appended here; the text is taken as Format::write returns
    // it.
    void fmt(const Format& f, const std::vector<Val>& v) { t += f.write(v); }
};

// One line per element: its number and nodes (and, when given, its key node and orientation).
void incidence_lines(Text& t, const Format& f, const Arr2<int>& inc, int nel, int nn, const Arr1<int>* key = nullptr,
                     const Arr1<int>* ori = nullptr) {
    std::vector<Val> v;
    for (int e = 1; e <= nel; ++e) {
        // Each line starts with the element number, then nn node numbers. The key node and
        // orientation follow only when given, as for frame elements in the model file.
        v.assign(1, Val(e));
        for (int j = 1; j <= nn; ++j) v.emplace_back(inc(e, j));
        if (key) v.emplace_back((*key)(e));
        if (ori) v.emplace_back((*ori)(e));
        t.fmt(f, v);
    }
}

// Appends count zeros after the head values; zeros(15, {1}) gives 1 followed by fifteen zeros,
// sixteen values in all.
std::vector<Val> zeros(int count, std::vector<Val> head = {}) {
    for (int k = 0; k < count; ++k) head.emplace_back(0);
    return head;
}

}  // namespace

// Two passes over the merged nodes: first count those whose z lies within 1e-10 of zbase0, then
// allocate nobase to that count and fill it in increasing node order. nnrp and nobase must be set
// before check_fields and model_file_text, which both read them.
void find_base_nodes(State& s) {
    s.nnrp = 0;
    for (int k = 1; k <= s.nnos; ++k)
        if (std::fabs(s.zm(k) - s.zbase0) < 1.0e-10) ++s.nnrp;
    s.nobase.allocate(s.nnrp);
    int i = 0;
    for (int k = 1; k <= s.nnos; ++k)
        if (std::fabs(s.zm(k) - s.zbase0) < 1.0e-10) s.nobase(++i) = k;
}

// Checks every field of both files against the widths of their Format descriptors. lead is used
// where 1X precedes an I7; side is used where integers are packed with no blank, as in (18I6) or
// the second I7 of a count line. Any failure throws before any text is produced.
void check_fields(const State& s) {
    // saidamult.txt
    FieldCheck m{"saidamult.txt"};
    m.lead(s.notp, 7, [&] { return std::string("notp (nodes per frame element)"); });
    m.lead(s.nelpt, 7, [&] { return std::string("the number of frame elements"); });
    m.lead(s.nkeyt, 7, [&] { return std::string("the number of key nodes"); });
    // nnos is the second I7 of the stage's count line, with no blank before it, so only six
    // characters are allowed.
    m.side(s.nnos, 7, [&] { return std::string("the number of nodes"); });  // second in the stage's count line
    m.side(s.nelt, 7, [&] { return std::string("the number of shell elements"); });
    m.side(s.nnrp, 7, [&] { return std::string("the number of base nodes"); });
    for (int e = 1; e <= s.nelt; ++e) {
        m.side(e, 6, [&] { return std::string("shell element number"); });
        for (int j = 1; j <= s.nne; ++j) m.side(s.incm(e, j), 6, [&] { return std::string("node " + n(j) + " of shell element " + n(e)); });
        m.side(s.isect(e), 7, [&] { return std::string("the section type of shell element " + n(e)); });
        // The shell load is written three times per element in F27.10 in the distributed-load
        // lines; checking it once covers all three.
        m.load(s.qt(e), 27, 10, [&] { return std::string("the distributed load of shell element " + n(e)); });
    }
    for (int e = 1; e <= s.nelpt; ++e) {
        for (int j = 1; j <= s.notp; ++j) m.lead(s.incpm(e, j), 7, [&] { return std::string("node " + n(j) + " of frame element " + n(e)); });
        m.lead(s.keyt(e), 7, [&] { return std::string("the key node of frame element " + n(e)); });
        m.lead(s.orit(e), 7, [&] { return std::string("the orientation code of frame element " + n(e)); });
        m.side(s.isecpt(e), 7, [&] { return std::string("the section type of frame element " + n(e)); });
        m.load(s.qpt(e), 27, 10, [&] { return std::string("the distributed load of frame element " + n(e)); });
    }
    for (int k = 1; k <= s.nnos; ++k) {
        auto nk = [&] { return " of node " + n(k); };
        m.coordinate(s.xm(k), 27, 10, s.dmin, [&] { return "x" + nk(); });
        m.coordinate(s.ym(k), 27, 10, s.dmin, [&] { return "y" + nk(); });
        m.coordinate(s.zm(k), 27, 10, s.dmin, [&] { return "z" + nk(); });
        // Nodal loads use the narrower F20.5 of the prescribed-load lines, so a smaller value than
        // a coordinate can fail.
        m.load(s.fxm(k), 20, 5, [&] { return "the load x" + nk(); });
        m.load(s.fym(k), 20, 5, [&] { return "the load y" + nk(); });
    }
    for (int k = 1; k <= s.nkeyt; ++k)
        for (int c = 2; c >= 0; --c)
            m.coordinate(s.xyzkt(3 * k - c), 27, 10, s.dmin, [&] { return std::string("a coordinate of key node " + n(k)); });
    // multex.txt
    FieldCheck x{"multex.txt"};
    // multex.txt uses the stacked incidences (inct, incpt), while saidamult.txt uses the merged
    // ones.
    for (int e = 1; e <= s.nelt; ++e)
        for (int j = 1; j <= s.nne; ++j) x.side(s.inct(e, j), 6, [&] { return std::string("node " + n(j) + " of shell element " + n(e)); });
    for (int e = 1; e <= s.nelpt; ++e)
        for (int j = 1; j <= s.notp; ++j) x.lead(s.incpt(e, j), 7, [&] { return std::string("node " + n(j) + " of frame element " + n(e)); });
    x.lead(s.nnost, 7, [&] { return std::string("the number of nodes"); });
    for (long k = 1; k <= 3L * s.nnost; ++k)
        x.coordinate(s.xyzt(k), 27, 10, s.dmin, [&] { return std::string("a coordinate of node " + n((k + 2) / 3)); });
}

std::string model_file_text(const State& s) {
    static const Format f4i2f("(1X,4I7,2(1X,F27.10))");
    static const Format f4i("(1X,4(1X,I7))");
    static const Format fcount("(1X,3I7,(1X,F27.10),3I7)");
    static const Format fshell("(18I6)");
    static const Format fframe("(1X,7(1X,I7))");
    static const Format fxyz("(1X,I7,3(1X,F27.10))");
    static const Format fsec("(1X,2I7,(1X,F27.10))");
    static const Format f40("(1X,40I7)");
    static const Format fload("(1X,I7,2(1X,F20.5),10(1X,I6))");
    static const Format fdist("(1X,7I7,3(1X,F27.10))");
    static const Format fdistp("(1X,5I7,2(1X,F27.10))");
    // With no shell elements, both the stress-profile list and the follower distributed load name
    // no element; otherwise each names shell element 1.
    const bool shells = s.nelt > 0;
    Text t;

    t.c("rigidez das molas,pe direto");
    t.list({1.0e10, s.pedir});
    t.c("posi ini,it max,usar t c, usar t p,tempmax, tempmin");
    t.fmt(f4i2f, {0, 100, 0, 0, 50.0f, -50.0f});
    t.c("noel,ng,ng3,nprint");
    t.fmt(f4i, {s.noel, 4, 3, 1});
    t.c("notp,ng1,nelp,nkeyex");
    t.fmt(f4i, {s.notp, s.notp, s.nelpt, s.nkeyt});
    t.c("nnos,nel,nfc,tol,ngf,ngf1,ngf2");
    t.fmt(fcount, {s.nnos, s.nelt, 1, 1.0e-7f, 1, 2, 3});
    t.c("Número de nós com condicao de contorno rel ao el");
    t.list({0});
    t.c("no, elemento, lado do elemento");
    t.c("incidenca dos elementos de casca");
    t.c("elemento, no1, no2,...no10");
    incidence_lines(t, fshell, s.incm, s.nelt, s.nne);
    // The profile list names shell element 1, when there is one.
    t.c("num de el de cas p exibir perfil de tensoes");
    t.list({shells ? 1 : 0});
    t.c("Lista dos elementos de casca");
    if (shells) t.list({1});
    t.c("incidenca dos elementos de portico");
    t.c("elemento, no1, no2,no3,no4,no chave,ori");
    incidence_lines(t, fframe, s.incpm, s.nelpt, s.notp, &s.keyt, &s.orit);
    t.c("Cond de vincul dos nós de extremidade do element");
    t.c("elemento cond no inicial e cond no final");
    // Each frame element line gives its two end codes followed by two constant ones.
    for (int e = 1; e <= s.nelpt; ++e) t.list({e, s.condpt(e, 1), s.condpt(e, 2), 1, 1});
    t.c("coordenadas dos nos");
    t.c("no,x,y,z");
    for (int k = 1; k <= s.nnos; ++k) t.fmt(fxyz, {k, s.xm(k), s.ym(k), s.zm(k)});
    t.c("coordenadas dos nós chave");
    t.c("no,x,y,z");
    for (int k = 1; k <= s.nkeyt; ++k) t.fmt(fxyz, {k, s.xyzkt(3 * k - 2), s.xyzkt(3 * k - 1), s.xyzkt(3 * k)});
    t.c("propriedades dos elementos de casca");
    t.c("elemento,TIPO AMORTECIMENTO");
    for (int e = 1; e <= s.nelt; ++e) t.fmt(fsec, {e, s.isect(e), 0});
    t.c("propriedades dos elementos de portico");
    t.c("elemento,TIPO AMORTECIMENTO");
    for (int e = 1; e <= s.nelpt; ++e) t.fmt(fsec, {e, s.isecpt(e), 0});
    t.c("numero de nos com velocidade inicial não nula");
    t.fmt(f40, {1});
    t.c("no,velx,vely,velz !colocar 12 comp para qualq no");
    {
        // One line whatever the count: the reader takes one value per parameter of node 1.
        const int nz = velocity_zeros(s);
        // The format is built for exactly nz + 1 integers, so node 1 and its zeros stay on one
        // line.
        const Format fvel("(1X," + n(nz + 1) + "I7)");
        t.fmt(fvel, zeros(nz, {1}));
    }
    t.c("impacto sem atrito, região cúbica");
    t.c(" entrar com o centro e a distãncia das faces");
    t.c("xc,yc,zc,dc");
    t.list({0, 0, 0, 10000000000LL});

    // Stage block
    t.c("num nós rest casc, num nos car na fase, num dt, num nos port rest ini fase 1");
    // Second value is nnos in a blank-less I7, matching the side check on nnos.
    t.fmt(f40, {1, s.nnos, 1, s.nnrp});
    t.c(" leitura dos parâmetros de Newmark e passo de tempo");
    t.c("beta, gama, dt");
    t.fmt(f40, {1, 1, 1});
    t.c("restricao de graus de liberdade casca");
    t.c(" no,ko1,ko2");
    t.fmt(f40, zeros(15, {1}));
    t.c("restricao de graus de liberdade barra");
    t.c(" no,ko1,ko2");
    for (int i = 1; i <= s.nnrp; ++i)
        t.fmt(f40, {s.nobase(i), 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    t.c("leitura dos valores prescritos de casca");
    t.c("no,px,py,pz");
    t.fmt(f40, zeros(15, {1}));
    t.c("leitura dos valores prescritos de barra");
    t.c("no,px,py,pz");
    for (int i = 1; i <= s.nnrp; ++i) t.fmt(f40, zeros(20, {s.nobase(i)}));
    t.c("comportamento temporal do movimento de bas (ba,bb,bc,bd,be,bf,bg,bh,bi,bj,bk)");
    t.fmt(f40, zeros(11));
    t.c("nos com carregamento prescrito");
    t.c("no,f1,f2,f3,a,m1,m2,m3");
    // Each node's line holds the node number, its x and y loads in F20.5, then ten zero integers
    // in I6.
    for (int k = 1; k <= s.nnos; ++k) t.fmt(fload, zeros(10, {k, s.fxm(k), s.fym(k)}));
    t.c("comportamento temporal da carga(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    t.fmt(f40, zeros(10, {1}));
    t.c("num de nos de barra com carr nao conservativo");
    t.list({1});
    t.c("nos com carr nao conserv prescrito so para portico");
    t.c("no,fn1,fn2");
    t.fmt(f40, zeros(12, {1}));
    t.c("com tem da carga(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    t.fmt(f40, zeros(11));
    t.c("num de ele com carr distribuido (linear)");
    t.fmt(f40, {s.nelt});
    t.c("elem car qxno1,qxno4,qxno10,qyno1,qyno4,qyno10(1,2,3) usual");
    // The same shell load qt(e) is given at all three of the element's load nodes, making the load
    // uniform over the element.
    for (int e = 1; e <= s.nelt; ++e) t.fmt(fdist, {e, 0, 0, 0, 0, 0, 0, s.qt(e), s.qt(e), s.qt(e)});
    t.c("com tem da carg dis(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    t.fmt(f40, zeros(9, {0, 1}));
    // The follower distributed load names shell element 1, when there is one.
    t.c("num de elem com car distr nao conser (linear)");
    t.fmt(f40, {shells ? 1 : 0});
    t.c("elem carregamento qnno1, qnno4, qnno10(1,2,3) usual");
    if (shells) t.list({1, 0, 0, 0});
    t.c("comp temp da carga distr nao cons(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    t.fmt(f40, zeros(12));
    t.c("num de elem de bar com carr distribuido (linear)");
    t.fmt(f40, {s.nelpt});
    t.c("elem carr qxno1, qxnof, qyno1,qynof, qzno1, qznof");
    // The frame load qpt(e) is given at both element ends.
    for (int e = 1; e <= s.nelpt; ++e) t.fmt(fdistp, {e, 0, 0, 0, 0, s.qpt(e), s.qpt(e)});
    t.c("comp temp da car dist(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    t.fmt(f40, zeros(9, {0, 1}));
    return t.t;
}

// Uses the stacked node and element arrays, with the same formats as the model file, so the two
// files agree in layout.
std::string expanded_mesh_text(const State& s) {
    static const Format fcount("(1X,3I7,(1X,F27.10),3I7)");
    static const Format fshell("(18I6)");
    static const Format fframe("(1X,7(1X,I7))");
    static const Format fxyz("(1X,I7,3(1X,F27.10))");
    Text t;
    t.c("nnoex");
    // Only the first I7 of the count format is filled; the remaining descriptors take no values.
    t.fmt(fcount, {s.nnost});
    t.c("incidenca dos elementos de casca");
    t.c("elemento, no1, no2,...no10");
    incidence_lines(t, fshell, s.inct, s.nelt, s.nne);
    t.c("incidenca dos elementos de portico");
    t.c("elemento, no1, no2,no3,no4");
    incidence_lines(t, fframe, s.incpt, s.nelpt, s.notp);
    t.c("coordenadas dos nos");
    t.c("no,x,y,z");
    for (int k = 1; k <= s.nnost; ++k) t.fmt(fxyz, {k, s.xyzt(3 * k - 2), s.xyzt(3 * k - 1), s.xyzt(3 * k)});
    return t.t;
}

}  // namespace modelgen
