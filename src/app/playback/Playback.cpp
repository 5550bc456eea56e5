#include "app/playback/Playback.h"

#include <QString>
#include <algorithm>
#include <limits>

#include "app/MediaPlayer.h"
#include "app/notes/NoteEngine.h"
#include "app/ports/Clock.h"
#include "app/ports/Dialogs.h"
#include "app/ports/ProgramView.h"
#include "app/ports/Timer.h"
#include "app/tones/Recorder.h"
#include "core/keyboard/KeyDesign.h"
#include "core/tones/Tempo.h"

namespace {
// Tone key ids that name one of the 48 keys (key id + 14).
constexpr int FirstKeyId = 14;
constexpr int ToastMSec = 2000;
constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

constexpr std::int64_t framesOf(std::int64_t ms) { return ms * MediaPlayer::FramesPerSecond / 1000; }
// Whole milliseconds until frames have passed, rounded up so a wake-up is never early.
constexpr std::uint32_t msUntil(std::int64_t frames) {
    return std::uint32_t((frames * 1000 + MediaPlayer::FramesPerSecond - 1) / MediaPlayer::FramesPerSecond);
}

// Tones are handed over this far ahead of the sound (and always the next one): a UI thread
// held up for less than this never makes a note late.
constexpr std::int64_t AheadFrames = framesOf(150);
// A note scheduled to start sooner than the lead plus this may already be in the sound
// server's hands: it is not taken back (tempo changes, stops and list changes reach the
// notes after it).
constexpr std::int64_t SafetyFrames = framesOf(20);
}  // namespace

Playback::Playback(ProgramView& view, Clock& clock, Dialogs& dialogs, NoteEngine& notes, MediaPlayer& player,
                   Recorder& recorder, Tempo& tempo)
    : m_view(view),
      m_clock(clock),
      m_dialogs(dialogs),
      m_notes(notes),
      m_player(player),
      m_recorder(recorder),
      m_tempo(tempo),
      m_timer(clock.createTimer([this] { step(); })) {}

Playback::~Playback() = default;

void Playback::chooseTempo(int choice) {
    m_tempo.choose(choice);
    if (!m_running || !m_wanted) return;
    // The tone that sounds keeps its length; the ones after it are handed over again at
    // the new tempo, from where the next one starts.
    const std::int64_t now = audioNow();
    dropQueuedFrom(safeFrame(now));
    step();
}

void Playback::togglePlay() {
    if (m_wanted) {
        stopAfterCurrentTone();
        return;
    }
    if (!m_running && m_recorder.tones().empty()) {
        m_dialogs.toast(QStringLiteral("There are no tones to play."), ToastMSec);
        return;
    }
    setWanted(true);
    // Off and on again while a run is still sounding its current tone: the run carries on
    // from where it was asked to stop.
    if (m_running) {
        step();
        return;
    }
    if (m_pending) return;
    m_pending = true;
    // The list is taken when the run begins on the UI thread, not now.
    m_clock.post([this] { run(); });
}

void Playback::stopAfterCurrentTone() {
    if (!m_wanted) return;
    setWanted(false);
    if (m_running) dropQueuedFrom(safeFrame(audioNow()));
}

void Playback::stopNow() {
    setWanted(false);
    if (!m_running) return;
    m_player.cancelScheduled(0);
    m_notes.stop();
    finish(false);
}

void Playback::run() {
    m_pending = false;
    if (m_running || !m_wanted) return;
    m_view.setProgress(0);
    m_recorder.setRecording(false);
    m_notes.stop();
    m_running = true;
    m_queue.clear();
    m_hasCurrent = false;
    m_next = 0;
    m_anchorFrame = -1;
    m_origin = audioNow() + m_player.scheduleLead();
    m_nextMs = 0;
    step();
}

