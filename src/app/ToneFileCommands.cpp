// The controller's tone-file operations: the file format itself is ToneFile; here the
// list is cleared first when asked, and what went wrong is shown in one message box.
#include "app/MainForm.h"
#include "core/tones/ToneFiles.h"
#include "core/text/Format.h"

bool TMainForm::Load_TMusicToneFile(const QString& aFileName, ToneList* aMusicTones, bool aClearFirst) {
    if (!aMusicTones) return false;
    // Cleared before the file is looked at: a missing file leaves the list empty.
    if (aClearFirst) Clear_TMusicTones(aMusicTones);
    const LoadResult result = ToneFiles::load(aFileName, *aMusicTones, FActTempo);
    if (result.status() == LoadResult::Status::Missing) return false;
    // Failed lines and a read error go into one box, not one box per line.
    const QString problems = result.problemText(aFileName);
    if (!problems.isEmpty()) FPlatform.showMessage(problems);
    return !aMusicTones->empty();
}

bool TMainForm::Save_TMusicToneFile(const QString& aFileName, const ToneList* aMusicTones) {
    if (!aMusicTones || aMusicTones->empty()) return false;
    const SaveResult result = ToneFiles::save(aFileName, *aMusicTones, FSongName, FActTempo);
    if (result.status() == SaveResult::Status::Failed) {
        FPlatform.showMessage(Format(QStringLiteral("Could not save \"%s\": %s."), {result.path(), result.error()}));
        return false;
    }
    return result.status() == SaveResult::Status::Saved;
}
