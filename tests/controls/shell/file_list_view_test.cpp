/*
 * Exercises the file list view through key presses, signals, drops, header clicks and its popup
 * menu, against a folder tree that the shell fixture builds for each test. The FileListView
 * fixture owns that tree, a dialog recorder that captures message boxes and gives them set
 * answers, and one view switched to English. Its helpers read item captions in model order and
 * find a row by caption. A derived fixture writes pictures and waits on the event loop, because
 * decoded thumbnails reach the view only through it. The tests rely on the fixture's layout: a
 * volume holding a data folder, and home/a holding b, x.jpg and a 4-byte y.txt.
 */
#include "controls/shell/directory_combo_dlg.h"
#include "controls/shell/file_list_popup_menu.h"
#include "controls/shell/file_list_view_dlg.h"
#include "controls/shell/file_name_edit_dlg.h"
#include "platform/dialogs.h"
#include "platform/qt/shell/shell_fixture.h"
#include "support/recording_dialogs.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

class FileListView : public ::testing::Test {
protected:
    // Captions and menu texts compared below are the English ones only because the language is
    // fixed here, before any test runs.
    FileListView() { view.SetLanguage(TFileViewLanguage::lnEnglish); }

    // Captions follow the order of view.Items(), so they show the order the current sort left.
    QStringList Captions() const
    {
        QStringList captions;
        for (const auto& item : view.Items())
            captions << QString::fromStdString(item.Caption);
        return captions;
    }
    // Linear search by caption; -1 when no item has it, the same value DropFiles takes for a drop
    // onto no row.
    int RowOf(const std::string& caption) const
    {
        for (int i = 0; i < int(view.Items().size()); ++i)
            if (view.Items()[std::size_t(i)].Caption == caption)
                return i;
        return -1;
    }
    // Sends the key to the widget currently shown, so the view's own key handling runs as for a
    // user.
    void Key(int key) { QTest::keyClick(view.CurrentView(), Qt::Key(key)); }

    // Members are built in this order, so the folder tree and the dialog recorder exist before the
    // view and outlive it on destruction.
    test::ShellFixture tree;
    test::RecordingDialogs dialogs;
    TFileListViewDlg view;
};

// Backspace climbs one level per press: volume/data, then the volume, then the drives level, then
// the desktop, where a further press stays put.
TEST_F(FileListView, BackspaceClimbsToTheDrivesAndTheDesktop)
{
    ASSERT_TRUE(view.SetDirectory(tree.Volume() + "/data"));
    QSignalSpy changes(&view, &TFileListViewDlg::OnDirectoryChange);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(view.Directory(), tree.Volume());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(view.Directory(), kDrives);
    // The drives level lists the file system root and the fixture's volume.
    EXPECT_EQ(Captions(), (QStringList{"File System", "Volume"}));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(view.Directory(), kDesktop);
    EXPECT_EQ(Captions().mid(0, 3), (QStringList{"All the network", "Computer", "Trash"}));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(view.Directory(), kDesktop);
    // Three, not four: the press at the desktop changes nothing and signals nothing.
    EXPECT_EQ(changes.count(), 3);
    // A folder that does not exist is refused with false, and the two backslashes of "\\\\" name
    // the network level.
    EXPECT_FALSE(view.SetDirectory(tree.Home() + "/missing"));
    EXPECT_TRUE(view.SetDirectory("\\\\"));
    EXPECT_EQ(view.Directory(), kNetwork);
}

// Return on a file reports its full path and writes its bare name into the bound edit; Return on a
// folder enters it.
TEST_F(FileListView, EnterOpensFoldersAndReportsFiles)
{
    TFileNameEditDlg edit;
    view.SetFileEdit(&edit);
    view.SetDirectory(tree.Home() + "/a");
    QSignalSpy selected(&view, &TFileListViewDlg::OnFileSelect);
    // RowOf gives the row of x.jpg in the model, so the current index points at that file before
    // the key.
    view.CurrentView()->setCurrentIndex(view.Model().index(RowOf("x.jpg"), 0));
    Key(Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString().toStdString(), tree.Home() + "/a/x.jpg");
    EXPECT_EQ(edit.text(), "x.jpg");
    view.CurrentView()->setCurrentIndex(view.Model().index(RowOf("b"), 0));
    Key(Qt::Key_Return);
    EXPECT_EQ(view.Directory(), tree.Home() + "/a/b");
}

