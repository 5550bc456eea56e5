#include "device/ReceiveWorker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {
// Bytes below which the worker waits kGatherMSec for more before handing a read step over.
constexpr int kGatherBytes = 1024;
constexpr int kGatherMSec = 1;
}  // namespace

struct ReceiveWorker::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int fd = -1;
    std::uint64_t generation = 0;  // raised whenever fd changes, to drop stale poll results
    bool receiving = false;
    bool pending = false;  // a read step is queued on the UI thread
    bool polling = false;  // the worker is inside poll() on fd
    bool stop = false;
    UiHandOver handOver;
    int wakeFd = -1;
    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> wakeups{0};

    // UI thread only.
    std::function<void()> step;

    // Interrupts a poll() in progress; the caller holds the mutex.
    void wake() {
        const std::uint64_t one = 1;
        if (polling) (void)::write(wakeFd, &one, sizeof one);
        changed.notify_all();
    }
};

ReceiveWorker::ReceiveWorker() : m_shared(std::make_shared<Shared>()) {
    m_shared->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without the eventfd the worker could not be woken out of poll(); that is a broken
    // system, not a situation to carry on in.
    if (m_shared->wakeFd < 0) std::abort();
    m_thread = std::thread(&ReceiveWorker::run, m_shared);
}

ReceiveWorker::~ReceiveWorker() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->wake();
    }
    if (m_thread.joinable()) m_thread.join();
    ::close(m_shared->wakeFd);
    // Steps still queued on the UI thread hold only a weak reference and find nothing.
    m_shared->step = nullptr;
}

void ReceiveWorker::setReadStep(std::function<void()> step) {
    m_shared->step = std::move(step);
}

void ReceiveWorker::setHandOver(UiHandOver handOver) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->handOver = std::move(handOver);
    m_shared->wake();
}

void ReceiveWorker::watch(int fd) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->fd = fd;
    ++m_shared->generation;
    m_shared->wake();
}

void ReceiveWorker::setReceiving(bool receiving) {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->receiving == receiving) return;
    m_shared->receiving = receiving;
    m_shared->wake();
}

void ReceiveWorker::unwatch() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->fd = -1;
    ++m_shared->generation;
    m_shared->wake();
    m_shared->changed.wait(lock, [&] { return !m_shared->polling; });
}

std::uint64_t ReceiveWorker::passes() const { return m_shared->passes.load(); }
std::uint64_t ReceiveWorker::wakeups() const { return m_shared->wakeups.load(); }

void ReceiveWorker::run(std::shared_ptr<Shared> s) {
    std::unique_lock lock(s->mutex);
    for (;;) {
        s->changed.wait(lock, [&] { return s->stop || (s->fd >= 0 && s->handOver && !s->pending); });
        if (s->stop) break;

        const int fd = s->fd;
        const std::uint64_t generation = s->generation;
        // Without reception only a hang-up is of interest: bytes stay in the input queue
        // until someone wants them.
        pollfd fds[2] = {{fd, short(s->receiving ? POLLIN : 0), 0}, {s->wakeFd, POLLIN, 0}};
        s->polling = true;
        lock.unlock();
        int r;
        do {
            r = ::poll(fds, 2, -1);
        } while (r < 0 && errno == EINTR);
        std::uint64_t drained;
        while (::read(s->wakeFd, &drained, sizeof drained) > 0) {
        }
        lock.lock();
        s->polling = false;
        s->wakeups.fetch_add(1);
        s->changed.notify_all();
        if (s->stop) break;
        if (r <= 0 || fds[0].revents == 0 || s->fd != fd || s->generation != generation) continue;
        // A fast device: when only a little has arrived yet, give it a moment to send
        // more, so one step takes in a few KB rather than a hop per small piece. The wait
        // is bounded and ends early for a state change.
        int queued = 0;
        if ((fds[0].revents & POLLIN) && ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0 && queued < kGatherBytes) {
            s->polling = true;
            lock.unlock();
            pollfd wake{s->wakeFd, POLLIN, 0};
            (void)::poll(&wake, 1, kGatherMSec);
            lock.lock();
            s->polling = false;
            s->changed.notify_all();
            if (s->stop) break;
            if (s->fd != fd || s->generation != generation) continue;
        }

        s->pending = true;
        s->passes.fetch_add(1);
        UiHandOver handOver = s->handOver;
        std::weak_ptr<Shared> weak = s;
        lock.unlock();
        handOver([weak] {
            const auto shared = weak.lock();
            if (!shared) return;
            if (shared->step) shared->step();
            std::lock_guard done(shared->mutex);
            shared->pending = false;
            shared->changed.notify_all();
        });
        lock.lock();
    }
}
