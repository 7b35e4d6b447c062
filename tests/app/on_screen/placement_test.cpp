// Windows open where the user sees them: on the screen, frame and all, over
// or beside the window they belong to, and above it when it stays on top.

#include "app/album/album_host.h"
#include "app/album/f_album.h"
#include "app/files/f_dir_add.h"
#include "app/files/f_rename.h"
#include "app/files/file_attr_form.h"
#include "app/files/frm_inc_rename.h"
#include "app/on_screen/on_screen_fixture.h"
#include "app/sheet/frm_glimpset_options.h"
#include "app/sheet/frm_thumb_edit.h"
#include "app/thumbs/glimpset_form.h"
#include "app/viewer/main_window_album_host.h"
#include "platform/qt/asking_window.h"

#include <QAction>
#include <QMenuBar>

namespace lumeno {
namespace {

class Placement : public test::OnScreenTest {
protected:
    // Deletes every visible or hidden TfrmGlimpset top-level window a test opened, however many,
    // then the shared forms, and runs the base TearDown last. The album host is set to nullptr
    // before the album it was installed for is deleted.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmGlimpset*>(window))
                delete window;
        SetAlbumHost(nullptr);
        delete fAlbum();
        delete frmThumbEdit();
        delete frmGlimpsetOptions();
        delete frmIncRename();
        delete fRename();
        delete fDirAdd();
        delete FileAttrForm();
        test::OnScreenTest::TearDown();
    }

    // Walks the top-level widgets and returns the first TfrmGlimpset that is visible, or nullptr
    // when none is shown, so a test can find the window a click opened without being handed a
    // pointer to it.
    static TfrmGlimpset* ShownGlimpset()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* glimpset = qobject_cast<TfrmGlimpset*>(window); glimpset && glimpset->isVisible())
                return glimpset;
        return nullptr;
    }

    // Builds the menu bar's rectangle in global screen coordinates, so it can be compared with
    // frame rectangles; the form must have a menu widget, since bar is used unchecked.
    static QRect MenuBar(TForm1& Form)
    {
        const QWidget* bar = Form.menuWidget();
        return {bar->mapToGlobal(QPoint(0, 0)), bar->size()};
    }

    // True only when the whole frame, title bar and borders included, lies inside the usable area
    // of the window's own screen; a window whose bottom edge runs under a panel fails.
    static bool OnScreen(QWidget* Window)
    {
        return Window->screen()->availableGeometry().contains(Frame(Window));
    }
};

// A picture nearly as tall as the screen.
TEST_F(Placement, TheAlbumsViewImageIsItsOwnAboveItAndOnScreen)
{
    // 990 pixels high, so a window sized to fit the picture would run past the bottom of most
    // screens unless it is placed and limited with care.
    Picture("tall.png", 700, 990);
    InstallMainWindowAlbumHost();
    fAlbum()->AddEntry({pics_.File("tall.png"), "", 0});
    fAlbum()->SelectIndex(0);
    fAlbum()->show();
    ASSERT_TRUE(WaitHeld(fAlbum()));
    fAlbum()->ViewImageClick();
    TfrmGlimpset* window = ShownGlimpset();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFramed(window));
    EXPECT_EQ(window->parentWidget(), fAlbum());
    // Eventually polls because the window manager frames, moves and stacks the window after it is
    // shown; if it never fits, the message prints the frame's bottom edge.
    EXPECT_TRUE(Eventually([window] { return OnScreen(window); })) << Frame(window).bottom();
    EXPECT_TRUE(Eventually([window] { return Level(window) > Level(fAlbum()); }));
}

TEST_F(Placement, GlimpsetOptionsOpenOverOrBesideTheCreator)
{
    // In the middle of the screen, with room on every side.
    frmThumbEdit()->setGeometry(500, 300, 600, 400);
    frmThumbEdit()->show();
    ASSERT_TRUE(WaitHeld(frmThumbEdit()));
    // The options window is opened by the creator's own button, so the creator is the window it
    // has to sit over or beside.
    frmThumbEdit()->btnOptionsClick();
    ASSERT_TRUE(WaitFramed(frmGlimpsetOptions()));
    EXPECT_TRUE(Eventually([] { return OverOrBeside(Frame(frmGlimpsetOptions()), frmThumbEdit()); }))
        << Frame(frmGlimpsetOptions()).x() << "," << Frame(frmGlimpsetOptions()).y();
}

