#pragma once

class MainWindow;
class TMainForm;
class TWinComportManager;

// Connects the controller to the window: the window's own events and the keys, and every
// command control by its name.
void wireController(MainWindow& window, TMainForm& form);

// The Connection page's buttons and Receive box, and the Program page's Send.
void wireDeviceLink(MainWindow& window, TMainForm& form);

// Lets the serial manager's receive worker run its read steps on the UI thread: posted as
// queued calls, never waited for, so the worker can always be stopped.
void wireSerialHandOver(TWinComportManager& manager);
