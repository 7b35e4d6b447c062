/*
 * Shows a shell namespace as a lazily filled tree under a chosen root folder, optionally with
 * files filtered by a mask. CreateNode wraps each shell item in a TShellTreeNode that carries
 * TFolderItemData. Children are enumerated only when a node is expanded (CanExpand), and expand
 * buttons are checked only for rows on screen (ProbeShownRows, ProbeNode). Paths are selected
 * through ParseInRoot and FindNode, and SetSelection is deferred through pendingSelection_ until
 * Refill while the control is loading or has no handle. A file change thread watches the folder of
 * the chosen node, and FolderChanged rebuilds the affected part of the tree. In-place edits are
 * passed to the shell through RenameNode.
 */
#include "controls/shell/system_tree_view.h"

#include "controls/shell/file_change_thread.h"
#include "controls/shell/shell_tree_node.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/name_text.h"
#include "platform/qt/shell/item_prop.h"
#include "platform/qt/shell/shell_namespace.h"
#include "platform/qt/shell/system_image_list.h"
#include "platform/qt/wait_cursor.h"
#include "platform/regular_file.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace lumeno {

namespace {

// Suspends painting; nests.
class TDrawLock {
public:
    // The lock remembers whether updates were on. Only a lock that found them on turns them back
    // on, so an inner lock inside an outer one leaves painting off until the outer one ends.
    explicit TDrawLock(QWidget* widget) : widget_(widget), was_(widget->updatesEnabled())
    {
        widget_->setUpdatesEnabled(false);
    }
    ~TDrawLock()
    {
        if (was_)
            widget_->setUpdatesEnabled(true);
    }
    TDrawLock(const TDrawLock&) = delete;
    TDrawLock& operator=(const TDrawLock&) = delete;

private:
    QWidget* widget_;
    bool was_;
};

int SpecialFolderOf(TRootFolder root)
{
    // The table is indexed by the TRootFolder value, so its order must follow that enumeration
    // entry for entry.
    static constexpr int folders[] = {
        sfDesktop,  sfBitBucket, sfControls,   sfDesktopDirectory, sfDrives,   sfFavorites, sfFonts,
        sfNetwork,  sfNetHood,   -1,           sfPersonal,         sfPrinters, sfPrograms,  sfRecent,
        sfSendTo,   sfStartMenu, sfStartup,    sfTemplates,        sfDrives};
    return folders[root];
}

// A folder shows its normal icon, and the open one when selected.
QIcon NodeIcon(int normal, int open, bool folder)
{
    // Folder icons are combined from two image-list entries and cached per (normal, open) pair for
    // the life of the program. Non-folders use the open index directly and are not cached.
    static std::map<std::pair<int, int>, QIcon> cache;
    if (!folder)
        return SystemImageList().Icon(open);
    const auto key = std::make_pair(normal, open);
    auto found = cache.find(key);
    if (found == cache.end()) {
        QIcon icon;
        // Normal-mode pixmaps come from the normal index and Selected-mode pixmaps from the open
        // index, so Qt swaps the images when the row is selected.
        for (const QSize size : SystemImageList().Icon(normal).availableSizes())
            icon.addPixmap(SystemImageList().Icon(normal).pixmap(size), QIcon::Normal);
        for (const QSize size : SystemImageList().Icon(open).availableSizes())
            icon.addPixmap(SystemImageList().Icon(open).pixmap(size), QIcon::Selected);
        found = cache.emplace(key, icon).first;
    }
    return found->second;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // The comparison is case-insensitive through QString, so the text "documents/x" matches the
    // prefix "Documents/".
    return text.size() >= prefix.size() &&
           QString::fromStdString(text.substr(0, prefix.size()))
                   .compare(QString::fromStdString(prefix), Qt::CaseInsensitive) == 0;
}

} // namespace

// Hands an edited caption to the shell instead of storing it as it is.
class TRenameDelegate : public QStyledItemDelegate {
public:
    explicit TRenameDelegate(TdfsSystemTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Nothing is written into the model. RenameNode sets the caption only after the shell
        // accepts the name, so a refused rename keeps the old text.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            tree_->RenameNode(tree_->itemFromIndex(index), edit->text());
    }

private:
    TdfsSystemTreeView* tree_;
};

