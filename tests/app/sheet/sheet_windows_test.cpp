/*
 * Drives the Glimpset Creator and its options window the way a user does: options, adding and
 * dropping files, generating, stopping, saving and showing. Generating and saving run on workers
 * while the test waits through the event loop, polling Building or Saving for up to 30 seconds.
 * Each test takes the two forms from their accessors and deletes them afterwards. Every message
 * box request is recorded by dialogs and read back as its text through Shown. The status bar's
 * panels are read by index to follow the build's progress and result.
 */
#include "app/common/list_drag.h"
#include "app/sheet/frm_glimpset_options.h"
#include "app/sheet/frm_thumb_edit.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "controls/kit/fc_font_combo.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "imagelib/view/pg_save_dialog.h"
#include "support/owner_recording_dialogs.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

class SheetWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PGStartup(); }
    void SetUp() override
    {
        creator = frmThumbEdit();
        options = frmGlimpsetOptions();
        ASSERT_NE(creator, nullptr);
        ASSERT_NE(options, nullptr);
    }
    void TearDown() override
    {
        delete creator;
        delete options;
    }
    // Writes a blue 24-bit picture of the given size into the temporary directory and returns its
    // path.
    std::string Picture(const std::string& name, int w, int h)
    {
        TPixelGraphic image;
        image.SetFillColor(clBlue);
        image.SetDimensions(w, h, pf24Bit);
        image.Clear();
        image.SaveToFile(dir.File(name));
        return dir.File(name);
    }
    // Generates the sheet and lets the event loop run until it is built.
    bool Generate()
    {
        creator->GenerateGlimpset1Click();
        // The build runs through the event loop, so qWaitFor keeps the loop running until Building
        // turns false. It returns false if the build has not finished after 30 seconds.
        return QTest::qWaitFor([this] { return !creator->Building(); }, 30000);
    }
    std::string Panel(int index) { return creator->StatusBar1->Panels()[index].Text(); }
    // True when the message panel's text begins with "Processing "; rfind from position 0 tests
    // only for that prefix.
    bool Processing() { return Panel(TfrmThumbEdit::spMessage).rfind("Processing ", 0) == 0; }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const TDialogRequest& request : dialogs.Shown())
            texts.push_back(request.Text);
        return texts;
    }

    test::RecordingDialogs dialogs;
    test::TempDir dir;
    TfrmThumbEdit* creator = nullptr;
    TfrmGlimpsetOptions* options = nullptr;
};

