#include "app/tonefiles/ToneFileCommands.h"

#include <algorithm>

#include "app/notes/NoteEngine.h"
#include "app/playback/Playback.h"
#include "app/ports/Dialogs.h"
#include "app/tones/Recorder.h"
#include "core/tones/Tempo.h"
#include "core/text/PathText.h"
#include "core/tones/ToneFiles.h"

namespace {

constexpr int kToastMSec = 2000;
constexpr int kModalOk = 1;
const QString kToneExtension = QStringLiteral(".mtf");
const QString kSongName = QStringLiteral("Song Name");

// Only characters up to the blank (codes 0 to 32) at both ends.
bool onlyBlanks(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

}  // namespace

ToneFileCommands::ToneFileCommands(Dialogs& dialogs, NoteEngine& notes, Playback& playback,
                                   Recorder& recorder, const Tempo& tempo)
    : m_dialogs(dialogs), m_notes(notes), m_playback(playback), m_recorder(recorder), m_tempo(tempo) {}

void ToneFileCommands::start(const QString& documentsFolder) {
    m_browserStart = PathText::withTrailingDelimiter(documentsFolder) + QStringLiteral("fn");
}

void ToneFileCommands::load() {
    m_notes.stop();
    m_playback.stopAfterCurrentTone();
    m_dialogs.showFileBrowser(
        m_browserStart, QStringLiteral("Import Music Tone File."), BrowseMode::File,
        [this](const QString& paths) { loadPaths(paths); }, {kToneExtension}, false);
}

void ToneFileCommands::loadPaths(const QString& pathList) {
    m_recorder.clear();
    // Every path of the list, however many: a file the user chose is never left out.
    const QStringList paths = pathList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& path : paths) loadFile(path, false);
    const ToneList& tones = m_recorder.tones();
    if (!tones.empty())
        m_dialogs.toast(QStringLiteral("[%1] File loaded Successed (Tone:%2).")
                            .arg(paths.size())
                            .arg(qulonglong(tones.size())),
                        kToastMSec);
}

void ToneFileCommands::save() {
    if (m_recorder.tones().empty()) return;
    m_notes.stop();
    m_playback.stopAfterCurrentTone();
    m_dialogs.showFileBrowser(
        m_browserStart, QStringLiteral("Export Music Tone File."), BrowseMode::File,
        [this](const QString& path) { saveTo(path); }, {kToneExtension}, true);
}

void ToneFileCommands::saveTo(const QString& filePath) {
    // The default is always "Song Name", not the name in use; a cancelled prompt or a
    // name of blanks keeps the name in use, and the file is written either way.
    m_dialogs.inputQuery(QStringLiteral("Enter Song Name"), {kSongName}, {kSongName},
                         [this](int modalResult, const QStringList& values) {
                             if (modalResult == kModalOk && !values.isEmpty() && !onlyBlanks(values[0]))
                                 m_songName = values[0];
                         });
    const QString fileName = PathText::withExtension(filePath, kToneExtension);
    if (saveFile(fileName)) m_dialogs.toast(QStringLiteral("File saved \"%1\"").arg(fileName), kToastMSec);
}

bool ToneFileCommands::loadFile(const QString& path, bool clearFirst) {
    // Cleared before the file is looked at: a missing file leaves the list empty.
    if (clearFirst) m_recorder.clear();
    ToneList& tones = m_recorder.tones();
    const LoadResult result = ToneFiles::load(path, tones, m_tempo.factor());
    if (result.status() == LoadResult::Status::Missing) return false;
    // Failed lines and a read error go into one box, not one box per line.
    const QString problems = result.problemText(path);
    if (!problems.isEmpty()) m_dialogs.showMessage(problems);
    return !tones.empty();
}

bool ToneFileCommands::saveFile(const QString& path) {
    const ToneList& tones = m_recorder.tones();
    if (tones.empty()) return false;
    const SaveResult result = ToneFiles::save(path, tones, m_songName, m_tempo.factor());
    if (result.status() == SaveResult::Status::Failed) {
        m_dialogs.showMessage(QStringLiteral("Could not save \"%1\": %2.").arg(result.path(), result.error()));
        return false;
    }
    return result.status() == SaveResult::Status::Saved;
}
