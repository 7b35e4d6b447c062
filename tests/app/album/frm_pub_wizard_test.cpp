/*
 * Tests the web publishing wizard by driving it as a user would. Each test fills the fixture's
 * entry list, which the wizard reads through its EntriesSource hook, and moves between pages with
 * NextClick and BackClick. It then checks the recorded dialogs, the page paths passed to the
 * OpenPage hook, and the files left in a temporary web folder. Publishing runs in the background,
 * so any test that starts a run polls Publishing() with QTest::qWaitFor before it checks results.
 * SetUp resets the shared album preferences so that each test starts from the default layout and
 * captions.
 */
#include "app/album/frm_pub_wizard.h"

#include "album_fixture.h"
#include "app/album/f_a_prefs.h"
#include "app/album/f_album.h"
#include "app/album/radio_group.h"
#include "imagelib/pg_globals.h"
#include "platform/qt/command_rows.h"
#include "support/owner_recording_dialogs.h"
#include "support/recording_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace lumeno {
namespace {

class PubWizard : public ::testing::Test {
protected:
    // The hook lambdas capture this, so the wizard reads entries at the moment it asks for them. A
    // test can therefore change the list between clicks, and the folder field points at a "web"
    // folder that does not exist yet.
    void SetUp() override
    {
        test::StartImageLibraryOnce();
        fAPrefs()->SetOptions(TAlbumOptions{});
        wizard.EntriesSource = [this] { return entries; };
        wizard.OpenPage = [this](const std::string& page) { opened.push_back(page); };
        wizard.eWebFolder->setText(QString::fromStdString(dir.File("web")));
    }
    // Collects the text of every recorded box in the order shown. Tests compare the whole list, so
    // an unexpected extra box fails them too.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const TDialogRequest& r : dialogs.Shown())
            texts.push_back(r.Text);
        return texts;
    }
    // Creating the folder first makes Next on the folder page move on instead of creating the
    // folder and staying there. The loop stops on page index 5, the last page, where the next
    // NextClick starts a run.
    void GoToLastPage()
    {
        std::filesystem::create_directories(WebFolderPath(wizard.eWebFolder->text().toStdString()));
        while (wizard.Notebook1->currentIndex() < 5)
            wizard.NextClick();
    }

    // Members are destroyed in reverse order, so the wizard goes before the dialog recorder and
    // the temporary folder.
    test::TempDir dir;
    test::RecordingDialogs dialogs;
    TfrmPubWizard wizard;
    std::vector<TAlbumEntry> entries;
    // Gets one path each time a finished run opens its first page.
    std::vector<std::string> opened;
};

TEST_F(PubWizard, ShowsTheFrameSetupsLayoutAndCopiesItBack)
{
    // The paths need not exist because this test never publishes; only the count of 13 matters.
    entries.assign(13, {"/p/a.jpg", "", 0});
    TAlbumOptions o;
    o.Caption = acFilenameDateTime;
    fAPrefs()->SetOptions(o);
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), "Folvio Web Publishing Wizard");
    EXPECT_EQ(wizard.Notebook1->currentIndex(), 0);
    EXPECT_EQ(wizard.udRows->value(), 3);
    EXPECT_EQ(wizard.udCols->value(), 2);
    EXPECT_EQ(wizard.rgCaption->ItemIndex(), wcFilename);
    // The default layout of 3 rows by 2 columns holds 6 entries per page, and 13 / 6 rounded up
    // gives 3 pages.
    EXPECT_EQ(wizard.ePageCount->text(), "3 pages");
    wizard.udCols->setValue(5);
    // The spin box writes straight back into the shared album options.
    EXPECT_EQ(fAPrefs()->Options().Cols, 5);
    // With 5 columns there are 3 × 5 = 15 cells, which hold all 13 entries on one page.
    EXPECT_EQ(wizard.ePageCount->text(), "1 page");
    // Clicking a caption button on the album preferences changes the wizard's own caption choice,
    // which shows that the wizard follows the preferences live.
    fAPrefs()->rgCaption->Button(acCaption)->click();
    EXPECT_EQ(wizard.rgCaption->ItemIndex(), wcCaption);
    EXPECT_EQ(wizard.Options().ImageQuality, 80);
    EXPECT_EQ(wizard.Options().SharpeningFactor, 60);
    wizard.cbAutoSharpen->setChecked(false);
    // With auto-sharpening off, the sharpening slider cannot be changed.
    EXPECT_FALSE(wizard.tbSharpeningFactor->isEnabled());
    wizard.close();
}

