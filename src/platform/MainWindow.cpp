/*
 * Builds the window's two pages and registers every named control in one hash, so View calls and
 * the command wiring find controls by name. Window and key events go to the attached controller
 * and are dropped while none is attached. attach(nullptr) also cuts every held command connection.
 * View calls only change what is shown, and ToPixels rounds edges so adjacent keys tile exactly.
 */
#include "platform/MainWindow.h"

#include <QApplication>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <cmath>

#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyDesign.h"
#include "app/MainForm.h"
#include "platform/Icons.h"
#include "platform/KeyWidget.h"
#include "platform/TabControl.h"
#include "ui/ConnectionPage.h"

namespace {
// Layout units to whole pixels. Edges are rounded, not sizes, so neighbours that share an
// edge in layout units share it on screen too: no gaps, no overlaps between keys.
QRect ToPixels(double x, double y, double w, double h) {
    // For example, x 10.4 and w 10.4 give left 10, right lround(20.8) = 21 and width 11; a
    // neighbour at x 20.8 starts at 21, so there is no gap.
    const int left = int(std::lround(x)), top = int(std::lround(y));
    const int right = int(std::lround(x + w)), bottom = int(std::lround(y + h));
    // max keeps the width and height at zero when w or h is negative.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
// The label's text size at scale 1.
constexpr double kLabelPixelSize = 12;
}  // namespace

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Piano"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/piano.svg")));
    // The design's client size; the window opens maximised.
    resize(422, 652);

    m_tabs = named(new TabControl(int(WindowLayout::TabHeight), this), QStringLiteral("tcMain"));
    QWidget* connection = m_tabs->addPage(QStringLiteral("tiConnectiion"), QStringLiteral("Connection"));
    QWidget* program = m_tabs->addPage(QStringLiteral("tiProgram"), QStringLiteral("Program"));
    m_controls.insert(connection->objectName(), connection);
    m_controls.insert(program->objectName(), program);
    // The page builds its children before the loop below collects them, so each named child is
    // registered; a repeated name overwrites the earlier entry.
    m_connectionPage = new ConnectionPage(connection);
    // Its controls are found by name like the window's own (setControlVisible, the
    // arrangement).
    for (QWidget* w : connection->findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) m_controls.insert(w->objectName(), w);
    buildProgramPage(program);
}

// Cutting the held commands first means no handler reaches a controller while the window is being
// destroyed.
MainWindow::~MainWindow() { attach(nullptr); }

void MainWindow::attach(TMainForm* form) {
    if (!form) {
        // Only nullptr disconnects; attaching another form leaves the existing commands connected.
        for (const QMetaObject::Connection& c : m_commands) disconnect(c);
        m_commands.clear();
    }
    m_form = form;
}

void MainWindow::onClicked(const QString& name, std::function<void()> handler) {
    // An unknown name, or a control that is not a button, connects nothing and reports nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(control(name)))
        m_commands.push_back(connect(button, &QAbstractButton::clicked, this,
                                     [handler = std::move(handler)] { handler(); }));
}

void MainWindow::onToggled(const QString& name, std::function<void(bool)> handler) {
    // For auto-exclusive radio buttons, toggled fires for both the button losing the check and the
    // one gaining it, so one change calls two handlers.
    if (auto* button = qobject_cast<QAbstractButton*>(control(name)))
        m_commands.push_back(connect(button, &QAbstractButton::toggled, this,
                                     [handler = std::move(handler)](bool on) { handler(on); }));
}

void MainWindow::holdCommands(const QList<QMetaObject::Connection>& connections) {
    m_commands.insert(m_commands.end(), connections.begin(), connections.end());
}

KeyWidget* MainWindow::key(int keyId) const {
    // Out-of-range ids such as -1 or 48 give nullptr, which makes the View calls that use them do
    // nothing.
    return keyId >= 0 && keyId < int(m_keys.size()) ? m_keys[std::size_t(keyId)] : nullptr;
}

QWidget* MainWindow::control(const QString& name) const { return m_controls.value(name); }

