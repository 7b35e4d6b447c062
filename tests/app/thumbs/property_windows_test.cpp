/*
 * Drives the file properties, EXIF and full-image windows, and the functions behind them, with
 * files written into a fresh temporary directory for each test. Property texts are checked for a
 * picture, an unknown type, a missing path, a large picture, a 16-bit TIFF and a name that is no
 * UTF-8. The EXIF tests build little-endian TIFFs by hand and cover the value cut, named pipes and
 * the deferred refresh. Shown windows are left a short wait to paint and then saved as
 * screenshots.
 */
#include "app/thumbs/exif_form.h"
#include "app/thumbs/exif_reader.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/file_properties.h"
#include "app/thumbs/glimpset_form.h"
#include "controls/shell/format_date_time.h"
#include "imagelib/pg_startup.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/asking_window.h"
#include "screenshot.h"
#include "support/fifo_guard.h"
#include "support/test_env.h"
#include "thumb_files.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace lumeno {
namespace {

// PGStartup runs once before the suite's first test.
class PropertyWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PGStartup(); }
    test::TempDir dir;
};

TEST_F(PropertyWindows, PropertiesOfAPictureAnUnknownFileAndAVanishedOne)
{
    const std::string picture = dir.File("pic.bmp");
    test::WriteSolidImage(picture, 200, 100, 0x808080);
    const TFileProperties props = ReadFileProperties(picture);
    EXPECT_TRUE(props.InfoRead);
    EXPECT_TRUE(props.Preview);
    EXPECT_EQ(props.Width, "200");
    EXPECT_EQ(props.Height, "100");
    EXPECT_EQ(props.BitsPerPixel, "24");
    // The size text is whole kilobytes plus one, so the 3000-byte file below gives 3000 / 1024 + 1
    // = 3K.
    EXPECT_EQ(props.FileSize, std::to_string(std::filesystem::file_size(picture) / 1024 + 1) + "K");
    const QDateTime modified = QFileInfo(QString::fromStdString(picture)).lastModified();
    // Short date followed by a 12-hour time, both from the file's modification time.
    EXPECT_EQ(props.Date, FormatDateTime("ddddd", modified) + FormatDateTime(" h:mm AM/PM", modified));

    const std::string unknown = dir.File("notes.xyz");
    test::WriteFileBytes(unknown, std::vector<unsigned char>(3000, 'x'));
    // An extension no reader knows gives no info, no preview, an empty type and zero counts, yet
    // still a size.
    const TFileProperties none = ReadFileProperties(unknown);
    EXPECT_FALSE(none.InfoRead);
    EXPECT_FALSE(none.Preview);
    EXPECT_EQ(none.FileSize, "3K");
    EXPECT_EQ(none.Type, "");
    EXPECT_EQ(none.Width, "0");
    EXPECT_EQ(none.GraphicCount, "0");

    // A missing path leaves date and size as empty texts.
    const TFileProperties gone = ReadFileProperties(dir.File("gone.bmp"));
    EXPECT_FALSE(gone.Exists);
    EXPECT_EQ(gone.Date, "");
    EXPECT_EQ(gone.FileSize, "");
}

TEST_F(PropertyWindows, LargeFilesGetNoPreview)
{
    const std::string big = dir.File("big.bmp");
    // At 24 bits, 1600 x 1500 pixels are 7.2 million bytes: info is still read, the preview is
    // dropped.
    test::WriteSolidImage(big, 1600, 1500, 0x404040); // 7.2 MB
    ASSERT_GE(std::filesystem::file_size(big), 7000000u);
    const TFileProperties props = ReadFileProperties(big);
    EXPECT_TRUE(props.InfoRead);
    EXPECT_FALSE(props.Preview);
}

