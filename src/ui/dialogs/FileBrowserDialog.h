#pragma once

#include <QDialog>
#include <QMargins>
#include <QStringList>
#include <functional>

#include "app/filebrowser/FileBrowserModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QToolButton;
class QWidget;

// The program's own modal file browser. Every decision lives in FileBrowserModel; this
// window shows the model's state and forwards clicks and typing to it. Controls carry
// their names as objectName: FmxFileBrowser (the window), lblTitle, spltPath, cbRoot,
// btnPriDir, cbDirHistry, splt1, loFolders, lbxDir, sbPriDir1, loFiles, tlbarFiles,
// ckbxUseFilter, lblValidExts, ckbxSelAll, lbxFile, loBottom, edActFolderFile, btnOk,
// btnCancel.
class FileBrowserDialog : public QDialog {
public:
    // Builds the window in open mode with the given extensions (each followed by ";") and
    // opens the default root entry.
    FileBrowserDialog(QWidget* parent, const QString& validExtensions,
                      QList<BrowserRoot> roots = fileBrowserRoots());

    void setTitle(const QString& title);
    void setValidExtensions(const QString& text);
    void setSaveMode(bool on);
    void setMode(BrowseMode mode);
    void setCurrentFolder(const QString& path);
    void setStartFile(const QString& fileName);
    // Gets the chosen paths when the user confirms, before the window closes.
    void setOnChosen(std::function<void(const QStringList& paths)> onChosen) {
        m_onChosen = std::move(onChosen);
    }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void arrange();
    void fitToScreen(QMargins frame);
    QMargins frameMargins() const;
    void refitToFrame();
    void sync();
    void fillLists();
    void confirm();

    FileBrowserModel m_model;
    std::function<void(const QStringList& paths)> m_onChosen;
    quint64 m_shownRevision = ~quint64(0);
    bool m_shownChecks = false;
    QMargins m_fittedFrame;
    bool m_refitPending = true;

    QLabel* m_title = nullptr;
    QSplitter* m_pathSplitter = nullptr;
    QComboBox* m_roots = nullptr;
    QToolButton* m_upInPath = nullptr;
    QComboBox* m_history = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_folderArea = nullptr;
    QListWidget* m_folders = nullptr;
    QToolButton* m_upInFolders = nullptr;
    QWidget* m_fileArea = nullptr;
    QWidget* m_fileTools = nullptr;
    QCheckBox* m_useFilter = nullptr;
    QLabel* m_extensions = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QListWidget* m_files = nullptr;
    QWidget* m_bottomBar = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
