/*
 * Environment-driven output for scripts that drive the program. A geometry file is rewritten
 * shortly after window events, and also every 250 ms. A state file with the named controls'
 * contents is rewritten every 200 ms. An optional switch prints "shown" and quits once the window
 * first appears. Both files are written through QSaveFile, so a reader sees either the old content
 * or the new content in full.
 */
#include "ui/Diagnostics.h"

#include <QApplication>
#include <QEvent>
#include <QSaveFile>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "ui/MainWindow.h"

namespace {

// Every named control of every visible top-level window (the main window first, then
// dialogs and the toast), and each tab of the page control as "tab:<index>".
void WriteGeometry(const MainWindow& window, const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit(). If opening
    // fails, the old file stays untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&file);
    auto line = [&out](const QString& name, QPoint at, QSize size, bool visible) {
        out << name << ' ' << at.x() << ' ' << at.y() << ' ' << size.width() << ' '
            << size.height() << ' ' << (visible ? 1 : 0) << '\n';
    };
    // The main window always comes first, even when hidden. Other top-level windows are listed
    // only while visible.
    QList<const QWidget*> tops{&window};
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible()) tops.append(w);
    for (const QWidget* top : tops) {
        QList<const QWidget*> widgets{top};
        for (const QWidget* w : top->findChildren<QWidget*>())
            if (!w->objectName().isEmpty()) widgets.append(w);
        // The top window itself is written only when it has a name. findChildren searches all
        // levels, so nested controls are included too.
        for (const QWidget* w : widgets)
            if (!w->objectName().isEmpty())
                line(w->objectName(), w->mapToGlobal(QPoint(0, 0)), w->size(), w->isVisible());
    }
    // Only the first tab bar found under the window is listed. Its tab rectangles are mapped from
    // bar coordinates to screen coordinates, and every tab is given the bar's visibility.
    if (const auto* tabs = window.findChild<QTabBar*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = tabs->tabRect(i);
            line(QStringLiteral("tab:%1").arg(i), tabs->mapToGlobal(r.topLeft()), r.size(),
                 tabs->isVisible());
        }
    }
    out.flush();
    file.commit();
}

// What the named controls of all visible windows show: one "name<TAB>value" line each,
// with line breaks in the value written as \n. Lets scripts read the log, the progress
// bar, check boxes and edits without reading pixels.
void WriteState(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&file);
    auto line = [&out](const QObject* w, QString value) {
        // Backslashes are doubled first, so that a real line break ("\n") can be told apart from a
        // backslash followed by n in the text (written "\\n").
        value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
        value.replace(u'\r', QStringLiteral("\\r"));
        out << w->objectName() << '\t' << value << '\n';
    };
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty()) continue;
            // The first matching type wins. Buttons that are not checkable, and widgets of any
            // other type, write no line.
            if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
                line(w, e->toPlainText());
            else if (const auto* l = qobject_cast<const QLineEdit*>(w))
                line(w, l->text());
            else if (const auto* lb = qobject_cast<const QLabel*>(w))
                line(w, lb->text());
            else if (const auto* p = qobject_cast<const QProgressBar*>(w))
                line(w, QString::number(p->value()));
            else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
                line(w, b->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
            else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
                QStringList items;
                for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
                // For example, items a, b, c with row 1 current give "a|b|c @1". With no current
                // row the suffix is " @-1".
                line(w, items.join(u'|') + QStringLiteral(" @") + QString::number(list->currentRow()));
            }
        }
    }
    out.flush();
    file.commit();
}

// Rewrites the file a moment after the window last moved, was arranged or changed page.
class GeometryWriter : public QObject {
public:
    // The writer is parented to the window, so it goes when the window goes. The path is moved
    // into the timer's lambda.
    GeometryWriter(MainWindow& window, QString path) : QObject(&window), m_window(window) {
        m_timer.setSingleShot(true);
        // Each event restarts the single-shot timer, so a burst of moves produces one write, 50 ms
        // after the last of them.
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this,
                [this, path = std::move(path)] { WriteGeometry(m_window, path); });
        connect(&window, &MainWindow::arranged, &m_timer, qOverload<>(&QTimer::start));
        if (auto* tabs = window.findChild<QTabBar*>())
            connect(tabs, &QTabBar::currentChanged, &m_timer, qOverload<>(&QTimer::start));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Show ||
            event->type() == QEvent::WindowStateChange)
            m_timer.start();
        // Returning false lets every event carry on to the window unchanged.
        return false;
    }

private:
    MainWindow& m_window;
    QTimer m_timer;
};

}  // namespace

void installDiagnostics(MainWindow& window) {
    const QString geometryFile = qEnvironmentVariable("PIANO_GEOMETRY_FILE");
    if (!geometryFile.isEmpty()) {
        // The window owns the writer through its parent, so the pointer is not kept.
        new GeometryWriter(window, geometryFile);
        // Dialogs and the toast come and go without the main window noticing: refresh
        // the file a few times a second as well.
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window,
                         [&window, geometryFile] { WriteGeometry(window, geometryFile); });
        poll->start(250);
    }
    const QString stateFile = qEnvironmentVariable("PIANO_STATE_FILE");
    if (!stateFile.isEmpty()) {
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [stateFile] { WriteState(stateFile); });
        poll->start(200);
    }

    // An unset or non-numeric variable reads as 0, which leaves the switch off.
    if (qEnvironmentVariableIntValue("PIANO_QUIT_WHEN_SHOWN") != 0) {
        QObject::connect(&window, &MainWindow::firstShown, &window, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            // The quit is queued, so the signal handling that is running now finishes first.
            QTimer::singleShot(0, qApp, &QApplication::quit);
        });
    }
}
