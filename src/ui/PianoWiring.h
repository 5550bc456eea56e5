#pragma once

#include <QList>
#include <QObject>

class MainWindow;
class Piano;

// Connects the window's controls and events to the piano's parts, by member-function
// pointers, so a control that is not there does not compile. Every connection lasts as
// long as this object: destroying it lets go of the parts before they shut down.
class PianoWiring {
public:
    PianoWiring(MainWindow& window, Piano& piano);
    ~PianoWiring();
    PianoWiring(const PianoWiring&) = delete;
    PianoWiring& operator=(const PianoWiring&) = delete;

private:
    MainWindow& m_window;
    QObject m_context;
    QList<QMetaObject::Connection> m_deviceLink;
};
