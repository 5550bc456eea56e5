#pragma once

#include <QTest>

#include "app/Piano.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/PianoSession.h"
#include "ui/QtResources.h"

// The real resources with a Documents folder of its own, so the note recording and saved
// files stay out of the user's.
class TempDocuments : public QtResources {
public:
    explicit TempDocuments(QString folder) : m_folder(std::move(folder)) {}
    QString documentsFolder() override { return m_folder; }

private:
    QString m_folder;
};

// The real program (Qt clock, real dialogs, toast and timers, the window and the piano)
// started as the program starts it and shown on the Program page; shut down in the
// program's order when it goes.
class RealPianoWindow {
public:
    RealPianoWindow() : m_session(std::make_unique<TempDocuments>(docs.path())) {
        m_session.start();
        window().selectPage(PageView::Program);
        window().resize(1000, 640);
        window().show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window()); }

    MainWindow& window() { return m_session.window(); }
    Piano& piano() { return m_session.piano(); }
    PianoSession& session() { return m_session; }

    TempDir docs;

private:
    PianoSession m_session;
};
