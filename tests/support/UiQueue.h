#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// A thread-safe stand-in for the UI thread's event queue: workers post procedures, the
// test thread runs them, as the Qt event loop would.
class UiQueue {
public:
    // The hand-over to install in the port manager.
    std::function<void(std::function<void()>)> handOver() {
        return [this](std::function<void()> proc) {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(proc));
            m_posted.notify_all();
        };
    }

    // Runs posted procedures until pred() holds or timeoutMs of real time have passed;
    // returns pred().
    template <class Pred>
    bool runUntil(Pred pred, int timeoutMs = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!pred()) {
            std::function<void()> proc;
            {
                std::unique_lock lock(m_mutex);
                if (!m_posted.wait_until(lock, end, [&] { return !m_queue.empty(); }))
                    return pred();
                proc = std::move(m_queue.front());
                m_queue.pop_front();
            }
            proc();
        }
        return true;
    }

    // Runs whatever is posted during the next ms of real time.
    void runFor(int ms) {
        runUntil([] { return false; }, ms);
    }

    // Waits (without running anything) until something is posted; false on time-out.
    bool waitPosted(int timeoutMs = 3000) {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return !m_queue.empty(); });
    }

    std::size_t pending() {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

    // Throws posted work away unrun, as a UI thread that stopped listening would.
    void drop() {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};
