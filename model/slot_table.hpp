// Slot of a frame element at a node, nodpos(n, e): the element's position in the node's frame
// list. Read like an (nnos, nelp) array, but stored per node for the few elements that meet there
// (at most 38), so a large frame model does not pay nnos x nelp integers for it. A pair never set
// reads as 0.
#pragma once
#include <utility>

#include "common/farray.hpp"
#include "model/table_fit.hpp"

namespace model {

class SlotTable {
public:
    static constexpr int kCap = 38;  // frame elements at a node

    // Room for kCap elements per node; none without frame elements.
    void allocate(int nnos, int nelp) {
        nnos_ = nnos < 0 ? 0 : nnos;
        nelp_ = nelp < 0 ? 0 : nelp;
        const int cap = nelp_ > 0 ? kCap : 0;
        elem_.allocate(cap, nnos_);
        slot_.allocate(cap, nnos_);
        count_.allocate(nnos_);
    }
    // Once every pair is set: keeps room for as many elements per node as the busiest node has.
    void fit() {
        const int most = largest(count_);
        if (most >= elem_.extent(1)) return;
        fort::Arr2<int> e(most, nnos_), s(most, nnos_);
        for (int n = 1; n <= nnos_; ++n)
            for (int k = 1; k <= count_(n); ++k) {
                e(k, n) = elem_(k, n);
                s(k, n) = slot_(k, n);
            }
        elem_ = std::move(e);
        slot_ = std::move(s);
    }
    bool allocated() const { return count_.allocated(); }
    long extent(int dim) const { return dim == 1 ? nnos_ : nelp_; }

    // Slot of element e at node n, 0 when none was set.
    int operator()(int n, int e) const {
        check(n, e);
        for (int k = 1; k <= count_(n); ++k)
            if (elem_(k, n) == e) return slot_(k, n);
        return 0;
    }
    // Sets the slot of element e at node n, adding the pair when missing. Used only where the
    // pattern is built (the model's topology); everything else reads.
    void insert(int n, int e, int slot) { entry(n, e) = slot; }

private:
    // The entry of element e at node n, created (as 0) when missing.
    int& entry(int n, int e) {
        check(n, e);
        for (int k = 1; k <= count_(n); ++k)
            if (elem_(k, n) == e) return slot_(k, n);
        if (count_(n) >= elem_.extent(1)) fort::bounds_fail(2, e, elem_.extent(1));
        const int k = ++count_(n);
        elem_(k, n) = e;
        slot_(k, n) = 0;
        return slot_(k, n);
    }

    void check(int n, int e) const {
#ifdef FORT_BOUNDS_CHECK
        if (n < 1 || n > nnos_) fort::bounds_fail(1, n, nnos_);
        if (e < 1 || e > nelp_) fort::bounds_fail(2, e, nelp_);
#else
        (void)n;
        (void)e;
#endif
    }
    int nnos_ = 0, nelp_ = 0;
    fort::Arr2<int> elem_, slot_;  // (38 or fewer, nnos): element and its slot, per node
    fort::Arr1<int> count_;        // (nnos)
};

}  // namespace model
