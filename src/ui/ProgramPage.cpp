/*
 * Builds the Program page's widgets and changes how they look when asked. The toolbar buttons,
 * tempo radios, progress bar and key rows are made once in the constructor and kept in members.
 * The wiring and the window reach these widgets through the getters. Later the window calls
 * placeKeys and setLandscape for layout, and the program's logic calls the ProgramView methods to
 * show key colours, the recording state, progress and play state.
 */
#include "ui/ProgramPage.h"

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyGeometry.h"
#include "ui/Icons.h"
#include "ui/KeyWidget.h"
#include "ui/Pixels.h"

namespace {
// The record and play buttons' pictures in the toolbar image list.
constexpr int kRecordPicture = 11;
constexpr int kRecordingPicture = 12;
constexpr int kPlayPicture = 9;
constexpr int kPausePicture = 10;
// The label's text size at scale 1.
constexpr double kLabelPixelSize = 12;

// Makes an icon-only, auto-raised toolbar button. Its tag and image index are also stored as
// dynamic properties, so both can be read back by name.
QToolButton* commandButton(QWidget* toolbar, const char* name, int tag, const char* text,
                           int imageIndex, const char* tip) {
    auto* button = new QToolButton(toolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", tag);
    button->setText(QString::fromLatin1(text));
    button->setToolTip(QString::fromLatin1(tip));
    button->setProperty("imageIndex", imageIndex);
    button->setIcon(ImageListIcon(imageIndex));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
}  // namespace

ProgramPage::ProgramPage(QWidget* page) : QObject(page) {
    // In toolbar order. The record, play, clear and send buttons carry their design text
    // "sbRecord"; only their icons show.
    using WindowLayout::CommandButtons;
    QWidget* toolbar = named(new QWidget(page), "tlbarPiano");
    m_record = commandButton(toolbar, CommandButtons[0], 1, "sbRecord", kRecordPicture, "Record");
    m_play = commandButton(toolbar, CommandButtons[1], 2, "sbRecord", kPlayPicture, "Play");
    m_clear = commandButton(toolbar, CommandButtons[2], 3, "sbRecord", 14, "Clear");
    m_load = commandButton(toolbar, CommandButtons[3], 4, "Load", 15, "Load");
    m_save = commandButton(toolbar, CommandButtons[4], 5, "Save", 16, "Save");
    m_send = commandButton(toolbar, CommandButtons[5], 6, "sbRecord", 2, "Send");

    QWidget* tempo = named(new QWidget(toolbar), "loTlbarRight");
    tempo->setProperty("tag", -1);
    const char* tempoTexts[] = {"S", "N", "F"};
    for (int t = 0; t < 3; ++t) {
        auto* radio = named(new QRadioButton(QString::fromLatin1(tempoTexts[t]), tempo),
                            WindowLayout::TempoButtons[std::size_t(t)]);
        radio->setProperty("tag", t);
        m_tempo[std::size_t(t)] = radio;
    }
    // The middle choice, N, starts selected. The three radios share a parent, so Qt keeps only one
    // of them checked.
    m_tempo[1]->setChecked(true);

    m_progress = named(new QProgressBar(page), "prsbarPlay");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    QWidget* keys = named(new QWidget(page), "loPianos");
    QWidget* upper = named(new QWidget(keys), "loPiano34");
    QWidget* lower = named(new QWidget(keys), "loPiano12");
    // Rows 3 and 2 go into the upper container and rows 1 and 0 into the lower one. Each row
    // widget takes its name from RowNames at its row index.
    const std::pair<QWidget*, int> rows[] = {{upper, 3}, {upper, 2}, {lower, 1}, {lower, 0}};
    for (const auto& [pair, r] : rows)
        buildKeyRow(named(new QWidget(pair), KeyDesign::RowNames[std::size_t(r)]), r);
}

// White keys first, then the label, then the black keys: each lies above what it
// overlaps, so a black key is drawn over the white keys and gets the mouse first. The
// label lets the mouse through to its key.
void ProgramPage::buildKeyRow(QWidget* row, int r) {
    // Row r holds the key ids from r * KeysPerRow on, and a semitone s in the row is key first +
    // s. The white and black keys are made in two passes, but their ids still interleave; for
    // example, row 2's semitone 1 is 2 * KeysPerRow + 1.
    const int first = r * KeyDesign::KeysPerRow;
    for (int s : KeyDesign::WhiteSemitones) m_keys[std::size_t(first + s)] = new KeyWidget(first + s, false, row);
    auto* label = named(new QLabel(QString::fromLatin1(KeyDesign::LabelTexts[std::size_t(r)]), row),
                        KeyDesign::LabelNames[std::size_t(r)]);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This is the label's design-size place; placeKeys replaces it with a scaled one.
    label->setGeometry(int(KeyDesign::LabelX), int(KeyDesign::LabelY), int(KeyDesign::LabelWidth),
                       int(KeyDesign::LabelHeight));
    m_labels[std::size_t(r)] = label;
    for (int s : KeyDesign::BlackSemitones) m_keys[std::size_t(first + s)] = new KeyWidget(first + s, true, row);
}

KeyWidget* ProgramPage::key(int keyId) const {
    // Out-of-range ids give null, which setKeyColor uses to ignore them.
    return KeyDesign::IsKeyId(keyId) ? m_keys[std::size_t(keyId)] : nullptr;
}

QRadioButton* ProgramPage::tempoButton(int choice) const {
    return choice >= 0 && choice < int(m_tempo.size()) ? m_tempo[std::size_t(choice)] : nullptr;
}

void ProgramPage::placeKeys(const KeyGeometry& geometry) {
    // Every id is dereferenced without a check, so all KeyCount keys must already be built.
    for (int keyId = 0; keyId < KeyDesign::KeyCount; ++keyId)
        m_keys[std::size_t(keyId)]->setGeometry(toPixels(geometry.keyBounds(keyId)));
    const QPointF at = geometry.labelPosition();
    const float scale = geometry.labelScale();
    // Each label is a child of its own row widget, so all of them get the same place inside their
    // row.
    for (QLabel* label : m_labels) {
        label->setGeometry(toPixels(QRectF(at.x(), at.y(), double(KeyDesign::LabelWidth * scale),
                                           double(KeyDesign::LabelHeight * scale))));
        QFont font = label->font();
        // The text size follows the scale: 0.5 gives 6 pixels, while 0.04 would round 0.48 down to
        // 0, so the max keeps at least 1 pixel.
        font.setPixelSize(std::max(1, int(std::lround(kLabelPixelSize * scale))));
        label->setFont(font);
    }
}

void ProgramPage::setLandscape(bool landscape) {
    // The bar stands upright in landscape and lies flat otherwise.
    m_progress->setOrientation(landscape ? Qt::Vertical : Qt::Horizontal);
}

void ProgramPage::setKeyColor(int keyId, Argb color) {
    if (KeyWidget* k = key(keyId)) k->setColor(color);
}

void ProgramPage::setRecording(bool on) {
    const int picture = on ? kRecordingPicture : kRecordPicture;
    m_record->setIcon(ImageListIcon(picture));
    // The property is kept in step with the icon, so reading imageIndex back gives the picture
    // that is shown.
    m_record->setProperty("imageIndex", picture);
}

// The value is rounded into the bar's 0..100 range; for example, 42.6 shows as 43. QProgressBar
// leaves its value unchanged for numbers outside the range.
void ProgramPage::setProgress(double value) { m_progress->setValue(int(std::lround(value))); }

void ProgramPage::setPlaying(bool playing) {
    const int picture = playing ? kPausePicture : kPlayPicture;
    m_play->setIcon(ImageListIcon(picture));
    m_play->setProperty("imageIndex", picture);
}
