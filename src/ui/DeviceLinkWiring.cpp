/*
 * Ties the Connection page's controls, the optional transfer Cancel button and the optional
 * Program Send button to DeviceLink actions. Each connection uses the page as its context, so it
 * ends when the page is destroyed. The lambdas hold the link by reference, which is why the
 * connections are returned for cutting. The serial hand-over posts each worker step to the
 * application's event loop.
 */
#include "ui/DeviceLinkWiring.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>

#include "app/devicelink/DeviceLink.h"
#include "device/SerialPortManager.h"
#include "ui/ConnectionPage.h"
#include "ui/TransferStrip.h"

QList<QMetaObject::Connection> wireDeviceLink(ConnectionPage& page,
                                              QAbstractButton* programSendButton,
                                              DeviceLink& link) {
    // With &page as the context object, Qt drops these connections together with the page. The
    // link itself is only captured by reference.
    QList<QMetaObject::Connection> connections{
        QObject::connect(page.discoverButton(), &QToolButton::clicked, &page,
                         [&link] { link.discover(); }),
        QObject::connect(page.connectButton(), &QToolButton::clicked, &page,
                         [&link] { link.connectSelected(); }),
        QObject::connect(page.sendCommandButton(), &QToolButton::clicked, &page,
                         [&link] { link.sendCommand(); }),
        // Enter in the command line sends it, as the button does.
        QObject::connect(page.commandEdit(), &QLineEdit::returnPressed, &page,
                         [&link] { link.sendCommand(); }),
        QObject::connect(page.clearButton(), &QToolButton::clicked, &page,
                         [&link] { link.clearLog(); }),
        QObject::connect(page.receiveBox(), &QCheckBox::toggled, &page,
                         [&link](bool) { link.receiveChanged(); }),
    };
    // The strip is looked up once, now, so a strip set on the page later stays unconnected.
    if (TransferStrip* strip = page.transferStrip())
        connections.append(QObject::connect(strip->cancelButton(), &QToolButton::clicked, &page,
                                            [&link] { link.cancelTransfer(); }));
    if (programSendButton)
        connections.append(QObject::connect(programSendButton, &QAbstractButton::clicked, &page,
                                            [&link] { link.sendTones(); }));
    return connections;
}

void wireSerialHandOver(SerialPortManager& ports) {
    ports.setUiHandOver([](std::function<void()> step) {
        // A queued call runs later on qApp's thread, and invokeMethod returns at once without
        // waiting for the step to finish.
        QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection);
    });
}
