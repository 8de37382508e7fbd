/*
 * Writes the analysis program's input files from the in-memory description in model_files.hpp.
 * write_model writes the model file, meaning the header counts, incidences, coordinates, section
 * assignments, initial velocities and impact cube, and then each load stage through write_stage;
 * it also writes a second file that repeats the mesh. The other writers produce the shell section,
 * frame section and spring files. The helpers add_fix, held_slots and add_uniform_pressure fill a
 * Stage before it is written. Every real value passes through num, a file that cannot be opened
 * throws runtime_error, and inconsistent stage data throws logic_error.
 */
#include "verification/model_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace verify {

namespace fs = std::filesystem;

namespace {

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.16g", v);
    std::string s = b;
    // Reals keep a decimal point or an exponent so that no reader takes them for integers.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Throws at once when the file cannot be opened. The open stream is then moved out to the caller.
std::ofstream open_out(const fs::path& p) {
    std::ofstream f(p);
    if (!f) throw std::runtime_error("cannot write " + p.string());
    return f;
}

// Writes one time law as its 11 coefficients on a single line, separated by single spaces, with no
// leading space.
void law(std::ostream& o, const std::array<double, 11>& c) {
    for (int k = 0; k < 11; ++k) o << (k ? " " : "") << num(c[k]);
    o << "\n";
}

// Matches the text that law writes for an all-zero array, because num(0.0) gives "0.0".
const char* kZeroLaw = "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n";

// Checks that every settled node is also restrained before it writes any line of the stage. A
// settlement on a free node therefore throws without leaving half a stage in the stream.
void write_stage(std::ostream& o, const Model& m, const Stage& s, int k) {
    for (const auto& [n, v] : s.shell_settle)
        if (!s.shell_fix.count(n)) throw std::logic_error("shell settlement without restraint");
    for (const auto& [n, v] : s.frame_settle)
        if (!s.frame_fix.count(n)) throw std::logic_error("frame settlement without restraint");
    o << "stage " << k << ": nnr, nnc, npt, nnrp\n";
    // The counts follow the caption above: restrained shell nodes, loaded nodes, npt, and
    // restrained frame nodes.
    o << s.shell_fix.size() << " " << s.loads.size() << " " << s.npt << " " << s.frame_fix.size() << "\n";
    o << "beta, gama, dt\n(Newmark parameters, time step)\n";
    o << num(s.beta) << " " << num(s.gama) << " " << num(s.dt) << "\n";
    o << "restraints of shell nodes\nno, ko1 ... ko7\n";
    for (const auto& [n, v] : s.shell_fix) {
        o << n;
        for (int c : v) o << " " << c;
        o << "\n";
    }
    o << "restraints of frame nodes\nno, ko1 ... ko(ndofp)\n";
    for (const auto& [n, v] : s.frame_fix) {
        o << n;
        for (int c : v) o << " " << c;
        o << "\n";
    }
    o << "settlements of shell nodes\nno, u1 ... u7\n";
    // Writes a settlement row for every restrained shell node, in the same ascending node order as
    // the restraint rows. A node without a settlement gets seven zeros. at() throws out_of_range
    // when a settlement row holds fewer than seven values.
    for (const auto& [n, v] : s.shell_fix) {
        o << n;
        auto it = s.shell_settle.find(n);
        for (int a = 0; a < 7; ++a) o << " " << num(it == s.shell_settle.end() ? 0.0 : it->second.at(a));
        o << "\n";
    }
    o << "settlements of frame nodes\nno, u1 ... u(ndofp)\n";
    for (const auto& [n, v] : s.frame_fix) {
        o << n;
        auto it = s.frame_settle.find(n);
        // Frame settlement rows carry m.ndofp values rather than seven. A missing row gives zeros,
        // as for shells.
        for (int a = 0; a < m.ndofp; ++a) o << " " << num(it == s.frame_settle.end() ? 0.0 : it->second.at(a));
        o << "\n";
    }
    o << "time law of the base movement: c1 ... c11\n";
    law(o, s.cbase);
    o << "nodal loads\nno, f1 ... f(ndofp)\n";
    for (const auto& [n, v] : s.loads) {
        // Each load row must hold exactly ndofp values. Rows before a bad one have already been
        // written when this throws.
        if ((int)v.size() != m.ndofp) throw std::logic_error("load row length differs from ndofp");
        o << n;
        for (double x : v) o << " " << num(x);
        o << "\n";
    }
    o << "time law of the nodal loads: c1 ... c11\n";
    law(o, s.ccarga);
    // A family without records and without a law keeps the zero law as it has always been written.
    auto zero = [](const std::array<double, 11>& cf) {
        for (double x : cf)
            if (x != 0.0) return false;
        return true;
    };
    // Writes one load family in this order: its count caption, the number of rows, the column
    // caption, one row per element, the law caption, and the law. Rows are keyed by element
    // number, not node number.
    auto block = [&](const char* count, const char* caption, const char* law_caption, const auto& rows,
                     const std::array<double, 11>& cf) {
        o << count << "\n" << rows.size() << "\n" << caption << "\n";
        for (const auto& [n, v] : rows) {
            o << n;
            for (double x : v) o << " " << num(x);
            o << "\n";
        }
        o << law_caption << "\n";
        // A family with no rows and an all-zero law gets the fixed zero line. Any other family
        // gets its own law, even when it has no rows.
        if (rows.empty() && zero(cf))
            o << kZeroLaw;
        else
            law(o, cf);
    };
    o << "nodes with non-conservative loads\n" << s.followers.size() << "\n";
    o << "non-conservative nodal loads\nno, fn5, fn6, fn7, fn9, fn10, fn11\n";
    for (const auto& [n, v] : s.followers) {
        o << n;
        for (double x : v) o << " " << num(x);
        o << "\n";
    }
    o << "time law of the non-conservative nodal loads\n";
    if (s.followers.empty() && zero(s.cncons))
        o << kZeroLaw;
    else
        law(o, s.cncons);
    // The three element families follow the non-conservative nodal loads in this fixed order:
    // shell distributed, shell non-conservative, frame distributed.
    block("shell elements with distributed loads", "element, qx at nodes 1 4 10, qy at 1 4 10, qz at 1 4 10",
          "time law of the shell distributed loads", s.shell_dist, s.cdist);
    block("shell elements with non-conservative distributed loads", "element, intensity at nodes 1 4 10",
          "time law of the non-conservative distributed loads", s.shell_followers, s.cdistnc);
    block("frame elements with distributed loads", "element, qx first last, qy first last, qz first last",
          "time law of the frame distributed loads", s.frame_dist, s.cdistp);
}

}  // namespace

