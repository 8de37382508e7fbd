// Test helpers: cubic-triangle meshes of rectangles, the frame section file written from them, and
// a context with the files of the frame section reader opened in a temporary folder.
#pragma once
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "model/context.hpp"
#include "common/tests/test_files.hpp"
#include "model/numerics.hpp"

namespace sectest {

// A mesh of 10-node cubic triangles in the section plane.
struct Mesh {
    std::vector<std::array<double, 2>> xy;    // node coordinates, node n at xy[n - 1]
    std::vector<std::array<int, 10>> tri;     // node numbers in the cubic-triangle order
    std::vector<int> mat;                     // material of each triangle
    std::map<std::pair<long long, long long>, int> index;

    int node(double x, double y) {
        const auto key = std::make_pair(std::llround(x * 1e9), std::llround(y * 1e9));
        auto it = index.find(key);
        if (it != index.end()) return it->second;
        xy.push_back({x, y});
        const int n = static_cast<int>(xy.size());
        index[key] = n;
        return n;
    }
    // Triangle of corners a (node 1), b (node 4), c (node 10); straight sides, nodes at thirds.
    void triangle(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c, int m) {
        // Area coordinates (L1, L2) of the ten nodes; L3 = 1 - L1 - L2.
        static const double l[10][2] = {{1, 0}, {2. / 3, 1. / 3}, {1. / 3, 2. / 3}, {0, 1}, {2. / 3, 0},
                                        {1. / 3, 1. / 3}, {0, 2. / 3}, {1. / 3, 0}, {0, 1. / 3}, {0, 0}};
        std::array<int, 10> t{};
        for (int k = 0; k < 10; ++k) {
            const double l1 = l[k][0], l2 = l[k][1], l3 = 1 - l1 - l2;
            t[k] = node(l1 * a[0] + l2 * b[0] + l3 * c[0], l1 * a[1] + l2 * b[1] + l3 * c[1]);
        }
        tri.push_back(t);
        mat.push_back(m);
    }
    // Rectangle [x0, x1] x [y0, y1] in nx by ny cells, each cut into two anticlockwise triangles
    // along alternating diagonals.
    void rect(double x0, double x1, double y0, double y1, int nx, int ny, int m) {
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const double xa = x0 + (x1 - x0) * i / nx, xb = x0 + (x1 - x0) * (i + 1) / nx;
                const double ya = y0 + (y1 - y0) * j / ny, yb = y0 + (y1 - y0) * (j + 1) / ny;
                if ((i + j) % 2 == 0) {
                    triangle({xb, ya}, {xb, yb}, {xa, ya}, m);
                    triangle({xb, yb}, {xa, yb}, {xa, ya}, m);
                } else {
                    triangle({xb, ya}, {xa, yb}, {xa, ya}, m);
                    triangle({xb, ya}, {xb, yb}, {xa, yb}, m);
                }
            }
    }
};

struct Material {
    double e = 1000, nu = 0.25;
    double ty = 10, cy = 10;  // yield stresses of the first curve row, all directions
};

// Mode records given as functions of the node position: plane modes give the node's positions
// at the mode parameters -1 and +1, warping modes the position and the warping value.
struct Modes {
    std::vector<std::pair<std::function<std::array<double, 2>(double, double)>,
                          std::function<std::array<double, 2>(double, double)>>>
        plane;
    std::vector<std::function<std::array<double, 3>(double, double)>> warping;  // modes 2, 3, ...
};

