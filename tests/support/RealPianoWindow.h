#pragma once

#include <QTest>

#include "app/MainForm.h"
#include "ui/ControllerWiring.h"
#include "ui/MainWindow.h"
#include "ui/QtPlatform.h"
#include "support/TempDir.h"

// The real platform (real dialogs, toast and timers) with a Documents folder of its own,
// so the note recording and saved files stay out of the user's.
class TempDocumentsPlatform : public QtPlatform {
public:
    QString documentsFolder() override { return docs.path(); }
    TempDir docs;
};

// The real window and controller on the real platform, started and shown on the Program
// page; shut down in the program's order when it goes.
struct RealPianoWindow {
    RealPianoWindow() {
        wireController(window, form);
        form.FormCreate();
        window.selectPage(1);
        window.resize(1000, 640);
        window.show();
    }
    ~RealPianoWindow() {
        platform.shutDown();
        window.attach(nullptr);
        form.FormDestroy();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }

    TempDocumentsPlatform platform;
    MainWindow window;
    TMainForm form{window, platform};
};
