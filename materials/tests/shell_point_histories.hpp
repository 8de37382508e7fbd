// The point histories of one shell element as the model sizes them (200 in-plane points, 10
// layers, ng3 points through each layer), for fixtures that drive a material point by hand.
#pragma once
#include "model/context.hpp"

// epn_components: values of epn_c a point (6: the plastic strain alone, one return a step; 18:
// with the kinematic strains the shell point's return in parts needs).
inline void allocate_shell_point_histories(Ctx& c, int epn_components) {
    const int ng3 = c.mdl.ng3;
    c.mat.hisc1.allocate(1, 200, 10, ng3);
    c.mat.hisc2.allocate(1, 200, 10, ng3);
    c.mat.dano.allocate(1, 200, 10, ng3);
    c.mat.eref_c.allocate(1, 200, 10, ng3, 6);
    c.mat.epn_c.allocate(1, 200, 10, ng3, epn_components);
    c.mat.alfn_c.allocate(1, 200, 10, ng3);
    c.mat.passo_c.allocate(1, 200, 10, ng3);
}
