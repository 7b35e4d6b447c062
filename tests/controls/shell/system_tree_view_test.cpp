/*
 * Tests the folder tree view: how it fills lazily, how it picks the deepest existing folder for a
 * path, how it scrolls to keep the chosen folder in view, how it follows disk changes through a
 * watch that waits for the read delay, and how it renames nodes and serves context menus. The
 * TreeTest fixture builds the shell fixture's folders, a dialog recorder and a 300x400 view. Its
 * destructor destroys the view and then checks that the count of live folder item data is back to
 * its starting value, so every test also checks that no node data outlives the view. Helpers list
 * a node's child captions and find a child by caption. Most tests call show() first, since the
 * tree reads nothing before its window shows.
 */
#include "controls/shell/system_tree_view.h"

#include "controls/shell/file_change_thread.h"
#include "controls/shell/folder_item_data.h"
#include "controls/shell/shell_tree_node.h"
#include "platform/qt/shell/item_prop.h"
#include "platform/qt/shell/shell_fixture.h"
#include "support/recording_dialogs.h"

#include <QCoreApplication>
#include <QAction>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

// Spins the event loop, up to 3 seconds by default, so timer and watch results can arrive.
bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
{
    return QTest::qWaitFor(condition, ms);
}

QStringList Captions(const QTreeWidgetItem* node)
{
    QStringList captions;
    for (int i = 0; i < node->childCount(); ++i)
        captions << node->child(i)->text(0);
    return captions;
}

// Returns nullptr for a null node or no match, so chained lookups pass a miss along.
QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& caption)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == caption)
            return node->child(i);
    return nullptr;
}

class TreeTest : public ::testing::Test {
protected:
    // The count is taken before the view exists, so the destructor compares against the state
    // without it.
    TreeTest() : baseline(TFolderItemData::LiveCount())
    {
        dialogs.Reset();
        view = std::make_unique<TdfsSystemTreeView>();
        view->resize(300, 400);
    }
    ~TreeTest() override
    {
        // The view goes first so its nodes free their data before the count is checked.
        view.reset();
        EXPECT_EQ(TFolderItemData::LiveCount(), baseline);
    }
    // Null until the view has been shown and filled.
    QTreeWidgetItem* Root() const { return view->topLevelItem(0); }
    // The node of a folder below home, by captions.
    QTreeWidgetItem* HomeNode() const { return Child(Root(), "Home"); }

    test::ShellFixture tree;
    test::RecordingDialogs dialogs;
    int baseline;
    std::unique_ptr<TdfsSystemTreeView> view;
};

TEST_F(TreeTest, DefaultsFollowTheProperties)
{
    EXPECT_EQ(view->RootFolder(), rfDesktop);
    EXPECT_EQ(view->ReadDelay(), 500);
    EXPECT_TRUE(view->ShowHiddenDirs());
    EXPECT_TRUE(view->ExpandRoot());
    EXPECT_FALSE(view->ShowFiles());
    EXPECT_EQ(view->PopupMenuMethod(), pmmContext);
    EXPECT_EQ(view->Version(), "TdfsSystemTreeView v0.97 Beta");
    // No top-level item exists until show() triggers the first fill.
    EXPECT_EQ(view->topLevelItemCount(), 0); // nothing is read before the window shows
}

// A selection set before the first fill is kept and applied once the tree fills; with
// BeginLoading, even show() waits until Loaded.
TEST_F(TreeTest, PendingSelectionIsAppliedAfterTheFirstFill)
{
    view->SetSelection(tree.Home() + "/a/b");
    EXPECT_EQ(view->Selection(), "");
    view->show();
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b");

    auto loading = std::make_unique<TdfsSystemTreeView>();
    // Between BeginLoading and Loaded the tree stays empty, whatever is shown or selected.
    loading->BeginLoading();
    loading->show();
    loading->SetSelection(tree.Home() + "/a");
    EXPECT_EQ(loading->topLevelItemCount(), 0);
    loading->Loaded();
    EXPECT_EQ(loading->Selection(), tree.Home() + "/a");
}