// Switching language rebuilds the menu texts and the column headers; column 1 is the size column.
TEST_F(FileListView, LanguageRebuildsTheMenuAndTheHeaders)
{
    EXPECT_EQ(view.PopupMenu()->Item("ItemViewIcon")->text(), "&Large icons");
    EXPECT_EQ(view.PopupMenu()->Item("ItemBrow128x")->text(), "&128 x 128");
    view.SetLanguage(TFileViewLanguage::lnGerman);
    EXPECT_EQ(view.PopupMenu()->Item("ItemViewIcon")->text(), "&Große Symbole");
    EXPECT_EQ(view.PopupMenu()->Item("ItemOpDelete")->text(), "&Löschen");
    EXPECT_EQ(view.Model().horizontalHeaderItem(1)->text(), "Größe");
    // Every listed item must still be found by its object name after the rebuild.
    for (const char* name :
         {"SubMenuView", "SubMenuBrow", "SubMenuSort", "SubMenuSend", "SubMenuOpen", "ItemViewBrow",
          "ItemBrowMask", "ItemBrow1616", "ItemSortAttr", "ItemOpRename", "ItemOpFolder"})
        EXPECT_NE(view.PopupMenu()->Item(name), nullptr) << name;
    // The Send submenu exists but stays hidden.
    EXPECT_FALSE(view.PopupMenu()->Item("SubMenuSend")->isVisible());
    // Triggering the menu item changes the view's icon style just as the setter would.
    view.PopupMenu()->Item("ItemViewRepr")->trigger();
    EXPECT_EQ(view.ViewIconStyle(), TViewIconStyle::visReport);
}

// Column 1 sorts by size, a second click on it reverses the order, and column 0 sorts by name.
TEST_F(FileListView, HeaderClicksSortBothWays)
{
    // At 5000 bytes big.png is the largest file in a, so it ends the ascending size order and
    // starts the reversed one.
    tree.Write(tree.Home() + "/a/big.png", std::string(5000, 'x'));
    view.SetViewIconStyle(TViewIconStyle::visReport);
    view.SetDirectory(tree.Home() + "/a");
    view.HeaderClicked(1);
    EXPECT_EQ(view.SortedBy(), TSortedBy::sbSize);
    EXPECT_EQ(Captions().last(), "big.png");
    view.HeaderClicked(1);
    EXPECT_EQ(view.SortedBy(), TSortedBy::sbSizeInv);
    EXPECT_EQ(Captions().first(), "big.png");
    view.HeaderClicked(0);
    EXPECT_EQ(view.SortedBy(), TSortedBy::sbName);
    EXPECT_EQ(Captions(), (QStringList{"b", "big.png", "x.jpg", "y.txt"}));
    // Row 1 of the name order is big.png; its size 5000 is shown with a thousands separator as
    // "5,000".
    EXPECT_EQ(view.Model().item(1, 1)->text(), "5,000");
}

// The combo and the view point at each other, and destroying or unbinding either side clears the
// other's pointer.
TEST_F(FileListView, BindingsGoBothWaysAndEndWithEitherSide)
{
    auto combo = std::make_unique<TDirectoryComboDlg>();
    combo->SetFileListView(&view);
    EXPECT_EQ(view.DirCombo(), combo.get());
    view.SetDirectory(tree.Volume() + "/data");
    // The entries cover every level from the desktop down to data, each with its caption after the
    // ';'.
    const QStringList entries = combo->Entries();
    EXPECT_TRUE(entries.contains("0000000DeskTop;Desktop"));
    EXPECT_TRUE(entries.contains("0001010Drives;Computer"));
    EXPECT_TRUE(entries.contains(QString::fromStdString("0004020" + tree.Volume() + ";Volume")));
    EXPECT_TRUE(entries.contains(QString::fromStdString("0005030" + tree.Volume() + "/data;data")));
    EXPECT_EQ(combo->currentText(), "data");
    combo->setCurrentIndex(1);
    // Setting the index alone does not navigate; the view follows the activated signal, as after a
    // user's pick.
    emit combo->activated(1);
    EXPECT_EQ(view.Directory(), kDrives);
    // Once the combo is gone, the view holds no pointer to it.
    combo.reset();
    EXPECT_EQ(view.DirCombo(), nullptr);

    auto edit = std::make_unique<TFileNameEditDlg>();
    view.SetFileEdit(edit.get());
    EXPECT_EQ(edit->FileListView(), &view);
    view.SetFileEdit(nullptr);
    EXPECT_EQ(edit->FileListView(), nullptr);
}

