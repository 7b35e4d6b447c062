/*
 * Tests the desktop commands: setting or removing the wallpaper through TWallpaperSetter, each
 * desktop's wallpaper commands, starting an external editor, placing and printing pictures,
 * printing a folder listing, and copying the shown picture to the clipboard. Each test fixture
 * points the registry at a temporary folder, so stored wallpaper values are read back from there.
 * The recording dialogs hand out queued answers in order and keep every box shown, so tests both
 * script the user's replies and check the messages. Wallpaper backends and process starters are
 * replaced by fakes that record the values and command lines they receive.
 */
#include "app/common/settings_store.h"
#include "app/desktop/clipboard_copy.h"
#include "app/desktop/external_editor.h"
#include "app/desktop/image_print_job.h"
#include "app/desktop/print_jobs.h"
#include "app/desktop/wallpaper.h"
#include "app/desktop/wallpaper_setter.h"
#include "app/thumbs/screenshot.h"
#include "app/thumbs/thumb_files.h"
#include "controls/media/preview_form.h"
#include "controls/media/print_list.h"
#include "controls/media/print_test_support.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panels.h"
#include "imagelib/pg_startup.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/registry/reg_ini_file.h"
#include "platform/qt/registry/registry.h"
#include "support/owner_recording_dialogs.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>

namespace lumeno {
namespace {

class DesktopCommands : public ::testing::Test {
protected:
    // The image library is started once for the whole suite.
    static void SetUpTestSuite() { PGStartup(); }
    // Registry reads and writes go to this test's temporary folder; TearDown clears the
    // redirection.
    void SetUp() override { SetRegistryFolder(registry.Path().string()); }
    void TearDown() override { SetRegistryFolder(""); }

    std::string Stored(const std::string& name)
    {
        return TRegIniFile("Control Panel").ReadString("desktop", name, "<none>");
    }

