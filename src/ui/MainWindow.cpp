#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QTimer>

#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyGeometry.h"
#include "ui/ConnectionPage.h"
#include "ui/KeyWidget.h"
#include "ui/Pixels.h"
#include "ui/ProgramPage.h"
#include "ui/TabControl.h"

namespace {
// The design's client size; the window opens maximised.
constexpr int kDesignWidth = 422;
constexpr int kDesignHeight = 652;
}  // namespace

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Piano"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/piano.svg")));
    resize(kDesignWidth, kDesignHeight);
    // Smaller, the tempo buttons would lie over the commands and keys would be cut off.
    setMinimumSize(WindowLayout::MinimumWindowSize());

    m_tabs = new TabControl(int(WindowLayout::TabHeight), this);
    m_tabs->setObjectName(QStringLiteral("tcMain"));
    QWidget* connection = m_tabs->addPage(QStringLiteral("tiConnectiion"), QStringLiteral("Connection"));
    QWidget* program = m_tabs->addPage(QStringLiteral("tiProgram"), QStringLiteral("Program"));
    m_connection = new ConnectionPage(connection);
    m_program = new ProgramPage(program);

    m_named.insert(m_tabs->objectName(), m_tabs);
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) m_named.insert(w->objectName(), w);

    // The keys fit the design size until the first resize arrives.
    arrange(kDesignWidth, kDesignHeight);
}

MainWindow::~MainWindow() = default;

KeyWidget* MainWindow::key(int keyId) const { return m_program->key(keyId); }

QWidget* MainWindow::control(const QString& name) const { return m_named.value(name); }

void MainWindow::selectPage(Page page) { m_tabs->setCurrentIndex(int(page)); }

PageView::Page MainWindow::activePage() const { return Page(m_tabs->currentIndex()); }

void MainWindow::arrange(int width, int height) {
    const bool landscape = WindowLayout::IsLandscape(width, height);
    // The keys are fitted to the key area of the arrangement being made, so they are sized
    // for the right shape when the window turns between portrait and landscape.
    const QSizeF area = WindowLayout::KeyAreaSize(width, height, landscape);
    const KeyGeometry keys = KeyGeometry::fit(area, width < height);
    m_program->placeKeys(keys);
    const Arrangement arrangement =
        WindowLayout::Arrange(width, height, landscape, keys.whiteWidth(), keys.whiteHeight());
    for (const Placement& p : arrangement.placements())
        if (QWidget* w = control(p.name())) w->setGeometry(toPixels(p.bounds()));
    m_program->setLandscape(arrangement.landscape());
    emit arranged();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    emit closeRequested();
    event->accept();
}

// Notes sound on the release of a key, never on its press; a key held down repeats its
// press and release in pairs, which must not strike again before it is really let go.
void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // Letters typed into a text field (the command line, a dialog's edit) are text, not
    // notes: only keys released while no editable field has the focus strike.
    const QWidget* focus = QApplication::focusWidget();
    const bool typing = focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
    // A letter pressed or released with Alt, Ctrl or Meta is a shortcut, not a note. The
    // press decides as well: the modifier is often let go before the letter.
    const bool pressedAsShortcut = !event->isAutoRepeat() && m_shortcutKeys.remove(event->key());
    if (event->isAutoRepeat() || typing) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const bool shortcut = pressedAsShortcut || isShortcut(event->modifiers());
    const QString text = event->text();
    if (text.size() == 1 && !shortcut) emit characterReleased(text.front());
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() && isShortcut(event->modifiers())) m_shortcutKeys.insert(event->key());
    QWidget::keyPressEvent(event);
}

bool MainWindow::isShortcut(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &MainWindow::firstShown);
    }
}
