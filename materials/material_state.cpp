#include "materials/material_state.hpp"

namespace materials {

// Visits the saved values in one fixed order: for each point of the saved ranges, the two
// history variables, the damage (shell only) and the six reference strains.
template <class S, class F>
void HistoryCopy::each(S& s, F&& move) const {
    for (int a = a0_; a <= a1_; ++a)
        for (int b = b0_; b <= b1_; ++b)
            for (int c = c0_; c <= c1_; ++c) {
                if (shell_) {
                    move(s.hisc1(e_, a, b, c));
                    move(s.hisc2(e_, a, b, c));
                    move(s.dano(e_, a, b, c));
                    for (int j = 1; j <= 6; ++j) move(s.eref_c(e_, a, b, c, j));
                    if (s.epn_c.allocated()) {
                        for (int j = 1; j <= s.epn_c.extent(5); ++j) move(s.epn_c(e_, a, b, c, j));
                        move(s.alfn_c(e_, a, b, c));
                        move(s.passo_c(e_, a, b, c));
                    }
                } else {
                    move(s.hisp1(e_, a, b, c));
                    move(s.hisp2(e_, a, b, c));
                    for (int j = 1; j <= 6; ++j) move(s.eref_p(e_, a, b, c, j));
                    if (s.epn_p.allocated()) {
                        for (int j = 1; j <= 6; ++j) move(s.epn_p(e_, a, b, c, j));
                        move(s.alfn_p(e_, a, b, c));
                        move(s.passo_p(e_, a, b, c));
                    }
                }
            }
}

namespace {

// Whether any entry of element e's slice of a (nel, ...) array is not zero.
template <class A>
bool any_nonzero(const A& a, int e) {
    if (a.extent(1) == 0) return false;
    const long n = static_cast<long>(a.size()) / a.extent(1);
    for (long i = 0; i < n; ++i)
        if (a.data()[static_cast<std::size_t>((e - 1) + i * a.extent(1))] != 0.0) return true;
    return false;
}

}  // namespace

bool shell_element_yielded(const MaterialState& s, int e) {
    if (!s.hisc2.allocated() || e < 1 || e > s.hisc2.extent(1)) return false;
    return any_nonzero(s.hisc2, e) || any_nonzero(s.eref_c, e);
}

bool frame_element_yielded(const MaterialState& s, int e) {
    if (!s.hisp2.allocated() || e < 1 || e > s.hisp2.extent(1)) return false;
    return any_nonzero(s.hisp2, e) || any_nonzero(s.eref_p, e);
}

void HistoryCopy::save_shell(const MaterialState& s, int e) {
    shell_ = true;
    e_ = e;
    a0_ = b0_ = c0_ = 1;
    a1_ = static_cast<int>(s.hisc1.extent(2));
    b1_ = static_cast<int>(s.hisc1.extent(3));
    c1_ = static_cast<int>(s.hisc1.extent(4));
    v_.clear();
    each(s, [&](const double& x) { v_.push_back(x); });
}

void HistoryCopy::save_shell(const MaterialState& s, int e, int l, int g, int t) {
    shell_ = true;
    e_ = e;
    a0_ = a1_ = l;
    b0_ = b1_ = g;
    c0_ = c1_ = t;
    v_.clear();
    each(s, [&](const double& x) { v_.push_back(x); });
}

void HistoryCopy::save_frame(const MaterialState& s, int e, int t, int g, int p) {
    shell_ = false;
    e_ = e;
    a0_ = a1_ = t;
    b0_ = b1_ = g;
    c0_ = c1_ = p;
    v_.clear();
    each(s, [&](const double& x) { v_.push_back(x); });
}

void HistoryCopy::restore(MaterialState& s) const {
    std::size_t i = 0;
    each(s, [&](double& x) { x = v_[i++]; });
}

}  // namespace materials
