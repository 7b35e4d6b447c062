/*
 * Shows a folder's files and subfolders, or the desktop, drives, network or trash lists, in a
 * widget that stacks an icon list view and a report tree view over one shared item model. Refresh
 * runs Fill, SortItems and ShowItems in that order: items_ holds the listed entries in display
 * order, and each model row keeps its index into items_ under kRowRole. Thumbnails are decoded by
 * a worker pool and cached by path with a file stamp. Stale results are dropped by a generation
 * counter that each ShowItems advances. Renames, deletes, new folders and dropped files change the
 * disk and then refill the list, while the bound folder combo and file-name edit are kept in step.
 */
#include "controls/shell/file_list_view_dlg.h"

#include "controls/shell/directory_combo_dlg.h"
#include "controls/shell/file_list_popup_menu.h"
#include "controls/shell/file_masks.h"
#include "controls/shell/file_name_edit_dlg.h"
#include "controls/shell/file_utils.h"
#include "imagelib/parallel_ranges.h"
#include "platform/dialogs.h"
#include "platform/move_no_replace.h"
#include "platform/path_text.h"
#include "platform/qt/name_text.h"
#include "platform/qt/shell/shell_namespace.h"
#include "platform/qt/shell/trash.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/worker_pool.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace lumeno {

namespace fs = std::filesystem;

namespace {

// The model role that holds a row's index into items_, so that edits and thumbnails can find the
// entry behind a model item.
constexpr int kRowRole = Qt::UserRole + 1;

// True for the four special location names that have no real folder behind them. SetDirectory
// accepts them without checking the disk, and most file operations refuse them.
bool IsKeyword(const std::string& text)
{
    return text == kDesktop || text == kDrives || text == kNetwork || text == kRecycled;
}

// Copies a file or a folder tree; a folder is never copied into itself.
void CopyInto(const fs::path& source, const fs::path& target)
{
    // Passing the error code keeps a missing or unreadable path out of the exception path. The
    // checks then just fail.
    std::error_code error;
    if (fs::is_directory(source, error)) {
        // The target may not exist yet, so only its existing prefix can be resolved, hence
        // weakly_canonical. The source must exist and is fully resolved.
        const fs::path canonicalSource = fs::canonical(source, error);
        const fs::path canonicalTarget = fs::weakly_canonical(target, error);
        // Compares path components, not characters: for source /a/b and target /a/b/c every source
        // component matches, so mismatch.first reaches the end and the copy is refused. For target
        // /a/bc the component b differs from bc, so the copy goes on.
        const auto mismatch = std::mismatch(canonicalSource.begin(), canonicalSource.end(),
                                            canonicalTarget.begin(), canonicalTarget.end());
        if (mismatch.first == canonicalSource.end())
            throw Exception("Cannot copy the folder " + source.string() + " into itself");
        // This overload throws on failure; DropFiles catches it and shows the message for that one
        // file.
        fs::create_directory(target);
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            const fs::path into = target / entry.path().filename();
            // A linked folder is copied as the link: following it could loop.
            if (entry.is_symlink() && entry.is_directory())
                fs::copy_symlink(entry.path(), into);
            else
                CopyInto(entry.path(), into);
        }
        return;
    }
    // Anything that is not a folder is copied as a single file.
    CopyFileTo(source.string(), target.string());
}

} // namespace

// Both views share model_, so a change of style only switches the visible widget and never
// rebuilds the rows.
TFileListViewDlg::TFileListViewDlg(QWidget* parent)
    : QWidget(parent), list_(new QListView(this)), report_(new QTreeView(this)),
      menu_(new TFileListPopupMenu(this))
{
    setObjectName(QStringLiteral("FileListViewDlg"));
    auto* stack = new QStackedLayout(this);
    stack->addWidget(list_);
    stack->addWidget(report_);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
        view->setModel(&model_);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The filter is set on the view, which gets key presses, and on its viewport, which gets
        // the mouse presses and moves that start a drag.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& i) { OpenItem(i.row()); });
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { ShowMenu(view->viewport()->mapToGlobal(at)); });
    }
    report_->setRootIsDecorated(false);
    report_->setUniformRowHeights(true);
    report_->setSortingEnabled(false);
    report_->header()->setSectionsClickable(true);
    // Columns fit the texts of the first rows; measuring every row of a big
    // folder would cost more than listing it.
    report_->header()->setResizeContentsPrecision(100);
    connect(report_->header(), &QHeaderView::sectionClicked, this, &TFileListViewDlg::HeaderClicked);
    connect(&model_, &QStandardItemModel::itemChanged, this, &TFileListViewDlg::ItemEdited);
    connect(menu_, &QMenu::triggered, this, &TFileListViewDlg::MenuTriggered);
    setAcceptDrops(true);
    // Builds the menu and header titles for the default language. No folder is set yet, so nothing
    // is listed.
    SetLanguage(language_);
    ApplyViewStyle();
}

