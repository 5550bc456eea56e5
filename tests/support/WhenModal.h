#pragma once

// Scripts for modal dialogs in widget tests: the call that shows a dialog blocks until it
// closes, so the script runs from the event loop once the dialog is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs script on the next modal dialog that comes up. A dialog the script leaves open is
// closed after a few seconds, so a fault fails the test instead of hanging it.
inline void whenModal(std::function<void(QWidget*)> script, QWidget* notThis = nullptr) {
    QTimer::singleShot(10, [script, notThis = QPointer<QWidget>(notThis)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == notThis) {
            whenModal(script, notThis);
            return;
        }
        script(w);
        QTimer::singleShot(3000, w, [dialog = QPointer<QWidget>(w)] {
            if (!dialog || !dialog->isVisible()) return;
            ADD_FAILURE() << "the dialog " << dialog->objectName().toStdString() << " is still open";
            dialog->close();
        });
    });
}

// The child of dialog with that objectName, or a test failure.
template <typename T>
T* control(QWidget* dialog, const char* name) {
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
}
