// The stop of a parallel loop over numbered items (elements, nodes) that is reported: the one of
// the lowest item number, whatever the schedule. Each thread keeps the first stop it met; items
// after the lowest failing one known so far are skipped, the ones before it still run.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <exception>
#include <vector>

namespace driver {

class FirstFailure {
public:
    explicit FirstFailure(int threads)
        : error_(static_cast<std::size_t>(threads)), error_at_(static_cast<std::size_t>(threads), INT_MAX) {}

    // Whether an item before `item` has failed already, so that `item` need not run.
    bool after_failure(int item) const { return item > first_.load(std::memory_order_relaxed); }

    // Called inside a catch block of thread `thread` for item `item`: keeps the exception in flight.
    void record(int thread, int item) {
        const auto t = static_cast<std::size_t>(thread);
        if (item < error_at_[t]) {
            error_at_[t] = item;
            error_[t] = std::current_exception();
        }
        int seen = first_.load();
        while (item < seen && !first_.compare_exchange_weak(seen, item)) {
        }
    }

    // After the loop: the lowest failing item (INT_MAX when none failed) and its exception.
    int item() const { return first_.load(); }
    std::exception_ptr error() const {
        for (std::size_t t = 0; t < error_.size(); ++t)
            if (error_at_[t] == item()) return error_[t];
        return nullptr;
    }

private:
    std::atomic<int> first_{INT_MAX};
    std::vector<std::exception_ptr> error_;
    std::vector<int> error_at_;
};

}  // namespace driver
