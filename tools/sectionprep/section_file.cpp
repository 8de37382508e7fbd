#include "tools/sectionprep/section_file.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/diagram.hpp"
#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "common/readcheck.hpp"

namespace secprep {

namespace {
const fort::Format& fmt_counts() { static const fort::Format f("(18I6)"); return f; }
const fort::Format& fmt_point() { static const fort::Format f("(1X,I5,1X,F27.10,1X,F27.10,1X,F27.10)"); return f; }
const fort::Format& fmt_nodes() { static const fort::Format f("(46(1X,I5))"); return f; }
const fort::Format& fmt_material() { static const fort::Format f("(1X,I5,9(1X,F27.10))"); return f; }
const fort::Format& fmt_tri_materials() { static const fort::Format f("(1000(1X,I3))"); return f; }
const fort::Format& fmt_curve() { static const fort::Format f("(4(1X,F27.10))"); return f; }

// Writes one formatted record. A value too wide for its field would come out as asterisks, which
// the analysis program cannot read: such a record stops the run instead, naming what it holds.
// what() names the record; it is only called for the message.
template <class What>
void put(fort::OutFile& out, const fort::Format& f, const std::vector<fort::Val>& v, What&& what) {
    const std::string rec = f.write(v);
    if (rec.find('*') != std::string::npos)
        throw fort::FatalStop("secaobarras.txt: " + std::string(what()) +
                              " has a value too wide for its field in the section file");
    out.text(rec);
}

struct MaterialLine {
    int mate = 0;
    double e = 0, nu = 0, g = 0;
};

// Checks material line i (just read) against what the analysis program takes from the records
// made of it: the moduli E, E, E, the Poisson ratios 0, nu, 0, the shear moduli G, G, G and the
// stress-strain points (E, 1), (10 E, 10), (100 E, 100), each value as its field of 10 decimals
// holds it. The analysis refuses moduli that are not positive and a compliance that is not
// positive definite, which for these ratios (one pair coupled, two moduli equal) means
// -1 < nu < 1. A fault stops at the material line.
void check_material(fort::ListReader& in, int i, const MaterialLine& m) {
    using fort::real_text;
    const std::string mat = "material " + std::to_string(i) + ": ";
    // A line of the section file's own material layout (mate ex ey ez mixy miyz mixz ro dil), or
    // one with decimal commas, gives the wrong values their places: say so when the line holds
    // more values than it should.
    const std::string layout =
        in.more_on_line() ? "; the line holds more than the four values mate, E, nu, G of a material line of " +
                                in.name() + " (in the section file's layout, mate ex ey ez mixy miyz mixz ro dil, or "
                                            "with a decimal comma, which separates values, they take other places)"
                          : "";
    const std::string e_is = mat + "Young's modulus E " + real_text(m.e);
    const std::string g_is = mat + "the shear modulus G " + real_text(m.g);
    const std::string nu_is = mat + "Poisson's ratio " + real_text(m.nu);
    const std::string nu_range = "; expected a ratio above -1 and below 1 (the range in which the compliance of the "
                                 "material, coupled in one plane, is positive definite)";
    if (!(m.e > 0.0)) in.fail(e_is + " is not positive; expected E greater than 0" + layout);
    if (!(m.nu > -1.0 && m.nu < 1.0)) in.fail(nu_is + " is outside the range of a material" + nu_range + layout);
    if (!(m.g > 0.0)) in.fail(g_is + " is not positive; expected G greater than 0" + layout);

    // The values as the fields of the section file hold them.
    const std::string fields = " in the section file, whose fields hold 27 characters with 10 decimals";
    if (std::isnan(as_written(100.0 * m.e)))
        in.fail(e_is + " is too wide" + fields + " (its stress-strain points hold 100 E); expected E below 1e14" +
                layout);
    if (std::isnan(as_written(m.g))) in.fail(g_is + " is too wide" + fields + "; expected G below 1e16" + layout);
    const std::string smaller = " (choose a smaller unit of stress)";
    if (!(as_written(m.e) > 0.0)) in.fail(e_is + " comes out as 0" + fields + "; expected E of at least 1e-10" + smaller);
    if (!(as_written(m.g) > 0.0)) in.fail(g_is + " comes out as 0" + fields + "; expected G of at least 1e-10" + smaller);
    const double nu = as_written(m.nu);
    if (!(nu > -1.0 && nu < 1.0)) {
        // Shown to more digits than elsewhere: the value differs from its rounding only far down.
        char given[40];
        std::snprintf(given, sizeof given, "%.15g", m.nu);
        in.fail(mat + "Poisson's ratio " + given + " comes out as " + real_text(nu) + fields + nu_range);
    }
    // The stress-strain points as written, checked as the analysis checks a curve: rounded to 10
    // decimals, the points of a tiny E can make a segment steeper than the first.
    fort::CurveRows rows;
    for (const double f : {1.0, 10.0, 100.0}) {
        rows.ts.push_back(as_written(f * m.e));
        rows.te.push_back(f);
        rows.cs.push_back(as_written(f * m.e));
        rows.ce.push_back(f);
        rows.line.push_back(in.line_number());
    }
    try {
        fort::check_stress_strain_curve(in.name(), rows, "the stress-strain curve of slope E");
    } catch (const fort::InputError& err) {
        // The reason without the file and line, which the stop names itself.
        std::string why = err.what();
        why.erase(0, why.find(": ") + 2);
        in.fail(e_is + " gives stress-strain points that the analysis refuses" + fields + " (" + why +
                "); expected a larger E" + smaller);
    }
}
}  // namespace

double as_written(double v) {
    const std::string f = fort::edit_f(v, 27, 10);
    if (f.find('*') != std::string::npos) return std::nan("");
    return std::strtod(f.c_str(), nullptr);
}

void write_section_counts(fort::OutFile& out, const SectionprepState& g) {
    out.list({"num de tipos de secao, numero de materiais"});
    out.list({g.ntsec, g.nmatb});
}

void write_section_body(fort::OutFile& out, fort::ListReader& in, const tools::InputLines& lines,
                        const SectionprepState& g, long counts_line) {
    for (int s = 1; s <= g.ntsec; ++s) {
        out.list({"secao, numero de elementos triangulares"});
        put(out, fmt_counts(), {s, g.ntrit(s)},
            [&] { return "the triangle count of section type " + std::to_string(s); });
        out.list({"pt ref (0=>cc) (-1 no cg),(-2 segue coor na seque)"});
        put(out, fmt_point(), {g.ptref(s), g.xptref(s), g.yptref(s)},
            [&] { return "the reference point of section type " + std::to_string(s); });
    }
    for (int s = 1; s <= g.ntsec; ++s) {
        out.list({"secao"});
        out.list({s});
        out.list({"elemento, incidencia"});
        const auto& inc = g.incst[s - 1];
        for (int t = 1; t <= g.ntrit(s); ++t) {
            std::vector<fort::Val> v{t};
            for (int k = 1; k <= 10; ++k) v.emplace_back(inc(t, k));
            put(out, fmt_nodes(), v,
                [&] { return "triangle " + std::to_string(t) + " of section type " + std::to_string(s); });
        }
    }
    for (int s = 1; s <= g.ntsec; ++s) {
        out.list({"secao, numero de nos"});
        put(out, fmt_counts(), {s, g.nnot(s)}, [&] { return "the node count of section type " + std::to_string(s); });
    }
    for (int s = 1; s <= g.ntsec; ++s) {
        out.list({"secao para ler coordenadas"});
        out.fmt(fmt_counts(), {s});
        out.list({"coordenadas locais dos nos da secao", s});
        for (int n = 1; n <= g.nnot(s); ++n)
            put(out, fmt_point(), {n, g.xnot[s - 1](n), g.ynot[s - 1](n), g.znot[s - 1](n)},
                [&] { return "node " + std::to_string(n) + " of section type " + std::to_string(s); });
    }
    // No plane mode and one warping mode, the torsion warping that the analysis computes itself.
    out.list({"munero de modos planos,numero de modos de empen"});
    out.list({0, 1});
    out.list({"para cada mod plan secao e coord de tal-1 e tal=+1"});
    out.list({"para cada modo de empenamento"});

    // A data line in place of either title line is a line of a section type beyond ntsec.
    const std::vector<tools::Count> ntsec_count{{"ntsec (number of section types)", g.ntsec, counts_line}};
    tools::check_block_end(in, lines, ntsec_count, "a section type", 1, "the first title line of the materials");
    in.skip("the first title line of the materials");
    tools::check_block_end(in, lines, ntsec_count, "a section type", 1, "the second title line of the materials");
    in.skip("the second title line of the materials");
    out.list({"definindo materiais"});
    out.list({"mate,ex,ey,ez,mixy,miyz,mixz,ro,dil term"});
    std::vector<MaterialLine> mats(static_cast<std::size_t>(g.nmatb));
    for (int i = 1; i <= g.nmatb; ++i) {
        auto& m = mats[static_cast<std::size_t>(i - 1)];
        in.read(fort::item(m.mate, "the material number"), fort::item(m.e, "Young's modulus E"),
                fort::item(m.nu, "Poisson's ratio"), fort::item(m.g, "the shear modulus G"));
        for (const auto& [v, what] : {std::pair{m.e, "Young's modulus E"}, {m.nu, "Poisson's ratio"}, {m.g, "the shear modulus G"}})
            fort::check_finite(in, v, "material " + std::to_string(i) + ": " + what);
        // The section file gives material i the values of line i under the number of the line;
        // a line numbered otherwise would give one material the moduli of another.
        if (m.mate != i)
            in.fail("material line " + std::to_string(i) + " carries the number " + std::to_string(m.mate) +
                    "; expected the materials numbered 1 to " + std::to_string(g.nmatb) + " in order");
        check_material(in, i, m);
        // Poisson's ratio goes in the second of the three ratio slots; the density and the thermal
        // expansion are 0.
        put(out, fmt_material(), {m.mate, m.e, m.e, m.e, 0.0, m.nu, 0.0, 0.0, 0.0}, [&] {
            return "material " + std::to_string(i) + " (" + in.name() + ", line " + std::to_string(in.line_number()) +
                   ")";
        });
    }
    // Without materials, a material line left in place is named at its line (lines after the
    // materials of a count of 1 or more are warned, as the end of the file is).
    if (g.nmatb == 0)
        tools::check_block_end(in, lines, {{"nmatb (number of materials)", 0, counts_line}}, "the material lines", 4,
                               "the end of the file");
    out.list({"mate,gxy,gxz,gyz"});
    for (int i = 1; i <= g.nmatb; ++i) {
        const auto& m = mats[static_cast<std::size_t>(i - 1)];
        put(out, fmt_material(), {i, m.g, m.g, m.g},
            [&] { return "the shear modulus of material " + std::to_string(i); });
    }
    out.list({"MATERIAIS PARA SECOES"});
    out.list({"secao, material para cada elemento da secao"});
    for (int s = 1; s <= g.ntsec; ++s) {
        std::vector<fort::Val> v{s};
        for (int t = 1; t <= g.ntrit(s); ++t) v.emplace_back(g.matipo(s));
        put(out, fmt_tri_materials(), v, [&] { return "the triangle materials of section type " + std::to_string(s); });
    }
    // Every material gets the straight line of slope E through strains 1, 10 and 100, in tension
    // and compression, in the three directions.
    out.list({"numero de trechos nl adicionais para cada material"});
    for (int i = 1; i <= g.nmatb; ++i) {
        out.list({"material,numero de trechos"});
        out.list({i, 2});
    }
    for (int i = 1; i <= g.nmatb; ++i) {
        const double e = mats[static_cast<std::size_t>(i - 1)].e;
        out.list({"material"});
        out.list({i});
        for (const char* dir : {"dir x", "dir y", "dir z"}) {
            out.list({std::string(dir) + " tens-trac def(1,itret), tens-comp def(2,itret)"});
            const auto what = [&] {
                return "the stress-strain points (100 E at strain 100) of material " + std::to_string(i);
            };
            put(out, fmt_curve(), {e, 1.0, e, 1.0}, what);
            put(out, fmt_curve(), {10.0 * e, 10.0, 10.0 * e, 10.0}, what);
            put(out, fmt_curve(), {100.0 * e, 100.0, 100.0 * e, 100.0}, what);
        }
    }
}

}  // namespace secprep
