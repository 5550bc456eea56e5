#pragma once

#include <QDialog>
#include <QStringList>

#include "app/FileBrowserModel.h"
#include "app/Platform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QToolButton;
class QWidget;

// The program's own modal file browser. Every decision lives in TFileBrowserModel; this
// window shows the model's state and forwards clicks and typing to it. Controls carry
// their names as objectName: lblTitle, cbRoot, btnPriDir, cbDirHistry, lbxDir, sbPriDir1,
// splt1, ckbxUseFilter, lblValidExts, ckbxSelAll, lbxFile, edActFolderFile, btnOk,
// btnCancel.
class TFmxFileBrowser : public QDialog {
public:
    // Builds the window in open mode with the given extensions (each followed by ";") and
    // opens the default root entry.
    TFmxFileBrowser(QWidget* AOwner, const QString& sValidExts,
                    QList<TBrowserRoot> roots = FileBrowserRoots());

    void SetTitle(const QString& title);
    void SetValidExtensions(const QString& text);
    void SetInSaveMode(bool value);
    void SetSelectFolderFileMode(TFolderFile mode);
    void SetActBrowserPath(const QString& path);
    void SetActFullFileName(const QString& fileName);
    void SetOnSelectFolderFile(TSetStringProc callback) { FOnSelectFolderFile = std::move(callback); }

    const TFileBrowserModel& Model() const { return FModel; }

protected:
    void showEvent(QShowEvent* event) override;    // FormShow
    void resizeEvent(QResizeEvent* event) override;  // FormResize
    void keyReleaseEvent(QKeyEvent* event) override;  // FormKeyUp

private:
    void BuildControls();
    void Arrange();
    void Sync();
    void FillLists();
    void btnOkClick();

    TFileBrowserModel FModel;
    TSetStringProc FOnSelectFolderFile;
    quint64 FShownRevision = ~quint64(0);
    bool FShownChecks = false;

    QLabel* lblTitle = nullptr;
    QSplitter* spltPath = nullptr;
    QComboBox* cbRoot = nullptr;
    QToolButton* btnPriDir = nullptr;
    QComboBox* cbDirHistry = nullptr;
    QSplitter* splt1 = nullptr;
    QWidget* loFolders = nullptr;
    QListWidget* lbxDir = nullptr;
    QToolButton* sbPriDir1 = nullptr;
    QWidget* loFiles = nullptr;
    QWidget* tlbarFiles = nullptr;
    QCheckBox* ckbxUseFilter = nullptr;
    QLabel* lblValidExts = nullptr;
    QCheckBox* ckbxSelAll = nullptr;
    QListWidget* lbxFile = nullptr;
    QWidget* loBottom = nullptr;
    QLineEdit* edActFolderFile = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Shows the browser modally: file mode opens aPath's folder and preselects the file,
// folder mode opens the folder aPath. aCallback receives the result text when the user
// confirms, before this returns. Pauses 50 ms after the window has closed. True when the
// browser ended with OK.
bool ShowFileBrowser(const QString& aPath, const QString& aTitle, TFolderFile aMode,
                     TSetStringProc aCallback, const QStringList& aExts, bool aInSaveMode);
