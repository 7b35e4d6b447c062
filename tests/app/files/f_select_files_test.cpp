/*
 * Drives the TfSelectFiles mover window through its file list, folder tree, preview, status bar
 * and file commands, using a fake main-list host as the destination and recorded dialogs. Each
 * test starts from a source folder holding four 40 x 30 bitmaps and a text file, saved as the
 * SourceDir setting so the shown form opens on it. TearDown puts back the deletion settings that
 * some tests change. Transfers go to host's folder and report what arrived through host.shown, and
 * deletions report through host.changedFolders. File-watch events are simulated by calling
 * ChangeNotify1Change, and HookedDialogs lets a test act while a message box is open.
 */
#include "app/common/settings_store.h"
#include "app/files/dialog_texts.h"
#include "app/files/f_rename.h"
#include "app/files/f_select_files.h"
#include "controls/media/dcavi_play.h"
#include "controls/media/gif_image.h"
#include "controls/media/gif_writer.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/shell/item_prop.h"
#include "support/avi_clip.h"
#include "support/fake_main_list_host.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

// The pixels follow x*7 and y*5 modulo 256 with blue fixed at 90. Tests tell which file was
// previewed by reading back its width.
void WritePicture(const std::string& Path, int W, int H)
{
    TPixelGraphic g;
    g.SetDimensions(W, H, pf24Bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            g.SetPixelColor(x, y, RGB(x * 7 % 256, y * 5 % 256, 90));
    g.SaveToFile(Path);
}

// Records like RecordingDialogs and runs a hook while a box is open.
class HookedDialogs : public TDialogs {
public:
    // Installs itself as the global dialogs when built and restores the previous ones when
    // destroyed. While it lives, it replaces the fixture's RecordingDialogs for the test body.
    HookedDialogs() : previous_(&Dialogs()) { SetDialogs(this); }
    ~HookedDialogs() override { SetDialogs(previous_); }
    int Show(const TDialogRequest& request) override
    {
        texts.push_back(request.Text);
        // The hook runs inside Show, while the code that opened the box is still waiting on it.
        // This is how a test makes events arrive during a box.
        if (whileOpen)
            whileOpen();
        // Answering with the request's default accepts every box at once, without waiting.
        return request.DefaultResult;
    }
    std::vector<std::string> texts;
    std::function<void()> whileOpen;

private:
    TDialogs* previous_;
};

class Mover : public ::testing::Test {
protected:
    // The pictures and the SourceDir setting are written before the form is shown, because the
    // form reads SourceDir when shown. That is why the missing-folder check calls FormShow again
    // after rewriting the setting.
    void SetUp() override
    {
        // PGStartup here pairs with PGShutdown in TearDown, so each test runs between its own
        // pair.
        PGStartup();
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
            WritePicture(source.File(name), 40, 30);
        test::WriteFileBytes(source.File("notes.txt"), {'t'});
        TSettingsStore().WriteSetting("SourceDir", source.Path().string());
        form.resize(900, 560);
        form.show();
        // The short wait lets Qt handle the show and layout events before tests measure widgets.
        QTest::qWait(20);
    }
    void TearDown() override
    {
        // Some tests turn on Deletions or turn off Confirm Deletions. Resetting both here keeps
        // the next test on the defaults it expects.
        TSettingsStore().WriteSetting("Deletions", "0");
        TSettingsStore().WriteSetting("Confirm Deletions", "1");
        PGShutdown();
    }
    std::vector<std::string> Texts() { return test::DialogTexts(dialogs); }
    std::string Panel(int i) { return form.StatusBar1->Panels()[i].Text(); }

    test::TempDir source;
    test::TempDir target;
    test::FakeMainListHost host{target.Path().string()};
    test::RecordingDialogs dialogs;
    // The form is declared last, so it is built after the host and the dialogs it reports to, and
    // destroyed before them.
    TfSelectFiles form;
};

TEST_F(Mover, ShowsTheDefaultSourceFoldersImages)
{
    EXPECT_EQ(form.windowTitle().toStdString(), source.Path().string());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.SourceFolder(), source.Path().string());
    // notes.txt is not listed; only the four bitmaps appear, in ascending name order.
    EXPECT_EQ(form.Captions(), (Names{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
    EXPECT_EQ(Panel(TfSelectFiles::spCount), "4 files");
    EXPECT_EQ(form.StatusBar1->Panels()[TfSelectFiles::spLamp].Width(), 25);
    EXPECT_TRUE(form.AutoPreview->isChecked());
    EXPECT_FALSE(form.AutoUpdate->isChecked());

    // One click on the first column reverses the order from ascending to descending.
    form.SLV4ColumnClick(0);
    EXPECT_EQ(form.Captions(), (Names{"d.bmp", "c.bmp", "b.bmp", "a.bmp"}));

    // When SourceDir names a folder that no longer exists, showing the form again falls back to
    // the setting's default.
    TSettingsStore().WriteSetting("SourceDir", source.File("missing"));
    form.FormShow();
    EXPECT_EQ(form.SourceFolder(), SettingDefault("SourceDir"));
}

// The Modified column is wide enough for its dates, with the margins the
// style keeps on either side, and in view beside the preview in a window of
// its first size.
TEST_F(Mover, TheModifiedColumnShowsWholeDates)
{
    QTreeWidget* list = form.SLV4;
    // The margin is the style's focus-frame margin plus one pixel. It is needed on both sides of
    // each date's text width.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics metrics(list->font());
    ASSERT_GT(list->topLevelItemCount(), 0);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QString text = list->topLevelItem(row)->text(3);
        EXPECT_GE(list->header()->sectionSize(3), metrics.horizontalAdvance(text) + 2 * margin)
            << text.toStdString();
    }
    // The column's right edge must lie inside the viewport, so the whole date is in view without
    // scrolling.
    EXPECT_LE(list->header()->sectionViewportPosition(3) + list->header()->sectionSize(3),
              list->viewport()->width());
}

TEST_F(Mover, ALongNamePreviewedLeavesThePanesAsTheyWere)
{
    // A 204-character name must show whole in the name label without pushing the list aside or
    // widening the 900-pixel window.
    const std::string name = std::string(200, 'n') + ".bmp";
    fs::copy_file(source.File("a.bmp"), source.File(name));
    form.RefreshClick();
    QTest::qWait(20);
    const QRect list = form.SLV4->geometry();
    form.SelectCaptions({name});
    QTest::qWait(20);
    EXPECT_EQ(form.pnlName->text().toStdString(), name);
    EXPECT_EQ(form.SLV4->geometry(), list);
    EXPECT_EQ(form.width(), 900);
}

TEST_F(Mover, SelectingOneFilePreviewsIt)
{
    form.SelectCaptions({"b.bmp"});
    EXPECT_EQ(form.pnlName->text(), "b.bmp");
    EXPECT_TRUE(form.PGImage1->isVisibleTo(&form));
    EXPECT_EQ(form.PGImage1->GetPixelGraphicWidth(), 40);
    EXPECT_EQ(Panel(TfSelectFiles::spPicture), " (40 x 30)");
    // The size panel shows the file's bytes divided by 1024, plus one, followed by K. For example,
    // 3654 bytes gives 3 + 1 = "4K".
    EXPECT_EQ(Panel(TfSelectFiles::spSize),
              std::to_string(fs::file_size(source.File("b.bmp")) / 1024 + 1) + "K");

    TPixelGraphic small;
    small.SetDimensions(20, 10, pf8Bit);
    small.SetPaletteType(pSys16);
    // A 20 x 10 GIF moves the preview from the bitmap control to the GIF control, which takes the
    // image's own size.
    ASSERT_TRUE(SaveBitmapAsGIF(source.File("e.gif"), small, false, 0, false));
    form.RefreshClick();
    form.SelectCaptions({"e.gif"});
    EXPECT_TRUE(form.GIFImage1->isVisibleTo(&form));
    EXPECT_FALSE(form.PGImage1->isVisibleTo(&form));
    EXPECT_EQ(form.GIFImage1->size(), QSize(20, 10));

    // A bitmap of only four bytes cannot be read. The reader's error is shown in a box, and the
    // name label still shows the file.
    test::WriteFileBytes(source.File("broken.bmp"), {'B', 'M', 1, 2});
    form.RefreshClick();
    form.SelectCaptions({"broken.bmp"});
    EXPECT_EQ(Texts(), (Names{"Error reading image file: BMP: Unexpected end of file"}));
    EXPECT_EQ(form.pnlName->text(), "broken.bmp");
}

TEST_F(Mover, MovingLeavesClashesAndEmptyFilesAndSelectsTheNearestAbove)
{
    test::WriteFileBytes(target.File("c.bmp"), {'t'});
    test::WriteFileBytes(source.File("e.bmp"), {});
    form.RefreshClick();
    // c.bmp is the topmost selected item, so after the move the item above it, b.bmp, takes the
    // selection, even though c.bmp itself stayed.
    form.SelectCaptions({"c.bmp", "d.bmp", "e.bmp"});
    form.TransferClick(TTransferMode::Move);

    // Unlike a drop, each reason here gets a box of its own: two texts, not one summary.
    EXPECT_EQ(Texts(), (Names{"file " + target.File("c.bmp") + " already exists. Select another directory before moving",
                              source.File("e.bmp") + " has a size of zero. This may be because it is not yet closed."}));
    EXPECT_EQ(test::ReadFileBytes(target.File("c.bmp")), Bytes{'t'});
    EXPECT_TRUE(fs::exists(source.File("c.bmp")));
    EXPECT_TRUE(fs::exists(target.File("d.bmp")));
    EXPECT_FALSE(fs::exists(source.File("d.bmp")));
    EXPECT_EQ(form.Captions(), (Names{"a.bmp", "b.bmp", "c.bmp", "e.bmp"}));
    // The main list shows what arrived; the mover selects the nearest item above.
    EXPECT_EQ(host.shown, (Names{"d.bmp"}));
    EXPECT_EQ(form.SelectedCaptions(), (Names{"b.bmp"}));
    EXPECT_EQ(Panel(TfSelectFiles::spPicture), " (40 x 30)");
    // A moved name leaves the list of known names as well as the captions, and the Move button
    // stays usable afterwards.
    EXPECT_EQ(form.NameList().count("d.bmp"), 0u);
    EXPECT_TRUE(form.tbMove->isEnabled());
}

TEST_F(Mover, NothingIsTransferredWhileTheMainListShowsNoFolder)
{
    const test::WorkingFolder here(target.Path());
    host.folder.clear();
    form.RefreshClick();
    form.SelectCaptions({"a.bmp"});
    // Both copy and move are tried, and neither may touch a file or open a box while the host
    // names no folder.
    for (const TTransferMode mode : {TTransferMode::Move, TTransferMode::Copy})
        form.TransferClick(mode);
    EXPECT_TRUE(fs::exists(source.File("a.bmp")));
    EXPECT_FALSE(fs::exists(target.File("a.bmp")));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(Mover, CopyingKeepsTheSource)
{
    form.SelectCaptions({"a.bmp", "b.bmp"});
    form.TransferClick(TTransferMode::Copy);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(fs::exists(source.File("a.bmp")));
    EXPECT_TRUE(fs::exists(target.File("a.bmp")));
    EXPECT_TRUE(fs::exists(target.File("b.bmp")));
    // Only b.bmp, the later of the two, is reported as shown. Copying leaves all four captions in
    // the source list.
    EXPECT_EQ(host.shown, (Names{"b.bmp"}));
    EXPECT_EQ(form.Captions().size(), 4u);
}

TEST_F(Mover, AnArrivalBecomesTheOnlySelectionAndIsPreviewed)
{
    // Turning the watch on fills the list of known names with the same four bitmaps the list
    // shows.
    form.AutoUpdate->click();
    EXPECT_EQ(form.NameList().size(), 4u);
    form.SelectCaptions({"a.bmp", "b.bmp"});
    WritePicture(source.File("new.bmp"), 60, 20);
    // The new picture is the only name missing from the known names. The watch event therefore
    // makes it the only selection and previews it at 60 x 20.
    form.ChangeNotify1Change();
    EXPECT_EQ(form.SelectedCaptions(), (Names{"new.bmp"}));
    EXPECT_EQ(form.pnlName->text(), "new.bmp");
    EXPECT_EQ(Panel(TfSelectFiles::spPicture), " (60 x 20)");
    EXPECT_EQ(form.NameList().count("new.bmp"), 1u);
    // Nothing new: the selection stays.
    form.ChangeNotify1Change();
    EXPECT_EQ(form.SelectedCaptions(), (Names{"new.bmp"}));

    // Moving to another folder switches the watch off, along with changing the source.
    form.STV4Change(target.Path().string());
    EXPECT_FALSE(form.AutoUpdate->isChecked());
    EXPECT_EQ(form.SourceFolder(), target.Path().string());
}

// Two watch events fired while the box is open must not change the selection then. After the box
// closes, late.bmp is selected, as if from a single event.
TEST_F(Mover, ChangesDuringAMessageBoxAreHandledOnceAfterwards)
{
    HookedDialogs hooked;
    form.AutoUpdate->click();
    test::WriteFileBytes(target.File("a.bmp"), {'t'});
    int handledDuringBox = 0;
    hooked.whileOpen = [&] {
        WritePicture(source.File("late.bmp"), 10, 10);
        form.ChangeNotify1Change();
        form.ChangeNotify1Change();
        handledDuringBox += form.SelectedCaptions() == Names{"late.bmp"};
    };
    form.SelectCaptions({"a.bmp"});
    form.TransferClick(TTransferMode::Move);
    // Only the clash box for a.bmp opens, because the target already holds an a.bmp.
    EXPECT_EQ(hooked.texts.size(), 1u);
    EXPECT_EQ(handledDuringBox, 0);
    EXPECT_EQ(form.SelectedCaptions(), (Names{"late.bmp"}));
}

TEST_F(Mover, ArrivalsWaitWhileAnotherWindowsBoxIsOpen)
{
    form.AutoUpdate->click();
    TQtDialogs boxes;
    bool handledUnderTheBox = true;
    // The other window's box opens at 0 ms, and the arrival comes at 100 ms. About 300 ms after
    // the box opens, a timer running in the box's own event loop records the selection and closes
    // the box.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(300, [&] {
            handledUnderTheBox = form.SelectedCaptions() == Names{"late.bmp"};
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        // Show blocks in the box's event loop, yet the timers keep firing, so the watch event
        // really arrives under the box.
        boxes.Show({"", "Another window's box", TMsgDlgType::mtWarning, mbOK, mrOk});
    });
    QTimer::singleShot(100, [&] {
        WritePicture(source.File("late.bmp"), 10, 10);
        form.ChangeNotify1Change();
    });
    // Waits up to five seconds for the deferred arrival to be handled after the box closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.SelectedCaptions() == Names{"late.bmp"}; }, 5000));
    EXPECT_FALSE(handledUnderTheBox);
}

TEST_F(Mover, ClipsArePreviewedInTheMainWindowsBox)
{
    // Each frame keeps its aspect, with its longer side at 145. The 4:3 frames 64 x 48 and 320 x
    // 240 both give 145 x 109, since 145 * 3 / 4 = 108.75 rounds to 109, and the 48 x 64 portrait
    // frame gives 109 x 145.
    const std::pair<QSize, QSize> cases[] = {
        {{64, 48}, {145, 109}}, {{320, 240}, {145, 109}}, {{48, 64}, {109, 145}}};
    // The list's file mask comes from the host, so adding *.avi is what lets clip.avi be listed.
    host.mask = "*.bmp;*.avi;";
    for (const auto& [frame, shown] : cases) {
        test::AviClip clip;
        clip.Width = frame.width();
        clip.Height = frame.height();
        clip.Write(source.File("clip.avi"));
        form.RefreshClick();
        // Clearing the selection first makes each pass select the rewritten clip afresh.
        form.SelectNoneClick();
        form.SelectCaptions({"clip.avi"});
        form.ForcePreviewClick();
        EXPECT_TRUE(form.AVIPlay1->isVisibleTo(&form));
        EXPECT_EQ(form.AVIPlay1->size(), shown) << frame.width() << " x " << frame.height();
    }
}

TEST_F(Mover, TheTreeShowsItsOwnMenu)
{
    QTreeWidgetItem* node = form.STV4->currentItem();
    ASSERT_NE(node, nullptr);
    bool shellMenu = false;
    // The tracker sees any shell menu that would open. The tree must open its own PopupMenu2
    // instead, with its four folder commands.
    SetMenuTracker([&](QMenu&, const QPoint&) -> QAction* {
        shellMenu = true;
        return nullptr;
    });
    const QPoint pos = form.STV4->visualItemRect(node).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, form.STV4->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(form.STV4->viewport(), &event);
    // Resetting the tracker keeps it from catching menus in later tests.
    SetMenuTracker({});
    EXPECT_FALSE(shellMenu);
    EXPECT_TRUE(form.PopupMenu2->isVisible());
    QStringList captions;
    for (QAction* action : form.PopupMenu2->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"Add Folder...", "Delete Folder...", "Refresh", "Save Default Path"}));
    form.PopupMenu2->close();
}

