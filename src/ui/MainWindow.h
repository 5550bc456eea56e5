#pragma once

#include <QHash>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "app/View.h"

class KeyWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class TMainForm;
class TabControl;

// The program's one window: the "Connection" and "Program" pages with every control
// named as the controller and the scripts know it (objectName), the 48 keys and their
// labels. It decides nothing: its events go to the controller, and the controller sets
// what it shows through View.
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
    void setDeviceList(const QStringList& entries, const QStringList& tooltips) override;
    int deviceCount() const override;
    QString deviceText(int index) const override;
    void setDeviceIndex(int index) override;
    int deviceIndex() const override;
    QString commandText() const override;
    bool receiveChecked() const override;
    void appendLog(const QString& text) override;
    void removeOldestLog(int count) override;
    void clearLog() override;
    void clearDebug() override;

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
    void buildConnectionPage(QWidget* page);  // ConnectionPage.cpp
    void buildProgramPage(QWidget* page);     // ProgramPage.cpp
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
    QListWidget* m_devices = nullptr;
    QPlainTextEdit* m_log = nullptr;
    // Text blocks of each log entry, oldest first: an entry with line breaks spans several.
    std::deque<int> m_logEntryBlocks;
    QPlainTextEdit* m_debug = nullptr;
    QLineEdit* m_command = nullptr;
    QCheckBox* m_receive = nullptr;
    bool m_painted = false;
};
