#pragma once

class MainWindow;
class TMainForm;

// Connects the controller to the window: the window's own events and the keys, and every
// command control by its name. The device link is wired on its own (ui/DeviceLinkWiring.h).
void wireController(MainWindow& window, TMainForm& form);