TdfsSystemTreeView::TdfsSystemTreeView(QWidget* parent)
    : TdfsCustomSystemTreeView(parent), desktop_(lumeno::GetDesktopFolder())
{
    setItemDelegate(new TRenameDelegate(this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Qt's own drag autoscroll is off because dragMoveEvent scrolls by itself when autoscroll_ is
    // set.
    setAutoScroll(false);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        // Expanding fills the node first. The probe afterwards covers the rows that have just
        // appeared.
        CanExpand(node);
        ProbeShownRows();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { ProbeShownRows(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ProbeShownRows(); });
}

TdfsSystemTreeView::~TdfsSystemTreeView()
{
    // Setting this first keeps DelayedChange and WatchNode from starting a new watch while the
    // widget is being torn down.
    destroying_ = true;
    StopWatch();
    // The nodes call back while they go: free them while this class exists.
    clear();
}

void TdfsSystemTreeView::SetRootFolder(TRootFolder value)
{
    if (value == rootFolder_)
        return;
    rootFolder_ = value;
    Refill();
}

void TdfsSystemTreeView::SetCustomDir(const std::string& value)
{
    if (value == customDir_)
        return;
    customDir_ = value;
    Refill();
}

void TdfsSystemTreeView::SetCustomDirCaption(const std::string& value)
{
    customDirCaption_ = value;
    // Only the caption text changes, without a Refill. An empty value leaves the current caption
    // until the next Refill.
    if (rootFolder_ == rfCustom && !value.empty() && topLevelItemCount() > 0)
        topLevelItem(0)->setText(0, QString::fromStdString(value));
}

void TdfsSystemTreeView::SetShowFiles(bool value)
{
    if (value == showFiles_)
        return;
    showFiles_ = value;
    Refill();
}

void TdfsSystemTreeView::SetCheckboxes(bool value)
{
    if (value == checkboxes_)
        return;
    checkboxes_ = value;
    // Every existing node, expanded or not, is updated. Nodes made later get the same state in
    // CreateNode.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        ApplyCheckbox(*it);
}

void TdfsSystemTreeView::ApplyCheckbox(QTreeWidgetItem* node) const
{
    // Turning checkboxes on resets every node to unchecked. Clearing the role removes the box
    // altogether.
    if (checkboxes_)
        node->setCheckState(0, Qt::Unchecked);
    else
        node->setData(0, Qt::CheckStateRole, QVariant());
}

void TdfsSystemTreeView::SetFileMask(const std::string& value)
{
    if (value == fileMask_)
        return;
    fileMask_ = value;
    // The list is rebuilt before Refill so that CreateNode filters with the new mask.
    BuildMaskList(fileMask_, maskList_);
    Refill();
}

PCItemIdList TdfsSystemTreeView::GetSelectedItemIdList() const
{
    const TFolderItemData* data = NodeData(currentItem());
    // The list stays owned by the node data and is valid only while that node exists.
    return data ? data->Absolute.get() : nullptr;
}

std::string TdfsSystemTreeView::Selection() const
{
    if (!HandleAllocated())
        return {};
    PCItemIdList list = GetSelectedItemIdList();
    return list ? GetPathFromIdList(list) : std::string();
}

PItemIdList TdfsSystemTreeView::RootList() const
{
    if (rootFolder_ == rfCustom)
        return desktop_->ParseDisplayName(customDir_);
    return GetSpecialFolderLocation(SpecialFolderOf(rootFolder_));
}

void TdfsSystemTreeView::Refill()
{
    if (!HandleAllocated() || Loading())
        return;
    // The selection is copied because clear() deletes the node that owns the original list.
    TOwnedIdList remembered(CopyItemIdList(GetSelectedItemIdList()));
    const bool savedImmediate = immediateChange_;
    immediateChange_ = true;
    {
        TDrawLock lock(this);
        StopWatch();
        setCurrentItem(nullptr);
        clear();
        // The root list serves as the top node's relative list and, copied, as its absolute one,
        // because the top node is parsed against the desktop.
        TOwnedIdList root(RootList());
        if (root) {
            TOwnedIdList absolute(CopyItemIdList(root.get()));
            TShellTreeNode* node = AddNode(desktop_, std::move(absolute), nullptr, std::move(root));
            if (node && expandRoot_)
                ExpandNode(node);
        }
        // A selection requested while the control was not ready wins over restoring the previous
        // one.
        if (!pendingSelection_.empty()) {
            const std::string path = pendingSelection_;
            pendingSelection_.clear();
            SetSelection(path);
        } else if (remembered && topLevelItemCount() > 0) {
            // Find the node again below the root.
            PCItemIdList rootList = NodeData(topLevelItem(0))->Absolute.get();
            // Worked example: for a root list of 10 bytes, prefix is 8. A remembered list of at
            // least 10 bytes whose first 8 bytes match is then selected from byte 8 on, relative
            // to the root.
            const std::size_t prefix = ItemIdListSize(rootList) - 2;
            if (ItemIdListSize(remembered.get()) >= prefix + 2 &&
                std::equal(rootList, rootList + prefix, remembered.get()))
                SelectItemIdList(remembered.get() + prefix);
        }
    }
    ProbeShownRows();
    immediateChange_ = savedImmediate;
}

TShellTreeNode* TdfsSystemTreeView::AddNode(std::shared_ptr<TShellFolder> folder, TOwnedIdList absolute,
                                            QTreeWidgetItem* parent, TOwnedIdList relative)
{
    // CreateNode may refuse the item, and then nothing is inserted. A null parent marks the top
    // node, which may take the custom caption.
    TShellTreeNode* node = CreateNode(folder, std::move(absolute), std::move(relative), parent == nullptr);
    if (!node)
        return nullptr;
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

TShellTreeNode* TdfsSystemTreeView::CreateNode(const std::shared_ptr<TShellFolder>& folder, TOwnedIdList absolute,
                                               TOwnedIdList relative, bool topLevel)
{
    std::string caption = GetDisplayName(*folder, relative.get(), dnkNormal);
    if (topLevel && rootFolder_ == rfCustom && !customDirCaption_.empty())
        caption = customDirCaption_;
    // saHasSubfolder is left out here and asked for later in ProbeNode, only for rows that are
    // shown.
    const std::uint32_t attributes = folder->GetAttributesOf(relative.get(), kNodeAttributeMask & ~saHasSubfolder);
    // An item with no attributes at all no longer exists.
    if (attributes == 0)
        return nullptr;
    if (rootFolder_ == rfFileSystem && !(attributes & (saFileSystem | saFileSysAncestor)))
        return nullptr;
    const bool isFolder = (attributes & saFolder) != 0;
    // The mask applies only to non-folders and is matched against the display caption, not the
    // file system name.
    if (!fileMask_.empty() && !isFolder && !MatchesMaskList(caption, maskList_))
        return nullptr;

    int normal = -1;
    int open = -1;
    GetIconIndexes(absolute.get(), normal, open);
    if (open == 0 && normal != 0)
        open = normal;

    auto* node = new TShellTreeNode(
        std::make_unique<TFolderItemData>(folder, attributes, std::move(relative), std::move(absolute)));
    // The node reports its own deletion, so a watched node that disappears stops its watch.
    node->OnDelete = [this](TShellTreeNode* deleted) { NodeDeleted(deleted); };
    node->setText(0, NameText(caption));
    node->setIcon(0, NodeIcon(normal, open, isFolder));
    if (attributes & saCanRename)
        node->setFlags(node->flags() | Qt::ItemIsEditable);

    // A folder keeps its button until its row is shown and probed.
    node->Data()->Probed = !isFolder;
    node->setChildIndicatorPolicy(isFolder ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    if (checkboxes_)
        ApplyCheckbox(node);
    return node;
}

bool TdfsSystemTreeView::Enumerate(const std::shared_ptr<TShellFolder>& folder, QTreeWidgetItem* parent)
{
    TDrawLock lock(this);
    TWaitCursor wait;
    const unsigned flags =
        enFolders | (showHiddenDirs_ ? enIncludeHidden : 0) | (showFiles_ ? enNonFolders : 0);
    std::unique_ptr<TEnumIdList> items = folder->EnumObjects(flags);
    if (!items)
        return false;
    // The parent must carry node data. Every child's absolute list is the parent's list plus the
    // child's relative one.
    PCItemIdList parentList = NodeData(parent)->Absolute.get();
    bool fetched = false;
    QList<QTreeWidgetItem*> nodes;
    while (PItemIdList next = items->Next()) {
        // The result is true when the enumerator produced anything, even if CreateNode filtered
        // out every item.
        fetched = true;
        TOwnedIdList item(next);
        TOwnedIdList absolute(ConcatItemIdLists(parentList, item.get()));
        if (TShellTreeNode* node = CreateNode(folder, std::move(absolute), std::move(item), false))
            nodes.append(node);
    }
    // One insertion for all keeps large folders quick.
    parent->addChildren(nodes);
    return fetched;
}

void TdfsSystemTreeView::ProbeShownRows()
{
    const int bottom = viewport()->height();
    // The walk starts at the top visible row and follows indexBelow until a row starts below the
    // viewport, so only rows on screen are probed.
    for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid() && visualRect(index).top() < bottom;
         index = indexBelow(index))
        ProbeNode(itemFromIndex(index));
}

void TdfsSystemTreeView::ProbeNode(QTreeWidgetItem* node)
{
    TFolderItemData* data = NodeData(node);
    // A node that is already enumerated has real children, so probing it would add nothing.
    if (!data || data->Probed || data->Enumerated)
        return;
    data->Probed = true;
    bool expandable =
        (data->ParentFolder->GetAttributesOf(data->Relative.get(), saHasSubfolder) & saHasSubfolder) != 0;
    // A folder without subfolders still needs its button when files are shown and it holds at
    // least one. One item from the enumerator is enough to tell.
    if (!expandable && showFiles_) {
        if (std::shared_ptr<TShellFolder> itemFolder = data->ParentFolder->BindToObject(data->Relative.get())) {
            std::unique_ptr<TEnumIdList> files =
                itemFolder->EnumObjects(enNonFolders | (showHiddenDirs_ ? enIncludeHidden : 0));
            TOwnedIdList first(files ? files->Next() : nullptr);
            expandable = first != nullptr;
        }
    }
    // The indicator is only ever removed here. CanExpand or ReReadChildren sets it again.
    if (!expandable)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

bool TdfsSystemTreeView::viewportEvent(QEvent* event)
{
    // Before the rows are drawn: a button the user sees is the right one.
    if (event->type() == QEvent::Paint)
        ProbeShownRows();
    return TdfsCustomSystemTreeView::viewportEvent(event);
}

std::shared_ptr<TShellFolder> TdfsSystemTreeView::BindNode(QTreeWidgetItem* node) const
{
    const TFolderItemData* data = NodeData(node);
    // The folder is bound again on each call. The result is null for a node without data or an
    // item the shell cannot bind.
    return data ? data->ParentFolder->BindToObject(data->Relative.get()) : nullptr;
}

bool TdfsSystemTreeView::CanExpand(QTreeWidgetItem* node)
{
    TFolderItemData* data = NodeData(node);
    if (!data || data->Enumerated)
        return true;
    // The flag is set before enumerating, so a failed bind or an empty folder is not enumerated
    // again on the next expand.
    data->Enumerated = true;
    if (std::shared_ptr<TShellFolder> folder = BindNode(node))
        Enumerate(folder, node);
    // An empty result also drops the button, and the expand is refused.
    if (node->childCount() == 0) {
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        return false;
    }
    {
        TDrawLock lock(this);
        node->sortChildren(0, Qt::AscendingOrder);
    }
    // Populated runs only when children were actually added.
    Populated(node);
    return true;
}

void TdfsSystemTreeView::ExpandNode(QTreeWidgetItem* node)
{
    if (CanExpand(node) && node->childCount() > 0)
        node->setExpanded(true);
}

void TdfsSystemTreeView::ReReadChildren(QTreeWidgetItem* node)
{
    TFolderItemData* data = NodeData(node);
    if (!data)
        return;
    const bool wasExpanded = node->isExpanded();
    // Deleting the children runs their delete callbacks, which stop a watch that is on one of
    // them.
    qDeleteAll(node->takeChildren());
    // Resetting the flag and showing the button lets CanExpand enumerate the folder from scratch.
    data->Enumerated = false;
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (CanExpand(node) && wasExpanded)
        node->setExpanded(true);
}

QTreeWidgetItem* TdfsSystemTreeView::FindChild(QTreeWidgetItem* node, PCItemIdList item) const
{
    for (int i = 0; i < node->childCount(); ++i) {
        const TFolderItemData* data = NodeData(node->child(i));
        // CompareIDs returning 0 means the same item. Only node children that already exist are
        // searched.
        if (data && data->ParentFolder->CompareIDs(0, item, data->Relative.get()) == 0)
            return node->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* TdfsSystemTreeView::FindNode(PCItemIdList list)
{
    if (topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* node = topLevelItem(0);
    if (IsEmptyItemIdList(list))
        return node;
    // The root's children are filled first, so the walk can match against them.
    CanExpand(node);
    // The list is walked one item at a time. An item that is not yet in the tree, for example one
    // that was filtered at enumeration, is parsed and added directly under the current node.
    for (PCItemIdList item = list;;) {
        TOwnedIdList first(CopyFirstItem(item));
        QTreeWidgetItem* child = FindChild(node, first.get());
        if (!child) {
            std::shared_ptr<TShellFolder> folder = BindNode(node);
            if (!folder)
                return node;
            TOwnedIdList absolute(ConcatItemIdLists(NodeData(node)->Absolute.get(), first.get()));
            child = AddNode(folder, std::move(absolute), node, TOwnedIdList(CopyItemIdList(first.get())));
            // A filtered-out item ends the walk at the deepest node reached.
            if (!child)
                return node;
        }
        node = child;
        item = NextItem(item);
        if (IsEmptyItemIdList(item))
            return node;
        // Each step expands the node so its children exist for the next item. A node with no
        // children ends the walk there.
        ExpandNode(node);
        if (node->childCount() == 0)
            return node;
    }
}

PItemIdList TdfsSystemTreeView::ParseInRoot(std::string path)
{
    // Callers must make sure a top-level node exists.
    QTreeWidgetItem* root = topLevelItem(0);
    path = WithoutTrailingSlashes(path);
    if (path.empty())
        return nullptr;
    // Under other roots the path may start with the root's caption or its file system path. Both
    // are stripped. For example, with root path "/home/u", the path "/home/u/a" becomes "a", and
    // the root path alone yields the empty list that stands for the root node.
    if (rootFolder_ != rfDesktop && rootFolder_ != rfDrives && rootFolder_ != rfFileSystem) {
        const std::string captionPrefix = root->text(0).toStdString() + "/";
        if (StartsWithNoCase(path, captionPrefix))
            path.erase(0, captionPrefix.size());
        const std::string rootPath = GetPathFromIdList(NodeData(root)->Absolute.get());
        if (!rootPath.empty() && path == rootPath)
            return AllocItemIdList(2);
        if (!rootPath.empty() && path.size() > rootPath.size() + 1 &&
            path.compare(0, rootPath.size() + 1, rootPath == "/" ? "/" : rootPath + "/") == 0)
            path.erase(0, rootPath == "/" ? 1 : rootPath.size() + 1);
    }
    std::shared_ptr<TShellFolder> folder = BindNode(root);
    if (!folder)
        return nullptr;
    // Parts that do not exist are dropped from the end.
    while (!path.empty()) {
        if (PItemIdList list = folder->ParseDisplayName(path))
            return list;
        // This stops the loop on the root path itself, once even "/" fails to parse.
        if (path == "/")
            return nullptr;
        // For example, "a/b/c" with a missing "c" is tried again as "a/b".
        path = FolderOf(path);
    }
    return nullptr;
}

void TdfsSystemTreeView::SetSelection(const std::string& path)
{
    if (Loading() || !HandleAllocated()) {
        pendingSelection_ = path;
        return;
    }
    if (topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = topLevelItem(0);
    // Expanding first creates the root's children for FindNode to match against.
    if (!root->isExpanded())
        ExpandNode(root);
    TOwnedIdList list(ParseInRoot(path));
    if (!list)
        return;
    TDrawLock lock(this);
    if (QTreeWidgetItem* node = FindNode(list.get())) {
        setCurrentItem(node);
        scrollTo(indexFromItem(node));
    }
}

bool TdfsSystemTreeView::RenameNode(QTreeWidgetItem* node, const QString& newName)
{
    TFolderItemData* data = NodeData(node);
    if (!data || !(data->Attributes & saCanRename) || newName == node->text(0))
        return false;
    std::string error;
    // On success the shell returns the item's new relative list, which replaces the old one. On
    // failure, error holds the text that is shown.
    PItemIdList renamed = data->ParentFolder->SetNameOf(data->Relative.get(), newName.toStdString(), 0x20, error);
    if (!renamed) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return false;
    }
    data->Relative.reset(renamed);
    data->Absolute.reset(ConcatItemIdLists(data->ParentFolder->AbsoluteList(), renamed));
    node->setText(0, newName);
    // Only the node's own lists have been updated at this point. The descendants still hold lists
    // under the old name until this call.
    UpdateAbsoluteLists(node);
    return true;
}

// Read children hold lists and a folder under the old name: point them at
// the new one.
void TdfsSystemTreeView::UpdateAbsoluteLists(QTreeWidgetItem* node)
{
    if (node->childCount() == 0)
        return;
    std::shared_ptr<TShellFolder> folder = BindNode(node);
    PCItemIdList list = NodeData(node)->Absolute.get();
    for (int i = 0; i < node->childCount(); ++i) {
        TFolderItemData* child = NodeData(node->child(i));
        if (!child)
            continue;
        if (folder)
            child->ParentFolder = folder;
        // Lists are rebuilt depth-first. Each child's new absolute list is the list its children
        // are then built on.
        child->Absolute.reset(ConcatItemIdLists(list, child->Relative.get()));
        UpdateAbsoluteLists(node->child(i));
    }
}

std::string TdfsSystemTreeView::WatchedPath() const { return watchThread_ ? watchThread_->Path() : std::string(); }

void TdfsSystemTreeView::Change(QTreeWidgetItem* node)
{
    {
        // The wait cursor is scoped to the base class handling and no longer.
        TWaitCursor wait;
        TdfsCustomSystemTreeView::Change(node);
    }
}

void TdfsSystemTreeView::DelayedChange(QTreeWidgetItem* node)
{
    if (!destroying_)
        WatchNode(node);
}

void TdfsSystemTreeView::StopWatch()
{
    if (watchThread_) {
        // The thread is terminated before it is released, so its callback cannot reach
        // FolderChanged after this.
        watchThread_->Terminate();
        watchThread_.reset();
    }
    watchedNode_ = nullptr;
}

void TdfsSystemTreeView::WatchNode(QTreeWidgetItem* node)
{
    StopWatch();
    const TFolderItemData* data = NodeData(node);
    if (!data || destroying_)
        return;
    std::string path = GetPathFromIdList(data->Absolute.get());
    // For a selected file, its folder is watched. With files shown, content changes count as well.
    // Otherwise only folder names are watched.
    if (showFiles_ && IsRegularFile(path))
        path = FolderOf(path);
    if (path.empty())
        return;
    watchedNode_ = node;
    const TChangeNotifies filter = showFiles_
                                       ? TChangeNotifies{noFileName, noDirName, noAttributes, noSize, noLastWrite}
                                       : TChangeNotifies{noDirName};
    watchThread_ = TFileChangeThread::Create(path, false, filter, [this] { FolderChanged(); });
}

void TdfsSystemTreeView::FolderChanged()
{
    // Each watch fires once. Every branch below either starts a new one or refills the tree.
    watchThread_.reset();
    QTreeWidgetItem* node = watchedNode_;
    if (!node)
        return;
    TDrawLock lock(this);
    const std::string path = GetPathFromIdList(NodeData(node)->Absolute.get());
    if (IsDirectory(path)) {
        // WatchNode sets the watch again after the reread.
        watchedNode_ = nullptr;
        const bool wasExpanded = node->isExpanded();
        ReReadChildren(node);
        if (wasExpanded) {
            node->setExpanded(true);
            scrollTo(indexFromItem(node));
        }
        WatchNode(node);
    } else if (IsRegularFile(path)) {
        // A node that became a file has its parent folder watched instead.
        WatchNode(node->parent());
    } else if (QTreeWidgetItem* parent = node->parent()) {
        const bool wasExpanded = parent->isExpanded();
        // Rereading deletes the vanished node. Its delete callback reaches NodeDeleted, which
        // clears watchedNode_.
        ReReadChildren(parent);
        if (wasExpanded)
            parent->setExpanded(true);
        setCurrentItem(parent);
    } else {
        // The root itself went away.
        Refill();
    }
}

void TdfsSystemTreeView::NodeDeleted(TShellTreeNode* node)
{
    if (node == watchedNode_)
        StopWatch();
}

bool TdfsSystemTreeView::ShowContextMenu(QTreeWidgetItem* node, const QPoint& screenPoint)
{
    const TFolderItemData* data = NodeData(node);
    if (!data)
        return false;
    // The menu runs its own event loop, in which the node may go.
    const std::shared_ptr<TShellFolder> folder = data->ParentFolder;
    const TOwnedIdList item(CopyItemIdList(data->Relative.get()));
    const QPersistentModelIndex index(indexFromItem(node));
    // The persistent index lets the rename callback check that the row still exists after the menu
    // has closed.
    ItemMenuForItems(*folder, {item.get()}, screenPoint, this, imkContextMenu, "", data->Attributes, [this, index] {
        if (index.isValid())
            edit(index);
    });
    return true;
}

void TdfsSystemTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The shell menu is offered first. The user menu is shown only when no shell menu was shown
    // for this event.
    if (popupMenuMethod_ == pmmContext || popupMenuMethod_ == pmmContextUser) {
        if (QTreeWidgetItem* node = itemAt(event->pos())) {
            setCurrentItem(node);
            if (ShowContextMenu(node, event->globalPos())) {
                event->accept();
                return;
            }
        }
    }
    if ((popupMenuMethod_ == pmmUser || popupMenuMethod_ == pmmContextUser) && popupMenu_) {
        popupMenu_->popup(event->globalPos());
        event->accept();
        return;
    }
    // An ignored event propagates to the parent widget.
    event->ignore();
}

QPoint TdfsSystemTreeView::AutoscrollStep(const QPoint& pos, const QSize& size, int h)
{
    QPoint step;
    // Worked example: with height 200 and h 16, y 10 gives -1 and y 190 gives +1, because 190 >
    // 184. The two axes are judged separately.
    if (pos.y() < h)
        step.setY(-1);
    else if (pos.y() > size.height() - h)
        step.setY(1);
    if (pos.x() < h)
        step.setX(-1);
    else if (pos.x() > size.width() - h)
        step.setX(1);
    return step;
}

void TdfsSystemTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (autoscroll_) {
        // The viewport already leaves out the scroll bars.
        const QPoint step = AutoscrollStep(event->position().toPoint(), viewport()->size(),
                                           std::abs(fontMetrics().height()));
        // Each drag move event scrolls by at most one single step per axis, so scrolling continues
        // only while the drag keeps moving.
        if (step.y() != 0)
            verticalScrollBar()->triggerAction(step.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                            : QAbstractSlider::SliderSingleStepAdd);
        if (step.x() != 0)
            horizontalScrollBar()->triggerAction(step.x() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                               : QAbstractSlider::SliderSingleStepAdd);
    }
    TdfsCustomSystemTreeView::dragMoveEvent(event);
}

} // namespace lumeno
