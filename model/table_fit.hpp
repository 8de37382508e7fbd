// Node tables cut to what the model uses: the lists and slot tables get room for a fixed
// capacity of entries per node while they are filled, then keep only as many as the busiest node
// holds.
#pragma once
#include <algorithm>

#include "common/farray.hpp"

namespace model {

// A copy of the node table t with extent `keep` in place of its second one: the first `keep`
// entries of every node.
template <class T>
fort::FArray<T, 2> first_slots(const fort::FArray<T, 2>& t, long keep) {
    fort::FArray<T, 2> r(t.extent(1), keep);
    for (long j = 1; j <= keep; ++j)
        for (long n = 1; n <= t.extent(1); ++n) r(n, j) = t(n, j);
    return r;
}
template <class T>
fort::FArray<T, 3> first_slots(const fort::FArray<T, 3>& t, long keep) {
    fort::FArray<T, 3> r(t.extent(1), keep, t.extent(3));
    for (long k = 1; k <= t.extent(3); ++k)
        for (long j = 1; j <= keep; ++j)
            for (long n = 1; n <= t.extent(1); ++n) r(n, j, k) = t(n, j, k);
    return r;
}

// The largest entry of a count vector (0 when it is empty).
inline int largest(const fort::Arr1<int>& v) {
    int x = 0;
    for (std::size_t k = 0; k < v.size(); ++k) x = std::max(x, v.data()[k]);
    return x;
}

// Cuts the node list t (node, entry) to the largest count of count, when it has more room.
template <class Table>
void fit_list(Table& t, const fort::Arr1<int>& count) {
    const int most = largest(count);
    if (t.extent(2) > most) t = first_slots(t, most);
}

}  // namespace model