TEST_F(SheetWindowsTest, OptionsStartWithTheirDefaults)
{
    EXPECT_EQ(options->windowTitle(), "Glimpset Options");
    EXPECT_EQ(creator->windowTitle(), "Glimpset Creator");
    const TSheetOptions o = options->Options();
    EXPECT_EQ(o.Size, 96);
    EXPECT_EQ(o.Cols, 6);
    EXPECT_EQ(o.HSpace, 20);
    EXPECT_EQ(o.VSpace, 30);
    EXPECT_TRUE(o.IncFileNames);
    EXPECT_EQ(o.BGColor, clWhite);
    EXPECT_EQ(o.FontColor, clBlack);
    EXPECT_TRUE(o.AutoSharpen);
    EXPECT_EQ(o.SharpeningFactor, 50);
    EXPECT_TRUE(o.AddBorder);
    EXPECT_EQ(o.BorderColor, clRed);
    EXPECT_TRUE(o.DropShadow);
    EXPECT_FALSE(o.Bevel);
    EXPECT_EQ(o.TitleText, "Glimpset created by Lumeno");
    EXPECT_EQ(o.TitleColor, clRed);
    EXPECT_EQ(o.TitleSize, 24);
    EXPECT_EQ(o.FooterText, "");
    EXPECT_EQ(o.FooterColor, clMaroon);
    EXPECT_EQ(o.FooterSize, 8);
    EXPECT_EQ(options->eBGImage->text(), "None selected...");
    options->fcbTitle->setText("DejaVu Serif");
    // The title font is taken from the combo's text, so a name typed into it is used as it stands.
    EXPECT_EQ(options->Options().TitleFont, "DejaVu Serif"); // read by its text
    EXPECT_TRUE(options->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(creator->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SheetWindowsTest, SizeCheckSpacingMinimumAndSharpening)
{
    options->eSize->setText("25");
    options->eSizeExit();
    // 25 is under the lower limit of 30, so a box shows and the size goes back to its default of
    // 96.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid value. Enter a value between 30 and 900"});
    EXPECT_EQ(options->eSize->text(), "96");
    options->eSize->setText("900");
    options->eSizeExit();
    // 900 is the upper limit and is taken without a new box, so the count stays at 1.
    EXPECT_EQ(Shown().size(), 1u);
    QTest::keyClicks(options->eSize, "x");
    // Typing a letter leaves the text unchanged, so the field refuses non-digits as they are
    // typed.
    EXPECT_EQ(options->eSize->text(), "900");

    options->cbIncFileNames->setChecked(false);
    // Without file names the vertical spacing may go down to 5. Turning names back on raises the
    // minimum to 20, and the value 10 is pulled up to 20 with it.
    EXPECT_EQ(options->udVSpace->minimum(), 5);
    options->udVSpace->setValue(10);
    options->cbIncFileNames->setChecked(true);
    EXPECT_EQ(options->udVSpace->minimum(), 20);
    EXPECT_EQ(options->udVSpace->value(), 20);

    options->cbAutoSharpen->setChecked(false);
    // The sharpening slider is usable only while auto-sharpening is on.
    EXPECT_FALSE(options->tbSharpeningFactor->isEnabled());
    options->cbAutoSharpen->setChecked(true);
    EXPECT_TRUE(options->tbSharpeningFactor->isEnabled());
}

TEST_F(SheetWindowsTest, GeneratingNeedsFilesThenShowsSizeAndProgress)
{
    // With an empty list, generating shows the one box and builds nothing.
    creator->GenerateGlimpset1Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"You must drag some images into the listbox first!"});

    options->cbIncFileNames->setChecked(false);
    std::vector<std::string> files;
    for (int i = 0; i < 7; ++i)
        files.push_back(Picture("f" + std::to_string(i) + ".bmp", 40, 30));
    // The .avi path is not added, so 8 paths give a list of 7.
    files.push_back(dir.File("clip.avi"));
    creator->AddFiles(files);
    EXPECT_EQ(creator->ListBox1->count(), 7);
    ASSERT_TRUE(Generate());
    // Seven 40 x 30 pictures without names give the same 716 x 282 sheet as the seven-file builder
    // test.
    EXPECT_EQ(Panel(TfrmThumbEdit::spSheetSize), "Glimpset size : 716 X 282");
    const int panelWidth = creator->StatusBar1->Panels()[TfrmThumbEdit::spSheetSize].Width();
    EXPECT_GE(panelWidth, 160);
    // The size panel is at least 160 pixels and wider than its own text, so the whole size stays
    // readable.
    EXPECT_GT(panelWidth, creator->StatusBar1->TextWidth("Glimpset size : 716 X 282")) << "the size is not clipped";
    EXPECT_EQ(Panel(TfrmThumbEdit::spMessage), "Processing 7 of 7");
    ASSERT_FALSE(creator->PGImage1->GetEmpty());
    EXPECT_EQ(creator->PGImage1->GetPixelGraphicWidth(), 716);

    creator->ClearAllItems1Click();
    EXPECT_EQ(creator->ListBox1->count(), 0);
    EXPECT_TRUE(creator->PGImage1->GetEmpty());
}

