// Reader of the shell section file sec_casca.txt and the yield tables of the shell materials.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/diagram.hpp"
#include "common/fatal.hpp"
#include "common/readcheck.hpp"
#include "materials/materials.hpp"
#include "sections/shell/casca.hpp"

namespace shellsec {

namespace {

// History arrays hold this many layers per element.
constexpr int kMaxLayers = 200;

// Direction names of the three curves of a material, in the order curve1, curve2, curve3; index T
// of the curve loop below picks from them.
const char* const kDir[3] = {"x", "y", "z"};

std::string num(long v) { return std::to_string(v); }

// Ten significant digits, the same form require_divisor in checks.hpp uses, so messages from the
// reader and from the layer sums print a value alike.
std::string real(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A record holding one count, which must not be negative.
int read_count(fort::ListReader& rd, const char* what) {
    int n = 0;
    rd.read(fort::item(n, what));
    // rd.fail stops at the line just read, which is where the count itself stands.
    if (n < 0) rd.fail("expected " + std::string(what) + " of 0 or more, found " + num(n));
    return n;
}

// A stop at a line read before; a value there misread after a decimal comma is named as such.
[[noreturn]] void bad(const fort::ListReader& rd, long line, const std::string& what) {
    // Unlike rd.fail, the line is given explicitly, so a fault found only after later groups are
    // read (a layer type or material out of range, a missing record) can still point at the record
    // that holds the value.
    throw fort::InputError(rd.name(), line, what + rd.decimal_comma_hint(line, line));
}

// The model's shell elements take their section types, layer types and materials from this file:
// a count of 0 leaves them none (and the lines given under it would be read as later groups).
void require_some(fort::ListReader& rd, int n, const char* what, const std::string& needed_by) {
    // When n is 0 this always stops the run.
    if (n < 1)
        rd.fail(std::string(what) + " is 0, but " + needed_by + "; expected 1 or more");
}

// Every material that some layer uses must have been given in the group just read.
void require_used_materials(const ShellSectionState& s, const fort::ListReader& rd, const Arr1<long>& given,
                            const char* group) {
    // Precondition: imatcam is already range-checked against nmat, since given(m) is indexed with
    // it. given holds the line of material m's record in the group, 0 when no record was read for
    // it.
    for (int k = 1; k <= s.ntsc; ++k)
        for (int c = 1; c <= s.ncamadas(k); ++c) {
            const int m = s.imatcam(k, c);
            // The missing record has no line of its own, so the current line (the end of the
            // group) is reported, together with the line where the section type names the
            // material.
            if (given(m) == 0)
                bad(rd, rd.line_number(),
                    "material " + num(m) + ", used by layer " + num(c) + " of section type " + num(k) + " (line " +
                        num(s.linha.mats(k)) + "), has no record in the " + group +
                        "; expected one record for it");
        }
}

}  // namespace

// Reallocates dmatc and fatc for s.nmat materials, so it must run after nmat is known and before
// any scale_shell_yield_tables call.
void initial_shell_yield_tables(ShellSectionState& s) {
    s.dmatc.allocate(s.nmat, 9, 9);
    s.fatc.allocate(s.nmat, 6);
    for (int m = 1; m <= s.nmat; ++m) {
        // In the 3 x 3 normal block, each off-diagonal entry is exactly minus half the diagonal
        // one, so every row sums to zero: equal normal stresses in all three directions add
        // nothing.
        for (int i = 1; i <= 3; ++i)
            for (int k = 1; k <= 3; ++k)
                s.dmatc(m, i, k) = i == k ? 0.6666666865348816 : -0.3333333432674408;
        for (int i = 4; i <= 9; ++i) s.dmatc(m, i, i) = 2.0;
        for (int i = 1; i <= 3; ++i) s.fatc(m, i) = 1.0;
        for (int i = 4; i <= 6; ++i) s.fatc(m, i) = 0.0;
    }
    // Halves every entry, the shear diagonal included: the shear entries end at 1 and the normal
    // block at half its values above.
    for (double& v : s.dmatc.raw()) v = v * 0.5;
}

// Multiplies the tables in place, so it must follow initial_shell_yield_tables and be applied once
// per material. It divides by the first-row yield stresses, which lecasca requires to be positive
// before calling it.
void scale_shell_yield_tables(ShellSectionState& s, int m) {
    const double tx = s.curve1a(m, 1), cx = s.curve1c(m, 1);
    const double ty = s.curve2a(m, 1), cy = s.curve2c(m, 1);
    const double tz = s.curve3a(m, 1), cz = s.curve3c(m, 1);
    const double px = tx * cx, py = ty * cy, pz = tz * cz;
    const double r = std::sqrt((px + py + pz) / 3);
    // sv is the mean of the three tension-compression products. Example: all six yields equal to Y
    // give px = py = pz = sv = Y^2, and every factor below is 1, leaving the tables as they were.
    const double sv = r * r;

    auto& d = s.dmatc;
    // Example: tx = cx = 2, all others 1: px = 4, py = pz = 1, sv = 2; d11 is halved and d22, d33
    // doubled.
    d(m, 1, 1) = d(m, 1, 1) * sv / px;
    d(m, 2, 2) = d(m, 2, 2) * sv / py;
    d(m, 3, 3) = d(m, 3, 3) * sv / pz;
    // Off-diagonal entries use the geometric mean of the two directions' products, sqrt(px*py),
    // sqrt(px*pz) and sqrt(py*pz). In the example above d12 and d13 keep their value (2 / sqrt(4))
    // and d23 doubles (2 / 1).
    d(m, 1, 2) = d(m, 1, 2) * sv / std::sqrt(ty * px * cy);
    d(m, 1, 3) = d(m, 1, 3) * sv / std::sqrt(px * tz * cz);
    d(m, 2, 3) = d(m, 2, 3) * sv / std::sqrt(pz * ty * cy);
    // The lower triangle is copied from the upper one, so the normal block stays symmetric.
    d(m, 2, 1) = d(m, 1, 2);
    d(m, 3, 1) = d(m, 1, 3);
    d(m, 3, 2) = d(m, 2, 3);

    // Shear entries follow the cross differences of tensile and compressive yields of each pair.
    // A pair whose differences are below a millionth of the mean yield stress r counts as equal
    // and keeps its entry: the test is relative so that it holds alike in every unit of stress.
    const double tol = materials::yield_difference_tolerance(r);
    const double dxy = std::fabs(tx - cy), exy = std::fabs(cx - ty);
    const double dyz = std::fabs(ty - cz), eyz = std::fabs(cy - tz);
    const double dxz = std::fabs(tx - cz), exz = std::fabs(cx - tz);
    // t is the mean of the three pair products, pairs below the tolerance included; entry 4
    // follows the xy pair, 5 the yz pair and 6 the xz pair.
    const double t = (dxy * exy + dxz * exz + dyz * eyz) / 3;
    // Both cross differences of the pair must exceed the tolerance; with equal tensile and
    // compressive yields every difference is 0 and the shear entries are untouched.
    if (dxy > tol && exy > tol) d(m, 4, 4) = d(m, 4, 4) * (t / dxy / exy);
    if (dyz > tol && eyz > tol) d(m, 5, 5) = d(m, 5, 5) * (t / dyz / eyz);
    if (dxz > tol && exz > tol) d(m, 6, 6) = d(m, 6, 6) * (t / dxz / exz);

    // The normal factors follow the same ratios as the diagonal of the normal block; factors 4 to
    // 6 stay 0.
    s.fatc(m, 1) = s.fatc(m, 1) * sv / px;
    s.fatc(m, 2) = s.fatc(m, 2) * sv / py;
    s.fatc(m, 3) = s.fatc(m, 3) * sv / pz;
}

// Groups are read strictly in order, and every count check depends on counts read earlier. For
// example, layer types and materials of the layers are range-checked only once nexc and nmat are
// known. Per-type and per-material records may come in any order: the item number on each record
// picks its slot.
void lecasca(Ctx& c) {
    auto& w = c.pw();
    auto& s = c.scs;
    auto& rd = c.io.in(30);
    auto& out = c.io.out(50);
    static const fort::Format fmt_a("(1X,I7,2(1X,F27.10))");
    static const fort::Format fmt_b("(1X,I7,7(1X,F27.10))");
    const int ng3 = c.mdl.ng3;

    // ---- 1. number of section types
    rd.skip();
    // note_count stores the count under the name "ntsc", which the check_block_end calls of later
    // groups read back as their expected record count.
    s.ntsc = read_count(rd, "the number of section types");
    rd.check_count(s.ntsc, "the number of section types");
    rd.note_count("ntsc", "ntsc (the number of section types)", s.ntsc);
    if (s.ntsc < 1) {
        // Only used to name where the model's element count stands; since ntsc is below 1 here,
        // require_some always stops the run.
        const auto nel = c.io.in(3).count("nel");
        require_some(rd, s.ntsc, "ntsc (the number of section types)",
                     "the model has " + num(c.mdl.nel) + " shell elements" +
                         (nel.line > 0 ? " (nel on " + nel.file + " line " + num(nel.line) + ")" : std::string()) +
                         ", each of a section type of this file");
    }
    out.line("numero de tipos de secao para casca");
    out.list({s.ntsc});
    // The linha arrays hold the line of each record per item; a zero entry is what the checks
    // below take as a record never read.
    s.ncamadas.allocate(s.ntsc);
    s.linha.camadas.allocate(s.ntsc);
    s.linha.tipos.allocate(s.ntsc);
    s.linha.mats.allocate(s.ntsc);

    // ---- 2. layer count of each section type
    rd.skip();
    rd.skip();
    out.line("numero de camadas associada ao tipo de secao ");
    out.line("tipo de secao, numero de camadas maximo 10");
    s.maxcam = 0;
    // A repeated section type number overwrites its earlier record and leaves another type without
    // one, which the check after the group reports.
    for (int i = 1; i <= s.ntsc; ++i) {
        rd.begin();
        const int k = fort::read_in_range(rd, 1, s.ntsc, "section type number");
        s.linha.camadas(k) = rd.line_number();
        rd.get(s.ncamadas(k), "the layer count of the section type");
        out.list({k, s.ncamadas(k)});
        // maxcam is taken before the range check, but the check below runs before any array is
        // sized with it, so every allocation sees a maxcam of 1 to kMaxLayers.
        if (s.ncamadas(k) > s.maxcam) s.maxcam = s.ncamadas(k);
    }
    fort::check_block_end(rd, rd.count("ntsc"), "the layer counts of the section types", 2);
    for (int k = 1; k <= s.ntsc; ++k) {
        if (s.linha.camadas(k) == 0)
            bad(rd, rd.line_number(),
                "section type " + num(k) + " has no layer count record; expected one record for each section type");
        if (s.ncamadas(k) < 1 || s.ncamadas(k) > kMaxLayers)
            bad(rd, s.linha.camadas(k),
                "section type " + num(k) + ": layer count " + num(s.ncamadas(k)) + " is outside 1.." +
                    num(kMaxLayers));
    }
    s.itecc.allocate(s.ntsc, s.maxcam);
    s.layoff3.allocate(s.ntsc, s.maxcam);
    s.layoff2.allocate(s.ntsc, s.maxcam);
    s.layoff1.allocate(s.ntsc, s.maxcam);
    s.layw3.allocate(s.maxcam);
    s.layw2.allocate(s.maxcam);
    s.layw1.allocate(s.maxcam);
    // The enrichment tables hold one value per thickness point of the Gauss rule, ng3 of them, as
    // enrcas checks before filling them.
    s.enri4.allocate(s.ntsc, s.maxcam, ng3);
    s.enri3.allocate(s.ntsc, s.maxcam, ng3);
    s.enri2.allocate(s.ntsc, s.maxcam, ng3);
    s.enri1.allocate(s.ntsc, s.maxcam, ng3);

    // ---- 3. layer types of the layers of each section type
    rd.skip();
    rd.skip();
    out.line("excentricidade para tipo secao e camada");
    out.line("");
    for (int i = 1; i <= s.ntsc; ++i) {
        rd.begin();
        const int k = fort::read_in_range(rd, 1, s.ntsc, "section type number");
        s.linha.tipos(k) = rd.line_number();
        std::vector<fort::Val> echo{k};
        // Reads as many layer types as the section type's layer count, so the counts must already
        // be validated.
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            rd.get(s.itecc(k, l), "a layer type");
            echo.emplace_back(s.itecc(k, l));
        }
        out.list(echo);
    }
    fort::check_block_end(rd, rd.count("ntsc"), "the layer types of the section types", 2);
    for (int k = 1; k <= s.ntsc; ++k)
        if (s.linha.tipos(k) == 0)
            bad(rd, rd.line_number(),
                "section type " + num(k) + " has no record of layer types; expected one record for each section type");