TFileListViewDlg::~TFileListViewDlg() = default;

TDirectoryComboDlg* TFileListViewDlg::DirCombo() const
{
    return dirCombo_;
}

TFileNameEditDlg* TFileListViewDlg::FileEdit() const
{
    return fileEdit_;
}

void TFileListViewDlg::SetDirCombo(TDirectoryComboDlg* combo)
{
    // The equality check also ends a call back from combo->SetFileListView(this) into this method,
    // since dirCombo_ already holds combo by then.
    if (dirCombo_ == combo)
        return;
    TDirectoryComboDlg* old = dirCombo_;
    dirCombo_ = combo;
    // The old combo is unbound before the new one is bound, and the new one is shown the current
    // folder right away.
    if (old)
        old->SetFileListView(nullptr);
    if (combo) {
        combo->SetFileListView(this);
        combo->ShowDirectory(directory_);
    }
}

void TFileListViewDlg::SetFileEdit(TFileNameEditDlg* edit)
{
    // As with the combo, the early return stops a call back into this method from
    // edit->SetFileListView(this).
    if (fileEdit_ == edit)
        return;
    TFileNameEditDlg* old = fileEdit_;
    fileEdit_ = edit;
    if (old)
        old->SetFileListView(nullptr);
    if (edit)
        edit->SetFileListView(this);
}

void TFileListViewDlg::SetFileViewType(unsigned value)
{
    // Bits outside flvAll are dropped before the folder is listed again.
    fileViewType_ = value & flvAll;
    Refresh();
}

void TFileListViewDlg::SetLanguage(TFileViewLanguage value)
{
    language_ = value;
    // Fill and the menu both read languageBase_, so it must be set before the menu is built and
    // the list refreshed.
    languageBase_ = FileViewLanguageBase(value);
    menu_->Build(languageBase_);
    ApplyHeaders();
    // Refresh on an empty directory_ would return anyway; the check only makes that explicit here.
    if (!directory_.empty())
        Refresh();
    update();
}

void TFileListViewDlg::SetMask(const std::string& value)
{
    mask_ = value;
    Refresh();
}

void TFileListViewDlg::SetSortedBy(TSortedBy value)
{
    sortedBy_ = value;
    // Only the order changes, so the disk is not read again. The wait cursor covers the sort and
    // the model rebuild.
    TWaitCursor wait;
    SortItems();
    ShowItems();
}

void TFileListViewDlg::SetViewIconStyle(TViewIconStyle value)
{
    if (value == viewIconStyle_)
        return;
    // Only entering or leaving thumbnail mode changes the icons shown; the other styles all use
    // the same file-type icons.
    const bool thumbnails =
        value == TViewIconStyle::visBrowseImage || viewIconStyle_ == TViewIconStyle::visBrowseImage;
    viewIconStyle_ = value;
    ApplyViewStyle();
    if (thumbnails)
        ShowItems();
    emit OnViewChange(value);
}

void TFileListViewDlg::SetThumbnailSize(int value)
{
    // Out-of-range sizes are pinned: 300 becomes 256 and 8 becomes 16. Cached pictures of the old
    // size are dropped.
    thumbnailSize_ = std::clamp(value, 16, 256);
    thumbnails_.clear();
    ApplyViewStyle();
    if (viewIconStyle_ == TViewIconStyle::visBrowseImage)
        ShowItems();
}

void TFileListViewDlg::SetMaskBrowseImage(bool value)
{
    maskBrowseImage_ = value;
    // Masked and unmasked pictures differ, so the cache is emptied.
    thumbnails_.clear();
    if (viewIconStyle_ == TViewIconStyle::visBrowseImage)
        ShowItems();
}

