/*
 * Drives TfrmThumbnails against a fake main-list host and recorded dialogs. Each test shows the
 * form on a temporary folder and waits for the status message "Thumbnails loaded". It then selects
 * rows by caption, runs commands or the batch save through the save dialog, and checks status-bar
 * panels, files written and dialogs shown. Batch naming, the save dialog, the folder picker, and
 * TThumbListView captions, column widths and sorting are also checked on their own. The form is
 * rebuilt for every test, and the save dialog is deleted after each one.
 */
#include "app/common/list_drag.h"
#include "app/thumbs/exif_form.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "app/thumbs/save_thumbnail_form.h"
#include "app/thumbs/select_folder_form.h"
#include "app/thumbs/thumb_list_view.h"
#include "app/thumbs/thumbnails_form.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pg_startup_qt.h"
#include "screenshot.h"
#include "support/fake_main_list_host.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"
#include "thumb_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace lumeno {
namespace {

constexpr int kWaitMs = 20000;

class ThumbnailsForm : public ::testing::Test {
protected:
    // Runs once for the suite, before any form reads a picture.
    static void SetUpTestSuite() { PGStartupAllFormats(); }
    void SetUp() override
    {
        // The size is set before the form is built, so the cells checked below start 64 pixels
        // wide.
        SetThumbnailSize(64);
        form = std::make_unique<TfrmThumbnails>();
        // SetUp calls frmSaveThumbnail once. TearDown deletes what it returns, and only after the
        // form is gone, so the dialog never outlives the form it saves for.
        frmSaveThumbnail();
    }
    void TearDown() override
    {
        form.reset();
        delete frmSaveThumbnail();
    }

    // Gives the text of a status-bar panel by index; the sp constants of TfrmThumbnails pick the
    // message and progress panels.
    std::string Panel(int index) { return form->SB1->Panels()[index].Text(); }
    void ShowAndLoad()
    {
        form->ShowFolder(dir.Path().string());
        // On a timeout the failure prints the message panel, so a load that ended in an error
        // shows why.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Panel(TfrmThumbnails::spMessage) == "Thumbnails loaded"; }, kWaitMs))
            << Panel(TfrmThumbnails::spMessage);
    }
    // Clears the selection, then selects each row whose Name matches any caption. A caption that
    // matches no row selects nothing, which can leave the selection empty.
    void SelectCaptions(const std::vector<std::string>& captions)
    {
        form->SLV2->ClearSelection();
        for (int i = 0; i < form->SLV2->Count(); ++i)
            for (const std::string& caption : captions)
                if (form->SLV2->Row(i).Name == caption)
                    form->SLV2->Select(i);
    }
    // Runs the batch with the dialog's OK, as JPG into out (or the list's
    // folder), and waits for its end.
    void SaveSelected(const std::string& out = "", int type = 1)
    {
        StartSaving(out, type);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Busy(); }, kWaitMs)) << Panel(TfrmThumbnails::spMessage);
    }
    // Opens the dialog through tbPixToDiskClick and picks the file type by combo index: 0 gives
    // the .BMP names and 1 the .JPG names expected below. It accepts without waiting, so a test
    // can act while the batch runs. An empty out leaves the dialog's folder unchanged.
    void StartSaving(const std::string& out, int type = 1)
    {
        form->tbPixToDiskClick();
        TfrmSaveThumbnail* dialog = frmSaveThumbnail();
        ASSERT_TRUE(dialog->isVisible());
        dialog->cbFileType->setCurrentIndex(type);
        if (!out.empty())
            dialog->eDirPath->setText(QString::fromStdString(out));
        dialog->accept();
    }
    // Many pictures, all selected, whose thumbnails take a while.
    void SelectManyPictures(int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("p" + std::to_string(i) + ".png");
            // Gradient PNGs of 1600 x 1200 make each thumbnail slow enough for Esc or close to
            // arrive in the middle of a batch.
            test::WriteGradientImage(dir.File(names.back()), 1600, 1200);
        }
        ShowAndLoad();
        SelectCaptions(names);
    }
    int SavedFiles()
    {
        // Counts every entry in out, which starts empty, so the count equals the thumbnails
        // written.
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(out.Path()),
                                              std::filesystem::directory_iterator()));
    }

    test::TempDir dir;
    test::TempDir out;
    test::FakeMainListHost host;
    test::RecordingDialogs dialogs;
    std::unique_ptr<TfrmThumbnails> form;
};