// Renaming onto a name in use fails, keeps both files and shows exactly one dialog; a free name
// succeeds.
TEST_F(FileListView, RenameAndDropsReplaceNothing)
{
    const std::string a = tree.Home() + "/a";
    view.SetDirectory(a);
    EXPECT_FALSE(view.RenameItem(RowOf("x.jpg"), "y.txt"));
    EXPECT_EQ(test::ReadFileBytes(a + "/y.txt").size(), 4u);
    EXPECT_TRUE(fs::exists(a + "/x.jpg"));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(view.RenameItem(RowOf("x.jpg"), "z.jpg"));
    EXPECT_TRUE(fs::exists(a + "/z.jpg"));

    tree.Write(tree.Home() + "/y.txt", "other text");
    dialogs.Reset();
    // Answering No to the replace question keeps a/y.txt at its 4 bytes, yet the drop is still
    // signalled once.
    dialogs.Answer(mrNo);
    QSignalSpy drops(&view, &TFileListViewDlg::OnFileDrop);
    view.DropFiles({tree.Home() + "/y.txt"}, -1);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(test::ReadFileBytes(a + "/y.txt").size(), 4u);
    EXPECT_EQ(drops.count(), 1);
    // Into the folder under the drop point; never a folder into itself.
    view.DropFiles({tree.Home() + "/y.txt"}, RowOf("b"));
    // 10 bytes is the length of "other text", so the file dropped onto b's row landed in b.
    EXPECT_EQ(test::ReadFileBytes(a + "/b/y.txt").size(), 10u);
    // Dropping a onto its own child b copies nothing.
    view.DropFiles({a}, RowOf("b"));
    EXPECT_FALSE(fs::exists(a + "/b/a"));
}

// What the trash refuses, the user reads why, and may delete for good.
TEST_F(FileListView, DeleteExplainsATrashRefusalAndDeletesForGoodOnlyOnYes)
{
    const std::string a = tree.Home() + "/a";
    // With ".trashinfo" the trash's record of the name passes 255 bytes.
    const std::string name = std::string(246, 'n') + ".jpg";
    // The name has 246 + 4 = 250 bytes; adding the 10 bytes of ".trashinfo" gives 260, over the
    // 255-byte limit, so moving it to the trash fails.
    tree.Write(a + "/" + name, "jpeg");
    view.SetDirectory(a);
    // The item is selected afresh each round; No must keep both the file and its row, Yes must
    // delete both for good.
    for (const int answer : {mrNo, mrYes}) {
        view.CurrentView()->selectionModel()->select(view.Model().index(RowOf(name), 0),
                                                     QItemSelectionModel::ClearAndSelect);
        dialogs.Reset();
        dialogs.Answer(answer);
        Key(Qt::Key_Delete);
        EXPECT_EQ(fs::exists(a + "/" + name), answer == mrNo);
        EXPECT_EQ(RowOf(name) >= 0, answer == mrNo);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const TDialogRequest asked = dialogs.Shown()[0];
        EXPECT_EQ(asked.Text.rfind("Error moving " + a + "/" + name + " to recycle bin: ", 0), 0u)
            << asked.Text;
        EXPECT_NE(asked.Text.find("\n\nPermanently delete it from your disk (can not be restored)?"),
                  std::string::npos)
            << asked.Text;
        // No is the default answer, so confirming without a choice keeps the file.
        EXPECT_EQ(asked.DefaultResult, mrNo);
    }
}

