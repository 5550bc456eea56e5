/*
 * A modal, always-on-top file browser that only shows the state of FModel. Each user action calls
 * one model method and then Sync, which copies the model's state into the controls with their
 * signals blocked, so these updates cause no further model calls. The two lists are rebuilt only
 * when the model's list revision or its check-box mode differs from what was last shown; check
 * marks and the highlighted row are refreshed on every Sync. Arrange sets the splitter shares on
 * show and on each resize, depending on whether the window is wide or tall. ShowFileBrowser
 * builds, configures and runs one dialog and reports whether it was accepted.
 */
#include "ui/FileBrowserDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QThread>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// A list that lays its items out in two columns, filling rows left to right.
class TwoColumnList : public QListWidget {
public:
    // Left-to-right flow with wrapping and a grid cell of half the width, set in resizeEvent, puts
    // two items on each row. The horizontal scroll bar is turned off so that items wrap into rows
    // instead of running on sideways.
    explicit TwoColumnList(QWidget* parent) : QListWidget(parent) {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setTextElideMode(Qt::ElideMiddle);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        // For example, a width of 400 with a frame of 1 and a 16-pixel scroll bar gives an inner
        // width of 382, so each cell is 191 wide. The cell width is never below 40.
        const int inner = event->size().width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
        const QSize cell(std::max(40, inner / 2), fontMetrics().height() + 8);
        // The grid is set only when it changes, since setting it lays the items out again.
        if (gridSize() != cell) setGridSize(cell);
    }
};

QToolButton* parentButton(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("<"));
    b->setToolTip(QStringLiteral("Parent folder"));
    return b;
}

}  // namespace