// Restoring the minimised wizard is no new showing: it stays on its page
// with the quality chosen.
TEST_F(PubWizard, RestoringKeepsThePageAndTheChoices)
{
    wizard.show();
    wizard.NextClick();
    wizard.tbImageQuality->setValue(20);
    wizard.showMinimized();
    wizard.showNormal();
    EXPECT_EQ(wizard.Notebook1->currentIndex(), 1);
    EXPECT_EQ(wizard.tbImageQuality->value(), 20);
    wizard.close();
    // A fresh show after a close starts again from page 0 with the default quality.
    wizard.show();
    EXPECT_EQ(wizard.Notebook1->currentIndex(), 0);
    EXPECT_EQ(wizard.tbImageQuality->value(), 80);
    wizard.close();
}

TEST_F(PubWizard, FolderPageCreatesAMissingFolderAndStays)
{
    wizard.show();
    wizard.NextClick();
    wizard.NextClick();
    // Page index 2 is the folder page.
    ASSERT_EQ(wizard.Notebook1->currentIndex(), 2);
    // The first Next on the folder page creates the missing folder and stays there, so that the
    // user sees the result. The second Next moves on.
    wizard.NextClick();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("web")));
    EXPECT_EQ(wizard.Notebook1->currentIndex(), 2);
    wizard.NextClick();
    EXPECT_EQ(wizard.Notebook1->currentIndex(), 3);
    wizard.BackClick();
    EXPECT_EQ(wizard.Notebook1->currentIndex(), 2);

    // A plain file named "file" makes "file/sub" impossible to create, so CheckWebFolder fails
    // with a single error box.
    std::ofstream(dir.File("file")) << "x";
    wizard.eWebFolder->setText(QString::fromStdString(dir.File("file") + "/sub"));
    EXPECT_FALSE(wizard.CheckWebFolder());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error creating folder " + dir.File("file") +
                                                "/sub\r\nPlease use a standard path like ~/MyWebPages"});
    // A leading ~ is expanded to HOME, and a trailing slash is added.
    EXPECT_EQ(WebFolderPath("~/MyWebPages"), std::string(std::getenv("HOME")) + "/MyWebPages/");
    wizard.close();
}

TEST_F(PubWizard, EmptyAlbumIsRefused)
{
    wizard.show();
    GoToLastPage();
    wizard.NextClick();
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"You need to have some image files added to the Album list!"});
    // Refusing an empty album also closes the wizard.
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(PubWizard, PublishesOnAllCoresAndOpensTheFirstPage)
{
    // Nine good pictures plus one broken file make 10 entries. At 6 per page that gives 2 pages,
    // trip_1.html and trip_2.html; the third field cycles through 0 to 3.
    for (int i = 0; i < 9; ++i)
        entries.push_back(
            {test::WritePicture(dir, "p" + std::to_string(i) + ".png", 64, 48, clRed), "", i % 4});
    std::ofstream(dir.File("broken.png")) << "junk";
    entries.push_back({dir.File("broken.png"), "", 0});
    wizard.show();
    wizard.ePageName->setText("trip.html");
    GoToLastPage();
    wizard.NextClick();
    // Next stays disabled while the run is in progress.
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.Publishing(); }, 20000));
    const std::string web = dir.File("web") + "/";
    EXPECT_EQ(opened, std::vector<std::string>{web + "trip_1.html"});
    for (const char* name : {"trip_1.html", "trip_2.html", "p0.jpg", "tm_p8.jpg"})
        EXPECT_TRUE(std::filesystem::exists(web + name)) << name;
    // The broken file costs one error box, while the good pictures are still published and the
    // first page is opened.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Can't load graphic file " + dir.File("broken.png") +
                                                ": Unknown file format"});
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    // The progress bar returns to 0 once the run is done.
    EXPECT_EQ(wizard.ProgressBar1->value(), 0);
    wizard.close();
}