    // ---- 4. number of layer types
    rd.skip();
    out.line("numero de tipos de excentricidades");
    s.nexc = read_count(rd, "the number of layer types");
    rd.check_count(s.nexc, "the number of layer types");
    rd.note_count("nexc", "the number of layer types", s.nexc);
    require_some(rd, s.nexc, "the number of layer types", "every layer of a section type has a layer type");
    out.list({s.nexc});
    s.excentricidade.allocate(s.nexc);
    s.espessura.allocate(s.nexc);
    // The reference and section constants are sized per section type and per layer type, not per
    // layer.
    for (auto* a : {&s.refc8, &s.refc7, &s.refc6, &s.refc5, &s.refc4, &s.refc3, &s.refc2, &s.refc1, &s.secc8,
                    &s.secc7, &s.secc6, &s.secc5, &s.secc4, &s.secc3, &s.secc2, &s.secc1})
        a->allocate(s.ntsc, s.nexc);
    s.linha.espes.allocate(s.nexc);
    // Layer types can be checked only now that nexc is known; the fault points to the section
    // type's layer type record.
    for (int k = 1; k <= s.ntsc; ++k)
        for (int l = 1; l <= s.ncamadas(k); ++l)
            if (s.itecc(k, l) < 1 || s.itecc(k, l) > s.nexc)
                bad(rd, s.linha.tipos(k),
                    "layer " + num(l) + " of section type " + num(k) + ": layer type " + num(s.itecc(k, l)) +
                        " is outside 1.." + num(s.nexc));

