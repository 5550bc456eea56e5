#include "ui/PianoWiring.h"

#include <QRadioButton>
#include <QToolButton>

#include "app/Piano.h"
#include "app/keyboard/KeyInput.h"
#include "app/playback/Playback.h"
#include "app/tonefiles/ToneFileCommands.h"
#include "app/tones/Recorder.h"
#include "core/keyboard/KeyDesign.h"
#include "ui/ConnectionPage.h"
#include "ui/DeviceLinkWiring.h"
#include "ui/KeyWidget.h"
#include "ui/MainWindow.h"
#include "ui/ProgramPage.h"

PianoWiring::PianoWiring(MainWindow& window, Piano& piano) : m_window(window) {
    QObject* context = &m_context;
    KeyInput& keys = piano.keys();
    ProgramPage& program = window.programPage();

    // The window's own events and the 48 keys' mouse.
    window.setCloseGuard([&piano] { return piano.mayClose(); });
    QObject::connect(&window, &MainWindow::closeRequested, context, [&piano] { piano.closeRequested(); });
    QObject::connect(&window, &MainWindow::characterReleased, context,
                     [&keys](QChar c) { keys.letterReleased(c); });
    for (int keyId = 0; keyId < KeyDesign::KeyCount; ++keyId) {
        KeyWidget* key = program.key(keyId);
        QObject::connect(key, &KeyWidget::pressed, context, [&keys](int id) { keys.mouseDown(id); });
        QObject::connect(key, &KeyWidget::moved, context, [&keys](int id, bool ctrl) { keys.mouseMove(id, ctrl); });
        QObject::connect(key, &KeyWidget::released, context, [&keys](int id) { keys.mouseUp(id); });
        QObject::connect(key, &KeyWidget::entered, context, [&keys](int id) { keys.mouseEnter(id); });
        QObject::connect(key, &KeyWidget::left, context, [&keys](int id) { keys.mouseLeave(id); });
    }

    // Recording and playback. Each tempo button reports every change of its selection,
    // the one losing it first, so the tempo ends at the selected button's.
    Recorder& recorder = piano.recorder();
    Playback& playback = piano.playback();
    QObject::connect(program.recordButton(), &QToolButton::clicked, context, [&recorder] { recorder.toggleRecording(); });
    QObject::connect(program.clearButton(), &QToolButton::clicked, context, [&recorder] { recorder.askClear(); });
    QObject::connect(program.playButton(), &QToolButton::clicked, context, [&playback] { playback.togglePlay(); });
    for (int choice = 0; choice < 3; ++choice)
        QObject::connect(program.tempoButton(choice), &QRadioButton::toggled, context,
                         [&playback, choice](bool) { playback.chooseTempo(choice); });

    // Tone files: the program's file browser, then the load or the song-name prompt.
    ToneFileCommands& files = piano.toneFiles();
    QObject::connect(program.loadButton(), &QToolButton::clicked, context, [&files] { files.load(); });
    QObject::connect(program.saveButton(), &QToolButton::clicked, context, [&files] { files.save(); });

    // The device link: the Connection page and the Program page's Send.
    m_deviceLink = wireDeviceLink(window.connectionPage(), program.sendButton(), piano.deviceLink());
}

PianoWiring::~PianoWiring() {
    m_window.setCloseGuard(nullptr);
    for (const QMetaObject::Connection& c : m_deviceLink) QObject::disconnect(c);
}
