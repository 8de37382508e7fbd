// Checks shared by the shell section routines: a sum or modulus by which a section's constants
// are divided must be a finite non-zero number, else the run stops naming the section type.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include "common/fatal.hpp"
#include "sections/shell/shell_section_state.hpp"

namespace shellsec {

// Line of the layer type record of section type k, 0 when unknown (arrays filled by hand).
inline long section_line(const ShellSectionState& s, int k) {
    return k >= 1 && k <= s.linha.tipos.extent(1) ? s.linha.tipos(k) : 0;
}

inline void require_divisor(const ShellSectionState& s, int k, double v, const char* what) {
    if (v != 0 && std::isfinite(v)) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    throw fort::InputError("sec_casca.txt", section_line(s, k),
                           "section type " + std::to_string(k) + ": " + what + " is " + buf +
                               ", by which its layer constants are divided; expected positive thicknesses and moduli");
}

}  // namespace shellsec
