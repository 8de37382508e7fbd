// Small hand-made models for the topology tests: the reader's part (counts, incidences, lists,
// coordinates) is filled by hand here.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace topotest {

inline std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l)) out.push_back(l);
    return out;
}

inline std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string t;
    while (ss >> t) out.push_back(t);
    return out;
}

// A run context writing its files into a fresh temporary folder.
struct TopoRun {
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    std::string dir;
    explicit TopoRun(const std::string& name) {
        dir = (std::filesystem::temp_directory_path() / ("topo_" + name + "_" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c->io.set_folder(dir);
        c->io.open_out(50, "saida");
        c->io.capture_console(dir + "/console.txt");
    }
    ~TopoRun() {
        c.reset();
        std::filesystem::remove_all(dir);
    }
    model::ModelState& m() { return c->mdl; }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string log() {
        c->io.flush_all();
        return slurp(dir + "/saida");
    }
    std::string console() {
        c->io.flush_all();
        return slurp(dir + "/console.txt");
    }
};

// Area coordinates of the ten nodes of the cubic triangle (exact thirds).
inline std::array<double, 2> node_xe(int k) {
    static const double t[10][2] = {{1, 0}, {2. / 3, 1. / 3}, {1. / 3, 2. / 3}, {0, 1}, {2. / 3, 0},
                                    {1. / 3, 1. / 3}, {0, 2. / 3}, {1. / 3, 0}, {0, 1. / 3}, {0, 0}};
    return {t[k - 1][0], t[k - 1][1]};
}

// Point of a flat triangle with corners c1 (node 1), c4 (node 4), c10 (node 10) at local node k.
inline std::array<double, 3> flat_node(int k, std::array<double, 3> c1, std::array<double, 3> c4,
                                       std::array<double, 3> c10) {
    auto [x, e] = node_xe(k);
    const double z = 1 - x - e;
    return {x * c1[0] + e * c4[0] + z * c10[0], x * c1[1] + e * c4[1] + z * c10[1], x * c1[2] + e * c4[2] + z * c10[2]};
}

// Model description filled by hand, then turned into the shared storage as the reader would.
struct Model {
    int nnos = 0, nel = 0, nelp = 0, notp = 4, nkey = 0;
    std::vector<std::array<double, 3>> coor;     // by node
    std::vector<std::array<int, 10>> inc;        // shell incidences
    std::vector<std::vector<int>> incp;          // frame incidences
    std::vector<int> pa, pb;                     // per frame element
    std::vector<std::array<int, 4>> m1m2;        // m1(e,1), m1(e,2), m2(e,1), m2(e,2)
    std::vector<std::array<double, 3>> xkey;     // key nodes
    int nmodpl = 2, nmodemp = 0;                 // ndofp = 12 with frames
};

// Counts, allocation block, incidences, lists and coordinates, as the model reader leaves them
// before the numbering.
inline void load(Ctx& c, const Model& d) {
    auto& m = c.mdl;
    m.noel = 4;
    m.nne = 10;
    m.nnos = d.nnos;
    m.nel = d.nel;
    m.nelp = d.nelp;
    m.notp = d.notp;
    m.nkey = d.nkey;
    m.ng1 = 3;
    m.ng3 = 2;
    m.npga = 7;  // both triangle tables hold the 7-point rule, as the reader leaves them
    m.npgb = 7;
    if (d.nelp > 0) {
        c.fcs.nmodpl = d.nmodpl;
        c.fcs.nmodemp = d.nmodemp;
    }
    c.pw().sf.allocate(m.nne);
    c.pw().dsf.allocate(m.nne, 2);
    model::allocate_model_arrays(c);
    for (int e = 1; e <= d.nel; ++e)
        for (int j = 1; j <= 10; ++j) {
            const int n = d.inc[e - 1][j - 1];
            m.inc(e, j) = n;
            m.ncs(n) += 1;
            m.lcs(n, m.ncs(n)) = e;
        }
    for (int e = 1; e <= d.nelp; ++e) {
        for (int j = 1; j <= d.notp; ++j) {
            const int n = d.incp[e - 1][j - 1];
            m.incp(e, j) = n;
            m.ncp(n) += 1;
            m.lcp(n, m.ncp(n)) = e;
        }
        m.pa(e) = d.pa[e - 1];
        m.pb(e) = d.pb[e - 1];
        m.m1(e, 1) = d.m1m2[e - 1][0];
        m.m1(e, 2) = d.m1m2[e - 1][1];
        m.m2(e, 1) = d.m1m2[e - 1][2];
        m.m2(e, 2) = d.m1m2[e - 1][3];
    }
    for (int n = 1; n <= d.nnos; ++n)
        for (int j = 1; j <= 3; ++j) {
            m.cidx(n, j) = 3 * (n - 1) + j;
            m.coor(m.cidx(n, j)) = d.coor[n - 1][j - 1];
        }
    for (int k = 1; k <= d.nkey; ++k)
        for (int j = 1; j <= 3; ++j) m.xkey(3 * k - 3 + j) = d.xkey[k - 1][j - 1];
    for (int e = 1; e <= d.nelp; ++e)
        for (int k = 1; k <= d.notp; ++k)
            for (int j = 1; j <= 3; ++j) m.xp(e, j, k) = m.coor(m.cidx(m.incp(e, k), j));
}

// One flat shell element, nodes 1..10 in local order, corners (0,0,0), (3,0,0), (0,3,0):
// counter-clockwise seen from +z.
inline Model one_shell() {
    Model d;
    d.nnos = 10;
    d.nel = 1;
    d.nelp = 0;
    d.inc.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    for (int k = 1; k <= 10; ++k) d.coor.push_back(flat_node(k, {0, 0, 0}, {3, 0, 0}, {0, 3, 0}));
    return d;
}

}  // namespace topotest
