/*
 * Implements the all-in-one fake platform: a recording media player, virtual-time timers, a queue
 * of UI tasks and scripted dialogs. Timers list themselves with the platform when built and leave
 * when destroyed. fireDue walks that list, firing the earliest due timer and moving virtual time
 * to each due time. processEvents runs queued tasks and then any timers already due, while advance
 * and runFor move the clock.
 */
#include "support/FakePlatform.h"

#include <algorithm>

void FakeMediaPlayer::setFileName(const QString& path) {
    m_file = path;
    calls.push_back("setFileName " + path.toStdString());
}
void FakeMediaPlayer::setCurrentTime(TMediaTime p) {
    if (!hasMedia()) return;
    position = p;
    calls.push_back("setCurrentTime " + std::to_string(p));
}
void FakeMediaPlayer::play() {
    if (!hasMedia()) return;
    playing = true;
    calls.push_back("play");
}
void FakeMediaPlayer::stop() {
    if (!hasMedia()) return;
    playing = false;
    calls.push_back("stop");
}
void FakeMediaPlayer::clear() {
    m_file.clear();
    playing = false;
    calls.push_back("clear");
}

// The timer holds a reference to the platform and lists itself there, so the platform must outlive
// it; the destructor removes it so fireDue never reaches a destroyed timer.
FakeTimer::FakeTimer(FakePlatform& platform, std::function<void()> onTimer)
    : m_platform(platform), m_onTimer(std::move(onTimer)) {
    m_platform.m_timers.push_back(this);
}
FakeTimer::~FakeTimer() { std::erase(m_platform.m_timers, this); }

void FakeTimer::setInterval(std::uint32_t ms) {
    m_interval = ms;
    if (m_enabled) m_dueAt = m_platform.m_now + m_interval;
}
// Only an off-to-on change arms the timer, so enabling an already enabled timer keeps its due
// time.
void FakeTimer::setEnabled(bool enabled) {
    if (enabled && !m_enabled) m_dueAt = m_platform.m_now + m_interval;
    m_enabled = enabled;
}
// Re-arming before the handler runs lets the handler change the interval or disable the timer. The
// one-millisecond floor stops a zero-interval timer from firing again at the same instant and
// looping fireDue forever.
void FakeTimer::fire() {
    ++fired;
    m_dueAt = m_platform.m_now + std::max<std::uint32_t>(m_interval, 1);
    if (m_onTimer) m_onTimer();
}

FakePlatform::FakePlatform(std::uint32_t startTick) : m_now(startTick) {}
FakePlatform::~FakePlatform() = default;

// Each pass rescans the list and fires the earliest enabled timer due by until; on a tie, the
// timer created first wins. Example: now is 100000, interval 10, advance(25). The timer fires at
// 100010 and at 100020, re-arms for 100030 and stops, and now ends at 100025.
void FakePlatform::fireDue(std::uint64_t until) {
    // Fire timers in due order; a handler may re-arm or disable any timer.
    for (;;) {
        FakeTimer* next = nullptr;
        for (FakeTimer* t : m_timers)
            if (t->m_enabled && t->m_dueAt <= until && (!next || t->m_dueAt < next->m_dueAt))
                next = t;
        if (!next) break;
        // The max keeps the clock from moving back when a timer was already overdue.
        m_now = std::max(m_now, next->m_dueAt);
        next->fire();
    }
    m_now = until;
}

void FakePlatform::advance(std::uint32_t ms) { fireDue(m_now + ms); }

void FakePlatform::processEvents() {
    if (onProcessEvents) onProcessEvents();
    // Work handed over while this runs waits for the next call, like events posted during
    // a processEvents pass.
    std::size_t n = m_tasks.size();
    while (n-- > 0 && !m_tasks.empty()) {
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        task();
    }
    fireDue(m_now);
}

// The last step is shortened to land exactly on the end: runFor(5, 2) advances by 2, 2 and 1,
// processing events after each step.
void FakePlatform::runFor(std::uint32_t ms, std::uint32_t step) {
    processEvents();
    const std::uint64_t end = m_now + ms;
    while (m_now < end) {
        advance(std::uint32_t(std::min<std::uint64_t>(step, end - m_now)));
        processEvents();
    }
}

void FakePlatform::startUiTask(std::function<void()> proc) { m_tasks.push_back(std::move(proc)); }

std::unique_ptr<Timer> FakePlatform::createTimer(std::function<void()> onTimer) {
    return std::make_unique<FakeTimer>(*this, std::move(onTimer));
}

std::unique_ptr<MediaPlayer> FakePlatform::createMediaPlayer() {
    auto player = std::make_unique<FakeMediaPlayer>();
    lastPlayer = player.get();
    return player;
}

// Lookup upper-cases the name, so keys in resources must be stored in upper case; an unknown name
// gives an empty array.
QByteArray FakePlatform::readResource(const QString& name) {
    auto it = resources.find(name.toUpper());
    return it == resources.end() ? QByteArray() : it->second;
}

void FakePlatform::showMessage(const QString& text) { messages.append(text); }

void FakePlatform::showConfirmDialog(const QString& text, TNotifyProc onOk, TNotifyProc onCancel) {
    confirmTexts.append(text);
    bool ok = false;
    if (!confirmAnswers.empty()) {
        ok = confirmAnswers.front();
        confirmAnswers.pop_front();
    }
    if (ok && onOk) onOk();
    if (!ok && onCancel) onCancel();
}

void FakePlatform::toast(const QString& text, int displayMSec) {
    toasts.push_back({text, displayMSec, tickCount()});
}

bool FakePlatform::showFileBrowser(const QString& path, const QString& title, TFolderFile mode,
                                   TSetStringProc callback, const QStringList& extensions,
                                   bool saveMode) {
    browserCalls.push_back({path, title, mode, extensions, saveMode});
    std::optional<QString> answer;
    if (!browserAnswers.empty()) {
        answer = browserAnswers.front();
        browserAnswers.pop_front();
    }
    if (!answer) return false;
    if (callback) callback(*answer);
    return true;
}

void FakePlatform::inputQuery(const QString& caption, const QStringList&,
                              const QStringList& defaults,
                              std::function<void(int modalResult, const QStringList& values)> onClose) {
    queryCaptions.push_back(caption);
    queryDefaults.push_back(defaults);
    QueryAnswer answer{2, defaults};
    if (!queryAnswers.empty()) {
        answer = queryAnswers.front();
        queryAnswers.pop_front();
    }
    if (onClose) onClose(answer.modalResult, answer.values);
}
