// Storage of the materials: the history of every integration point, carried from step to step.
// (layer extent: largest layer count maxcam; triangle extent: largest triangle count maxtri;
// shell point extent 10: surface points and the ten element nodes of the stress recovery;
// frame point extent: the points of table A)
#pragma once

#include <vector>

#include "common/farray.hpp"

namespace materials {

struct MaterialState {
    // (nel, maxcam, 10, ng3): first and second history variable and damage of each shell point
    fort::Arr4<double> hisc1, hisc2, dano;
    fort::Arr5<double> eref_c;  // (nel, maxcam, 10, ng3, 6): reference (permanent) strain of each shell point
    fort::Arr4<double> hisp1, hisp2;  // (nelp, maxtri, ng1, npga): history variables of each frame point
    fort::Arr5<double> eref_p;        // (nelp, maxtri, ng1, npga, 6): reference strain of each frame point
    // The state a step starts from, which the return mapping of every iteration of the step
    // starts from: taken from the point's last evaluation when the point is first evaluated in a
    // new step (the step number is kept beside it).
    fort::Arr5<double> epn_c;         // (nel, maxcam, 10, ng3, 18): plastic strain at the step's start (1 .. 6), kinematic strain of the last evaluation (7 .. 12) and of the step's start (13 .. 18), shell point
    fort::Arr4<double> alfn_c;        // (nel, maxcam, 10, ng3): accumulated equivalent plastic strain at the step's start
    fort::Arr4<double> passo_c;       // (nel, maxcam, 10, ng3): the step whose start epn_c, alfn_c hold
    fort::Arr5<double> epn_p;         // (nelp, maxtri, ng1, npga, 6): the same for each frame point
    fort::Arr4<double> alfn_p, passo_p;
    bool first_yield_seen = false;    // a shell point has yielded in this run (its section was checked for thin layers)
    // The law of the points: 1 the return mapping (the default); 0 the damage update (reference
    // strain along the elastic strain of the stress, from the third iteration of a step on;
    // controle.txt "plasticity damage-update").
    int law = 1;
};

// Whether a point of shell element e (frame element e) has yielded: a plastic (reference) strain
// or a hardening that is not zero. The stress recovery evaluates the element's nodes directly
// while every history of the element is virgin.
bool shell_element_yielded(const MaterialState& s, int e);
bool frame_element_yielded(const MaterialState& s, int e);

// A copy of point histories taken before a stress recovery that updates them and put back after
// it: every point of one shell element (each layer, point index and thickness point), one shell
// point, or one frame point. restore puts the values back where save took them.
class HistoryCopy {
public:
    // Every point of shell element e.
    void save_shell(const MaterialState& s, int e);
    // Shell element e, layer l, point index g, thickness point t.
    void save_shell(const MaterialState& s, int e, int l, int g, int t);
    // Frame element e, triangle t, axial point g, triangle point p.
    void save_frame(const MaterialState& s, int e, int t, int g, int p);
    void restore(MaterialState& s) const;

private:
    bool shell_ = true;
    int e_ = 0, a0_ = 0, a1_ = -1, b0_ = 0, b1_ = -1, c0_ = 0, c1_ = -1;
    std::vector<double> v_;
    template <class S, class F>
    void each(S& s, F&& move) const;
};

}  // namespace materials
