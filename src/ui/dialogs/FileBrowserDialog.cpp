#include "ui/dialogs/FileBrowserDialog.h"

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
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "app/dialogs/WindowFit.h"

#include "core/text/FileNames.h"

namespace {

// A list that lays its items out in two columns, filling rows left to right.
class TwoColumnList : public QListWidget {
public:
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
        const int inner = event->size().width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
        const QSize cell(std::max(40, inner / 2), fontMetrics().height() + 8);
        if (gridSize() != cell) setGridSize(cell);
    }
};

// The folder list: a click enters a folder, so the second press of a double click lands
// in the folder just entered. The item view would take that press on another item for a
// new press, and its release would enter whatever lies under the pointer; it does nothing.
class FolderList : public TwoColumnList {
public:
    using TwoColumnList::TwoColumnList;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

QToolButton* parentButton(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("<"));
    b->setToolTip(QStringLiteral("Parent folder"));
    return b;
}

}  // namespace

FileBrowserDialog::FileBrowserDialog(QWidget* parent, const QString& validExtensions,
                                     QList<BrowserRoot> roots)
    : QDialog(parent), m_model(validExtensions, std::move(roots)) {
    setObjectName(QStringLiteral("FmxFileBrowser"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    buildControls();
    for (const BrowserRoot& r : m_model.roots()) m_roots->addItem(r.caption);
    sync();
}

void FileBrowserDialog::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    layout->addWidget(m_title);

    // Path bar: root selector | splitter | parent button, history selector.
    m_pathSplitter = new QSplitter(Qt::Horizontal, this);
    m_pathSplitter->setObjectName(QStringLiteral("spltPath"));
    m_pathSplitter->setChildrenCollapsible(false);
    m_roots = new QComboBox(m_pathSplitter);
    m_roots->setObjectName(QStringLiteral("cbRoot"));
    m_roots->setMinimumWidth(65);
    auto* historyBar = new QWidget(m_pathSplitter);
    auto* historyLayout = new QHBoxLayout(historyBar);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    m_upInPath = parentButton("btnPriDir", historyBar);
    m_history = new QComboBox(historyBar);
    m_history->setObjectName(QStringLiteral("cbDirHistry"));
    m_history->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    historyLayout->addWidget(m_upInPath);
    historyLayout->addWidget(m_history, 1);
    m_pathSplitter->addWidget(m_roots);
    m_pathSplitter->addWidget(historyBar);
    layout->addWidget(m_pathSplitter);

    // Folder area and file area with the splitter between them.
    m_splitter = new QSplitter(this);
    m_splitter->setObjectName(QStringLiteral("splt1"));
    m_splitter->setChildrenCollapsible(false);

    m_folderArea = new QWidget(m_splitter);
    m_folderArea->setObjectName(QStringLiteral("loFolders"));
    auto* folderLayout = new QVBoxLayout(m_folderArea);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(new QLabel(QStringLiteral("Folders"), m_folderArea));
    auto* folderRow = new QHBoxLayout;
    m_folders = new FolderList(m_folderArea);
    m_folders->setObjectName(QStringLiteral("lbxDir"));
    m_upInFolders = parentButton("sbPriDir1", m_folderArea);
    folderRow->addWidget(m_folders, 1);
    folderRow->addWidget(m_upInFolders, 0, Qt::AlignTop);
    folderLayout->addLayout(folderRow, 1);

    m_fileArea = new QWidget(m_splitter);
    m_fileArea->setObjectName(QStringLiteral("loFiles"));
    auto* fileLayout = new QVBoxLayout(m_fileArea);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(new QLabel(QStringLiteral("Files"), m_fileArea));
    m_fileTools = new QWidget(m_fileArea);
    m_fileTools->setObjectName(QStringLiteral("tlbarFiles"));
    auto* toolLayout = new QHBoxLayout(m_fileTools);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    m_useFilter = new QCheckBox(QStringLiteral("Filter"), m_fileTools);
    m_useFilter->setObjectName(QStringLiteral("ckbxUseFilter"));
    m_extensions = new QLabel(m_fileTools);
    m_extensions->setObjectName(QStringLiteral("lblValidExts"));
    m_selectAll = new QCheckBox(QStringLiteral("Select All"), m_fileTools);
    m_selectAll->setObjectName(QStringLiteral("ckbxSelAll"));
    toolLayout->addWidget(m_useFilter);
    toolLayout->addWidget(m_extensions, 1);
    toolLayout->addWidget(m_selectAll);
    fileLayout->addWidget(m_fileTools);
    m_files = new TwoColumnList(m_fileArea);
    m_files->setObjectName(QStringLiteral("lbxFile"));
    fileLayout->addWidget(m_files, 1);

    m_splitter->addWidget(m_folderArea);
    m_splitter->addWidget(m_fileArea);
    layout->addWidget(m_splitter, 1);

    // Bottom bar.
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("loBottom"));
    auto* bottomLayout = new QHBoxLayout(m_bottomBar);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(m_bottomBar);
    m_name->setObjectName(QStringLiteral("edActFolderFile"));
    m_ok = new QPushButton(QStringLiteral("OK"), m_bottomBar);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_bottomBar);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    bottomLayout->addWidget(m_name, 1);
    // OK and Cancel keep their size at the right when the name field is hidden (open mode).
    bottomLayout->addStretch();
    bottomLayout->addWidget(m_ok);
    bottomLayout->addWidget(m_cancel);
    layout->addWidget(m_bottomBar);

    // The user's actions go to the model; the window then shows its new state.
    const auto act = [this](auto&& change) {
        return [this, change](auto&&... args) {
            change(args...);
            sync();
        };
    };
    connect(m_roots, &QComboBox::activated, this, act([this](int i) { m_model.selectRoot(i); }));
    connect(m_history, &QComboBox::activated, this, act([this](int i) { m_model.selectHistory(i); }));
    connect(m_upInPath, &QToolButton::clicked, this, act([this](bool) { m_model.goUp(); }));
    connect(m_upInFolders, &QToolButton::clicked, this, act([this](bool) { m_model.goUp(); }));
    connect(m_folders, &QListWidget::itemClicked, this,
            act([this](QListWidgetItem* item) {
                const int row = m_folders->row(item);
                if (row >= 0 && row < m_model.folders().size()) m_model.clickFolder(m_model.folders()[row]);
            }));
    connect(m_files, &QListWidget::itemClicked, this,
            act([this](QListWidgetItem* item) { m_model.clickFile(m_files->row(item)); }));
    connect(m_files, &QListWidget::currentRowChanged, this,
            act([this](int row) { m_model.setHighlightedFile(row); }));
    connect(m_files, &QListWidget::itemChanged, this, act([this](QListWidgetItem* item) {
                m_model.setFileChecked(m_files->row(item), item->checkState() == Qt::Checked);
            }));
    connect(m_files, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_model.clickFile(m_files->row(item));
        sync();
        confirm();
    });
    connect(m_useFilter, &QCheckBox::toggled, this, act([this](bool on) { m_model.setUseFilter(on); }));
    connect(m_selectAll, &QCheckBox::toggled, this, act([this](bool on) { m_model.setAllSelected(on); }));
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setNameText(text); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    // Enter in the name field finishes the choice as OK does.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FileBrowserDialog::setTitle(const QString& title) {
    m_model.setTitle(title);
    sync();
}

