// Helpers shared by the further result routines: capacity and element-number checks, and the
// copies of shell point histories and gathered element parameters that keep a diagnostic call from
// changing the analysis (a frame point's is the frame element's frameel::deforp_on_saved_history).
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "model/context.hpp"

namespace extra::detail {

// Stops the run when a count exceeds the storage a routine fills: "<routine>: <what> <value>
// exceeds <limit>".
inline void check_capacity(const char* routine, const char* what, long value, long limit) {
    if (value > limit)
        throw fort::FatalStop(std::string(routine) + ": " + what + " " + std::to_string(value) + " exceeds the " +
                              std::to_string(limit) + " this routine has room for");
}

// Stops the run when the current element iel is not a frame element number.
inline void check_frame_element(const Ctx& c, const char* routine) {
    const int e = c.pw().iel;
    if (e < 1 || e > c.mdl.nelp)
        throw fort::FatalStop(std::string(routine) + ": frame element " + std::to_string(e) + " is outside 1.." +
                              std::to_string(c.mdl.nelp));
}

// Stops the run when the current element iel is not a shell element number.
inline void check_shell_element(const Ctx& c, const char* routine) {
    const int e = c.pw().iel;
    if (e < 1 || e > c.mdl.nel)
        throw fort::FatalStop(std::string(routine) + ": shell element " + std::to_string(e) + " is outside 1.." +
                              std::to_string(c.mdl.nel));
}

// The gathered parameters of one element (the (e, parameter, node) planes of the given arrays),
// kept across a diagnostic pass over the element: the position dump and the next element pass
// must see what the solution loop left there.
class ElementPlanes {
public:
    ElementPlanes(std::initializer_list<fort::Arr3<double>*> arrays, int e) : arrays_(arrays), e_(e) {
        for (auto* a : arrays_)
            for (long k = 1; k <= a->extent(3); ++k)
                for (long p = 1; p <= a->extent(2); ++p) keep_.push_back((*a)(e_, p, k));
    }
    ~ElementPlanes() {
        std::size_t i = 0;
        for (auto* a : arrays_)
            for (long k = 1; k <= a->extent(3); ++k)
                for (long p = 1; p <= a->extent(2); ++p) (*a)(e_, p, k) = keep_[i++];
    }
    ElementPlanes(const ElementPlanes&) = delete;
    ElementPlanes& operator=(const ElementPlanes&) = delete;

private:
    std::vector<fort::Arr3<double>*> arrays_;
    int e_;
    std::vector<double> keep_;
};

}  // namespace extra::detail
