#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/View.h"

class ConnectionPage;
class KeyWidget;
class QLabel;
class QProgressBar;
class TMainForm;
class TabControl;

// The program's one window: the "Connection" and "Program" pages with every control
// named as the controller and the scripts know it (objectName), the 48 keys and their
// labels. It decides nothing: its events go to the controller, and the controller sets
// what it shows through View; the Connection page is the device link's.
class MainWindow : public QWidget, public View {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Hands the window's own events (resize, close, key release, the keys' mouse) to
    // form. nullptr lets go of the controller and of every command connected below, so
    // nothing reaches a controller that is gone.
    void attach(TMainForm* form);
    TMainForm* controller() const { return m_form; }

    // Connects a button's click, or a check or radio button's change, to a controller
    // handler until attach(nullptr). The control is found by its name.
    void onClicked(const QString& name, std::function<void()> handler);
    void onToggled(const QString& name, std::function<void(bool checked)> handler);
    // Keeps connections made elsewhere (a page's typed wiring) until attach(nullptr).
    void holdCommands(const QList<QMetaObject::Connection>& connections);

    ConnectionPage& connectionPage() const { return *m_connectionPage; }

    KeyWidget* key(int keyId) const;
    // A named control of the window, or nullptr.
    QWidget* control(const QString& name) const;

    // --- View ---------------------------------------------------------------------------
    void selectPage(int index) override;
    int activePage() const override;
    void setControlVisible(const QString& name, bool visible) override;
    void setButtonIcon(const QString& name, int imageIndex) override;
    void setKeyColor(int keyId, TAlphaColor color) override;
    void setKeyBounds(int keyId, float x, float y, float width, float height) override;
    void setLabelPlacement(int row, float x, float y, float scale) override;
    void applyArrangement(const TArrangement& arrangement) override;
    void setProgress(double value) override;

signals:
    // The window has been painted on screen for the first time.
    void firstShown();
    // An arrangement has just been applied.
    void arranged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildProgramPage(QWidget* page);  // ProgramPage.cpp
    void buildKeyRow(QWidget* row, int rowIndex);
    void connectKey(KeyWidget* key);
    // Remembers a control under its name, which it also gets as objectName.
    template <typename W>
    W* named(W* widget, const QString& name) {
        widget->setObjectName(name);
        m_controls.insert(name, widget);
        return widget;
    }

    TMainForm* m_form = nullptr;
    std::vector<QMetaObject::Connection> m_commands;
    QHash<QString, QWidget*> m_controls;
    TabControl* m_tabs = nullptr;
    std::array<KeyWidget*, 48> m_keys{};
    std::array<QLabel*, 4> m_labels{};
    QProgressBar* m_progress = nullptr;
    ConnectionPage* m_connectionPage = nullptr;
    bool m_painted = false;
};
