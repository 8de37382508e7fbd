// Storey description input (arqgera.txt) and the meshing of each storey type.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/readcheck.hpp"
#include "tools/dataline.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace modelgen {

namespace {

using fort::item;
using fort::ListReader;

// Patch and member lists of the block being read; released when the block is done.
struct BlockWork {
    // patches 1..nlaje+npar: slabs first, then walls
    Arr1<int> ndiv1, ndiv2, idiag, ipsec;
    Arr1<double> qpat;
    Arr1<int> nopat, celpat;  // node and cell offsets of each patch
    // members 1..nbar
    Arr1<int> nelbar, icond1, icond2, isecbar, keybar, oribar;
    Arr1<double> qbar, xini, yini, zini, xfim, yfim, zfim;
};

std::string num(long v) { return std::to_string(v); }

std::string real(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Starts a line of a list whose lines begin with their index k, each index of the list once;
// returns k.
int indexed_line(ListReader& rd, fort::ItemBlock& items, const std::string& what) {
    int k = 0;
    rd.begin();
    rd.get(k, "a " + what + " number");
    items.take(k);
    return k;
}

// Largest node or element count of a block: far beyond what the model file's fields hold, and
// small enough that three coordinates per node index within 32-bit integers.
constexpr long long kMaxCount = 100000000;

void check_size(ListReader& rd, long long n, const std::string& what) {
    if (n > kMaxCount)
        rd.fail(what + " come to " + num(static_cast<long>(n)) + ", more than the " + num(kMaxCount) +
                " that a model can hold");
}

// Counts of per-line items: not negative, and no more than the lines left in the file.
void check_items(ListReader& rd, int n, const std::string& what) {
    if (n < 0) rd.fail(what + " must not be negative, found " + num(n));
    rd.check_count(n, what);
}

// The count of a list whose lines follow comment lines: not negative, and no more than the lines
// left after the comments. Checked once the comment lines are skipped, but a stop names the line
// that gives the count, count_line.
void check_items_after_comments(ListReader& rd, int n, const std::string& what, long count_line) {
    if (n < 0) throw fort::InputError(rd.name(), count_line, what + " must not be negative, found " + num(n));
    try {
        rd.check_count(n, what);
    } catch (const fort::InputError& e) {
        // The reason without the file and the line, which the stop names anew.
        std::string why = e.what();
        why.erase(0, why.find(": ") + 2);
        throw fort::InputError(rd.name(), count_line, why);
    }
}

// A real copied from the input to a field Fw.d of the model file: a value too wide for it stops at
// its own line.
void check_field(ListReader& rd, double v, int w, int d, const std::string& what) {
    if (!fits_real_field(v, w, d))
        rd.fail(what + " " + real(v) + " does not fit its field F" + num(w) + "." + num(d) +
                " of saidamult.txt; expected a magnitude below 1e" + num(w - d - 2));
}

// A load copied from the input to a field Fw.d of the model file: it must fit, and the field's
// decimals must hold it to kFieldRounding of itself.
void check_load(ListReader& rd, double v, int w, int d, const std::string& what) {
    check_field(rd, v, w, d, what);
    if (holds_real_field(v, w, d)) return;
    rd.fail(what + " " + value_text(v) + " is written as " + field_text(v, w, d) + " in its field F" + num(w) + "." +
            num(d) + " of saidamult.txt, " + load_rule(v, w, d) + ", or use other units");
}

// Smallest distance between neighbouring grid points of patch p (along its rows, its columns and
// both diagonals of its grid squares): no two nodes of one of its elements lie closer.
double patch_spacing(const Storey& st, const BlockWork& w, int p) {
    const int m = st.noel - 1;
    const long ncol = m * w.ndiv1(p) + 1, nrow = m * w.ndiv2(p) + 1;
    const long o = w.nopat(p);
    auto dist = [&](long a, long b) {
        double d2 = 0;
        for (int c = 2; c >= 0; --c) {
            const double d = st.xyzb(3 * a - c) - st.xyzb(3 * b - c);
            d2 += d * d;
        }
        return std::sqrt(d2);
    };
    double h = HUGE_VAL;
    for (long i = 1; i <= nrow; ++i)
        for (long j = 1; j <= ncol; ++j) {
            const long k = o + (i - 1) * ncol + j;
            if (j < ncol) h = std::min(h, dist(k, k + 1));
            if (i < nrow) h = std::min(h, dist(k, k + ncol));
            if (i < nrow && j < ncol) h = std::min(h, dist(k, k + ncol + 1));
            if (i < nrow && j > 1) h = std::min(h, dist(k, k + ncol - 1));
        }
    return h;
}

// Grid or frame nodes first to last (1-based, inclusive) of a storey whose node distance is
// at least spacing: their coordinates must come out of the model file's fields F27.10 to
// kFieldRounding of that distance. A stop names line (the patch's or member's geometry line).
void check_coordinates(ListReader& rd, const Storey& st, long first, long last, double spacing, long line,
                       const std::string& what) {
    if (smallest_held(10) <= spacing) return;  // half a unit of the 10th decimal is within the bound
    for (long k = first; k <= last; ++k)
        for (int c = 2; c >= 0; --c) {
            const double v = st.xyzb(3 * k - c);
            if (!fits_real_field(v, 27, 10)) continue;  // refused as too wide once the storeys are stacked
            if (std::fabs(field_value(v, 27, 10) - v) <= kFieldRounding * spacing) continue;
            throw fort::InputError(
                rd.name(), line,
                "the nodes of " + what + " lie " + value_text(spacing) + " apart, and the coordinate " + value_text(v) +
                    " of one of them is written as " + field_text(v, 27, 10) +
                    " in its field F27.10 of saidamult.txt, " +
                    coordinate_rule(v, 27, 10, "that distance", "nodes " + value_text(smallest_held(10)) + " or more apart") +
                    ", or use a smaller length unit");
        }
}

// Section types name the section tables of the analysis program from 1 on; the model file holds
// them in six digits.
void check_section_type(ListReader& rd, int v, const std::string& what) { fort::check_range(rd, v, 1, 999999, what); }

// Parameter of grid line i of n (1..n): computed in single precision, then widened.
double grid_param(int i, int n) {
    const float p = (static_cast<float>(i) - 1.0f) / (static_cast<float>(n) - 1.0f);
    return static_cast<double>(p);
}

// Bilinear map of four corner values at parameters s (second side) and t (first side).
double bilin(double c1, double c2, double c3, double c4, double s, double t) {
    return c1 * (1.0 - s) * (1.0 - t) + c2 * (1.0 - s) * t + c3 * s * t + c4 * (1.0 - t) * s;
}

// The four corners of a slab patch, in order around it, must bound a convex quadrilateral: the
// bilinear map of the grid then covers the patch once, its cells turning one way. Where the sides
// turn both ways (a corner pushed in, or two sides crossing) the map folds the grid over itself,
// and where they do not turn (three corners on a line) the cells at that corner have no area.
// Corners running clockwise are a convex patch too: its triangles all turn the other way (their
// directors point down), which is a valid mesh.
void check_convex(ListReader& rd, const double (&xc)[4], const double (&yc)[4], const std::string& what) {
    std::vector<int> left, right, straight;
    for (int k = 0; k < 4; ++k) {
        const int i = (k + 3) % 4, j = (k + 1) % 4;
        const double ax = xc[k] - xc[i], ay = yc[k] - yc[i], bx = xc[j] - xc[k], by = yc[j] - yc[k];
        const double turn = ax * by - ay * bx;
        // A turn within rounding of the two sides' lengths is none.
        if (std::fabs(turn) <= 1e-12 * std::hypot(ax, ay) * std::hypot(bx, by))
            straight.push_back(k + 1);
        else
            (turn > 0.0 ? left : right).push_back(k + 1);
    }
    if (straight.empty() && (left.empty() || right.empty())) return;
    // "corner 3", "corners 1 and 4", "corners 1, 2 and 4"
    auto corners = [](const std::vector<int>& c) {
        std::string t = c.size() == 1 ? "corner " : "corners ";
        for (std::size_t i = 0; i < c.size(); ++i)
            t += (i == 0 ? "" : i + 1 == c.size() ? " and " : ", ") + num(c[i]);
        return t;
    };
    std::string how;
    if (!left.empty() && !right.empty()) how = "its sides turn left at " + corners(left) + " and right at " + corners(right);
    if (!straight.empty()) how += (how.empty() ? "its sides" : ", and") + std::string(" go straight on at ") + corners(straight);
    rd.fail("the corners of " + what + " do not form a convex quadrilateral (" + how +
            "); expected four corners in order around a convex quadrilateral");
}

// Division counts, diagonal choice, section type and load of patch p (one comment line first).
void read_patch_line(ListReader& rd, BlockWork& w, int p, const char* kind) {
    const std::string pn = std::string(kind) + " patch " + num(p);
    rd.skip("the comment line before the division line of " + pn);
    rd.read(item(w.ndiv1(p), "ndiv1 (cells along the first side of " + pn + ")"),
            item(w.ndiv2(p), "ndiv2 (cells along the second side of " + pn + ")"),
            item(w.idiag(p), "idiag (diagonal choice of " + pn + ")"), item(w.ipsec(p), "ipsec (section type of " + pn + ")"),
            item(w.qpat(p), "qpat (distributed load of " + pn + ")"));
    fort::check_finite(rd, w.qpat(p), "qpat (distributed load of " + pn + ")");
    check_load(rd, w.qpat(p), 27, 10, "qpat (distributed load of " + pn + ")");
    check_section_type(rd, w.ipsec(p), "ipsec (section type of " + pn + ")");
    // The grid parameters divide by the cell counts.
    if (w.ndiv1(p) < 1 || w.ndiv2(p) < 1)
        rd.fail("ndiv1 and ndiv2 of " + pn + " must be at least 1, found " + num(w.ndiv1(p)) + " and " +
                num(w.ndiv2(p)));
    // Each count on its own first: a patch of (3 ndiv1 + 1)(3 ndiv2 + 1) grid nodes, at least 4
    // along either side, holds no more than kMaxCount nodes only with both counts up to
    // kMaxDiv; the product is formed only then, far from any overflow.
    constexpr long long kMaxDiv = (kMaxCount / 4 - 1) / 3;
    if (w.ndiv1(p) > kMaxDiv || w.ndiv2(p) > kMaxDiv)
        rd.fail("ndiv1 and ndiv2 of " + pn + " must lie in 1.." + num(kMaxDiv) +
                " (the grid nodes of a patch, (3 ndiv1 + 1)(3 ndiv2 + 1), come to at most " + num(kMaxCount) +
                "), found " + num(w.ndiv1(p)) + " and " + num(w.ndiv2(p)));
    check_size(rd, (3LL * w.ndiv1(p) + 1) * (3LL * w.ndiv2(p) + 1), "the grid nodes of " + pn);
}

// Grid points, cells and the two triangles of each cell of patch p, whose grid point (i, j) lies
// at the corners' bilinear map; xc, yc, zc are the four corners.
void mesh_patch(Storey& st, BlockWork& w, int p, const double (&xc)[4], const double (&yc)[4], const double (&zc)[4]) {
    const int m = st.noel - 1;
    const int ncol = m * w.ndiv1(p) + 1;
    const int nrow = m * w.ndiv2(p) + 1;
    const int o = w.nopat(p);
    for (int i = 1; i <= nrow; ++i) {
        const double s = grid_param(i, nrow);
        for (int j = 1; j <= ncol; ++j) {
            const double t = grid_param(j, ncol);
            const int k = o + (i - 1) * ncol + j;
            st.xyzb(3 * k - 2) = bilin(xc[0], xc[1], xc[2], xc[3], s, t);
            st.xyzb(3 * k - 1) = bilin(yc[0], yc[1], yc[2], yc[3], s, t);
            st.xyzb(3 * k) = bilin(zc[0], zc[1], zc[2], zc[3], s, t);
        }
    }
    // Cell (r, c): points P(a, b), a along the second side, b along the first.
    const int n1 = w.ndiv1(p);
    std::vector<int> first, second;
    for (int r = 0; r < w.ndiv2(p); ++r) {
        for (int c = 0; c < n1; ++c) {
            const int cell = w.celpat(p) + r * n1 + c + 1;
            auto P = [&](int a, int b) { return o + (r * m + a) * ncol + c * m + b + 1; };
            first.clear();
            second.clear();
            if (w.idiag(p) == 1) {
                for (int a = 0; a <= m; ++a)
                    for (int b = a; b <= m; ++b) first.push_back(P(a, b));
                for (int a = m; a >= 0; --a)
                    for (int b = a; b >= 0; --b) second.push_back(P(a, b));
            } else {
                for (int a = 0; a <= m; ++a)
                    for (int b = 0; b <= m - a; ++b) first.push_back(P(a, b));
                for (int a = m; a >= 0; --a)
                    for (int b = m; b >= m - a; --b) second.push_back(P(a, b));
            }
            for (int e : {2 * cell - 1, 2 * cell}) {
                const std::vector<int>& nodes = e == 2 * cell - 1 ? first : second;
                for (int j = 1; j <= st.nne; ++j) st.incb(e, j) = nodes[static_cast<std::size_t>(j - 1)];
                st.isecb(e) = w.ipsec(p);
                st.qb(e) = w.qpat(p);
            }
        }
    }
}

// Before the first corner or end line of the patches: a division line in its place (five values,
// the first four integers, cell counts and section type from 1 on) may be a patch beyond the counts
// of the patches. The line after the comment line is looked at (the division lines have one each).
// Corners may look the same ("1 1 5 1 5" with the rest on the next line): the line is a patch
// beyond the counts only when the corners or ends do not read from it, taking its lines whole.
void check_patch_lines_end(ListReader& rd, const tools::InputLines& lines, const std::vector<tools::Count>& counts,
                           bool slab) {
    const long l = rd.line_number() + 2;
    const tools::LineShape sh = lines.shape(l);
    if (!sh.data || sh.values != 5 || sh.leading_ints < 4) return;
    const std::string text(lines.line(l));
    long v[4] = {0, 0, 0, 0};
    const char* p = text.c_str();
    for (long& x : v) {
        while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        char* end = nullptr;
        x = std::strtol(p, &end, 10);
        p = end;
    }
    if (v[0] < 1 || v[1] < 1 || v[3] < 1) return;
    tools::check_data_line_unless_next_reads(rd, lines, l, counts, "the patch division lines", 5,
                                             slab ? "the plan corners of slab patch 1 (8 values)"
                                                  : "the plan ends of wall patch 1 (4 values)",
                                             true);
}

// Groups B2 to B13 of one block into st.
void read_block(ListReader& rd, const tools::InputLines& lines, Storey& st, int b, const State& s) {
    const std::string bn = "block " + num(b);
    BlockWork w;

    // B2, B3: shell element size, slab patches, storey height; wall patches
    rd.skip("the comment line before noel, nlaje, pedir of " + bn);
    rd.read(item(st.noel, "noel (nodes along a side of a shell element)"), item(st.nlaje, "nlaje (slab patches)"),
            item(st.pedir, "pedir (storey height)"));
    const long nlaje_line = rd.line_number();
    fort::check_finite(rd, st.pedir, "pedir (storey height)");
    // The storey spans z = -pedir (its floor) to z = 0 (its slabs): a height of 0 puts walls of
    // no height and storeys on top of one another.
    if (!(st.pedir > 0.0))
        rd.fail("pedir (storey height) must be greater than 0, found " + real(st.pedir));
    // The shell element of the analysis program is the 10-node cubic triangle.
    if (st.noel != 4) rd.fail("noel (nodes along a side of a shell element) must be 4, found " + num(st.noel));
    check_items(rd, st.nlaje, "nlaje (slab patches)");
    st.nne = st.noel * (st.noel + 1) / 2;
    rd.skip("the comment line before npar of " + bn);
    rd.read(item(st.npar, "npar (wall patches)"));
    check_items(rd, st.npar, "npar (wall patches)");
    // The patch groups that follow are sized by the two counts together.
    const std::vector<tools::Count> patch_counts{{"nlaje (slab patches)", st.nlaje, nlaje_line},
                                                 {"npar (wall patches)", st.npar, rd.line_number()}};

    // B4, B5: division lines of the slab and wall patches
    const int np = st.nlaje + st.npar;
    w.ndiv1.allocate(np);
    w.ndiv2.allocate(np);
    w.idiag.allocate(np);
    w.ipsec.allocate(np);
    w.qpat.allocate(np);
    w.nopat.allocate(np + 1);
    w.celpat.allocate(np + 1);
    for (int p = 1; p <= np; ++p) read_patch_line(rd, w, p, p <= st.nlaje ? "slab" : "wall");

    // Counts and offsets of every patch, storage of the grid and the shell elements.
    const int m = st.noel - 1;
    long long ngrid = 0, ncel = 0;
    for (int p = 1; p <= np; ++p) {
        ncel += static_cast<long long>(w.ndiv1(p)) * w.ndiv2(p);
        ngrid += (static_cast<long long>(m) * w.ndiv1(p) + 1) * (static_cast<long long>(m) * w.ndiv2(p) + 1);
        check_size(rd, ngrid, "the grid nodes of the patches of " + bn);
        check_size(rd, 2 * ncel, "the shell elements of the patches of " + bn);
        w.celpat(p + 1) = static_cast<int>(ncel);
        w.nopat(p + 1) = static_cast<int>(ngrid);
    }
    st.nelb = static_cast<int>(2 * ncel);
    st.nnosb = static_cast<int>(ngrid);  // the grid nodes for now; the frame nodes come later
    st.incb.allocate(st.nelb, st.nne);
    st.isecb.allocate(st.nelb);
    st.qb.allocate(st.nelb);
    st.xyzb.allocate(3 * ngrid);

    // B6: plan corners of the slabs; B7: plan ends of the walls
    for (int p = 1; p <= np; ++p) {
        double xc[4], yc[4], zc[4] = {0, 0, 0, 0};
        if (p == 1) check_patch_lines_end(rd, lines, patch_counts, p <= st.nlaje);
        if (p <= st.nlaje) {
            rd.skip("the comment line before the corners of slab patch " + num(p));
            rd.begin();
            for (int k = 0; k < 4; ++k) {
                const std::string c = "corner " + num(k + 1) + " of slab patch " + num(p);
                fort::get_finite(rd, xc[k], "x of " + c);
                fort::get_finite(rd, yc[k], "y of " + c);
            }
            // Two corners at one point fold a side of the patch onto a point: elements of no area.
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j)
                    if (xc[i] == xc[j] && yc[i] == yc[j])
                        rd.fail("corners " + num(i + 1) + " and " + num(j + 1) + " of slab patch " + num(p) +
                                " are at one point; expected four distinct corners");
            check_convex(rd, xc, yc, "slab patch " + num(p));
            mesh_patch(st, w, p, xc, yc, zc);
            check_coordinates(rd, st, w.nopat(p) + 1, w.nopat(p + 1), patch_spacing(st, w, p), rd.line_number(),
                              "slab patch " + num(p));
        } else {
            const std::string pn = "wall patch " + num(p);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            rd.skip("the comment line before the ends of " + pn);
            rd.read(item(x1, "x1 (end 1 of " + pn + ")"), item(y1, "y1 (end 1 of " + pn + ")"),
                    item(x2, "x2 (end 2 of " + pn + ")"), item(y2, "y2 (end 2 of " + pn + ")"));
            for (const double v : {x1, y1, x2, y2}) fort::check_finite(rd, v, "the ends of " + pn);
            const double L = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
            if (!(L > 0.0)) rd.fail("two distinct ends of " + pn + " (the wall stands on the segment between them)");
            // Local corners (u, w) along the wall and over the height, mapped, then placed in plan.
            const double uc[4] = {0.0, L, L, 0.0};
            const double wc[4] = {-st.pedir, -st.pedir, 0.0, 0.0};
            mesh_patch(st, w, p, uc, wc, zc);
            for (long k = w.nopat(p) + 1; k <= w.nopat(p + 1); ++k) {
                const double u = st.xyzb(3 * k - 2);
                const double wv = st.xyzb(3 * k - 1);
                st.xyzb(3 * k - 2) = x1 + u * (x2 - x1) / L;
                st.xyzb(3 * k - 1) = y1 + u * (y2 - y1) / L;
                st.xyzb(3 * k) = wv;
            }
            check_coordinates(rd, st, w.nopat(p) + 1, w.nopat(p + 1), patch_spacing(st, w, p), rd.line_number(), pn);
        }
    }
    const std::vector<double> gx = st.xyzb.raw();  // grid coordinates, kept while the store grows

    // B8: frame members and intervals per frame element. A data line in place of either comment
    // line is a patch line beyond the counts.
    for (int i = 0; i < 2; ++i) {
        tools::check_block_end(rd, lines, patch_counts, "the patches", 1,
                               "the comment lines before nbar, nintp of " + bn);
        rd.skip("the comment lines before nbar, nintp of " + bn);
    }
    rd.read(item(st.nbar, "nbar (frame members)"), item(st.nintp, "nintp (intervals per frame element)"));
    check_items(rd, st.nbar, "nbar (frame members)");
    const std::vector<tools::Count> nbar_count{{"nbar (frame members)", st.nbar, rd.line_number()}};
    // nintp is read without members too; a count below 0 is no count (a value in the wrong place).
    if (st.nintp < 0) rd.fail("nintp (intervals per frame element) must not be negative, found " + num(st.nintp));
    if (st.nbar > 0) {
        if (st.nintp < 1) rd.fail("nintp (intervals per frame element) must be at least 1, found " + num(st.nintp));
        // Every frame element of the model has the same number of nodes.
        for (int pb = 1; pb < b; ++pb) {
            const Storey& o = s.blocks[static_cast<std::size_t>(pb - 1)];
            if (o.nbar > 0 && o.nintp != st.nintp)
                rd.fail("nintp (intervals per frame element) " + num(o.nintp) + " as in block " + num(pb) +
                        ", whose members are in the same model; found " + num(st.nintp));
        }
    }
    // A frame element has nintp + 1 nodes: no more than a model can hold.
    if (st.nintp >= kMaxCount)
        rd.fail("nintp (intervals per frame element) must be less than " + num(kMaxCount) + ", found " + num(st.nintp));
    st.notp = st.nintp + 1;
    const int nbar = st.nbar;
    for (auto* a : {&w.nelbar, &w.icond1, &w.icond2, &w.isecbar, &w.keybar, &w.oribar}) a->allocate(nbar);
    for (auto* a : {&w.qbar, &w.xini, &w.yini, &w.zini, &w.xfim, &w.yfim, &w.zfim}) a->allocate(nbar);

    // B9: elements, end codes, section and load of each member
    rd.skip("the comment line before the member lines of " + bn);
    long long nfnos = 0, nelpb = 0;
    {
        fort::ItemBlock items(rd, nbar, "member");
        for (int line = 1; line <= nbar; ++line) {
            const int k = indexed_line(rd, items, "member");
            const std::string mk = " of member " + num(k);
            rd.get(w.nelbar(k), "nelbar (frame elements" + mk + ")");
            rd.get(w.icond1(k), "icond1 (end code at the first end" + mk + ")");
            rd.get(w.icond2(k), "icond2 (end code at the second end" + mk + ")");
            rd.get(w.isecbar(k), "isecbar (section type" + mk + ")");
            fort::get_finite(rd, w.qbar(k), "qbar (distributed load" + mk + ")");
            check_section_type(rd, w.isecbar(k), "isecbar (section type" + mk + ")");
            check_load(rd, w.qbar(k), 27, 10, "qbar (distributed load" + mk + ")");
            if (w.nelbar(k) < 1) rd.fail("nelbar (frame elements" + mk + ") must be at least 1, found " + num(w.nelbar(k)));
            nfnos += static_cast<long long>(w.nelbar(k)) * st.nintp + 1;
            nelpb += w.nelbar(k);
            check_size(rd, ngrid + nfnos, "the nodes of " + bn);
            check_size(rd, nelpb, "the frame elements of " + bn);
        }
    }

    // B10: ends, key node and orientation of each member
    tools::check_block_end(rd, lines, nbar_count, "the member lines", 1,
                           "the comment line before the member ends of " + bn);
    rd.skip("the comment line before the member ends of " + bn);
    st.nkeyb = 0;
    std::vector<long> member_line(static_cast<std::size_t>(nbar) + 1, 0);
    long nkeyb_line = 0;  // line of the member that names the largest key node
    {
        fort::ItemBlock items(rd, nbar, "member");
        for (int line = 1; line <= nbar; ++line) {
            const int k = indexed_line(rd, items, "member");
            const std::string mk = " of member " + num(k);
            fort::get_finite(rd, w.xini(k), "xa (first end" + mk + ")");
            fort::get_finite(rd, w.yini(k), "ya (first end" + mk + ")");
            fort::get_finite(rd, w.zini(k), "za (first end" + mk + ")");
            fort::get_finite(rd, w.xfim(k), "xb (second end" + mk + ")");
            fort::get_finite(rd, w.yfim(k), "yb (second end" + mk + ")");
            fort::get_finite(rd, w.zfim(k), "zb (second end" + mk + ")");
            rd.get(w.keybar(k), "keybar (key node" + mk + ")");
            rd.get(w.oribar(k), "oribar (orientation code" + mk + ")");
            member_line[static_cast<std::size_t>(k)] = rd.line_number();
            // Ends at one point would give frame elements whose nodes all coincide.
            if (w.xini(k) == w.xfim(k) && w.yini(k) == w.yfim(k) && w.zini(k) == w.zfim(k))
                rd.fail("the two ends of member " + num(k) + " are at one point (" + real(w.xini(k)) + ", " +
                        real(w.yini(k)) + ", " + real(w.zini(k)) + "); expected distinct ends");
            // Key node numbers count from 1; a 0 would name a key node of a storey below
            // once the storeys are stacked.
            if (w.keybar(k) < 1) rd.fail("keybar (key node" + mk + ") must be at least 1, found " + num(w.keybar(k)));
            if (w.keybar(k) > st.nkeyb) {
                st.nkeyb = w.keybar(k);
                nkeyb_line = rd.line_number();
            }
            // The analysis program takes the orientation codes 0 and 1.
            if (w.oribar(k) != 0 && w.oribar(k) != 1)
                rd.fail("oribar (orientation code" + mk + ") must be 0 or 1, found " + num(w.oribar(k)));
        }
    }

    // Frame elements and frame nodes, member by member.
    st.nelpb = static_cast<int>(nelpb);
    st.nnosb = static_cast<int>(ngrid + nfnos);
    st.incpb.allocate(st.nelpb, st.notp);
    st.isecpb.allocate(st.nelpb);
    st.qpb.allocate(st.nelpb);
    st.keyb.allocate(st.nelpb);
    st.orib.allocate(st.nelpb);
    st.condpb.allocate(st.nelpb, 2);
    st.xyzb.allocate(3 * static_cast<long>(st.nnosb));
    for (std::size_t i = 0; i < gx.size(); ++i) st.xyzb(static_cast<long>(i) + 1) = gx[i];
    {
        int e0 = 0;          // frame elements so far
        long f0 = 0;         // frame nodes so far
        for (int k = 1; k <= nbar; ++k) {
            const int ne = w.nelbar(k);
            const double A[3] = {w.xini(k), w.yini(k), w.zini(k)};
            const double d[3] = {w.xfim(k) - w.xini(k), w.yfim(k) - w.yini(k), w.zfim(k) - w.zini(k)};
            for (int e = 1; e <= ne; ++e) {
                const int el = e0 + e;
                st.isecpb(el) = w.isecbar(k);
                st.qpb(el) = w.qbar(k);
                st.keyb(el) = w.keybar(k);
                st.orib(el) = w.oribar(k);
                st.condpb(el, 1) = e == 1 ? w.icond1(k) : 1;
                st.condpb(el, 2) = e == ne ? w.icond2(k) : 1;
                for (int j = 1; j <= st.notp; ++j) {
                    const long f = f0 + static_cast<long>(e - 1) * st.nintp + j;
                    const long node = ngrid + f;
                    st.incpb(el, j) = static_cast<int>(node);
                    for (int c = 0; c < 3; ++c)
                        st.xyzb(3 * node - 2 + c) =
                            ((d[c] * (j - 1)) / st.nintp) / ne + (d[c] * (e - 1)) / ne + A[c];
                }
            }
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            check_coordinates(rd, st, ngrid + f0 + 1, ngrid + f0 + static_cast<long>(ne) * st.nintp + 1,
                              length / (static_cast<double>(ne) * st.nintp), member_line[static_cast<std::size_t>(k)],
                              "member " + num(k));
            e0 += ne;
            f0 += static_cast<long>(ne) * st.nintp + 1;
        }
    }

    // B11: key nodes. Without members no key node is named, and nbar is their count too.
    const std::vector<tools::Count> key_count =
        nbar > 0 ? std::vector<tools::Count>{{"keybar, the largest key node number,", st.nkeyb, nkeyb_line}}
                 : nbar_count;
    for (int i = 0; i < 3; ++i) {
        tools::check_block_end(rd, lines, i == 0 ? nbar_count : key_count,
                               i == 0 ? "the member end lines" : "the key nodes", 1,
                               "the comment lines before the key nodes of " + bn);
        rd.skip("the comment lines before the key nodes of " + bn);
    }
    if (st.nkeyb > 0)
        check_items_after_comments(rd, st.nkeyb, "keybar, the largest key node number (lines of key nodes),",
                                   nkeyb_line);
    st.xyzkb.allocate(3 * static_cast<long>(st.nkeyb));
    std::vector<long> key_line(static_cast<std::size_t>(st.nkeyb) + 1, 0);
    {
        fort::ItemBlock items(rd, st.nkeyb, "key node");
        for (int line = 1; line <= st.nkeyb; ++line) {
            const int k = indexed_line(rd, items, "key node");
            key_line[static_cast<std::size_t>(k)] = rd.line_number();
            const std::string what = "the coordinates x, y, z of key node " + num(k);
            for (int c = 2; c >= 0; --c) {
                fort::get_finite(rd, st.xyzkb(3 * k - c), what);
                check_field(rd, st.xyzkb(3 * k - c), 27, 10, what + ":");
            }
        }
    }

    // The key node of a member orients its section axes by the plane through the member's axis: a
    // key node on the axis (within rounding) leaves no such plane.
    for (int k = 1; k <= nbar; ++k) {
        const int key = w.keybar(k);
        const double a[3] = {w.xfim(k) - w.xini(k), w.yfim(k) - w.yini(k), w.zfim(k) - w.zini(k)};
        const double d[3] = {st.xyzkb(3 * key - 2) - w.xini(k), st.xyzkb(3 * key - 1) - w.yini(k),
                             st.xyzkb(3 * key) - w.zini(k)};
        const double c[3] = {a[1] * d[2] - a[2] * d[1], a[2] * d[0] - a[0] * d[2], a[0] * d[1] - a[1] * d[0]};
        const auto norm = [](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
        if (norm(c) <= 1e-12 * norm(a) * norm(d))
            throw fort::InputError(
                rd.name(), key_line[static_cast<std::size_t>(key)],
                "key node " + num(key) + " lies on the axis of member " + num(k) + " (line " +
                    num(member_line[static_cast<std::size_t>(k)]) + ": from (" + real(w.xini(k)) + ", " +
                    real(w.yini(k)) + ", " + real(w.zini(k)) + ") to (" + real(w.xfim(k)) + ", " + real(w.yfim(k)) +
                    ", " + real(w.zfim(k)) + ")), so it orients no section axes; expected a key node off the axis "
                    "of every member that names it");
        // The plane turns by the key node's rounding in the model file over its distance from the axis.
        const double off = norm(c) / norm(a);
        for (int cc = 2; cc >= 0 && off < smallest_held(10); --cc) {
            const double v = st.xyzkb(3 * key - cc);
            if (std::fabs(field_value(v, 27, 10) - v) <= kFieldRounding * off) continue;
            throw fort::InputError(
                rd.name(), key_line[static_cast<std::size_t>(key)],
                "key node " + num(key) + " lies " + value_text(off) + " from the axis of member " + num(k) + ", and its coordinate " +
                    value_text(v) + " is written as " + field_text(v, 27, 10) +
                    " in its field F27.10 of saidamult.txt, " +
                    coordinate_rule(v, 27, 10, "that distance",
                                    "a key node " + value_text(smallest_held(10)) + " or more from the axis") +
                    ", or use a smaller length unit");
        }
    }

    // B12, B13: load points
    tools::check_block_end(rd, lines, key_count, "the key nodes", 1, "the comment line before ncargb of " + bn);
    rd.skip("the comment line before ncargb of " + bn);
    rd.read(item(st.ncargb, "ncargb (load points)"));
    const long ncargb_line = rd.line_number();
    rd.skip("the comment lines before the load points of " + bn);
    rd.skip("the comment lines before the load points of " + bn);
    check_items_after_comments(rd, st.ncargb, "ncargb (load points)", ncargb_line);
    for (auto* a : {&st.xcargb, &st.ycargb, &st.fx1b, &st.fy1b, &st.fxnb, &st.fynb}) a->allocate(st.ncargb);
    std::vector<long> load_line(static_cast<std::size_t>(st.ncargb) + 1, 0);
    {
        fort::ItemBlock items(rd, st.ncargb, "load point");
        for (int line = 1; line <= st.ncargb; ++line) {
            const int k = indexed_line(rd, items, "load point");
            load_line[static_cast<std::size_t>(k)] = rd.line_number();
            const std::string q = " of load point " + num(k);
            fort::get_finite(rd, st.xcargb(k), "x" + q);
            fort::get_finite(rd, st.ycargb(k), "y" + q);
            const std::pair<double&, std::string> forces[] = {
                {st.fx1b(k), "fx1 (force x at the first repetition" + q + ")"},
                {st.fy1b(k), "fy1 (force y at the first repetition" + q + ")"},
                {st.fxnb(k), "fxn (force x at the last repetition" + q + ")"},
                {st.fynb(k), "fyn (force y at the last repetition" + q + ")"}};
            for (const auto& [f, what] : forces) fort::get_finite(rd, f, what);
            // The nodal loads of the model file, the two and those between them, lie in fields F20.5.
            for (const auto& [f, what] : forces) check_load(rd, f, 20, 5, what);
            // (Those between them are checked as the storeys are stacked.)
        }
    }

    tools::check_block_end(rd, lines, {{"ncargb (load points)", st.ncargb, ncargb_line}}, "the load points", 1,
                           "a comment line before the next block, or the end of the file");

    // Horizontal loads on the frame nodes at the top level that lie under a load point.
    st.carg1b.allocate(3 * static_cast<long>(st.nnosb));
    st.cargnb.allocate(3 * static_cast<long>(st.nnosb));
    st.cargq.allocate(st.nnosb);
    st.cargline = load_line;
    std::vector<char> placed(static_cast<std::size_t>(st.ncargb) + 1, 0);
    for (long k = ngrid + 1; k <= st.nnosb; ++k) {
        const double X = st.xyzb(3 * k - 2), Y = st.xyzb(3 * k - 1), Z = st.xyzb(3 * k);
        for (int q = 1; q <= st.ncargb; ++q) {
            if (std::fabs(st.xcargb(q) - X) < 1e-5 && std::fabs(st.ycargb(q) - Y) < 1e-5 && std::fabs(Z) < 1e-5) {
                st.carg1b(3 * k - 2) = st.fx1b(q);
                st.carg1b(3 * k - 1) = st.fy1b(q);
                st.cargnb(3 * k - 2) = st.fxnb(q);
                st.cargnb(3 * k - 1) = st.fynb(q);
                st.cargq(k) = q;
                placed[static_cast<std::size_t>(q)] = 1;
            }
        }
    }
    // A load point with a force that no frame node takes: the force is in no file.
    for (int q = 1; q <= st.ncargb; ++q) {
        if (placed[static_cast<std::size_t>(q)] ||
            (st.fx1b(q) == 0.0 && st.fy1b(q) == 0.0 && st.fxnb(q) == 0.0 && st.fynb(q) == 0.0))
            continue;
        const std::string where = "load point " + num(q) + " of " + bn + " has a force";
        rd.warn(load_line[static_cast<std::size_t>(q)],
                nbar == 0 ? where + ", but the block has no frame members, and the loads of load points go to frame "
                                    "nodes only: the force reaches nothing"
                          : where + ", but no frame node of the block lies at its plan position (" +
                                real(st.xcargb(q)) + ", " + real(st.ycargb(q)) +
                                ") at the top of the storey (z = 0), within 1e-05: the force reaches nothing");
    }
}

}  // namespace

void read_description(ListReader& rd, const tools::InputLines& lines, State& s) {
    rd.skip("the comment line at the head of the file");
    rd.read(item(s.nblocks, "nblocks (number of blocks)"));
    check_items(rd, s.nblocks, "nblocks (number of blocks)");
    const long nblocks_line = rd.line_number();
    s.blocks.assign(static_cast<std::size_t>(s.nblocks), Storey{});
    for (int b = 1; b <= s.nblocks; ++b) {
        Storey& st = s.blocks[static_cast<std::size_t>(b - 1)];
        rd.skip("the comment line before nrep of block " + num(b));
        rd.read(item(st.nrep, "nrep (repetitions of block " + num(b) + ")"));
        if (st.nrep < 0) rd.fail("nrep (repetitions of block " + num(b) + ") must not be negative, found " + num(st.nrep));
        read_block(rd, lines, st, b, s);
        s.noel = st.noel;
        s.nne = st.nne;
        s.nintp = st.nintp;
        s.notp = st.notp;
        s.pedir = st.pedir;
    }
    // Without blocks, a block written after the count is in no model: named at its first data line.
    if (s.nblocks == 0)
        for (long l = rd.line_number() + 1; l <= lines.count(); ++l)
            tools::check_no_data_line(rd, lines, l, {{"nblocks (number of blocks)", 0, nblocks_line}}, "a block", 1,
                                      "nothing after the count");
    rd.check_rest("the last block");
}

}  // namespace modelgen
