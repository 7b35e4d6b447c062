/*
 * Tests the album, sheet creator, thumbnail explorer, property windows and desktop commands once
 * they are joined to the main window. OpenLinked opens the main window, links the tool and desktop
 * windows and selects rows, and most tests build on it. Each test then checks one thing: the
 * command tables, enabled states after the popup's aboutToShow, the windows the buttons open, the
 * EXIF window's refresh, where companion windows are placed, or the tool switch showing a window
 * without the main window. TearDown deletes the companion windows before the base teardown.
 */
#include "app/album/f_a_prefs.h"
#include "app/album/f_album.h"
#include "app/album/frm_pub_wizard.h"
#include "app/converter/frm_convert.h"
#include "app/desktop/prefs_form.h"
#include "app/desktop/search_form.h"
#include "app/editor/editor_host.h"
#include "app/editor/frm_acquire.h"
#include "app/files/f_select_files.h"
#include "app/sheet/frm_glimpset_options.h"
#include "app/sheet/frm_thumb_edit.h"
#include "app/thumbs/exif_form.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/thumbnails_form.h"
#include "app/viewer/main_window_desktop_links.h"
#include "app/viewer/main_window_fixture.h"
#include "app/viewer/main_window_links.h"
#include "app/viewer/tool_switch.h"
#include "platform/qt/command_rows.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <set>

namespace lumeno {
namespace {

// The album, the sheet creator, the thumbnail explorer, the property windows
// and the desktop commands, joined to the main window as the program starts.
class MainWindowWindows : public test::MainWindowTest {
protected:
    // Each companion window the tests can reach through its accessor is deleted here, before the
    // fixture's own teardown.
    void TearDown() override
    {
        delete frmEXIF();
        delete frmAcquire();
        delete frmPubWizard();
        delete frmThumbEdit();
        delete frmGlimpsetOptions();
        delete frmThumbnails();
        delete frmConvert();
        delete frmFileProp();
        delete fAlbum();
        delete fAPrefs();
        delete fSearch();
        delete fPrefs();
        delete fSelectFiles();
        MainWindowTest::TearDown();
    }

