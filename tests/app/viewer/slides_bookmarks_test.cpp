/*
 * Tests the slide show and the bookmark menu of the main window. SlideShowTest steps through the
 * file list with the Next and Previous handlers, runs Timer1 from LumenoBtn and follows the
 * read-ahead of the next picture. BookmarksTest reads the Bookmarks1 menu as text and drives the
 * TfBMEdit dialog through Edit. Edit arms a zero-delay timer before calling EditBookmarks1Click,
 * so the steps run from the event loop once the dialog is up; each step list ends by pressing OK
 * or Cancel.
 */
#include "app/common/window_holder.h"
#include "app/viewer/bm_edit.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/view/pg_image.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace lumeno::test {
namespace {

class SlideShowTest : public MainWindowTest {
protected:
    QStringList Selected() const { return SelectedTexts(*Form1()->SLV1); }
};

TEST_F(SlideShowTest, StepsWrapAndLeaveOneItemSelected)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        Picture(name);
    TForm1& form = Open();
    form.NextImageButtonClick();
    // With nothing selected, Next starts at the first file.
    EXPECT_EQ(Selected(), QStringList{"a.png"});
    form.PreviousImageButtonClick();
    // Previous from the first file wraps round to the last.
    EXPECT_EQ(Selected(), QStringList{"c.png"});
    form.NextImageButtonClick();
    // Next from the last file wraps round to the first.
    EXPECT_EQ(Selected(), QStringList{"a.png"});
    Select({"a.png", "c.png"});
    form.NextImageButtonClick();
    // With a.png and c.png selected, Next steps from a.png and leaves b.png as the only selected
    // row.
    EXPECT_EQ(Selected(), QStringList{"b.png"});
    Drain();
    EXPECT_EQ(form.CurrentFile(), pics_.File("b.png"));
}

TEST_F(SlideShowTest, AnEmptyFolderReleasesTheButton)
{
    TForm1& form = Open();
    form.LumenoBtn->click();
    // With no files the start is refused: the button pops back up, the timer stays off and
    // bookmarks stay usable.
    EXPECT_FALSE(form.LumenoBtn->isChecked());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_TRUE(form.Bookmarks1->isEnabled());
    EXPECT_EQ(Texts(), std::vector<std::string>{"You must select a directory with files to run a Lumeno"});
}

TEST_F(SlideShowTest, RunsAtTheIntervalWithBookmarksOff)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    form.LumenoBtn->click();
    EXPECT_TRUE(form.Timer1->isActive());
    // The interval is the spin box value in milliseconds; setting 2 below gives 2000 and keeps the
    // timer running.
    EXPECT_EQ(form.Timer1->interval(), 4000);
    EXPECT_FALSE(form.Bookmarks1->isEnabled());
    EXPECT_EQ(Selected(), QStringList{"a.png"});
    Drain();
    EXPECT_EQ(form.CurrentFile(), pics_.File("a.png"));
    form.UpDown1->setValue(2);
    EXPECT_EQ(form.Timer1->interval(), 2000);
    EXPECT_TRUE(form.Timer1->isActive());
    // Calling Timer1Timer directly advances the show as a tick would, moving to b.png.
    form.Timer1Timer();
    EXPECT_EQ(Selected(), QStringList{"b.png"});
    form.LumenoBtn->click();
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_TRUE(form.Bookmarks1->isEnabled());
}

TEST_F(SlideShowTest, TheNextPictureIsReadAheadAndDroppedWhenItChanged)
{
    Picture("a.png", 10, 10);
    Picture("b.png", 20, 10);
    Picture("c.png", 30, 10);
    TForm1& form = Open();
    form.NextImageButtonClick();
    Drain();
    EXPECT_EQ(AheadPath(form), pics_.File("b.png"));
    form.NextImageButtonClick();
    Drain();
    EXPECT_EQ(form.SB1->Panels()[TForm1::spPicture].Text(), " b.png  (20 x 10)");
    EXPECT_EQ(form.PGImage1->GetFileName(), pics_.File("b.png"));
    // Showing b.png moves the read-ahead on to c.png.
    EXPECT_EQ(AheadPath(form), pics_.File("c.png"));
    // Waiting until c.png is ready makes the rewrite below come after a finished read, which must
    // then be dropped in favour of the new 35 x 12.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Loader().Ahead()->Ready(FileStampOf(pics_.File("c.png"))); }));
    Picture("c.png", 35, 12);
    form.NextImageButtonClick();
    Drain();
    EXPECT_EQ(form.SB1->Panels()[TForm1::spPicture].Text(), " c.png  (35 x 12)");
    // A new folder drops what was read ahead.
    TempDir other;
    form.FillFileList(form.SLV1, other.Path().string(), form.SB1, form.FileMask());
    // Filling the list from another folder clears the read-ahead path.
    EXPECT_EQ(AheadPath(form), "");
}