TEST_F(PropertyWindows, GradientRunsFromDarkRedToBlack)
{
    TPixelGraphic image;
    // The colour depends only on x, the same in each row: at x 140 it is 140 - 140 * 140 div 280 =
    // 70, and at x 1 nothing is taken off since 140 div 280 is 0.
    PaintPropertiesGradient(image, 280, 3);
    EXPECT_EQ(image.GetPixelColor(0, 0), 140u);
    EXPECT_EQ(image.GetPixelColor(140, 2), 70u);
    EXPECT_EQ(image.GetPixelColor(279, 1), 1u); // 140 - 140 * 279 div 280
    EXPECT_EQ(image.GetPixelColor(1, 1), 140u);
}

TEST_F(PropertyWindows, PropertiesWindowFillsItsLabels)
{
    const std::string picture = dir.File("photo.jpg");
    test::WriteGradientImage(picture, 320, 240);
    TfrmFileProp form;
    form.FileName = picture;
    // Showing the form reads FileName into Label17, Label5 and Label6 and fills PGImage2.
    form.show();
    EXPECT_EQ(form.Label17->text().toStdString(), picture);
    EXPECT_EQ(form.Label5->text(), "320");
    EXPECT_EQ(form.Label6->text(), "240");
    EXPECT_FALSE(form.PGImage2->isHidden());
    EXPECT_FALSE(form.PGImage2->GetEmpty());
    QTest::qWait(20);
    test::SaveScreenshot(&form, "image_properties");

    form.hide();
    form.FileName = dir.File("gone.jpg");
    // Showing again re-reads the file: a missing one sets the width to 0, empties Label1 and hides
    // the preview.
    form.show();
    EXPECT_EQ(form.Label5->text(), "0");
    EXPECT_EQ(form.Label1->text(), "");
    EXPECT_TRUE(form.PGImage2->isHidden());
}

// The properties window is shared by the converter, the file mover, the album
// and the main window: it opens over the one that asks and leaves it on close.
TEST_F(PropertyWindows, ImagePropertiesOpenOverTheWindowThatAsks)
{
    const std::string picture = dir.File("photo.jpg");
    test::WriteGradientImage(picture, 32, 24);
    QWidget asker;
    asker.show();
    {
        // The scope ends before the checks, so the form keeps the parent it took while the asker
        // was registered.
        const TAskingWindow asking(&asker);
        ShowImageProperties(picture);
    }
    ASSERT_NE(frmFileProp(), nullptr);
    EXPECT_TRUE(frmFileProp()->isVisible());
    EXPECT_EQ(frmFileProp()->parentWidget(), &asker);
    EXPECT_TRUE(frmFileProp()->isWindow());
    EXPECT_EQ(frmFileProp()->windowModality(), Qt::WindowModal);
    // Rejecting detaches the form from the asker.
    frmFileProp()->reject();
    EXPECT_EQ(frmFileProp()->parentWidget(), nullptr);
}

TEST_F(PropertyWindows, ASixteenBitTiffIsDescribedThoughNotPreviewed)
{
    if (!test::HaveTool("convert-im6.q16"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::string deep = dir.File("deep.tif");
    ASSERT_EQ(test::Run("convert-im6.q16 -size 30x20 gradient:red-blue -depth 16 " + deep), 0);
    TfrmFileProp form;
    form.FileName = deep;
    form.show();
    EXPECT_EQ(form.Label2->text(), "Tagged Image File Format");
    EXPECT_EQ(form.Label5->text(), "30");
    EXPECT_EQ(form.Label6->text(), "20");
    // Three 16-bit channels make 48 bits per pixel; the file is described while PGImage2 stays
    // hidden.
    EXPECT_EQ(form.Label8->text(), "48");
    EXPECT_TRUE(form.PGImage2->isHidden());
}

TEST(GlimpsetSize, PictureOrViewButNeverPastTheScreen)
{
    const QSize screen(1024, 768);
    // The picture is held to the view size, 4 is added each way, and the screen caps the result:
    // 200 x 100 gives 204 x 104, and 1022 + 4 wide is held to 1024.
    EXPECT_EQ(GlimpsetClientSize({200, 100}, kGlimpsetViewSize, screen), QSize(204, 104));
    EXPECT_EQ(GlimpsetClientSize({2000, 3000}, kGlimpsetViewSize, screen), QSize(644, 484));
    EXPECT_EQ(GlimpsetClientSize({1022, 700}, kGlimpsetViewSize, screen), QSize(1024, 704));
    // A view larger than the screen leaves the screen size itself.
    EXPECT_EQ(GlimpsetClientSize({2000, 3000}, {1200, 900}, screen), screen);
}

TEST_F(PropertyWindows, FullImageWindowShowsTheFileAndFreesItself)
{
    const std::string picture = dir.File("view.png");
    test::WriteGradientImage(picture, 200, 100);
    // A QPointer turns null once the window deletes itself after close; a missing file gives
    // nullptr.
    QPointer<TfrmGlimpset> window = ShowGlimpset(picture, nullptr, false);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "view.png");
    EXPECT_EQ(window->size(), QSize(204, 104));
    QTest::qWait(20);
    test::SaveScreenshot(window, "full_image");
    window->close();
    QTest::qWait(20);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ShowGlimpset(dir.File("missing.png"), nullptr, false), nullptr);
}

