#pragma once

#include <QObject>
#include <array>

#include "app/ports/ProgramView.h"
#include "core/keyboard/KeyDesign.h"

class KeyGeometry;
class KeyWidget;
class QLabel;
class QProgressBar;
class QRadioButton;
class QToolButton;
class QWidget;

// The "Program" page: the toolbar with the tone commands and the tempo group, the
// progress bar, and the key area with its four octave rows. It only shows: what its
// controls do is wired elsewhere, and where its containers sit the window decides on
// every resize.
class ProgramPage : public QObject, public ProgramView {
    Q_OBJECT
public:
    // Fills page (the tab's page widget) with the page's controls.
    explicit ProgramPage(QWidget* page);

    KeyWidget* key(int keyId) const;
    QToolButton* recordButton() const { return m_record; }
    QToolButton* playButton() const { return m_play; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* loadButton() const { return m_load; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* sendButton() const { return m_send; }
    // S, N and F, in the order of Tempo::Choice.
    QRadioButton* tempoButton(int choice) const;

    // Puts the keys and the octave labels where the geometry says, and stands the
    // progress bar upright in landscape.
    void placeKeys(const KeyGeometry& geometry);
    void setLandscape(bool landscape);

    // --- ProgramView -------------------------------------------------------------------
    void setKeyColor(int keyId, Argb color) override;
    void setRecording(bool on) override;
    void setProgress(double value) override;
    void setPlaying(bool playing) override;

private:
    void buildKeyRow(QWidget* row, int rowIndex);

    std::array<KeyWidget*, KeyDesign::KeyCount> m_keys{};
    std::array<QLabel*, KeyDesign::RowCount> m_labels{};
    std::array<QRadioButton*, 3> m_tempo{};
    QProgressBar* m_progress = nullptr;
    QToolButton* m_record = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_load = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_send = nullptr;
};