    // Joins the tool windows and the desktop windows the way the program's start does, then
    // selects the named rows; an empty list selects nothing.
    TForm1& OpenLinked(const QStringList& Selected)
    {
        TForm1& form = Open();
        LinkMainWindow(form);
        LinkDesktopWindows(form);
        Select(Selected);
        return form;
    }
};

// Each window's table, walked: every row's action is made under its name,
// once, with a key no other command of its window has, and its handler runs
// on a trigger (the window is the connection's context).
TEST_F(MainWindowWindows, EveryWindowsCommandsAreMadeWithUniqueKeysAndHandlers)
{
    // The main window's entry comes first in the walk, so the window is open and linked before the
    // editor's, album's and converter's tables are read.
    const std::pair<const char*, std::function<const TCommands&()>> windows[] = {
        {"main window", [this]() -> const TCommands& { return OpenLinked({}).Commands(); }},
        {"editor", []() -> const TCommands& { return frmAcquire()->Commands(); }},
        {"album", []() -> const TCommands& { return fAlbum()->Commands(); }},
        {"converter", []() -> const TCommands& { return frmConvert()->Commands(); }},
    };
    for (const auto& [window, commands] : windows) {
        SCOPED_TRACE(window);
        const TCommands& table = commands();
        std::set<QString> keys;
        for (const TCommand& row : table.Rows()) {
            // Rows named "-" make no action, so there is nothing to check for them.
            if (std::string(row.Name) == "-")
                continue;
            QAction* action = table.Action(row.Name);
            ASSERT_NE(action, nullptr) << row.Name;
            // The lookup by name must return exactly this action, so a second child action with
            // the same name fails here.
            EXPECT_EQ(table.Window().findChildren<QAction*>(row.Name), QList<QAction*>{action}) << row.Name;
            if (!action->shortcut().isEmpty()) {
                // insert reports false for a key text already in the set; for example, two rows
                // both bound to F3 fail on the second row.
                EXPECT_TRUE(keys.insert(action->shortcut().toString()).second) << row.Name;
            }
            // A row without a handler is only allowed when its action is checkable.
            EXPECT_TRUE(row.Handler || action->isCheckable()) << row.Name;
            // disconnect returns true only if a triggered connection with this window as its
            // context existed, so handler rows must be connected and rows without handlers must
            // not be. The connections are removed as a side effect.
            EXPECT_EQ(bool(row.Handler), QObject::disconnect(action, &QAction::triggered, &table.Window(), nullptr))
                << row.Name;
        }
    }
}

TEST_F(MainWindowWindows, EveryCommandHasAHandlerAndTheJoinedOnesAreOn)
{
    Picture("a.png");
    TForm1& form = OpenLinked({"a.png"});
    // The popup's aboutToShow updates the enabled states, so it is emitted before they are read.
    emit form.PopupMenu1->aboutToShow();
    for (const char* name :
         {"Folvios1", "GlimpsetCreator1", "Glimpset1", "Questra1", "SearchFiles1", "SetPreferences1",
          "InExternalEditor1", "OpenExternalEditor1", "PrintFolderListing1", "PrintImage1", "PrintImage2",
          "EditwithExternalEditor1", "EXIFData1", "ImageProperties1", "Centered1", "Tiled1", "Stretched1",
          "RemoveWallpaper1"}) {
        ASSERT_NE(form.Command(name), nullptr) << name;
        EXPECT_TRUE(form.Command(name)->isEnabled()) << name;
    }
    for (QToolButton* button : {form.tbPhotoAlbum, form.SearchButton, form.tbGlimpset, form.ToolButton5})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(form.Command("SearchFiles1")->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(MainWindowWindows, WallpaperStylesNeedExactlyOneSelectedFile)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = OpenLinked({"a.png", "b.png"});
    emit form.PopupMenu1->aboutToShow();
    // With two files selected, the commands that act on a single file are off, while
    // RemoveWallpaper1, which takes no file, stays on.
    for (const char* name : {"Centered1", "Tiled1", "Stretched1", "EXIFData1", "ImageProperties1"})
        EXPECT_FALSE(form.Command(name)->isEnabled()) << name;
    EXPECT_TRUE(form.Command("RemoveWallpaper1")->isEnabled());
}

TEST_F(MainWindowWindows, ToolbarButtonsShowTheAlbumTheCreatorAndTheExplorer)
{
    TForm1& form = OpenLinked({});
    form.tbPhotoAlbum->click();
    ASSERT_NE(fAlbum(), nullptr);
    EXPECT_TRUE(fAlbum()->isVisible());

    form.ToolButton5->click();
    ASSERT_NE(frmThumbEdit(), nullptr);
    EXPECT_TRUE(frmThumbEdit()->isVisible());

    form.tbGlimpset->click();
    ASSERT_NE(frmThumbnails(), nullptr);
    EXPECT_TRUE(frmThumbnails()->isVisible());
    // The explorer opens in report view on the main window's folder.
    EXPECT_TRUE(frmThumbnails()->tbReport->isChecked());
    EXPECT_EQ(frmThumbnails()->Folder(), form.Folder());
    // The editor's "thumbnail folder" follows the explorer.
    EXPECT_EQ(EditorHost().ThumbFolder(), frmThumbnails()->Folder());
}

TEST_F(MainWindowWindows, PropertiesAreReachedFromTheMoverTheConverterAndTheList)
{
    Picture("a.png");
    TForm1& form = OpenLinked({"a.png"});
    // The mover's view and properties buttons only work once their windows are joined.
    EXPECT_TRUE(fSelectFiles()->tbView->isEnabled());
    EXPECT_TRUE(fSelectFiles()->tbImageInfo->isEnabled());

    form.Command("Morphel1")->trigger();
    frmConvert()->ImagePropertiesLeftClick();
    ASSERT_NE(frmFileProp(), nullptr);
    EXPECT_TRUE(frmFileProp()->isVisible());
    EXPECT_EQ(frmFileProp()->FileName, form.ItemPath("a.png"));
    // The window is hidden and its file name cleared, so the next check shows that
    // ImageProperties1 sets both afresh.
    frmFileProp()->hide();
    frmFileProp()->FileName.clear();

    form.Command("ImageProperties1")->trigger();
    EXPECT_TRUE(frmFileProp()->isVisible());
    EXPECT_EQ(frmFileProp()->FileName, form.ItemPath("a.png"));
}

TEST_F(MainWindowWindows, AShownExifWindowFollowsTheListSelection)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = OpenLinked({"a.png"});
    form.Command("EXIFData1")->trigger();
    ASSERT_NE(frmEXIF(), nullptr);
    EXPECT_TRUE(frmEXIF()->isVisible());

    // A picture without EXIF data empties the list, once the selection rests.
    frmEXIF()->LV1->addTopLevelItem(new QTreeWidgetItem(QStringList{"Stale", "row"}));
    Select({"b.png"});
    // The refresh happens only once the selection rests, so the check waits up to 2000 ms rather
    // than expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return frmEXIF()->LV1->topLevelItemCount() == 0; }, 2000));

    // Hidden this time, the window is not refreshed: after 250 ms the planted row is still there.
    frmEXIF()->hide();
    frmEXIF()->LV1->addTopLevelItem(new QTreeWidgetItem(QStringList{"Stale", "row"}));
    Select({"a.png"});
    QTest::qWait(250);
    EXPECT_EQ(frmEXIF()->LV1->topLevelItemCount(), 1);
}

// Search, the file mover and the thumbnail explorer used to open at the
// screen's corner, over the main window's menus.
TEST_F(MainWindowWindows, CompanionWindowsOpenClearOfTheMainWindowsMenus)
{
    Picture("a.png");
    TForm1& form = OpenLinked({"a.png"});
    form.setGeometry(0, 0, 500, 400);
    form.SearchButton->click();
    form.MoveButton->click();
    form.tbGlimpset->click();
    // The menu bar's rectangle is mapped to global coordinates, so it can be compared with the
    // windows' frame geometry.
    const QRect menus(form.menuBar()->mapToGlobal(QPoint(0, 0)), form.menuBar()->size());
    const QRect screen = form.screen()->availableGeometry();
    for (QWidget* window : std::initializer_list<QWidget*>{fSearch(), fSelectFiles(), frmThumbnails()}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->frameGeometry().intersects(menus));
        // Each window must stay off the menu bar and have its top-left corner on the screen's
        // available area.
        EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft()));
    }
}

TEST_F(MainWindowWindows, ToolSwitchShowsTheAlbumTheWizardAndTheSheetCreatorAlone)
{
    Picture("a.png");
    Picture("b.png");
    CreateForm1();
    const TToolTable& tools = ToolWindows();
    for (const char* name : {"album", "webwizard", "sheet"})
        ASSERT_EQ(tools.count(name), 1u) << name;

    EXPECT_EQ(tools.at("album")({}), fAlbum());
    EXPECT_TRUE(fAlbum()->isVisible());

    EXPECT_EQ(tools.at("sheet")(
                  {pics_.File("a.png"), pics_.File("b.png")}),
              frmThumbEdit());
    EXPECT_TRUE(frmThumbEdit()->isVisible());
    // The two files handed to the sheet tool give two list entries.
    EXPECT_EQ(frmThumbEdit()->ListBox1->count(), 2);

    EXPECT_EQ(tools.at("webwizard")({}), frmPubWizard());
    EXPECT_TRUE(frmPubWizard()->isVisible());
    EXPECT_FALSE(Form1()->isVisible());
}

} // namespace
} // namespace lumeno