bool TFileListViewDlg::SetDirectory(const std::string& value)
{
    // A text of two backslashes or of one backslash selects the network location.
    std::string target = value == "\\\\" || value == "\\" ? kNetwork : value;
    if (!IsKeyword(target)) {
        std::error_code error;
        if (!fs::is_directory(target, error))
            return false;
        // Trailing slashes are removed so that /home/x/ and /home/x name the same folder in the
        // comparison below.
        target = WithoutTrailingSlashes(target);
    }
    // Folders compare exactly: names differing in case are different folders.
    if (target == directory_)
        return true;
    directory_ = target;
    // The cache holds pictures of the current folder only.
    thumbnails_.clear();
    Refresh();
    // The signal fires after the refill, so listeners already see the new items.
    emit OnDirectoryChange(QString::fromStdString(directory_));
    if (dirCombo_)
        dirCombo_->ShowDirectory(directory_);
    return true;
}

QAbstractItemView* TFileListViewDlg::CurrentView() const
{
    return viewIconStyle_ == TViewIconStyle::visReport ? static_cast<QAbstractItemView*>(report_)
                                                       : static_cast<QAbstractItemView*>(list_);
}

void TFileListViewDlg::Refresh()
{
    if (directory_.empty())
        return;
    TWaitCursor wait;
    Fill();
    SortItems();
    ShowItems();
}

void TFileListViewDlg::Fill()
{
    // The trash and folder listings add their byte totals to totalSize_, so it starts at zero. The
    // desktop, drives and network lists leave it at zero.
    totalSize_ = 0;
    if (directory_ == kDesktop) {
        items_ = ListDesktop(languageBase_);
    } else if (directory_ == kDrives) {
        items_ = ListDrives(languageBase_);
    } else if (directory_ == kNetwork) {
        items_.clear(); // no network neighbourhood here
    } else if (directory_ == kRecycled) {
        items_ = ListRecycled(fileViewType_, totalSize_);
    } else {
        items_ = ListFolder(directory_, fileViewType_, totalSize_);
        TMaskList masks;
        BuildMaskList(mask_, masks);
        // The mask filters files only; subfolders always stay so that the user can still browse
        // into them.
        std::erase_if(items_, [&](const TFileListItem& item) {
            return !item.IsFolder && !MatchesMaskList(item.Caption, masks);
        });
    }
}

void TFileListViewDlg::SortItems()
{
    // A stable sort keeps entries that compare equal in the order they were listed.
    std::stable_sort(items_.begin(), items_.end(), [this](const TFileListItem& a, const TFileListItem& b) {
        return SortsBefore(a, b, sortedBy_);
    });
}