TEST_F(ThumbnailsForm, LoadsEveryThumbnailSortedAndShowsThemAsIcons)
{
    test::WriteGradientImage(dir.File("b.jpg"), 400, 300);
    // d.jpg holds bytes no reader decodes but still gets a row, while notes.txt gets none. That
    // leaves four rows, sorted by name.
    test::WriteSolidImage(dir.File("a.bmp"), 50, 30, 0x0000FF);
    test::WriteGradientImage(dir.File("c.png"), 120, 240);
    test::WriteFileBytes(dir.File("d.jpg"), {1, 2, 3});
    test::WriteFileBytes(dir.File("notes.txt"), {1});
    ShowAndLoad();
    ASSERT_EQ(form->SLV2->Count(), 4);
    EXPECT_EQ(form->SLV2->Row(0).Name, "a.bmp");
    EXPECT_EQ(form->SLV2->Row(3).Name, "d.jpg");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->SLV2->Thumbnail(i).size(), QSize(64, 64));
    // a.bmp is 50 x 30, so it sits at X = 7 in its 64 cell, and column 6 shows the fill as
    // qRgb(254, 255, 230).
    EXPECT_EQ(form->SLV2->Thumbnail(0).pixel(7, 0), qRgb(255, 0, 0));
    EXPECT_EQ(form->SLV2->Thumbnail(0).pixel(6, 0), qRgb(254, 255, 230));
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(form->ProgressBar1->isHidden());
    EXPECT_EQ(Panel(TfrmThumbnails::spProgress), "");

    // A column click sorts with the window's own state; thumbnails move along.
    emit form->SLV2->ColumnClicked(0);
    // The list is already sorted by name, so the click reverses it: d.jpg comes first and the red
    // a.bmp thumbnail moves to row 3.
    EXPECT_EQ(form->SLV2->Row(0).Name, "d.jpg");
    EXPECT_EQ(form->SLV2->Thumbnail(3).pixel(7, 0), qRgb(255, 0, 0));

    form->resize(760, 420);
    test::SaveScreenshot(form.get(), "thumbnails_report");
    // A new size reloads every thumbnail, so the wait for "Thumbnails loaded" comes again before
    // the 128-wide check.
    form->SizeClick(128);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Panel(TfrmThumbnails::spMessage) == "Thumbnails loaded"; }, kWaitMs));
    EXPECT_EQ(form->SLV2->Thumbnail(0).width(), 128);
    form->tbIconClick();
    form->resize(760, 420);
    QTest::qWait(50);
    test::SaveScreenshot(form.get(), "thumbnails_icons");
}

