#include "platform/ControllerWiring.h"

#include "app/MainForm.h"
#include "platform/MainWindow.h"

void wireController(MainWindow& window, TMainForm& form) {
    // Resize, close, key release and the 48 keys' mouse events.
    window.attach(&form);

    // The command controls of each feature follow, connected by name with
    // window.onClicked() and window.onToggled(); they last until window.attach(nullptr).
}