    test::TempDir registry;
    test::TempDir dir;
    // Answers queued with Answer are consumed in order by the boxes the code shows, and every box
    // shown is kept in Shown().
    test::RecordingDialogs dialogs;
};

// Records what it is asked to apply, and on which thread.
class FakeBackend : public TWallpaperBackend {
public:
    // The vector belongs to the test and outlives the backend the setter owns, so the test can
    // read what was applied.
    FakeBackend(std::vector<TWallpaperValues>* applied, bool works) : applied_(applied), works_(works) {}
    bool Apply(const TWallpaperValues& values) override
    {
        applied_->push_back(values);
        // Notes which thread ran Apply, so a test can check that the desktop tools ran off the
        // test's thread.
        thread = std::this_thread::get_id();
        return works_;
    }
    // The field is static because the setter owns the backend instance, so the id is read without
    // it.
    static inline std::thread::id thread;

private:
    std::vector<TWallpaperValues>* applied_;
    bool works_;
};

// Runs one wallpaper command to its end; false when it did not set one.
bool SetAndWait(TWallpaperSetter& setter, const std::string& file, const std::string& tile,
                const std::string& style, std::vector<TWallpaperValues>* applied, bool works = true,
                bool* created = nullptr)
{
    std::optional<TWallpaperOutcome> outcome;
    // A null applied vector passes no backend at all, to test the case where the desktop has none.
    // A false return from Start means nothing was left running, so there is no outcome to wait
    // for.
    if (!setter.Start(file, tile, style, applied ? std::make_unique<FakeBackend>(applied, works) : nullptr,
                      [&](const TWallpaperOutcome& done) { outcome = done; }))
        return false;
    EXPECT_TRUE(setter.Busy());
    // qWaitFor processes events for up to 10 seconds until the completion callback stores an
    // outcome.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    if (created)
        *created = outcome && outcome->Created;
    // Success means an outcome arrived with an empty Error.
    return outcome && outcome->Error.empty();
}

TEST(WallpaperTable, ValuesAndBitmapNames)
{
    const auto centred = WallpaperValues(TWallpaperCommand::Centered, "/p/a.bmp");
    // Tile and Style are concatenated for a compact check: centred is "0"/"0", tiled "1"/"0",
    // stretched "0"/"2".
    EXPECT_EQ(centred.Tile + centred.Style, "00");
    const auto tiled = WallpaperValues(TWallpaperCommand::Tiled, "/p/a.bmp");
    EXPECT_EQ(tiled.Tile + tiled.Style, "10");
    const auto stretched = WallpaperValues(TWallpaperCommand::Stretched, "/p/a.bmp");
    EXPECT_EQ(stretched.Tile + stretched.Style, "02");
    const auto none = WallpaperValues(TWallpaperCommand::Remove, "/p/a.bmp");
    // Removal stores the file name "(None)" with both flags at "0".
    EXPECT_EQ(none.File, "(None)");
    EXPECT_EQ(none.Tile + none.Style, "00");
    // The name is cut at the first dot of the file name, not the last: my.photo.jpg gives my.bmp.
    // A leading dot is kept and dots in folder names are ignored, so .hidden.png gives
    // .hidden.bmp.
    EXPECT_EQ(WallpaperBitmapName("/p/my.photo.jpg"), "/p/my.bmp");
    EXPECT_EQ(WallpaperBitmapName("/p.d/.hidden.png"), "/p.d/.hidden.bmp");
}

// A bitmap whose name is no UTF-8 is seen to be there, and kept on No.
TEST_F(DesktopCommands, AnExistingBitmapWhoseNameIsNoUtf8IsNotReplacedWithoutAsking)
{
    // The lone 0xE9 byte is not valid UTF-8, so the name can only be found by its raw bytes.
    const std::string photo = dir.File("caf\xe9.jpg");
    const std::string bitmap = dir.File("caf\xe9.bmp");
    test::WriteGradientImage(photo, 64, 48);
    test::WriteFileBytes(bitmap, {'k'});
    TWallpaperSetter setter;
    std::vector<TWallpaperValues> applied;
    // The first box shown is answered Yes and the replace question No.
    dialogs.Answer(mrYes);
    dialogs.Answer(mrNo);
    EXPECT_FALSE(SetAndWait(setter, photo, "0", "2", &applied));
    EXPECT_EQ(dialogs.Shown().back().Text, "file " + bitmap + " already exists. Replace it?");
    // The existing bitmap keeps its one byte, and the backend is never called.
    EXPECT_EQ(test::ReadFileBytes(bitmap), std::vector<unsigned char>{'k'});
    EXPECT_TRUE(applied.empty());
}

TEST_F(DesktopCommands, TiledPhotoAfterYesWritesTheBitmapOnAWorkerForTheBackend)
{
    const std::string photo = dir.File("photo.jpg");
    test::WriteGradientImage(photo, 64, 48);
    TWallpaperSetter setter;
    std::vector<TWallpaperValues> applied;
    dialogs.Answer(mrNo);
    // Answering No to the first box stops the command before anything is applied or stored.
    EXPECT_FALSE(SetAndWait(setter, photo, "1", "0", &applied));
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(Stored("Wallpaper"), "<none>");

    dialogs.Answer(mrYes);
    bool created = false;
    // With Yes the bitmap is written and the outcome reports it as created.
    EXPECT_TRUE(SetAndWait(setter, photo, "1", "0", &applied, true, &created));
    EXPECT_TRUE(created);
    EXPECT_NE(FakeBackend::thread, std::this_thread::get_id()) << "the desktop's tools run off the window's thread";
    ASSERT_EQ(applied.size(), 1u);
    // The backend gets the converted bitmap path, and the same path and tile flag are stored in
    // the registry.
    EXPECT_EQ(applied[0].File, dir.File("photo.bmp"));
    EXPECT_EQ(Stored("Wallpaper"), dir.File("photo.bmp"));
    EXPECT_EQ(Stored("TileWallpaper"), "1");
    TPixelGraphic bitmap;
    bitmap.LoadFromFile(dir.File("photo.bmp"));
    // The written bitmap keeps the photo's 64-pixel width.
    EXPECT_EQ(bitmap.GetWidth(), 64);

    // The bitmap exists now: it is not replaced without asking.
    dialogs.Answer(mrYes);
    dialogs.Answer(mrNo);
    EXPECT_FALSE(SetAndWait(setter, photo, "0", "2", &applied));
    EXPECT_EQ(dialogs.Shown().back().Text, "file " + dir.File("photo.bmp") + " already exists. Replace it?");
    // Refusing the replacement leaves the single earlier Apply as the only one.
    EXPECT_EQ(applied.size(), 1u);
}

TEST_F(DesktopCommands, FailuresAreShownNeverSilent)
{
    TWallpaperSetter setter;
    std::vector<TWallpaperValues> applied;
    // The backend returns false here, and removal and setting each get their own message.
    EXPECT_FALSE(SetAndWait(setter, "(None)", "0", "0", &applied, false));
    EXPECT_EQ(dialogs.Shown().back().Text, "The wallpaper could not be removed on this desktop");
    EXPECT_FALSE(SetAndWait(setter, dir.File("a.bmp"), "0", "0", &applied, false));
    EXPECT_EQ(dialogs.Shown().back().Text, "The wallpaper could not be set on this desktop");

    const std::string broken = dir.File("broken.png");
    // Only the first four bytes of a PNG signature, so loading fails after the user answers Yes.
    test::WriteFileBytes(broken, {0x89, 'P', 'N', 'G'});
    dialogs.Answer(mrYes);
    EXPECT_FALSE(SetAndWait(setter, broken, "0", "0", &applied));
    EXPECT_EQ(dialogs.Shown().back().Type, TMsgDlgType::mtError);
    // A failed conversion leaves no bitmap behind and shows an error box.
    EXPECT_FALSE(std::filesystem::exists(dir.File("broken.bmp")));
}

// Without a backend the user hears so first: no question, no bitmap beside
// the photo, no stored values.
TEST_F(DesktopCommands, NoDesktopBackendIsSaidBeforeAnythingIsWritten)
{
    const std::string photo = dir.File("photo.jpg");
    test::WriteGradientImage(photo, 64, 48);
    TWallpaperSetter setter;
    dialogs.Answer(mrYes);
    EXPECT_FALSE(SetAndWait(setter, photo, "0", "0", nullptr));
    // Exactly one box is shown, so the queued Yes is never consumed by a question.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, "The wallpaper could not be set on this desktop");
    EXPECT_FALSE(std::filesystem::exists(dir.File("photo.bmp")));
    EXPECT_EQ(Stored("Wallpaper"), "<none>");
    EXPECT_FALSE(SetAndWait(setter, "(None)", "0", "0", nullptr));
    EXPECT_EQ(dialogs.Shown().back().Text, "The wallpaper could not be removed on this desktop");
}

// Plasma runs a script: a file name is a string literal in it, never code.
TEST(WallpaperBackends, PlasmaScriptHoldsTheFileNameAsData)
{
    std::string script;
    // The script is taken to be the runner's last argument.
    const auto runner = [&](const std::string&, const std::vector<std::string>& args) {
        script = args.back();
        return TCommandResult{0, ""};
    };
    ASSERT_TRUE(DesktopWallpaperBackend("KDE", runner)->Apply({"/p/x');print('injected.bmp", "0", "0"}));
    // Quotes in the file name are backslash-escaped inside one quoted literal, so the injected
    // print call stays text.
    EXPECT_NE(script.find("writeConfig('Image', 'file:///p/x\\');print(\\'injected.bmp')"), std::string::npos)
        << script;
    ASSERT_TRUE(DesktopWallpaperBackend("KDE", runner)->Apply({"/p/it's.bmp", "0", "0"}));
    EXPECT_NE(script.find("'file:///p/it\\'s.bmp'"), std::string::npos) << script;
    // Backslash is doubled, newline becomes \x0a, and the result is wrapped in single quotes.
    EXPECT_EQ(ScriptStringLiteral("a\\b\n"), "'a\\\\b\\x0a'");
}

TEST(WallpaperBackends, EachDesktopGetsItsOwnCommands)
{
    std::vector<std::vector<std::string>> calls;
    const auto runner = [&](const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> call{program};
        call.insert(call.end(), args.begin(), args.end());
        calls.push_back(call);
        TCommandResult result{0, ""};
        // Only the three-argument xfconf-query call gets output: a property list with last-image
        // keys for two monitors and one image-style key.
        if (program == "xfconf-query" && args.size() == 3)
            result.Output = "/backdrop/screen0/monitor0/workspace0/last-image\n"
                            "/backdrop/screen0/monitor0/workspace0/image-style\n"
                            "/backdrop/screen0/monitorHDMI/workspace0/last-image\n";
        return result;
    };
    const TWallpaperValues tiled{"/p/a b.bmp", "1", "0"};
    // A colon-separated desktop list that includes GNOME selects the GNOME commands.
    ASSERT_TRUE(DesktopWallpaperBackend("ubuntu:GNOME", runner)->Apply(tiled));
    // The file URI keeps the space as it is, with no percent-encoding.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
                                                  "file:///p/a b.bmp"}));
    // Tile "1" ends the last command with the value "wallpaper".
    EXPECT_EQ(calls.back().back(), "wallpaper");

    calls.clear();
    ASSERT_TRUE(DesktopWallpaperBackend("XFCE", runner)->Apply({"/p/a.bmp", "0", "2"}));
    // One listing call plus one call per last-image key and one for the style gives four calls.
    ASSERT_EQ(calls.size(), 4u) << "both monitors' images and the style";
    // Stretched style "2" is sent to XFCE as "3" by the third call.
    EXPECT_EQ(calls[2].back(), "3");

    calls.clear();
    ASSERT_TRUE(DesktopWallpaperBackend("LXQt", runner)->Apply({"/p/a.bmp", "0", "0"}));
    // Tile "0" with style "0" maps to pcmanfm-qt's center mode.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"pcmanfm-qt", "--set-wallpaper=/p/a.bmp", "--wallpaper-mode=center"}));
    EXPECT_NE(DesktopWallpaperBackend("KDE", runner), nullptr);
    EXPECT_NE(DesktopWallpaperBackend("MATE", runner), nullptr);
    // An empty or unknown desktop name gives no backend.
    EXPECT_EQ(DesktopWallpaperBackend("", runner), nullptr);
    EXPECT_EQ(DesktopWallpaperBackend("sway", runner), nullptr);
}

