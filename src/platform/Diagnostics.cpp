/*
 * Adds two hooks, each switched on by an environment variable. PIANO_GEOMETRY_FILE creates a
 * writer, owned by the window, that dumps every named widget's screen rectangle once the window
 * settles. PIANO_QUIT_WHEN_SHOWN prints "shown" and quits after the first paint.
 */
#include "platform/Diagnostics.h"

#include <QApplication>
#include <QEvent>
#include <QSaveFile>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "platform/MainWindow.h"

namespace {

// Writes one line per widget: name, global x and y, width, height and 1 or 0 for visible. The
// window comes first and unnamed children are skipped; QSaveFile swaps the file in whole on
// commit.
void WriteGeometry(const MainWindow& window, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&file);
    QList<const QWidget*> widgets{&window};
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) widgets.append(w);
    for (const QWidget* w : widgets) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        out << w->objectName() << ' ' << at.x() << ' ' << at.y() << ' ' << w->width() << ' '
            << w->height() << ' ' << (w->isVisible() ? 1 : 0) << '\n';
    }
    out.flush();
    file.commit();
}

// Rewrites the file a moment after the window last moved, was arranged or changed page.
class GeometryWriter : public QObject {
public:
    GeometryWriter(MainWindow& window, QString path) : QObject(&window), m_window(window) {
        m_timer.setSingleShot(true);
        // Every move, show, state change, arrangement or tab switch restarts the same timer, so a
        // burst of them yields a single write 50 ms after the last one.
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
        // Only watches: returning false lets the event continue to the window.
        return false;
    }

private:
    MainWindow& m_window;
    QTimer m_timer;
};

}  // namespace

void installDiagnostics(MainWindow& window) {
    const QString geometryFile = qEnvironmentVariable("PIANO_GEOMETRY_FILE");
    if (!geometryFile.isEmpty()) new GeometryWriter(window, geometryFile);

    if (qEnvironmentVariableIntValue("PIANO_QUIT_WHEN_SHOWN") != 0) {
        QObject::connect(&window, &MainWindow::firstShown, &window, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            // The zero delay makes quit run from the event loop after this slot has returned.
            QTimer::singleShot(0, qApp, &QApplication::quit);
        });
    }
}