void TFileListViewDlg::ShowItems()
{
    // While rows are added, itemChanged must not be taken as a user's rename; ItemEdited checks
    // this flag.
    filling_ = true;
    model_.removeRows(0, model_.rowCount());
    const bool thumbnails = viewIconStyle_ == TViewIconStyle::visBrowseImage;
    // Names can be edited only in a real folder.
    const bool editable = !IsKeyword(directory_) && directory_ != kDrives;
    std::vector<TThumbnailRequest> requests;
    for (int row = 0; row < int(items_.size()); ++row) {
        const TFileListItem& item = items_[std::size_t(row)];
        auto* caption = new QStandardItem(NameText(item.Caption));
        // Rows are added in items_ order, so the stored index equals the model row at this point.
        caption->setData(row, kRowRole);
        caption->setEditable(editable && item.Attr != "X");
        // In thumbnail mode, files get a cached picture or a placeholder that queues a request;
        // folders keep their folder icon.
        caption->setIcon(thumbnails && !item.IsFolder ? ThumbnailIcon(item, row, requests) : IconOf(item));
        QList<QStandardItem*> cells{caption};
        // The four cells after the name follow the column order of the headers: size, type, date,
        // attributes.
        for (const std::string* text : {&item.SizeText, &item.TypeName, &item.DateText, &item.Attr}) {
            auto* cell = new QStandardItem(QString::fromStdString(*text));
            cell->setEditable(false);
            cells << cell;
        }
        // Cell 1 is the size column, right-aligned so that the digits line up.
        cells[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_.appendRow(cells);
    }
    filling_ = false;
    for (int column = 0; column < model_.columnCount(); ++column)
        report_->resizeColumnToContents(column);
    // Starts a new thumbnail generation even when there are no requests, which stops work still
    // pending for the old rows.
    StartThumbnails(std::move(requests));
}

void TFileListViewDlg::ApplyHeaders()
{
    QStringList titles;
    // The five column titles come from five consecutive text ids starting at flColumnName.
    for (int i = 0; i < 5; ++i)
        titles << QString::fromStdString(FileListText(languageBase_, flColumnName + i));
    model_.setHorizontalHeaderLabels(titles);
}

void TFileListViewDlg::ApplyViewStyle()
{
    // The constructor installs a QStackedLayout as this widget's layout, so the cast holds.
    auto* stack = static_cast<QStackedLayout*>(layout());
    stack->setCurrentWidget(CurrentView());
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int large = style()->pixelMetric(QStyle::PM_LargeIconSize);
    switch (viewIconStyle_) {
    case TViewIconStyle::visIcon:
        list_->setViewMode(QListView::IconMode);
        list_->setIconSize(QSize(large, large));
        break;
    case TViewIconStyle::visSmallIcon:
        list_->setViewMode(QListView::IconMode);
        list_->setIconSize(QSize(small, small));
        break;
    case TViewIconStyle::visList:
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::TopToBottom);
        list_->setWrapping(true);
        list_->setIconSize(QSize(small, small));
        break;
    // The report style only switches the stack to the tree view; the list view's settings are left
    // as they are.
    case TViewIconStyle::visReport:
        break;
    case TViewIconStyle::visBrowseImage:
        list_->setViewMode(QListView::IconMode);
        list_->setIconSize(QSize(thumbnailSize_, thumbnailSize_));
        break;
    }
    // Adjust lays icons out again when the widget resizes; Static stops the user from dragging
    // icons to new places.
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
}

QIcon TFileListViewDlg::IconOf(const TFileListItem& item) const
{
    // One provider serves every call.
    static const QFileIconProvider provider;
    if (item.FileName == kDrives)
        return provider.icon(QFileIconProvider::Computer);
    if (item.FileName == kNetwork)
        return provider.icon(QFileIconProvider::Network);
    if (item.FileName == kRecycled)
        return QIcon::fromTheme(QStringLiteral("user-trash"), provider.icon(QFileIconProvider::Folder));
    // Every entry of the drives list gets the drive icon, whatever its own name is.
    if (directory_ == kDrives)
        return provider.icon(QFileIconProvider::Drive);
    return item.IsFolder ? provider.icon(QFileIconProvider::Folder) : provider.icon(QFileIconProvider::File);
}

// A cached picture serves while its file keeps its contents.
QIcon TFileListViewDlg::ThumbnailIcon(const TFileListItem& item, int row,
                                      std::vector<TThumbnailRequest>& requests)
{
    // The stamp is taken now so that the worker's result can be cached with it, and later fillings
    // can compare against it.
    const std::string path = ItemPathOf(item);
    const TFileStamp stamp = FileStampOf(path);
    const auto cached = thumbnails_.find(path);
    if (cached != thumbnails_.end() && cached->second.Stamp.SameContents(stamp))
        return cached->second.Icon;
    requests.push_back({row, path, stamp});
    return IconOf(item);
}

// Pictures are decoded on workers; a result of an earlier filling of the
// list is dropped.
void TFileListViewDlg::StartThumbnails(std::vector<TThumbnailRequest> requests)
{
    // Bumping the generation first makes any result of the old pool arriving later fail the check
    // in ThumbnailArrived.
    ++thumbnailGeneration_;
    thumbnailPool_.reset();
    if (requests.empty())
        return;
    // Size and mask are copied so that a later change to the settings does not alter requests
    // already handed out.
    const int generation = thumbnailGeneration_;
    const int size = thumbnailSize_;
    const bool mask = maskBrowseImage_;
    // The shared vector outlives the pool's tasks; each closure keeps it alive and refers to its
    // request by reference.
    auto shared = std::make_shared<const std::vector<TThumbnailRequest>>(std::move(requests));
    const int count = int(shared->size());
    thumbnailPool_ = std::make_unique<TWorkerPool>(
        count, [this, shared, generation, size, mask](int index) -> std::function<void()> {
            const TThumbnailRequest& request = (*shared)[std::size_t(index)];
            // The picture is decoded when the outer function runs for an index. The returned
            // closure only hands the result to ThumbnailArrived.
            return [this, shared, generation, &request, square = ThumbnailSquare(request.Path, size, mask)] {
                ThumbnailArrived(generation, request, square);
            };
        });
    thumbnailPool_->Start(AvailableCpus(), count);
}

