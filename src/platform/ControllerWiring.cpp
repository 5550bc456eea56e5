#include "platform/ControllerWiring.h"

#include "app/MainForm.h"
#include "platform/MainWindow.h"

void wireController(MainWindow& window, TMainForm& form) {
    // Resize, close, key release and the 48 keys' mouse events.
    window.attach(&form);

    // The command controls of each feature follow, connected by name with
    // window.onClicked() and window.onToggled(); they last until window.attach(nullptr).

    // Recording and playback. Each tempo button reports every change of its selection,
    // the one losing it first, so the factor ends at the selected button's. The progress
    // bar is the window's own (View::setProgress).
    window.onClicked(QStringLiteral("sbRecord"), [&form] { form.sbRecordClick(); });
    window.onClicked(QStringLiteral("sbClear"), [&form] { form.sbClearClick(); });
    window.onClicked(QStringLiteral("sbPlayMusic"), [&form] { form.sbPlayMusicClick(); });
    window.onToggled(QStringLiteral("rbSlow"), [&form](bool) { form.rbSlowChange(0); });
    window.onToggled(QStringLiteral("rbNormal"), [&form](bool) { form.rbSlowChange(1); });
    window.onToggled(QStringLiteral("rbFast"), [&form](bool) { form.rbSlowChange(2); });

    // Tone files: the program's file browser, then the load or the song-name prompt.
    window.onClicked(QStringLiteral("sbLoadMtf"), [&form] { form.sbLoadMtfClick(); });
    window.onClicked(QStringLiteral("sbSaveMtf"), [&form] { form.sbSaveMtfClick(); });
}
