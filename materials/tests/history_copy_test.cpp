// HistoryCopy puts back exactly the points it saved and leaves every other point as it is.
#include <gtest/gtest.h>

#include "materials/material_state.hpp"

namespace {

materials::MaterialState numbered() {
    materials::MaterialState s;
    s.hisc1.allocate(2, 2, 3, 2);
    s.hisc2.allocate(2, 2, 3, 2);
    s.dano.allocate(2, 2, 3, 2);
    s.eref_c.allocate(2, 2, 3, 2, 6);
    s.hisp1.allocate(2, 2, 3, 2);
    s.hisp2.allocate(2, 2, 3, 2);
    s.eref_p.allocate(2, 2, 3, 2, 6);
    double v = 1.0;
    for (auto* a : {&s.hisc1.raw(), &s.hisc2.raw(), &s.dano.raw(), &s.eref_c.raw(), &s.hisp1.raw(), &s.hisp2.raw(),
                    &s.eref_p.raw()})
        for (double& x : *a) x = v++;
    return s;
}

// Adds 0.5 to every value of every array.
void disturb(materials::MaterialState& s) {
    for (auto* a : {&s.hisc1.raw(), &s.hisc2.raw(), &s.dano.raw(), &s.eref_c.raw(), &s.hisp1.raw(), &s.hisp2.raw(),
                    &s.eref_p.raw()})
        for (double& x : *a) x += 0.5;
}

TEST(HistoryCopy, ShellElementComesBackAndNothingElse) {
    const auto s0 = numbered();
    auto s = s0;
    materials::HistoryCopy h;
    h.save_shell(s, 2);
    disturb(s);
    h.restore(s);
    for (int l = 1; l <= 2; ++l)
        for (int g = 1; g <= 3; ++g)
            for (int t = 1; t <= 2; ++t) {
                EXPECT_EQ(s.hisc1(2, l, g, t), s0.hisc1(2, l, g, t));
                EXPECT_EQ(s.dano(2, l, g, t), s0.dano(2, l, g, t));
                EXPECT_EQ(s.eref_c(2, l, g, t, 6), s0.eref_c(2, l, g, t, 6));
                EXPECT_EQ(s.hisc2(1, l, g, t), s0.hisc2(1, l, g, t) + 0.5);  // element 1 was not saved
            }
    EXPECT_EQ(s.hisp1(2, 1, 1, 1), s0.hisp1(2, 1, 1, 1) + 0.5);  // nor the frame arrays
}

TEST(HistoryCopy, OneShellPointAndOneFramePoint) {
    const auto s0 = numbered();
    auto s = s0;
    materials::HistoryCopy hs, hf;
    hs.save_shell(s, 1, 2, 3, 1);
    hf.save_frame(s, 2, 1, 2, 2);
    disturb(s);
    hs.restore(s);
    hf.restore(s);
    EXPECT_EQ(s.hisc1(1, 2, 3, 1), s0.hisc1(1, 2, 3, 1));
    EXPECT_EQ(s.hisc2(1, 2, 3, 1), s0.hisc2(1, 2, 3, 1));
    EXPECT_EQ(s.dano(1, 2, 3, 1), s0.dano(1, 2, 3, 1));
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(s.eref_c(1, 2, 3, 1, j), s0.eref_c(1, 2, 3, 1, j));
        EXPECT_EQ(s.eref_p(2, 1, 2, 2, j), s0.eref_p(2, 1, 2, 2, j));
    }
    EXPECT_EQ(s.hisp1(2, 1, 2, 2), s0.hisp1(2, 1, 2, 2));
    EXPECT_EQ(s.hisp2(2, 1, 2, 2), s0.hisp2(2, 1, 2, 2));
    EXPECT_EQ(s.hisc1(1, 2, 3, 2), s0.hisc1(1, 2, 3, 2) + 0.5);  // the next thickness point
    EXPECT_EQ(s.hisp1(2, 1, 2, 1), s0.hisp1(2, 1, 2, 1) + 0.5);  // the previous triangle point
}

}  // namespace
