// The "Program" page: the toolbar with the tone commands and the tempo group, the
// progress bar, and the key area with its four octave rows. Where they sit is decided on
// every resize (the controller's arrangement); here they are only made.
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>

#include "core/keyboard/KeyDesign.h"
#include "ui/Icons.h"
#include "ui/KeyWidget.h"
#include "ui/MainWindow.h"

namespace {
struct Command {
    const char* name;
    int tag;
    const char* text;
    int imageIndex;
    const char* tip;
};
// In toolbar order. The record, play, clear and send buttons carry their design text
// "sbRecord"; only their icons show.
constexpr Command kCommands[] = {
    {"sbRecord", 1, "sbRecord", 11, "Record"},   {"sbPlayMusic", 2, "sbRecord", 9, "Play"},
    {"sbClear", 3, "sbRecord", 14, "Clear"},     {"sbLoadMtf", 4, "Load", 15, "Load"},
    {"sbSaveMtf", 5, "Save", 16, "Save"},        {"sbSend", 6, "sbRecord", 2, "Send"}};

struct Tempo {
    const char* name;
    const char* text;
    int tag;
};
constexpr Tempo kTempi[] = {{"rbSlow", "S", 0}, {"rbNormal", "N", 1}, {"rbFast", "F", 2}};
}  // namespace

void MainWindow::buildProgramPage(QWidget* page) {
    QWidget* toolbar = named(new QWidget(page), QStringLiteral("tlbarPiano"));
    for (const Command& c : kCommands) {
        auto* button = named(new QToolButton(toolbar), QString::fromLatin1(c.name));
        button->setProperty("tag", c.tag);
        button->setText(QString::fromLatin1(c.text));
        button->setToolTip(QString::fromLatin1(c.tip));
        button->setProperty("imageIndex", c.imageIndex);
        button->setIcon(ImageListIcon(c.imageIndex));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
    }
    QWidget* tempo = named(new QWidget(toolbar), QStringLiteral("loTlbarRight"));
    tempo->setProperty("tag", -1);
    for (const Tempo& t : kTempi) {
        auto* radio = named(new QRadioButton(QString::fromLatin1(t.text), tempo), QString::fromLatin1(t.name));
        radio->setProperty("tag", t.tag);
    }
    static_cast<QRadioButton*>(control(QStringLiteral("rbNormal")))->setChecked(true);

    m_progress = named(new QProgressBar(page), QStringLiteral("prsbarPlay"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    QWidget* keys = named(new QWidget(page), QStringLiteral("loPianos"));
    QWidget* upper = named(new QWidget(keys), QStringLiteral("loPiano34"));
    QWidget* lower = named(new QWidget(keys), QStringLiteral("loPiano12"));
    const std::pair<QWidget*, int> rows[] = {{upper, 3}, {upper, 2}, {lower, 1}, {lower, 0}};
    for (const auto& [pair, r] : rows)
        buildKeyRow(named(new QWidget(pair), QString::fromLatin1(KeyDesign::RowNames[std::size_t(r)])), r);
}

// White keys first, then the label, then the black keys: each lies above what it
// overlaps, so a black key is drawn over the white keys and gets the mouse first. The
// label lets the mouse through to its key.
void MainWindow::buildKeyRow(QWidget* row, int r) {
    const int first = r * KeyDesign::KeysPerRow;
    for (int s : KeyDesign::WhiteSemitones) {
        auto* key = new KeyWidget(first + s, false, row);
        m_keys[std::size_t(first + s)] = key;
        m_controls.insert(key->objectName(), key);
        connectKey(key);
    }
    auto* label = named(new QLabel(QString::fromLatin1(KeyDesign::LabelTexts[std::size_t(r)]), row),
                        QString::fromLatin1(KeyDesign::LabelNames[std::size_t(r)]));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(int(KeyDesign::LabelX), int(KeyDesign::LabelY), int(KeyDesign::LabelWidth),
                       int(KeyDesign::LabelHeight));
    m_labels[std::size_t(r)] = label;
    for (int s : KeyDesign::BlackSemitones) {
        auto* key = new KeyWidget(first + s, true, row);
        m_keys[std::size_t(first + s)] = key;
        m_controls.insert(key->objectName(), key);
        connectKey(key);
    }
}
