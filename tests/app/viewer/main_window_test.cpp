/*
 * Tests the viewer's main window as a user meets it. It covers the defaults for a fresh user,
 * settings read at start and written on close, the toolbar and command table, the keypad zoom
 * keys, the popup's enabling, and deleting files with its questions, trash use and failures. It
 * also covers start arguments and a few static helpers. Each test builds its window through the
 * fixture's Open, which shows it and waits for the list's rows. Results are read from captions,
 * status-bar panels, files on disk and the recorded dialog texts.
 */
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_links.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/view/pg_image.h"
#include "main_window_fixture.h"
#include "support/recording_dialogs.h"
#include "platform/qt/command_rows.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <set>

namespace lumeno::test {
namespace {

TEST_F(MainWindowTest, AFreshUserGetsTheDefaultWindow)
{
    TForm1& form = Open();
    EXPECT_EQ(form.windowTitle(), "Lumeno 7.8 by Orvella Software");
    EXPECT_EQ(Form1(), &form);
    EXPECT_EQ(form.objectName(), "Form1");
    // With no stored settings, position, size and pane sizes come from built-in defaults.
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_EQ(form.size(), QSize(620, 460));
    EXPECT_EQ(form.LeftWidth(), 180);
    EXPECT_EQ(form.LeftHeight(), 120);
    EXPECT_EQ(form.Seconds->text(), "4");
    EXPECT_EQ(form.DeleteMode(), 0);
    EXPECT_TRUE(form.ConfirmDeletions());
    // The default mask lists ten extensions, each ending in a semicolon.
    EXPECT_EQ(form.FileMask(), "*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.avi;*.pcx;*.png;*.tga;*.tif;");
    EXPECT_TRUE(form.WasShown());
    // The five status-bar panel widths; the first three panels are centred and the rest are
    // left-justified.
    const int widths[] = {25, 80, 60, 250, 50};
    ASSERT_EQ(form.SB1->Panels().Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.SB1->Panels()[i].Width(), widths[i]);
        EXPECT_EQ(form.SB1->Panels()[i].Alignment(), i < 3 ? taCenter : taLeftJustify);
    }
}

TEST_F(MainWindowTest, StoredValuesAreReadAndCloseWritesThemBack)
{
    Store("Left", "30");
    Store("Top", "20");
    Store("Width", "700");
    Store("Height", "500");
    Store("LeftWidth", "210");
    Store("Seconds", "9");
    Store("BG Color", "255");
    Store("Confirm Deletions", "0");
    Store("Deletions", "1");
    // Six flags cut the mask to the first six extensions of the default ten, as the expected mask
    // below shows.
    Store("FileTypes", "111111");
    TForm1& form = Open();
    EXPECT_EQ(form.pos(), QPoint(30, 20));
    EXPECT_EQ(form.size(), QSize(700, 500));
    EXPECT_EQ(form.LeftWidth(), 210);
    EXPECT_EQ(form.Seconds->text(), "9");
    // A stored 255 is read as pure red.
    EXPECT_EQ(form.RightMain->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_FALSE(form.ConfirmDeletions());
    EXPECT_EQ(form.DeleteMode(), 1);
    EXPECT_EQ(form.FileMask(), "*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.avi;");

    // This is written behind the window's back after the colour was read, so a close that only
    // read the colour must leave it alone.
    Store("BG Color", "65280");
    // The spin box value shows in Seconds, and close stores that value.
    form.UpDown1->setValue(12);
    form.close();
    EXPECT_EQ(Stored("Seconds"), "12");
    EXPECT_EQ(Stored("LeftWidth"), "210");
    EXPECT_EQ(Stored("LeftHeight"), "120");
    EXPECT_EQ(Stored("Width"), "700");
    EXPECT_EQ(Stored("Left"), "30");
    EXPECT_EQ(Stored("Directory"), pics_.Path().string());
    // The colour was read, not chosen: what another run stored survives.
    EXPECT_EQ(Stored("BG Color"), "65280");
    // With true as the second argument the colour counts as chosen, so the next close writes it.
    form.SetPanelColor(QColor(0, 0, 255), true);
    form.show();
    form.close();
    // Blue is stored as 0xFF0000, and 255 was read as red, so the stored number keeps red in the
    // low byte and blue in the high byte.
    EXPECT_EQ(Stored("BG Color"), std::to_string(0xFF0000));
}

TEST_F(MainWindowTest, TheStoredStartFolderOfTheOldDefaultIsHome)
{
    // A stored "c:\\" is replaced by the default start folder instead of being used as a path.
    Store("Directory", "c:\\");
    TForm1& form = Open();
    EXPECT_EQ(form.Folder(), SettingDefault("Directory"));
}

TEST_F(MainWindowTest, ARelativeStartFolderListsNothing)
{
    test::TempDir working;
    std::filesystem::create_directory(working.File("Pictures"));
    test::WriteFileBytes(working.File("Pictures/a.bmp"), {'B', 'M'});
    const test::WorkingFolder here(working.Path());
    // Relative to the working folder this names a folder holding a picture, yet the window lists
    // nothing from it.
    Store("Directory", "Pictures");
    TForm1& form = Open();
    EXPECT_EQ(form.ListedFolder(), "");
    EXPECT_TRUE(Captions().isEmpty());
}

TEST_F(MainWindowTest, ToolbarButtonsInOrderWithTheirHints)
{
    TForm1& form = Open();
    QStringList names;
    // A separator is recorded as "-", and any other action by the object name of its tool button.
    for (QAction* action : form.ToolBar1->actions())
        names << (action->isSeparator() ? QString("-") : form.ToolBar1->widgetForAction(action)->objectName());
    EXPECT_EQ(names, (QStringList{"PreviousImageButton", "NextImageButton", "-", "UpDown1", "LumenoBtn", "-",
                                  "MoveButton", "tbAcquire", "tbPhotoAlbum", "ToolButton1", "SearchButton",
                                  "tbGlimpset", "ToolButton5", "-", "SetColor", "AutoZoom"}));
    EXPECT_EQ(form.LumenoBtn->toolTip(), "Run a Lumeno");
    EXPECT_EQ(form.tbAcquire->toolTip(), "Image Editor / Acquire Images from Twain Device");
    EXPECT_TRUE(form.LumenoBtn->isCheckable());
    EXPECT_TRUE(form.AutoZoom->isCheckable());
    // The slide-show seconds run from 1 to 60, and Seconds only displays that value.
    EXPECT_EQ(form.UpDown1->minimum(), 1);
    EXPECT_EQ(form.UpDown1->maximum(), 60);
    EXPECT_TRUE(form.Seconds->isReadOnly());
}

TEST_F(MainWindowTest, EveryCommandIsFoundWithAUniqueKeyAndIsOnAtStart)
{
    TForm1& form = Open();
    std::set<QString> keys;
    for (const TCommand& row : form.Commands().Rows()) {
        // Rows named "-" have no action to look up and are skipped.
        if (std::string(row.Name) == "-")
            continue;
        QAction* action = form.Command(row.Name);
        ASSERT_NE(action, nullptr) << row.Name;
        // A row marked disabled in the table, unless hidden, must still be enabled once the window
        // is shown.
        if (!row.Enabled && !(row.Flags & cfHidden)) {
            EXPECT_TRUE(action->isEnabled()) << row.Name;
        }
        if (!action->shortcut().isEmpty()) {
            // insert fails on a key already seen, so two commands sharing a shortcut fail the
            // test.
            EXPECT_TRUE(keys.insert(action->shortcut().toString()).second) << row.Name;
        }
    }
    // Across the whole table, only these six keys are bound.
    EXPECT_EQ(keys, (std::set<QString>{"F1", "F2", "F3", "F5", "F8", "Del"}));
    EXPECT_FALSE(form.Command("SearchForHelpOn1")->isVisible());
    EXPECT_FALSE(form.Command("Copy1")->isVisible());
    EXPECT_EQ(form.Bookmarks1->actions().size(), 3);
}

// The keys reach the focused control without any shortcut match, as keypad
// keys do under X11.
TEST_F(MainWindowTest, KeypadPlusAndMinusZoomWhereverTheFocusIs)
{
    TForm1& form = Open();
    int zoomIns = 0;
    int zoomOuts = 0;
    QObject::connect(form.Command("ZoomIn1"), &QAction::triggered, [&] { ++zoomIns; });
    QObject::connect(form.Command("ZoomOut1"), &QAction::triggered, [&] { ++zoomOuts; });
    // The event goes straight to the widget, so no shortcut matching takes part.
    const auto press = [](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &event);
    };
    // One press of each key on three widgets gives three zoom-ins and three zoom-outs.
    for (QWidget* target : {static_cast<QWidget*>(form.SLV1), static_cast<QWidget*>(form.STV1), form.RightMain}) {
        press(target, Qt::Key_Plus, Qt::KeypadModifier, "+");
        press(target, Qt::Key_Minus, Qt::KeypadModifier, "-");
    }
    EXPECT_EQ(zoomIns, 3);
    EXPECT_EQ(zoomOuts, 3);
    // The main keyboard's keys and other keypad keys stay with the control.
    press(form.SLV1, Qt::Key_Plus, Qt::NoModifier, "+");
    press(form.SLV1, Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, "+");
    press(form.SLV1, Qt::Key_Asterisk, Qt::KeypadModifier, "*");
    EXPECT_EQ(zoomIns, 3);
    EXPECT_EQ(zoomOuts, 3);
}

// In a field that takes text, the keypad's + and - are typed characters: here
// the tree's in-place rename, started by a click on the selected folder.
TEST_F(MainWindowTest, KeypadPlusAndMinusAreTextWhereTextIsTyped)
{
    TForm1& form = Open();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int zooms = 0;
    QObject::connect(form.Command("ZoomIn1"), &QAction::triggered, [&] { ++zooms; });
    QObject::connect(form.Command("ZoomOut1"), &QAction::triggered, [&] { ++zooms; });
    QTreeWidgetItem* folder = form.STV1->currentItem();
    ASSERT_NE(folder, nullptr);
    form.STV1->setFocus();
    const QRect row = form.STV1->visualItemRect(folder);
    // The click lands halfway across the item's text, on the name rather than beside it, so it
    // starts a rename of the selected folder.
    const QPoint name(row.left() + form.STV1->sizeHintForIndex(form.STV1->currentIndex()).width() / 2, row.center().y());
    QTest::mouseClick(form.STV1->viewport(), Qt::LeftButton, {}, name);
    QLineEdit* editor = nullptr;
    // The rename editor appears after the click and is found as the focused line edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())); }));
    // The cursor moves to the end so the two typed characters are appended and can be checked with
    // endsWith.
    editor->end(false);
    QTest::keyClick(editor, '-', Qt::KeypadModifier);
    QTest::keyClick(editor, '+', Qt::KeypadModifier);
    EXPECT_TRUE(editor->text().endsWith("-+")) << editor->text().toStdString();
    EXPECT_EQ(zooms, 0);
    QTest::keyClick(editor, Qt::Key_Escape);

    // The spin box beside the slide-show button counts, the list zooms.
    form.UpDown1->setFocus();
    // On the focused spin box, keypad + is taken by the box and is not a zoom.
    QTest::keyClick(form.UpDown1, '+', Qt::KeypadModifier);
    EXPECT_EQ(zooms, 0);
    form.SLV1->setFocus();
    QTest::keyClick(form.SLV1, '-', Qt::KeypadModifier);
    // On the list the same kind of key press is a zoom.
    EXPECT_EQ(zooms, 1);
}

TEST_F(MainWindowTest, PopupEnablesByTheSelection)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    QAction* remove = form.Command("DeleteFiles1");
    // Emitting aboutToShow runs the window's enabling without opening the menu.
    emit form.PopupMenu1->aboutToShow();
    EXPECT_FALSE(remove->isEnabled());
    Select({"a.png", "b.png"});
    emit form.PopupMenu1->aboutToShow();
    EXPECT_TRUE(remove->isEnabled());
    // Convert needs exactly one file: it is off for two and on for one.
    EXPECT_FALSE(form.Command("Convert1")->isEnabled());
    Select({"a.png"});
    emit form.PopupMenu1->aboutToShow();
    EXPECT_TRUE(form.Command("Convert1")->isEnabled());
    EXPECT_TRUE(form.Command("EXIFData1")->isEnabled());
}

