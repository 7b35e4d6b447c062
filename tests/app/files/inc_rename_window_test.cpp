/*
 * Drives the incremental rename window against a fake main list host over a temp folder of four
 * files, with dialogs recorded and answered by the test. It checks the window's defaults and its
 * digits-only number field, and how entries are gathered from the main list's selection, from a
 * list drag and from the whole folder. It also checks that Rename asks first, marks clashes, and
 * tells the host to update once. Entries keep the file system's bytes of each path.
 */
#include "app/common/list_drag.h"
#include "app/files/dialog_texts.h"
#include "app/files/frm_inc_rename.h"
#include "support/fake_main_list_host.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

class IncRenameWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"c.jpg", "a.jpg", "b.png", "clip.avi"})
            test::WriteFileBytes(dir.File(name), {'x'});
        // Refill loads the four files into the fake main list so that selections name them.
        host.Refill();
    }
    std::vector<std::string> Texts() { return test::DialogTexts(dialogs); }
    test::TempDir dir;
    test::FakeMainListHost host{dir.Path().string()};
    test::RecordingDialogs dialogs;
    TfrmIncRename form;
};

TEST_F(IncRenameWindow, StartsWithItsDefaults)
{
    EXPECT_EQ(form.windowTitle(), "Incremental File Rename");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.txtNewName->text(), "NewName");
    EXPECT_EQ(form.txtNumber->text(), "001");
    EXPECT_EQ(form.txtNumber->maxLength(), 5);
    EXPECT_EQ(form.lbRenameFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Digits only.
    form.txtNumber->clear();
    QTest::keyClicks(form.txtNumber, "1a2-3");
    EXPECT_EQ(form.txtNumber->text(), "123");
    QTest::keyClick(form.txtNumber, Qt::Key_Backspace);
    EXPECT_EQ(form.txtNumber->text(), "12");
}

TEST_F(IncRenameWindow, GathersFromSelectionDropsAndTheFolder)
{
    host.selected = {"a.jpg"};
    // Opening with only one file selected clears earlier entries and adds nothing, while two
    // selected files are taken in as full paths.
    form.AddEntry("/old");
    form.OpenFromMainWindow(nullptr);
    EXPECT_TRUE(form.Entries().empty());
    host.selected = {"a.jpg", "c.jpg"};
    form.OpenFromMainWindow(nullptr);
    EXPECT_EQ(form.Entries(), (std::vector<std::string>{dir.File("a.jpg"), dir.File("c.jpg")}));
    form.close();

    std::unique_ptr<QMimeData> drag(
        EncodeListDrag({"/elsewhere", {"x.jpeg", "clip.avi", "notes.txt", "y.TIF"}, 2}));
    form.ClearAll();
    form.DropFiles(drag.get());
    EXPECT_EQ(form.Entries(), (std::vector<std::string>{"/elsewhere/x.jpeg", "/elsewhere/y.TIF"}));

    form.lbRenameFiles->item(0)->setSelected(true);
    form.DeleteSelected();
    EXPECT_EQ(form.Entries(), (std::vector<std::string>{"/elsewhere/y.TIF"}));
    form.ClearAll();
    // Importing the folder takes all four files here, clip.avi included, with a.jpg first.
    form.ImportCurrentDirectory();
    EXPECT_EQ(form.Entries().size(), 4u);
    EXPECT_EQ(form.Entries().front(), dir.File("a.jpg"));
}

TEST_F(IncRenameWindow, GathersNothingWhileTheMainListShowsNoFolder)
{
    const test::WorkingFolder here(dir.Path());
    // With no folder in the main list, neither the selection nor the working folder is used.
    host.folder.clear();
    host.selected = {"a.jpg", "c.jpg"};
    form.OpenFromMainWindow(nullptr);
    EXPECT_TRUE(form.Entries().empty());
    form.ImportCurrentDirectory();
    EXPECT_TRUE(form.Entries().empty());
    form.close();
}

TEST_F(IncRenameWindow, RenamesAfterAskingAndMarksClashes)
{
    // The second number, 08, is taken, so b.png is marked and left, while c.jpg still gets 09.
    test::WriteFileBytes(dir.File("Trip_08.png"), {'!'});
    for (const char* name : {"a.jpg", "b.png", "c.jpg"})
        form.AddEntry(dir.File(name));
    form.txtNewName->setText("Trip");
    form.txtNumber->setText("07");

    // Answering No renames nothing and leaves the host without an update.
    dialogs.Answer(mrNo);
    form.RenameClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Ready to rename 3 files.  Proceed?"}));
    EXPECT_TRUE(fs::exists(dir.File("a.jpg")));
    EXPECT_EQ(host.updates, 0);

    dialogs.Answer(mrYes);
    form.RenameClick();
    EXPECT_EQ(form.Entries(), (std::vector<std::string>{dir.File("Trip_07.jpg"), "ERROR * " + dir.File("b.png"),
                                                        dir.File("Trip_09.jpg")}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("Trip_08.png")), std::vector<unsigned char>{'!'});
    EXPECT_EQ(host.updates, 1);
}

TEST_F(IncRenameWindow, EmptyStartNumberIsAskedFor)
{
    form.AddEntry(dir.File("a.jpg"));
    form.txtNumber->clear();
    form.RenameClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Enter a start number"}));
    EXPECT_TRUE(fs::exists(dir.File("a.jpg")));
}

// Entries keep the file system's bytes of their paths: a name that is no
// UTF-8 and its look-alike are each renamed as themselves.
TEST_F(IncRenameWindow, EntriesWhoseNamesAreNoUtf8AreRenamedAsThemselves)
{
    const std::string latin1 = "caf\xe9.jpg", lookAlike = "caf\xef\xbf\xbd.jpg";
    test::WriteFileBytes(dir.File(latin1), {'1'});
    test::WriteFileBytes(dir.File(lookAlike), {'2'});
    // In this selection order the look-alike comes first and becomes Trip_001, as its byte '2'
    // shows afterwards.
    host.selected = {lookAlike, latin1};
    form.OpenFromMainWindow(nullptr);
    EXPECT_EQ(form.Entries(), (std::vector<std::string>{dir.File(lookAlike), dir.File(latin1)}));
    form.txtNewName->setText("Trip");
    dialogs.Answer(mrYes);
    form.RenameClick();
    EXPECT_EQ(form.Entries(), (std::vector<std::string>{dir.File("Trip_001.jpg"), dir.File("Trip_002.jpg")}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("Trip_001.jpg")), std::vector<unsigned char>{'2'});
    EXPECT_EQ(test::ReadFileBytes(dir.File("Trip_002.jpg")), std::vector<unsigned char>{'1'});
    form.close();
}

} // namespace
} // namespace lumeno
