#pragma once

#include <QHash>
#include <functional>
#include <QSet>
#include <QWidget>

#include "app/ports/PageView.h"

class ConnectionPage;
class KeyWidget;
class ProgramPage;
class TabControl;

// The program's one window: the "Connection" and "Program" pages in a tab control, every
// control named as the scripts know it (objectName). It arranges its pages on every
// resize from the design's geometry; everything else it only reports: closing and a
// released key go out as signals, the pages' controls are wired elsewhere.
class MainWindow : public QWidget, public PageView {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    ProgramPage& programPage() { return *m_program; }
    ConnectionPage& connectionPage() { return *m_connection; }
    KeyWidget* key(int keyId) const;
    // A named control of the window, or nullptr (for scripts' diagnostics and tests).
    QWidget* control(const QString& name) const;

    // Places the containers, the keys and the labels for a client of width x height (a
    // resize does it for the window's own size).
    void arrange(int width, int height);

    // Asked before the window closes; false keeps it open (unsaved work the user stays for).
    void setCloseGuard(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }

    // --- PageView ----------------------------------------------------------------------
    void selectPage(Page page) override;
    Page activePage() const override;

signals:
    // The window is closing (the close guard, if any, has agreed).
    void closeRequested();
    // A character key was released while no text field had the focus.
    void characterReleased(QChar character);
    // The window has been painted on screen for the first time.
    void firstShown();
    // An arrangement has just been applied.
    void arranged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> m_mayClose;
    TabControl* m_tabs = nullptr;
    ProgramPage* m_program = nullptr;
    ConnectionPage* m_connection = nullptr;
    static bool isShortcut(Qt::KeyboardModifiers modifiers);

    // Keys pressed with Alt, Ctrl or Meta whose release has not come yet.
    QSet<int> m_shortcutKeys;
    // The named containers the arrangement places, found once.
    QHash<QString, QWidget*> m_named;
    bool m_painted = false;
};