// Names are the file system's bytes: each row loads the thumbnail of its own
// file and drags its own name, whatever its text shows.
TEST_F(ThumbnailsForm, EveryNameLoadsAndDragsItsOwnFile)
{
    // Four names, one with a line break and not all of them valid text. Each is painted its own
    // colour, so a row showing another file's thumbnail is caught.
    const std::vector<std::pair<std::string, TColor>> files{{"caf\xe9.bmp", 0x0000FF},
                                                            {"caf\xef\xbf\xbd.bmp", 0xFF0000},
                                                            {"\xff\xfe.bmp", 0x00FF00},
                                                            {"line\nbreak.bmp", 0x000000}};
    for (const auto& [name, color] : files)
        test::WriteSolidImage(dir.File(name), 50, 30, color);
    ShowAndLoad();
    ASSERT_EQ(form->SLV2->Count(), 4);
    for (const auto& [name, color] : files) {
        SelectCaptions({name});
        const std::vector<int> selected = form->SLV2->SelectedIndexes();
        ASSERT_EQ(selected.size(), 1u) << name;
        const QRgb pixel = form->SLV2->Thumbnail(selected.front()).pixel(32, 10);
        // TColor keeps red in its low byte, so 0xFF0000 is expected as qRgb(0, 0, 255).
        EXPECT_EQ(pixel, qRgb(color & 0xFF, (color >> 8) & 0xFF, color >> 16)) << name;
        const QModelIndexList rows = form->SLV2->ReportView()->selectionModel()->selectedRows();
        // The drag data comes from the report view's model for the selected row and must decode to
        // exactly that file's full path.
        std::unique_ptr<QMimeData> data(form->SLV2->ReportView()->model()->mimeData(rows));
        const auto drag = DecodeListDrag(data.get());
        ASSERT_TRUE(drag);
        EXPECT_EQ(drag->Paths().size(), 1u);
        EXPECT_EQ(drag->Paths().front(), dir.File(name)) << name;
    }
}

TEST_F(ThumbnailsForm, EscapeKeepsTheThumbnailsMadeAndSaysSo)
{
    // Forty 800 x 600 JPEGs keep the load running when Esc arrives just after the first thumbnail.
    for (int i = 0; i < 40; ++i)
        test::WriteGradientImage(dir.File("p" + std::to_string(100 + i) + ".jpg"), 800, 600);
    form->ShowFolder(dir.Path().string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->SLV2->Thumbnail(0).isNull(); }, kWaitMs));
    form->EscapePressed();
    EXPECT_EQ(Panel(TfrmThumbnails::spMessage), "Stopped by user!");
    EXPECT_FALSE(form->Busy());
    QTest::qWait(200);
    // The 200 ms wait lets any result already in flight arrive. The message must not change, the
    // thumbnail already made must remain, and list updates must be back on.
    EXPECT_EQ(Panel(TfrmThumbnails::spMessage), "Stopped by user!") << "no late results after ESC";
    EXPECT_FALSE(form->SLV2->Thumbnail(0).isNull());
    EXPECT_TRUE(form->SLV2->updatesEnabled());
}

TEST_F(ThumbnailsForm, CommandsNeedTheirSelection)
{
    test::WriteSolidImage(dir.File("a.bmp"), 20, 10, 0);
    test::WriteSolidImage(dir.File("b.bmp"), 20, 10, 0);
    ShowAndLoad();
    SelectCaptions({"a.bmp", "b.bmp"});
    // The popup is shown and ContextMenuRequested is emitted so the form updates its commands.
    // With two rows selected, viewing and EXIF data are disabled while saving as thumbnails stays
    // enabled.
    form->PopupMenu1->popup(QPoint(0, 0));
    emit form->SLV2->ContextMenuRequested(QPoint(0, 0));
    EXPECT_FALSE(form->ViewImage1->isEnabled());
    EXPECT_FALSE(form->EXIFData1->isEnabled());
    EXPECT_TRUE(form->SaveAsThumbnail1->isEnabled());
    form->PopupMenu1->hide();

    // With one row selected, the properties and EXIF windows open for b.bmp, and tbGlimpset goes
    // through the host, which counts it in sheetShown.
    SelectCaptions({"b.bmp"});
    form->ImagePropertiesClick();
    ASSERT_NE(frmFileProp(), nullptr);
    EXPECT_EQ(frmFileProp()->FileName, dir.File("b.bmp"));
    EXPECT_TRUE(frmFileProp()->isVisible());
    form->EXIFDataClick();
    ASSERT_NE(frmEXIF(), nullptr);
    EXPECT_TRUE(frmEXIF()->isVisible());
    form->tbGlimpset->trigger();
    EXPECT_EQ(host.sheetShown, 1);
    // Both windows are deleted here so they do not outlive the test.
    delete frmFileProp();
    delete frmEXIF();

    // The list drags its folder and captions with a tag of its own.
    const QModelIndexList rows = form->SLV2->ReportView()->selectionModel()->selectedRows();
    std::unique_ptr<QMimeData> data(form->SLV2->ReportView()->model()->mimeData(rows));
    const auto drag = DecodeListDrag(data.get());
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Folder, dir.Path().string());
    EXPECT_EQ(drag->Names, std::vector<std::string>{"b.bmp"});
    EXPECT_EQ(drag->Tag, 2);
}