TEST_F(Mover, SmallCommandsCheckTheSelection)
{
    form.SelectNoneClick();
    // Renaming needs exactly one selected file. With none selected, the test expects one message,
    // and with all four another.
    form.RenameFileClick();
    form.SelectAllClick();
    form.RenameFileClick();
    EXPECT_EQ(Texts(), (Names{"You must click on a file", "You must select a single file for this function"}));

    // With all four selected, rename is off and move is on. Large view stays off until an action
    // for it is set.
    form.PopupMenu1Popup();
    EXPECT_FALSE(form.RenameFile1->isEnabled());
    EXPECT_TRUE(form.MoveFiles1->isEnabled());
    EXPECT_FALSE(form.LargeView1->isEnabled());
    form.SelectCaptions({"a.bmp"});
    form.PopupMenu1Popup();
    EXPECT_TRUE(form.RenameFile1->isEnabled());
    EXPECT_TRUE(form.ForcePreview1->isEnabled());
    EXPECT_FALSE(form.ImageProperties1->isEnabled());

    std::vector<std::string> viewed;
    // Setting the action enables Large view, and clicking it passes the selected file's full path.
    form.SetLargeViewAction([&](const std::string& Path, const std::string&) { viewed.push_back(Path); });
    form.PopupMenu1Popup();
    EXPECT_TRUE(form.LargeView1->isEnabled());
    form.LargeViewClick();
    EXPECT_EQ(viewed, (Names{source.File("a.bmp")}));

    // Reset drops the earlier boxes, so only the save message is checked.
    dialogs.Reset();
    form.SaveDefaultPathClick();
    EXPECT_EQ(Texts(), (Names{"Saved default as " + source.Path().string()}));
    EXPECT_EQ(TSettingsStore().ReadString("SourceDir"), source.Path().string());
}

