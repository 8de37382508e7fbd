// Central differences for the tests that check a derivative against its own function.
#pragma once
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

namespace testing_support {

// The central difference (f(+h) - f(-h)) / (2 h) of a function of one step h along some
// direction. values_at(d) returns the function at step d from the base point: one number, or a
// sized container of numbers indexed from 0 (std::vector, std::array, ...), the same size at
// both steps. It is called first with +h, then with -h, and is responsible for putting back any
// state it moves. A number gives a number; a container gives a std::vector<double> of the same
// length, one derivative per value (for example one column of a Jacobian).
template <class ValuesAt>
auto central_difference(ValuesAt&& values_at, double h) {
    const auto plus = values_at(h);
    const auto minus = values_at(-h);
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(plus)>>) {
        return static_cast<double>((plus - minus) / (2 * h));
    } else {
        const std::size_t n = std::size(plus);
        std::vector<double> d(n);
        for (std::size_t i = 0; i < n; ++i) d[i] = (plus[i] - minus[i]) / (2 * h);
        return d;
    }
}

}  // namespace testing_support
