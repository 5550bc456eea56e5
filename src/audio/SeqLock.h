#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A few 64-bit values that one thread publishes together and others read as a consistent
// set. The writer never waits (the audio thread writes); a reader retries while a write is
// under way, which lasts a handful of stores.
template <std::size_t N>
class SeqLock {
public:
    using Values = std::array<std::int64_t, N>;

    // Writer only.
    void store(const Values& values) noexcept {
        const std::uint64_t seq = m_seq.load(std::memory_order_relaxed);
        m_seq.store(seq + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < N; ++i) m_values[i].store(values[i], std::memory_order_relaxed);
        m_seq.store(seq + 2, std::memory_order_release);
    }

    Values load() const noexcept {
        Values out{};
        for (;;) {
            const std::uint64_t before = m_seq.load(std::memory_order_acquire);
            if (before & 1) continue;
            for (std::size_t i = 0; i < N; ++i) out[i] = m_values[i].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (m_seq.load(std::memory_order_relaxed) == before) return out;
        }
    }

private:
    std::atomic<std::uint64_t> m_seq{0};
    std::array<std::atomic<std::int64_t>, N> m_values{};
};
