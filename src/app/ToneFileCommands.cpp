// The controller's tone-file operations: the file format itself is ToneFile; here the
// list is cleared first when asked, and what went wrong is shown in one message box.
#include "app/MainForm.h"
#include "core/tones/ToneFile.h"
#include "core/text/MessageFormat.h"

bool TMainForm::Load_TMusicToneFile(const QString& aFileName, ToneList* aMusicTones, bool aClearFirst) {
    if (!aMusicTones) return false;
    // Cleared before the file is looked at: a missing file leaves the list empty.
    if (aClearFirst) Clear_TMusicTones(aMusicTones);
    const ToneFile::LoadResult result = ToneFile::Load(aFileName, *aMusicTones);
    if (result.status == ToneFile::LoadResult::Status::Missing) return false;
    // Failed lines and a read error go into one box, not one box per line.
    const QString problems = ToneFile::ProblemText(aFileName, result);
    if (!problems.isEmpty()) FPlatform.showMessage(problems);
    return !aMusicTones->empty();
}

bool TMainForm::Save_TMusicToneFile(const QString& aFileName, const ToneList* aMusicTones) {
    if (!aMusicTones || aMusicTones->empty()) return false;
    const ToneFile::SaveResult result = ToneFile::Save(aFileName, *aMusicTones, FSongName);
    if (result.status == ToneFile::SaveResult::Status::Failed) {
        FPlatform.showMessage(formatMessage(QStringLiteral("Could not save \"%s\": %s."), {result.path, result.error}));
        return false;
    }
    return result.status == ToneFile::SaveResult::Status::Saved;
}