// Derives the shear modulus from the isotropic relation. For example, e = 210000 and nu = 0.3 give
// g = 210000 / 2.6, about 80769.2. All three moduli, all three ratios and all three shear moduli
// are equal, and axis x is the orientation direction.
ShellMaterial isotropic_shell(double e, double nu, double rho) {
    const double g = e / (2.0 * (1.0 + nu));
    return ShellMaterial{e, e, e, nu, nu, nu, rho, g, g, g, Vec3{1, 0, 0}};
}

// operator[] creates an empty row for a new node, and the first call sizes that row to the codes
// given. Later calls keep the larger code in each slot. For example, {1,0,0} merged with {0,1,0}
// gives {1,1,0}.
void add_fix(std::map<int, std::vector<int>>& fix, int node, const std::vector<int>& codes) {
    auto& v = fix[node];
    if (v.empty()) v.assign(codes.size(), 0);
    for (size_t a = 0; a < codes.size(); ++a) v[a] = std::max(v[a], codes[a]);
}

std::vector<int> held_slots(std::initializer_list<int> held, int n) {
    std::vector<int> v(n, 0);
    // Slots are 1-based. held {1, 2, 3} with n = 7 gives {1,1,1,0,0,0,0}. at() throws for a slot
    // outside 1..n.
    for (int a : held) v.at(a - 1) = 1;
    return v;
}

void add_uniform_pressure(const Model& m, Stage& st, double q) {
    for (const auto& tri : m.shells) {
        // The corners are entries 0, 3 and 9 of the incidence, that is nodes 1, 4 and 10. The area
        // uses only x and y, so it is exact only for triangles in a plane z = constant.
        const Vec3 A = m.nodes[tri[0] - 1], B = m.nodes[tri[3] - 1], C = m.nodes[tri[9] - 1];
        const double area = 0.5 * std::fabs((A.x - C.x) * (B.y - C.y) - (B.x - C.x) * (A.y - C.y));
        for (int k = 0; k < 10; ++k) {
            // The shares sum to one: 3 corners × 1/30 + 6 side nodes × 3/40 + 9/20 = 0.1 + 0.45 +
            // 0.45. Entry 5 is the centroid node. For example, q = 3 on an area of 2 gives -0.2 at
            // each corner, -0.45 at each side node and -2.7 at the centroid.
            const double share = (k == 0 || k == 3 || k == 9) ? 1.0 / 30 : k == 5 ? 9.0 / 20 : 3.0 / 40;
            auto& row = st.loads[tri[k]];
            // Rows are sized to ndofp like every load row. The force is subtracted, so nodes
            // shared by several elements add up the contributions of all of them.
            if (row.empty()) row.assign(m.ndofp, 0.0);
            row[2] -= share * q * area;
        }
    }
}

