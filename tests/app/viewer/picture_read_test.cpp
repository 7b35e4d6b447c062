#include "app/viewer/picture_read.h"
#include "imagelib/memory_budget.h"
#include "imagelib/pg_startup_qt.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/pixel_memory.h"
#include "support/background_budget.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QThread>

#include <filesystem>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

class PictureReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PGStartupAllFormats(); }

    // A JPEG that takes a worker well over a tenth of a second to decode.
    std::string LargeJpeg()
    {
        TPixelGraphic picture;
        picture.SetDimensions(6000, 4000, pf24Bit);
        for (int y = 0; y < picture.GetHeight(); ++y) {
            std::uint8_t* row = picture.GetScanLine(y);
            for (int x = 0; x < picture.GetWidth() * 3; ++x)
                row[x] = static_cast<std::uint8_t>((x * 7) ^ (y * 3));
        }
        const std::string path = files_.File("large.jpg");
        picture.SaveToFile(path);
        return path;
    }

    std::string Picture(const std::string& Name, int W, int H)
    {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(files_.File(Name))));
        return files_.File(Name);
    }

    static int Threads()
    {
        return int(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
    }

    TempDir files_;
};

// The window that owns a read may go (at exit: with the image library and
// the application after it) while the worker decodes; the worker is stopped
// and gone by then, and its picture is never announced.
TEST_F(PictureReadTest, EndingAReadStopsItsWorker)
{
    const std::string path = LargeJpeg();
    const int threads = Threads();
    bool announced = false;
    QElapsedTimer ending;
    {
        TPictureRead read(path, QSize(), 0xFFFFFF, 0, [&] { announced = true; });
        QThread::msleep(20);
        ending.start();
    }
    EXPECT_LT(ending.elapsed(), 1000);
    EXPECT_EQ(Threads(), threads);
    QCoreApplication::processEvents();
    EXPECT_FALSE(announced);
}

// Without a panel the picture is read whole, and announced on the main thread.
TEST_F(PictureReadTest, AWholeReadIsHandedOverAndAnnounced)
{
    const std::string path = LargeJpeg();
    bool announced = false;
    TPictureRead read(path, QSize(), 0xFFFFFF, 0, [&] { announced = true; });
    EXPECT_EQ(read.Path(), path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced; }, 20000));
    EXPECT_TRUE(read.Ready(FileStampOf(path)));
    const TPicture picture = read.Take(FileStampOf(path));
    ASSERT_TRUE(picture.Image);
    EXPECT_EQ(picture.Image->GetWidth(), 6000);
    EXPECT_EQ(picture.Image->GetHeight(), 4000);
    EXPECT_EQ(picture.Full, QSize(6000, 4000));
}

// A JPEG a panel shows at half its size or less is decoded at a scale that
// covers the panel, once; one shown larger, another format and a missing
// file are read whole or not at all.
TEST_F(PictureReadTest, APictureIsDecodedAtTheSizeThePanelShowsItWhereTheFormatAllows)
{
    struct TRow {
        const char* Name;
        QSize Size;
        QSize MinImage, MaxImage;
    } rows[] = {
        {"big.jpg", {1600, 1200}, {392, 294}, {799, 599}},
        // Shown at more than half its size.
        {"small.jpg", {500, 400}, {500, 400}, {500, 400}},
        {"big.png", {1600, 1200}, {1600, 1200}, {1600, 1200}},
    };
    for (const TRow& row : rows) {
        const std::string path = Picture(row.Name, row.Size.width(), row.Size.height());
        TPictureRead read(path, QSize(400, 300), 0);
        TPicture picture = read.Take(FileStampOf(path));
        ASSERT_TRUE(picture.Image) << row.Name;
        EXPECT_EQ(picture.Full, row.Size) << row.Name;
        EXPECT_GE(picture.Image->GetWidth(), row.MinImage.width()) << row.Name;
        EXPECT_GE(picture.Image->GetHeight(), row.MinImage.height()) << row.Name;
        EXPECT_LE(picture.Image->GetWidth(), row.MaxImage.width()) << row.Name;
        EXPECT_LE(picture.Image->GetHeight(), row.MaxImage.height()) << row.Name;
        // It is handed over once.
        EXPECT_FALSE(read.Take(FileStampOf(path)).Image) << row.Name;
    }
    const std::string missing = files_.File("missing.jpg");
    EXPECT_FALSE(TPictureRead(missing, QSize(400, 300), 0).Take(FileStampOf(missing)).Image);
}

// What a read holds is bounded: a picture over the bound, as a decoder that
// cannot scale gives it, is reduced to the size the panel shows.
TEST_F(PictureReadTest, APictureOverTheBoundIsReducedToTheSizeShown)
{
    const std::string path = Picture("square.bmp", 1000, 1000); // 3 MB of pixels
    struct TRow {
        std::int64_t MaxBytes;
        QSize Image;
    } rows[] = {{1 << 20, {300, 300}}, {4 << 20, {1000, 1000}}, {0, {1000, 1000}}};
    for (const TRow& row : rows) {
        TPicture picture = TPictureRead(path, QSize(408, 308), 0, row.MaxBytes).Take(FileStampOf(path));
        ASSERT_TRUE(picture.Image) << row.MaxBytes;
        EXPECT_EQ(QSize(picture.Image->GetWidth(), picture.Image->GetHeight()), row.Image) << row.MaxBytes;
        EXPECT_EQ(picture.Full, QSize(1000, 1000)) << row.MaxBytes;
    }
}

// A file changed after it was read is not handed over.
TEST_F(PictureReadTest, AFileChangedSinceTheReadIsNotHandedOver)
{
    const std::string path = Picture("big.jpg", 1600, 1200);
    const TFileStamp before = FileStampOf(path);
    TPictureRead read(path, QSize(400, 300), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.Ready(before); }, 20000));
    Picture("big.jpg", 1600, 1201);
    EXPECT_FALSE(read.Ready(FileStampOf(path)));
    EXPECT_FALSE(read.Take(FileStampOf(path)).Image);
}

// A read shares the thumbnail workers' memory budget: a picture that would
// pass it waits for room, the wait ends with the read, and a picture larger
// than the whole budget is not read.
TEST_F(PictureReadTest, AReadWaitsForRoomInTheSharedBudget)
{
    const std::string path = files_.File("mid.bmp");
    TPixelGraphic picture;
    picture.SetDimensions(1000, 1000, pf24Bit); // 3 MB of pixels
    picture.SaveToFile(path);
    const TFileStamp stamp = FileStampOf(path);
    const TBackgroundBudget budget(4 << 20);
    const TMemoryBudgetScope elsewhere(BackgroundMemoryBudget());
    TPixelMemory held = AllocatePixelMemory(2 << 20);
    {
        TPictureRead read(path, QSize(), 0xFFFFFF);
        QThread::msleep(200);
        EXPECT_FALSE(read.Ready(stamp));
        held.reset();
        const TPicture read_ = read.Take(stamp);
        ASSERT_TRUE(read_.Image);
        EXPECT_EQ(read_.Image->GetWidth(), 1000);
    }

    held = AllocatePixelMemory(2 << 20);
    QElapsedTimer ending;
    ending.start();
    {
        TPictureRead waiting(path, QSize(), 0xFFFFFF);
        QThread::msleep(100);
    }
    EXPECT_LT(ending.elapsed(), 1000);

    held.reset();
    BackgroundMemoryBudget().SetCapacity(2 << 20);
    EXPECT_FALSE(TPictureRead(path, QSize(), 0xFFFFFF).Take(stamp).Image);
}

} // namespace
} // namespace lumeno::test
