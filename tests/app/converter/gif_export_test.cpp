/*
 * Tests the GIF export path. ReduceForGIF must give an 8-bit paletted copy at the requested size
 * whose palette holds the 16 system colours among at most 252 distinct entries. ExportGIF must
 * write only palette colours, with interlacing and a transparent colour on request. Files are
 * checked with the external giftopnm and giftext tools, and tests skip when those are absent. A
 * failed write must leave an existing file untouched, and ResizeForConvert must sharpen when
 * asked. The image library is started before and shut down after each test.
 */
#include "app/converter/convert_image.h"
#include "app/converter/gif_export.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "support/test_env.h"
#include "app/converter/converter_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace lumeno {
namespace {

using test::DistinctColors;
using test::MakePicture;

class GIFExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        PGStartup();
        MakePicture(source, 96, 64);
    }
    void TearDown() override { PGShutdown(); }

    // The GIF's pixels as giftopnm decodes them.
    std::set<TColor> DecodedColors(const std::string& gif)
    {
        const std::string ppm = dir.File("back.ppm");
        // Paths are single-quoted for the shell and stderr is dropped. A non-zero exit fails the
        // test, but the PPM is still loaded.
        EXPECT_EQ(test::Run("giftopnm '" + gif + "' > '" + ppm + "' 2>/dev/null"), 0);
        TPixelGraphic back;
        back.LoadFromFile(ppm);
        return DistinctColors(back);
    }
    // giftext prints the GIF's header fields as text, and the tests search that text for the
    // interlace and transparency lines.
    std::string GifText(const std::string& gif) { return test::RunOutput("giftext '" + gif + "'"); }

    test::TempDir dir;
    TPixelGraphic source;
};

TEST_F(GIFExport, ReducedPictureHasTheComputedAndSystemColours)
{
    // Reduced at the source's own 96x64 size.
    const auto reduced = ReduceForGIF(source, 96, 64);
    EXPECT_EQ(reduced->GetPixelFormat(), pf8Bit);
    EXPECT_EQ(reduced->GetWidth(), 96);
    EXPECT_LE(reduced->GetPaletteSize(), 256);
    std::set<TColor> palette;
    for (int i = 0; i < reduced->GetPaletteSize(); ++i)
        palette.insert(reduced->GetPaletteEntry(i));
    // The 16 standard system colours must all be in the palette whatever the picture holds.
    for (TColor system : {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed,
                          clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite})
        EXPECT_TRUE(palette.count(system)) << std::hex << system;
    // Repeated palette entries collapse in the set, so this bounds the distinct colours and not
    // the raw palette size.
    EXPECT_LE(palette.size(), 252u);

    // Asking for 48x32 scales the reduced copy to that size.
    const auto half = ReduceForGIF(source, 48, 32);
    EXPECT_EQ(half->GetWidth(), 48);
    EXPECT_EQ(half->GetHeight(), 32);
}

TEST_F(GIFExport, FileHoldsOnlyThePaletteColoursAndTheInterlaceFlag)
{
    if (!test::HaveTool("giftopnm") || !test::HaveTool("giftext"))
        GTEST_SKIP() << "giflib and netpbm tools missing";
    const auto reduced = ReduceForGIF(source, 96, 64);
    std::set<TColor> palette;
    for (int i = 0; i < reduced->GetPaletteSize(); ++i)
        palette.insert(reduced->GetPaletteEntry(i));

    const std::string plain = dir.File("plain.gif");
    bool asked = false;
    // Transparency is off, so the picker must not be asked even though it would offer red.
    ExportGIF(plain, source, 96, 64, false, false, [&](TPixelGraphic&) {
        asked = true;
        return std::optional<TColor>(clRed);
    });
    EXPECT_FALSE(asked);
    const std::set<TColor> colors = DecodedColors(plain);
    EXPECT_LE(colors.size(), 252u);
    for (TColor c : colors)
        EXPECT_TRUE(palette.count(c)) << std::hex << c;
    // More than 16 colours survive, so computed colours are written and not only the system ones.
    EXPECT_GT(colors.size(), 16u);
    const std::string text = GifText(plain);
    EXPECT_EQ(text.find("Image is Interlaced"), std::string::npos);
    EXPECT_EQ(text.find("Transparency on: yes"), std::string::npos);

    const std::string interlaced = dir.File("interlaced.gif");
    // With transparency off the picker may be null.
    ExportGIF(interlaced, source, 96, 64, true, false, nullptr);
    EXPECT_NE(GifText(interlaced).find("Image is Interlaced"), std::string::npos);
    // Interlacing only reorders rows in the file, so the decoded colours must match the plain
    // file's.
    EXPECT_EQ(DecodedColors(interlaced), colors);
}