// Builds two triangles for each cell, walking rows of cells with cj in the outer loop. That gives
// 2 nu nv triangles, the count write_frame_sections writes for each section.
std::vector<std::array<int, 10>> Lattice::triangles() const {
    // Node k of the cubic triangle sits at natural coordinates (xi, eta) = (a_k, b_k) / 3, at
    // C + xi (A - C) + eta (B - C) for corners A (node 1), B (node 4), C (node 10).
    static const int ab[10][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {2, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}, {0, 0}};
    std::vector<std::array<int, 10>> out;
    auto tri = [&](int ai, int aj, int bi, int bj, int ci, int cj) {
        std::array<int, 10> t{};
        for (int k = 0; k < 10; ++k) {
            // Every corner difference is 0 or ±3 lattice steps, so the division by 3 is exact. For
            // example, with nu = 1 in the first triangle of cell (0, 0), node 6 (ab = {1,1}) gets
            // i = (3 + 3) / 3 = 2 and j = (0 + 3) / 3 = 1, which is node(2, 1) = 1·4 + 2 + 1 = 7.
            const int i = ci + (ab[k][0] * (ai - ci) + ab[k][1] * (bi - ci)) / 3;
            const int j = cj + (ab[k][0] * (aj - cj) + ab[k][1] * (bj - cj)) / 3;
            t[k] = node(i, j);
        }
        out.push_back(t);
    };
    for (int cj = 0; cj < nv; ++cj)
        for (int ci = 0; ci < nu; ++ci) {
            const int i0 = 3 * ci, j0 = 3 * cj;
            // The first triangle has corners (i0+3, j0), (i0+3, j0+3), (i0, j0). The second has
            // (i0+3, j0+3), (i0, j0+3), (i0, j0). Both share the cell diagonal from (i0, j0) to
            // (i0+3, j0+3).
            tri(i0 + 3, j0, i0 + 3, j0 + 3, i0, j0);
            tri(i0 + 3, j0 + 3, i0, j0 + 3, i0, j0);
        }
    return out;
}