// A run once replaced files it had not written, wrote through links to
// their targets and named the background by its absolute local path.
TEST_F(PubWizard, AsksOnceBeforeReplacingAndNeverWritesThroughALink)
{
    namespace fs = std::filesystem;
    // b.png and c.png plan b.jpg, tm_b.jpg, c.jpg and tm_c.jpg. b.jpg and index.html are existing
    // user files, and tm_c.jpg is a link to keep.jpg outside the folder.
    entries = {{test::WritePicture(dir, "b.png", 40, 30, clRed), "", 0},
               {test::WritePicture(dir, "c.png", 40, 30, clBlue), "", 0}};
    const std::string background = test::WritePicture(dir, "bg.png", 8, 8, clGreen);
    const std::string web = dir.File("web") + "/";
    fs::create_directories(web);
    std::ofstream(web + "index.html") << "mine";
    std::ofstream(web + "b.jpg") << "mine";
    std::ofstream(dir.File("keep.jpg")) << "keep";
    fs::create_symlink(dir.File("keep.jpg"), web + "tm_c.jpg");
    wizard.ePageName->setText("index.html");
    wizard.eBGImage->setText(QString::fromStdString(background));
    wizard.cbUseBGImage->setChecked(true);
    wizard.show();
    GoToLastPage();

    // The preset reply answers the next question the wizard asks.
    dialogs.Answer(mrNo);
    wizard.NextClick();
    EXPECT_FALSE(wizard.Publishing());
    // One question lists every clash, image files first and the page last. Answering No leaves
    // each file and the link untouched, does not copy the background, and starts no run.
    EXPECT_EQ(Texts(), std::vector<std::string>{"b.jpg, tm_c.jpg, index.html already exist. Replace them?"});
    EXPECT_EQ(test::ReadFileBytes(web + "index.html").size(), 4u);
    EXPECT_EQ(test::ReadFileBytes(web + "b.jpg").size(), 4u);
    EXPECT_TRUE(fs::is_symlink(web + "tm_c.jpg"));
    EXPECT_FALSE(fs::exists(web + "bg.png"));
    EXPECT_TRUE(wizard.NextBtn->isEnabled());

    // Clears the recorded boxes before the second attempt, so that the count below covers only
    // that attempt.
    dialogs.Reset();
    dialogs.Answer(mrYes);
    wizard.NextClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.Publishing(); }, 20000));
    // After Yes, the replace question is the only box; the run itself reports nothing.
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(test::ReadFileBytes(dir.File("keep.jpg")).size(), 4u);
    // The link is replaced by a plain file, and its target keep.jpg keeps its 4 bytes.
    EXPECT_FALSE(fs::is_symlink(web + "tm_c.jpg"));
    EXPECT_GT(fs::file_size(web + "tm_c.jpg"), 4u);
    EXPECT_GT(fs::file_size(web + "b.jpg"), 4u);
    EXPECT_EQ(test::ReadFileBytes(web + "bg.png"), test::ReadFileBytes(background));
    std::ifstream page(web + "index.html");
    const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // The background is copied next to the page and named by its bare file name.
    EXPECT_NE(text.find("<body background=\"bg.png\">"), std::string::npos) << text;
    wizard.close();
}

TEST_F(PubWizard, NextWhilePublishingLeavesTheRunAlone)
{
    for (int i = 0; i < 6; ++i)
        entries.push_back({test::WritePicture(dir, "q" + std::to_string(i) + ".png", 64, 48, clBlue), "", 0});
    wizard.show();
    GoToLastPage();
    wizard.NextClick();
    // Right after the first Next the run is still in progress, so the second Next below lands
    // during it.
    ASSERT_TRUE(wizard.Publishing());
    std::ofstream(dir.File("broken.png")) << "junk";
    // The broken entry added mid-run is never loaded (no error box appears), which shows that the
    // second Next starts nothing new.
    entries.push_back({dir.File("broken.png"), "", 0});
    wizard.NextClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.Publishing(); }, 20000));
    // Gives any late event time to open a second page before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(Texts().empty());
    wizard.close();
}

