// The note engine: every note is a stretch of one recording of the 48 notes, one per
// second, played by the one media player; the tone timer ends it, and the key shows red
// meanwhile.
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

#include "core/keyboard/KeyDesign.h"
#include "app/MainForm.h"
#include "core/text/PathText.h"

namespace {
constexpr TMediaTime kSlotLength = 10'000'000;  // 1 s per note in the recording
constexpr TMediaTime kStartOffset = 1'000'000;  // play from 0.1 s into the slot
constexpr int kLongestNoteMsec = 880;           // never into the next note

bool IsKeyId(int keyId) { return keyId >= 0 && keyId < KeyDesign::KeyCount; }
}  // namespace

void TMainForm::Init_NotePlayer() {
    FNoteFilePath = PathText::withTrailingDelimiter(FPlatform.documentsFolder());
    const bool written = Save_ResourceToFile(QStringLiteral("48_Notes"), FNoteFilePath, FNoteFileName);
    // Without the file every note is silent, but keys still light and recording works.
    if (FMediaPlayer) FMediaPlayer->setFileName(written ? FNoteFilePath + FNoteFileName : QString());
}

// Writes the embedded recording into aFolder, rewriting it at every start. The write goes
// to a temporary file that replaces the old one only when complete, so a failed or
// interrupted write never leaves half a recording behind; a write that fails answers
// false, with an empty aFileName, like a recording that could not be written at all.
bool TMainForm::Save_ResourceToFile(const QString& aResName, const QString& aFolder,
                                    QString& aFileName) {
    aFileName.clear();
    auto folderExists = [&aFolder] { return QFileInfo(aFolder).isDir(); };
    if (!folderExists()) QDir().mkdir(aFolder);  // one level; the test below tells
    if (!folderExists()) return false;

    const QByteArray bytes = FPlatform.readResource(aResName);
    if (bytes.isEmpty()) return false;

    const QString fileName = PathText::withExtension(aResName, QStringLiteral(".mp3"));
    QSaveFile file(PathText::withTrailingDelimiter(aFolder) + fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("The note recording could not be written to %s: %s",
                 qPrintable(file.fileName()), qPrintable(file.errorString()));
        return false;
    }
    aFileName = fileName;
    return true;
}

// The note starts later, on the UI thread, once the caller has returned.
void TMainForm::Play_Sound(int keyId, int aDurationMsec) {
    FActKeyIndex = keyId;
    Thread_PlayNote(keyId, aDurationMsec);
    // While recording is on, the tone list records the strike here, after the start
    // request and before the note has sounded.
    if (DoRecording()) Record_MusicTone(keyId, aDurationMsec);
}

void TMainForm::Thread_PlayNote(int keyId, int aDurationMsec) {
    FOnRunThread = true;
    // Each strike gets its own task; nothing waits for, counts or cancels earlier ones.
    FPlatform.startUiTask([this, keyId, aDurationMsec] { Start_Note(keyId, aDurationMsec); });
}

void TMainForm::Start_Note(int keyId, int aDurationMsec) {
    // The countdown restarts for this note, however long the previous one had left.
    TimerTone->setEnabled(false);
    TimerTone->setInterval(std::uint32_t(qBound(0, aDurationMsec, kLongestNoteMsec)));
    TimerTone->setEnabled(true);

    // The key coloured is the latest one requested; when the mouse has left it meanwhile
    // (no active key) no key is coloured and none will be restored.
    if (IsKeyId(FActKeyIndex)) {
        TKeyButton* key = FKeyButtons[std::size_t(FActKeyIndex)];
        if (key) {
            FPriButtonColor = key->Color;
            SetKeyColor(key, Colors::Sounding);
        }
    }

    const TMediaTime slot = TMediaTime(keyId) * kSlotLength;
    FMediaStartTime = slot + kStartOffset;
    FMediaEndTime = slot + kSlotLength;
    // Only a key id has a note in the recording: anything else stays silent rather than
    // play from outside it.
    if (FMediaPlayer && IsKeyId(keyId)) {
        FMediaPlayer->setCurrentTime(FMediaStartTime);
        FMediaPlayer->play();
    }
    FPriKeyIndex = FActKeyIndex;
}

// Silences the piano and gives the last sounding key its colour back. The key index is
// kept, so a second call restores the same colour again.
void TMainForm::Stop_Play() {
    if (FMediaPlayer) FMediaPlayer->stop();
    TimerTone->setEnabled(false);
    if (IsKeyId(FPriKeyIndex)) SetKeyColor(FKeyButtons[std::size_t(FPriKeyIndex)], FPriButtonColor);
}

// Stop_Play disables the timer, so it fires once per note.
void TMainForm::TimerToneTimer() { Stop_Play(); }
