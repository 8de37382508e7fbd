// Checks of the numbers that the model readers use as array indices, so that a bad input file
// stops the run with a message naming the file, the line and the item instead of writing outside
// an array.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/farray.hpp"
#include "common/listread.hpp"

namespace model {

// Capacities of the per-node tables.
inline constexpr int maxelno = 150;  // elements of a kind at one node

// Stops the read when v lies outside 1..n.
inline void chkrange(fort::ListReader& rd, long v, long n, std::string_view what) {
    if (v < 1 || v > n)
        rd.fail(std::string(what) + " " + std::to_string(v) + " is outside 1.." + std::to_string(n));
}
// The same with the name of the value built only when it is needed (what() gives it).
template <class F>
    requires std::is_invocable_r_v<std::string, F>
inline void chkrange(fort::ListReader& rd, long v, long n, F&& what) {
    if (v < 1 || v > n) chkrange(rd, v, n, std::string_view(what()));
}

// The item numbers of a block of per-item lines: each of 1..n exactly once.
class ItemBlock {
public:
    ItemBlock(fort::ListReader& rd, long n, std::string what)
        : rd_(rd), n_(n < 0 ? 0 : n), what_(std::move(what)), line_(static_cast<std::size_t>(n_) + 1, 0) {}
    // Checks the item number k just read; a number outside 1..n or given before stops the read.
    void take(long k) {
        chkrange(rd_, k, n_, what_);
        long& first = line_[static_cast<std::size_t>(k)];
        if (first != 0)
            rd_.fail(what_ + " " + std::to_string(k) + " given twice (first on line " + std::to_string(first) +
                     "); each of 1.." + std::to_string(n_) + " is expected once");
        first = rd_.line_number();
    }

private:
    fort::ListReader& rd_;
    long n_;
    std::string what_;
    std::vector<long> line_;  // line of each item number seen, 0 when not seen
};

}  // namespace model