void write_model(const fs::path& dir, const Model& m) {
    const int nnos = (int)m.nodes.size(), nel = (int)m.shells.size(), nelp = (int)m.frames.size();
    {
        auto o = open_out(dir / "pavimento.txt");
        o << "rdat1, rdat2 (numerator of the display scale of the results)\n0.0 1.0\n";
        o << "querler, itmax, itcasca, itport, temperaturamax, tempmin\n";
        // The single reference temperature fills both the maximum and the minimum bound.
        o << "0 " << m.itmax << " 0 0 " << num(m.temperature) << " " << num(m.temperature) << "\n";
        o << "noel, ng, ng3, nprint\n4 7 " << m.ng3 << " " << m.nprint << "\n";
        o << "notp, ng1, nelp, nkey\n4 " << m.ng1 << " " << nelp << " " << m.keys.size() << "\n";
        o << "nnos, nel, nfc, tol, ngf, ngf1, ngf2\n";
        // nfc is the number of stages, and each stage is appended at the end of this same file.
        o << nnos << " " << nel << " " << m.stages.size() << " " << num(m.tol) << " 0 0 0\n";
        o << "nbc: supports tied to shell element sides\n0\nnode, shell element, side code\n";
        o << "shell incidences\nelement, no1 ... no10\n";
        for (int e = 0; e < nel; ++e) {
            o << e + 1;
            for (int n : m.shells[e]) o << " " << n;
            o << "\n";
        }
        o << "nperfil: shell elements with thickness profile\n0\nprofile list: one shell element per line\n";
        o << "frame incidences\nelement, no1 ... no4, key node, orientation code\n";
        for (int e = 0; e < nelp; ++e) {
            const auto& f = m.frames[e];
            o << e + 1;
            for (int n : f.nodes) o << " " << n;
            o << " " << f.key << " " << f.code << "\n";
        }
        o << "frame end conditions\nelement, m1 first, m1 last, m2 first, m2 last\n";
        for (int e = 0; e < nelp; ++e) {
            o << e + 1;
            for (int c : m.frames[e].ends) o << " " << c;
            o << "\n";
        }
        o << "node coordinates\nno, x, y, z\n";
        for (int n = 0; n < nnos; ++n)
            o << n + 1 << " " << num(m.nodes[n].x) << " " << num(m.nodes[n].y) << " " << num(m.nodes[n].z) << "\n";
        o << "key node coordinates\nno, x, y, z\n";
        for (size_t k = 0; k < m.keys.size(); ++k)
            o << k + 1 << " " << num(m.keys[k].x) << " " << num(m.keys[k].y) << " " << num(m.keys[k].z) << "\n";
        o << "shell section type and damping\nelement, section type, damping\n";
        // Every shell element needs an entry in shell_section, or at() throws. Shell damping is
        // always written as 0.0.
        for (int e = 0; e < nel; ++e) o << e + 1 << " " << m.shell_section.at(e) << " 0.0\n";
        o << "frame section type and damping\nelement, section type, damping\n";
        for (int e = 0; e < nelp; ++e) {
            o << e + 1 << " " << m.frames[e].section << " ";
            // A zero damping is written as "0.0". Any other value uses the stream's default format
            // of six significant digits rather than num.
            if (m.frames[e].damping == 0.0) o << "0.0\n";
            else o << m.frames[e].damping << "\n";
        }
        o << "nodes with initial velocity\n" << m.initial_velocity.size() << "\n";
        o << "node, then one velocity per parameter of the node\n";
        for (const auto& [n, v] : m.initial_velocity) {
            o << n;
            for (double x : v) o << " " << num(x);
            o << "\n";
        }
        o << "impact cube\ncentre xc, yc, zc and half edge dc\n(large enough to hold the model)\n";
        o << num(m.cube_centre.x) << " " << num(m.cube_centre.y) << " " << num(m.cube_centre.z) << " "
          << num(m.cube_half) << "\n";
        // Stages are numbered from 1 in vector order.
        for (size_t k = 0; k < m.stages.size(); ++k) write_stage(o, m, m.stages[k], (int)k + 1);
        // The stream is checked only after everything is written, so a failure anywhere in the
        // file surfaces here.
        if (!o) throw std::runtime_error("cannot write the model file in " + dir.string());
    }
    {
        // Repeats the shell and frame incidences and the node coordinates, each line led by a
        // space, under the captions this file carries.
        auto o = open_out(dir / "multex.txt");
        o << " nnoex\n " << nnos << "\n";
        o << " incidenca dos elementos de casca\n elemento, no1, no2,...no10\n";
        for (int e = 0; e < nel; ++e) {
            o << " " << e + 1;
            for (int n : m.shells[e]) o << " " << n;
            o << "\n";
        }
        o << " incidenca dos elementos de portico\n elemento, no1, no2,no3,no4\n";
        for (int e = 0; e < nelp; ++e) {
            o << " " << e + 1;
            for (int n : m.frames[e].nodes) o << " " << n;
            o << "\n";
        }
        o << " coordenadas dos nos\n no,x,y,z\n";
        for (int n = 0; n < nnos; ++n)
            o << " " << n + 1 << " " << num(m.nodes[n].x) << " " << num(m.nodes[n].y) << " " << num(m.nodes[n].z)
              << "\n";
    }
}

