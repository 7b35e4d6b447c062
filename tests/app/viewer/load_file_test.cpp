#include "app/converter/frm_convert.h"
#include "app/editor/frm_acquire.h"
#include "app/viewer/main_window_fixture.h"
#include "app/viewer/main_window_links.h"
#include "controls/media/aled.h"
#include "controls/media/dcavi_play.h"
#include "controls/shell/dfs_status_bar.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <functional>

namespace lumeno::test {
namespace {

// The main viewer's current file and what is read for it: stepping through
// photos a 408 x 308 panel shows at a quarter of their size.
class LoadFileTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        delete frmAcquire();
        delete frmConvert();
        MainWindowTest::TearDown();
    }

    // p0.jpg ... p<Count-1>.jpg, 1600 x 1200, each of its own grey.
    void Photos(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            QImage image(1600, 1200, QImage::Format_RGB32);
            image.fill(QColor(40 * i, 40 * i, 40 * i));
            ASSERT_TRUE(image.save(QString::fromStdString(pics_.File(Name(i))), "JPEG"));
        }
    }
    static std::string Name(int I) { return "p" + std::to_string(I) + ".jpg"; }

    // The main window with the 408 x 308 panel, showing p0.jpg.
    TForm1& OpenAtFirstPhoto()
    {
        TForm1& form = Open();
        LinkMainWindow(form);
        form.RightMain->setFixedSize(408, 308);
        Drain();
        Select({"p0.jpg"});
        return form;
    }

    // Waits for the read-ahead, then steps on, as a user who looked at the picture.
    static void StepWhenRead(TForm1& form)
    {
        const TPictureRead* ahead = form.Loader().Ahead();
        ASSERT_NE(ahead, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ahead->Ready(FileStampOf(ahead->Path())); }, 20000));
        form.NextImageButtonClick();
        Drain();
    }

    static QSize Held(const TForm1& form)
    {
        return {form.PGImage1->GetPixelGraphicWidth(), form.PGImage1->GetPixelGraphicHeight()};
    }
    std::string Status(int panel) { return Form1()->SB1->Panels()[panel].Text(); }
};

// Each step shows the photo read ahead at the size shown, with its own size
// in the status bar, and reads the next one ahead; the last wraps to the first.
TEST_F(LoadFileTest, SteppingShowsEachPhotoReadAheadAtTheSizeShown)
{
    Photos(4);
    TForm1& form = OpenAtFirstPhoto();
    EXPECT_EQ(Held(form), QSize(400, 300));
    const struct {
        int Shown, Ahead;
    } rows[] = {{1, 2}, {2, 3}, {3, 0}, {0, 1}};
    for (const auto& row : rows) {
        StepWhenRead(form);
        const std::string shown = Name(row.Shown);
        EXPECT_EQ(form.CurrentFile(), pics_.File(shown));
        EXPECT_EQ(Status(TForm1::spPicture), " " + shown + "  (1600 x 1200)");
        EXPECT_EQ(Held(form), QSize(400, 300)) << shown;
        EXPECT_EQ(form.PGImage1->size(), QSize(400, 300)) << shown;
        EXPECT_EQ(form.Loader().State(), TLoadFile::TState::Fitted) << shown;
        EXPECT_EQ(AheadPath(form), pics_.File(Name(row.Ahead))) << shown;
        EXPECT_FALSE(form.ALed1->Value()) << shown;
    }
    EXPECT_TRUE(Texts().empty());
}

// A key held down steps on before the photo ahead is read: each showing
// waits for it, so every photo is shown in turn.
TEST_F(LoadFileTest, AHeldKeyShowsEveryPhoto)
{
    Photos(4);
    TForm1& form = OpenAtFirstPhoto();
    for (int i = 1; i < 4; ++i) {
        form.NextImageButtonClick();
        Drain();
        EXPECT_EQ(Status(TForm1::spPicture), " " + Name(i) + "  (1600 x 1200)");
        EXPECT_EQ(Held(form), QSize(400, 300)) << i;
    }
}

