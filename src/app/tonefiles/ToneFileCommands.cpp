#include "app/tonefiles/ToneFileCommands.h"

#include <algorithm>

#include "app/notes/NoteEngine.h"
#include "app/playback/Playback.h"
#include "app/ports/Dialogs.h"
#include "app/tones/Recorder.h"
#include "core/text/FileNames.h"
#include "core/text/PathText.h"
#include "core/tones/Tempo.h"
#include "core/tones/ToneFiles.h"
#include "core/tones/ToneFile.h"

namespace {

constexpr int kToastMSec = 2000;
constexpr int kModalOk = 1;
const QString kSongName = QStringLiteral("Song Name");

// The browsers offer Music Tone files and Standard MIDI Files.
QStringList toneExtensions() { return {QStringLiteral(".mtf"), QStringLiteral(".mid")}; }

// Only characters up to the blank (codes 0 to 32) at both ends.
bool onlyBlanks(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

bool exists(const QString& path) { return FileNames::exists(path); }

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
    // The files are loaded once the browser has gone, so a question about unsaved tones
    // or a message about the files never opens behind it.
    QStringList chosen;
    m_dialogs.showFileBrowser(
        m_browserStart, QStringLiteral("Import Music Tone File."), BrowseMode::File,
        [&chosen](const QStringList& paths) { chosen = paths; }, toneExtensions(), false);
    loadPaths(chosen);
}

void ToneFileCommands::loadPaths(const QStringList& paths) {
    // OK with no file chosen keeps the list as it is.
    if (paths.isEmpty()) return;
    if (m_recorder.unsaved()) {
        bool replace = false;
        m_dialogs.showConfirmDialog(QStringLiteral("Replace the [%1] unsaved tones?")
                                        .arg(qulonglong(m_recorder.tones().size())),
                                    [&replace] { replace = true; }, nullptr);
        if (!replace) return;
    }
    m_recorder.clear();
    // Every file's problems go into one message, shown once all are read.
    QStringList problems;
    for (const QString& path : paths) {
        const QString problem = appendFile(path);
        if (!problem.isEmpty()) problems.append(problem);
    }
    m_recorder.markSaved();
    if (!problems.isEmpty()) m_dialogs.showMessage(problems.join(QStringLiteral("\n\n")));
    const ToneList& tones = std::as_const(m_recorder).tones();
    if (!tones.empty())
        m_dialogs.toast(QStringLiteral("[%1] File loaded Successed (Tone:%2).")
                            .arg(paths.size())
                            .arg(qulonglong(tones.size())),
                        kToastMSec);
}

QString ToneFileCommands::appendFile(const QString& path) {
    // The browser hands over absolute paths; anything else would be looked up in whatever
    // folder the program was started from, which is never what the user chose.
    if (!path.startsWith(u'/')) return QStringLiteral("\"%1\" is not a full path.").arg(FileNames::shown(path));
    const LoadResult result = ToneFiles::load(path, m_recorder.tones(), m_tempo.factor());
    const QString shown = FileNames::shown(path);
    if (result.status() == LoadResult::Status::Missing)
        return QStringLiteral("\"%1\" was not found.").arg(shown);
    return result.problemText(shown);
}

bool ToneFileCommands::save() { return saveWithBrowser(true); }

bool ToneFileCommands::saveWithBrowser(bool toastWhenSaved) {
    if (std::as_const(m_recorder).tones().empty()) {
        m_dialogs.toast(QStringLiteral("There are no tones to save."), kToastMSec);
        return false;
    }
    m_notes.stop();
    m_playback.stopAfterCurrentTone();
    // The questions of the save come once the browser has gone, so none opens behind it.
    QStringList chosen;
    m_dialogs.showFileBrowser(
        m_browserStart, QStringLiteral("Export Music Tone File."), BrowseMode::File,
        [&chosen](const QStringList& paths) { chosen = paths; }, toneExtensions(), true);
    return !chosen.isEmpty() && saveTo(chosen.front(), toastWhenSaved);
}

bool ToneFileCommands::saveTo(const QString& filePath, bool toastWhenSaved) {
    const QString fileName = ToneFiles::isMidi(filePath) ? filePath : ToneFile::mtfFileName(filePath);
    if (exists(fileName)) {
        bool replace = false;
        m_dialogs.showConfirmDialog(QStringLiteral("\"%1\" already exists. Replace it?").arg(FileNames::shown(fileName)),
                                    [&replace] { replace = true; }, nullptr);
        if (!replace) return false;
    }
    // The default is always "Song Name", not the name in use; a cancelled prompt or a
    // name of blanks keeps the name in use, and the file is written either way.
    m_dialogs.inputQuery(QStringLiteral("Enter Song Name"), {kSongName}, {kSongName},
                         [this](int modalResult, const QStringList& values) {
                             if (modalResult == kModalOk && !values.isEmpty() && !onlyBlanks(values[0]))
                                 m_songName = values[0];
                         });
    if (!saveFile(fileName)) return false;
    if (toastWhenSaved) m_dialogs.toast(QStringLiteral("File saved \"%1\"").arg(FileNames::shown(fileName)), kToastMSec);
    return true;
}

bool ToneFileCommands::saveFile(const QString& path) {
    const ToneList& tones = std::as_const(m_recorder).tones();
    if (tones.empty()) return false;
    const SaveResult result = ToneFiles::save(path, tones, m_songName, m_tempo.factor());
    if (result.status() == SaveResult::Status::Failed) {
        m_dialogs.showMessage(
            QStringLiteral("Could not save \"%1\": %2.").arg(FileNames::shown(result.path()), result.error()));
        return false;
    }
    if (result.status() != SaveResult::Status::Saved) return false;
    m_recorder.markSaved();
    return true;
}

bool ToneFileCommands::mayClose() {
    if (!m_recorder.unsaved()) return true;
    const SaveChoice choice = m_dialogs.askToSave(
        QStringLiteral("Save the [%1] unsaved tones before closing?").arg(qulonglong(std::as_const(m_recorder).tones().size())));
    if (choice == SaveChoice::Discard) return true;
    if (choice == SaveChoice::Cancel) return false;
    // Closing goes on only when the tones are safe in a file. No toast: the window goes,
    // and a toast still showing would keep the program from ending.
    return saveWithBrowser(false);
}
