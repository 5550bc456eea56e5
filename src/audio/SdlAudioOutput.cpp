#include "audio/SdlAudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <QDebug>
#include <QtGlobal>

#include "audio/NoteMixer.h"
#include "audio/PcmAudio.h"

namespace {

void SDLCALL renderCallback(void* userdata, Uint8* stream, int len) {
    auto* mixer = static_cast<NoteMixer*>(userdata);
    const int frameBytes = int(sizeof(std::int16_t)) * PcmFormat::kChannels;
    mixer->render(reinterpret_cast<std::int16_t*>(stream), len / frameBytes);
}

// On a machine without a sound card libasound reports the failed open in eight lines of its
// own on stderr before SDL answers; the player reports it in one. While it lives, this
// mutes libasound's messages, if SDL has loaded it.
class QuietAlsa {
public:
    QuietAlsa() {
        void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return;
        m_setHandler = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (m_setHandler) m_setHandler(&drop);
        m_lib = lib;
    }
    ~QuietAlsa() {
        if (m_setHandler) m_setHandler(nullptr);  // back to libasound's own
        if (m_lib) dlclose(m_lib);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void drop(const char*, int, const char*, int, const char*, ...) {}
    void* m_lib = nullptr;
    SetHandler m_setHandler = nullptr;
};

}  // namespace

int audioBufferFrames() {
    const QByteArray text = qgetenv(kAudioBufferVariable);
    if (text.isEmpty()) return kDefaultAudioBufferFrames;
    bool ok = false;
    const int frames = text.toInt(&ok);
    if (ok && frames >= 32 && frames <= 8192 && (frames & (frames - 1)) == 0) return frames;
    qWarning().noquote() << QStringLiteral("audio: %1=%2 is not a power of two from 32 to 8192; using %3 frames")
                                .arg(QString::fromLatin1(kAudioBufferVariable),
                                     QString::fromLocal8Bit(text))
                                .arg(kDefaultAudioBufferFrames);
    return kDefaultAudioBufferFrames;
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(NoteMixer& mixer, int bufferFrames,
                                                     QString& error) {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Piano");
    // Qt handles the program's life; SDL must not turn SIGINT or SIGTERM into its own events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = QString::fromUtf8(SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = PcmFormat::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = PcmFormat::kChannels;
    want.samples = Uint16(bufferFrames);
    want.callback = renderCallback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    const QuietAlsa quiet;
    // No format changes allowed: SDL converts if the device wants another, so the callback
    // always gets exactly the recording's format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = QString::fromUtf8(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput);
    output->m_device = device;
    output->m_bufferFrames = have.samples;
    output->m_driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::lock() { SDL_LockAudioDevice(m_device); }

void SdlAudioOutput::unlock() { SDL_UnlockAudioDevice(m_device); }