void write_shell_sections(const fs::path& dir, const ShellSections& s) {
    auto o = open_out(dir / "sec_casca.txt");
    const int ntsc = (int)s.types.size();
    o << "ntsc: number of shell section types\n" << ntsc << "\n";
    o << "layers of each section type\nsection type, number of layers\n";
    for (int t = 0; t < ntsc; ++t) o << t + 1 << " " << s.types[t].size() << "\n";
    // One layer type per layer of every section type, numbered in order.
    o << "layer type of each layer\nsection type, layer type of layers 1 .. n\n";
    // Each layer of each section type gets its own layer-type number, counted across all types and
    // never merged. For example, types with 2 and 3 layers list "1 2" and "3 4 5", and nexc is 5.
    std::vector<ShellLayer> kinds;
    for (int t = 0; t < ntsc; ++t) {
        o << t + 1;
        for (const auto& l : s.types[t]) {
            kinds.push_back(l);
            o << " " << kinds.size();
        }
        o << "\n";
    }
    o << "nexc: number of layer types\n" << kinds.size() << "\n";
    o << "layer type, thickness, eccentricity\n";
    for (size_t k = 0; k < kinds.size(); ++k)
        o << k + 1 << " " << num(kinds[k].thickness) << " " << num(kinds[k].eccentricity) << "\n";
    o << "material of each layer\nsection type, material of layers 1 .. n\n";
    for (int t = 0; t < ntsc; ++t) {
        o << t + 1;
        // Layer material numbers refer to the 1-based order of s.materials written below.
        for (const auto& l : s.types[t]) o << " " << l.material;
        o << "\n";
    }
    const int nmat = (int)s.materials.size();
    o << "nmat: number of materials\n" << nmat << "\n";
    o << "mate,ex,ey,ez,mix,miy,miz,ro,dilatacao\n";
    for (int k = 0; k < nmat; ++k) {
        const auto& a = s.materials[k];
        // mix, miy, miz: the ratios of the pairs x-y, y-z and x-z.
        o << k + 1 << " " << num(a.ex) << " " << num(a.ey) << " " << num(a.ez) << " " << num(a.nxy) << " "
          << num(a.nyz) << " " << num(a.nxz) << " " << num(a.rho) << " 0.0\n";
    }
    o << "mate,rgixy,rgixz,rgiyz\n";
    for (int k = 0; k < nmat; ++k) {
        const auto& a = s.materials[k];
        o << k + 1 << " " << num(a.gxy) << " " << num(a.gxz) << " " << num(a.gyz) << "\n";
    }
    o << "mate,n1,n2,n3 (orientation direction)\n";
    for (int k = 0; k < nmat; ++k) {
        const auto& a = s.materials[k];
        o << k + 1 << " " << num(a.dir.x) << " " << num(a.dir.y) << " " << num(a.dir.z) << "\n";
    }
    // Elastic to a strain of 1: the first yield stress lies far above any stress of the cases.
    o << "point counts of the stress-strain curves\n";
    for (int k = 0; k < nmat; ++k) {
        const auto& cv = s.materials[k].curve;
        // An empty curve counts as one segment, matching the two default points written below.
        // Otherwise the count is rows minus one.
        o << "material\n" << k + 1 << "\nnumber of segments\n" << (cv.empty() ? 1 : cv.size() - 1) << "\n";
    }
    for (int k = 0; k < nmat; ++k) {
        const auto& a = s.materials[k];
        o << "material\n" << k + 1 << "\n";
        const double e[3] = {a.ex, a.ey, a.ez};
        const char* cap[3] = {"curve x: tensile stress, tensile strain, compressive stress, compressive strain",
                              "curve y", "curve z"};
        // Writes the same block for x, y and z. A given curve repeats its rows unchanged in every
        // direction, for tension and compression alike. Without a curve, the two points use that
        // direction's modulus. For example, ex = 200 gives "200.0 1.0 …" and then "300.0 2.0 …".
        for (int d = 0; d < 3; ++d) {
            o << cap[d] << "\n";
            if (!a.curve.empty()) {
                for (const auto& row : a.curve)
                    o << num(row.stress) << " " << num(row.strain) << " " << num(row.stress) << " " << num(row.strain)
                      << "\n";
                continue;
            }
            o << num(e[d]) << " 1.0 " << num(e[d]) << " 1.0\n";
            o << num(1.5 * e[d]) << " 2.0 " << num(1.5 * e[d]) << " 2.0\n";
        }
    }
    if (!o) throw std::runtime_error("cannot write the shell section file in " + dir.string());
}