TEST_F(DesktopCommands, ExternalEditorPerTypeWithFullPath)
{
    std::vector<std::vector<std::string>> started;
    // The fake starter records program and arguments as one vector and reports success.
    const auto start = [&](const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> call{program};
        call.insert(call.end(), args.begin(), args.end());
        started.push_back(call);
        return true;
    };
    const TSettingsStore store;
    int prefsShown = 0;
    // With no ICO editor set, the preferences callback runs once after the message.
    EXPECT_FALSE(EditWithExternalEditor("/p/a.ico", store, start, [&] { ++prefsShown; }));
    // The editor message names the type in upper case without its dot, while the unsupported-type
    // message keeps the dot.
    EXPECT_EQ(dialogs.Shown().back().Text, "You need to select a ICO editor under File/Set Preferences...");
    EXPECT_EQ(prefsShown, 1);
    EXPECT_FALSE(EditWithExternalEditor("/p/a.xyz", store, start, nullptr));
    EXPECT_EQ(dialogs.Shown().back().Text, "File type of .XYZ not supported");

    // A program whose path has spaces, and a command line with options.
    const std::string program = dir.File("my editor");
    // An executable file whose path holds a space is taken whole as the program and not split at
    // the space.
    test::WriteFileBytes(program, {'#', '!'});
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    store.WriteSetting("PNG Editor", program);
    // A setting that is not an existing program file is split on spaces into program and options.
    store.WriteSetting("TGA Editor", "gimp --new-instance");
    EXPECT_TRUE(EditWithExternalEditor("/p/my pics/a.png", store, start, nullptr));
    EXPECT_TRUE(EditWithExternalEditor("/p/b.tga", store, start, nullptr));
    ASSERT_EQ(started.size(), 2u);
    // The edited file is passed as one argument, spaces and all.
    EXPECT_EQ(started[0], (std::vector<std::string>{program, "/p/my pics/a.png"}));
    EXPECT_EQ(started[1], (std::vector<std::string>{"gimp", "--new-instance", "/p/b.tga"}));

    // When the starter fails, the message quotes the setting as written.
    EXPECT_FALSE(EditWithExternalEditor("/p/b.tga", store, [](auto&&, auto&&) { return false; }, nullptr));
    EXPECT_EQ(dialogs.Shown().back().Text, "Cannot start gimp --new-instance");
}