TEST_F(PubWizard, SeveralFailuresShareOneBoxAtTheEnd)
{
    for (const char* name : {"bad1.jpg", "bad2.png"}) {
        std::ofstream(dir.File(name)) << "junk";
        entries.push_back({dir.File(name), "", 0});
    }
    entries.push_back({test::WritePicture(dir, "good.png", 30, 20, clRed), "", 0});
    wizard.show();
    // With result display off, no page is opened at the end of the run.
    wizard.cbDisplayResults->setChecked(false);
    GoToLastPage();
    wizard.NextClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.Publishing(); }, 20000));
    // Both failures are gathered into a single box that is shown after the run.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("bad1.jpg"), std::string::npos);
    EXPECT_NE(Texts()[0].find("bad2.png"), std::string::npos);
    EXPECT_TRUE(opened.empty());
    const std::string page = dir.File("web") + "/myphotos.html";
    std::ifstream in(page);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    // Each failed entry still takes its cell, as an empty table cell.
    EXPECT_NE(html.find("<td align=\"center\"></td>"), std::string::npos);
    EXPECT_NE(html.find("tm_good.jpg"), std::string::npos);
    wizard.close();
}

// Closing the wizard while it publishes, by its Close button or through
// the window manager, once stopped the run and left pictures without a
// page. The wizard now stays, its gauge moving, until the run is done.
TEST_F(PubWizard, ClosingWaitsForTheRunToEnd)
{
    const std::string source = test::WritePicture(dir, "big.png", 600, 450, clBlue);
    // Twelve copies of one source plan big.jpg and big_2.jpg up to big_12.jpg, spread over 2
    // pages.
    entries.assign(12, {source, "", 0});
    const struct {
        const char* Way;
        std::function<void()> Close;
    } rows[] = {
        {"Close button", [this] { wizard.CloseBtn->click(); }},
        {"window manager", [this] { wizard.close(); }},
    };
    for (const auto& row : rows) {
        // Each way gets its own folder, so the second run meets no files from the first one and
        // asks no replace question; the recorded boxes are never reset between rows.
        const std::string web = dir.File(std::string("web ") + row.Way) + "/";
        wizard.eWebFolder->setText(QString::fromStdString(web));
        // opened keeps growing across rows, so it is cleared before each run.
        opened.clear();
        ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 33; });
        wizard.show();
        GoToLastPage();
        wizard.NextClick();
        ASSERT_TRUE(wizard.Publishing()) << row.Way;
        row.Close();
        EXPECT_TRUE(wizard.isVisible()) << row.Way;
        EXPECT_TRUE(wizard.Publishing()) << row.Way;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.isVisible(); }, 60000)) << row.Way;
        EXPECT_FALSE(wizard.Publishing());
        // The run must leave the global JPEG quality as it found it.
        EXPECT_EQ(CodecOptions().JPEGQuality, 33);
        EXPECT_TRUE(Texts().empty()) << row.Way;
        EXPECT_EQ(opened, std::vector<std::string>{web + "myphotos_1.html"}) << row.Way;
        for (const std::string& name :
             {std::string("myphotos_2.html"), std::string("big_12.jpg"), std::string("tm_big_12.jpg")})
            EXPECT_TRUE(std::filesystem::exists(web + name)) << row.Way << " " << name;
    }
}

