/*
 * Drives the viewer's main window through ShowFile, selection, zoom, copy, listing, drag and open
 * requests. It checks the visible viewer control and its size, the status bar panels, the loader's
 * state, load count and read-ahead, the lamp ALed1 and the collected error texts. ShowFileTest
 * adds three helpers to MainWindowTest: Status reads one status bar panel, Show asks the form for
 * a file in the fixture's picture folder, and SetPanel fixes the right-hand panel's size. Show and
 * SetPanel both drain pending events afterwards, because showing a file finishes in queued work
 * and a check made earlier would see the old state.
 */
#include "app/common/list_drag.h"
#include "app/desktop/dde_handler.h"
#include "app/viewer/main_window_desktop_links.h"
#include "app/viewer/picture_box.h"
#include "controls/media/aled.h"
#include "controls/media/dcavi_play.h"
#include "controls/media/gif_image.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/format_date_time.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "main_window_fixture.h"
#include "support/avi_clip.h"
#include "support/fifo_guard.h"
#include "support/metafile_builder.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace lumeno::test {
namespace {

class ShowFileTest : public MainWindowTest {
protected:
    // Panels are indexed by TForm1's sp constants; spPicture holds a space, the file name, two
    // spaces and the natural size in parentheses.
    std::string Status(int panel) { return Form1()->SB1->Panels()[panel].Text(); }
    void Show(const std::string& name)
    {
        Form1()->ShowFile(pics_.File(name));
        Drain();
    }
    void SetPanel(int w, int h)
    {
        // A fixed size bounds the fit. In the still-picture cases below, a fitted picture is 8
        // pixels narrower than the panel with its proportions kept: 640 x 480 in a 400-wide panel
        // gives 392 x 294.
        Form1()->RightMain->setFixedSize(w, h);
        Drain();
    }
};

TEST_F(ShowFileTest, AJpegIsShownInTheViewControlWithItsSizes)
{
    Picture("photo.jpg", 640, 480, "JPEG");
    TForm1& form = Open();
    SetPanel(800, 600);
    Show("photo.jpg");
    EXPECT_TRUE(form.PGImage1->isVisible());
    EXPECT_FALSE(form.GIFImage1->isVisible());
    EXPECT_EQ(Status(TForm1::spPicture), " photo.jpg  (640 x 480)");
    EXPECT_EQ(form.PGImage1->size(), QSize(640, 480));
    EXPECT_FALSE(form.ALed1->Value());
    // Larger than the panel: fitted.
    SetPanel(400, 300);
    Show("photo.jpg");
    EXPECT_EQ(form.PGImage1->size(), QSize(392, 294));
    // A long extension is named by its first three letters.
    std::filesystem::copy_file(pics_.File("photo.jpg"), pics_.File("x.jpeg"));
    // The same JPEG under a four-letter extension is still classed and shown as a still picture.
    Show("x.jpeg");
    EXPECT_EQ(form.Loader().Kind(), TShowKind::Still);
    EXPECT_TRUE(form.PGImage1->isVisible());
    EXPECT_TRUE(Texts().empty());
}

// A large JPEG shown fitted is read at the panel's size; whatever uses the
// picture itself (a copy to the clipboard) gets the whole picture, read on a
// worker with the lamp lit, which then takes the small one's place.
TEST_F(ShowFileTest, AFittedLargeJpegIsShownFromASmallDecodeAndReadWholeForACopy)
{
    // Grain makes the full decode take long enough to be caught before it ends.
    QImage photo(4000, 3200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb((x * 13 + y * 7) & 0xFF, (x * y) & 0xFF, (x ^ y) & 0xFF);
    }
    ASSERT_TRUE(photo.save(QString::fromStdString(pics_.File("big.jpg")), "JPEG"));
    TForm1& form = Open();
    SetPanel(408, 328);
    Show("big.jpg");
    // Fitted means the shown picture came from a reduced decode. A width under 2000, half of 4000,
    // shows it was scaled down, and at least 400 keeps it covering the displayed width.
    EXPECT_EQ(form.Loader().State(), TLoadFile::TState::Fitted);
    EXPECT_LT(form.PGImage1->GetPixelGraphicWidth(), 2000);
    EXPECT_GE(form.PGImage1->GetPixelGraphicWidth(), 400);
    EXPECT_EQ(Status(TForm1::spPicture), " big.jpg  (4000 x 3200)");
    EXPECT_EQ(form.PGImage1->size(), QSize(400, 320));
    EXPECT_FALSE(form.ALed1->Value());

    // Copying needs the whole picture, so it starts the full read on a worker; the lamp is lit as
    // soon as the call returns.
    MainCopyToClipboard(form);
    EXPECT_TRUE(form.ALed1->Value());
    // The copy lands only after the whole read arrives, so the clipboard is polled for up to 20
    // seconds until it holds 4000 x 3200.
    EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::clipboard()->image().size() == QSize(4000, 3200); },
                                20000));
    // The handed-over whole picture now backs PGImage1 and the state is Whole, yet the displayed
    // size stays 400 x 320.
    EXPECT_EQ(form.Loader().State(), TLoadFile::TState::Whole);
    EXPECT_FALSE(form.ALed1->Value());
    EXPECT_EQ(form.PGImage1->GetPixelGraphicWidth(), 4000);
    EXPECT_EQ(form.PGImage1->GetPixelGraphicHeight(), 3200);
    EXPECT_EQ(form.PGImage1->size(), QSize(400, 320));
    // Zooming keeps the picture's own proportions.
    SetPanel(208, 328);
    form.FitImageToPanel();
    // In a 208-wide panel the width limits the fit: 4000 x 3200 scaled to width 200 gives height
    // 160, keeping the 5:4 ratio.
    EXPECT_EQ(form.PGImage1->size(), QSize(200, 160));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ShowFileTest, SizesAreShownInWholeKilobytesPlusOne)
{
    TForm1& form = Open();
    // The size panel shows bytes / 1024 + 1: 1 byte gives 0 + 1 = 1K, and 1024 bytes give 1 + 1 =
    // 2K.
    for (auto [bytes, text] : {std::pair<int, const char*>{1, "1K"}, {1024, "2K"}}) {
        std::ofstream(pics_.File("n.dat"), std::ios::binary) << std::string(std::size_t(bytes), 'x');
        Show("n.dat");
        EXPECT_EQ(Status(TForm1::spSize), text);
    }
    // Neither is a picture.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error reading image file: Unknown file format",
                                                 "Error reading image file: Unknown file format"}));
    EXPECT_FALSE(form.ALed1->Value());
}