TEST_F(Placement, TheFullImageWindowAndTheListingPreviewLeaveTheMainWindowsMenusFree)
{
    Picture("a.png", 400, 300);
    TForm1& form = ShowMainWindow();
    TfrmGlimpset* window = ShowGlimpset(pics_.File("a.png"), &form, false);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFramed(window));
    EXPECT_EQ(window->parentWidget(), &form);
    // The window may lie over the form, but its frame must not overlap the form's menu bar, so the
    // menus stay reachable.
    EXPECT_TRUE(Eventually([window, &form] {
        return OverOrBeside(Frame(window), &form) && !Frame(window).intersects(MenuBar(form));
    }));

    // The watch records each modal box that opens while it lives. The TAskingWindow exists only
    // inside the block, so the preview opened by the command counts the form as the window that
    // asked.
    test::ModalWatch watch;
    {
        const TAskingWindow asking(&form);
        form.Command("PrintFolderListing1")->trigger();
    }
    ASSERT_TRUE(watch.WaitFor(1));
    EXPECT_TRUE(watch.Seen[0].Seen);
    EXPECT_TRUE(OverOrBeside(watch.Seen[0].Frame, &form));
    EXPECT_FALSE(watch.Seen[0].Frame.intersects(MenuBar(form)));
}

// The small dialogs of a file command open in the middle of the window that
// asks, and belong to it.
TEST_F(Placement, FileDialogsOpenCentredOverTheMainWindow)
{
    Picture("a.png");
    TForm1& form = ShowMainWindow();
    // The window manager applies the new geometry later, so the test waits until the form reports
    // exactly this rectangle before measuring dialogs against it.
    form.setGeometry(200, 150, 900, 650);
    ASSERT_TRUE(Eventually([&form] { return form.geometry() == QRect(200, 150, 900, 650); }));
    test::SelectRow(*form.SLV1, 0);
    // Each row pairs a name, printed with every failed check, with a call that opens one dialog
    // from the form.
    const struct {
        const char* name;
        void (*run)(TForm1&);
    } rows[] = {
        {"Rename File", MainRenameFile},
        {"Add New Folder", MainAddFolder},
        {"File attributes", MainFileAttributes},
        {"About", [](TForm1& Form) { Form.Command("AboutLumeno1")->trigger(); }},
        {"Edit Bookmarks", [](TForm1& Form) { Form.Command("EditBookmarks1")->trigger(); }},
    };
    for (const auto& row : rows) {
        test::ModalWatch watch;
        {
            const TAskingWindow asking(&form);
            row.run(form);
        }
        ASSERT_TRUE(watch.WaitFor(1)) << row.name;
        const test::ModalSeen& seen = watch.Seen[0];
        EXPECT_TRUE(seen.Seen) << row.name;
        EXPECT_EQ(seen.Owner, &form) << row.name;
        const QRect owner = form.frameGeometry();
        EXPECT_TRUE(owner.contains(seen.Frame)) << row.name;
        // Centred within 4 pixels, counted as the x and y distances added together. For example, a
        // 2-pixel shift each way passes, while 3 each way fails.
        EXPECT_LE((seen.Frame.center() - owner.center()).manhattanLength(), 4)
            << row.name << " at " << seen.Frame.x() << "," << seen.Frame.y();
    }
}

TEST_F(Placement, IncrementalRenameOpensBesideTheMainWindow)
{
    TForm1& form = ShowMainWindow();
    {
        const TAskingWindow asking(&form);
        form.Command("IncrementalRename1")->trigger();
    }
    ASSERT_TRUE(WaitFramed(frmIncRename()));
    EXPECT_TRUE(Eventually([&form] {
        const QRect frame = Frame(frmIncRename());
        // Beside alone is not enough here: the dialog's frame must also start at the same top edge
        // as the main window's frame.
        return OverOrBeside(frame, &form) && frame.top() == Frame(&form).top();
    })) << Frame(frmIncRename()).top();
}

} // namespace
} // namespace lumeno