void Playback::step() {
    m_timer->setEnabled(false);
    if (!m_running) return;
    const std::int64_t now = audioNow();
    const ToneList& list = m_recorder.tones();

    // The list may be cleared, reloaded or extended during a run: tones handed over that
    // no longer stand in it are taken back while that is still possible.
    const std::int64_t reach = safeFrame(now);
    for (const Queued& q : m_queue) {
        if (q.start < reach) continue;
        if (q.index >= list.size() || !(list[q.index] == q.tone)) {
            dropQueuedFrom(q.start);
            break;
        }
    }
    if (m_wanted) scheduleAhead(now);

    for (;;) {
        if (m_hasCurrent && now >= m_current.end) {
            m_hasCurrent = false;
            toneEnded(m_current);
            continue;
        }
        if (!m_hasCurrent && !m_queue.empty() && now >= m_queue.front().start) {
            m_current = m_queue.front();
            m_queue.pop_front();
            m_hasCurrent = true;
            showTone(m_current);
            if (m_wanted) scheduleAhead(now);
            continue;
        }
        break;
    }
    if (!m_hasCurrent && m_queue.empty() && (!m_wanted || m_next >= list.size())) {
        finish(m_wanted);
        return;
    }

    std::int64_t due = m_hasCurrent ? m_current.end : Never;
    if (!m_queue.empty()) {
        const Queued& next = m_queue.front();
        due = std::min(due, next.start);
        // Look at the list once more just before the next note is out of reach.
        const std::int64_t check = next.start - m_player.scheduleLead() - 2 * SafetyFrames;
        if (check > now) due = std::min(due, check);
    }
    // Measured again: showing a tone and moving the bar take time too. The wake-up is
    // counted from where the audio clock was last seen to move, in whole ticks.
    const std::int64_t later = audioNow();
    std::uint32_t wait = 1;  // nothing due (more to hand over after a hold-up): look again shortly
    if (due != Never && due > later) {
        const std::uint32_t dueTick = m_anchorTick + msUntil(due - m_anchorFrame);
        wait = dueTick - m_clock.tickCount();
    }
    m_timer->setInterval(std::max<std::uint32_t>(1, wait));
    m_timer->setEnabled(true);
}

void Playback::scheduleAhead(std::int64_t now) {
    const ToneList& list = m_recorder.tones();
    const std::int64_t lead = m_player.scheduleLead();
    while (m_next < list.size()) {
        if (!m_queue.empty() && nextStart() >= now + lead + AheadFrames) return;
        // A run held up past a note's start begins a new schedule from now rather than
        // rush the notes it missed.
        if (nextStart() < now + lead) {
            m_origin = now + lead;
            m_nextMs = 0;
        }
        const Tone tone = list[m_next];
        const std::uint32_t ms = m_tempo.msOf(tone.duration());
        const int key = int(tone.keyId()) - FirstKeyId;
        const std::int64_t start = nextStart();
        Queued q{m_next, tone, -1, ms, m_origin, m_nextMs, start, m_origin + framesOf(std::int64_t(m_nextMs + ms))};
        // A key id that names no key (files may hold 0..89) is a rest: it keeps its place
        // in time and touches no key and no part of the recording.
        if (KeyDesign::IsKeyId(key)) {
            q.keyId = key;
            m_player.scheduleNote(q.start, NoteEngine::notePosition(key),
                                  framesOf(std::min<std::int64_t>(ms, NoteEngine::LongestNoteMSec)));
        }
        m_queue.push_back(q);
        m_nextMs += ms;
        ++m_next;
    }
}

void Playback::dropQueuedFrom(std::int64_t frame) {
    if (m_queue.empty() || m_queue.back().start < frame) return;
    m_player.cancelScheduled(frame);
    while (!m_queue.empty() && m_queue.back().start >= frame) {
        m_next = m_queue.back().index;
        m_origin = m_queue.back().origin;
        m_nextMs = m_queue.back().startMs;
        m_queue.pop_back();
    }
}

void Playback::showTone(const Queued& tone) {
    if (tone.keyId >= 0) m_notes.light(tone.keyId, int(tone.ms));
}

void Playback::toneEnded(const Queued& tone) {
    const std::size_t count = m_recorder.tones().size();
    if (tone.index < count) m_view.setProgress(double(tone.index) / double(count) * 100.0);
}

void Playback::finish(bool complete) {
    m_timer->setEnabled(false);
    m_running = false;
    m_queue.clear();
    m_hasCurrent = false;
    setWanted(false);
    // A run played to its end starts the bar over; a stopped one keeps where it got to.
    if (complete) m_view.setProgress(0);
}

void Playback::setWanted(bool wanted) {
    if (m_wanted == wanted) return;
    m_wanted = wanted;
    m_view.setPlaying(wanted);
}

std::int64_t Playback::audioNow() {
    const std::int64_t heard = m_player.audioClock();
    const std::uint32_t tick = m_clock.tickCount();
    if (heard != m_anchorFrame) {
        m_anchorFrame = heard;
        m_anchorTick = tick;
    }
    return m_anchorFrame + framesOf(std::uint32_t(tick - m_anchorTick));
}

std::int64_t Playback::nextStart() const { return m_origin + framesOf(std::int64_t(m_nextMs)); }

std::int64_t Playback::safeFrame(std::int64_t now) const { return now + m_player.scheduleLead() + SafetyFrames; }
