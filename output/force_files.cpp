// Shell and frame force and moment files: element values at the element nodes, averaged at the
// nodes of the output mesh and drawn along a direction taken from the node's first element.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "common/viewer.hpp"
#include "driver/analise.hpp"
#include "output/writers.hpp"

namespace output {

namespace {

// The elements of one family in the output mesh.
struct Family {
    int nelem;                       // elements of the family
    int npe;                         // nodes per element
    int type, degree;                // viewer element type and degree
    const fort::Arr2<int>& inc;      // (nelem, npe): output node of element node k
    const fort::Arr1<int>& count;    // (nnoex): elements of the family at the node
    const fort::Arr2<double>& first; // (nnoex, 150): elements at the node, as reals, first in column 1
    bool element_loop_on_iel;        // a header leaves the module index iel one past the last element
};

using ElementValue = std::function<double(int e, int k)>;
using Direction = std::function<std::array<double, 3>(int je)>;

struct Quantity {
    const char* title;
    ElementValue value;
    Direction dir;
};

// Nodal average of one quantity into vnoex; a node of no element of the family keeps 0.
void average(model::ModelState& m, const Family& f, const ElementValue& q) {
    for (int i = 1; i <= m.nnoex; ++i) m.vnoex(i) = 0.0;
    for (int e = 1; e <= f.nelem; ++e)
        for (int k = 1; k <= f.npe; ++k) m.vnoex(f.inc(e, k)) += q(e, k);
    for (int i = 1; i <= m.nnoex; ++i)
        if (f.count(i) >= 1) m.vnoex(i) /= f.count(i);
}

// One scale for all lists of a file: rdat2 / (largest nodal average + 0.001) / 3, the 0.001 being
// the single-precision constant.
double display_scale(model::ModelState& m, const Family& f, const std::vector<Quantity>& qs) {
    double big = 0.0;
    for (const auto& q : qs) {
        average(m, f, q.value);
        for (int i = 1; i <= m.nnoex; ++i)
            if (std::fabs(m.vnoex(i)) > big) big = std::fabs(m.vnoex(i));
    }
    return m.rdat2 / (big + static_cast<double>(0.001f)) / 3.0;
}

void write_file(Ctx& c, int unit, const Family& f, const std::vector<Quantity>& qs) {
    auto& m = c.mdl;
    const int passo = c.drv.passo;
    if (passo != 1 && !driver::is_output_step(passo, m.nprint)) return;
    viewer::Writer w(c.io.out(unit), viewer::wide);
    if (passo == 1) {
        w.begin(m.nnoex, f.nelem, announced_lists(c.drv.npt, m.nprint, static_cast<int>(qs.size())));
        for (int i = 1; i <= m.nnoex; ++i)
            w.node(m.coordex(3 * i - 2), m.coordex(3 * i - 1), m.coordex(3 * i), 0.0, 0.0, 0.0);
        w.begin_elements();
        std::vector<int> nodes(static_cast<std::size_t>(f.npe));
        for (int e = 1; e <= f.nelem; ++e) {
            for (int k = 1; k <= f.npe; ++k) nodes[static_cast<std::size_t>(k - 1)] = f.inc(e, k);
            w.element(f.type, f.degree, nodes);
        }
        if (f.element_loop_on_iel) c.pw().iel = f.nelem + 1;
    }
    c.out.escala = display_scale(m, f, qs);
    const double escala = c.out.escala;
    for (const auto& q : qs) {
        average(m, f, q.value);
        w.list(q.title, passo);
        for (int i = 1; i <= m.nnoex; ++i) {
            if (f.count(i) == 0) {
                w.value(0.0, 0.0, 0.0, 0.0);
                continue;
            }
            const double v = m.vnoex(i);
            m.je = static_cast<int>(f.first(i, 1));
            const auto d = q.dir(m.je);
            w.value(escala * d[0] * v, escala * d[1] * v, escala * d[2] * v, v);
        }
    }
}

Family shells(model::ModelState& m) {
    return {m.nel, 10, viewer::triangle10, 3, m.incex, m.ncsex, m.lcsex, false};
}

Family frames(model::ModelState& m) {
    return {m.nelp, m.notp, viewer::line_element, m.notp - 1, m.incpex, m.ncpex, m.lcpex, true};
}

// Shell lists are drawn along the reference director at local node 1 of the node's first element.
Direction shell_director(model::ModelState& m) {
    return [&m](int je) { return std::array<double, 3>{m.xcas(je, 5, 1), m.xcas(je, 6, 1), m.xcas(je, 7, 1)}; };
}

ElementValue shell_value(const fort::Arr2<double>& a) {
    return [&a](int e, int k) { return a(e, k); };
}

std::vector<Quantity> shell_forces(Ctx& c) {
    const auto& o = c.out;
    const auto d = shell_director(c.mdl);
    return {{"normalx", shell_value(o.forc4), d},
            {"normaly", shell_value(o.forc3), d},
            {"cortantexz", shell_value(o.forc2), d},
            {"cortanteyz", shell_value(o.forc1), d}};
}

std::vector<Quantity> shell_moments(Ctx& c) {
    const auto& o = c.out;
    const auto d = shell_director(c.mdl);
    return {{"momentoxy", shell_value(o.momc1), d},
            {"momentoxz", shell_value(o.momc3), d},
            {"momentoyz", shell_value(o.momc2), d}};
}

// Frame list of esfp component comp, drawn along the reference section vector at parameters
// a0..a0+2 of local node 1 of the node's first element.
Quantity frame_list(Ctx& c, const char* title, int comp, int a0) {
    const auto& esfp = c.out.esfp;
    const auto& m = c.mdl;
    return {title, [&esfp, comp](int e, int k) { return esfp(e, k, comp); },
            [&m, a0](int je) { return std::array<double, 3>{m.xp(je, a0, 1), m.xp(je, a0 + 1, 1), m.xp(je, a0 + 2, 1)}; }};
}

std::vector<Quantity> frame_forces(Ctx& c) {
    return {frame_list(c, "normal", 1, 9), frame_list(c, "cortante1", 2, 9), frame_list(c, "cortante2", 3, 5)};
}

std::vector<Quantity> frame_moments(Ctx& c) {
    return {frame_list(c, "torcor", 6, 9), frame_list(c, "fletor1", 4, 9), frame_list(c, "fletor2", 5, 5)};
}

}  // namespace

void wesfc1(Ctx& c) { write_file(c, 89, shells(c.mdl), shell_forces(c)); }
void wesfc2(Ctx& c) { write_file(c, 99, shells(c.mdl), shell_moments(c)); }
double medforc(Ctx& c) { return c.out.escala = display_scale(c.mdl, shells(c.mdl), shell_forces(c)); }
double medmomc(Ctx& c) { return c.out.escala = display_scale(c.mdl, shells(c.mdl), shell_moments(c)); }

void wesfp1(Ctx& c) { write_file(c, 64, frames(c.mdl), frame_forces(c)); }
void wesfp2(Ctx& c) { write_file(c, 63, frames(c.mdl), frame_moments(c)); }
double medcortp(Ctx& c) { return c.out.escala = display_scale(c.mdl, frames(c.mdl), frame_forces(c)); }
double medfletp(Ctx& c) { return c.out.escala = display_scale(c.mdl, frames(c.mdl), frame_moments(c)); }

}  // namespace output