void TFileListViewDlg::ThumbnailArrived(int generation, const TThumbnailRequest& request,
                                        const QImage& square)
{
    // A stale generation, or a row past the end of items_, means the list was refilled since the
    // request was made.
    if (generation != thumbnailGeneration_ || request.Row >= int(items_.size()))
        return;
    const TFileListItem& item = items_[std::size_t(request.Row)];
    // A file that gives no picture gets its icon on a white square and is cached that way, so it
    // is not decoded again until its stamp changes.
    const QIcon icon(QPixmap::fromImage(square.isNull() ? IconSquare(item) : square));
    thumbnails_[request.Path] = {request.Stamp, icon};
    // Changing the icon fires itemChanged; ItemEdited ignores it because the text is unchanged.
    if (QStandardItem* caption = model_.item(request.Row))
        caption->setIcon(icon);
}

QImage TFileListViewDlg::Thumbnail(const TFileListItem& item) const
{
    const QImage square = ThumbnailSquare(ItemPathOf(item), thumbnailSize_, maskBrowseImage_);
    return square.isNull() ? IconSquare(item) : square;
}

QImage TFileListViewDlg::IconSquare(const TFileListItem& item) const
{
    const int size = thumbnailSize_;
    // Example: with thumbnailSize_ 64, a 64 by 64 white square gets the icon drawn at its top-left
    // corner.
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::white);
    QPainter painter(&square);
    painter.drawPixmap(0, 0, IconOf(item).pixmap(size, size));
    return square;
}

std::string TFileListViewDlg::ItemPathOf(const TFileListItem& item) const
{
    // With ResolveLink on, a link item stands for its target; items without a target always use
    // their own name.
    return ResolveLink && !item.Target.empty() ? item.Target : item.FileName;
}

std::string TFileListViewDlg::ItemPath(int row) const
{
    if (row < 0 || row >= int(items_.size()))
        return {};
    return ItemPathOf(items_[std::size_t(row)]);
}

void TFileListViewDlg::OpenItem(int row)
{
    if (row < 0 || row >= int(items_.size()))
        return;
    // A copy, since SetDirectory refills items_ and would leave a reference dangling.
    const TFileListItem item = items_[std::size_t(row)];
    if (item.IsFolder) {
        // Special locations are listed as folders whose FileName is a keyword, and SetDirectory
        // accepts those without touching the disk.
        SetDirectory(item.FileName);
        return;
    }
    const std::string path = ItemPath(row);
    if (ExecuteOpen)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    // The edit shows the bare caption, while the signal carries the full path.
    if (fileEdit_)
        fileEdit_->setText(QString::fromStdString(item.Caption));
    emit OnFileSelect(QString::fromStdString(path));
}

void TFileListViewDlg::GoUp()
{
    SetDirectory(ParentLocation(directory_));
}