// A mouse click in the thumbnail and list views, where the view picks what
// it selects, counts for every command that needs a selected file.
TEST_F(ThumbnailsForm, AClickInTheThumbnailAndListViewsSelectsItsFile)
{
    test::WriteSolidImage(dir.File("a.bmp"), 20, 10, 0);
    test::WriteSolidImage(dir.File("b.bmp"), 20, 10, 0);
    ShowAndLoad();
    // The icon and list styles share one QListView, found by its object name.
    auto* icons = form->SLV2->findChild<QListView*>("SLV2Icons");
    ASSERT_NE(icons, nullptr);
    for (QAction* style : {form->tbIcon, form->tbList}) {
        SCOPED_TRACE(style->text().toStdString());
        style->trigger();
        QTest::qWait(20);
        form->SLV2->ClearSelection();
        // The click lands at the centre of row 1's rectangle, so b.bmp must become the only
        // selection the form sees.
        const QPoint centre = icons->visualRect(icons->model()->index(1, 0)).center();
        QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(form->SLV2->SelectedIndexes(), std::vector<int>{1});

        emit form->SLV2->ContextMenuRequested(QPoint(0, 0));
        for (QAction* command : {form->ViewImage1, form->ImageProperties1, form->EXIFData1, form->SaveAsThumbnail1})
            EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
        form->PopupMenu1->hide();

        // The double click opens a TfrmGlimpset, found among the top-level windows and titled with
        // the clicked name.
        QTest::mouseDClick(icons->viewport(), Qt::LeftButton, {}, centre);
        TfrmGlimpset* full = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* glimpset = qobject_cast<TfrmGlimpset*>(window))
                full = glimpset;
        ASSERT_NE(full, nullptr) << "a double click opens the full-image window";
        EXPECT_EQ(full->windowTitle(), "b.bmp");
        delete full;

        // With a selection, the save dialog opens and no message is shown; reject then closes it
        // without starting a batch.
        form->tbPixToDiskClick();
        EXPECT_TRUE(frmSaveThumbnail()->isVisible());
        EXPECT_TRUE(dialogs.Shown().empty());
        frmSaveThumbnail()->reject();
    }
    // The report view shows the whole row a thumbnail click selected.
    form->tbReport->trigger();
    EXPECT_EQ(form->SLV2->ReportView()->selectionModel()->selectedRows().size(), 1);
}

TEST(ThumbnailBatchNames, PrefixCaptionAndType)
{
    // The caption is cut at its first dot, so "my.photo.jpg" becomes "thm_my", and the type is
    // appended as given. A name with no dot is kept whole.
    EXPECT_EQ(ThumbnailFileName("thm_", "my.photo.jpg", "JPG"), "thm_my.JPG");
    EXPECT_EQ(ThumbnailFileName("thm_", "readme", "BMP"), "thm_readme.BMP");
    // NumberedFileName puts _N just before the extension.
    EXPECT_EQ(NumberedFileName("thm_a.BMP", 2), "thm_a_2.BMP");
    // Same folder and no prefix: each plain target would match a source if case were ignored, so
    // numbering starts at 2. a.png's target would then clash with a.jpg's, so it takes 3.
    const auto items = PlanThumbnailBatch("/p/", {"a.jpg", "a.png", "b.jpg"}, "/p/", "", "JPG");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Target, "/p/a_2.JPG") << "never the source itself, whatever the case";
    EXPECT_EQ(items[1].Target, "/p/a_3.JPG") << "a.JPG would be a.jpg on some disks";
    EXPECT_EQ(items[2].Target, "/p/b_2.JPG");
    // In another folder the prefix makes the names new, but x.png would get the thm_x.BMP already
    // planned for x.jpg, so it is numbered.
    const auto same = PlanThumbnailBatch("/p/", {"x.jpg", "x.png"}, "/q/", "thm_", "BMP");
    EXPECT_EQ(same[0].Target, "/q/thm_x.BMP");
    EXPECT_EQ(same[1].Target, "/q/thm_x_2.BMP") << "a name this batch wrote is not written over";
    const auto spelled = PlanThumbnailBatch("/p/", {"a.jpg"}, "/p//./", "", "jpg");
    EXPECT_EQ(spelled[0].Target, "/p//./a_2.jpg") << "the source folder spelled another way";
}

