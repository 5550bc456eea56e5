#include "midi/RtMidiPorts.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <QDebug>
#include <QStringList>

#include "midi/MidiInbox.h"

namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

// Whether an ALSA sequencer answers. ALSA would print its own complaint about a missing
// /dev/snd/seq; it is asked with that printing off.
bool alsaSequencerThere(std::string& error) {
    snd_lib_error_set_handler(quietAlsa);
    snd_seq_t* seq = nullptr;
    const int rc = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0);
    snd_lib_error_set_handler(nullptr);
    if (rc < 0) {
        error = std::string("no ALSA sequencer: ") + snd_strerror(rc);
        return false;
    }
    snd_seq_close(seq);
    return true;
}

// Whether a JACK server runs (never starting one). The JACK library prints several lines
// when none does, and RtMidi would go on to register ports on a client it never got; so
// the server is asked first, quietly.
bool jackServerThere(std::string& error) {
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
    jack_status_t status{};
    jack_client_t* client = jack_client_open(RtMidiPorts::kPortName, JackNoStartServer, &status);
    if (client) jack_client_close(client);
    jack_set_error_function(nullptr);
    jack_set_info_function(nullptr);
    if (!client) error = "no JACK server running";
    return client != nullptr;
}

// RtMidi's input thread: straight into the inbox.
void onInput(double, std::vector<unsigned char>* message, void* inbox) {
    if (message) static_cast<MidiInbox*>(inbox)->deliver(message->data(), message->size());
}

// While the ports open, RtMidi's complaints are collected here instead of being printed
// or thrown.
void collectError(RtMidiError::Type type, const std::string& text, void* error) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    auto& collected = *static_cast<std::string*>(error);
    if (collected.empty()) collected = text;
}

// Once open, they go to the log.
void logError(RtMidiError::Type type, const std::string& text, void*) {
    if (type == RtMidiError::DEBUG_WARNING) return;
    qWarning().noquote() << QStringLiteral("midi: %1").arg(QString::fromStdString(text));
}

const char* nameOf(bool jack) {
    return jack ? "JACK" : "the ALSA sequencer";
}

}  // namespace

RtMidiPorts::RtMidiPorts(Clock& clock) : m_clock(clock) {}

RtMidiPorts::~RtMidiPorts() {
    close();
}

bool RtMidiPorts::open(Receiver receiver, QString& report) {
    close();
    const QString wanted = qEnvironmentVariable("PIANO_MIDI_API").trimmed().toLower();
    std::vector<System> systems;
    if (wanted.isEmpty())
        systems = {System::Alsa, System::Jack};
    else if (wanted == QLatin1String("alsa"))
        systems = {System::Alsa};
    else if (wanted == QLatin1String("jack"))
        systems = {System::Jack};
    else if (wanted == QLatin1String("none")) {
        report = QStringLiteral("switched off (PIANO_MIDI_API=none)");
        return false;
    } else {
        report =
            QStringLiteral("PIANO_MIDI_API=%1 names no MIDI system (alsa, jack or none)").arg(wanted);
        return false;
    }

    m_inbox = std::make_unique<MidiInbox>(m_clock, std::move(receiver));
    QStringList failures;
    for (const System system : systems) {
        std::string error;
        if (openOn(system, error)) {
            report =
                QStringLiteral("ports \"%1\" open on %2")
                    .arg(QLatin1String(kPortName), QLatin1String(nameOf(system == System::Jack)));
            return true;
        }
        failures << QString::fromStdString(error);
    }
    m_inbox.reset();
    report = failures.join(QStringLiteral(", "));
    return false;
}

bool RtMidiPorts::openOn(System system, std::string& error) {
    const bool jack = system == System::Jack;
    if (jack ? !jackServerThere(error) : !alsaSequencerThere(error)) return false;
    const RtMidi::Api api = jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
    std::string failure;
    try {
        in = std::make_unique<RtMidiIn>(api, kPortName);
        in->setErrorCallback(collectError, &failure);
        // Only short messages are the piano's: no system exclusive, clock or sensing.
        in->ignoreTypes(true, true, true);
        in->setCallback(onInput, m_inbox.get());
        if (failure.empty()) in->openVirtualPort(kPortName);
        if (failure.empty()) {
            out = std::make_unique<RtMidiOut>(api, kPortName);
            out->setErrorCallback(collectError, &failure);
            out->openVirtualPort(kPortName);
        }
    } catch (const RtMidiError& e) {
        if (failure.empty()) failure = e.getMessage();
    }
    // failure lives on this stack only: later complaints go to the log.
    if (in) in->setErrorCallback(logError, nullptr);
    if (out) out->setErrorCallback(logError, nullptr);
    if (!failure.empty()) {
        error = std::string(nameOf(jack)) + ": " + failure;
        return false;
    }
    m_in = std::move(in);
    m_out = std::move(out);
    return true;
}

void RtMidiPorts::send(const MidiMessage& message) {
    if (!m_out) return;
    const unsigned char bytes[3] = {message.status(), message.data1(), message.data2()};
    // Program change and channel pressure carry one data byte, the others two.
    const std::uint8_t kind = message.kind();
    const std::size_t size = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    try {
        m_out->sendMessage(bytes, size);
    } catch (const RtMidiError& e) {
        logError(e.getType(), e.getMessage(), nullptr);
    }
}

void RtMidiPorts::close() {
    // The input first: once it is gone its thread delivers nothing, and the inbox can go.
    m_in.reset();
    m_out.reset();
    if (m_inbox) m_inbox->close();
    m_inbox.reset();
}
