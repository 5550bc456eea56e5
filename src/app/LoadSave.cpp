// The Load and Save commands of the piano page: the file browser, the song-name prompt,
// the tone-file operations and the toasts that report success.
#include <algorithm>

#include "app/MainForm.h"
#include "core/text/PathText.h"
#include "core/text/MessageFormat.h"
#include "core/text/Fields.h"

namespace {

constexpr int kToastMSec = 2000;
constexpr int kModalOk = 1;
const QString kToneExtension = QStringLiteral(".mtf");

// The file browser's titles.
QString browserTitle(const QString& verb) {
    return formatMessage(QStringLiteral("%s %s %s."),
                         {verb, QStringLiteral("Music Tone"), QStringLiteral("File")});
}
const QString kVerbImport = QStringLiteral("Import");
const QString kVerbExport = QStringLiteral("Export");

// The prompt's label and its default value.
QString songNameText() { return QStringLiteral("Song Name"); }

// Only characters up to the blank (codes 0 to 32) at both ends.
bool onlyBlanks(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

}  // namespace

void TMainForm::sbLoadMtfClick() {
    Stop_Play();
    FDoReplayMusic = false;
    Dialog_Load_TMusicToneFileClick();
}

void TMainForm::Dialog_Load_TMusicToneFileClick() {
    FPlatform.showFileBrowser(
        FLastImportFile, browserTitle(kVerbImport), TFolderFile::ffFile,
        [this](const QString& paths) { Param_Load_TMusicToneFile(paths); }, {kToneExtension}, false);
}

void TMainForm::Param_Load_TMusicToneFile(const QString& pathList) {
    Clear_TMusicTones(FMusicTones.get());
    if (!FMusicTones) return;
    // Every path of the list, also beyond the 256 fields Fields::split keeps: a file the
    // user chose is never left out silently.
    const QString separator = QStringLiteral(";");
    qsizetype pos = 0;
    int count = 0;
    QString path;
    while (Fields::next(pathList, separator, pos, path)) {
        ++count;
        Load_TMusicToneFile(path, FMusicTones.get(), false);
    }
    if (!FMusicTones->empty())
        FPlatform.toast(formatMessage(QStringLiteral("[%d] File loaded Successed (Tone:%d)."),
                               {static_cast<long long>(count), static_cast<long long>(FMusicTones->size())}),
                        kToastMSec);
}

void TMainForm::sbSaveMtfClick() {
    if (!FMusicTones || FMusicTones->empty()) return;
    Stop_Play();
    FDoReplayMusic = false;
    Dialog_Save_TMusicToneFileClick();
}

void TMainForm::Dialog_Save_TMusicToneFileClick() {
    FPlatform.showFileBrowser(
        FLastImportFile, browserTitle(kVerbExport), TFolderFile::ffFile,
        [this](const QString& path) { Param_Save_TMusicToneFile(path); }, {kToneExtension}, true);
}

void TMainForm::Param_Save_TMusicToneFile(const QString& filePath) {
    // The default is always "Song Name", not the name in use; a cancelled prompt or a
    // name of blanks keeps the name in use, and the file is written either way.
    const QString songName = songNameText();
    FPlatform.inputQuery(QStringLiteral("Enter Song Name"), {songName}, {songName},
                         [this](int modalResult, const QStringList& values) {
                             if (modalResult == kModalOk && !values.isEmpty() && !onlyBlanks(values[0]))
                                 FSongName = values[0];
                         });
    const QString fileName = PathText::withExtension(filePath, kToneExtension);
    if (Save_TMusicToneFile(fileName, FMusicTones.get()))
        FPlatform.toast(formatMessage(QStringLiteral("File saved \"%s\""), {fileName}), kToastMSec);
}
