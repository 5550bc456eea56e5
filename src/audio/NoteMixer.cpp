#include "audio/NoteMixer.h"

#include <time.h>

#include <algorithm>

namespace {

constexpr std::uint64_t kGenerationMask = (std::uint64_t(1) << 31) - 1;

std::int64_t monotonicNs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

NoteMixer::NoteMixer(int fadeFrames) : m_fadeFrames(std::max(1, fadeFrames)) {}

void NoteMixer::setMedia(const std::int16_t* samples, std::int64_t frames) {
    m_samples = frames > 0 ? samples : nullptr;
    m_frames = m_samples ? std::min<std::int64_t>(frames, std::int64_t(UINT32_MAX)) : 0;
    m_voice = {};
    m_fading = {};
    // Whatever was asked of the old media is void: the new one starts silent.
    post(false, 0);
    m_taken = m_generation;
    m_state.store(m_generation << 1, std::memory_order_release);
    m_playhead.store(0, std::memory_order_release);
}

void NoteMixer::post(bool play, std::int64_t frame) {
    m_generation = (m_generation + 1) & kGenerationMask;
    const std::uint64_t word =
        (m_generation << 33) | (play ? kPlayBit : 0) | std::uint64_t(std::uint32_t(frame));
    m_request.store(word, std::memory_order_release);
}

void NoteMixer::requestPlay(std::int64_t frame) { post(true, std::clamp<std::int64_t>(frame, 0, m_frames)); }

void NoteMixer::requestStop() { post(false, 0); }

bool NoteMixer::playing() const {
    if (!(m_request.load(std::memory_order_relaxed) & kPlayBit)) return false;
    const std::uint64_t state = m_state.load(std::memory_order_acquire);
    if ((state >> 1) != m_generation) return true;  // not taken up yet
    return state & 1;
}

std::int64_t NoteMixer::playhead() const {
    const std::uint64_t state = m_state.load(std::memory_order_acquire);
    if ((state >> 1) == m_generation) return m_playhead.load(std::memory_order_acquire);
    return std::int64_t(m_request.load(std::memory_order_relaxed) & 0xFFFFFFFFu);
}

void NoteMixer::takeRequest(std::uint64_t request) noexcept {
    m_taken = request >> 33;
    if (m_voice.active) {
        // The cut note goes on fading; if every fading slot is busy, the note that is
        // nearest to silence gives way.
        Voice* slot = &m_fading[0];
        for (Voice& v : m_fading) {
            if (!v.active) {
                slot = &v;
                break;
            }
            if (v.fadeLeft < slot->fadeLeft) slot = &v;
        }
        *slot = m_voice;
        slot->fadeLeft = m_fadeFrames;
    }
    m_voice = {};
    if (request & kPlayBit) {
        const auto frame = std::int64_t(request & 0xFFFFFFFFu);
        m_voice.pos = frame;
        m_voice.active = frame < m_frames;
        if (m_voice.active) m_lastStartNs.store(monotonicNs(), std::memory_order_release);
    }
}

void NoteMixer::render(std::int16_t* out, int frames) noexcept {
    const std::uint64_t request = m_request.load(std::memory_order_acquire);
    if ((request >> 33) != m_taken) takeRequest(request);

    for (int i = 0; i < frames; ++i) {
        std::int32_t mix[kChannels] = {0, 0};
        if (m_voice.active) {
            const std::int16_t* s = m_samples + m_voice.pos * kChannels;
            for (int c = 0; c < kChannels; ++c) mix[c] += s[c];
            if (++m_voice.pos >= m_frames) m_voice.active = false;
        }
        for (Voice& v : m_fading) {
            if (!v.active) continue;
            // Gains (F-1)/F down to 0/F: the fade ends at exact silence after F frames.
            --v.fadeLeft;
            const std::int16_t* s = m_samples + v.pos * kChannels;
            for (int c = 0; c < kChannels; ++c) mix[c] += std::int32_t(s[c]) * v.fadeLeft / m_fadeFrames;
            if (++v.pos >= m_frames || v.fadeLeft == 0) v.active = false;
        }
        for (int c = 0; c < kChannels; ++c)
            out[i * kChannels + c] = std::int16_t(std::clamp<std::int32_t>(mix[c], INT16_MIN, INT16_MAX));
    }

    m_playhead.store(m_voice.pos, std::memory_order_release);
    m_state.store((m_taken << 1) | (m_voice.active ? 1 : 0), std::memory_order_release);
}