// A close asked for during a run where a picture fails once closed the
// wizard after the error box; it stays, so the user can try again.
TEST_F(PubWizard, ClosingDuringAFailingRunKeepsTheWizard)
{
    const std::string source = test::WritePicture(dir, "big.png", 600, 450, clBlue);
    entries.assign(12, {source, "", 0});
    std::ofstream(dir.File("broken.png")) << "junk";
    entries.push_back({dir.File("broken.png"), "", 0});
    wizard.show();
    GoToLastPage();
    wizard.NextClick();
    ASSERT_TRUE(wizard.Publishing());
    wizard.close();
    EXPECT_TRUE(wizard.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.Publishing(); }, 60000));
    // The one box is the error for the broken file.
    EXPECT_EQ(Texts().size(), 1u);
    // Gives a deferred close time to arrive before the test checks that the wizard stayed open.
    QTest::qWait(50);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    // Once no run is in progress, a close takes effect at once.
    wizard.close();
    EXPECT_FALSE(wizard.isVisible());
}

// The pool hands the run's end over, not an event of the wizard: its error
// box still opens in front of the wizard, also while another window that
// stays on top came to the front later.
TEST_F(PubWizard, AFailingRunSaysSoInFrontOfTheWizard)
{
    // Records, for each box shown, the widget that owns it.
    test::OwnerRecordingDialogs boxes;
    std::ofstream(dir.File("broken.png")) << "junk";
    entries.push_back({dir.File("broken.png"), "", 0});
    wizard.show();
    GoToLastPage();
    // An always-on-top window is activated last, so it is the active window when the run ends.
    QWidget other(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    other.show();
    other.activateWindow();
    wizard.NextClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.Publishing(); }, 20000));
    ASSERT_EQ(boxes.Owners.size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Type, TMsgDlgType::mtError);
    // The owner is the wizard, not the active window.
    EXPECT_EQ(boxes.Owners[0], &wizard);
    wizard.close();
}

// The pictures' file names that the pages of a folder show.
std::set<std::string> ShownPictures(const std::string& folder)
{
    std::set<std::string> shown;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".html")
            continue;
        std::ifstream in(entry.path());
        const std::string html((std::istreambuf_iterator<char>(in)), {});
        // Each src=" attribute contributes the text up to the next quote; the search restarts one
        // character after each hit. An attribute with no closing quote contributes the rest of the
        // page.
        for (std::size_t at = html.find("src=\""); at != std::string::npos; at = html.find("src=\"", at + 1))
            shown.insert(html.substr(at + 5, html.find('"', at + 5) - at - 5));
    }
    return shown;
}

// Names of the files in the folder that start with tm_. rfind with position 0 only checks the
// start of the name.
std::set<std::string> Thumbnails(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("tm_", 0) == 0)
            names.insert(entry.path().filename().string());
    return names;
}

// Esc stops after the entries in work; the pages then show every picture
// written, the wizard says so, and stays.
TEST_F(PubWizard, EscStopsTheRunAndThePagesShowWhatWasWritten)
{
    const std::string source = test::WritePicture(dir, "big.png", 1200, 900, clBlue);
    // Sixty copies of a 1200 × 900 picture make a run long enough for Esc to land in the middle.
    // The wait for a progress of at least 2 makes sure some pictures are already written.
    entries.assign(60, {source, "", 0});
    ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 33; });
    wizard.show();
    GoToLastPage();
    wizard.NextClick();
    ASSERT_TRUE(wizard.Publishing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.ProgressBar1->value() >= 2; }, 60000));
    QTest::keyClick(&wizard, Qt::Key_Escape);
    // Esc ends the run before keyClick returns.
    EXPECT_FALSE(wizard.Publishing());
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(CodecOptions().JPEGQuality, 33);
    // The stop resets the gauge, enables Next again, and opens no page.
    EXPECT_EQ(wizard.ProgressBar1->value(), 0);
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    EXPECT_TRUE(opened.empty());
    const std::string web = dir.File("web") + "/";
    const std::set<std::string> thumbnails = Thumbnails(web);
    ASSERT_GE(thumbnails.size(), 2u);
    ASSERT_LT(thumbnails.size(), 60u);
    // Every thumbnail written is shown on a page, and no page refers to a picture that was not
    // written.
    EXPECT_EQ(ShownPictures(web), thumbnails);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Publishing stopped: " + std::to_string(thumbnails.size()) +
                                                " of 60 pictures were published, and the pages from "
                                                "myphotos_1.html show them"});
    // Checks that no page is opened later either.
    QTest::qWait(50);
    EXPECT_TRUE(opened.empty());
    // With no run in progress, Esc closes the wizard.
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
}

