// Per-element frame section files: the section mesh of one frame element placed at its first
// axial slot, in the viewer layout, with three lists per output step (section stresses averaged
// at the section nodes, or the displacements of the section nodes). One file per writer and
// element; the header is written at step 1 on a new file, the lists are appended.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/fmtwrite.hpp"
#include "common/viewer.hpp"
#include "driver/analise.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"
#include "output/writers.hpp"

namespace extra {

namespace {

using Stress = fort::Arr4<double> frameel::FrameElementState::*;
using framesec::FrameSectionState;

// The file opened for one call: written anew (header) or appended to (lists).
fort::OutFile open_file(Ctx& c, const std::string& name, const char* mode) {
    const std::string path = c.io.path(name);
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) throw fort::FatalStop("cannot open the section result file \"" + name + "\" for writing");
    return fort::OutFile(f, name, true);
}

// For each section node of section type t, the first triangle and local node that name it.
void index_section_nodes(Ctx& c, int t) {
    const auto& f = c.fcs;
    auto& x = c.ext;
    const int nn = f.nnosec(t);
    if (static_cast<int>(x.node_tri.size()) < nn + 1) {
        x.node_tri.resize(static_cast<std::size_t>(f.maxnnos) + 1);
        x.node_loc.resize(static_cast<std::size_t>(f.maxnnos) + 1);
    }
    std::fill(x.node_tri.begin(), x.node_tri.begin() + nn + 1, 0);
    for (int j = f.nelsec(t); j >= 1; --j)
        for (int k = 10; k >= 1; --k) {
            const int n = f.incsec(t, j, k);
            x.node_tri[n] = j;
            x.node_loc[n] = k;
        }
}

// Reference position (r) and displacement (d) of section node n of element e; zeros for a node
// that no triangle names.
void node_position(const Ctx& c, int e, int n, double r[3], double d[3]) {
    const int j = c.ext.node_tri[n], k = c.ext.node_loc[n];
    if (j == 0) {
        r[0] = r[1] = r[2] = d[0] = d[1] = d[2] = 0.0;
        return;
    }
    r[0] = c.ext.posp6(e, 1, j, k);
    r[1] = c.ext.posp5(e, 1, j, k);
    r[2] = c.ext.posp4(e, 1, j, k);
    d[0] = c.ext.posp3(e, 1, j, k) - r[0];
    d[1] = c.ext.posp2(e, 1, j, k) - r[1];
    d[2] = c.ext.posp1(e, 1, j, k) - r[2];
}

struct StressList {
    const char* title;
    Stress s;
};

// One call of a section writer; stress lists when `lists` is given, displacement lists otherwise.
void write_section_file(Ctx& c, const char* routine, const char* stem, const StressList* lists) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    detail::check_frame_element(c, routine);
    const int e = pw.iel;
    pw.itsec = m.isecp(e);
    const int t = pw.itsec;
    const std::string name = element_file_name(stem, e);
    const int p = c.drv.passo;
    const int nn = f.nnosec(t), nt = f.nelsec(t);
    index_section_nodes(c, t);
    double r[3], d[3];

    if (p == 1) {
        fort::OutFile out = open_file(c, name, "w");
        viewer::Writer w(out, viewer::wide);
        w.begin(nn, nt, output::announced_lists(c.drv.npt, m.nprint, 3));
        for (m.i = 1; m.i <= nn; ++m.i) {
            node_position(c, e, m.i, r, d);
            w.node(r[0], r[1], r[2], d[0], d[1], d[2]);
        }
        w.begin_elements();
        int nodes[10];
        for (int j = 1; j <= nt; ++j) {
            for (int k = 1; k <= 10; ++k) nodes[k - 1] = f.incsec(t, j, k);
            w.element(viewer::triangle10, 3, nodes);
        }
        out.close();
    }

    fort::OutFile out = open_file(c, name, "a");
    if (p != 1 && !driver::is_output_step(p, m.nprint)) {
        out.close();
        return;
    }
    viewer::Writer w(out, viewer::wide);
    if (!lists) {
        const char* titles[3] = {"dx", "dy", "dz"};
        for (int l = 0; l < 3; ++l) {
            w.list(titles[l], p);
            for (int n = 1; n <= nn; ++n) {
                node_position(c, e, n, r, d);
                w.value(d[0], d[1], d[2], d[l]);
            }
        }
        out.close();
        return;
    }
    const int npga = m.npga;
    detail::check_capacity(routine, "points per section triangle", npga, c.frm.sigp11.extent(4));
    detail::check_capacity(routine, "points per section triangle", npga, 10);
    for (int l = 0; l < 3; ++l) {
        const auto& s = c.frm.*(lists[l].s);
        c.ext.trisec.fill(0.0);
        for (int k = 1; k <= 10; ++k)
            for (int g = 1; g <= npga; ++g) {
                const double x = m.extrA(k, g);
                for (int j = 1; j <= nt; ++j) c.ext.trisec(j, k) += x * s(e, 1, j, g);
            }
        c.ext.acnsec.fill(0.0);
        for (int j = 1; j <= nt; ++j)
            for (int k = 1; k <= 10; ++k) c.ext.acnsec(f.incsec(t, j, k)) += c.ext.trisec(j, k);
        // A node that no triangle uses keeps 0.
        for (int n = 1; n <= nn; ++n)
            if (f.ntrinod(t, n) > 0) c.ext.acnsec(n) /= static_cast<double>(f.ntrinod(t, n));
        w.list(lists[l].title, p);
        for (int n = 1; n <= nn; ++n) {
            node_position(c, e, n, r, d);
            w.value(d[0], d[1], d[2], c.ext.acnsec(n));
        }
    }
    out.close();
}

constexpr StressList kNormal[] = {
    {"sx", &frameel::FrameElementState::sigp11}, {"sy", &frameel::FrameElementState::sigp22}, {"sz", &frameel::FrameElementState::sigp33}};
constexpr StressList kShear[] = {
    {"sxy", &frameel::FrameElementState::sigp12}, {"sxz", &frameel::FrameElementState::sigp13}, {"syz", &frameel::FrameElementState::sigp23}};
constexpr StressList kPrincipal[] = {
    {"s1", &frameel::FrameElementState::sigp11}, {"s2", &frameel::FrameElementState::sigp22}, {"s3", &frameel::FrameElementState::sigp33}};

}  // namespace

std::string element_file_name(const char* stem, int e) { return std::string(stem) + fort::edit_i(e, 10); }

void wtenp(Ctx& c) { write_section_file(c, "wtenp", "ten_norm_elem_", kNormal); }
void wcisp(Ctx& c) { write_section_file(c, "wcisp", "ten_cisa_elem_", kShear); }
void wprinp(Ctx& c) { write_section_file(c, "wprinp", "ten_princ_elem_", kPrincipal); }
void wposp(Ctx& c) { write_section_file(c, "wposp", "posi_elem_", nullptr); }

}  // namespace extra