void MainWindow::connectKey(KeyWidget* key) {
    const bool black = key->isBlack();
    // black is captured once, so each key stays on the black or the white handler family; every
    // event is dropped while no form is attached.
    connect(key, &KeyWidget::pressed, this, [this, black](int id) {
        if (m_form) black ? m_form->BlackKeyMouseDown(id) : m_form->WhiteKeyMouseDown(id);
    });
    connect(key, &KeyWidget::moved, this, [this, black](int id, bool ctrl) {
        if (m_form) black ? m_form->BlackKeyMouseMove(id, ctrl) : m_form->WhiteKeyMouseMove(id, ctrl);
    });
    connect(key, &KeyWidget::released, this, [this, black](int id) {
        if (m_form) black ? m_form->BlackKeyMouseUp(id) : m_form->WhiteKeyMouseUp(id);
    });
    connect(key, &KeyWidget::entered, this, [this, black](int id) {
        if (m_form) black ? m_form->BlackKeyMouseEnter(id) : m_form->WhiteKeyMouseEnter(id);
    });
    connect(key, &KeyWidget::left, this, [this, black](int id) {
        if (m_form) black ? m_form->BlackKeyMouseLeave(id) : m_form->WhiteKeyMouseLeave(id);
    });
}

// --- window events ------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_form) m_form->FormResize(width(), height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    // The controller may clear canClose to keep the window open; with no controller attached, the
    // close goes through.
    if (m_form) m_form->FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// Notes sound on the release of a key, never on its press; a key held down repeats its
// press and release in pairs, which must not strike again before it is really let go.
void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // Letters typed into a text field (the command line, a dialog's edit) are text, not
    // notes: only keys released while no editable field has the focus strike.
    const QWidget* focus = QApplication::focusWidget();
    // Widgets with input methods enabled, such as line and text edits, count as typing.
    const bool typing = focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
    // These events go to the base class, so default handling still sees them.
    if (event->isAutoRepeat() || !m_form || typing) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const QString text = event->text();
    // A key whose text is not exactly one character, such as Shift on its own, is accepted without
    // reaching the controller.
    if (text.size() == 1) m_form->FormKeyUp(text.front(), event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // m_painted limits this to the first paint; the zero-delay timer emits firstShown once
    // painting has returned to the event loop.
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &MainWindow::firstShown);
    }
}

// --- View: pages, controls, keys ----------------------------------------------------------

void MainWindow::selectPage(int index) { m_tabs->setCurrentIndex(index); }

int MainWindow::activePage() const { return m_tabs->currentIndex(); }

void MainWindow::setControlVisible(const QString& name, bool visible) {
    if (QWidget* w = control(name)) w->setVisible(visible);
}

void MainWindow::setButtonIcon(const QString& name, int imageIndex) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(name))) {
        button->setIcon(ImageListIcon(imageIndex));
        // The index is also stored as the imageIndex property, so it can be read back from the
        // button.
        button->setProperty("imageIndex", imageIndex);
    }
}

void MainWindow::setKeyColor(int keyId, TAlphaColor color) {
    if (KeyWidget* k = key(keyId)) k->setColor(color);
}

void MainWindow::setKeyBounds(int keyId, float x, float y, float width, float height) {
    if (KeyWidget* k = key(keyId)) k->setGeometry(ToPixels(x, y, width, height));
}

void MainWindow::setLabelPlacement(int row, float x, float y, float scale) {
    // Rows outside 0 to 3 are ignored.
    if (row < 0 || row >= int(m_labels.size())) return;
    QLabel* label = m_labels[std::size_t(row)];
    label->setGeometry(ToPixels(x, y, KeyDesign::LabelWidth * scale, KeyDesign::LabelHeight * scale));
    QFont font = label->font();
    // For example, scale 1.5 gives 18 px; max keeps very small scales at 1 px.
    font.setPixelSize(std::max(1, int(std::lround(kLabelPixelSize * scale))));
    label->setFont(font);
}

void MainWindow::applyArrangement(const TArrangement& arrangement) {
    // Placements that name an unknown control are skipped.
    for (const TPlacement& p : arrangement.Placements)
        if (QWidget* w = control(p.Name))
            w->setGeometry(ToPixels(p.Bounds.x(), p.Bounds.y(), p.Bounds.width(), p.Bounds.height()));
    m_progress->setOrientation(arrangement.Landscape ? Qt::Vertical : Qt::Horizontal);
    // Emitted after all geometry is set, so listeners see the final layout.
    emit arranged();
}

// Rounded to the nearest whole value, so 42.6 shows as 43.
void MainWindow::setProgress(double value) { m_progress->setValue(int(std::lround(value))); }