TEST_F(MainWindowTest, ThePopupPrintsTheFolderListingAsTheMenuDoes)
{
    TForm1& form = Open();
    QStringList popup;
    for (QAction* action : form.PopupMenu1->actions())
        popup << action->text();
    EXPECT_TRUE(popup.contains("Print Folder Listing"));
    EXPECT_TRUE(popup.contains("Print Image"));
    // The popup's entry has a command of its own, enabled with nothing selected.
    QAction* print = form.Command("PrintFolderListing2");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
}

TEST_F(MainWindowTest, DeleteAsksAndMovesToTheTrashSelectingTheSuccessor)
{
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        Picture(name);
    TForm1& form = Open();
    // With nothing selected, the delete only explains and touches no file.
    form.DeleteFile1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"You need to click on a file name first"});

    dialogs_.Reset();
    Select({"b.png"});
    // A No to the single-file question keeps the file.
    dialogs_.Answer(mrNo);
    form.DeleteFile1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Delete file b.png?"});
    EXPECT_TRUE(std::filesystem::exists(pics_.File("b.png")));

    dialogs_.Reset();
    Select({"b.png", "c.png"});
    dialogs_.Answer(mrYes);
    // Several files share one general question.
    form.DeleteFile1Click();
    Drain();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Delete selected files?"});
    EXPECT_FALSE(std::filesystem::exists(pics_.File("b.png")));
    EXPECT_FALSE(std::filesystem::exists(pics_.File("c.png")));
    EXPECT_EQ(Captions(), (QStringList{"a.png", "d.png"}));
    // From rows a, b, c and d, deleting b and c leaves a and d, and a.png becomes the current and
    // only selected file.
    EXPECT_EQ(form.CurrentFile(), pics_.File("a.png"));
    EXPECT_EQ(SelectedTexts(*form.SLV1), QStringList{"a.png"});
}

