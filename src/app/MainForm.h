#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "app/MediaPlayer.h"
#include "core/tones/Tone.h"
#include "app/Platform.h"
#include "app/ports/Timer.h"
#include "core/keyboard/Types.h"
#include "app/View.h"

// A key control as the controller sees it: the window draws it from these values.
struct TKeyButton {
    QString Name;       // the control's name, e.g. "btnDo3s"
    int Tag = -1;       // the key id 0..47
    bool IsBlack = false;
    TAlphaColor Color = Colors::White;
    float X = 0, Y = 0, Width = 0, Height = 0;
};

// The octave label on the first white key of a row.
struct TDoLabel {
    QString Name;  // "lblDo2".."lblDo5"
    QString Text;  // ".1", "1", "1*", "1**"
    float X = 6, Y = 7, Scale = 1;
};

using TPianoWhiteButtons = std::array<std::array<TKeyButton*, 7>, 4>;
using TPianoBlackButtons = std::array<std::array<TKeyButton*, 5>, 4>;
using TKeyButtons = std::array<TKeyButton*, 48>;
using TDoLabels = std::array<TDoLabel*, 4>;

// The program's controller: owns all running state, and every user action is one of its
// handlers. It reaches the window only through View and the machine only through
// Platform, so tests drive it headless with a fake of each. All of it runs on the UI
// thread. One file per concern implements it (MainForm.cpp start-up and shut-down,
// Keyboard.cpp, KeyInput.cpp, NoteSound.cpp, Tones.cpp, ToneFileCommands.cpp,
// Playback.cpp, LoadSave.cpp). The device link is a part of its own (DeviceLink), composed
// beside it.
class TMainForm {
public:
    TMainForm(View& view, Platform& platform);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // --- window events (MainForm.cpp) -------------------------------------------------
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void FormDestroy();
    // The window's new client size; arranges both pages.
    void FormResize(int width, int height);
    void FormKeyUp(QChar KeyChar, bool ctrl = false);
    // The steps of FormCreate and FormDestroy.
    void Init_Parameters();
    void Create_Objects();
    void Init_Controls();
    void Free_Objects();

    // --- keyboard model and layout (Keyboard.cpp) -------------------------------------
    void Init_KeyButtons();
    void Resize_Keys(float& a, float& b);
    void Arrange_WhiteKeys(float a, float b);
    void Arrange_WhiteRow(std::array<TKeyButton*, 7>& row, float a, float b);
    void Arrange_BlackKeys(float a, float c, float d);
    void Arrange_BlackRow(std::array<TKeyButton*, 5>& row, float a, float c, float d);
    void Arrange_Layout();

    // --- key input (KeyInput.cpp); the sender is the key id ----------------------------
    void WhiteKeyMouseDown(int keyId);
    void BlackKeyMouseDown(int keyId);
    void WhiteKeyMouseMove(int keyId, bool ctrl);
    void BlackKeyMouseMove(int keyId, bool ctrl);
    void WhiteKeyMouseUp(int keyId);
    void BlackKeyMouseUp(int keyId);
    void WhiteKeyMouseEnter(int keyId);
    void BlackKeyMouseEnter(int keyId);
    void WhiteKeyMouseLeave(int keyId);
    void BlackKeyMouseLeave(int keyId);
    void KeyChar_PlaySound(QChar KeyChar, bool shift);

    // --- note sound (NoteSound.cpp) ---------------------------------------------------
    void Init_NotePlayer();
    bool Save_ResourceToFile(const QString& aResName, const QString& aFolder, QString& aFileName);
    void Play_Sound(int keyId, int aDurationMsec);
    void Thread_PlayNote(int keyId, int aDurationMsec);
    void Start_Note(int keyId, int aDurationMsec);
    void Stop_Play();
    void TimerToneTimer();