TEST_F(GIFExport, TransparentColourOnlyWithAPick)
{
    if (!test::HaveTool("giftext"))
        GTEST_SKIP() << "giftext missing";
    const std::string picked = dir.File("picked.gif");
    int offeredWidth = 0;
    // The picker gets the reduced picture at the export width and offers its top-left pixel
    // colour.
    ExportGIF(picked, source, 96, 64, false, true, [&](TPixelGraphic& reduced) {
        offeredWidth = reduced.GetWidth();
        return std::optional<TColor>(reduced.GetPixelColor(0, 0));
    });
    EXPECT_EQ(offeredWidth, 96);
    const std::string text = GifText(picked);
    EXPECT_NE(text.find("Transparency on: yes"), std::string::npos) << text;

    const std::string closed = dir.File("closed.gif");
    // An empty optional, as from a picker closed without a click, must give no transparent colour.
    ExportGIF(closed, source, 96, 64, false, true, [](TPixelGraphic&) { return std::optional<TColor>(); });
    EXPECT_EQ(GifText(closed).find("Transparency on: yes"), std::string::npos);
}

// A read-only file in a read-only folder. Root writes anything: the refused
// write is tried as an unprivileged user, in a folder of its own.
TEST_F(GIFExport, UnwritableTargetKeepsTheOldFile)
{
    // A target in a folder that does not exist must throw.
    EXPECT_ANY_THROW(ExportGIF(dir.File("missing/x.gif"), source, 96, 64, false, false, nullptr));

    namespace fs = std::filesystem;
    // The lambda runs as an unprivileged user and returns a code: 0 passes, 101 means mkdtemp
    // failed, 102 means the export did not throw, and 103 means the old contents changed.
    const int fault = test::RunUnprivileged([this] {
        // mkdtemp overwrites the trailing XXXXXX in place, so the template must be a writable
        // array.
        char folder[] = "/tmp/lumeno-gif-XXXXXX";
        if (!::mkdtemp(folder))
            return 101;
        const std::string target = std::string(folder) + "/keep.gif";
        std::ofstream(target) << "old";
        // The file is made read-only, and the folder gets read and search rights but no write
        // right, so a new file can neither be created nor renamed over the old one.
        fs::permissions(target, fs::perms::owner_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        int result = 0;
        try {
            ExportGIF(target, source, 96, 64, false, false, nullptr);
            result = 102;
        } catch (const std::exception&) {
        }
        std::string kept;
        std::getline(std::ifstream(target), kept);
        // The old contents are checked only when the export threw, so a 102 result is not
        // overwritten.
        if (result == 0 && kept != "old")
            result = 103;
        // Write permission is restored first, or remove_all could not delete the folder's entries.
        fs::permissions(folder, fs::perms::owner_all);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return result;
    });
    EXPECT_EQ(fault, 0);
}

TEST_F(GIFExport, ResizedCopyIsSharpenedOnRequest)
{
    const auto plain = ResizeForConvert(source, 40, 30, false);
    const auto sharp = ResizeForConvert(source, 40, 30, true);
    ASSERT_EQ(sharp->GetWidth(), 40);
    ASSERT_EQ(sharp->GetHeight(), 30);
    // Counts pixels that differ between the plain and the sharpened 40x30 copies.
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            differing += plain->GetPixelColor(x, y) != sharp->GetPixelColor(x, y);
    // More than 40 of the 1200 pixels must differ for sharpening to count as applied.
    EXPECT_GT(differing, 40);
}

} // namespace
} // namespace lumeno
