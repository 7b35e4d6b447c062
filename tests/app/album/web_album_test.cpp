/*
 * Tests the web album building blocks without the wizard. These are the text helpers for counts,
 * colours, names and escaping, and PlanWebOutputs, which picks every entry's image and thumbnail
 * names in a target folder. WebAlbumPageLines and WriteWebAlbumPages turn the entries, their
 * planned outputs and a per-entry written flag into HTML pages. WriteWebAlbumImages writes one
 * entry's image and thumbnail and returns an error text, which is empty on success. The image
 * tests use a fixture that sets the global codec options, because the written JPEGs follow them.
 */
#include "app/album/web_album.h"

#include "album_fixture.h"
#include "imagelib/pg_globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lumeno {
namespace {

// Makes entries /src/p0.jpg, /src/p1.jpg and so on. The files need not exist, because planning and
// page lines never open them.
std::vector<TAlbumEntry> Entries(int n)
{
    std::vector<TAlbumEntry> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({"/src/p" + std::to_string(i) + ".jpg", "", 0});
    return entries;
}

// getline drops each line's newline. A file that cannot be opened gives an empty vector.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(WebAlbum, NamesAndCounts)
{
    // 6 cells per page: 6 entries make 1 page and 13 make 3. 0 entries still say "0 pages", with
    // the plural.
    EXPECT_EQ(PageCountText(6, 3, 2), "1 page");
    EXPECT_EQ(PageCountText(13, 3, 2), "3 pages");
    EXPECT_EQ(PageCountText(0, 3, 2), "0 pages");
    // The value's three low bytes come out in reverse order: 00 FF 80 00 becomes 00, 80, FF.
    EXPECT_EQ(ColorHex(0x00FF8000), "0080FF");
    EXPECT_EQ(ColorHex(clRed), "FF0000");
    EXPECT_EQ(PageBaseName("myphotos.html"), "myphotos");
    EXPECT_EQ(PageBaseName("album"), "album");
    // A name with an empty base, or with a folder part, gives an empty base.
    EXPECT_EQ(PageBaseName(".html"), "");
    EXPECT_EQ(PageBaseName("a/b.html"), "");
    // A single page uses the bare base name. With several pages each page gets _N, counted from 1.
    EXPECT_EQ(WebPageFileName("album", 1, 1), "album.html");
    EXPECT_EQ(WebPageFileName("album", 1, 2), "album_1.html");
    EXPECT_EQ(WebCaptionText("C:\\trips\\Rome: Forum"), " Forum");
    EXPECT_EQ(HtmlEscaped("a & <b> \"c\""), "a &amp; &lt;b&gt; &quot;c&quot;");
    // é is encoded as its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(UrlEncoded("my photo#1&é.jpg"), "my%20photo%231%26%C3%A9.jpg");
}

// 10,000 names once made a question of 280,027 characters.
TEST(WebAlbum, TheReplaceQuestionNamesTheFirstTwentyAndCountsTheRest)
{
    // One name uses the singular wording.
    EXPECT_EQ(WebReplaceQuestion({"a.jpg"}), "a.jpg already exists. Replace it?");
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i)
        names.push_back("photo_" + std::to_string(i) + ".jpg");
    const std::string question = WebReplaceQuestion(names);
    EXPECT_TRUE(question.starts_with("photo_0.jpg, photo_1.jpg, ")) << question;
    // 10000 − 20 = 9980 names are only counted, which keeps the question under 400 characters.
    EXPECT_TRUE(question.ends_with(", photo_19.jpg, and 9980 more already exist. Replace them?")) << question;
    EXPECT_LT(question.size(), 400u);
    names.resize(20);
    // With exactly 20 names there is no "more" clause.
    EXPECT_TRUE(WebReplaceQuestion(names).ends_with(", photo_19.jpg already exist. Replace them?"));
}

