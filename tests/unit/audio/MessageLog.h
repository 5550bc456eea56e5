#pragma once

#include <QMessageLogContext>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings Qt logs while it lives (the player reports trouble in one line).
class MessageLog {
public:
    MessageLog() {
        lines().clear();
        m_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler m_previous;
};