TEST_F(ShowFileTest, ACorruptFileSaysSoAndShowsNothing)
{
    // The PNG signature followed by junk makes the decoder start on a PNG and then run out of
    // data.
    std::ofstream(pics_.File("bad.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
    TForm1& form = Open();
    Show("bad.png");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error reading image file: PNG: Unexpected end of file"});
    EXPECT_FALSE(form.PGImage1->isVisible());
    EXPECT_FALSE(form.ALed1->Value());
}

TEST_F(ShowFileTest, PipesAreRefusedByEveryViewerWithoutWaiting)
{
    // start.jpg is a pipe held by FifoGuard; Released staying false is taken to mean that opening
    // it never waited.
    FifoGuard start(pics_.File("start.jpg"));
    TForm1& form = Open(start.Path());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error reading image file: Cannot open file " + start.Path() +
                                                ". It is not a plain file"});
    EXPECT_FALSE(start.Released());
    // There is one pipe per viewer kind (still, GIF, icon, metafile and clip), and each is refused
    // without blocking.
    for (const char* name : {"p.png", "p.gif", "p.ico", "p.wmf", "p.avi"}) {
        FifoGuard pipe(pics_.File(name));
        Show(name);
        EXPECT_FALSE(pipe.Released()) << name << " waited in open()";
    }
    EXPECT_EQ(Texts().size(), 6u);
    EXPECT_FALSE(form.ALed1->Value());
}