// A file manager's drop names files by their bytes; a name that is no
// UTF-8 once reached a look-alike whose name holds U+FFFD, or nothing.
TEST_F(FileListView, ADropCopiesEachNamedFileAsItself)
{
    // 0xE9 alone is not valid UTF-8, so this name exists only as bytes.
    const std::string latin1 = "caf\xe9.jpg";
    // These bytes are the UTF-8 form of U+FFFD, the name a lossy conversion of the first name
    // would give.
    const std::string lookAlike = "caf\xef\xbf\xbd.jpg";
    tree.Write(tree.Home() + "/" + latin1, "latin1");
    tree.Write(tree.Home() + "/" + lookAlike, "look-alike");
    const std::string a = tree.Home() + "/a";
    view.SetDirectory(a);
    QMimeData data;
    // The URI percent-encodes the raw bytes of the path and leaves '/' as is, the way a file
    // manager names the file.
    data.setData("text/uri-list",
                 "file://" + QByteArray::fromStdString(tree.Home() + "/" + latin1).toPercentEncoding("/") +
                     "\r\n");
    QSignalSpy drops(&view, &TFileListViewDlg::OnFileDrop);
    // The point lies below every row, so the drop goes into the current folder rather than into a
    // subfolder.
    QDropEvent drop(QPointF(1, 10000), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event goes straight to the view's event handler, with no window system in between.
    static_cast<QObject&>(view).event(&drop);
    // 6 bytes is "latin1", the content of the file the URI names.
    EXPECT_EQ(test::ReadFileBytes(a + "/" + latin1).size(), 6u);
    EXPECT_FALSE(fs::exists(a + "/" + lookAlike));
    ASSERT_EQ(drops.count(), 1);
    // The signal carries the path as the original bytes, not a converted string.
    EXPECT_EQ(drops[0][0].value<std::vector<std::string>>(),
              std::vector<std::string>{tree.Home() + "/" + latin1});
}

// The link inner/up points at "..", so following it while copying would never end; the copy must
// hold a link with the same target.
TEST_F(FileListView, DroppedFolderKeepsItsLinkedFoldersAsLinks)
{
    const std::string source = tree.Home() + "/looped";
    fs::create_directories(source + "/inner");
    tree.Write(source + "/inner/n.txt", "text");
    fs::create_directory_symlink("..", source + "/inner/up");
    view.SetDirectory(tree.Home() + "/a");
    view.DropFiles({source}, -1);
    const std::string copy = tree.Home() + "/a/looped";
    EXPECT_EQ(test::ReadFileBytes(copy + "/inner/n.txt").size(), 4u);
    EXPECT_TRUE(fs::is_symlink(copy + "/inner/up"));
    EXPECT_EQ(fs::read_symlink(copy + "/inner/up"), fs::path(".."));
}

// A 200x100 picture fitted into 32x32 becomes 32x16, centred: rows 8 to 23 are picture, rows 0 to
// 7 and 24 to 31 white.
TEST_F(FileListView, ThumbnailsSitOnWhiteSquares)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(tree.Home() + "/a/wide.bmp"), "BMP"));
    view.SetDirectory(tree.Home() + "/a");
    const TFileListItem& wide = view.Items()[std::size_t(RowOf("wide.bmp"))];
    const QImage square = view.Thumbnail(wide);
    EXPECT_EQ(square.size(), QSize(32, 32));
    // Pixel row 4 lies in the top margin and row 8 in the picture; row 23 is the last picture row
    // and row 24 the first of the bottom margin.
    EXPECT_EQ(square.pixel(16, 4), qRgb(255, 255, 255));
    EXPECT_EQ(square.pixel(16, 8), qRgb(255, 0, 0));
    EXPECT_EQ(square.pixel(16, 23), qRgb(255, 0, 0));
    EXPECT_EQ(square.pixel(16, 24), qRgb(255, 255, 255));
    // With the mask on, the white margin turns transparent while the picture stays opaque.
    view.SetMaskBrowseImage(true);
    EXPECT_EQ(qAlpha(view.Thumbnail(wide).pixel(16, 4)), 0);
    EXPECT_EQ(qAlpha(view.Thumbnail(wide).pixel(16, 16)), 255);
    // A file that does not load gets its icon instead.
    const QImage text = view.Thumbnail(view.Items()[std::size_t(RowOf("y.txt"))]);
    // The icon of a file that does not decode as a picture still has the thumbnail's 32x32 size.
    EXPECT_EQ(text.size(), QSize(32, 32));
    // In the browse style the model keeps one row per item.
    view.SetViewIconStyle(TViewIconStyle::visBrowseImage);
    EXPECT_EQ(view.Model().rowCount(), int(view.Items().size()));
}