    // ---- 5. thickness and eccentricity of each layer type
    rd.skip();
    out.line("tipodiferente espessura, exentricidade");
    for (int i = 1; i <= s.nexc; ++i) {
        rd.begin();
        const int t = fort::read_in_range(rd, 1, s.nexc, "layer type number");
        s.linha.espes(t) = rd.line_number();
        fort::get_finite(rd, s.espessura(t), "the thickness of the layer type");
        fort::get_finite(rd, s.excentricidade(t), "the eccentricity of the layer type");
        out.fmt(fmt_a, {t, s.espessura(t), s.excentricidade(t)});
    }
    fort::check_block_end(rd, rd.count("nexc"), "the thicknesses of the layer types", 3);
    // The thickness of a layer that some section type uses must be positive: the layer sums and
    // the shell point kernels divide by it.
    for (int k = 1; k <= s.ntsc; ++k)
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            const int t = s.itecc(k, l);
            if (s.linha.espes(t) == 0)
                bad(rd, rd.line_number(),
                    "layer type " + num(t) + ", used by layer " + num(l) + " of section type " + num(k) + " (line " +
                        num(s.linha.tipos(k)) + "), has no thickness record; expected one record for it");
            if (!(s.espessura(t) > 0))
                bad(rd, s.linha.espes(t),
                    "layer type " + num(t) + " (used by section type " + num(k) +
                        "): expected a positive thickness, found " + real(s.espessura(t)));
            if (s.espessura(t) < fort::smallest_input_magnitude)
                bad(rd, s.linha.espes(t),
                    "layer type " + num(t) + " (used by section type " + num(k) + "): thickness " +
                        real(s.espessura(t)) + " is below the smallest magnitude " +
                        real(fort::smallest_input_magnitude) + " that a positive value of the input may have");
        }