TEST_F(MainWindowTest, DeletingEverythingWithoutConfirmingLeavesNoCurrentFile)
{
    // Mode 1 with no confirmation deletes for good without any dialog.
    Store("Confirm Deletions", "0");
    Store("Deletions", "1");
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    Select({"a.png", "b.png"});
    form.DeleteFile1Click();
    Drain();
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Captions().isEmpty());
    // With no rows left there is no current file.
    EXPECT_EQ(form.CurrentFile(), "");
}

// The list moves on only from a file that is gone: a No to deleting for
// good, or a folder the user may not change, keeps the file chosen and shown.
TEST_F(MainWindowTest, AFileTheUserStillHasStaysSelectedAndShown)
{
    Store("Confirm Deletions", "0");
    // With ".trashinfo" the trash's record of the long name passes 255 bytes.
    const struct {
        const char* why;
        std::string name;
        bool readOnlyFolder;
    } rows[] = {
        {"No to deleting for good", std::string(246, 'n') + ".png", false},
        {"a read-only folder", "m.png", true},
    };
    // Each row gets fresh pictures and a fresh window, and removes them at its end so the next row
    // starts clean.
    for (const auto& row : rows) {
        for (const std::string& name : {std::string("a.png"), row.name, std::string("z.png")})
            Picture(name);
        TForm1& form = Open();
        Select({QString::fromStdString(row.name)});
        const std::string shown = form.SB1->Panels()[3].Text();
        // Panel 3 shows the name and picture size; it is kept to compare after the delete fails.
        ASSERT_EQ(shown, " " + row.name + "  (64 x 48)") << row.why;
        dialogs_.Reset();
        // The long name cannot go to the trash, so No refuses deleting it for good; in the
        // read-only folder the answer is Yes and the delete then fails.
        dialogs_.Answer(row.readOnlyFolder ? mrYes : mrNo);
        if (row.readOnlyFolder) {
            namespace fs = std::filesystem;
            // Write permission is removed from the folder, so entries in it cannot be removed
            // without privilege.
            fs::permissions(pics_.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
            const Unprivileged nobody;
            ASSERT_TRUE(nobody.Ok());
            form.DeleteFile1Click();
        } else {
            form.DeleteFile1Click();
        }
        Drain();
        // Permissions come back before the checks so that the files can be removed at the end of
        // the row.
        std::filesystem::permissions(pics_.Path(), std::filesystem::perms::owner_all);
        EXPECT_TRUE(std::filesystem::exists(pics_.File(row.name))) << row.why;
        if (row.readOnlyFolder) {
            // The first dialog is the question, and the second reports the failure with the full
            // path.
            ASSERT_EQ(Texts().size(), 2u);
            EXPECT_EQ(Texts()[1], "Error deleting " + pics_.File(row.name));
        }
        EXPECT_EQ(SelectedTexts(*form.SLV1), QStringList{QString::fromStdString(row.name)}) << row.why;
        EXPECT_EQ(CurrentText(*form.SLV1).toStdString(), row.name) << row.why;
        EXPECT_EQ(form.CurrentFile(), pics_.File(row.name)) << row.why;
        EXPECT_EQ(form.SB1->Panels()[3].Text(), shown) << row.why;
        EXPECT_TRUE(form.PGImage1->isVisible()) << row.why;
        FreeForm1();
        for (const std::string& name : {std::string("a.png"), row.name, std::string("z.png")})
            std::filesystem::remove(pics_.File(name));
    }
}

// The rows may be read again while the question is open; the file the user
// was asked about is the one deleted, not the one now at its row.
TEST_F(MainWindowTest, TheFileDeletedIsTheOneAskedAbout)
{
    class TRefillingDialogs : public test::RecordingDialogs {
    public:
        std::function<void()> WhileAsked;
        // WhileAsked runs as the question is shown, so the list changes while the user decides.
        int Show(const TDialogRequest& Request) override
        {
            WhileAsked();
            return RecordingDialogs::Show(Request);
        }
    } dialogs;
    Store("Confirm Deletions", "1");
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        Picture(name);
    TForm1& form = Open();
    Select({"c.png"});
    // Removing a.png and refilling turns rows a, b, c, d into b, c, d, so c.png's old row 2 now
    // holds d.png.
    dialogs.WhileAsked = [&] {
        std::filesystem::remove(pics_.File("a.png"));
        RefillMainList(form);
        Drain();
    };
    dialogs.Answer(mrYes);
    form.DeleteFile1Click();
    Drain();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, "Delete file c.png?");
    EXPECT_FALSE(std::filesystem::exists(pics_.File("c.png")));
    EXPECT_TRUE(std::filesystem::exists(pics_.File("d.png")));
    // Only c.png went; d.png, which now sits at the old row, survives.
    EXPECT_EQ(Captions(), (QStringList{"b.png", "d.png"}));
}