// A name that is no UTF-8 is read by its bytes: the file's size and times
// are its own, and its name is shown as text.
TEST_F(PropertyWindows, AFileWhoseNameIsNoUtf8IsDescribedAsItself)
{
    const std::string plain = dir.File("plain.bmp");
    const std::string odd = dir.File("caf\xe9.bmp");
    test::WriteSolidImage(plain, 200, 100, 0x808080);
    test::WriteSolidImage(odd, 200, 100, 0x808080);
    // Same modification times make the date texts and the EXIF dates, which fall back to file
    // times, comparable.
    std::filesystem::last_write_time(odd, std::filesystem::last_write_time(plain));
    const TFileProperties props = ReadFileProperties(odd);
    EXPECT_TRUE(props.Exists);
    EXPECT_EQ(props.FileSize, ReadFileProperties(plain).FileSize);
    EXPECT_EQ(props.Date, ReadFileProperties(plain).Date);
    EXPECT_EQ(TfrmEXIF::GetExifDateTime(odd), TfrmEXIF::GetExifDateTime(plain));
    QPointer<TfrmGlimpset> window = ShowGlimpset(odd, nullptr, false);
    ASSERT_TRUE(window);
    // The byte 0xE9 alone is no valid UTF-8 and shows as U+FFFD in the title.
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("caf\uFFFD.bmp"));
    window->close();
}