// The editor gets the file's own bytes, and a program that is not there is
// said not to start.
TEST_F(DesktopCommands, AnEditorIsStartedWithTheBytesOfTheFilesName)
{
    const std::string named = dir.File("named");
    const std::string picture = dir.File("caf\xe9.jpg");
    // Under sh -c, "sh" fills $0, so $1 is the picture name and $2 the output file. printf writes
    // the name's raw bytes there.
    ASSERT_TRUE(StartDetached("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", picture, named}));
    // The detached process runs on its own, so the test waits until the written length equals the
    // name's length.
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::ReadFileBytes(named).size() == picture.size(); }, 5000));
    const std::vector<unsigned char> bytes = test::ReadFileBytes(named);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), picture);
    // A program that does not exist must report that it did not start.
    EXPECT_FALSE(StartDetached(dir.File("no such editor"), {picture}));
}

TEST(PrintPlacement, FitsAndSendsAt240PixelsPerInch)
{
    // A 7.5 x 9.75 inch printable area at 600 dpi.
    const TPrintPlacement wide = PrintImagePlacement(2000, 1000, 300, 450, 4500, 5850, 600, 600);
    // At 600 dpi the area is 4500x5850. The 2:1 picture fills the width at 4500x2250 and is
    // centred vertically at top 450 + 1800 = 2250. It is sent at 240 ppi: 7.5 in gives 1800 pixels
    // and 3.75 in gives 900.
    EXPECT_EQ(wide.Target, (TRect{300, 450 + (5850 - 2250) / 2, 4800, 450 + (5850 - 2250) / 2 + 2250}));
    EXPECT_EQ(wide.SendWidth, 1800);
    EXPECT_EQ(wide.SendHeight, 900);
    const TPrintPlacement tall = PrintImagePlacement(1000, 3000, 300, 450, 4500, 5850, 600, 600);
    // The 1:3 picture fills the height at 5850, so its width is 1950, which is 3.25 in, or 780
    // pixels at 240 ppi.
    EXPECT_EQ(tall.Target.Height(), 5850);
    EXPECT_EQ(tall.Target.Width(), 1950);
    EXPECT_EQ(tall.SendWidth, 780);
}

