/*
 * Tests what LinkMainWindow gives other parts of the program. Once linked, MainListHost reports
 * the window's folder, masks, captions and selection, and the commands MainConvert,
 * MainIncrementalRename, MainAddFolder and MainDeleteFolder act on the folder the window lists.
 * Each test opens a window through the fixture, links it, drives it, and then checks files on
 * disk, list captions and recorded dialogs. The first test also checks that freeing the window
 * takes the host away.
 */
#include "app/common/main_list_host.h"
#include "app/converter/frm_convert.h"
#include "app/editor/editor_host.h"
#include "app/files/f_dir_add.h"
#include "app/files/frm_inc_rename.h"
#include "app/viewer/main_window_fixture.h"
#include "app/viewer/main_window_links.h"

#include "controls/shell/system_tree_view.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

// The fixture is used unchanged under a suite name of its own.
class MainWindowLinks : public test::MainWindowTest {};

TEST_F(MainWindowLinks, DropsAndListsGoThroughTheMainWindow)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    LinkMainWindow(form);
    ASSERT_NE(MainListHost(), nullptr);
    EXPECT_EQ(MainListHost()->Folder(), form.Folder());
    EXPECT_EQ(MainListHost()->ListCaptions(), (std::vector<std::string>{"a.png", "b.png"}));
    test::SelectRow(*form.SLV1, 1);
    EXPECT_EQ(MainListHost()->SelectedCaptions(), (std::vector<std::string>{"b.png"}));

    test::TempDir elsewhere;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(elsewhere.File("c.png"))));
    // MoveDroppedFiles is a callable member, and this stops the test before an empty one is
    // called.
    ASSERT_TRUE(form.MoveDroppedFiles);
    form.MoveDroppedFiles({elsewhere.File("c.png")});
    Drain();
    EXPECT_TRUE(fs::exists(form.ItemPath("c.png")));
    EXPECT_FALSE(fs::exists(elsewhere.File("c.png")));
    EXPECT_EQ(Captions(), (QStringList{"a.png", "b.png", "c.png"}));
    // The drop adds c.png to the list and keeps the earlier selection of b.png.
    EXPECT_EQ(MainListHost()->SelectedCaptions(), (std::vector<std::string>{"b.png"}));

    FreeForm1();
    // Freeing the window leaves no host behind that still points at it.
    EXPECT_EQ(MainListHost(), nullptr);
}

TEST_F(MainWindowLinks, TakesTheMainWindowsMaskFolderAndList)
{
    Picture("a.png");
    TForm1& form = Open();
    LinkMainWindow(form);
    TMainListHost* host = MainListHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Mask(), form.FileMask());
    EXPECT_EQ(host->ListMask(), form.FileMask());
    EXPECT_EQ(host->Folder(), form.Folder());
    form.Command("ViewAllFiles1")->setChecked(true);
    // With all files viewed, the list mask widens to "*.*;", while Mask still reports the window's
    // own file mask.
    EXPECT_EQ(host->ListMask(), "*.*;");
    EXPECT_EQ(host->Mask(), form.FileMask());
    // It is unchecked again so the refill below lists by the normal mask.
    form.Command("ViewAllFiles1")->setChecked(false);

    Picture("b.png");
    // Refill reads the folder again and picks up b.png, which was written after the window opened.
    host->Refill();
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"a.png", "b.png"}));
}

TEST_F(MainWindowLinks, CommandsOpenTheirWindowsWithTheSelection)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    LinkMainWindow(form);
    // Dialogs shown from here on are read through this local recorder.
    test::RecordingDialogs dialogs;

    // With no row selected, convert only shows a message and opens no window.
    MainConvert(form);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, "Click on an image filename first");
    test::SelectRow(*form.SLV1, 0);
    MainConvert(form);
    ASSERT_NE(frmConvert(), nullptr);
    EXPECT_TRUE(frmConvert()->isVisible());
    EXPECT_EQ(frmConvert()->SourceFileName(), form.ItemPath("a.png"));
    frmConvert()->close();

    test::SelectRow(*form.SLV1, 1);
    // SelectRow adds to the selection, so row 0 stays chosen and both a.png and b.png go to the
    // rename window.
    MainIncrementalRename();
    ASSERT_NE(frmIncRename(), nullptr);
    EXPECT_EQ(frmIncRename()->Entries(), (std::vector<std::string>{form.ItemPath("a.png"), form.ItemPath("b.png")}));
    frmIncRename()->close();
    // Closing only hides the two windows; deleting them frees them.
    delete frmConvert();
    delete frmIncRename();
}

