// Warping values of the frame section types, drawn on the plane mesh of section type 1.
#include <array>
#include <string>

#include "common/fatal.hpp"
#include "common/viewer.hpp"
#include "output/writers.hpp"

namespace output {

void wempen(Ctx& c) {
    auto& m = c.mdl;
    const auto& f = c.fcs;
    const int s = c.pw().itsec;
    auto stop = [](const std::string& what) { throw fort::FatalStop("wempen: " + what + "; nothing written"); };
    if (s < 1 || s > f.nsecp)
        stop("section type " + std::to_string(s) + " is outside 1.." + std::to_string(f.nsecp));
    if (f.nsys < 0 || f.nsys > f.wmod3.extent(2) || (s == 1 && f.nsys > f.x1sec.extent(2)))
        stop("node count " + std::to_string(f.nsys) + " is outside the 0.." + std::to_string(f.wmod3.extent(2)) +
             " nodes the section arrays hold");
    if (f.wmod3.extent(3) < 1) stop("the section arrays hold no warping mode");

    viewer::Writer w(c.io.out(28), viewer::narrow);
    if (s == 1) {
        w.begin(f.nsys, f.nelsec(1), f.nsecp);
        for (m.i = 1; m.i <= f.nsys; ++m.i) w.node(f.x1sec(1, m.i), f.x2sec(1, m.i), 0.0, 0.0, 0.0, 0.0);
        w.begin_elements();
        std::array<int, 10> nodes{};
        for (c.pw().iel = 1; c.pw().iel <= f.nelsec(1); ++c.pw().iel) {
            for (int k = 1; k <= 10; ++k) nodes[k - 1] = f.incsec(1, c.pw().iel, k);
            w.element(viewer::triangle10, 3, nodes);
        }
    }
    // The display vector (0, 0, w) stands normal to the plane of the section mesh.
    w.list("empe", s);
    for (int i = 1; i <= f.nsys; ++i) {
        const double v = f.wmod3(s, i, 1);
        w.value(0.0, 0.0, v, v);
    }
}

}  // namespace output