TEST_F(Mover, DeletingSelectsTheSuccessorAndTellsTheThumbnails)
{
    // With Deletions on, the deletion goes through after a Yes. The source folder is reported once
    // through changedFolders, and a.bmp takes the selection.
    TSettingsStore().WriteSetting("Deletions", "1");
    form.SelectCaptions({"b.bmp", "c.bmp"});
    dialogs.Answer(mrYes);
    form.DeleteFilesClick();
    EXPECT_EQ(Texts(), (Names{"Delete selected files?"}));
    EXPECT_EQ(form.Captions(), (Names{"a.bmp", "d.bmp"}));
    EXPECT_EQ(form.SelectedCaptions(), (Names{"a.bmp"}));
    EXPECT_EQ(host.changedFolders, (Names{source.Path().string()}));
}

// The list moves on only from a file that is gone: a No to deleting for
// good, or a folder the user may not change, keeps the file chosen and
// previewed.
TEST_F(Mover, AFileTheUserStillHasStaysSelectedAndPreviewed)
{
    // With confirmation off, the only boxes are the trash's refusal and the error, so each row's
    // answers line up with them.
    TSettingsStore().WriteSetting("Confirm Deletions", "0");
    // With ".trashinfo" the trash's record of the long name passes 255 bytes.
    const struct {
        const char* why;
        std::string name;
        bool readOnlyFolder;
    } rows[] = {
        {"No to deleting for good", std::string(246, 'n') + ".bmp", false},
        {"a read-only folder", "m.bmp", true},
    };
    for (const auto& row : rows) {
        // The writer's temporary name would be too long for the long one.
        fs::copy_file(source.File("a.bmp"), source.File(row.name));
        form.RefreshClick();
        form.SelectCaptions({row.name});
        ASSERT_EQ(form.pnlName->text().toStdString(), row.name) << row.why;
        const std::string size = Panel(3);
        dialogs.Reset();
        // The long-name row answers No to deleting for good. The read-only row needs a Yes for the
        // deletion and one more below.
        dialogs.Answer(row.readOnlyFolder ? mrYes : mrNo);
        if (row.readOnlyFolder) {
            // Nobody may not read the settings: the deletion is confirmed first.
            dialogs.Answer(mrYes);
            // Removing write permission from the folder, while others keep read and execute, makes
            // the deletion fail for an unprivileged user who can still list it.
            fs::permissions(source.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
            const test::Unprivileged nobody;
            ASSERT_TRUE(nobody.Ok());
            form.DeleteFilesClick();
        } else {
            form.DeleteFilesClick();
        }
        // Permissions are restored before the checks, so the file can be inspected and later
        // removed.
        fs::permissions(source.Path(), fs::perms::owner_all);
        EXPECT_TRUE(fs::exists(source.File(row.name))) << row.why;
        if (row.readOnlyFolder) {
            EXPECT_EQ(Texts().back(), "Error deleting " + source.File(row.name));
        }
        EXPECT_EQ(form.SelectedCaptions(), (Names{row.name})) << row.why;
        EXPECT_EQ(form.pnlName->text().toStdString(), row.name) << row.why;
        // The size panel still shows what it showed before the attempt, which means the preview
        // was never cleared.
        EXPECT_EQ(Panel(3), size) << row.why;
        EXPECT_TRUE(form.PGImage1->isVisible()) << row.why;
        // Removing the copy returns the folder to the fixture's files for the next row.
        fs::remove(source.File(row.name));
    }
}

TEST_F(Mover, DeletingEveryFileClearsThePreview)
{
    TSettingsStore().WriteSetting("Confirm Deletions", "0");
    form.SelectCaptions({"a.bmp"});
    ASSERT_TRUE(form.PGImage1->isVisible());
    form.SelectCaptions({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
    form.DeleteFilesClick();
    EXPECT_TRUE(form.Captions().empty());
    // With every file gone, the count reads "0 files" and the name, picture and size panels are
    // emptied along with the preview.
    EXPECT_EQ(Panel(1), "0 files");
    EXPECT_FALSE(form.PGImage1->isVisible());
    EXPECT_EQ(form.pnlName->text(), "");
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(3), "");
}

// The tree, the list and the watch leave a deleted folder for its parent,
// and never leave a folder that stays.
TEST_F(Mover, DeleteFolderLeavesOnlyAFolderThatWent)
{
    const struct {
        const char* name;
        bool full;
    } rows[] = {{"Full", true}, {"Empty", false}};
    for (const auto& row : rows) {
        const std::string folder = source.File(row.name);
        fs::create_directory(folder);
        if (row.full)
            WritePicture(folder + "/x.bmp", 4, 4);
        form.STV4->Refill();
        form.STV4Change(folder);
        // setChecked does not emit the click signal, so the click handler is called directly to
        // start the watch.
        form.AutoUpdate->setChecked(true);
        form.AutoUpdateClick();
        // The spy counts the tree's change signal, which must stay silent when the folder is kept.
        QSignalSpy moves(form.STV4, &TdfsCustomSystemTreeView::OnChange);
        dialogs.Reset();
        dialogs.Answer(mrYes);
        form.DeleteFolderClick();
        EXPECT_EQ(fs::exists(folder), row.full) << row.name;
        // The folder that stays is the folder itself when it is full, and the source folder, its
        // parent, when it is empty.
        const std::string stays = row.full ? folder : source.Path().string();
        EXPECT_EQ(form.SourceFolder(), stays) << row.name;
        EXPECT_EQ(form.STV4->Selection(), stays) << row.name;
        if (row.full) {
            EXPECT_EQ(Texts(), (Names{"Delete folder " + folder + "?",
                                      "Directory can't be deleted - there might be files in it!"}));
            EXPECT_EQ(moves.count(), 0);
            EXPECT_EQ(form.Captions(), (Names{"x.bmp"}));
            EXPECT_TRUE(form.AutoUpdate->isChecked());
        } else {
            EXPECT_EQ(Texts(), (Names{"Delete folder " + folder + "?"}));
            EXPECT_EQ(form.Captions(), (Names{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
        }
    }
}

// A source folder on a tmpfs, as a camera's import folder may be: the trash
// refuses its files.
TEST_F(Mover, AFileTheTrashRefusesIsExplainedAndDeletedForGoodOnlyOnYes)
{
    // NoTmpfsApart returns a reason to skip, or an empty string when a separate tmpfs is
    // available.
    if (const std::string why = test::NoTmpfsApart(); !why.empty())
        GTEST_SKIP() << why;
    const test::TempDir shm("/dev/shm");
    TSettingsStore().WriteSetting("Confirm Deletions", "0");
    // With preview off, the two-byte stubs are not previewed when selected, so no read-error box
    // mixes in with the trash question.
    form.AutoPreview->setChecked(false);
    for (const char* name : {"a.bmp", "b.bmp"})
        test::WriteFileBytes(shm.File(name), {'B', 'M'});
    form.STV4Change(shm.Path().string());
    const std::string question = "Error moving " + shm.File("a.bmp") +
                                 " to recycle bin: Trashing on system internal mounts is not supported\n\n"
                                 "Permanently delete it from your disk (can not be restored)?";
    form.SelectCaptions({"a.bmp"});
    dialogs.Answer(mrNo);
    form.DeleteFilesClick();
    EXPECT_EQ(Texts(), (Names{question}));
    // The question defaults to No, so accepting the box unread keeps the file.
    EXPECT_EQ(dialogs.Shown()[0].DefaultResult, mrNo);
    EXPECT_TRUE(fs::exists(shm.File("a.bmp")));
    EXPECT_EQ(form.Captions(), (Names{"a.bmp", "b.bmp"}));

    dialogs.Reset();
    dialogs.Answer(mrYes);
    form.SelectCaptions({"a.bmp"});
    form.DeleteFilesClick();
    EXPECT_EQ(Texts(), (Names{question}));
    EXPECT_FALSE(fs::exists(shm.File("a.bmp")));
    EXPECT_EQ(form.Captions(), (Names{"b.bmp"}));
}

TEST_F(Mover, ANameTheTrashCannotTakeIsExplainedAndKeptOnNo)
{
    TSettingsStore().WriteSetting("Confirm Deletions", "0");
    // With ".trashinfo" the trash's record of it passes 255 bytes.
    const std::string name = std::string(246, 'n') + ".bmp";
    test::WriteFileBytes(source.File(name), {'B', 'M'});
    form.AutoPreview->setChecked(false);
    form.RefreshClick();
    form.SelectCaptions({name});
    form.DeleteFilesClick();
    ASSERT_EQ(Texts().size(), 1u);
    // An rfind at position 0 that returns 0 checks that the text starts with this prefix.
    EXPECT_EQ(Texts()[0].rfind("Error moving " + source.File(name) + " to recycle bin: ", 0), 0u)
        << Texts()[0];
    EXPECT_NE(Texts()[0].find("File name too long"), std::string::npos) << Texts()[0];
    EXPECT_TRUE(fs::exists(source.File(name)));
}

// Names are the file system's bytes: one that is no UTF-8, one whose text
// reads the same, bytes that lead nothing and a line break. Each row
// previews, moves, renames and deletes its own file.
TEST_F(Mover, EveryNameIsPreviewedMovedRenamedAndDeletedAsItself)
{
    // The widths 11 to 14 tell the four files apart when their previews are read back.
    const std::string latin1 = "caf\xe9.bmp", lookAlike = "caf\xef\xbf\xbd.bmp", noLead = "\xff\xfe.bmp",
                      lineBreak = "line\nbreak.bmp";
    const std::vector<std::pair<std::string, int>> files{
        {latin1, 11}, {lookAlike, 12}, {noLead, 13}, {lineBreak, 14}};
    for (const auto& [name, width] : files)
        WritePicture(source.File(name), width, 20);
    form.AutoUpdate->click();
    form.RefreshClick();
    const Names listed = form.Captions();
    for (const auto& [name, width] : files) {
        EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
        form.SelectCaptions({name});
        EXPECT_EQ(form.PGImage1->GetPixelGraphicWidth(), width) << name;
        // A line break in a name must not show as one in the name label.
        EXPECT_FALSE(form.pnlName->text().contains('\n')) << name;
    }
    // Listed names are no arrivals.
    form.SelectCaptions({"a.bmp"});
    form.ChangeNotify1Change();
    EXPECT_EQ(form.SelectedCaptions(), (Names{"a.bmp"}));

    form.SelectCaptions({latin1, lineBreak});
    form.TransferClick(TTransferMode::Move);
    for (const std::string& name : {latin1, lineBreak}) {
        EXPECT_TRUE(fs::exists(target.File(name))) << name;
        EXPECT_FALSE(fs::exists(source.File(name))) << name;
    }
    EXPECT_TRUE(fs::exists(source.File(lookAlike)));
    // Only the line-break file, the later of the two moved, is reported as shown.
    EXPECT_EQ(host.shown, (Names{lineBreak}));

    form.SelectCaptions({noLead});
    // The rename dialog is modal. The zero timer fills in the new name and accepts once the
    // dialog's loop runs.
    QTimer::singleShot(0, [] {
        fRename()->Edit1->setText("renamed.bmp");
        fRename()->accept();
    });
    form.RenameFileClick();
    EXPECT_TRUE(fs::exists(source.File("renamed.bmp")));
    EXPECT_FALSE(fs::exists(source.File(noLead)));

    TSettingsStore().WriteSetting("Deletions", "1");
    TSettingsStore().WriteSetting("Confirm Deletions", "0");
    form.SelectCaptions({lookAlike});
    form.DeleteFilesClick();
    EXPECT_FALSE(fs::exists(source.File(lookAlike)));
    EXPECT_TRUE(fs::exists(target.File(latin1)));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(form.Captions(), (Names{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "renamed.bmp"}));
    // The rename form outlives RenameFileClick, so the test deletes it at the end.
    delete fRename();
}

} // namespace
} // namespace lumeno