TEST_F(MainWindowLinks, AVirtualTreeItemLeavesCommandsOnTheListedFolder)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    LinkMainWindow(form);
    const std::string listed = form.ListedFolder();
    ASSERT_FALSE(listed.empty());
    // The tree's first top-level item has no folder, so Folder() becomes empty while
    // ListedFolder() keeps what the list shows.
    form.STV1->setCurrentItem(form.STV1->topLevelItem(0));
    Drain();
    ASSERT_EQ(form.Folder(), "");
    ASSERT_EQ(form.ListedFolder(), listed);

    // Bare names would land here.
    test::TempDir working;
    // A working folder of its own, so anything made from a bare name instead of the listed folder
    // would land here and be seen.
    const test::WorkingFolder here(working.Path());
    EXPECT_EQ(MainListHost()->Folder(), listed);
    EXPECT_EQ(EditorHost().TreeFolder(), listed);

    test::TempDir elsewhere;
    // One byte is enough, because only the move is checked, not the picture.
    test::WriteFileBytes(elsewhere.File("c.png"), {'c'});
    form.MoveDroppedFiles({elsewhere.File("c.png")});
    Drain();
    EXPECT_TRUE(fs::exists(form.ItemPath("c.png")));
    EXPECT_FALSE(fs::exists(working.File("c.png")));

    test::SelectRow(*form.SLV1, 0);
    test::SelectRow(*form.SLV1, 1);
    MainIncrementalRename();
    EXPECT_EQ(frmIncRename()->Entries(), (std::vector<std::string>{form.ItemPath("a.png"), form.ItemPath("b.png")}));
    frmIncRename()->close();
    delete frmIncRename();

    // The add-folder dialog is modal; the zero-delay timer runs inside its loop, fills in the name
    // and accepts.
    QTimer::singleShot(0, [] {
        fDirAdd()->NewFolder->setText("Made");
        fDirAdd()->accept();
    });
    MainAddFolder(form);
    EXPECT_TRUE(fs::is_directory(listed + "/Made"));
    EXPECT_FALSE(fs::exists(working.File("Made")));
}

TEST_F(MainWindowLinks, DeleteFolderLeavesForTheParent)
{
    TForm1& form = Open();
    const std::string parent = form.Folder();
    const std::string child = parent + "/Empty";
    fs::create_directory(child);
    // The tree is refilled so it knows the new child before it is selected.
    form.STV1->Refill();
    form.STV1->SetSelection(child);
    Drain();
    ASSERT_EQ(form.Folder(), child);
    test::RecordingDialogs dialogs;
    dialogs.Answer(mrYes);
    MainDeleteFolder(form);
    EXPECT_FALSE(fs::exists(child));
    // Once the child is deleted, the window moves to its parent.
    EXPECT_EQ(form.Folder(), parent);
}

// The tree and the list never leave a folder that stays.
TEST_F(MainWindowLinks, AFailedDeleteFolderStaysWhereTheUserWas)
{
    TForm1& form = Open();
    const std::string full = form.Folder() + "/Full";
    fs::create_directory(full);
    test::WriteFileBytes(full + "/x.jpg", {'x'});
    form.STV1->Refill();
    form.STV1->SetSelection(full);
    Drain();
    ASSERT_EQ(form.ListedFolder(), full);
    // Counts tree changes; there must be none when the folder could not be deleted.
    QSignalSpy moves(form.STV1, &TdfsCustomSystemTreeView::OnChange);
    // The fixture's recorder is used here so that Texts() reads both the question and the error.
    dialogs_.Answer(mrYes);
    MainDeleteFolder(form);
    Drain();
    EXPECT_TRUE(fs::exists(full + "/x.jpg"));
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Delete folder " + full + "?",
                                        "Directory can't be deleted - there might be files in it!"}));
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(form.Folder(), full);
    EXPECT_EQ(form.ListedFolder(), full);
}

} // namespace
} // namespace lumeno