// The lines of a frame section file for one section with the given mesh, reference point,
// materials and modes.
inline std::vector<std::string> section_file(const Mesh& m, int code, double xr, double yr,
                                             const std::vector<Material>& mats, const Modes& modes = {}) {
    std::vector<std::string> L;
    auto add = [&](const std::string& s) { L.push_back(s); };
    auto str = [](double v) {
        std::ostringstream o;
        o.precision(17);
        o << v;
        return o.str();
    };
    add("nsecp nmatp");
    add("1 " + std::to_string(mats.size()));
    add("secao, numero de triangulos");
    add("1 " + std::to_string(m.tri.size()));
    add("ponto de referencia");
    add(std::to_string(code) + " " + str(xr) + " " + str(yr));
    add("secao");
    add("1");
    add("triangulo e incidencia");
    for (std::size_t t = 0; t < m.tri.size(); ++t) {
        std::string s = std::to_string(t + 1);
        for (int k = 0; k < 10; ++k) s += " " + std::to_string(m.tri[t][k]);
        add(s);
    }
    add("secao, numero de nos");
    add("1 " + std::to_string(m.xy.size()));
    add("secao");
    add("1");
    add("no x1 x2");
    for (std::size_t n = 0; n < m.xy.size(); ++n)
        add(std::to_string(n + 1) + " " + str(m.xy[n][0]) + " " + str(m.xy[n][1]));
    add("modos planos, modos de empenamento");
    add(std::to_string(modes.plane.size()) + " " + std::to_string(modes.warping.size() + 1));
    add("modos planos");
    for (const auto& pm : modes.plane) {
        add("secao");
        add("1");
        add("no cy1 cy2");
        for (std::size_t n = 0; n < m.xy.size(); ++n) {
            const auto v = pm.first(m.xy[n][0], m.xy[n][1]);
            add(std::to_string(n + 1) + " " + str(v[0]) + " " + str(v[1]));
        }
        add("no by1 by2");
        for (std::size_t n = 0; n < m.xy.size(); ++n) {
            const auto v = pm.second(m.xy[n][0], m.xy[n][1]);
            add(std::to_string(n + 1) + " " + str(v[0]) + " " + str(v[1]));
        }
    }
    add("modos de empenamento");
    for (const auto& wm : modes.warping) {
        add("secao");
        add("1");
        add("no x1 x2 w");
        for (std::size_t n = 0; n < m.xy.size(); ++n) {
            const auto v = wm(m.xy[n][0], m.xy[n][1]);
            add(std::to_string(n + 1) + " " + str(v[0]) + " " + str(v[1]) + " " + str(v[2]));
        }
    }
    add("materiais");
    add("mate ex ey ez mix mi miz ro dil");
    for (std::size_t i = 0; i < mats.size(); ++i)
        add(std::to_string(i + 1) + " " + str(mats[i].e) + " " + str(mats[i].e) + " " + str(mats[i].e) + " " +
            str(mats[i].nu) + " " + str(mats[i].nu) + " " + str(mats[i].nu) + " 7850 1.2e-5");
    add("mate rgixy rgixz rgiyz");
    for (std::size_t i = 0; i < mats.size(); ++i) {
        const double g = mats[i].e / (2 * (1 + mats[i].nu));
        add(std::to_string(i + 1) + " " + str(g) + " " + str(g) + " " + str(g));
    }
    add("material dos triangulos");
    add("secao, materiais");
    {
        std::string s = "1";
        for (std::size_t t = 0; t < m.tri.size(); ++t) {
            s += " " + std::to_string(m.mat[t]);
            if (t % 20 == 19 && t + 1 < m.tri.size()) {  // long records continue on further lines
                add(s);
                s.clear();
            }
        }
        add(s);
    }
    add("pontos das curvas");
    for (std::size_t i = 0; i < mats.size(); ++i) {
        add("material, pontos");
        add(std::to_string(i + 1) + " 0");
    }
    for (std::size_t i = 0; i < mats.size(); ++i) {
        add("material");
        add(std::to_string(i + 1));
        for (const char* d : {"dir x", "dir y", "dir z"}) {
            add(d);
            add(str(mats[i].ty) + " 0.001 " + str(mats[i].cy) + " 0.001");
        }
    }
    return L;
}

