// The elastica of Lee's frame, computed by shooting: the reference path of the frame's cases.
//
// The frame lies in a vertical plane (x across, y up): a column from the pin at (0, 0) to the knee
// at (0, L), a beam from the knee to the pin at (L, L), the two joined rigidly at the knee, and a
// downward load P on the beam at the distance a from the knee. Each member is a shear-rigid
// Kirchhoff rod, its bending moment EI times the curvature, either inextensible or with the
// stretch 1 + N / EA.
#pragma once
#include <vector>

namespace verify::lee {

struct Frame {
    double L = 120, a = 24;   // member length and the load point's distance from the knee
    double EI = 1.44e7;       // bending stiffness
    double EA = 0;            // axial stiffness; 0: inextensible
};

// One point of the path: the load and the load point's displacement (u along +x, v downward), with
// the unknowns of the shooting (the base pin's reaction on the frame and the column's angle at the
// base, measured from +x).
struct PathPoint {
    double P = 0, u = 0, v = 0;
    double Rx = 0, Ry = 0, theta0 = 0;
};

// Traces the path from the unloaded frame by pseudo-arclength continuation on the shooting
// equations (the far pin's position and its zero moment), until, after the path has turned back in
// v once (the snap-back), the load point's downward displacement passes v_end or the load passes
// P_end; or until `most` points. `ds` is the continuation step in the scaled unknowns (forces over EI / L^2, angle in
// radians); `per_length` is the number of Runge-Kutta steps per unit length of the members.
std::vector<PathPoint> trace_path(const Frame& f, double v_end, double P_end, double ds, double per_length, int most = 100000);

// The load point's downward displacement under the load P when the frame's displacements are
// small (the slope of the path at the origin), by the shooting at P and -P.
double initial_flexibility(const Frame& f, double P, double per_length);

}  // namespace verify::lee
