#pragma once

#include <QList>
#include <QMetaObject>

class ConnectionPage;
class DeviceLink;
class QAbstractButton;
class SerialPortManager;

// Connects the Connection page's buttons, Receive box and command line (Enter sends), the
// transfer strip's Cancel (when the page has one) and the Program page's Send button (when
// there is one) to the device link. The connections are returned so that the owner can cut them
// before the link goes; otherwise they last as long as the controls.
QList<QMetaObject::Connection> wireDeviceLink(ConnectionPage& page,
                                              QAbstractButton* programSendButton,
                                              DeviceLink& link);

// Lets the serial manager's receive worker run its read steps on the UI thread: posted as
// queued calls, never waited for, so the worker can always be stopped.
void wireSerialHandOver(SerialPortManager& ports);
