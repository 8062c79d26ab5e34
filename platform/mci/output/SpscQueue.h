#pragma once
// A fixed ring between one producer thread and one consumer thread. Neither
// side locks, waits or allocates; a full ring refuses the push.

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace platform::mci {

template <class T, std::size_t N> class SpscQueue {
    static_assert((N & (N - 1)) == 0, "N must be a power of two");

public:
    // Producer.
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == N)
            return false;
        items_[tail % N] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Any thread: whether the ring held nothing a moment ago. Only a hint:
    // either side may have changed it since; but to the consumer, a ring
    // that holds something holds it until the consumer pops.
    bool seemsEmpty() const {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }
    // Consumer.
    std::optional<T> pop() {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return std::nullopt;
        T item = items_[head % N];
        head_.store(head + 1, std::memory_order_release);
        return item;
    }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

} // namespace platform::mci