TEST_F(SlideShowTest, TheStoredIntervalIsKeptWithinItsRange)
{
    Store("Seconds", "0");
    // A stored 0 is below the range, so the field shows 1.
    EXPECT_EQ(Open().Seconds->text(), "1");
}

class BookmarksTest : public MainWindowTest {
protected:
    QStringList MenuItems() const
    {
        QStringList texts;
        // Separators appear as "-" so a whole menu compares as one list.
        for (QAction* a : Form1()->Bookmarks1->actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        return texts;
    }
    void Edit(const std::function<void(TfBMEdit&)>& steps)
    {
        QTimer::singleShot(0, [steps] { steps(*fBMEdit()); });
        Form1()->EditBookmarks1Click();
    }
};

TEST_F(BookmarksTest, AddCreatesTheFileAndRefusesDuplicates)
{
    TForm1& form = Open();
    EXPECT_EQ(MenuItems(), (QStringList{"Add Bookmark", "Edit Bookmarks...", "-"}));
    form.AddBookmark1Click();
    const std::string folder = pics_.Path().string();
    // The first add writes the current folder as the only line and appends it to the menu.
    EXPECT_EQ(ReadBookmarks(BookmarkFilePath()), std::vector<std::string>{folder});
    EXPECT_EQ(MenuItems().last().toStdString(), folder);
    const auto before = ReadFileBytes(BookmarkFilePath());
    form.AddBookmark1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{folder + " is already bookmarked!"});
    // Adding the same folder again shows a message and leaves the file's bytes and the four menu
    // items as they were.
    EXPECT_EQ(ReadFileBytes(BookmarkFilePath()), before);
    EXPECT_EQ(MenuItems().size(), 4);
}

TEST_F(BookmarksTest, MenuItemsShowAmpersandsAndGoToTheStoredFolder)
{
    TempDir other;
    const std::string odd = other.File("R&D");
    std::filesystem::create_directory(odd);
    WriteBookmarks(BookmarkFilePath(), {odd});
    TForm1& form = Open();
    ASSERT_EQ(MenuItems().size(), 4);
    QAction* item = form.Bookmarks1->actions().last();
    // A single & in a Qt action text marks a shortcut letter, so R&D is shown doubled as R&&D.
    EXPECT_EQ(item->text().toStdString(), other.File("R&&D"));
    item->trigger();
    EXPECT_EQ(form.Folder(), odd);
}

TEST_F(BookmarksTest, AnUnreadableFileIsNeverOverwritten)
{
    // A directory at the bookmark file's path makes reading the file fail.
    std::filesystem::create_directories(BookmarkFilePath());
    TForm1& form = Open();
    form.AddBookmark1Click();
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(BookmarkFilePath()));
    std::filesystem::remove(BookmarkFilePath());
}

// A 16 MiB file of short lines once became four million menu items.
TEST_F(BookmarksTest, AnOversizedFileIsRefusedAndKeptAsItIs)
{
    std::filesystem::create_directories(std::filesystem::path(BookmarkFilePath()).parent_path());
    std::vector<unsigned char> lines;
    // Four-byte records of a path and two line breaks are added until the file is just over
    // kMaxBookmarkFileSize.
    while (lines.size() <= std::size_t(kMaxBookmarkFileSize))
        lines.insert(lines.end(), {'/', 'x', '\n', '\n'});
    WriteFileBytes(BookmarkFilePath(), lines);
    TForm1& form = Open();
    EXPECT_EQ(MenuItems(), (QStringList{"Add Bookmark", "Edit Bookmarks...", "-"}));

    const std::string refused =
        "The bookmark file " + BookmarkFilePath() + " is larger than 1 MB; the bookmarks were not changed";
    form.AddBookmark1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{refused});
    // The flag is shared so the timer callback can set it whether it fires inside
    // EditBookmarks1Click or later.
    auto editorShown = std::make_shared<bool>(false);
    QTimer::singleShot(0, [editorShown] {
        // If the editor was built, record whether it showed and close it so the call returns.
        if (TfBMEdit* editor = MadeWindow<TfBMEdit>()) {
            *editorShown = editor->isVisible();
            editor->accept();
        }
    });
    form.EditBookmarks1Click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(*editorShown) << "the editor showed a refused file as an empty list";
    EXPECT_EQ(MadeWindow<TfBMEdit>(), nullptr) << "a refused file is no reason to build the editor";
    EXPECT_EQ(Texts(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(ReadFileBytes(BookmarkFilePath()), lines);
    EXPECT_EQ(MenuItems().size(), 3);
    std::filesystem::remove(BookmarkFilePath());
}

// A file at the limit takes no more: the reader would refuse what was written.
TEST_F(BookmarksTest, AnAdditionThatWouldPassTheLimitIsRefused)
{
    std::filesystem::create_directories(std::filesystem::path(BookmarkFilePath()).parent_path());
    std::vector<unsigned char> line(1024, 'x');
    line.front() = '/';
    line.back() = '\n';
    std::vector<unsigned char> lines;
    // Whole lines are added while another still fits, so the file ends at or under
    // kMaxBookmarkFileSize and one more line would pass it.
    while (lines.size() + line.size() <= std::size_t(kMaxBookmarkFileSize))
        lines.insert(lines.end(), line.begin(), line.end());
    WriteFileBytes(BookmarkFilePath(), lines);
    TForm1& form = Open();
    form.AddBookmark1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"The bookmark file " + BookmarkFilePath() +
                                                " is larger than 1 MB; the bookmarks were not changed"});
    EXPECT_EQ(ReadFileBytes(BookmarkFilePath()), lines);
    // Every line is still a menu item: the three fixed items plus one per 1024-byte line.
    EXPECT_EQ(MenuItems().size(), 3 + qsizetype(lines.size() / line.size()));
    std::filesystem::remove(BookmarkFilePath());
}