// A file of several sections (reference code 0, no plane mode, only the computed warping mode),
// every per-section block written in the reverse order of the section numbers, one material.
inline std::vector<std::string> sections_file(const std::vector<Mesh>& ms, const Material& mat) {
    std::vector<std::string> L;
    auto add = [&](const std::string& s) { L.push_back(s); };
    auto str = [](double v) {
        std::ostringstream o;
        o.precision(17);
        o << v;
        return o.str();
    };
    const int ns = static_cast<int>(ms.size());
    add("nsecp nmatp");
    add(std::to_string(ns) + " 1");
    for (int s = ns; s >= 1; --s) {
        add("secao, numero de triangulos");
        add(std::to_string(s) + " " + std::to_string(ms[s - 1].tri.size()));
        add("ponto de referencia");
        add("0 0 0");
    }
    for (int s = ns; s >= 1; --s) {
        const Mesh& m = ms[s - 1];
        add("secao");
        add(std::to_string(s));
        add("triangulo e incidencia");
        for (std::size_t t = m.tri.size(); t >= 1; --t) {
            std::string r = std::to_string(t);
            for (int k = 0; k < 10; ++k) r += " " + std::to_string(m.tri[t - 1][k]);
            add(r);
        }
    }
    for (int s = ns; s >= 1; --s) {
        add("secao, numero de nos");
        add(std::to_string(s) + " " + std::to_string(ms[s - 1].xy.size()));
    }
    for (int s = ns; s >= 1; --s) {
        const Mesh& m = ms[s - 1];
        add("secao");
        add(std::to_string(s));
        add("no x1 x2");
        for (std::size_t n = m.xy.size(); n >= 1; --n)
            add(std::to_string(n) + " " + str(m.xy[n - 1][0]) + " " + str(m.xy[n - 1][1]));
    }
    add("modos planos, modos de empenamento");
    add("0 1");
    add("modos planos");
    add("modos de empenamento");
    add("materiais");
    add("mate ex ey ez mix mi miz ro dil");
    add("1 " + str(mat.e) + " " + str(mat.e) + " " + str(mat.e) + " " + str(mat.nu) + " " + str(mat.nu) + " " +
        str(mat.nu) + " 7850 1.2e-5");
    add("mate rgixy rgixz rgiyz");
    add("1 1 1 1");
    add("material dos triangulos");
    add("secao, materiais");
    for (int s = ns; s >= 1; --s) {
        std::string r = std::to_string(s);
        for (std::size_t t = 0; t < ms[s - 1].tri.size(); ++t) r += " 1";
        add(r);
    }
    add("pontos das curvas");
    add("material, pontos");
    add("1 0");
    add("material");
    add("1");
    for (const char* d : {"dir x", "dir y", "dir z"}) {
        add(d);
        add(str(mat.ty) + " 0.001 " + str(mat.cy) + " 0.001");
    }
    return L;
}

inline std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

using testfiles::read_lines;
using testfiles::read_text;

// A context whose frame section file holds the given text, with saida and the console captured in
// a fresh temporary folder, quadrature table A filled with the seven-point rule.
struct SecRun {
    std::string dir;
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();

    explicit SecRun(const std::string& name, const std::string& text, int nelp = 1) {
        dir = (std::filesystem::temp_directory_path() /
               ("framesec_" + name + "_" + std::to_string(::getpid())))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/sec_portico.txt") << text;
        auto& x = *c;
        x.io.set_folder(dir);
        x.io.open_in(31, "sec_portico.txt");
        x.io.open_out(50, "saida");
        x.io.capture_console(dir + "/console");
        x.mdl.nelp = nelp;
        x.mdl.npga = 7;
        model::qtri7a(x.mdl);
        x.pw().sf.allocate(10);
        x.pw().dsf.allocate(10, 2);
    }
    ~SecRun() {
        c.reset();
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> saida() {
        c->io.flush_all();
        return read_lines(dir + "/saida");
    }
    std::vector<std::string> console() {
        c->io.flush_all();
        return read_lines(dir + "/console");
    }
};

// Free-format line split into its blank-separated items.
inline std::vector<std::string> items(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> v;
    std::string w;
    while (in >> w) v.push_back(w);
    return v;
}

}  // namespace sectest