void write_frame_sections(const fs::path& dir, const std::vector<FrameSection>& secs) {
    auto o = open_out(dir / "sec_portico.txt");
    const int ns = (int)secs.size();
    // Each section has its own material, so the section and material counts are both ns.
    o << "nsecp, nmatp: section types, materials\n" << ns << " " << ns << "\n";
    std::vector<Lattice> lat;
    // A section of nx by ny cells becomes a Lattice with nu = nx and nv = ny. For example, nx = 1
    // and ny = 2 give 4 triangles and 4 × 7 = 28 nodes.
    for (const auto& s : secs) lat.push_back(Lattice{s.nx, s.ny});
    for (int k = 0; k < ns; ++k) {
        o << "section, number of triangles\n" << k + 1 << " " << 2 * secs[k].nx * secs[k].ny << "\n";
        o << "reference point: code (0 shear centre), x1, x2\n0 0.0 0.0\n";
    }
    for (int k = 0; k < ns; ++k) {
        o << "section\n" << k + 1 << "\ntriangle and its ten nodes\n";
        const auto tris = lat[k].triangles();
        for (size_t t = 0; t < tris.size(); ++t) {
            o << t + 1;
            for (int n : tris[t]) o << " " << n;
            o << "\n";
        }
    }
    for (int k = 0; k < ns; ++k)
        o << "section, number of nodes\n" << k + 1 << " " << lat[k].ni() * lat[k].nj() << "\n";
    for (int k = 0; k < ns; ++k) {
        o << "section\n" << k + 1 << "\nnode, x1, x2\n";
        const auto& s = secs[k];
        // Maps the unit parameters to a rectangle centred on the origin, with x1 running from -b/2
        // to b/2 and x2 from -d/2 to d/2.
        const auto pts = lattice_nodes(lat[k], [&](double u, double v) {
            return Vec3{(u - 0.5) * s.b, (v - 0.5) * s.d, 0.0};
        });
        for (size_t n = 0; n < pts.size(); ++n) o << n + 1 << " " << num(pts[n].x) << " " << num(pts[n].y) << "\n";
    }
    o << "plane modes, warping modes (the torsion warping included)\n0 1\n";
    o << "plane modes\nwarping modes from 2 on\n";
    o << "materials\nmate ex ey ez mix miy miz ro dil\n";
    for (int k = 0; k < ns; ++k) {
        const auto& s = secs[k];
        o << k + 1 << " " << num(s.e) << " " << num(s.e) << " " << num(s.e) << " " << num(s.nu) << " "
          << num(s.nu) << " " << num(s.nu) << " " << num(s.rho) << " 0.0\n";
    }
    o << "mate rgixy rgixz rgiyz\n";
    for (int k = 0; k < ns; ++k) {
        // Isotropic shear modulus, the same in all three planes.
        const double g = secs[k].e / (2.0 * (1.0 + secs[k].nu));
        o << k + 1 << " " << num(g) << " " << num(g) << " " << num(g) << "\n";
    }
    o << "material of the triangles\nsection, materials of triangles 1 .. n\n";
    for (int k = 0; k < ns; ++k) {
        o << k + 1;
        // Every triangle of section k takes material k.
        for (int t = 0; t < 2 * secs[k].nx * secs[k].ny; ++t) o << " " << k + 1;
        o << "\n";
    }
    o << "points of the stress-strain curves\n";
    for (int k = 0; k < ns; ++k) {
        const auto& cv = secs[k].curve;
        // An empty curve adds no points. The single point written below is then stress e at a
        // strain of 1 in each direction.
        o << "material, additional points\n" << k + 1 << " " << (cv.empty() ? 0 : cv.size() - 1) << "\n";
    }
    for (int k = 0; k < ns; ++k) {
        const double e = secs[k].e;
        o << "material\n" << k + 1 << "\n";
        for (const char* d : {"x", "y", "z"}) {
            o << "curve " << d << ": tensile stress, tensile strain, compressive stress, compressive strain\n";
            if (secs[k].curve.empty()) {
                o << num(e) << " 1.0 " << num(e) << " 1.0\n";
                continue;
            }
            for (const auto& row : secs[k].curve)
                o << num(row.stress) << " " << num(row.strain) << " " << num(row.stress) << " " << num(row.strain) << "\n";
        }
    }
    if (!o) throw std::runtime_error("cannot write the frame section file in " + dir.string());
}

// Lists each spring material's stiffness. Each material then gets a one-segment moment-rotation
// curve from the origin to (10 k, 10), so its slope is k throughout.
void write_springs(const fs::path& dir, const std::vector<Spring>& s) {
    auto o = open_out(dir / "mola.txt");
    o << "number of spring materials\n" << s.size() << "\n";
    o << "stiffness of each spring material\ntype, stiffness\n";
    for (size_t k = 0; k < s.size(); ++k) o << k + 1 << " " << num(s[k].stiffness) << "\n";
    // One elastic segment: the hinge behind it is rigid.
    for (size_t k = 0; k < s.size(); ++k) {
        o << "material, number of segments\n" << k + 1 << " 1\npoint, moment, rotation\n";
        o << "1 0.0 0.0\n2 " << num(s[k].stiffness * 10.0) << " 10.0\n";
    }
}

}  // namespace verify