TEST_F(BookmarksTest, TheEditorMovesDeletesAndSavesOnlyOnOk)
{
    WriteBookmarks(BookmarkFilePath(), {"/a", "/b", "/c"});
    TForm1& form = Open();
    Edit([](TfBMEdit& dialog) {
        EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
        dialog.DeleteBtn->click();
        dialog.CancelBtn->click();
    });
    EXPECT_EQ(ReadBookmarks(BookmarkFilePath()), (std::vector<std::string>{"/a", "/b", "/c"}));

    Edit([](TfBMEdit& dialog) {
        EXPECT_EQ(dialog.size(), QSize(390, 273));
        dialog.UpBtn->click(); // already first
        dialog.DownBtn->click();
        EXPECT_EQ(dialog.ListBox1->currentRow(), 1);
        dialog.DownBtn->click();
        dialog.DownBtn->click(); // already last
        // Two Downs moved /a from first to last.
        EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"/b", "/c", "/a"}));
        dialog.UpBtn->click();
        EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"/b", "/a", "/c"}));
        dialog.ListBox1->setCurrentRow(2);
        dialog.DeleteBtn->click();
        // Deleting row 2, /c, leaves /b and /a with the current row at 0.
        EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
        dialog.OKBtn->click();
    });
    EXPECT_EQ(ReadBookmarks(BookmarkFilePath()), (std::vector<std::string>{"/b", "/a"}));
    EXPECT_EQ(MenuItems(), (QStringList{"Add Bookmark", "Edit Bookmarks...", "-", "/b", "/a"}));
    delete fBMEdit();
    (void)form;
}

TEST_F(BookmarksTest, FoldersWithLineBreaksAreRefusedAndEntriesKeepTheirBytes)
{
    const std::string broken = pics_.File("two\nlines");
    // Bookmarks are stored one per line, so a folder whose name holds a newline cannot be written.
    std::filesystem::create_directory(broken);
    TForm1& form = Open();
    form.STV1->SetSelection(broken);
    ASSERT_EQ(form.Folder(), broken);
    form.AddBookmark1Click();
    EXPECT_EQ(Texts(),
              std::vector<std::string>{broken + " cannot be bookmarked: its name holds a line break"});
    EXPECT_FALSE(std::filesystem::exists(BookmarkFilePath()));
    EXPECT_EQ(MenuItems().size(), 3);

    // 0xE9 on its own is not valid UTF-8; moving it through the editor must keep the byte as it
    // is.
    const std::string latin1 = "/caf\xE9";
    WriteBookmarks(BookmarkFilePath(), {latin1, "/b"});
    Edit([](TfBMEdit& dialog) {
        dialog.DownBtn->click();
        dialog.OKBtn->click();
    });
    EXPECT_EQ(ReadBookmarks(BookmarkFilePath()), (std::vector<std::string>{"/b", latin1}));
    delete fBMEdit();

    WriteFileBytes(BookmarkFilePath(), {'/', 'a', '\r', '/', 'b', '\r', '\r', '\n', '/', 'c'});
    // A lone CR, a CR before CRLF and no final newline still give exactly /a, /b and /c, with no
    // empty entry.
    EXPECT_EQ(ReadBookmarks(BookmarkFilePath()), (std::vector<std::string>{"/a", "/b", "/c"}));
}

} // namespace
} // namespace lumeno::test
