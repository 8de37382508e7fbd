// Local frames of the supports tied to a shell element side: axis 1 in the shell surface normal
// to the side, axis 2 along the side, axis 3 along the director.
#include <cmath>

#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace model {

namespace {

std::string entry_text(const ModelState& m, int e) {
    return "pavimento.txt: side boundary-condition entry " + std::to_string(e) + " (node " +
           std::to_string(m.bcno(e)) + ", element " + std::to_string(m.bcel(e)) + ", side code " +
           std::to_string(m.bctip(e)) + ")";
}

}  // namespace

void bclados(Ctx& c) {
    ModelState& m = c.mdl;
    for (m.ibc = 1; m.ibc <= m.nbc; ++m.ibc) {
        const int e = m.ibc;
        if (m.bcno(e) == 0) stop_run(c, entry_text(m, e) + ": node 0, expected a node of the element");
        m.noloc = 0;
        m.je = m.bcel(e);
        if (m.je < 1 || m.je > m.nel)
            stop_run(c, entry_text(m, e) + ": expected a shell element 1 to " + std::to_string(m.nel));
        for (int p = 1; p <= 10; ++p)
            if (m.inc(m.je, p) == m.bcno(e)) m.noloc = p;
        int side = 0;
        switch (m.noloc) {
            case 2: case 3: side = 1; break;
            case 5: case 8: side = 2; break;
            case 7: case 9: side = 3; break;
            case 1: case 4: case 10:
                if (m.bctip(e) >= 1 && m.bctip(e) <= 3) side = m.bctip(e);
                else stop_run(c, entry_text(m, e) + ": the node is a corner, expected a side code 1, 2 or 3");
                break;
            case 6: stop_run(c, entry_text(m, e) + ": the node is the centroid node of the element, which lies on no side");
            default: stop_run(c, entry_text(m, e) + ": the node is not a node of the element");
        }
        bclado(c, side);
    }
}

void bclado(Ctx& c, int s) {
    auto& w = c.pw();
    ModelState& m = c.mdl;
    // The side's local nodes in their order along it (the side lists set with the model's sizes).
    const auto& sl = s == 1 ? m.sid1 : s == 2 ? m.sid2 : m.sid3;
    int pos = 0;
    for (int k = 1; k <= 4; ++k)
        if (sl(k) == m.noloc) pos = k;
    // The side always carries four nodes at -1, -1/3, 1/3, 1 (single precision), whatever the
    // node count of the frame elements.
    constexpr int n = 4;
    auto coord = [](int k) {
        return static_cast<double>(static_cast<float>((k - 1 - n) + k) / static_cast<float>(n - 1));
    };
    double x[n + 1];
    for (int k = 1; k <= n; ++k) x[k] = coord(k);
    const double xi = coord(pos);
    w.xi = xi;
    double t[3] = {0, 0, 0};
    double dl[n];
    lagrange_by_ratios(n, &x[1], xi, nullptr, dl);
    for (int k = 1; k <= n; ++k)
        for (int r = 0; r < 3; ++r) t[r] += dl[k - 1] * m.xcas(m.je, r + 1, sl(k));
    double d[3];
    for (int r = 0; r < 3; ++r) d[r] = m.xcas(m.je, 5 + r, m.noloc);
    auto unit = [&](double* v, const char* what) {
        if (!unit_vector(v)) stop_run(c, entry_text(m, m.ibc) + ": no local frame (" + what + ")");
    };
    unit(t, "zero side tangent");
    unit(d, "zero director");
    double nn[3], mm[3], ll[3];
    cross(t, d, nn);
    unit(nn, "director parallel to the side");
    cross(d, nn, mm);
    unit(mm, "degenerate axis 2");
    cross(nn, mm, ll);
    unit(ll, "degenerate axis 3");
    for (int r = 1; r <= 3; ++r) {
        m.bcrot(m.ibc, r, 1) = nn[r - 1];
        m.bcrot(m.ibc, r, 2) = mm[r - 1];
        m.bcrot(m.ibc, r, 3) = ll[r - 1];
        w.base3(r, 3) = nn[r - 1];
        w.base3(r, 1) = ll[r - 1];
    }
}

}  // namespace model
