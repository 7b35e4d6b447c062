/*
 * Checks the library-wide start-up and shut-down. PGStartup fills the reader and writer registries
 * in extension order, and it resets the codec options, the language and the clamp table.
 * PGShutdown empties both registries. Two separate checks reject a misordered message table and
 * mismatched libjpeg or libpng versions. The registries and options are process-wide, so each test
 * that calls PGStartup ends with PGShutdown.
 */
#include "imagelib/format_registry.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

namespace lumeno {
namespace {

// Turns a registry list into its extension strings, so a whole list can be compared in one
// assertion. Any container whose elements dereference to something with an Extension member will
// do.
std::vector<std::string> Extensions(const auto& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e->Extension);
    return out;
}

TEST(Startup, RegistersEveryBuiltCodecSorted)
{
    PGStartup();
    // A repeated PGStartup must leave one entry per extension, not two.
    PGStartup(); // a second start-up starts afresh instead of registering twice
    EXPECT_EQ(Extensions(FileFormatReaders()),
              (std::vector<std::string>{"bmp", "dib", "jif", "jpeg", "jpg", "pbm", "pcx", "pgm", "png", "ppm", "rle",
                                        "tga", "tif", "tiff"}));
    // The writer list lacks pcx and rle, so writer indices below drift from the reader ones from
    // position 6 on.
    EXPECT_EQ(Extensions(FileFormatWriters()),
              (std::vector<std::string>{"bmp", "dib", "jif", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "tga", "tif",
                                        "tiff"}));
    for (const auto& r : FileFormatReaders()) {
        // Targa files carry no signature.
        EXPECT_EQ(r->ProbeContent, r->Extension != "tga");
        EXPECT_TRUE(r->ShowInFilter);
    }
    // These indices follow the sorted reader list: 2 is jif, 8 png, 10 rle and 12 tif. So an alias
    // reports its format's description.
    EXPECT_EQ(FileFormatReaders()[2]->Description, "JPEG (JFIF compliant)");
    EXPECT_EQ(FileFormatReaders()[8]->Description, "Portable Network Graphics");
    EXPECT_EQ(FileFormatReaders()[10]->Description, "Bitmap");
    EXPECT_EQ(FileFormatReaders()[12]->Description, "Tagged Image File Format");
    // Writers under a format's second name stay out of the dialogs' filter.
    const std::vector<bool> shown{true, false, false, false, true, true, true, true, true, true, true, false};
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(FileFormatWriters()[i]->ShowInFilter, shown[i]) << FileFormatWriters()[i]->Extension;
    // Writer indices: 1 is dib, 4 jpg, 5 pbm, 6 pgm, 7 png, 8 ppm, 9 tga and 10 tif. Going by the
    // comments here, bit 0 is black and white, bit 1 two colours, bit 5 256 greys, bit 6 256
    // colours and bit 7 true colour.
    EXPECT_TRUE(FileFormatWriters()[1]->CanWriteResolutions.all());
    EXPECT_EQ(FileFormatWriters()[4]->CanWriteResolutions.to_ulong(), 0b10100000u); // 256 greys, true colour
    EXPECT_TRUE(FileFormatWriters()[7]->CanWriteResolutions.all());
    // Black and white, 256 greys, true colour; 256 colours and true colour.
    EXPECT_EQ(FileFormatWriters()[5]->CanWriteResolutions.to_ulong(), 0b1u);
    EXPECT_EQ(FileFormatWriters()[6]->CanWriteResolutions.to_ulong(), 0b100000u);
    EXPECT_EQ(FileFormatWriters()[8]->CanWriteResolutions.to_ulong(), 0b10000000u);
    EXPECT_EQ(FileFormatWriters()[9]->CanWriteResolutions.to_ulong(), 0b11000000u);
    EXPECT_EQ(FileFormatWriters()[10]->CanWriteResolutions.to_ulong(), 0b11111101u); // all but 2 colours
    PGShutdown();
    EXPECT_TRUE(FileFormatReaders().empty());
    EXPECT_TRUE(FileFormatWriters().empty());
}

TEST(Startup, SetsCodecDefaultsAndTheClampTable)
{
    // Every option starts away from its default, as does PGLanguage below, so the checks prove
    // that PGStartup overwrites them rather than keeping what was there.
    ChangeCodecOptions([](TCodecOptions& o) {
        o.JPEGQuality = 5;
        o.DefaultGamma = 2.5L;
        o.GammaCorrectOnLoad = false;
        o.TIFFXResolution = {72, 2};
    });
    PGLanguage = 3;
    PGStartup();
    const TCodecOptions o = CodecOptions();
    EXPECT_EQ(o.JPEGQuality, 80);
    EXPECT_EQ(o.JPEGWriteDCTMethod, 2);
    EXPECT_EQ(o.JPEGReadDCTMethod, 0);
    EXPECT_EQ(o.DefaultGamma, 1.8L);
    EXPECT_TRUE(o.GammaCorrectOnLoad);
    EXPECT_TRUE(o.BMPExpand16Bit);
    EXPECT_EQ(o.TIFFMaxDirectories, 1000);
    EXPECT_EQ(o.TIFFXResolution.Numerator, 300);
    EXPECT_EQ(o.TIFFXResolution.Denominator, 1);
    EXPECT_EQ(PGLanguage, 0);
    // Checked at both ends of -510..510 and at the 0 and 255 edges. Negatives give 0, values over
    // 255 give 255, and values in between pass through.
    EXPECT_EQ(ClampByTable(-510), 0);
    EXPECT_EQ(ClampByTable(-1), 0);
    EXPECT_EQ(ClampByTable(17), 17);
    EXPECT_EQ(ClampByTable(256), 255);
    EXPECT_EQ(ClampByTable(510), 255);
    PGShutdown();
}

TEST(Startup, MessageTableOrderIsChecked)
{
    auto entries = PGLangStrEntries;
    EXPECT_NO_THROW(CheckPGLangStrEntries(entries));
    // An Id of 6 at position 5 must be reported with both numbers in the message.
    entries[5].Id = 6;
    try {
        CheckPGLangStrEntries(entries);
        ADD_FAILURE() << "accepted";
    } catch (const EPixelGraphic& e) {
        EXPECT_STREQ(e.what(), "PGLangStrEntries order wrong 5 and 6 are not identical");
    }
}

TEST(Startup, ImageLibraryVersionsAreChecked)
{
    // The arguments are the libjpeg version compiled in, the version number the loaded libpng
    // reports, and the libpng header version. The real values must pass.
    EXPECT_NO_THROW(CheckImageLibraryVersions(JPEG_LIB_VERSION, png_access_version_number(), PNG_LIBPNG_VER));
    EXPECT_NO_THROW(CheckImageLibraryVersions(62, 10640, 10639)); // a newer patch level is compatible
    try {
        // 61 is refused where 62 passed, and the message names libjpeg.
        CheckImageLibraryVersions(61, 10639, 10639);
        ADD_FAILURE() << "old libjpeg accepted";
    } catch (const EPixelGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("libjpeg"), std::string::npos) << e.what();
    }
    try {
        // A libpng that differs in its minor release is refused even with a newer libjpeg. Both
        // numbers are printed in dotted form, so 10520 reads 1.5.20.
        CheckImageLibraryVersions(80, 10520, 10639);
        ADD_FAILURE() << "other libpng accepted";
    } catch (const EPixelGraphic& e) {
        EXPECT_STREQ(e.what(), "libpng: the library's version 1.5.20 differs from the headers' version 1.6.39");
    }
}

} // namespace
} // namespace lumeno