void FileBrowserDialog::setValidExtensions(const QString& text) {
    m_model.setValidExtensions(text);
    sync();
}

void FileBrowserDialog::setSaveMode(bool on) {
    m_model.setSaveMode(on);
    sync();
}

void FileBrowserDialog::setMode(BrowseMode mode) {
    m_model.setMode(mode);
    sync();
}

void FileBrowserDialog::setCurrentFolder(const QString& path) {
    m_model.setCurrentFolder(path);
    sync();
}

void FileBrowserDialog::setStartFile(const QString& fileName) {
    m_model.setStartFile(fileName);
    sync();
}

void FileBrowserDialog::confirm() {
    if (m_onChosen) m_onChosen(m_model.resultPaths(QTime::currentTime()));
    accept();
}

void FileBrowserDialog::fillLists() {
    // Names that are not UTF-8 are shown readably; the model keeps their bytes.
    m_folders->clear();
    for (const QString& name : m_model.folders()) m_folders->addItem(FileNames::shown(name));
    m_files->clear();
    for (qsizetype i = 0; i < m_model.files().size(); ++i) {
        auto* item = new QListWidgetItem(FileNames::shown(m_model.files()[i]), m_files);
        if (m_model.fileChecksShown()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(m_model.isFileChecked(int(i)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // A folder that cannot be read says so where its files would be.
    if (const QString problem = m_model.folderProblem(); !problem.isEmpty()) {
        auto* item = new QListWidgetItem(problem, m_files);
        item->setFlags(Qt::NoItemFlags);
        item->setToolTip(problem);
    }
    m_shownRevision = m_model.listsRevision();
    m_shownChecks = m_model.fileChecksShown();
}

void FileBrowserDialog::sync() {
    const QSignalBlocker b1(m_roots), b2(m_history), b3(m_files), b4(m_useFilter), b5(m_selectAll),
        b6(m_name);
    setWindowTitle(m_model.caption());
    m_title->setText(m_model.title());
    m_extensions->setText(m_model.validExtensions());
    m_useFilter->setChecked(m_model.useFilter());
    m_selectAll->setChecked(m_model.allSelected());
    m_fileTools->setEnabled(m_model.fileToolsEnabled());
    m_name->setVisible(m_model.nameEditVisible());
    if (m_name->text() != m_model.nameText()) m_name->setText(m_model.nameText());
    m_roots->setCurrentIndex(m_model.rootIndex());

    QStringList shownHistory;
    QStringList historyItems;
    for (const QString& item : m_model.historyItems()) historyItems.append(FileNames::shown(item));
    for (int i = 0; i < m_history->count(); ++i) shownHistory.append(m_history->itemText(i));
    if (shownHistory != historyItems) {
        m_history->clear();
        m_history->addItems(historyItems);
    }
    m_history->setCurrentIndex(m_model.historyIndex());
    m_history->setToolTip(FileNames::shown(m_model.currentFolder()));

    if (m_shownRevision != m_model.listsRevision() || m_shownChecks != m_model.fileChecksShown()) fillLists();
    if (m_shownChecks) {
        for (int i = 0; i < m_model.files().size(); ++i)
            m_files->item(i)->setCheckState(m_model.isFileChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_files->setCurrentRow(m_model.highlightedFile());
}

void FileBrowserDialog::showEvent(QShowEvent* event) {
    fitToScreen(frameMargins());
    QDialog::showEvent(event);
    arrange();
    // Saving starts with the name: typing replaces it and Enter saves.
    if (m_model.nameEditVisible()) {
        m_name->setFocus();
        m_name->selectAll();
    }
}

// The design size (portrait screens get a portrait window) where it fits; on a small or
// scaled screen the window shrinks to the available area, frame included, so OK, Cancel
// and the name field stay on screen.
void FileBrowserDialog::fitToScreen(QMargins frame) {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QSize design = area.width() < area.height() ? QSize(480, 640) : QSize(800, 600);
    const WindowFit fit = fitWindow(design, minimumSizeHint().expandedTo(minimumSize()), area, frame);
    m_fittedFrame = frame;
    resize(fit.clientSize);
    move(fit.framePosition);
}

// The window manager's frame, as far as it is known: the window's own once it is
// framed, until then the frame its owner got (the same manager decorates both).
QMargins FileBrowserDialog::frameMargins() const {
    if (const QWindow* own = windowHandle(); own && !own->frameMargins().isNull()) return own->frameMargins();
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        if (const QWindow* w = owner->windowHandle(); w && !(owner->windowFlags() & Qt::FramelessWindowHint))
            return w->frameMargins();
    return {};
}

// The frame becomes known once the window manager has taken the window in, which shows
// as a move; a frame other than the one the size was fitted to is fitted again, once.
void FileBrowserDialog::refitToFrame() {
    if (!m_refitPending || !isVisible()) return;
    const QWindow* own = windowHandle();
    if (!own || own->frameMargins().isNull() || own->frameMargins() == m_fittedFrame) return;
    m_refitPending = false;
    fitToScreen(own->frameMargins());
}

void FileBrowserDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    refitToFrame();
}

void FileBrowserDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrange();
    refitToFrame();
}

void FileBrowserDialog::arrange() {
    // Wide: the file area takes the right two thirds. Tall: it takes the lower half of
    // what the title, path and bottom bars leave.
    if (width() > height()) {
        m_splitter->setOrientation(Qt::Horizontal);
        const int total = std::max(3, m_splitter->width() - m_splitter->handleWidth());
        m_splitter->setSizes({total - total * 2 / 3, total * 2 / 3});
    } else {
        m_splitter->setOrientation(Qt::Vertical);
        const int total = std::max(2, m_splitter->height() - m_splitter->handleWidth());
        m_splitter->setSizes({total - total / 2, total / 2});
    }
    const int pathWidth = m_pathSplitter->width() - m_pathSplitter->handleWidth();
    const int rootWidth = std::max(65, pathWidth / 5);
    m_pathSplitter->setSizes({rootWidth, std::max(0, pathWidth - rootWidth)});
}

void FileBrowserDialog::keyReleaseEvent(QKeyEvent* event) {
    // The hardware Back key goes up one folder, unless an on-screen keyboard is showing.
    if (event->key() == Qt::Key_Back && !QGuiApplication::inputMethod()->isVisible()) {
        event->accept();
        m_model.goUp();
        sync();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