TEST_F(MainWindowTest, DeletingEveryFileClearsTheViewerAndItsPanels)
{
    Store("Confirm Deletions", "0");
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    Select({"a.png"});
    ASSERT_TRUE(form.PGImage1->isVisible());
    // Panel 2 is filled while a picture is shown, so it being cleared below is a real change.
    ASSERT_FALSE(form.SB1->Panels()[2].Text().empty());
    Select({"a.png", "b.png"});
    form.DeleteFile1Click();
    Drain();
    EXPECT_TRUE(Captions().isEmpty());
    // Panel 1 counts the listed files.
    EXPECT_EQ(form.SB1->Panels()[1].Text(), "0 files");
    EXPECT_EQ(form.CurrentFile(), "");
    EXPECT_FALSE(form.PGImage1->isVisible());
    EXPECT_EQ(form.SB1->Panels()[2].Text(), "");
    EXPECT_EQ(form.SB1->Panels()[3].Text(), "");
    EXPECT_TRUE(Texts().empty());
}

// Whatever took the file shown away (another window, another program, its
// folder's deletion), the next refill of the list takes its picture away.
TEST_F(MainWindowTest, AFileShownThatWentIsNoLongerShownOnceTheListIsFilled)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    Select({"a.png"});
    ASSERT_TRUE(form.PGImage1->isVisible());
    std::filesystem::remove(pics_.File("a.png"));
    // Update1Click refills the list, which finds a.png gone and drops its picture and panels.
    form.Update1Click();
    Drain();
    EXPECT_EQ(Captions(), QStringList{"b.png"});
    EXPECT_EQ(form.CurrentFile(), "");
    EXPECT_FALSE(form.PGImage1->isVisible());
    EXPECT_EQ(form.SB1->Panels()[2].Text(), "");
    EXPECT_EQ(form.SB1->Panels()[3].Text(), "");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(MainWindowTest, FailedDeletionsAreReportedAndNothingElseIsTried)
{
    Store("Confirm Deletions", "0");
    Picture("a.png");
    TForm1& form = Open();
    Select({"a.png"});
    // Gone behind the list's back: neither the trash nor a permanent delete succeeds.
    std::filesystem::remove(pics_.File("a.png"));
    // The default mode tries the trash first; the report starts with the path and then gives the
    // system's reason.
    form.DeleteFile1Click();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Error moving " + pics_.File("a.png") + " to recycle bin: ", 0), 0u)
        << Texts()[0];
    // The report has only an OK button, so no other delete is offered.
    EXPECT_EQ(dialogs_.Shown()[0].Buttons, mbOK);

    FreeForm1();
    dialogs_.Reset();
    // Mode 1 deletes for good, so the failure is reported as a plain deletion error.
    Store("Deletions", "1");
    Picture("b.png");
    TForm1& again = Open();
    Select({"b.png"});
    std::filesystem::remove(pics_.File("b.png"));
    again.DeleteFile1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error deleting " + pics_.File("b.png")});
}

