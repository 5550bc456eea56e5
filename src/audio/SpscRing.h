#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

// A fixed-size queue from one producer thread to one consumer thread. Neither side ever
// locks, waits or allocates: a push onto a full ring fails and says so, a pop from an
// empty one answers nothing. Capacity must be a power of two.
template <typename T, std::size_t Capacity>
class SpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity: a power of two");

public:
    // Producer only.
    bool push(const T& item) noexcept {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity) return false;
        m_items[tail & (Capacity - 1)] = item;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    std::optional<T> pop() noexcept {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire)) return std::nullopt;
        T item = m_items[head & (Capacity - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return item;
    }
    // The item pop would answer, left in place; null when empty. Consumer only.
    const T* peek() const noexcept {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire)) return nullptr;
        return &m_items[head & (Capacity - 1)];
    }

    // Either side; exact only when the other side is idle.
    bool empty() const noexcept {
        return m_head.load(std::memory_order_acquire) == m_tail.load(std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> m_items{};
    // Apart, so that the two sides do not write into the same cache line.
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};