TEST(WebAlbum, OutputNamesNeverMeetASourceOrEachOther)
{
    const std::vector<TAlbumEntry> entries = {{"/a/holiday.photo.png", "", 0},
                                              {"/b/holiday.jpg", "", 0},
                                              {"/out/beach.jpg", "", 0},
                                              {"/out/sea.jpg", "", 1},
                                              {"/out/tm_x.jpg", "", 0},
                                              {"/c/x.jpg", "", 0},
                                              {"/d/noext", "", 0}};
    const std::vector<TWebOutput> out = PlanWebOutputs(entries, "/out/");
    // Everything from the first dot is dropped, so holiday.photo.png becomes holiday.jpg.
    EXPECT_EQ(out[0].Image, "holiday.jpg");
    EXPECT_EQ(out[0].Thumbnail, "tm_holiday.jpg");
    // The second holiday gets the suffix _2.
    EXPECT_EQ(out[1].Image, "holiday_2.jpg");
    EXPECT_EQ(out[1].Thumbnail, "tm_holiday_2.jpg");
    EXPECT_EQ(out[2].Image, "beach.jpg");
    // A source that already sits in the folder with third field 0 keeps its own name and file.
    EXPECT_TRUE(out[2].KeepSource);
    // With third field 1 the file must be rewritten, so it gets sea_2.jpg instead of overwriting
    // its source.
    EXPECT_EQ(out[3].Image, "sea_2.jpg");
    EXPECT_FALSE(out[3].KeepSource);
    EXPECT_EQ(out[4].Image, "tm_x.jpg");
    EXPECT_TRUE(out[4].KeepSource);
    EXPECT_EQ(out[5].Image, "x_2.jpg"); // tm_x.jpg is a source
    // A source with no extension just gains .jpg.
    EXPECT_EQ(out[6].Image, "noext.jpg");
}

TEST(WebAlbum, NamesDifferingOnlyInCaseAreKeptApart)
{
    const std::vector<TAlbumEntry> entries = {{"/a/Photo.png", "", 0},
                                              {"/b/photo.png", "", 0},
                                              {"/out/IMG.JPG", "", 0},
                                              {"/c/img.png", "", 0},
                                              {"/d/TM_sun.png", "", 0},
                                              {"/e/sun.png", "", 0}};
    const std::vector<TWebOutput> out = PlanWebOutputs(entries, "/out/");
    EXPECT_EQ(out[0].Image, "Photo.jpg");
    // photo.jpg would clash with Photo.jpg on a case-blind disk, so it gets photo_2.jpg.
    EXPECT_EQ(out[1].Image, "photo_2.jpg");
    EXPECT_EQ(out[1].Thumbnail, "tm_photo_2.jpg");
    EXPECT_EQ(out[2].Image, "IMG_2.jpg"); // "IMG.jpg" is the source on a case-blind disk
    EXPECT_FALSE(out[2].KeepSource);
    // img.jpg and img_2.jpg are both taken case-blind, so the next free name is img_3.jpg.
    EXPECT_EQ(out[3].Image, "img_3.jpg");
    EXPECT_EQ(out[4].Image, "TM_sun.jpg");
    EXPECT_EQ(out[5].Image, "sun_2.jpg"); // tm_sun.jpg was given to the entry before
}

TEST(WebAlbum, ScaledSizes)
{
    EXPECT_EQ(WebScaledSize(500, 500, 96), (TPoint{96, 96}));
    // The longer side goes to 96 and the other keeps the ratio: 300 × 96 / 400 = 72.
    EXPECT_EQ(WebScaledSize(400, 300, 96), (TPoint{96, 72}));
    EXPECT_EQ(WebScaledSize(300, 400, 96), (TPoint{72, 96}));
    // 10 × 96 / 10000 is below 1, yet the height stays at 1.
    EXPECT_EQ(WebScaledSize(10000, 10, 96), (TPoint{96, 1}));
}

TEST(WebAlbum, PageLinesFollowTheLayout)
{
    TWebAlbumOptions o;
    o.PageName = "b.html";
    o.Title = "Trip";
    o.Header = "<i>Rome</i>";
    o.Footer = "2024";
    o.TextColor = clRed;
    const std::vector<TAlbumEntry> entries = Entries(13);
    const std::vector<TWebOutput> outputs = PlanWebOutputs(entries, "/out/");
    const std::vector<bool> written(13, true);
    // 13 entries at 6 per page make b_1.html to b_3.html.
    const auto page2 = WebAlbumPageLines(2, entries, outputs, written, o);
    // The navigation line links every other page and shows the current page as plain text. It sits
    // between the font tag and the header.
    EXPECT_EQ(page2[11], "<p>Page <a href=\"b_1.html\">1</a> 2 <a href=\"b_3.html\">3</a></p>");
    EXPECT_EQ(page2[10], "<font color=\"#FF0000\">");
    // The header is inserted as it is, without escaping, so markup in it takes effect.
    EXPECT_EQ(page2[12], "<h1><i>Rome</i></h1>");
    const auto page3 = WebAlbumPageLines(3, entries, outputs, written, o);
    // Entry 12 is the only one on page 3. The row after it still prints as an empty <tr></tr>
    // pair.
    const std::vector<std::string> tail(page3.begin() + 13, page3.end());
    EXPECT_EQ(
        tail,
        (std::vector<std::string>{
            "<table border=\"0\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">", "<tr>",
            "<td align=\"center\"><a href=\"p12.jpg\"><img border=\"1\" src=\"tm_p12.jpg\"></td>", "</tr>",
            "<tr>", "</tr>", "</table>", "<I>2024</I>", "</font>", "</center>", "</div>", "</body>",
            "</html>"}));
}