TEST_F(ShowFileTest, QuickRequestsCollapseIntoOneLoadOfTheLast)
{
    Picture("a.png", 10, 10);
    Picture("b.png", 20, 10);
    Picture("c.png", 30, 10);
    TForm1& form = Open();
    const int before = form.Loader().LoadCount();
    form.ShowFile(pics_.File("a.png"));
    form.ShowFile(pics_.File("b.png"));
    form.ShowFile(pics_.File("c.png"));
    Drain();
    // All three requests come before any drain, so only the last, c.png, is loaded and the count
    // grows by exactly one.
    EXPECT_EQ(form.Loader().LoadCount(), before + 1);
    EXPECT_EQ(Status(TForm1::spPicture), " c.png  (30 x 10)");
}

TEST_F(ShowFileTest, CopyingAMetafileOrAnIconTakesThePictureNotTheViewer)
{
    // A placeable header followed by the body TWMFBuilder builds; the file is reported as 96 x 48
    // and is fitted into a 40 x 40 panel at 32 x 16.
    TBytes wmf = PlaceableHeader(0, 0, 1440, 720, 1440);
    const TBytes body = TWMFBuilder().Build(0);
    wmf.insert(wmf.end(), body.begin(), body.end());
    WriteFileBytes(pics_.File("shape.wmf"), {wmf.begin(), wmf.end()});
    Picture("icon.ico", 48, 48, "ICO");
    TForm1& form = Open();
    SetPanel(40, 40);

    Show("shape.wmf");
    ASSERT_EQ(form.Image1->size(), QSize(32, 16));
    form.Command("Copy1")->trigger();
    // The clipboard gets the metafile at its own 96 x 48, not the 32 x 16 the control shows.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(96, 48));

    Show("icon.ico");
    ASSERT_EQ(form.Image1->size(), QSize(32, 32));
    form.Command("Copy1")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(48, 48));
    // The centre pixel has the colour the written icon is expected to hold, so the icon's own
    // pixels were copied at 48 x 48.
    EXPECT_EQ(copied.pixelColor(24, 24), QColor(Qt::darkCyan));
}