// Pictures are decoded on workers and kept while their files stay the same.
class FileListViewThumbnails : public FileListView {
protected:
    // A 64x64 BMP holds one colour, so its size on disk is the same whatever the colour.
    void WritePicture(const std::string& path, Qt::GlobalColor color)
    {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    }
    // Samples the centre pixel of the row's icon at 32x32, where any picture's colour shows.
    QRgb Shown(const std::string& caption)
    {
        return view.Model().item(RowOf(caption))->icon().pixmap(32, 32).toImage().pixel(16, 16);
    }
    // Spins the event loop for up to 10 seconds until the worker's result reaches the row.
    bool Settled(const std::string& caption, QRgb colour)
    {
        return QTest::qWaitFor([&] { return Shown(caption) == colour; }, 10000);
    }
};

TEST_F(FileListViewThumbnails, DecodeOffTheWindowThreadAndSurviveARefresh)
{
    const std::string path = tree.Home() + "/a/red.bmp";
    WritePicture(path, Qt::red);
    view.SetDirectory(tree.Home() + "/a");
    view.SetViewIconStyle(TViewIconStyle::visBrowseImage);
    // Nothing decoded yet: the results come through the window's loop.
    EXPECT_NE(Shown("red.bmp"), qRgb(255, 0, 0));
    // The decoded picture appears only after the loop delivers the worker's result.
    ASSERT_TRUE(Settled("red.bmp", qRgb(255, 0, 0)));

    // Same size and time: the refresh shows the kept picture.
    const auto time = fs::last_write_time(path);
    // Blue is written at the same byte size and then given the old time back, so size and time
    // match the kept red picture.
    WritePicture(path, Qt::blue);
    fs::last_write_time(path, time);
    view.Refresh();
    EXPECT_EQ(Shown("red.bmp"), qRgb(255, 0, 0));
    // 50 ms lets any stray decode land; the row must still show the kept red picture.
    QTest::qWait(50);
    EXPECT_EQ(Shown("red.bmp"), qRgb(255, 0, 0));

    // A newer file is decoded again.
    fs::last_write_time(path, time + std::chrono::seconds(5));
    // The file is 5 seconds newer, so the refresh decodes it again and the row turns blue.
    view.Refresh();
    EXPECT_TRUE(Settled("red.bmp", qRgb(0, 0, 255)));
}

// Both folders hold a one.bmp; a result decoded for a after leaving it must not paint b's row.
TEST_F(FileListViewThumbnails, PicturesOfAFolderLeftBehindAreDropped)
{
    WritePicture(tree.Home() + "/a/one.bmp", Qt::red);
    fs::create_directory(tree.Home() + "/b");
    WritePicture(tree.Home() + "/b/one.bmp", Qt::blue);
    view.SetDirectory(tree.Home() + "/a");
    view.SetViewIconStyle(TViewIconStyle::visBrowseImage);
    // The view leaves a before a's picture can settle, so a's decode may still be running.
    view.SetDirectory(tree.Home() + "/b");
    ASSERT_TRUE(Settled("one.bmp", qRgb(0, 0, 255)));
    // After b's blue appears, 50 ms more shows that no late red result from a replaced it.
    QTest::qWait(50);
    EXPECT_EQ(Shown("one.bmp"), qRgb(0, 0, 255));
}

} // namespace
} // namespace lumeno