// FModel is built from the extensions and roots before any control exists. BuildControls must run
// before the roots fill cbRoot, and Sync runs last to show the model's initial state.
TFmxFileBrowser::TFmxFileBrowser(QWidget* AOwner, const QString& sValidExts, QList<TBrowserRoot> roots)
    : QDialog(AOwner), FModel(sValidExts, std::move(roots)) {
    setObjectName(QStringLiteral("FmxFileBrowser"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    BuildControls();
    for (const TBrowserRoot& r : FModel.Roots()) cbRoot->addItem(r.Caption);
    Sync();
}

void TFmxFileBrowser::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    layout->addWidget(lblTitle);

    // Path bar: root selector | splitter | parent button, history selector.
    spltPath = new QSplitter(Qt::Horizontal, this);
    spltPath->setObjectName(QStringLiteral("spltPath"));
    // Neither pane of the splitter can be dragged down to nothing.
    spltPath->setChildrenCollapsible(false);
    cbRoot = new QComboBox(spltPath);
    cbRoot->setObjectName(QStringLiteral("cbRoot"));
    // This minimum matches the smallest root width that Arrange hands out.
    cbRoot->setMinimumWidth(65);
    auto* historyBar = new QWidget(spltPath);
    auto* historyLayout = new QHBoxLayout(historyBar);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    btnPriDir = parentButton("btnPriDir", historyBar);
    cbDirHistry = new QComboBox(historyBar);
    cbDirHistry->setObjectName(QStringLiteral("cbDirHistry"));
    cbDirHistry->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    historyLayout->addWidget(btnPriDir);
    historyLayout->addWidget(cbDirHistry, 1);
    spltPath->addWidget(cbRoot);
    spltPath->addWidget(historyBar);
    layout->addWidget(spltPath);

    // Folder area and file area with the splitter between them.
    splt1 = new QSplitter(this);
    splt1->setObjectName(QStringLiteral("splt1"));
    splt1->setChildrenCollapsible(false);

    loFolders = new QWidget(splt1);
    loFolders->setObjectName(QStringLiteral("loFolders"));
    auto* folderLayout = new QVBoxLayout(loFolders);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(new QLabel(QStringLiteral("Folders"), loFolders));
    auto* folderRow = new QHBoxLayout;
    lbxDir = new TwoColumnList(loFolders);
    lbxDir->setObjectName(QStringLiteral("lbxDir"));
    sbPriDir1 = parentButton("sbPriDir1", loFolders);
    folderRow->addWidget(lbxDir, 1);
    folderRow->addWidget(sbPriDir1, 0, Qt::AlignTop);
    folderLayout->addLayout(folderRow, 1);

    loFiles = new QWidget(splt1);
    loFiles->setObjectName(QStringLiteral("loFiles"));
    auto* fileLayout = new QVBoxLayout(loFiles);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(new QLabel(QStringLiteral("Files"), loFiles));
    tlbarFiles = new QWidget(loFiles);
    tlbarFiles->setObjectName(QStringLiteral("tlbarFiles"));
    auto* toolLayout = new QHBoxLayout(tlbarFiles);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    ckbxUseFilter = new QCheckBox(QStringLiteral("Filter"), tlbarFiles);
    ckbxUseFilter->setObjectName(QStringLiteral("ckbxUseFilter"));
    lblValidExts = new QLabel(tlbarFiles);
    lblValidExts->setObjectName(QStringLiteral("lblValidExts"));
    ckbxSelAll = new QCheckBox(QStringLiteral("Select All"), tlbarFiles);
    ckbxSelAll->setObjectName(QStringLiteral("ckbxSelAll"));
    toolLayout->addWidget(ckbxUseFilter);
    toolLayout->addWidget(lblValidExts, 1);
    toolLayout->addWidget(ckbxSelAll);
    fileLayout->addWidget(tlbarFiles);
    lbxFile = new TwoColumnList(loFiles);
    lbxFile->setObjectName(QStringLiteral("lbxFile"));
    fileLayout->addWidget(lbxFile, 1);

    splt1->addWidget(loFolders);
    splt1->addWidget(loFiles);
    layout->addWidget(splt1, 1);

    // Bottom bar.
    loBottom = new QWidget(this);
    loBottom->setObjectName(QStringLiteral("loBottom"));
    auto* bottomLayout = new QHBoxLayout(loBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    edActFolderFile = new QLineEdit(loBottom);
    edActFolderFile->setObjectName(QStringLiteral("edActFolderFile"));
    btnOk = new QPushButton(QStringLiteral("OK"), loBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Neither button turns into the default button, so pressing Enter in the name edit does not
    // click OK.
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), loBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bottomLayout->addWidget(edActFolderFile, 1);
    bottomLayout->addWidget(btnOk);
    bottomLayout->addWidget(btnCancel);
    layout->addWidget(loBottom);

    // The user's actions go to the model; the window then shows its new state.
    const auto act = [this](auto&& change) {
        return [this, change](auto&&... args) {
            change(args...);
            Sync();
        };
    };
    // activated fires only on a user's choice, not when Sync sets the current index.
    connect(cbRoot, &QComboBox::activated, this, act([this](int i) { FModel.SelectRoot(i); }));
    connect(cbDirHistry, &QComboBox::activated, this, act([this](int i) { FModel.SelectHistory(i); }));
    connect(btnPriDir, &QToolButton::clicked, this, act([this](bool) { FModel.GoParent(); }));
    connect(sbPriDir1, &QToolButton::clicked, this, act([this](bool) { FModel.GoParent(); }));
    connect(lbxDir, &QListWidget::itemClicked, this,
            act([this](QListWidgetItem* item) { FModel.FolderClicked(item->text()); }));
    connect(lbxFile, &QListWidget::itemClicked, this,
            act([this](QListWidgetItem* item) { FModel.FileClicked(lbxFile->row(item)); }));
    connect(lbxFile, &QListWidget::currentRowChanged, this,
            act([this](int row) { FModel.SetHighlightedFile(row); }));
    // FillLists runs only inside Sync, where lbxFile's signals are blocked, so the check states
    // set there send nothing here.
    connect(lbxFile, &QListWidget::itemChanged, this, act([this](QListWidgetItem* item) {
                FModel.SetFileChecked(lbxFile->row(item), item->checkState() == Qt::Checked);
            }));
    // A double click first selects the file as a single click would, shows the result, and then
    // finishes the same way OK does.
    connect(lbxFile, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        FModel.FileClicked(lbxFile->row(item));
        Sync();
        btnOkClick();
    });
    connect(ckbxUseFilter, &QCheckBox::toggled, this, act([this](bool on) { FModel.SetUseFilter(on); }));
    connect(ckbxSelAll, &QCheckBox::toggled, this, act([this](bool on) { FModel.SetSelectAll(on); }));
    // textEdited fires only for typing, not for setText. No Sync follows, so the edit is left
    // alone while the user types.
    connect(edActFolderFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { FModel.SetNameText(text); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each setter hands its value to the model and then shows the model's new state.
void TFmxFileBrowser::SetTitle(const QString& title) {
    FModel.SetTitle(title);
    Sync();
}

void TFmxFileBrowser::SetValidExtensions(const QString& text) {
    FModel.SetValidExtensions(text);
    Sync();
}

void TFmxFileBrowser::SetInSaveMode(bool value) {
    FModel.SetInSaveMode(value);
    Sync();
}

void TFmxFileBrowser::SetSelectFolderFileMode(TFolderFile mode) {
    FModel.SetSelectFolderFileMode(mode);
    Sync();
}

void TFmxFileBrowser::SetActBrowserPath(const QString& path) {
    FModel.SetActBrowserPath(path);
    Sync();
}

void TFmxFileBrowser::SetActFullFileName(const QString& fileName) {
    FModel.SetActFullFileName(fileName);
    Sync();
}

void TFmxFileBrowser::btnOkClick() {
    // The callback is optional, and the dialog is accepted either way. The model is given the
    // current time when it forms the result text.
    if (FOnSelectFolderFile) FOnSelectFolderFile(FModel.ResultText(QTime::currentTime()));
    accept();
}

void TFmxFileBrowser::FillLists() {
    lbxDir->clear();
    lbxDir->addItems(FModel.Folders());
    lbxFile->clear();
    for (qsizetype i = 0; i < FModel.Files().size(); ++i) {
        auto* item = new QListWidgetItem(FModel.Files()[i], lbxFile);
        // Check boxes are added only in the model's check mode; otherwise the items are plain
        // text.
        if (FModel.FileChecksShown()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(FModel.FileChecked(int(i)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // These record what the lists now show, so that Sync refills them only when the revision or
    // the check mode changes.
    FShownRevision = FModel.ListsRevision();
    FShownChecks = FModel.FileChecksShown();
}

void TFmxFileBrowser::Sync() {
    // The blockers lift when Sync returns, so no control's signal reaches the model while it is
    // being updated.
    const QSignalBlocker b1(cbRoot), b2(cbDirHistry), b3(lbxFile), b4(ckbxUseFilter), b5(ckbxSelAll),
        b6(edActFolderFile);
    setWindowTitle(FModel.Caption());
    lblTitle->setText(FModel.Title());
    lblValidExts->setText(FModel.ValidExtensions());
    ckbxUseFilter->setChecked(FModel.UseFilter());
    ckbxSelAll->setChecked(FModel.SelectAll());
    tlbarFiles->setEnabled(FModel.FileToolsEnabled());
    edActFolderFile->setVisible(FModel.NameEditVisible());
    // The text is set only when it differs, because setting it moves the cursor to the end.
    if (edActFolderFile->text() != FModel.NameText()) edActFolderFile->setText(FModel.NameText());
    cbRoot->setCurrentIndex(FModel.RootIndex());

    QStringList shownHistory;
    for (int i = 0; i < cbDirHistry->count(); ++i) shownHistory.append(cbDirHistry->itemText(i));
    // The history box is rebuilt only when its texts differ from the model's, so an unchanged
    // history keeps its items.
    if (shownHistory != FModel.HistoryItems()) {
        cbDirHistry->clear();
        cbDirHistry->addItems(FModel.HistoryItems());
    }
    cbDirHistry->setCurrentIndex(FModel.HistoryIndex());
    cbDirHistry->setToolTip(FModel.ActBrowserPath());

    if (FShownRevision != FModel.ListsRevision() || FShownChecks != FModel.FileChecksShown()) FillLists();
    // Check marks are refreshed even when the lists were not rebuilt, for example after Select All
    // changes every file.
    if (FShownChecks) {
        for (int i = 0; i < lbxFile->count(); ++i)
            lbxFile->item(i)->setCheckState(FModel.FileChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // A highlighted file of -1 clears the current row.
    lbxFile->setCurrentRow(FModel.HighlightedFile());
}

void TFmxFileBrowser::showEvent(QShowEvent* event) {
    // Portrait screens get a portrait window.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen, an 800 by 600 area at the origin is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QSize size = area.width() < area.height() ? QSize(480, 640) : QSize(800, 600);
    resize(size);
    // For example, an area of 1080 by 1920 is tall, so the window is 480 by 640 and is placed at
    // (540-240, 960-320) = (300, 640).
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    QDialog::showEvent(event);
    // Arrange runs after the base class has shown the window, so that it works from the window's
    // new size.
    Arrange();
}

void TFmxFileBrowser::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Arrange();
}

void TFmxFileBrowser::Arrange() {
    // Wide: the file area takes the right two thirds. Tall: it takes the lower half of
    // what the title, path and bottom bars leave.
    if (width() > height()) {
        splt1->setOrientation(Qt::Horizontal);
        // For example, a total of 600 splits into 200 for folders and 400 for files. The floor of
        // 3 keeps both shares above zero.
        const int total = std::max(3, splt1->width() - splt1->handleWidth());
        splt1->setSizes({total - total * 2 / 3, total * 2 / 3});
    } else {
        splt1->setOrientation(Qt::Vertical);
        const int total = std::max(2, splt1->height() - splt1->handleWidth());
        // For example, a total of 501 splits into 251 above and 250 below.
        splt1->setSizes({total - total / 2, total / 2});
    }
    const int pathWidth = spltPath->width() - spltPath->handleWidth();
    // For example, a path bar of 500 gives the root box 100 and the history 400; a path bar of 200
    // gives the root box 65 and the history 135.
    const int rootWidth = std::max(65, pathWidth / 5);
    spltPath->setSizes({rootWidth, std::max(0, pathWidth - rootWidth)});
}

void TFmxFileBrowser::keyReleaseEvent(QKeyEvent* event) {
    // The hardware Back key goes up one folder, unless an on-screen keyboard is showing.
    if (event->key() == Qt::Key_Back && !QGuiApplication::inputMethod()->isVisible()) {
        event->accept();
        FModel.GoParent();
        Sync();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool ShowFileBrowser(const QString& aPath, const QString& aTitle, TFolderFile aMode,
                     TSetStringProc aCallback, const QStringList& aExts, bool aInSaveMode) {
    QString extensions;
    // Every extension gets a trailing ';', so {".a", ".b"} becomes ".a;.b;". No extensions give an
    // empty string.
    for (const QString& e : aExts) extensions += e + u';';
    // The dialog has no owner and is deleted by the unique_ptr when this function returns.
    auto dialog = std::make_unique<TFmxFileBrowser>(nullptr, extensions);
    dialog->SetInSaveMode(aInSaveMode);
    dialog->SetTitle(aTitle);
    dialog->SetValidExtensions(extensions);
    dialog->SetSelectFolderFileMode(aMode);
    // In file mode, aPath is taken as a full file name; in any other mode it is taken as the
    // folder to show.
    if (aMode == TFolderFile::ffFile)
        dialog->SetActFullFileName(aPath);
    else
        dialog->SetActBrowserPath(aPath);
    dialog->SetOnSelectFolderFile(std::move(aCallback));
    const bool ok = dialog->exec() == QDialog::Accepted;
    // Give the window system time to take the closed window away before the caller goes on.
    QThread::msleep(50);
    return ok;
}