TEST_F(SheetWindowsTest, TheWindowStaysLiveAndEscapeEndsTheBuildWithoutAHalfSheet)
{
    // Two hundred 1600 x 1200 pictures make the build long enough to stop partway.
    creator->AddFiles(std::vector<std::string>(200, Picture("big.bmp", 1600, 1200)));
    creator->show();
    QApplication::setActiveWindow(creator);
    creator->GenerateGlimpset1Click();
    EXPECT_TRUE(creator->Building());
    EXPECT_EQ(creator->cursor().shape(), Qt::BusyCursor);
    // Waiting for a progress message makes sure a cell is in work when Escape arrives.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Processing(); }, 30000));
    ASSERT_TRUE(creator->Building());
    QTest::keyClick(creator->ListBox1, Qt::Key_Escape);
    EXPECT_FALSE(creator->Building());
    EXPECT_EQ(Panel(TfrmThumbEdit::spMessage), "Stopped by user!");
    // After 200 ms the message must still read the same, so no cell in work was reported after the
    // stop and no half sheet was shown.
    QTest::qWait(200);
    EXPECT_EQ(Panel(TfrmThumbEdit::spMessage), "Stopped by user!") << "no cell after ESC";
    EXPECT_TRUE(creator->PGImage1->GetEmpty());
    EXPECT_EQ(creator->cursor().shape(), Qt::ArrowCursor);

    // Minimising lets it go on; hiding the creator ends it like ESC.
    creator->GenerateGlimpset1Click();
    // processEvents lets the minimise take effect; the build must still be running afterwards.
    creator->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(creator->Building());
    creator->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Processing(); }, 30000));
    // Hiding the creator ends the build at once, as Escape does, and shows no box.
    creator->hide();
    EXPECT_FALSE(creator->Building());
    QTest::qWait(100);
    EXPECT_TRUE(creator->PGImage1->GetEmpty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(SheetWindowsTest, DropsTakeTheViewableFilesOfAFileList)
{
    const std::string a = Picture("a.png", 10, 10);
    // Of the three names, notes.txt is not a viewable file, so only a.png and b.JPG are added.
    TListDrag drag{dir.Path().string(), {"a.png", "notes.txt", "b.JPG"}, 1};
    std::unique_ptr<QMimeData> data(EncodeListDrag(drag));
    EXPECT_TRUE(creator->ListDragDrop(data.get()));
    QMimeData text;
    text.setText("a.png");
    // Plain text, even when it names a file, is refused as a drop.
    EXPECT_FALSE(creator->ListDragDrop(&text));
    ASSERT_EQ(creator->ListBox1->count(), 2);
    EXPECT_EQ(creator->ListBox1->item(0)->text().toStdString(), a);
    // The view, properties and delete commands stay disabled until an item is selected.
    for (QAction* command : {creator->ViewImage1, creator->ImageProperties1, creator->DeleteSelectedItem1})
        EXPECT_FALSE(command->isEnabled());
    creator->ListBox1->item(1)->setSelected(true);
    for (QAction* command : {creator->ViewImage1, creator->ImageProperties1, creator->DeleteSelectedItem1})
        EXPECT_TRUE(command->isEnabled());
    creator->DeleteSelectedItem1Click();
    EXPECT_EQ(creator->ListBox1->count(), 1);
}

TEST_F(SheetWindowsTest, ViewImageAndPropertiesShowTheSelectedFile)
{
    const std::string a = Picture("a.bmp", 30, 20);
    creator->AddFiles({a});
    creator->ListBox1->item(0)->setSelected(true);
    creator->ViewImage1Click();
    TfrmGlimpset* shown = nullptr;
    // The picture window is found among the visible top-level widgets; when several are visible,
    // the last one found is kept.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* glimpset = qobject_cast<TfrmGlimpset*>(window); glimpset && glimpset->isVisible())
            shown = glimpset;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->PGImage1->GetPixelGraphicWidth(), 30);
    shown->close();
    creator->ImageProperties1Click();
    ASSERT_NE(frmFileProp(), nullptr);
    EXPECT_EQ(frmFileProp()->FileName, a);
    EXPECT_TRUE(frmFileProp()->isVisible());
    frmFileProp()->hide();
}

TEST_F(SheetWindowsTest, ASheetSavesThroughEveryWriterAndReadsBack)
{
    creator->AddFiles({Picture("a.bmp", 50, 40)});
    ASSERT_TRUE(Generate());
    // The same sheet is saved through each writer in turn. Each save is waited for, and the file
    // is read back to compare its size with the shown sheet.
    for (const char* ext : {"bmp", "jpg", "pbm", "pgm", "png", "ppm", "tga", "tif"}) {
        const std::string path = dir.File(std::string("sheet.") + ext);
        creator->SaveSheet(path);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !creator->Saving(); }, 30000)) << ext;
        TPixelGraphic back;
        back.LoadFromFile(path);
        EXPECT_EQ(back.GetWidth(), creator->PGImage1->GetPixelGraphicWidth()) << ext;
        EXPECT_EQ(back.GetHeight(), creator->PGImage1->GetPixelGraphicHeight()) << ext;
    }
    // Reset drops the boxes the PBM and PGM saves showed, so the count below holds only the failed
    // save's box.
    dialogs.Reset(); // the library's warnings for PBM and PGM
    // A writer that fails reports its error and leaves the old file alone.
    const std::string kept = dir.File("kept.xyz");
    test::WriteFileBytes(kept, {'o', 'l', 'd'});
    // With no writer for .xyz the save fails before any worker starts, so Saving is already false
    // afterwards.
    creator->SaveSheet(kept);
    EXPECT_FALSE(creator->Saving());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(test::ReadFileBytes(kept), (std::vector<unsigned char>{'o', 'l', 'd'}));
}