TEST_F(ThumbnailsForm, BatchSavesSelectedCellsAndRefillsTheLists)
{
    test::WriteGradientImage(dir.File("my.photo.jpg"), 300, 200);
    test::WriteSolidImage(dir.File("z.bmp"), 10, 10, 0);
    ShowAndLoad();
    form->SLV2->ClearSelection();
    // With nothing selected, the batch does not start and a message asks for a selection.
    form->tbPixToDiskClick();
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().back().Text, "Select files to convert by clicking on them");

    // The host lists out, so saving there must refill the main list exactly once.
    host.folder = out.Path().string();
    SelectCaptions({"my.photo.jpg"});
    form->EscapePressed(); // a batch after ESC still saves
    SaveSelected(out.Path().string());
    EXPECT_EQ(Panel(TfrmThumbnails::spMessage), "Done processing");
    EXPECT_EQ(frmSaveThumbnail()->LNumSelected->text(), "Files to save: 1");
    TPixelGraphic saved;
    saved.LoadFromFile(out.File("thm_my.JPG"));
    EXPECT_EQ(saved.GetWidth(), 64);
    EXPECT_EQ(host.refills, 1);

    // Into the listed folder: the list is refilled with the new file.
    SelectCaptions({"z.bmp"});
    // With no folder given, the thumbnail goes into the listed folder, so the form reloads and
    // shows the new file as a third row.
    SaveSelected("", 0);
    EXPECT_EQ(Panel(TfrmThumbnails::spMessage), "Thumbnails loaded");
    EXPECT_EQ(form->SLV2->Count(), 3);
}

TEST_F(ThumbnailsForm, BatchAsksBeforeReplacingAndReportsUnreadableFiles)
{
    test::WriteSolidImage(dir.File("a.bmp"), 10, 10, 0x00FF00);
    test::WriteFileBytes(dir.File("broken.jpg"), {0xFF, 0xD8, 0});
    // A four-byte file already holds the target name; answering No must leave those 4 bytes
    // untouched.
    test::WriteFileBytes(out.File("thm_a.BMP"), {'k', 'e', 'e', 'p'});
    ShowAndLoad();
    SelectCaptions({"a.bmp", "broken.jpg"});
    dialogs.Reset();
    dialogs.Answer(mrNo);
    SaveSelected(out.Path().string(), 0);
    const auto shown = dialogs.Shown();
    // Two dialogs appear in order: first the replace question, then the read error, which carries
    // the reader's own text.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, "file " + out.File("thm_a.BMP") + " already exists. Replace it?");
    EXPECT_EQ(shown[1].Text,
              "Error reading " + dir.File("broken.jpg") + ": JPG: JPEG datastream contains no image");
    EXPECT_EQ(test::ReadFileBytes(out.File("thm_a.BMP")).size(), 4u);

    dialogs.Reset();
    dialogs.Answer(mrYes);
    SaveSelected(out.Path().string(), 0);
    TPixelGraphic saved;
    saved.LoadFromFile(out.File("thm_a.BMP"));
    // Answering Yes rewrites the file, and the 10 x 10 green picture sits at X = (64 - 10) / 2 =
    // 27.
    EXPECT_EQ(saved.GetPixelColor(27, 0), 0x00FF00u);
}