    // ---- 6. material of the layers of each section type
    rd.skip();
    rd.skip();
    out.line("material para tipo secao e camada");
    out.line("");
    s.imatcam.allocate(s.ntsc, s.maxcam);
    for (int i = 1; i <= s.ntsc; ++i) {
        rd.begin();
        const int k = fort::read_in_range(rd, 1, s.ntsc, "section type number");
        s.linha.mats(k) = rd.line_number();
        std::vector<fort::Val> echo{k};
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            rd.get(s.imatcam(k, l), "a material number");
            echo.emplace_back(s.imatcam(k, l));
        }
        out.list(echo);
    }
    fort::check_block_end(rd, rd.count("ntsc"), "the layer materials of the section types", 2);
    for (int k = 1; k <= s.ntsc; ++k)
        if (s.linha.mats(k) == 0)
            bad(rd, rd.line_number(),
                "section type " + num(k) + " has no record of layer materials; expected one record for each section type");

    // ---- 7. number of materials
    rd.skip();
    out.line("numero de tipos de materiais diferentes");
    s.nmat = read_count(rd, "the number of materials");
    rd.check_count(s.nmat, "the number of materials");
    rd.note_count("nmat", "the number of materials", s.nmat);
    require_some(rd, s.nmat, "the number of materials", "every layer of a section type has a material");
    out.list({s.nmat});
    for (auto* a : {&s.ex, &s.ey, &s.ez}) a->allocate(s.nmat);
    s.nexp.allocate(s.nmat, 3);
    for (auto* a : {&s.mix, &s.miy, &s.miz, &s.rgixy, &s.rgixz, &s.rgiyz, &s.ro, &s.dilatacao}) a->allocate(s.nmat);
    for (auto* a : {&s.linha.elast, &s.linha.cisal, &s.linha.direc, &s.linha.curvas})
        a->allocate(s.nmat);
    // Must precede require_used_materials, which indexes its line array with these material
    // numbers.
    for (int k = 1; k <= s.ntsc; ++k)
        for (int l = 1; l <= s.ncamadas(k); ++l)
            if (s.imatcam(k, l) < 1 || s.imatcam(k, l) > s.nmat)
                bad(rd, s.linha.mats(k),
                    "layer " + num(l) + " of section type " + num(k) + ": material " + num(s.imatcam(k, l)) +
                        " is outside 1.." + num(s.nmat));

    // Moduli of the materials that layers use must be positive: the layer sums and the material law
    // divide by them.
    auto require_positive = [&](const Arr1<long>& line, std::initializer_list<std::pair<const char*, Arr1<double>*>> v) {
        for (int k = 1; k <= s.ntsc; ++k)
            for (int l = 1; l <= s.ncamadas(k); ++l) {
                const int m = s.imatcam(k, l);
                for (auto& [name, a] : v)
                    if (!((*a)(m) > 0))
                        bad(rd, line(m),
                            "material " + num(m) + " (used by section type " + num(k) + "): expected a positive " +
                                name + ", found " + real((*a)(m)));
                    else if ((*a)(m) < fort::smallest_input_magnitude)
                        bad(rd, line(m),
                            "material " + num(m) + " (used by section type " + num(k) + "): " + name + " " +
                                real((*a)(m)) + " is below the smallest magnitude " +
                                real(fort::smallest_input_magnitude) + " that a positive value of the input may have");
            }
    };

    // ---- 8. moduli, Poisson ratios, density and thermal expansion
    rd.skip();
    out.line("mate,ex,ey,ez,mix,miy,miz,ro,dilatacao termica");
    for (int i = 1; i <= s.nmat; ++i) {
        rd.begin();
        const int m = fort::read_in_range(rd, 1, s.nmat, "material number");
        s.linha.elast(m) = rd.line_number();
        fort::get_finite(rd, s.ex(m), "ex");
        fort::get_finite(rd, s.ey(m), "ey");
        fort::get_finite(rd, s.ez(m), "ez");
        fort::get_finite(rd, s.mix(m), "mix");
        fort::get_finite(rd, s.miy(m), "miy");
        fort::get_finite(rd, s.miz(m), "miz");
        fort::get_finite(rd, s.ro(m), "ro");
        fort::get_finite(rd, s.dilatacao(m), "dilatacao");
        out.fmt(fmt_b, {m, s.ex(m), s.ey(m), s.ez(m), s.mix(m), s.miy(m), s.miz(m), s.ro(m), s.dilatacao(m)});
    }
    fort::check_block_end(rd, rd.count("nmat"), "the moduli of the materials", 9);
    // Records are required first, so that line(m) in the positivity check is a real line and not
    // 0.
    require_used_materials(s, rd, s.linha.elast, "moduli group (mate,ex,ey,ez,...)");
    require_positive(s.linha.elast, {{"ex", &s.ex}, {"ey", &s.ey}, {"ez", &s.ez}});
    // The compliance must be positive definite and the density not negative (a negative mass
    // moves the structure against its load).
    for (int k = 1; k <= s.ntsc; ++k)
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            const int m = s.imatcam(k, l);
            const std::string used = "material " + num(m) + " (used by section type " + num(k) + "): ";
            // An empty string means the compliance passed.
            const std::string fault = materials::compliance_fault(s.ex(m), s.ey(m), s.ez(m), s.mix(m), s.miy(m), s.miz(m));
            if (!fault.empty()) bad(rd, s.linha.elast(m), used + fault);
            if (s.ro(m) < 0.0)
                bad(rd, s.linha.elast(m), used + "density " + real(s.ro(m)) + "; expected a density of 0 or more");
        }

    // ---- 9. shear moduli
    rd.skip();
    out.line("mate,rgixy,rgixz,rgiyz");
    for (int i = 1; i <= s.nmat; ++i) {
        rd.begin();
        const int m = fort::read_in_range(rd, 1, s.nmat, "material number");
        s.linha.cisal(m) = rd.line_number();
        fort::get_finite(rd, s.rgixy(m), "rgixy");
        fort::get_finite(rd, s.rgixz(m), "rgixz");
        fort::get_finite(rd, s.rgiyz(m), "rgiyz");
        out.fmt(fmt_b, {m, s.rgixy(m), s.rgixz(m), s.rgiyz(m)});
    }
    fort::check_block_end(rd, rd.count("nmat"), "the shear moduli of the materials", 4);
    require_used_materials(s, rd, s.linha.cisal, "shear moduli group (mate,rgixy,rgixz,rgiyz)");
    require_positive(s.linha.cisal, {{"rgixy", &s.rgixy}, {"rgixz", &s.rgixz}, {"rgiyz", &s.rgiyz}});

    // ---- 10. orientation direction
    rd.skip();
    out.line("mate,n1,n2,n3");
    for (int i = 1; i <= s.nmat; ++i) {
        rd.begin();
        const int m = fort::read_in_range(rd, 1, s.nmat, "material number");
        s.linha.direc(m) = rd.line_number();
        fort::get_finite(rd, s.nexp(m, 1), "n1");
        fort::get_finite(rd, s.nexp(m, 2), "n2");
        fort::get_finite(rd, s.nexp(m, 3), "n3");
        out.fmt(fmt_b, {m, s.nexp(m, 1), s.nexp(m, 2), s.nexp(m, 3)});
    }
    fort::check_block_end(rd, rd.count("nmat"), "the orientation directions of the materials", 4);
    require_used_materials(s, rd, s.linha.direc, "orientation group (mate,n1,n2,n3)");
    // enrcas scales each direction by its largest component before comparing angles, so a
    // direction of 0 0 0 would be divided by zero there.
    for (int k = 1; k <= s.ntsc; ++k)
        for (int l = 1; l <= s.ncamadas(k); ++l) {
            const int m = s.imatcam(k, l);
            if (s.nexp(m, 1) == 0 && s.nexp(m, 2) == 0 && s.nexp(m, 3) == 0)
                bad(rd, s.linha.direc(m),
                    "material " + num(m) + " (used by section type " + num(k) +
                        "): expected an orientation direction of non-zero length, found 0 0 0");
        }
    // Built only now that nmat is known, and before the curve blocks, which scale each material's
    // tables as they are read.
    initial_shell_yield_tables(s);

    // ---- 11. point counts of the curves
    s.npts.allocate(s.nmat);
    rd.skip();
    s.npmax = 0;
    for (int i = 1; i <= s.nmat; ++i) {
        rd.skip();
        rd.begin();
        const int m = fort::read_in_range(rd, 1, s.nmat, "material number");
        rd.skip();
        s.npts(m) = read_count(rd, "a curve point count");
        rd.check_count(s.npts(m) + 1L, "a curve point count plus one (the rows of a curve table)");
        // npmax sizes every curve table below, so all point counts must be read before any curve
        // block.
        if (s.npts(m) > s.npmax) s.npmax = s.npts(m);
    }
    // Each curve reads npts + 1 rows; the tables hold one row more than the longest curve.
    const int nr = s.npmax + 2;
    for (auto* a : {&s.curve1b, &s.curve2b, &s.curve3b}) a->allocate(s.nmat, 2, nr);
    for (auto* a : {&s.curve1c, &s.curve2c, &s.curve3c, &s.curve1a, &s.curve2a, &s.curve3a}) a->allocate(s.nmat, nr);
    // The work area's curve arrays are sized to the same row count as the material tables.
    for (auto* a : {&w.curc7, &w.curc4, &w.curc3, &w.curc2, &w.curc1}) a->allocate(2, nr);
    for (auto* a : {&w.curv6, &w.curv5, &w.curv4, &w.curv3, &w.curv2, &w.curv1}) a->allocate(nr);
    for (auto* a : {&w.curc6, &w.curc5}) a->allocate(2, nr);

    // ---- 12. curve blocks; each material's yield tables are scaled as soon as its block is read
    for (int i = 1; i <= s.nmat; ++i) {
        rd.skip();
        rd.begin();
        const int m = fort::read_in_range(rd, 1, s.nmat, "material number");
        s.linha.curvas(m) = rd.line_number();
        Arr2<double>* ta[3] = {&s.curve1a, &s.curve2a, &s.curve3a};
        Arr3<double>* tb[3] = {&s.curve1b, &s.curve2b, &s.curve3b};
        Arr2<double>* tc[3] = {&s.curve1c, &s.curve2c, &s.curve3c};
        long first_row[3] = {0, 0, 0};
        // Line of each row of each curve, passed to the curve check so that its messages name the
        // row's own line.
        std::vector<long> row_line[3];
        for (int T = 0; T < 3; ++T) {
            rd.skip();
            for (int j = 1; j <= s.npts(m) + 1; ++j) {
                rd.begin();
                fort::get_finite(rd, (*ta[T])(m, j), "a tensile stress");
                // The first row's line is kept apart for the yield stress message below.
                if (j == 1) first_row[T] = rd.line_number();
                row_line[T].push_back(rd.record_line());
                fort::get_finite(rd, (*tb[T])(m, 1, j), "a tensile strain");
                fort::get_finite(rd, (*tc[T])(m, j), "a compressive stress");
                fort::get_finite(rd, (*tb[T])(m, 2, j), "a compressive strain");
            }
        }
        for (int T = 0; T < 3; ++T) {
            const double ty = (*ta[T])(m, 1), cy = (*tc[T])(m, 1);
            // The first-row yields are what scale_shell_yield_tables divides by and takes roots
            // of, so both must be positive in all three curves before scaling.
            if (!(ty > 0 && cy > 0))
                bad(rd, first_row[T],
                    "material " + num(m) + ", curve of direction " + kDir[T] +
                        ": expected positive tensile and compressive yield stresses in its first row, found " +
                        real(ty) + " and " + real(cy));
            fort::CurveRows rows;
            rows.line = row_line[T];
            for (int j = 1; j <= s.npts(m) + 1; ++j) {
                rows.ts.push_back((*ta[T])(m, j));
                rows.te.push_back((*tb[T])(m, 1, j));
                rows.cs.push_back((*tc[T])(m, j));
                rows.ce.push_back((*tb[T])(m, 2, j));
            }
            fort::check_stress_strain_curve(rd.name(), rows, "curve " + std::string(kDir[T]) + " of material " + num(m));
        }
        // Scaled as soon as the block passes its checks, so the scaling always uses values already
        // validated.
        scale_shell_yield_tables(s, m);
    }
    // Missing curve blocks are found only after all nmat blocks are read, reporting at the current
    // line.
    require_used_materials(s, rd, s.linha.curvas, "curve blocks");
    // values left on the last line, and lines after the last record, are warned about
    rd.check_rest("the stress-strain curves of the last material");

    // Sized per section type and layer, like the other per-layer tables; nothing here fills them.
    s.tcinf.allocate(s.ntsc, s.maxcam);
    s.tcsup.allocate(s.ntsc, s.maxcam);
}

}  // namespace shellsec
