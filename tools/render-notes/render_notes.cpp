// Renders the 48 piano notes of the note recording, one per second, as raw 16-bit
// little-endian stereo PCM at 44.1 kHz (render.sh encodes it to MP3).
//
// Layout of second k (key id k, MIDI note 48 + k):
//   k + 0.000 .. k + 0.100  silence (the player starts at k + 0.1 s, right on the hammer)
//   k + 0.100               note on
//   k + 0.850               note off (the dampers fall)
//   k + 0.900 .. k + 0.980  raised-cosine fade to exact zero
//   k + 0.980 .. k + 1.000  silence: nothing of note k reaches second k + 1
// Every note is rendered from a silent synthesizer, so no tail of one note leaks into the
// next, and the whole recording is scaled so that its loudest sample sits at about -1 dBFS.
//
//   render-notes SOUNDFONT.sf2 OUT.raw
#include <fluidsynth.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kNotes = 48;
constexpr int kFirstMidiNote = 48;
constexpr int kVelocity = 96;
constexpr int kOnsetFrame = kRate / 10;              // 0.100 s
constexpr int kNoteOffFrame = kRate * 85 / 100;      // 0.850 s
constexpr int kFadeStartFrame = kRate * 90 / 100;    // 0.900 s
constexpr int kSilentFrame = kRate * 98 / 100;       // 0.980 s
// The synthesizer handles events at the start of its 64-frame blocks. Rendering a whole
// number of blocks per note keeps every note-on on a block boundary, so the onset lands
// exactly on kOnsetFrame.
constexpr int kBlock = 64;
constexpr int kRenderFrames = ((kSilentFrame - kOnsetFrame) + kBlock - 1) / kBlock * kBlock;
constexpr double kPeakTarget = 0.8912509381337456;   // -1 dBFS
// The samples are written in the machine's order, which must be what render.sh tells lame.
static_assert(std::endian::native == std::endian::little);

struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

// Renders frames into left/right, which must hold that many more floats from offset.
void render(fluid_synth_t* synth, int frames, std::vector<float>& left, std::vector<float>& right,
            std::size_t offset) {
    fluid_synth_write_float(synth, frames, left.data() + offset, 0, 1, right.data() + offset, 0, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOUNDFONT.sf2 OUT.raw\n", argv[0]);
        return 2;
    }
    Synth s;
    s.settings = new_fluid_settings();
    fluid_settings_setnum(s.settings, "synth.sample-rate", kRate);
    fluid_settings_setint(s.settings, "synth.reverb.active", 0);
    fluid_settings_setint(s.settings, "synth.chorus.active", 0);
    fluid_settings_setint(s.settings, "synth.polyphony", 64);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) {
        std::fprintf(stderr, "render-notes: cannot create the synthesizer\n");
        return 1;
    }
    const int font = fluid_synth_sfload(s.synth, argv[1], 1);
    if (font == FLUID_FAILED) {
        std::fprintf(stderr, "render-notes: cannot load %s\n", argv[1]);
        return 1;
    }
    // Acoustic grand piano: bank 0, program 0.
    if (fluid_synth_program_select(s.synth, 0, font, 0, 0) != FLUID_OK) {
        std::fprintf(stderr, "render-notes: no acoustic grand piano in %s\n", argv[1]);
        return 1;
    }

    const std::size_t total = std::size_t(kNotes) * kRate;
    std::vector<float> left(total, 0.0f), right(total, 0.0f);
    std::vector<float> noteL(kRenderFrames), noteR(kRenderFrames);
    std::vector<float> flushL(kBlock * 16), flushR(kBlock * 16);

    for (int k = 0; k < kNotes; ++k) {
        fluid_synth_noteon(s.synth, 0, kFirstMidiNote + k, kVelocity);
        const int beforeOff = (kNoteOffFrame - kOnsetFrame + kBlock - 1) / kBlock * kBlock;
        render(s.synth, beforeOff, noteL, noteR, 0);
        fluid_synth_noteoff(s.synth, 0, kFirstMidiNote + k);
        render(s.synth, kRenderFrames - beforeOff, noteL, noteR, std::size_t(beforeOff));
        // Silence the synthesizer before the next note and let it settle.
        fluid_synth_all_sounds_off(s.synth, 0);
        render(s.synth, int(flushL.size()), flushL, flushR, 0);

        const std::size_t slot = std::size_t(k) * kRate;
        for (int i = 0; i < kSilentFrame - kOnsetFrame; ++i) {
            const int frame = kOnsetFrame + i;
            double gain = 1.0;
            if (frame >= kFadeStartFrame) {
                const double x = double(frame - kFadeStartFrame) / (kSilentFrame - kFadeStartFrame);
                gain = 0.5 * (1.0 + std::cos(M_PI * x));
            }
            left[slot + frame] = float(noteL[i] * gain);
            right[slot + frame] = float(noteR[i] * gain);
        }
    }

    float peak = 0.0f;
    for (std::size_t i = 0; i < total; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (peak <= 0.0f) {
        std::fprintf(stderr, "render-notes: the soundfont rendered silence\n");
        return 1;
    }
    const double scale = kPeakTarget * 32767.0 / peak;
    std::vector<std::int16_t> pcm(total * 2);
    for (std::size_t i = 0; i < total; ++i) {
        pcm[2 * i] = std::int16_t(std::lrint(left[i] * scale));
        pcm[2 * i + 1] = std::int16_t(std::lrint(right[i] * scale));
    }

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "render-notes: cannot write %s\n", argv[2]);
        return 1;
    }
    const bool ok = std::fwrite(pcm.data(), sizeof(std::int16_t), pcm.size(), out) == pcm.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "render-notes: write to %s failed\n", argv[2]);
        return 1;
    }
    std::fprintf(stderr, "render-notes: %d notes, %zu frames, peak %.4f scaled to -1 dBFS\n",
                 kNotes, total, double(peak));
    return 0;
}