TEST_F(ThumbnailsForm, AWriteFailureNamesTheTargetAndEndsTheBatch)
{
    test::WriteSolidImage(dir.File("a.bmp"), 10, 10, 0);
    test::WriteSolidImage(dir.File("b.bmp"), 10, 10, 0);
    ShowAndLoad();
    SelectCaptions({"a.bmp", "b.bmp"});
    dialogs.Reset();
    // The target folder does not exist, so the first write fails. A single error dialog names the
    // full target path, and the batch ends with "Done processing".
    const std::string missing = out.File("no/such/folder");
    SaveSelected(missing, 0);
    const auto shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 1u) << "the batch stops at the first failed write";
    EXPECT_NE(shown[0].Text.find(missing + "/thm_a.BMP"), std::string::npos) << shown[0].Text;
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(Panel(TfrmThumbnails::spMessage), "Done processing");
}

// Closing the window, as the window manager does, while the batch saves:
// the window stays, its gauge moving, until every thumbnail is written.
TEST_F(ThumbnailsForm, ClosingWaitsForTheBatch)
{
    SelectManyPictures(24);
    StartSaving(out.Path().string());
    ASSERT_TRUE(form->Busy());
    // A close while Busy is held off: the window stays and its progress bar keeps showing.
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ProgressBar1->isVisible());
    // The window closes by itself once the batch has written all 24 files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kWaitMs));
    EXPECT_FALSE(form->Busy());
    EXPECT_EQ(SavedFiles(), 24);
    TPixelGraphic last;
    last.LoadFromFile(out.File("thm_p23.JPG"));
    EXPECT_EQ(last.GetWidth(), 64);
}

// Esc stops after the thumbnail in work; what was saved is whole, and the
// window says how much that is.
TEST_F(ThumbnailsForm, EscStopsTheBatchAndSaysWhatItLeft)
{
    SelectManyPictures(24);
    StartSaving(out.Path().string());
    // Esc comes after at least two files are saved. Every file left in out must load as a whole
    // 64-wide thumbnail, and panel 3 gives the count, for example "5 of 24 thumbnails saved".
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ProgressBar1->value() >= 2; }, kWaitMs));
    form->EscapePressed();
    EXPECT_FALSE(form->Busy());
    const int saved = SavedFiles();
    EXPECT_GE(saved, 2);
    EXPECT_LT(saved, 24);
    EXPECT_EQ(Panel(1), "Stopped by user!");
    EXPECT_EQ(Panel(3), std::to_string(saved) + " of 24 thumbnails saved");
    for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
        TPixelGraphic thumbnail;
        thumbnail.LoadFromFile(entry.path().string());
        EXPECT_EQ(thumbnail.GetWidth(), 64) << entry.path();
    }
    // Nothing waits any more: the window closes at once.
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// Esc during a slow read ends the read at once: nothing of it is saved, and
// it is no read error.
TEST_F(ThumbnailsForm, EscEndsTheReadInWork)
{
    // SlowMetafile is read slowly enough for Esc to arrive during the read. The list mask must
    // include .wmf for the file to be listed at all.
    test::WriteFileBytes(dir.File("shapes.wmf"), test::SlowMetafile());
    host.listMask = "*.wmf;";
    form->ShowFolder(dir.Path().string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->SLV2->Count() == 1; }, kWaitMs));
    // This Esc stops the list's own thumbnail load, so only the batch reads the file.
    form->EscapePressed(); // the list's own load
    dialogs.Reset();
    SelectCaptions({"shapes.wmf"});
    StartSaving(out.Path().string());
    // The progress panel names the file being read as "1 of 1 : shapes.wmf". Esc must then return
    // within 500 ms, save nothing and show no read-error dialog.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Panel(TfrmThumbnails::spProgress) == "1 of 1 : shapes.wmf"; }, kWaitMs));
    QElapsedTimer stopping;
    stopping.start();
    form->EscapePressed();
    EXPECT_LT(stopping.elapsed(), 500);
    EXPECT_FALSE(form->Busy());
    EXPECT_EQ(SavedFiles(), 0);
    EXPECT_EQ(Panel(TfrmThumbnails::spProgress), "0 of 1 thumbnails saved");
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ThumbnailsForm, SaveDialogAndFolderPickerLookRight)
{
    // frmSelectFolder is called before the browse click, and what it returns is deleted at the
    // end.
    frmSelectFolder();
    TfrmSaveThumbnail* dialog = frmSaveThumbnail();
    EXPECT_EQ(dialog->ePrefix->text(), "thm_");
    EXPECT_EQ(dialog->cbFileType->count(), 5);
    EXPECT_EQ(dialog->cbSize->currentText(), "64 X 64");
    dialog->eDirPath->setText(QString::fromStdString(dir.Path().string()));
    dialog->LNumSelected->setText("Files to save: 3");
    dialog->show();
    test::SaveScreenshot(dialog, "save_thumbnail");
    // The picker must stay on top, and accepting it copies its folder into eDirPath with a
    // trailing slash.
    dialog->btnBrowse->click();
    TfrmSelectFolder* picker = frmSelectFolder();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->windowFlags() & Qt::WindowStaysOnTopHint);
    picker->STV3->SetDirectory(out.Path().string());
    QTest::qWait(50);
    test::SaveScreenshot(picker, "select_folder");
    picker->accept();
    EXPECT_EQ(dialog->eDirPath->text().toStdString(), out.Path().string() + "/");
    dialog->reject();
    delete picker;
}