// The job of a shown window with a status bar, on a 600 dpi letter page.
class ImagePrinting : public DesktopCommands {
protected:
    void SetUp() override
    {
        DesktopCommands::SetUp();
        // Five panels are added because the job reports in panel 4.
        for (int i = 0; i < 5; ++i)
            bar.Panels().Add();
        window.show();
    }

    // Runs the job to its end; true when it completed.
    bool Print(const std::vector<std::string>& paths)
    {
        std::optional<bool> completed;
        // Start takes the printer, the paths, the status panel to report in, and a callback told
        // whether the job completed.
        EXPECT_TRUE(job->Start(printer, paths, bar.Panels()[4], [&](bool done) { completed = done; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return completed.has_value(); }, 20000));
        return completed.value_or(false);
    }

    QImage PageImage(int index) { return test::QuarterPageImage(printer.Page(index)); }

    // A w x h gradient placed on page index: its corners inside the target
    // (dark red top left, light bottom right), white just outside it.
    void ExpectPlaced(int index, int w, int h)
    {
        // The expected target is recomputed from the printer's printable area with the same
        // placement function the job uses.
        const TPrintArea area = PrintableArea(printer);
        const TRect target = PrintImagePlacement(w, h, area.Left, area.Top, area.Width, area.Height,
                                                 area.PixelsPerInchX, area.PixelsPerInchY)
                                 .Target;
        const QImage page = PageImage(index);
        // The page image is a quarter scale, so target coordinates are divided by 4. Samples sit 2
        // to 3 pixels inside or outside each edge, away from blended border pixels.
        const QColor topLeft = page.pixelColor(target.Left / 4 + 2, target.Top / 4 + 2);
        // The gradient's top left must be dark red, with red near 128 within 24.
        EXPECT_NEAR(topLeft.red(), 128, 24);
        EXPECT_LT(topLeft.green(), 32);
        EXPECT_LT(topLeft.blue(), 32);
        const QColor bottomRight = page.pixelColor(target.Right / 4 - 3, target.Bottom / 4 - 3);
        EXPECT_GT(bottomRight.green(), 200);
        EXPECT_GT(bottomRight.blue(), 200);
        EXPECT_EQ(page.pixelColor(target.Left / 4 - 3, target.Top / 4 + 2), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(target.Right / 4 + 2, target.Bottom / 4 - 3), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(target.Left / 4 + 2, target.Top / 4 - 3), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(target.Right / 4 - 3, target.Bottom / 4 + 2), QColor(Qt::white));
    }

    QWidget window;
    TImagePrintJob* job = new TImagePrintJob(window);
    TdfsStatusBar bar;
    test::TestPrinter printer{600};
};