TEST_F(PropertyWindows, ExifWindowListsTagsAndFallsBackToTheFileTime)
{
    // "II*", one directory: Make "Nikon", DateTime.
    std::vector<unsigned char> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
    // Appends one 12-byte little-endian entry; value fills only its low two bytes, enough for
    // offsets 38 and 44.
    const auto entry = [&](int tag, int type, int count, int value) {
        for (int v : {tag & 0xFF, tag >> 8, type, 0, count, 0, 0, 0, value & 0xFF, value >> 8, 0, 0})
            tiff.push_back(static_cast<unsigned char>(v));
    };
    // Data follows the header, count and two entries at 8 + 2 + 24 + 4 = 38: the 6-byte Make text,
    // then the date at 44.
    entry(271, 2, 6, 38);
    entry(306, 2, 20, 44);
    for (int v : {0, 0, 0, 0})
        tiff.push_back(static_cast<unsigned char>(v));
    for (char c : std::string("Nikon\0", 6) + std::string("2001:02:03 04:05:06\0", 20))
        tiff.push_back(static_cast<unsigned char>(c));
    const std::string path = dir.File("camera.tif");
    test::WriteFileBytes(path, tiff);

    TfrmEXIF form;
    EXPECT_EQ(form.size(), QSize(339, 600));
    form.ShowExifData(path);
    ASSERT_EQ(form.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(form.LV1->topLevelItem(0)->text(0), "Make");
    EXPECT_EQ(form.LV1->topLevelItem(0)->text(1), "Nikon");
    // A file with a DateTime tag gives its text as is.
    EXPECT_EQ(TfrmEXIF::GetExifDateTime(path), "2001:02:03 04:05:06");
    form.show();
    QTest::qWait(20);
    test::SaveScreenshot(&form, "exif");

    const std::string plain = dir.File("plain.bmp");
    test::WriteSolidImage(plain, 4, 4, 0);
    // Without EXIF the modification time in the "c" format is returned instead.
    EXPECT_EQ(TfrmEXIF::GetExifDateTime(plain),
              FormatDateTime("c", QFileInfo(QString::fromStdString(plain)).lastModified()));
    form.ShowExifData(plain);
    // Showing a file without tags clears the rows left from the camera file.
    EXPECT_EQ(form.LV1->topLevelItemCount(), 0);
}

// "II*", one directory of Rows entries, each an Undefined value of Count
// bytes at the same block: a small file with very long value texts.
std::vector<unsigned char> LongValueTiff(int Rows, int Count)
{
    // Each entry is tag 0x927C, type 7, Count bytes at one shared block filled with the byte 7.
    std::vector<unsigned char> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put = [&](std::initializer_list<int> bytes) {
        for (int b : bytes)
            tiff.push_back(static_cast<unsigned char>(b));
    };
    put({Rows & 0xFF, Rows >> 8});
    // For 3 rows the block starts at 8 + 2 + 36 + 4 = 50; the offset is written in three bytes,
    // the count in two.
    const int block = 8 + 2 + 12 * Rows + 4;
    for (int i = 0; i < Rows; ++i)
        put({0x7C, 0x92, 7, 0, Count & 0xFF, (Count >> 8) & 0xFF, 0, 0, block & 0xFF, (block >> 8) & 0xFF,
             (block >> 16) & 0xFF, 0});
    put({0, 0, 0, 0});
    tiff.resize(tiff.size() + std::size_t(Count), 7);
    return tiff;
}

TEST_F(PropertyWindows, ExifValuesAreShownCutAndBrowsingRefreshesOnceWhenVisible)
{
    const std::string huge = dir.File("huge.tif");
    test::WriteFileBytes(huge, LongValueTiff(3, 65535));
    const std::string camera = dir.File("camera.tif");
    test::WriteFileBytes(camera, LongValueTiff(1, 5));

    TfrmEXIF form;
    form.ShowExifData(huge);
    ASSERT_EQ(form.LV1->topLevelItemCount(), 3);
    const QString shown = form.LV1->topLevelItem(0)->text(1);
    // 65535 bytes are listed as "7," repeats and cut to kExifMaxValueChars characters plus the
    // ellipsis.
    EXPECT_EQ(shown.size(), qsizetype(kExifMaxValueChars + 1));
    EXPECT_TRUE(shown.startsWith("7,7,7,"));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));

    {
        // A named pipe in a picture's place yields an empty list.
        test::FifoGuard pipe(dir.File("pipe.jpg"));
        form.ShowExifData(pipe.Path());
        EXPECT_EQ(form.LV1->topLevelItemCount(), 0);
        EXPECT_FALSE(pipe.Released()) << "open() waited for a writer";
        // The huge file is shown again so the refreshes below start from three rows.
        form.ShowExifData(huge);
    }

    // While hidden a refresh reads nothing, so the three rows remain even after 250 ms.
    form.RefreshExifData(camera); // hidden: nothing is read
    QTest::qWait(250);
    EXPECT_EQ(form.LV1->topLevelItemCount(), 3);

    form.show();
    // Of two quick requests only the last, the one-row camera file, ends up shown.
    form.RefreshExifData(huge);
    form.RefreshExifData(camera);
    EXPECT_EQ(form.LV1->topLevelItemCount(), 3) << "browsing waits for the selection to rest";
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.LV1->topLevelItemCount() == 1; }, 2000));
    ASSERT_EQ(form.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(form.LV1->topLevelItem(0)->text(1), "7,7,7,7,7");
}

} // namespace
} // namespace lumeno