// Failures handed over by the workers, an unreadable picture while building
// and a failed save, are said in front of the creator, also while another
// window that stays on top came to the front later.
TEST_F(SheetWindowsTest, WorkersFailuresAreSaidInFrontOfTheCreator)
{
    // OwnerRecordingDialogs also records which window each box was shown for.
    test::OwnerRecordingDialogs boxes;
    test::WriteFileBytes(dir.File("broken.bmp"), {'j', 'u', 'n', 'k'});
    creator->AddFiles({Picture("a.bmp", 50, 40), dir.File("broken.bmp")});
    creator->show();
    // Another window that stays on top is brought to the front after the creator, so the test
    // shows the box's owner is not simply whichever window is active.
    QWidget other(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(Generate());
    // Of the two files, only broken.bmp fails, giving one box owned by the creator.
    ASSERT_EQ(boxes.Owners.size(), 1u);
    EXPECT_EQ(boxes.Owners[0], creator);
    // The missing directory makes the worker's save fail, which adds a second box, an error owned
    // by the creator.
    creator->SaveSheet(dir.File("missing/sheet.png"));
    ASSERT_TRUE(creator->Saving());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !creator->Saving(); }, 30000));
    ASSERT_EQ(boxes.Owners.size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].Type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Owners[1], creator);
}

// A large sheet, shown as if just built.
void ShowLargeSheet(TfrmThumbEdit& creator)
{
    // A 3000 x 2400 sheet filled with varied colours, so saving it takes long enough for the test
    // to act while the save runs.
    auto sheet = std::make_unique<TPixelGraphic>();
    sheet->SetDimensions(3000, 2400, pf24Bit);
    for (int y = 0; y < 2400; ++y)
        for (int x = 0; x < 3000; ++x)
            sheet->SetPixelColor(x, y, RGB(x * 7, y * 3, (x ^ y) & 255));
    creator.PGImage1->SetPixelGraphic(std::move(sheet));
}

// The sheet is saved on a worker. Closing the creator meanwhile waits for
// the whole file; Esc stops the save and an old file stays as it was.
TEST_F(SheetWindowsTest, ClosingWaitsForTheSaveAndEscStopsIt)
{
    ShowLargeSheet(*creator);
    creator->show();
    const std::string path = dir.File("sheet.png");
    creator->SaveSheet(path);
    ASSERT_TRUE(creator->Saving());
    EXPECT_FALSE(creator->btnSave->isEnabled());
    // Closing while saving leaves the window visible until the save has finished. Only then does
    // it close, with the whole file written and no box shown.
    creator->close();
    EXPECT_TRUE(creator->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !creator->isVisible(); }, 30000));
    TPixelGraphic back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.GetWidth(), 3000);
    EXPECT_EQ(back.GetPixelColor(2999, 2399),
              creator->PGImage1->GetPixelGraphic()->GetPixelColor(2999, 2399));
    EXPECT_TRUE(Shown().empty());

    creator->show();
    // The old bytes are written first so the test can show that the stopped save did not replace
    // them.
    test::WriteFileBytes(path, {'o', 'l', 'd'});
    creator->SaveSheet(path);
    ASSERT_TRUE(creator->Saving());
    // Escape stops the save at once, enables the save button again and reports the stop on panel
    // 1.
    creator->EscapePressed();
    EXPECT_FALSE(creator->Saving());
    EXPECT_TRUE(creator->btnSave->isEnabled());
    EXPECT_EQ(Panel(1), "Stopped by user!");
    // The short wait lets any late write by the stopped worker happen before the file is compared.
    QTest::qWait(50);
    EXPECT_EQ(test::ReadFileBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_TRUE(Shown().empty());
    creator->close();
    EXPECT_FALSE(creator->isVisible());
}

// The sheet once replaced a photo of the same name without a word.
TEST_F(SheetWindowsTest, SaveToFileAsksBeforeReplacing)
{
    creator->AddFiles({Picture("a.bmp", 50, 40)});
    ASSERT_TRUE(Generate());
    creator->btnSave->click();
    ASSERT_TRUE(creator->PGSaveDialog1->isVisible());
    // The save dialog must keep the file dialog's overwrite confirmation on, and it is rejected
    // unanswered.
    EXPECT_FALSE(creator->PGSaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
    creator->PGSaveDialog1->reject();
}

TEST_F(SheetWindowsTest, HidingTheCreatorHidesTheOptions)
{
    creator->show();
    creator->btnOptionsClick();
    EXPECT_TRUE(options->isVisible());
    // Hiding the creator must hide its options window too.
    creator->hide();
    EXPECT_FALSE(options->isVisible());
    // The keep-aspect-ratio button switches the sheet view's stretch mode to sAlwaysKAR.
    creator->sbKAR->setChecked(true);
    EXPECT_EQ(creator->PGImage1->GetStretch(), sAlwaysKAR);
}

} // namespace
} // namespace lumeno
