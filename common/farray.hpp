// 1-based, column-major arrays so that formulas index exactly as written.
// Bounds are checked when FORT_BOUNDS_CHECK is defined (debug and test builds).
#pragma once
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace fort {

[[noreturn]] inline void bounds_fail(int dim, long idx, long ext) {
    std::fprintf(stderr, "array index out of bounds: dimension %d, index %ld, extent %ld\n", dim, idx, ext);
    std::abort();
}

// Dynamic array of rank R; allocate() sizes it and fills it with zeros.
template <class T, int R>
class FArray {
public:
    FArray() { ext_.fill(0); }
    template <class... N>
    explicit FArray(N... n) { allocate(n...); }

    template <class... N>
    void allocate(N... n) {
        static_assert(sizeof...(N) == R, "wrong number of extents");
        long e[] = {static_cast<long>(n)...};
        std::size_t total = 1;
        bool too_large = false;
        for (int k = 0; k < R; ++k) {
            ext_[k] = e[k] < 0 ? 0 : e[k];
            too_large = __builtin_mul_overflow(total, static_cast<std::size_t>(ext_[k]), &total) || too_large;
        }
        for (int k = 0; k < R; ++k)
            if (ext_[k] == 0) too_large = false;  // an empty extent: nothing to allocate
        // A size past the address space cannot be had: the same answer as any other allocation
        // the system refuses, rather than a wrapped, too small array.
        if (too_large || total > v_.max_size()) {
            ext_.fill(0);
            v_.clear();
            throw std::bad_alloc();
        }
        v_.assign(total, T{});
        allocated_ = true;
    }
    bool allocated() const { return allocated_; }

    template <class... I>
    T& operator()(I... i) { return v_[offset(i...)]; }
    template <class... I>
    const T& operator()(I... i) const { return v_[offset(i...)]; }

    long extent(int dim) const { return ext_[dim - 1]; }  // dim is 1-based
    std::size_t size() const { return v_.size(); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    void fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }
    std::vector<T>& raw() { return v_; }
    const std::vector<T>& raw() const { return v_; }

private:
    template <class... I>
    std::size_t offset(I... i) const {
        static_assert(sizeof...(I) == R, "wrong number of indices");
        long idx[] = {static_cast<long>(i)...};
        std::size_t off = 0, stride = 1;
        for (int k = 0; k < R; ++k) {
#ifdef FORT_BOUNDS_CHECK
            if (idx[k] < 1 || idx[k] > ext_[k]) bounds_fail(k + 1, idx[k], ext_[k]);
#endif
            off += static_cast<std::size_t>(idx[k] - 1) * stride;
            stride *= static_cast<std::size_t>(ext_[k]);
        }
        return off;
    }
    std::array<long, R> ext_;
    std::vector<T> v_;
    bool allocated_ = false;
};

// Fixed-size array of the given extents, stored inline (no allocation); zero at construction.
template <class T, long... N>
class FFixed {
    static constexpr int R = sizeof...(N);
    static constexpr long ext_[R] = {N...};
    static constexpr std::size_t total = (static_cast<std::size_t>(N) * ...);

public:
    FFixed() { v_.fill(T{}); }
    template <class... I>
    T& operator()(I... i) { return v_[offset(i...)]; }
    template <class... I>
    const T& operator()(I... i) const { return v_[offset(i...)]; }
    static constexpr long extent(int dim) { return ext_[dim - 1]; }
    static constexpr std::size_t size() { return total; }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    void fill(const T& x) { v_.fill(x); }

private:
    template <class... I>
    std::size_t offset(I... i) const {
        static_assert(sizeof...(I) == R, "wrong number of indices");
        long idx[] = {static_cast<long>(i)...};
        std::size_t off = 0, stride = 1;
        for (int k = 0; k < R; ++k) {
#ifdef FORT_BOUNDS_CHECK
            if (idx[k] < 1 || idx[k] > ext_[k]) bounds_fail(k + 1, idx[k], ext_[k]);
#endif
            off += static_cast<std::size_t>(idx[k] - 1) * stride;
            stride *= static_cast<std::size_t>(ext_[k]);
        }
        return off;
    }
    std::array<T, total> v_;
};

template <class T> using Arr1 = FArray<T, 1>;
template <class T> using Arr2 = FArray<T, 2>;
template <class T> using Arr3 = FArray<T, 3>;
template <class T> using Arr4 = FArray<T, 4>;
template <class T> using Arr5 = FArray<T, 5>;

}  // namespace fort