// A stopped run whose pictures fit on one page once wrote it under the
// page name itself, replacing a file there that the run had not asked about.
TEST_F(PubWizard, AStoppedRunWritesOnlyPagesItAskedAbout)
{
    const std::string source = test::WritePicture(dir, "big.png", 1200, 900, clBlue);
    // 80 entries at 6 × 6 = 36 per page plan 3 pages, index_1.html to index_3.html. index.html is
    // not among them, so no replace question is asked about the user's own file.
    entries.assign(80, {source, "", 0});
    ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 33; });
    const std::string web = dir.File("web") + "/";
    std::filesystem::create_directories(web);
    std::ofstream(web + "index.html") << "mine";
    wizard.ePageName->setText("index.html");
    wizard.show();
    wizard.udCols->setValue(6);
    wizard.udRows->setValue(6);
    EXPECT_EQ(wizard.ePageCount->text(), "3 pages");
    GoToLastPage();
    wizard.NextClick();
    ASSERT_TRUE(wizard.Publishing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.ProgressBar1->value() >= 1; }, 60000));
    QTest::keyClick(&wizard, Qt::Key_Escape);
    ASSERT_FALSE(wizard.Publishing());
    // At most 36 written pictures fit on one page. The run still uses the planned numbered name,
    // index_1.html, and leaves index.html alone.
    ASSERT_LE(Thumbnails(web).size(), 36u) << "the pictures written fit on one page";
    EXPECT_EQ(test::ReadFileBytes(web + "index.html"), (std::vector<unsigned char>{'m', 'i', 'n', 'e'}));
    std::set<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(web))
        if (entry.path().extension() == ".html")
            pages.insert(entry.path().filename().string());
    EXPECT_EQ(pages, (std::set<std::string>{"index.html", "index_1.html"}));
    // The single box is the stop message; no replace question was asked.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("the pages from index_1.html show them"), std::string::npos) << Texts()[0];
    wizard.close();
}

TEST_F(PubWizard, PageNameWithoutABaseIsRefused)
{
    entries.push_back({"/p/a.jpg", "", 0});
    wizard.show();
    // ".html" has an empty base name, so no page file name can be made from it.
    wizard.ePageName->setText(".html");
    GoToLastPage();
    wizard.NextClick();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("page name"), std::string::npos);
    // The refusal shows one box that mentions the page name and starts no run.
    EXPECT_FALSE(wizard.Publishing());
    wizard.close();
}

} // namespace
} // namespace lumeno

namespace lumeno {
namespace {

// Uses the tool singletons directly, without the fixture. An album file with 2 entries and a 1 × 1
// layout gives 2 pages.
TEST(ToolSwitch, AlbumAndWizardOpenWithTheFilesEntries)
{
    test::StartImageLibraryOnce();
    test::TempDir dir;
    TAlbumFileSettings settings;
    settings.Rows = 1;
    settings.Cols = 1;
    WriteAlbumFileTo(dir.File("trip.alb"), {{"/p/a.jpg", "", 0}, {"/p/b.jpg", "", 0}}, settings);
    ShowAlbumTool(dir.File("trip.alb"));
    ASSERT_TRUE(fAlbum());
    EXPECT_TRUE(fAlbum()->isVisible());
    EXPECT_EQ(fAlbum()->Entries().size(), 2u);
    fAlbum()->hide();
    // The wizard opened from the same file takes its layout from the file, which gives 2 pages.
    ShowWebWizardTool(dir.File("trip.alb"));
    ASSERT_TRUE(frmPubWizard());
    EXPECT_TRUE(frmPubWizard()->isVisible());
    EXPECT_EQ(frmPubWizard()->ePageCount->text(), "2 pages");
    // Opening the wizard leaves the album's web album command enabled.
    EXPECT_TRUE(fAlbum()->Commands().Action("WebAlbum1")->isEnabled());
    frmPubWizard()->close();
}

} // namespace
} // namespace lumeno
