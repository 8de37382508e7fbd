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
};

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