TEST_F(ImagePrinting, EachPictureFillsItsOwnPageAndClipsAreSkipped)
{
    test::WriteGradientImage(dir.File("a.png"), 200, 100);
    test::WriteGradientImage(dir.File("b.jpg"), 100, 300);
    // The clip is not a picture, so three paths give two pages.
    test::WriteFileBytes(dir.File("c.avi"), {'R', 'I', 'F', 'F'});
    ASSERT_TRUE(Print({dir.File("a.png"), dir.File("c.avi"), dir.File("b.jpg")}));
    ASSERT_EQ(printer.PageCount(), 2);
    ExpectPlaced(0, 200, 100);
    ExpectPlaced(1, 100, 300);
    // After the job, the status panel is back to a normal text panel, and no box was shown.
    EXPECT_EQ(bar.Panels()[4].PanelType(), sptNormal);
    EXPECT_TRUE(dialogs.Shown().empty());

    // A page set up since the last document is the one printed on.
    printer.Orientation = TPrinterOrientation::poLandscape;
    ASSERT_TRUE(Print({dir.File("b.jpg")}));
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_GT(printer.Metrics().PhysicalWidth, printer.Metrics().PhysicalHeight);
    ExpectPlaced(0, 100, 300);
}

// Which window a box belongs to, and on which thread it was shown.
class ThreadRecordingDialogs : public test::OwnerRecordingDialogs {
public:
    int Show(const TDialogRequest& request) override
    {
        // The thread is recorded before the box is passed on for the owner to be recorded.
        Threads.push_back(std::this_thread::get_id());
        return OwnerRecordingDialogs::Show(request);
    }
    std::vector<std::thread::id> Threads;
};

TEST_F(ImagePrinting, AnUnreadablePictureIsSaidInFrontOfTheWindowAndSkipped)
{
    ThreadRecordingDialogs boxes;
    // Only a JPEG start marker, so decoding finds no image.
    test::WriteFileBytes(dir.File("bad.jpg"), {0xFF, 0xD8});
    test::WriteGradientImage(dir.File("a.png"), 200, 100);
    ASSERT_TRUE(Print({dir.File("bad.jpg"), dir.File("a.png")}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Text, "Error reading image file: JPG: JPEG datastream contains no image");
    // The error box is owned by the printing window and shown on the test's thread, even while the
    // job runs.
    EXPECT_EQ(boxes.Owners[0], &window);
    EXPECT_EQ(boxes.Threads[0], std::this_thread::get_id());
    // The bad file is skipped and the document still ends with the good picture's page.
    ASSERT_EQ(printer.PageCount(), 1) << "the document still ends";
    ExpectPlaced(0, 200, 100);
}

TEST_F(DesktopCommands, FolderListingHeaderAndMargins)
{
    test::TestPrinter printer(600);
    TPrintList list;
    list.Columns = {{"Name (Images)", 160, TAlignment::taLeftJustify}};
    // 150 rows are enough to need at least two pages.
    for (int i = 0; i < 150; ++i)
        list.Items.push_back({"file" + std::to_string(i) + ".jpg", {}});
    PrintFolderListing(printer, "/home/me/pics", list);
    EXPECT_EQ(printer.TextOptions().Header, "/home/me/pics");
    EXPECT_EQ(printer.TextOptions().HeaderFont.pointSize(), 18);
    EXPECT_TRUE(printer.TextOptions().HeaderFont.italic());
    EXPECT_DOUBLE_EQ(printer.TextOptions().MarginTop, 0.75);
    EXPECT_DOUBLE_EQ(printer.TextOptions().FooterMargin, 0.25);
    EXPECT_GE(printer.PageCount(), 2);
    TPreviewForm preview(printer);
    preview.resize(700, 800);
    preview.show();
    QTest::qWait(50);
    // A preview of the printed pages is saved as a screenshot for inspection.
    test::SaveScreenshot(&preview, "folder_listing_preview");
}

TEST_F(DesktopCommands, CopyToClipboardTakesTheShownViewersPicture)
{
    TPGImage view;
    // Nothing is copied while the viewer has no picture.
    EXPECT_FALSE(CopyShownPicture(TShowKind::Still, nullptr, nullptr, &view)) << "nothing after a failed load";
    auto picture = std::make_unique<TPixelGraphic>();
    picture->SetDimensions(8, 4, pf24Bit);
    view.SetPixelGraphic(std::move(picture));
    EXPECT_TRUE(CopyShownPicture(TShowKind::Still, nullptr, nullptr, &view));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(8, 4));
    QImage icon(5, 5, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // For a Box the icon is copied, not the viewer's picture: 5x5 and not 8x4.
    EXPECT_TRUE(CopyShownPicture(TShowKind::Box, nullptr, &icon, &view));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 5));
    // An animation copies nothing even when an icon is given.
    EXPECT_FALSE(CopyShownPicture(TShowKind::Animation, nullptr, &icon, &view));
}

} // namespace
} // namespace lumeno