TEST_F(MainWindowTest, DamagedDeletionValuesAskAndMoveToTheTrash)
{
    const std::filesystem::path trash = test::UserTrash() / "files";
    // Neither value is valid; both fall back to the trash with confirmation.
    for (const char* damaged : {"2", "yes"}) {
        Store("Deletions", damaged);
        Store("Confirm Deletions", damaged);
        const std::string name = std::string("damaged-") + damaged + ".png";
        Picture(name);
        TForm1& form = Open();
        EXPECT_EQ(form.DeleteMode(), 0);
        EXPECT_TRUE(form.ConfirmDeletions());
        Select({QString::fromStdString(name)});
        dialogs_.Reset();
        dialogs_.Answer(mrYes);
        form.DeleteFile1Click();
        EXPECT_EQ(Texts(), std::vector<std::string>{"Delete file " + name + "?"});
        EXPECT_FALSE(std::filesystem::exists(pics_.File(name)));
        // The file lands in the user's trash under its own name.
        EXPECT_TRUE(std::filesystem::exists(trash / name)) << damaged;
        FreeForm1();
    }
}

TEST_F(MainWindowTest, ANameTheTrashCannotTakeIsExplainedAndDeletedForGoodOnlyOnYes)
{
    Store("Confirm Deletions", "0");
    // With ".trashinfo" the trash's record of it passes 255 bytes.
    const std::string name = std::string(246, 'n') + ".png";
    Picture(name);
    TForm1& form = Open();
    Select({QString::fromStdString(name)});
    dialogs_.Answer(mrNo);
    form.DeleteFile1Click();
    ASSERT_EQ(Texts().size(), 1u);
    const std::string question = Texts()[0];
    EXPECT_EQ(question.rfind("Error moving " + pics_.File(name) + " to recycle bin: ", 0), 0u) << question;
    // The system's reason for refusing the name is part of the message.
    EXPECT_NE(question.find("File name too long"), std::string::npos) << question;
    EXPECT_NE(question.find("\n\nPermanently delete it from your disk (can not be restored)?"),
              std::string::npos);
    // No is the dialog's default answer.
    EXPECT_EQ(dialogs_.Shown()[0].DefaultResult, mrNo);
    EXPECT_TRUE(std::filesystem::exists(pics_.File(name)));
    EXPECT_EQ(Captions(), QStringList{QString::fromStdString(name)});

    dialogs_.Reset();
    dialogs_.Answer(mrYes);
    // The row is selected again before the second try.
    Select({QString::fromStdString(name)});
    form.DeleteFile1Click();
    Drain();
    // The second try asks the same question, and Yes deletes the file for good.
    EXPECT_EQ(Texts(), std::vector<std::string>{question});
    EXPECT_FALSE(std::filesystem::exists(pics_.File(name)));
    EXPECT_TRUE(Captions().isEmpty());
}