// Numbered names differ only past the first eight characters.
TEST(ThumbListView, IconCaptionsKeepWhatTellsFilesApart)
{
    // At both icon sizes, the two captions must render to different pixels in rectangles of equal
    // size, so the digits that tell them apart stay visible.
    for (const int size : {64, 80}) {
        TThumbListView view;
        view.resize(600, 400);
        view.SetIconSize(size);
        view.SetViewStyle(TViewStyle::vsIcon);
        view.SetRows({{"img_000123.jpg", 1, "JPG", 10}, {"img_000124.jpg", 1, "JPG", 10}});
        view.show();
        QTest::qWait(20);
        auto* icons = view.findChild<QListView*>("SLV2Icons");
        ASSERT_NE(icons, nullptr);
        const QImage shot = icons->viewport()->grab().toImage();
        const QRect first = icons->visualRect(icons->model()->index(0, 0));
        const QRect second = icons->visualRect(icons->model()->index(1, 0));
        ASSERT_EQ(first.size(), second.size());
        EXPECT_NE(shot.copy(first), shot.copy(second)) << size;
        if (size == 64)
            test::SaveScreenshot(&view, "thumbnail_captions");
    }
}

// The report's Modified column is wide enough for its dates, with the
// margins the style keeps on either side.
TEST(ThumbListView, TheModifiedColumnShowsWholeDates)
{
    TThumbListView view;
    view.resize(300, 200);
    view.SetRows({{"a.jpg", 1, "JPG", 1700000000}, {"b.jpg", 1, "JPG", 1800000000}});
    view.show();
    QTreeView* report = view.ReportView();
    // The style's focus-frame margin plus one, needed on each side of the text.
    const int margin = report->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, report) + 1;
    for (int row = 0; row < 2; ++row) {
        const QString text = report->model()->index(row, 3).data().toString();
        EXPECT_GE(report->columnWidth(3), report->fontMetrics().horizontalAdvance(text) + 2 * margin)
            << text.toStdString();
    }
}