std::vector<int> TFileListViewDlg::SelectedRows() const
{
    std::vector<int> rows;
    // The icon views select only the first column of a row.
    for (const QModelIndex& index : CurrentView()->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            rows.push_back(index.row());
    // Rows come back in ascending order, so front() is the topmost selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TFileListViewDlg::RenameItem(int row, const std::string& newName)
{
    if (row < 0 || row >= int(items_.size()) || IsKeyword(directory_) || directory_ == kDrives)
        return false;
    const TFileListItem& item = items_[std::size_t(row)];
    // A name must be a single path part: empty, ".", ".." and any text with a slash are refused.
    const bool valid =
        !newName.empty() && newName.find('/') == std::string::npos && newName != "." && newName != "..";
    // The item is renamed within its own parent folder.
    const std::string target = (fs::path(item.FileName).parent_path() / newName).string();
    if (!valid || RenameNoReplace(item.FileName, target) != 0) {
        ShowMessage("Cannot rename " + item.Caption + " to " + newName);
        return false;
    }
    // The refill re-sorts, so the renamed item may move to another row.
    Refresh();
    return true;
}

void TFileListViewDlg::ItemEdited(QStandardItem* item)
{
    if (filling_ || item->column() != 0)
        return;
    // The row comes from the item's stored index, not from its position in the model.
    const int row = item->data(kRowRole).toInt();
    // An edit that leaves the text as it was does nothing. The same test skips icon changes from
    // thumbnails.
    if (row < 0 || row >= int(items_.size()) || item->text() == NameText(items_[std::size_t(row)].Caption))
        return;
    // The rename refills the list; the edited item goes with it.
    const std::string name = item->text().toStdString();
    // Queued, because the rename refills the model and would delete the item while its own signal
    // is still being delivered.
    QMetaObject::invokeMethod(
        this,
        [this, row, name] {
            if (!RenameItem(row, name))
                ShowItems();
        },
        Qt::QueuedConnection);
}

void TFileListViewDlg::DeleteSelected()
{
    // Deleting is allowed in real folders and in the trash list, but not in the other special
    // locations.
    if (IsKeyword(directory_) && directory_ != kRecycled)
        return;
    // Selected rows are read once, before anything changes; the list is refilled only after all
    // deletes.
    for (const int row : SelectedRows())
        DeleteToTrash(items_[std::size_t(row)].FileName);
    Refresh();
}

void TFileListViewDlg::NewFolder()
{
    if (IsKeyword(directory_))
        return;
    const std::string base = FileListText(languageBase_, flNewFolder);
    std::error_code error;
    // Tries the base name, then base (2), base (3) and so on up to 999. A name already taken moves
    // on to the next number; any other failure shows a message and stops.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        if (fs::create_directory(fs::path(directory_) / name, error))
            break;
        if (error && error != std::errc::file_exists) {
            ShowMessage("Cannot create the folder " + name);
            break;
        }
    }
    Refresh();
}

void TFileListViewDlg::DropFiles(const std::vector<std::string>& files, int row)
{
    if (IsKeyword(directory_))
        return;
    std::string folder = directory_;
    // An item whose attributes start with "d" is a folder, so files dropped on it go into it
    // instead of the current folder.
    if (row >= 0 && row < int(items_.size()) && items_[std::size_t(row)].Attr.starts_with("d"))
        folder = items_[std::size_t(row)].FileName;
    for (const std::string& file : files) {
        const fs::path source = file;
        const fs::path target = fs::path(folder) / source.filename();
        std::error_code error;
        // Each clash is asked about separately; answering No skips only that file.
        if (fs::exists(target, error) && MessageDlg("Replace " + target.string() + "?",
                                                    TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            continue;
        // A failure stops only the current file; the remaining files are still copied.
        try {
            CopyInto(source, target);
        } catch (const std::exception& e) {
            ShowMessage(e.what());
        }
    }
    // Copying into a subfolder leaves the current listing unchanged, so no refresh is needed.
    if (folder == directory_)
        Refresh();
    emit OnFileDrop(files, row);
}

void TFileListViewDlg::HeaderClicked(int column)
{
    // The sort value modulo 5 gives its column. Clicking the same column while that value is below
    // 5 asks for descending order; any other click asks for ascending. Example: sorted by value 1
    // and column 1 clicked gives descending, and a further click then gives ascending.
    const int current = int(sortedBy_) % 5;
    const bool descending = column == current && int(sortedBy_) < 5;
    SetSortedBy(SortedByColumn(column, descending));
}

void TFileListViewDlg::ShowMenu(const QPoint& at)
{
    // These names follow the order of TViewIconStyle, so the enum value indexes them directly.
    const char* styles[] = {"ItemViewIcon", "ItemViewSmal", "ItemViewList", "ItemViewRepr", "ItemViewBrow"};
    menu_->Item(styles[int(viewIconStyle_)])->setChecked(true);
    const char* sorts[] = {"ItemSortName", "ItemSortSize", "ItemSortType", "ItemSortDate", "ItemSortAttr"};
    menu_->Item(sorts[int(sortedBy_) % 5])->setChecked(true);
    menu_->Item("ItemBrowMask")->setChecked(maskBrowseImage_);
    const std::pair<int, const char*> sizes[] = {
        {16, "ItemBrow1616"}, {32, "ItemBrow3232"}, {64, "ItemBrow6464"}, {128, "ItemBrow128x"}};
    // Exactly one size item is checked when the size is 16, 32, 64 or 128; any other size leaves
    // all four unchecked.
    for (const auto& [size, name] : sizes)
        menu_->Item(name)->setChecked(size == thumbnailSize_);
    const bool folder = !IsKeyword(directory_);
    const bool selected = !SelectedRows().empty();
    // Delete is shown for a selection in a real folder or in the trash; rename needs a real
    // folder.
    menu_->Item("ItemOpDelete")->setVisible(selected && (folder || directory_ == kRecycled));
    menu_->Item("ItemOpRename")->setVisible(selected && folder);
    menu_->Item("SubMenuOpen")->setVisible(folder);
    menu_->popup(at);
}

void TFileListViewDlg::MenuTriggered(QAction* action)
{
    const QString name = action->objectName();
    const QStringList styles{"ItemViewIcon", "ItemViewSmal", "ItemViewList", "ItemViewRepr", "ItemViewBrow"};
    const QStringList sorts{"ItemSortName", "ItemSortSize", "ItemSortType", "ItemSortDate", "ItemSortAttr"};
    const QStringList sizes{"ItemBrow1616", "ItemBrow3232", "ItemBrow6464", "ItemBrow128x"};
    // The list indexes match the enum and column orders, as in ShowMenu.
    if (styles.contains(name))
        SetViewIconStyle(static_cast<TViewIconStyle>(styles.indexOf(name)));
    else if (sorts.contains(name))
        SetSortedBy(SortedByColumn(int(sorts.indexOf(name)), false));
    else if (sizes.contains(name))
        SetThumbnailSize(16 << sizes.indexOf(name));
    else if (name == "ItemBrowMask")
        SetMaskBrowseImage(action->isChecked());
    else if (name == "ItemOpDelete")
        DeleteSelected();
    else if (name == "ItemOpFolder")
        NewFolder();
    else if (name == "ItemOpRename" && !SelectedRows().empty())
        CurrentView()->edit(model_.index(SelectedRows().front(), 0));
}

bool TFileListViewDlg::HandleKey(int key)
{
    // A label being edited has the keys itself: they never reach the view.
    switch (key) {
    case Qt::Key_Backspace:
        GoUp();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return is consumed even with nothing selected, so the view never handles it itself.
        if (!SelectedRows().empty())
            OpenItem(SelectedRows().front());
        return true;
    case Qt::Key_Delete:
        DeleteSelected();
        return true;
    case Qt::Key_F5:
        Refresh();
        return true;
    default:
        return false;
    }
}

void TFileListViewDlg::StartDrag()
{
    QList<QUrl> urls;
    for (const int row : SelectedRows())
        if (!IsKeyword(items_[std::size_t(row)].FileName))
            urls << QUrl::fromLocalFile(QString::fromStdString(items_[std::size_t(row)].FileName));
    // If every selected item was a special location, no drag starts.
    if (urls.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setUrls(urls);
    // The drag's source is the list itself, which drop targets look for.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Only a copy is offered; the files at the source are never moved.
    drag->exec(Qt::CopyAction);
}

bool TFileListViewDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Keys from both views and their viewports come here, and a key HandleKey takes goes no
    // further.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    // Only the visible view's viewport is watched for a drag; the hidden one gets no input anyway.
    if (watched == CurrentView()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            pressAt_ = static_cast<QMouseEvent*>(event)->pos();
        if (event->type() == QEvent::MouseMove &&
            (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) &&
            (static_cast<QMouseEvent*>(event)->pos() - pressAt_).manhattanLength() >=
                QApplication::startDragDistance() &&
            CurrentView()->indexAt(pressAt_).isValid()) {
            StartDrag();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFileListViewDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from this list are refused, as are drops onto special locations.
    if (event->mimeData()->hasUrls() && event->source() != this && !IsKeyword(directory_))
        event->acceptProposedAction();
}

void TFileListViewDlg::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (std::string file = LocalFileBytes(url); !file.empty())
            files.push_back(std::move(file));
    // The drop point is in this widget's coordinates, but indexAt needs viewport coordinates. Over
    // empty space the row is -1, which means the current folder.
    const QPoint at = CurrentView()->viewport()->mapFrom(this, event->position().toPoint());
    DropFiles(files, CurrentView()->indexAt(at).row());
    event->acceptProposedAction();
}

} // namespace lumeno