TEST(WebAlbum, TwoEntryPageLineByLine)
{
    TWebAlbumOptions o;
    o.Title = "T";
    o.Header = "H";
    o.Footer = "F";
    o.ShowFrames = true;
    o.Caption = wcCaption;
    o.BackgroundImage = "back ground.jpg";
    o.UseBackgroundImage = true;
    const std::vector<TAlbumEntry> entries = {{"/s/one.jpg", "C:\\x\\First <1>", 0}, {"/s/two.jpg", "", 0}};
    // The second entry is marked as not written.
    const auto lines = WebAlbumPageLines(1, entries, PlanWebOutputs(entries, "/o/"), {true, false}, o);
    const std::vector<std::string> expected = {
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<meta name=\"GENERATOR\" content=\"Lumeno Internet Glimpset\">",
        "<meta name=\"ProgId\" content=\"Lumeno Document\">",
        "<title>T</title>",
        "</head>",
        "<body background=\"back%20ground.jpg\">",
        "<div align=\"center\">",
        "<center>",
        "<font color=\"#000000\">",
        "<h1>H</h1>",
        "<table border=\"3\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">",
        "<tr>",
        "<td align=\"center\"><a href=\"one.jpg\"><img border=\"1\" src=\"tm_one.jpg\"><BR>First "
        "&lt;1&gt;</td>",
        "<td align=\"center\"></td>",
        "</tr>",
        "<tr>",
        "</tr>",
        "</table>",
        "<I>F</I>",
        "</font>",
        "</center>",
        "</div>",
        "</body>",
        "</html>"};
    EXPECT_EQ(lines, expected);
}