// Every name of the list view is whole, however short the last one (which
// sized them all), and whichever view came before.
TEST(ThumbListView, TheListViewShowsWholeNames)
{
    // The long name comes first and the short one last. Whether the report or the icon view came
    // before, each row's rectangle in the list view must be at least as wide as its text.
    for (const TViewStyle before : {TViewStyle::vsReport, TViewStyle::vsIcon}) {
        TThumbListView view;
        view.resize(600, 400);
        view.SetRows({{"IMG_20240101_holiday_at_the_beach.jpg", 1, "JPG", 10}, {"a.jpg", 1, "JPG", 10}});
        view.SetViewStyle(before);
        view.show();
        QTest::qWait(20);
        view.SetViewStyle(TViewStyle::vsList);
        QTest::qWait(20);
        auto* list = view.findChild<QListView*>("SLV2Icons");
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const int text = list->fontMetrics().horizontalAdvance(index.data().toString());
            EXPECT_GE(list->visualRect(index).width(), text) << index.data().toString().toStdString();
        }
    }
}

TEST(ThumbListView, CaptionsWrapOverThreeLinesAndElideTheirMiddle)
{
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const int width = 68;
    // At 68 px and at most three lines, a short name comes back unchanged. A long one fills three
    // lines within the width, starts at its beginning, ends with ".jpg" and has an ellipsis
    // (U+2026) in its last line.
    EXPECT_EQ(WrapCaption("a.jpg", font, width, 3), "a.jpg");
    const QString long_name = "holiday_at_the_beach_in_the_summer_of_2019_day_three_0042.jpg";
    const QStringList lines = WrapCaption(long_name, font, width, 3).split(QChar::LineSeparator);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    EXPECT_TRUE(lines[0].startsWith("holiday"));
    EXPECT_TRUE(lines[2].endsWith(".jpg")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QChar(0x2026)));
    // "two words" fits within its own width plus one, so "here" moves to the next line.
    const QStringList words = WrapCaption("two words here", font, metrics.horizontalAdvance("two words") + 1, 3)
                                  .split(QChar::LineSeparator);
    EXPECT_EQ(words, (QStringList{"two words", "here"}));
    // A name breaks before its extension's dot, never inside the extension.
    const int tight = metrics.horizontalAdvance("img_0000.j") + 1;
    EXPECT_EQ(WrapCaption("img_0000.jpg", font, tight, 3).split(QChar::LineSeparator),
              (QStringList{"img_0000", ".jpg"}));
    EXPECT_EQ(WrapCaption("my photo.jpeg", font, metrics.horizontalAdvance("my photo.jp") + 1, 3)
                  .split(QChar::LineSeparator),
              (QStringList{"my photo", ".jpeg"}));
}

TEST(ThumbListView, ASortKeepsHandlesAndSelectionOnTheirRows)
{
    TThumbListView view;
    view.SetRows({{"b.jpg", 3, "JPG", 20}, {"a.jpg", 1, "JPG", 30}, {"c.jpg", 2, "JPG", 10}});
    // ItemHandles returns persistent indexes, taken before sorting so that they follow their rows.
    const std::vector<QPersistentModelIndex> handles = view.ItemHandles();
    view.Select(0);
    view.SortRows(0, true);
    ASSERT_EQ(view.Row(0).Name, "a.jpg");
    QImage cell(8, 8, QImage::Format_BGR888);
    cell.fill(Qt::red);
    // handles[0] was "b.jpg", which the ascending name sort moved to row 1. The thumbnail and the
    // selection both land there, and row 0 stays without a thumbnail.
    view.SetThumbnail(handles[0], cell); // made for "b.jpg" before the sort
    EXPECT_EQ(view.Thumbnail(1), cell);
    EXPECT_TRUE(view.Thumbnail(0).isNull());
    EXPECT_EQ(view.SelectedIndexes(), std::vector<int>{1});

    // Sorting column 1 descending orders its numbers 3, 2, 1, giving b, c, a, so b's thumbnail is
    // back at row 0.
    view.SortRows(1, false);
    EXPECT_EQ(view.Row(0).Name, "b.jpg");
    EXPECT_EQ(view.Row(2).Name, "a.jpg");
    EXPECT_EQ(view.Thumbnail(0), cell);
}

} // namespace
} // namespace lumeno