// The file's row is where the keys step on from; selecting it shows
// nothing anew.
TEST_F(MainWindowTest, OneArgumentShowsThatFileAndSelectsItsRow)
{
    Picture("a.png", 30, 20);
    Picture("b.png");
    // With a start file, the window lists that file's folder and shows the file.
    TForm1& form = Open(pics_.File("a.png"));
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(SelectedTexts(*form.SLV1), QStringList{"a.png"});
    EXPECT_EQ(CurrentText(*form.SLV1), "a.png");
    // Selecting the row did not load the picture a second time.
    EXPECT_EQ(form.Loader().LoadCount(), 1);
    EXPECT_EQ(form.CurrentFile(), pics_.File("a.png"));
    // The 30 x 20 size shows a.png is displayed, not b.png at 64 x 48.
    EXPECT_EQ(form.SB1->Panels()[TForm1::spPicture].Text(), " a.png  (30 x 20)");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(MainWindowTest, AMissingArgumentOpensItsFolderAndSaysSo)
{
    Picture("b.png");
    TForm1& form = Open(pics_.File("missing.png"));
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"b.png"}));
    // The size panel is filled for the listed folder even though the start file failed.
    EXPECT_EQ(form.SB1->Panels()[TForm1::spSize].Text(), "1K");
    // The read error names the path and the system's reason.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error reading image file: Cannot open file " +
                                                pics_.File("missing.png") + ". No such file or directory"});
}

TEST_F(MainWindowTest, SharedRoutines)
{
    // A trailing slash is added only when missing, so the root stays "/".
    EXPECT_EQ(TForm1::IncludeBackslash("/a/b"), "/a/b/");
    EXPECT_EQ(TForm1::IncludeBackslash("/"), "/");
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    form.SelectFileInList(pics_.File("b.png"));
    ASSERT_TRUE(TForm1::OneSelected(form.SLV1));
    EXPECT_EQ(CurrentText(*form.SLV1), "b.png");
    // A path not in the list leaves the current row as it was.
    form.SelectFileInList(pics_.File("gone.png"));
    EXPECT_EQ(CurrentText(*form.SLV1), "b.png");
    // WriteSetting and ReadSetting use the same key, and the default passed to ReadSetting is
    // ignored once a value is stored.
    form.WriteSetting(kSettingsKey, "SourceDir", "/x");
    EXPECT_EQ(form.ReadSetting(kSettingsKey, "SourceDir", "C:\\"), "/x");
}

} // namespace
} // namespace lumeno::test