    // --- tone list and recording (Tones.cpp) ------------------------------------------
    void Append_MusicTone(ToneList* list, std::uint8_t key, std::uint8_t duration);
    void Clear_TMusicTones(ToneList* list);
    std::uint8_t MSec_To_ToneDuration(std::int32_t ms) const;
    void Record_MusicTone(int keyId, int aDurationMsec);
    bool DoRecording() const { return FDoRecording; }
    void SetDoRecording(bool Value);
    void sbRecordClick();
    void sbClearClick();

    // --- tone files (ToneFileCommands.cpp) ---------------------------------------------
    bool Load_TMusicToneFile(const QString& aFileName, ToneList* aMusicTones, bool aClearFirst);
    bool Save_TMusicToneFile(const QString& aFileName, const ToneList* aMusicTones);

    // --- playback (Playback.cpp) ------------------------------------------------------
    // tag 0 S, 1 N, 2 F
    void rbSlowChange(int tag);
    void sbPlayMusicClick();
    void Play_TMusicTones_Thread();
    void Play_TMusicTones(ToneList* list);
    void Play_MusicTone(std::uint8_t key, std::uint8_t duration);
    void Delay_MSec(std::uint32_t ms);
    // True while a playback run is on the UI thread's stack (inside a tone's wait). The
    // window must not be destroyed then: the run ends after its current tone once
    // FDoReplayMusic is cleared, and the owner waits for that before tearing down.
    bool PlaybackRunning() const { return FPlayRunning; }
    // The wait for a tone of ms that keeps the run on its schedule (each tone due to end
    // ms after the one before it), so the work between two tones does not add up.
    std::uint32_t Tone_Wait(std::uint32_t ms);

    // --- load and save commands (LoadSave.cpp) ----------------------------------------
    void sbLoadMtfClick();
    void Dialog_Load_TMusicToneFileClick();
    void Param_Load_TMusicToneFile(const QString& pathList);
    void sbSaveMtfClick();
    void Dialog_Save_TMusicToneFileClick();
    void Param_Save_TMusicToneFile(const QString& filePath);

    // --- state, readable by the window and by tests -----------------------------------
    bool FOnRunThread = false;
    TMediaTime FMediaStartTime = 0;
    TMediaTime FMediaEndTime = 0;
    std::unique_ptr<MediaPlayer> FMediaPlayer;
    QString FLastImportFile;
    QString FSongName;
    std::uint8_t FActTempo = 0;
    std::uint32_t FLastPlayTime = 0;
    bool FDoRecording = false;
    std::unique_ptr<ToneList> FMusicTones;
    QString FNoteFilePath;
    QString FNoteFileName;
    std::int32_t FActKeyIndex = 0;
    std::int32_t FPriKeyIndex = 0;
    TPianoWhiteButtons FWhiteButtons{};
    TAlphaColor FPriButtonColor = 0;
    TKeyButtons FKeyButtons{};
    TPianoBlackButtons FBlackButtons{};
    TDoLabels FDoLabels{};
    bool FDoReplayMusic = false;
    // A run handed to the UI thread that has not begun yet, and a run in progress.
    bool FPlayRunPending = false;
    bool FPlayRunning = false;
    // Tick at which the run's current tone is due to end.
    std::uint32_t FToneDue = 0;

    // The window's controls that the controller reads back: the 48 keys, the 4 labels.
    std::array<TKeyButton, 48> FKeyControls;
    std::array<TDoLabel, 4> FLabelControls;
    // The window's client size as last reported (the design size until the first
    // resize), and the size of the key area loPianos that the keys are fitted to.
    int FClientWidth = 422;
    int FClientHeight = 652;
    float FKeyAreaWidth = 0;
    float FKeyAreaHeight = 0;
    // The tone timer of the window.
    std::unique_ptr<Timer> TimerTone;

    View& view() { return FView; }
    Platform& platform() { return FPlatform; }

private:
    void SetKeyColor(TKeyButton* key, TAlphaColor color);

    View& FView;
    Platform& FPlatform;
};