TEST_F(TreeTest, ChildrenAreReadOnFirstExpansion)
{
    view->show();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(Root()->text(0), "Desktop");
    // ExpandRoot opens the root, but Home below it is not read yet: no children, but a button.
    EXPECT_TRUE(Root()->isExpanded());
    EXPECT_EQ(Captions(Root()), (QStringList{"Home", "Documents", "Computer", "Trash", "Network"}));
    QTreeWidgetItem* home = HomeNode();
    EXPECT_EQ(home->childCount(), 0);
    EXPECT_EQ(home->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    QSignalSpy populated(view.get(), &TdfsCustomSystemTreeView::OnPopulated);
    // Expanding reads Home's children once and signals OnPopulated once.
    home->setExpanded(true);
    EXPECT_EQ(Captions(home), (QStringList{".hidden", "a", "Documents"}));
    EXPECT_EQ(populated.count(), 1);
    // A folder without subfolders loses its button once read.
    QTreeWidgetItem* documents = Child(home, "Documents");
    EXPECT_EQ(documents->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

// A path is cut back to its deepest existing folder; empty and relative paths leave the selection
// as it was.
TEST_F(TreeTest, SelectingAPathTakesTheDeepestExistingFolder)
{
    view->show();
    // missing/deeper does not exist, so the walk stops at a/b.
    view->SetSelection(tree.Home() + "/a/b/missing/deeper");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b");
    view->SetSelection(tree.Home() + "/a/");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a");
    view->SetSelection("");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a");
    view->SetSelection("relative/path");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a");
    view->SetSelection(tree.Volume() + "/data");
    EXPECT_EQ(view->Selection(), tree.Volume() + "/data");
    view->SetSelection("/");
    EXPECT_EQ(view->Selection(), "/");
    EXPECT_EQ(view->Directory(), "/");
    // Long paths are taken whole.
    std::string deep = tree.Home();
    // Twelve levels of '/' plus 40 letters add 492 characters below home.
    for (int i = 0; i < 12; ++i)
        deep += "/" + std::string(40, char('a' + i));
    fs::create_directories(deep);
    view->SetDirectory(deep);
    EXPECT_EQ(view->Selection(), deep);
}

// In a 180-pixel-wide tree, the deepest folder's name is drawn whole and inside the viewport, and
// a horizontal scroll bar appears.
TEST_F(TreeTest, ADeepFoldersNameStaysInViewInANarrowTree)
{
    std::string deep = tree.Home();
    for (int i = 0; i < 8; ++i)
        deep += "/folder_level_" + std::to_string(i);
    fs::create_directories(deep);
    // Eight nested levels indent the name past the width of the view.
    view->resize(180, 300);
    view->show();
    view->SetSelection(deep);
    QTest::qWait(20);
    QTreeWidgetItem* node = view->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "folder_level_7");
    const QRect item = view->visualItemRect(node);
    // The width the name needs, from its size hint.
    const int width = view->sizeHintForIndex(view->currentIndex()).width();
    // The whole name is drawn, and it is where the user looks.
    EXPECT_GE(item.width(), width);
    EXPECT_GE(item.left(), 0);
    EXPECT_LE(item.left() + width, view->viewport()->width());
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());

    // Back at a shallow folder, the tree shows its start again.
    view->SetSelection(tree.Home() + "/a");
    QTest::qWait(20);
    const QRect shallow = view->visualItemRect(view->currentItem());
    EXPECT_GE(shallow.left(), 0);
    EXPECT_LE(shallow.left() + view->sizeHintForIndex(view->currentIndex()).width(), view->viewport()->width());
}

// The tree scrolls sideways no further than the chosen folder's name needs,
// so the names to its left keep their starts: when it is chosen in view,
// chosen while the tree is hidden, or clicked.
TEST_F(TreeTest, NamesLeftOfTheChosenFolderKeepTheirStarts)
{
    std::string deep = tree.Home();
    for (int i = 0; i < 8; ++i)
        deep += "/folder_level_" + std::to_string(i);
    fs::create_directories(deep);
    // middle ends at folder_level_4, so that is the folder chosen in the first two ways.
    const std::string middle = deep.substr(0, deep.find("/folder_level_5"));
    view->resize(180, 300);
    // The least sideways offset that shows the name whole.
    const auto leastOffset = [&] {
        const QModelIndex current = view->currentIndex();
        const int right = view->visualRect(current).left() + view->horizontalScrollBar()->value() +
                          view->sizeHintForIndex(current).width();
        return std::max(0, right - view->viewport()->width());
    };
    // The same check follows selecting with the tree shown, with the tree hidden, and by a mouse
    // click.
    for (const char* how : {"shown", "hidden", "clicked"}) {
        const std::string when = how;
        if (when == "hidden")
            view->hide();
        else
            view->show();
        view->SetSelection(deep);
        QTest::qWait(20);
        if (when == "clicked") {
            // Its name cut by the right edge.
            QTreeWidgetItem* node = view->currentItem()->parent()->parent()->parent();
            QScrollBar* bar = view->horizontalScrollBar();
            // Scrolls so the node's left edge sits 40 pixels inside the viewport's right edge,
            // cutting its name.
            bar->setValue(view->visualItemRect(node).left() + bar->value() -
                          (view->viewport()->width() - 40));
            // The click lands 10 pixels into the cut row, inside the viewport, as the assertion
            // below requires.
            const QPoint point(view->visualItemRect(node).left() + 10,
                               view->visualItemRect(node).center().y());
            ASSERT_LT(point.x(), view->viewport()->width());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
            EXPECT_EQ(view->currentItem(), node);
            EXPECT_EQ(view->itemAt(point), node);
        } else {
            view->SetSelection(middle);
        }
        view->show();
        QTest::qWait(20);
        EXPECT_EQ(view->currentItem()->text(0), "folder_level_4") << how;
        const QRect item = view->visualItemRect(view->currentItem());
        EXPECT_GE(item.left(), 0) << how;
        EXPECT_LE(item.left() + view->sizeHintForIndex(view->currentIndex()).width(),
                  view->viewport()->width())
            << how;
        // The scroll value equals the least offset, so names to the left keep as much of their
        // starts as possible.
        EXPECT_EQ(view->horizontalScrollBar()->value(), leastOffset()) << how;
    }
}

// The selected folder's row and name stay in view: when it is chosen before
// the tree shows, as the Up key walks through folders above the top row, and
// after the pane is widened and narrowed back.
TEST_F(TreeTest, TheSelectedFolderStaysInView)
{
    // Thirty siblings, sibling_10 to sibling_39, make the list taller than the 240-pixel view.
    for (int i = 0; i < 30; ++i)
        fs::create_directories(tree.Home() + "/a/sibling_" + std::to_string(10 + i));
    // The chosen folder is folder_level_5, six levels below the last sibling.
    std::string deep = tree.Home() + "/a/sibling_39";
    for (int i = 0; i < 6; ++i)
        deep += "/folder_level_" + std::to_string(i);
    fs::create_directories(deep);
    // The row lies inside the viewport vertically, and its name inside it horizontally.
    const auto inView = [&] {
        const QModelIndex current = view->currentIndex();
        const QRect row = view->visualRect(current);
        const int width = view->sizeHintForIndex(current).width();
        return row.top() >= 0 && row.bottom() < view->viewport()->height() && row.left() >= 0 &&
               row.left() + width <= view->viewport()->width();
    };
    view->resize(180, 240);
    view->SetSelection(deep);
    view->show();
    QTest::qWait(20);
    ASSERT_EQ(view->currentItem()->text(0), "folder_level_5");
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(inView()) << "at start";

    // Twelve presses: five climb folder_level_4 to folder_level_0, the sixth reaches sibling_39,
    // and six more reach sibling_33.
    for (int step = 1; step <= 12; ++step) {
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTest::qWait(5);
        EXPECT_TRUE(inView()) << step << " steps up at " << view->currentItem()->text(0).toStdString();
    }
    EXPECT_EQ(view->currentItem()->text(0), "sibling_33");

    // Reselecting the deep folder, then widening to 600 and narrowing back to 180, must keep it in
    // view both times.
    view->SetSelection(deep);
    QTest::qWait(20);
    view->resize(600, 240);
    QTest::qWait(20);
    EXPECT_TRUE(inView()) << "widened";
    view->resize(180, 240);
    QTest::qWait(20);
    EXPECT_TRUE(inView()) << "narrowed back";
}

// Folder names are the file system's bytes: each node selects its own
// folder, and a line break shows as a mark on the node's one line.
TEST_F(TreeTest, EveryFolderNameLeadsToItsOwnFolder)
{
    const std::string a = tree.Home() + "/a";
    // The lone 0xE9 byte and a real U+FFFD show the same caption, yet each node must select its
    // own folder; the line break shows as a mark.
    const std::vector<std::pair<std::string, QString>> folders{
        {"caf\xe9", QString::fromUtf8("caf\uFFFD")},
        {"caf\xef\xbf\xbd", QString::fromUtf8("caf\uFFFD")},
        {"line\nbreak", QString::fromUtf8("line\u23CEbreak")},
    };
    // The names hold raw bytes, created as given without conversion.
    for (const auto& [name, shown] : folders)
        fs::create_directories(a + "/" + name);
    view->show();
    for (const auto& [name, shown] : folders) {
        view->SetSelection(a + "/" + name);
        ASSERT_EQ(view->Selection(), a + "/" + name);
        EXPECT_EQ(view->currentItem()->text(0), shown);
    }
}

// Nodes with no folder on disk, such as Network and the Desktop root, report an empty selection.
TEST_F(TreeTest, VirtualItemsHaveNoPath)
{
    view->show();
    view->setCurrentItem(Child(Root(), "Network"));
    EXPECT_EQ(view->Selection(), "");
    view->setCurrentItem(Root());
    EXPECT_EQ(view->Selection(), "");
}

TEST_F(TreeTest, FileSystemRootHidesVirtualFolders)
{
    // With the drives level as root, the root is Computer and includes Control Panel.
    view->SetRootFolder(rfDrives);
    view->show();
    EXPECT_EQ(Root()->text(0), "Computer");
    EXPECT_TRUE(Captions(Root()).contains("Control Panel"));
    // The file system root shows only the real file system and the volume.
    view->SetRootFolder(rfFileSystem);
    EXPECT_EQ(Captions(Root()), (QStringList{"File System", "Volume"}));
    view->SetSelection(tree.Volume() + "/data");
    EXPECT_EQ(view->Selection(), tree.Volume() + "/data");
}

TEST_F(TreeTest, CustomRootTakesPathsBelowIt)
{
    // A custom root takes absolute paths below it and paths that start with its caption; paths
    // outside it leave the selection as it was.
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(tree.Home() + "/a");
    view->SetCustomDirCaption("Pictures");
    view->show();
    EXPECT_EQ(Root()->text(0), "Pictures");
    view->SetSelection(tree.Home() + "/a/b/c");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b/c");
    // "Pictures/b" starts with the root's caption, so it resolves below the custom folder.
    view->SetSelection("Pictures/b");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b");
    view->SetSelection(tree.Home() + "/a");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a");
    view->SetSelection(tree.Volume());
    EXPECT_EQ(view->Selection(), tree.Home() + "/a"); // outside the root: unchanged
    // Changing the caption relabels the root at once.
    view->SetCustomDirCaption("Photos");
    EXPECT_EQ(Root()->text(0), "Photos");
}

// With files shown, the mask filters files but never folders; b stays through every mask.
TEST_F(TreeTest, FileMaskFiltersFilesButKeepsFolders)
{
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(tree.Home() + "/a");
    view->SetShowFiles(true);
    view->show();
    // Without a mask, the files of a are listed after the folder b.
    EXPECT_EQ(Captions(Root()), (QStringList{"b", "x.jpg", "y.txt"}));
    view->SetFileMask("*.jpg;*.png");
    EXPECT_EQ(Captions(Root()), (QStringList{"b", "x.jpg"}));
    // A masked-out file ends the walk at its folder.
    view->SetSelection(tree.Home() + "/a/y.txt");
    EXPECT_EQ(view->Selection(), tree.Home() + "/a");
    // With files shown, a folder holding only files gets a button.
    fs::remove_all(tree.Home() + "/a/b/c");
    // With c removed, b holds only a file, which earns it a button while files are shown.
    test::ShellFixture::Write(tree.Home() + "/a/b/only.txt", "x");
    view->SetFileMask("");
    EXPECT_EQ(Captions(Root()), (QStringList{"b", "x.jpg", "y.txt"}));
    QTreeWidgetItem* b = Child(Root(), "b");
    EXPECT_EQ(b->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    b->setExpanded(true);
    EXPECT_EQ(Captions(b), (QStringList{"only.txt"}));
    // Hiding files leaves b with nothing to show, so its button goes.
    view->SetShowFiles(false);
    EXPECT_EQ(Child(Root(), "b")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

TEST_F(TreeTest, HiddenFoldersFollowShowHiddenDirs)
{
    // Hidden folders are left out of the listing, yet a path through one is still followed.
    view->SetShowHiddenDirs(false);
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(tree.Home());
    view->show();
    EXPECT_EQ(Captions(Root()), (QStringList{"a", "Documents"}));
    // A hidden folder named by path is still found.
    view->SetSelection(tree.Home() + "/.hidden/inner");
    EXPECT_EQ(view->Selection(), tree.Home() + "/.hidden/inner");
}

// Turning on checkboxes and showing files both refill the tree, and the selection is restored on
// a/b.
TEST_F(TreeTest, SelectionSurvivesARefill)
{
    view->show();
    view->SetSelection(tree.Home() + "/a/b");
    view->SetCheckboxes(true);
    EXPECT_EQ(view->currentItem()->checkState(0), Qt::Unchecked);
    view->SetShowFiles(true);
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b");
}

// OnChange fires for each new selection at once; the watch moves at once on the first change, and
// after that only once the 500 ms read delay ends.
TEST_F(TreeTest, OnChangeFiresAtOnceAndOnlyTheWatchWaitsForTheReadDelay)
{
    view->show();
    QSignalSpy changes(view.get(), &TdfsCustomSystemTreeView::OnChange);
    // The first change moves the watch at once, with no delay.
    view->setCurrentItem(HomeNode()); // the first change moves the watch at once
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(view->WatchedPath(), tree.Home());
    // Two changes in quick succession signal twice while the watch stays on home.
    view->SetSelection(tree.Home() + "/a");
    view->SetSelection(tree.Home() + "/a/b");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b");
    EXPECT_EQ(view->WatchedPath(), tree.Home());
    // After the delay the watch reaches the last selection, and no further OnChange fires.
    EXPECT_TRUE(WaitFor([&] { return view->WatchedPath() == tree.Home() + "/a/b"; }));
    EXPECT_EQ(changes.count(), 3);
}

// With read delay 0, deleting the watched folder moves the selection and the watch to its parent,
// and later changes there show up.
TEST_F(TreeTest, DeletingTheWatchedFolderSelectsItsParent)
{
    view->SetReadDelay(0);
    view->show();
    view->SetSelection(tree.Home() + "/a/b/c");
    ASSERT_EQ(view->WatchedPath(), tree.Home() + "/a/b/c");
    fs::remove(tree.Home() + "/a/b/c");
    ASSERT_TRUE(WaitFor([&] { return view->Selection() == tree.Home() + "/a/b"; }));
    // The deleted c is gone from the parent's children.
    EXPECT_EQ(view->currentItem()->childCount(), 0);
    EXPECT_TRUE(WaitFor([&] { return view->WatchedPath() == tree.Home() + "/a/b"; }));
    // A new subfolder of the watched folder appears.
    fs::create_directory(tree.Home() + "/a/b/new");
    EXPECT_TRUE(WaitFor([&] { return Captions(view->currentItem()) == QStringList{"new"}; }));
}

// Removing the custom root's folder empties the tree.
TEST_F(TreeTest, AVanishedRootRefillsTheTree)
{
    view->SetReadDelay(0);
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(tree.Home() + "/a/b");
    view->show();
    view->setCurrentItem(Root());
    ASSERT_EQ(view->WatchedPath(), tree.Home() + "/a/b");
    // The deleted folder is the custom root itself, which is also the watched path.
    fs::remove_all(tree.Home() + "/a/b");
    EXPECT_TRUE(WaitFor([&] { return view->topLevelItemCount() == 0; }));
}

// Renaming a folder node renames it on disk and its children's paths follow; a rename onto an
// existing name fails with one error dialog.
TEST_F(TreeTest, RenameReplacesTheListsOrKeepsTheCaption)
{
    view->show();
    view->SetSelection(tree.Home() + "/a/b/c");
    QTreeWidgetItem* b = view->currentItem()->parent();
    ASSERT_EQ(b->text(0), "b");
    EXPECT_TRUE(b->flags() & Qt::ItemIsEditable);
    // b is renamed on disk, so the paths of its children change with it.
    EXPECT_TRUE(view->RenameNode(b, "b2"));
    EXPECT_EQ(b->text(0), "b2");
    EXPECT_TRUE(fs::is_directory(tree.Home() + "/a/b2/c"));
    // The children follow the new name.
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b2/c");
    view->setCurrentItem(b);
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b2");

    fs::create_directory(tree.Home() + "/a/taken");
    // A folder named taken already exists, so the rename fails and both the caption and the
    // folders stay.
    EXPECT_FALSE(view->RenameNode(b, "taken"));
    EXPECT_EQ(b->text(0), "b2");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(fs::is_directory(tree.Home() + "/a/b2/c"));
    // A virtual node has no folder to rename.
    EXPECT_FALSE(view->RenameNode(Child(Root(), "Computer"), "Mine"));
}

// The link up points back at a, so following it would loop forever; the walk stops at the link's
// node.
TEST_F(TreeTest, SymlinkedFoldersAreShownButNotFollowedIntoALoop)
{
    // up lies inside a/b/c and points at a, forming a cycle.
    fs::create_directory_symlink(tree.Home() + "/a", tree.Home() + "/a/b/c/up");
    view->show();
    view->SetSelection(tree.Home() + "/a/b/c/up/b/c/up");
    // The link is a node of its own; its inside is never read.
    EXPECT_EQ(view->Selection(), tree.Home() + "/a/b/c/up");
    EXPECT_EQ(view->currentItem()->childCount(), 0);
    EXPECT_EQ(view->currentItem()->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

// Each step points toward an edge the point lies within 12 pixels of, and is zero elsewhere.
TEST_F(TreeTest, AutoscrollStepsNearTheEdges)
{
    const QSize size(200, 100);
    // y = 5 is under 12, so the step is up; y = 95 is over 100 − 12 = 88, so the step is down.
    EXPECT_EQ(TdfsSystemTreeView::AutoscrollStep({100, 5}, size, 12), QPoint(0, -1));
    EXPECT_EQ(TdfsSystemTreeView::AutoscrollStep({100, 95}, size, 12), QPoint(0, 1));
    EXPECT_EQ(TdfsSystemTreeView::AutoscrollStep({5, 50}, size, 12), QPoint(-1, 0));
    // x = 195 is over 200 − 12 = 188, so the step is to the right.
    EXPECT_EQ(TdfsSystemTreeView::AutoscrollStep({195, 50}, size, 12), QPoint(1, 0));
    EXPECT_EQ(TdfsSystemTreeView::AutoscrollStep({100, 50}, size, 12), QPoint(0, 0));
}

// Expands a folder with 10000 subfolders three times and keeps the fastest time.
TEST_F(TreeTest, ExpandingTenThousandFoldersIsQuick)
{
    const std::string big = tree.Root() + "/big";
    fs::create_directory(big);
    for (int i = 0; i < 10000; ++i)
        fs::create_directory(big + "/folder" + std::to_string(i));
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(big);
    view->SetExpandRoot(false);
    view->show();
    // The best of three, so a busy machine does not decide the result.
    double seconds = 1e9;
    // Each run first refills the tree, so every expansion reads the folder afresh.
    for (int run = 0; run < 3; ++run) {
        view->Refill();
        const auto start = std::chrono::steady_clock::now();
        Root()->setExpanded(true);
        seconds = std::min(seconds,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ASSERT_EQ(Root()->childCount(), 10000);
    }
    // folder0 and folder1 come first, ahead of folder10 and the rest.
    EXPECT_EQ(Root()->child(0)->text(0), "folder0");
    EXPECT_EQ(Root()->child(1)->text(0), "folder1");
    RecordProperty("ExpandSeconds", std::to_string(seconds));
    std::printf("Expanding 10000 folders took %.3f s\n", seconds);
    // About 0.15 s on an idle machine; the bound only catches a slower
    // algorithm, not a loaded machine running the suite in parallel.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(seconds, 2.0);
#endif
}

// A right-click on a node selects it and shows the item menu; with pmmUser and an own menu, that
// menu shows instead and the tracker sees nothing.
TEST_F(TreeTest, RightClickShowsTheItemMenuOrTheOwnMenu)
{
    QStringList shown;
    // The tracker records each menu's texts and returns no action, so no command runs and no
    // dialog opens.
    SetMenuTracker([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* action : menu.actions())
            shown << action->text();
        return nullptr;
    });
    view->show();
    QTreeWidgetItem* home = HomeNode();
    const QPoint point = view->visualItemRect(home).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(view->viewport(), &click);
    EXPECT_EQ(view->currentItem(), home);
    EXPECT_TRUE(shown.contains("&Open"));
    EXPECT_TRUE(shown.contains("P&roperties"));
    EXPECT_TRUE(dialogs.Shown().empty());

    shown.clear();
    QMenu own;
    view->SetPopupMenu(&own);
    view->SetPopupMenuMethod(pmmUser);
    QContextMenuEvent again(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(view->viewport(), &again);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(own.isVisible());
    own.hide();
    // Clearing the tracker lets later menus run normally.
    SetMenuTracker({});
}

// A click on the half-hidden bottom row, of either button, acts on that row,
// highlights it, and leaves the rows where they were under the pointer.
TEST_F(TreeTest, TheRowClickedIsTheRowHighlighted)
{
    // Thirty siblings fill the 240-pixel view, so its bottom edge cuts through a row.
    for (int i = 0; i < 30; ++i)
        fs::create_directories(tree.Home() + "/a/sibling_" + std::to_string(10 + i));
    view->resize(300, 240);
    view->show();
    view->SetSelection(tree.Home() + "/a/sibling_10");
    QTest::qWait(20);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        // Each button starts from the top of the list.
        view->verticalScrollBar()->setValue(0);
        const int bottom = view->viewport()->height();
        // The loop below moves up from the bottom until it finds a row whose bottom lies at or
        // past the viewport's edge.
        QModelIndex cut = view->indexAt(QPoint(40, bottom - 2));
        ASSERT_TRUE(cut.isValid());
        // A row the bottom edge cuts in half.
        for (int y = bottom - 2; y > 0 && view->visualRect(cut).bottom() < bottom; --y)
            cut = view->indexAt(QPoint(40, y));
        ASSERT_GE(view->visualRect(cut).bottom(), bottom);
        QTreeWidgetItem* clicked = view->itemFromIndex(cut);
        // The press lands 2 pixels above the bottom edge, on the visible part of the cut row.
        const QPoint point(view->visualRect(cut).left() + 10, bottom - 2);
        const int scrolled = view->verticalScrollBar()->value();
        QTest::mousePress(view->viewport(), button, {}, point);
        QTest::mouseRelease(view->viewport(), button, {}, point);
        EXPECT_EQ(view->currentItem(), clicked) << button;
        EXPECT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>{clicked}) << button;
        EXPECT_EQ(view->itemAt(point), clicked) << button;
        // The scroll value did not change, so the rows stayed where they were under the pointer.
        EXPECT_EQ(view->verticalScrollBar()->value(), scrolled) << button;
    }
}

// Only rows on screen are probed for subfolders; scrolling to the end probes the last rows and
// sets their buttons.
TEST_F(TreeTest, OnlyRowsShownAreProbedForSubfoldersAndTheirButtonsAreRight)
{
    const std::string many = tree.Root() + "/many";
    // Two hundred folders fill far more than the 200-pixel view.
    for (int i = 0; i < 200; ++i)
        fs::create_directories(many + "/folder" + std::to_string(1000 + i));
    // folder1001 and folder1199 get a subfolder, so rows 1 and 199 need buttons and the others do
    // not.
    fs::create_directory(many + "/folder1001/sub");
    fs::create_directory(many + "/folder1199/sub");
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(many);
    view->resize(300, 200);
    view->show();
    ASSERT_EQ(Root()->childCount(), 200);
    const auto button = [&](int i) { return Root()->child(i)->childIndicatorPolicy(); };
    // Row 0, folder1000, was probed and has no subfolder.
    EXPECT_EQ(button(0), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(button(1), QTreeWidgetItem::ShowIndicator);
    // Far below the view nothing was read: the button waits for its row.
    EXPECT_FALSE(NodeData(Root()->child(198))->Probed);
    EXPECT_FALSE(NodeData(Root()->child(199))->Probed);

    // Scrolling the last row into view probes rows 198 and 199.
    view->scrollToItem(Root()->child(199));
    EXPECT_TRUE(NodeData(Root()->child(198))->Probed);
    EXPECT_EQ(button(198), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(button(199), QTreeWidgetItem::ShowIndicator);
}

// Making the tree taller and painting it probes rows that become visible before they are drawn.
TEST_F(TreeTest, ARowPaintedIsProbedBeforeItIsDrawn)
{
    const std::string many = tree.Root() + "/many";
    for (int i = 0; i < 60; ++i)
        fs::create_directories(many + "/folder" + std::to_string(1000 + i));
    view->SetRootFolder(rfCustom);
    view->SetCustomDir(many);
    // At 100 pixels tall only the first rows are on screen, so row 59 is not probed.
    view->resize(300, 100);
    view->show();
    QTreeWidgetItem* last = Root()->child(59);
    // Row 59 has not been probed before the resize.
    ASSERT_FALSE(NodeData(last)->Probed);
    // Grown by the window: the newly shown rows are read as they are painted.
    view->resize(300, 3000);
    // grab paints the whole widget, so rows newly shown by the resize get drawn and probed.
    view->grab();
    EXPECT_TRUE(NodeData(last)->Probed);
    EXPECT_EQ(last->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

} // namespace
} // namespace lumeno