// Whatever uses the picture itself, or shows it larger than it was read,
// gets the whole picture after stepping to one read ahead at the size shown.
TEST_F(LoadFileTest, CommandsActOnTheWholePictureOfAPhotoReadAheadSmaller)
{
    Photos(2);
    const struct {
        const char* Command;
        std::function<void(TForm1&)> Act;
        std::function<QSize(TForm1&)> Acted;
    } rows[] = {
        {"Copy to clipboard", [](TForm1& form) { form.Command("Copy1")->trigger(); },
         [](TForm1&) { return QGuiApplication::clipboard()->image().size(); }},
        {"a larger panel",
         [](TForm1& form) {
             form.RightMain->setFixedSize(1000, 900);
             Drain();
         },
         [](TForm1& form) { return Held(form); }},
        {"Zoom In on a larger panel",
         [](TForm1& form) {
             // Nothing selected: the panel's growth alone fits nothing.
             form.SLV1->clearSelection();
             form.RightMain->setFixedSize(1000, 900);
             Drain();
             form.Command("ZoomIn1")->trigger();
         },
         [](TForm1& form) { return Held(form); }},
        {"shown again on a larger panel",
         [](TForm1& form) {
             form.SLV1->clearSelection();
             form.RightMain->setFixedSize(1700, 1300);
             Drain();
             form.ShowFile(form.CurrentFile());
         },
         [](TForm1& form) { return Held(form); }},
        {"Edit in Lumeno", [](TForm1& form) { form.Command("InLumeno1")->trigger(); },
         [](TForm1&) {
             const TPixelGraphic* image = frmAcquire() ? frmAcquire()->PGImage1->PeekPixelGraphic() : nullptr;
             return image ? QSize(image->GetWidth(), image->GetHeight()) : QSize();
         }},
        {"Convert", [](TForm1& form) { form.Command("Convert1")->trigger(); },
         [](TForm1&) {
             return frmConvert() ? QSize(frmConvert()->pgLeft->GetPixelGraphicWidth(),
                                         frmConvert()->pgLeft->GetPixelGraphicHeight())
                                 : QSize();
         }},
    };
    for (const auto& row : rows) {
        QGuiApplication::clipboard()->clear();
        TForm1& form = OpenAtFirstPhoto();
        StepWhenRead(form);
        ASSERT_EQ(Held(form), QSize(400, 300)) << row.Command;
        row.Act(form);
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.Acted(form) == QSize(1600, 1200); }, 20000))
            << row.Command;
        EXPECT_EQ(Status(TForm1::spPicture), " p1.jpg  (1600 x 1200)") << row.Command;
        EXPECT_TRUE(Texts().empty()) << row.Command;
        FreeForm1();
    }
}

// A file rewritten with the same size and times since its picture was read
// is read again, whether it is the picture shown or the one read ahead.
TEST_F(LoadFileTest, AFileRewrittenWithTheSameSizeAndTimesIsReadAgain)
{
    const struct {
        const char* Case;
        const char* Rewritten;
        std::function<void(TForm1&)> Show;
    } rows[] = {
        {"shown", "a.bmp", [this](TForm1& form) { form.ShowFile(pics_.File("a.bmp")); }},
        {"read ahead", "b.bmp",
         [](TForm1& form) {
             form.NextImageButtonClick();
             Drain();
         }},
    };
    for (const auto& row : rows) {
        Picture("a.bmp", 12, 10, "BMP");
        Picture("b.bmp", 12, 10, "BMP");
        TForm1& form = Open();
        Select({"a.bmp"});
        const TPictureRead* ahead = form.Loader().Ahead();
        ASSERT_NE(ahead, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ahead->Ready(FileStampOf(ahead->Path())); }, 20000));
        RewriteKeepingSizeAndTimes(pics_.File(row.Rewritten));
        row.Show(form);
        Drain();
        ASSERT_EQ(form.CurrentFile(), pics_.File(row.Rewritten)) << row.Case;
        EXPECT_EQ(form.PGImage1->GetPixelGraphic()->GetPixelColor(0, 0), clRed) << row.Case;
        FreeForm1();
    }
}

// What is read ahead is bounded: a picture whose reader cannot scale is
// held at the size shown when it is larger than the bound, and read whole
// for a copy.
TEST_F(LoadFileTest, AHugePictureIsReadAheadAtTheSizeShown)
{
    Picture("a.png", 10, 10);
    TPixelGraphic huge;
    huge.SetDimensions(5000, 4600, pf24Bit); // 69 MB of pixels
    huge.SaveToFile(pics_.File("b.bmp"));
    TForm1& form = Open();
    form.RightMain->setFixedSize(408, 308);
    Select({"a.png"});
    StepWhenRead(form);
    EXPECT_EQ(Status(TForm1::spPicture), " b.bmp  (5000 x 4600)");
    EXPECT_EQ(Held(form), form.PGImage1->size());
    EXPECT_LE(std::int64_t(Held(form).width()) * Held(form).height() * 3, TLoadFile::ReadAheadBytes);
    form.Command("Copy1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::clipboard()->image().size() == QSize(5000, 4600); }, 20000));
}

// The current file is the one shown last, whichever way it was asked for:
// selecting the row shown before another file shows it again, and the
// viewer is chosen by the file's type, not by the first letters of its
// extension.
TEST_F(LoadFileTest, TheRowOfAFileShownBeforeAnotherShowsItAgain)
{
    Picture("a.png", 10, 10);
    Picture("b.png", 20, 10);
    TForm1& form = Open();
    Select({"a.png"});
    form.ShowFile(pics_.File("b.png"));
    Drain();
    ASSERT_EQ(Status(TForm1::spPicture), " b.png  (20 x 10)");
    Select({});
    Select({"a.png"});
    EXPECT_EQ(Status(TForm1::spPicture), " a.png  (10 x 10)");
}

TEST_F(LoadFileTest, TheViewerIsChosenByTheFilesType)
{
    const struct {
        const char* Name;
        const char* Format;
    } rows[] = {{"a.avif", "PNG"}, {"b.jpeg", "JPEG"}};
    TForm1& form = Open();
    for (const auto& row : rows) {
        Picture(row.Name, 30, 20, row.Format);
        form.ShowFile(pics_.File(row.Name));
        Drain();
        EXPECT_TRUE(form.PGImage1->isVisible()) << row.Name;
        EXPECT_FALSE(form.AVIPlay1->isVisible()) << row.Name;
        EXPECT_EQ(Status(TForm1::spPicture), " " + std::string(row.Name) + "  (30 x 20)");
    }
    EXPECT_TRUE(Texts().empty());
}

} // namespace
} // namespace lumeno::test