TEST(WebAlbum, PagesAreWrittenUnderTheirNames)
{
    test::TempDir dir;
    TWebAlbumOptions o;
    o.Folder = dir.File("");
    o.PageName = "album";
    auto entries = Entries(6);
    EXPECT_EQ(WriteWebAlbumPages(entries, PlanWebOutputs(entries, o.Folder), std::vector<bool>(6, true), o),
              "album.html");
    // One page has 24 fixed lines plus one line per cell, so 6 entries give 30 lines. A single
    // page has no navigation line.
    EXPECT_EQ(ReadLines(dir.File("album.html")).size(), 30u);
    entries = Entries(13);
    o.PageName = "base.htm";
    // The .htm extension is replaced, so the pages end in .html. The return value names the first
    // page.
    EXPECT_EQ(WriteWebAlbumPages(entries, PlanWebOutputs(entries, o.Folder), std::vector<bool>(13, true), o),
              "base_1.html");
    for (const char* name : {"base_1.html", "base_2.html", "base_3.html"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
}

class WebImages : public ::testing::Test {
protected:
    // The output folder gets its trailing slash. The JPEG settings are fixed so that byte
    // comparisons and sizes do not depend on earlier tests.
    void SetUp() override
    {
        test::StartImageLibraryOnce();
        std::filesystem::create_directory(dir.File("out"));
        options.Folder = dir.File("out") + "/";
        options.ThumbnailSize = 96;
        ChangeCodecOptions([](TCodecOptions& o) {
            o.JPEGQuality = 75;
            o.JPEGProgressive = false;
        });
    }
    // The picture's size.
    TPoint Load(const std::string& path)
    {
        TPixelGraphic g;
        g.LoadFromFile(path);
        return {g.GetWidth(), g.GetHeight()};
    }
    // Plans the entry on its own, so its names meet no other entry.
    std::string Publish(const TAlbumEntry& entry)
    {
        const TWebOutput out = PlanWebOutputs({entry}, options.Folder).front();
        return WriteWebAlbumImages(entry, out, options);
    }
    test::TempDir dir;
    TWebAlbumOptions options;
};

TEST_F(WebImages, SmallJpegIsCopiedAndReencodedWhenTurned)
{
    const std::string src = test::WritePicture(dir, "photo.jpg", 800, 600, clGreen);
    // The source is made read-only to check that the copy in the web folder can still be written.
    std::filesystem::permissions(src, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_EQ(Publish({src, "", 0}), "");
    // A JPEG with third field 0 within the size limit is copied byte for byte.
    EXPECT_EQ(test::ReadFileBytes(options.Folder + "photo.jpg"), test::ReadFileBytes(src));
    EXPECT_TRUE((std::filesystem::status(options.Folder + "photo.jpg").permissions() &
                 std::filesystem::perms::owner_write) != std::filesystem::perms::none);
    EXPECT_EQ(Load(options.Folder + "tm_photo.jpg"), (TPoint{96, 72}));

    // With third field 1 the same source is re-encoded turned: 800 × 600 becomes 600 × 800, and
    // the thumbnail becomes 72 × 96.
    ASSERT_EQ(Publish({src, "", 1}), "");
    EXPECT_NE(test::ReadFileBytes(options.Folder + "photo.jpg"), test::ReadFileBytes(src));
    EXPECT_EQ(Load(options.Folder + "photo.jpg"), (TPoint{600, 800}));
    EXPECT_EQ(Load(options.Folder + "tm_photo.jpg"), (TPoint{72, 96}));
}

TEST_F(WebImages, LargeAndOtherPicturesAreScaledIntoJpegs)
{
    options.MaxSize = 200;
    const std::string png = test::WritePicture(dir, "holiday.photo.png", 300, 400, clBlue);
    ASSERT_EQ(Publish({png, "", 0}), "");
    // The longer side is cut to MaxSize: 300 × 400 becomes 150 × 200.
    EXPECT_EQ(Load(options.Folder + "holiday.jpg"), (TPoint{150, 200}));
    EXPECT_EQ(Load(options.Folder + "tm_holiday.jpg"), (TPoint{72, 96}));
    const std::string square = test::WritePicture(dir, "sq.bmp", 50, 50, clBlue);
    ASSERT_EQ(Publish({square, "", 0}), "");
    EXPECT_EQ(Load(options.Folder + "sq.jpg"), (TPoint{50, 50}));
    // A picture below the limit keeps its size, but its thumbnail is enlarged to 96 × 96.
    EXPECT_EQ(Load(options.Folder + "tm_sq.jpg"), (TPoint{96, 96}));
}

// The first value of the file's first quantisation table.
int FirstQuantiser(const std::vector<unsigned char>& jpeg)
{
    // FF DB starts a JPEG quantisation table. After the two marker bytes come two length bytes and
    // one precision and table byte, so the first value sits at i + 5. The function returns -1 when
    // there is no table.
    for (std::size_t i = 0; i + 5 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB)
            return jpeg[i + 5];
    return -1;
}

bool Progressive(const std::vector<unsigned char>& jpeg)
{
    // FF C2 is the start-of-frame marker of a progressive JPEG.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2)
            return true;
    return false;
}

TEST_F(WebImages, QualityAndProgressiveReachTheFile)
{
    const std::string png = test::WritePicture(dir, "q.png", 120, 90, clRed);
    ChangeCodecOptions([](TCodecOptions& o) {
        o.JPEGQuality = 95;
        o.JPEGProgressive = true;
    });
    // Codec options changed after SetUp still reach the written file, so the writer reads them at
    // write time.
    ASSERT_EQ(Publish({png, "", 0}), "");
    const auto fine = test::ReadFileBytes(options.Folder + "q.jpg");
    EXPECT_TRUE(Progressive(fine));
    ChangeCodecOptions([](TCodecOptions& o) {
        o.JPEGQuality = 10;
        o.JPEGProgressive = false;
    });
    ASSERT_EQ(Publish({png, "", 0}), "");
    const auto coarse = test::ReadFileBytes(options.Folder + "q.jpg");
    EXPECT_FALSE(Progressive(coarse));
    // A lower quality gives larger quantiser values.
    EXPECT_GT(FirstQuantiser(coarse), FirstQuantiser(fine));
}

TEST_F(WebImages, PublishingIntoTheSourceFolderKeepsEverySource)
{
    options.Folder = dir.File("");
    options.MaxSize = 100;
    const std::string a = test::WritePicture(dir, "a.jpg", 300, 200, clRed);
    const std::string b = test::WritePicture(dir, "a.png", 300, 200, clBlue);
    const auto before = std::make_pair(test::ReadFileBytes(a), test::ReadFileBytes(b));
    // a.jpg is written twice, with third fields 0 and 1, next to a.png in the same folder.
    const std::vector<TAlbumEntry> entries = {{a, "", 0}, {b, "", 0}, {a, "", 1}};
    const auto outputs = PlanWebOutputs(entries, options.Folder);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(WriteWebAlbumImages(entries[i], outputs[i], options), "");
    EXPECT_EQ(std::make_pair(test::ReadFileBytes(a), test::ReadFileBytes(b)), before);
    // a.png cannot take a.jpg, because that is a source, so it gets a_2.jpg. The turned copy of
    // a.jpg takes the next free name, a_3.jpg.
    EXPECT_EQ(outputs[1].Image, "a_2.jpg");
    EXPECT_EQ(outputs[2].Image, "a_3.jpg");
    // Turning gives 200 × 300, and scaling to 100 gives 200 × 100 / 300 = 66.67, which becomes 66.
    EXPECT_EQ(Load(dir.File("a_3.jpg")), (TPoint{66, 100}));
}

TEST_F(WebImages, NoOutputReachesASourceThroughALink)
{
    namespace fs = std::filesystem;
    fs::create_directory(dir.File("src"));
    const std::string photo = test::WritePicture(dir, "src/photo.jpg", 300, 200, clRed);
    const std::string shot = test::WritePicture(dir, "src/shot.png", 300, 200, clBlue);
    fs::create_directory_symlink(dir.File("src"), dir.File("link"));
    fs::create_symlink(photo, dir.File("out/shot.jpg"));
    const auto before = std::make_pair(test::ReadFileBytes(photo), test::ReadFileBytes(shot));
    const std::vector<TAlbumEntry> entries = {{photo, "", 0}, {photo, "", 1}, {shot, "", 0}};

    options.Folder = dir.File("link") + "/";
    const auto linked = PlanWebOutputs(entries, options.Folder);
    // Through the linked folder, photo.jpg is found to be its own source and is kept, while the
    // turned copy gets photo_2.jpg.
    EXPECT_EQ(linked[0].Image, "photo.jpg");
    EXPECT_TRUE(linked[0].KeepSource);
    EXPECT_EQ(linked[1].Image, "photo_2.jpg");
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(WriteWebAlbumImages(entries[i], linked[i], options), "");

    options.Folder = dir.File("out") + "/";
    const auto outputs = PlanWebOutputs(entries, options.Folder);
    // Writing shot.jpg would follow the existing link into photo.jpg, so the plan avoids that
    // name.
    EXPECT_EQ(outputs[2].Image, "shot_2.jpg"); // out/shot.jpg leads to photo.jpg
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(WriteWebAlbumImages(entries[i], outputs[i], options), "");
    // Neither source changes through either folder.
    EXPECT_EQ(std::make_pair(test::ReadFileBytes(photo), test::ReadFileBytes(shot)), before);
}

// Each failure names the file and says why, as the page line beside it does.
TEST_F(WebImages, FailuresNameTheFileAndTheReason)
{
    std::ofstream(dir.File("bad.jpg")) << "junk";
    const std::string src = test::WritePicture(dir, "ok.png", 20, 20, clRed);
    // A folder named taken.jpg blocks the image output of taken.png.
    std::filesystem::create_directory(dir.File("out/taken.jpg"));
    std::filesystem::copy_file(src, dir.File("taken.png"));
    const std::string missing = dir.File("missing") + "/";
    const struct {
        std::string Source;
        std::string Folder;
        std::string Said;
    } rows[] = {
        {dir.File("bad.jpg"), options.Folder,
         "Can't load graphic file " + dir.File("bad.jpg") + ": Unknown file format"},
        {src, missing,
         "Error writing file: " + missing + "tm_ok.jpg: Cannot create file \"" + missing +
             "tm_ok.jpg\". No such file or directory"},
        {dir.File("taken.png"), options.Folder,
         "Error writing file: " + options.Folder + "taken.jpg: Cannot create file \"" + options.Folder +
             "taken.jpg\". It is not a plain file"},
    };
    for (const auto& row : rows) {
        options.Folder = row.Folder;
        // Each row plans and writes one entry and compares the whole error text.
        EXPECT_EQ(Publish({row.Source, "", 0}), row.Said);
    }
}

} // namespace
} // namespace lumeno