TEST_F(ShowFileTest, MetafilesGifsAndClipsUseTheirOwnViewers)
{
    TBytes wmf = PlaceableHeader(0, 0, 1440, 720, 1440);
    const TBytes body = TWMFBuilder().Build(0);
    wmf.insert(wmf.end(), body.begin(), body.end());
    WriteFileBytes(pics_.File("shape.wmf"), {wmf.begin(), wmf.end()});
    AviClip clip;
    clip.Width = 320;
    clip.Height = 240;
    clip.Write(pics_.File("clip.avi"));
    TForm1& form = Open();
    SetPanel(100, 100);

    Show("shape.wmf");
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_EQ(Status(TForm1::spPicture), " shape.wmf  (96 x 48)");
    // 96 x 48 fitted to a 100-wide panel becomes 92 x 46, still twice as wide as tall.
    EXPECT_EQ(form.Image1->size(), QSize(92, 46));

    Picture("icon.ico", 16, 16, "ICO");
    Show("icon.ico");
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_EQ(Status(TForm1::spPicture), " icon.ico  (16 x 16)");

    Show("clip.avi");
    EXPECT_TRUE(form.AVIPlay1->isVisible());
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_EQ(form.AVIPlay1->size(), QSize(145, 109));
    EXPECT_EQ(Status(TForm1::spPicture), " clip.avi  (320 x 240)");
    EXPECT_FALSE(form.Command("Convert1")->isEnabled());

    // The GIF part runs only where ImageMagick's convert exists; two frames with -loop 0 make an
    // endlessly looping animation.
    if (HaveTool("convert")) {
        ASSERT_EQ(test::Run("convert -size 8x6 xc:red xc:blue -loop 0 " + pics_.File("anim.gif")), 0);
        Show("anim.gif");
        EXPECT_TRUE(form.GIFImage1->isVisible());
        EXPECT_TRUE(form.GIFImage1->Animate());
        EXPECT_FALSE(form.AVIPlay1->isVisible());
        EXPECT_EQ(Status(TForm1::spPicture), " anim.gif  (8 x 6)");
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ShowFileTest, AutoZoomFitsAndReleasingItShowsTheNaturalSize)
{
    Picture("a.png", 50, 25);
    TForm1& form = Open();
    SetPanel(208, 208);
    Select({"a.png"});
    Drain();
    EXPECT_EQ(form.PGImage1->size(), QSize(50, 25));
    form.AutoZoom->click();
    // In the 208 x 208 panel the 50 x 25 picture first keeps its size; auto zoom enlarges it to
    // width 200, and the 2:1 ratio gives 100.
    EXPECT_EQ(form.PGImage1->size(), QSize(200, 100));
    form.AutoZoom->click();
    Drain();
    EXPECT_EQ(form.PGImage1->size(), QSize(50, 25));
    // Nothing selected: releasing does nothing.
    form.SLV1->clearSelection();
    form.ZoomOut1Click();
    EXPECT_FALSE(form.Loader().Pending());
}

TEST_F(ShowFileTest, ListsTheFolderByMaskAndSortsByEachColumn)
{
    // The FileTypes flags are stored before Open; with these flags the listing shows a.jpg and
    // c.bmp but not b.png.
    Store("FileTypes", "111111");
    Picture("b.png");
    Picture("c.bmp", 300, 300, "BMP");
    Picture("a.jpg", 10, 10, "JPEG");
    std::ofstream(pics_.File(".hidden.jpg")) << "x";
    std::ofstream(pics_.File("notes")) << "x";
    TForm1& form = Open();
    // Neither the dot file nor notes is listed, and the mask leaves b.png out.
    EXPECT_EQ(Captions(), (QStringList{"a.jpg", "c.bmp"}));
    EXPECT_EQ(Status(TForm1::spCount), "2 files");
    // Column 2 holds the upper-case extension and column 3 the modification time in the "c" date
    // format.
    EXPECT_EQ(RowText(*form.SLV1, 1, 2), "BMP");
    EXPECT_EQ(RowText(*form.SLV1, 1, 3).toStdString(),
              FormatDateTime("c", QFileInfo(QString::fromStdString(pics_.File("c.bmp"))).lastModified()));

    form.Command("ViewAllFiles1")->trigger();
    Drain();
    // View All Files drops the mask and marks the name column header with (All).
    EXPECT_EQ(form.SLV1->model()->headerData(0, Qt::Horizontal).toString(), "Name (All)");
    EXPECT_EQ(Captions(), (QStringList{"a.jpg", "b.png", "c.bmp", "notes"}));
    // Size: the 300 x 300 bitmap is the largest.
    form.SLV1ColumnClick(1);
    EXPECT_EQ(Captions().last(), "c.bmp");
    form.SLV1ColumnClick(1);
    EXPECT_FALSE(form.SortAscending());
    EXPECT_EQ(Captions().first(), "c.bmp");
    form.SLV1ColumnClick(2);
    EXPECT_EQ(Captions(), (QStringList{"c.bmp", "a.jpg", "notes", "b.png"}));
    form.Update1Click();
    EXPECT_EQ(form.SortColumn(), 0);

    Store("FileTypes", "0000000000");
    form.Command("ViewAllFiles1")->trigger();
    form.BuildFileMask();
    form.Update1Click();
    Drain();
    EXPECT_TRUE(Captions().isEmpty());
    // After triggering ViewAllFiles1 again and rebuilding the mask from all-zero flags, the
    // refreshed list is empty.
    EXPECT_EQ(Status(TForm1::spCount), "0 files");
}

TEST_F(ShowFileTest, SelectingShowsOnceAndTheSameNameInAnotherFolderAgain)
{
    Picture("a.png", 10, 10);
    Picture("b.png", 12, 10);
    TForm1& form = Open();
    Select({"a.png"});
    const int loads = form.Loader().LoadCount();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(form.Command("Copy1")->isVisible());
    Select({});
    EXPECT_FALSE(form.Command("Copy1")->isVisible());
    Select({"a.png"});
    EXPECT_EQ(form.Loader().LoadCount(), loads);

    TempDir other;
    QImage(40, 10, QImage::Format_RGB32).save(QString::fromStdString(other.File("a.png")));
    form.FillFileList(form.SLV1, other.Path().string(), form.SB1, form.FileMask());
    form.BookmarkClick(other.Path().string());
    Drain();
    Select({"a.png"});
    // The same name in another folder is another file, so it is loaded again and shows that file's
    // 40 x 10.
    EXPECT_EQ(form.Loader().LoadCount(), loads + 1);
    EXPECT_EQ(Status(TForm1::spPicture), " a.png  (40 x 10)");
}

// At start the file after the one shown is read ahead once the folder is
// listed, and a click on the shown file's row reads nothing and keeps that
// read-ahead until the file itself changes, even when a copy keeps its size
// and time.
TEST_F(ShowFileTest, TheFileAfterTheStartFileIsReadAheadAndItsRowShowsWithoutARead)
{
    Picture("a.bmp", 10, 10, "BMP");
    Picture("b.bmp", 12, 10, "BMP");
    Picture("c.bmp", 14, 10, "BMP");
    const std::string shown = pics_.File("b.bmp");
    TForm1& form = Open(shown);
    ASSERT_EQ(form.CurrentFile(), shown);
    // AheadPath gives the file read ahead: c.bmp, the row after b.bmp.
    EXPECT_EQ(AheadPath(form), pics_.File("c.bmp"));

    // A mark in the picture shown tells whether it was read again.
    form.PGImage1->GetPixelGraphic()->GetScanLine(0)[0] = 0x5A;
    Select({"b.bmp"});
    // The mark survives, so clicking the shown file's row reused the picture already held.
    EXPECT_EQ(form.PGImage1->GetPixelGraphic()->GetScanLine(0)[0], 0x5A);
    EXPECT_EQ(AheadPath(form), pics_.File("c.bmp"));
    EXPECT_EQ(Status(TForm1::spPicture), " b.bmp  (12 x 10)");
    EXPECT_TRUE(form.SB1->updatesEnabled());

    RewriteKeepingSizeAndTimes(shown);
    form.ShowFile(shown);
    Drain();
    // Rewriting with the same size and times still counts as a change, so showing the file again
    // reads it and the mark is gone.
    EXPECT_NE(form.PGImage1->GetPixelGraphic()->GetScanLine(0)[0], 0x5A);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ShowFileTest, ItemsAreTakenFromTheListedFolderWhileTheTreeMovesOn)
{
    Store("Confirm Deletions", "0");
    Picture("a.png", 10, 10);
    TempDir other;
    QImage(40, 10, QImage::Format_RGB32).save(QString::fromStdString(other.File("a.png")));
    TForm1& form = Open();
    // The tree reports its new folder only after a delay; the list shows the old one meanwhile.
    form.FillFileList(form.SLV1, other.Path().string(), form.SB1, form.FileMask());
    Drain();
    // Folder() still names the fixture's folder, yet selecting a.png and deleting it act on other,
    // the folder the list was filled from.
    ASSERT_EQ(form.Folder(), pics_.Path().string());
    Select({"a.png"});
    EXPECT_EQ(Status(TForm1::spPicture), " a.png  (40 x 10)");
    form.DeleteFile1Click();
    EXPECT_FALSE(std::filesystem::exists(other.File("a.png")));
    EXPECT_TRUE(std::filesystem::exists(pics_.File("a.png")));
}

TEST_F(ShowFileTest, ADragCarriesFolderCaptionsAndTheListsTag)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    std::unique_ptr<QMimeData> data(
        form.SLV1->model()->mimeData({form.SLV1->model()->index(1, 0), form.SLV1->model()->index(0, 0)}));
    const auto drag = DecodeListDrag(data.get());
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Folder, pics_.Path().string());
    EXPECT_EQ(drag->Names, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(drag->Tag, 1);
}

TEST_F(ShowFileTest, OpenRequestsShowTheLastFile)
{
    Picture("a.png", 10, 10);
    Picture("b.png", 10, 10);
    TForm1& form = Open();
    // With two open macros in one call, the last one, a.png, is the file shown.
    form.LumenoDdeServerExecuteMacro({OpenMacro(pics_.File("b.png")), OpenMacro(pics_.File("a.png"))});
    Drain();
    EXPECT_EQ(form.CurrentFile(), pics_.File("a.png"));
    form.LumenoDdeServerExecuteMacro({});
    EXPECT_EQ(form.CurrentFile(), pics_.File("a.png"));
}

} // namespace
} // namespace lumeno::test
