/*
 * Checks the PBM, PGM and PPM codecs end to end. Text is loaded through the format registry from a
 * memory stream, pictures are saved back by extension, and the readers and writers are also called
 * directly to reach their refusals. Fixture helpers wrap the common load, error and save steps,
 * and Written switches the global binary option on or off around each save. The last test is
 * skipped when the netpbm tools are missing; otherwise it checks files both ways against netpbm's
 * own decoder.
 */
#include "imagelib/codecs/pnm_reader.h"
#include "codec_test_support.h"
#include "imagelib/codecs/pnm_writer.h"
#include "imagelib/format_registry.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "netpbm_picture.h"
#include "platform/stream.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumeno {
namespace {

class Pnm : public ::testing::Test {
protected:
    void SetUp() override { PGStartup(); }
    void TearDown() override { PGShutdown(); }

    // Goes through LoadFromStream rather than a reader, so the file kind is chosen by probing the
    // text. The tests reuse one picture across several loads.
    static void Load(TPixelGraphic& g, const std::string& text)
    {
        TMemoryStream s(text.data(), static_cast<std::int64_t>(text.size()));
        g.LoadFromStream(s);
    }

    // Returns the message of the EPGPxMFileFormatReader the load raises, as test::ErrorText
    // reports it. A fresh picture is used so nothing from an earlier load carries over.
    static std::string LoadError(const std::string& text)
    {
        TPixelGraphic g;
        return test::ErrorText<EPGPxMFileFormatReader>([&] { Load(g, text); });
    }

    // PxMBinary picks the plain or the binary variant for this save and is set back to false
    // afterwards, so the next save starts from the plain variant. The extension alone selects the
    // writer. The stream's bytes come back as a string so tests can compare them with literal file
    // text.
    static std::string Written(TPixelGraphic& g, const std::string& extension, bool binary)
    {
        ChangeCodecOptions([&](TCodecOptions& o) { o.PxMBinary = binary; });
        TMemoryStream s;
        g.SaveToStreamAs(s, extension);
        ChangeCodecOptions([](TCodecOptions& o) { o.PxMBinary = false; });
        return std::string(s.Data().begin(), s.Data().end());
    }

    // Scratch directory for the files that the external netpbm tools must read and write.
    test::TempDir dir_;
};

TEST_F(Pnm, AsciiSamplesAreScaledByTheirMaximum)
{
    TPixelGraphic g;
    // With a maximum of 15, each sample is scaled by 255/15: 7 gives 119. The value 99 is above
    // the maximum, so it is clamped to 255 just as 15 is.
    Load(g, "P3\n2 1\n15\n15 7 0  99 0 15\n");
    ASSERT_EQ(g.GetPixelFormat(), pf24Bit);
    EXPECT_EQ(g.GetPixelColor(0, 0), RGB(255, 119, 0));
    EXPECT_EQ(g.GetPixelColor(1, 0), RGB(255, 0, 255)) << "values above the maximum are clamped";

    // All tokens on one line show that any whitespace separates header fields and samples. With a
    // maximum of 65535 the samples drop to 8-bit grey: 65535 gives 255, 32768 gives 127 (the 127.5
    // is not rounded up), and 257 gives exactly 1.
    Load(g, "P2 3 1 65535 65535 32768 257");
    ASSERT_EQ(g.GetPixelFormat(), pf8Bit);
    EXPECT_EQ(g.GetPaletteType(), pGray256);
    EXPECT_EQ(g.GetPixel(0, 0), 255u);
    EXPECT_EQ(g.GetPixel(1, 0), 127u);
    EXPECT_EQ(g.GetPixel(2, 0), 1u);
    EXPECT_EQ(g.GetGamma(), 1.8L);
}

TEST_F(Pnm, CommentsAreSkippedBetweenTokensButNotInBinaryPixels)
{
    TPixelGraphic g;
    // A comment may follow a header token on its line and may sit between plain samples. Both are
    // skipped, so the twelfth sample still lands at (3, 2).
    Load(g, "P2\n# made by hand\n4 #width\n3\n255\n1 2 3 4 5 6 7 8 # end of row two\n9 10 11 12");
    EXPECT_EQ(g.GetWidth(), 4);
    EXPECT_EQ(g.GetHeight(), 3);
    EXPECT_EQ(g.GetPixel(3, 2), 12u);

    // Binary pixels start after the single whitespace that ends the maximum, so '#' here is a
    // sample value and not the start of a comment.
    Load(g, "P5 2 1 255\n#!");
    EXPECT_EQ(g.GetPixel(0, 0), static_cast<std::uint32_t>('#'));
    EXPECT_EQ(g.GetPixel(1, 0), static_cast<std::uint32_t>('!'));
}

TEST_F(Pnm, PlainBitmapsReadWithOrWithoutSeparators)
{
    TPixelGraphic g;
    // Three spellings of the same 10 × 2 bitmap: digits separated by spaces, digits run together,
    // and a run broken by a comment in mid-row. In each one, a 1 in the file becomes palette index
    // 0 (black) and a 0 becomes index 1.
    for (const std::string text :
         {"P1\n10 2\n1 0 1 0 0 0 0 0 0 1\n0 0 0 0 0 0 0 0 0 0\n", "P1\n10 2\n1010000001\n0000000000\n",
          "P1 10 2 101000#c\n0001 0000000000"}) {
        SCOPED_TRACE(text);
        Load(g, text);
        ASSERT_EQ(g.GetPixelFormat(), pf1Bit);
        EXPECT_EQ(g.GetPaletteType(), pBlackWhite);
        EXPECT_EQ(g.GetPixel(0, 0), 0u) << "1 is black";
        EXPECT_EQ(g.GetPixel(1, 0), 1u);
        EXPECT_EQ(g.GetPixel(2, 0), 0u);
        EXPECT_EQ(g.GetPixel(9, 0), 0u);
        EXPECT_EQ(g.GetPixel(5, 1), 1u);
    }
}

TEST_F(Pnm, BinaryVariants)
{
    TPixelGraphic g;
    // Each 10-pixel row takes two bytes, padded at the end. 0xA0 is 10100000, so pixel 0 is black
    // (index 0) and pixel 1 is white. 0x40 sets the second bit of the second byte, which makes
    // pixel 9 black. The zero bytes of row 1 are all white.
    Load(g, std::string("P4 10 2\n") + "\xA0\x40" + std::string(2, '\0'));
    EXPECT_EQ(g.GetPixel(0, 0), 0u);
    EXPECT_EQ(g.GetPixel(1, 0), 1u);
    EXPECT_EQ(g.GetPixel(9, 0), 0u);
    EXPECT_EQ(g.GetPixel(9, 1), 1u);

    // The explicit length keeps the zero bytes. With a maximum of 127, each sample is scaled by
    // 255/127: 0x40 (64) gives 128, 0x10 (16) gives 32 and 0x01 gives 2. 0xFF is above the
    // maximum, so it is clamped to 255.
    Load(g, std::string("P6 2 1 127\n\x7F\x00\x40\x10\xFF\x01", 17));
    EXPECT_EQ(g.GetPixelColor(0, 0), RGB(255, 0, 128));
    EXPECT_EQ(g.GetPixelColor(1, 0), RGB(32, 255, 2));

    Load(g, std::string("P5 1 1 255\n") + "\xC8");
    EXPECT_EQ(g.GetPixel(0, 0), 200u);
}

// Binary pixmaps of widths around the byte shuffles' steps, and a row wider
// than the writer's buffer, come back as they went.
TEST_F(Pnm, BinaryPixmapsOfEveryWidthGoAndComeBack)
{
    // The widths step past small multiples of the pixel size, and 400000 goes past the writer's
    // buffer. The sample pattern adds i / 251 so that long rows do not repeat every 256 bytes.
    for (const int width : {1, 2, 5, 6, 7, 11, 16, 17, 400000}) {
        TPixelGraphic g, back;
        g.SetDimensions(width, 2, pf24Bit);
        for (int y = 0; y < 2; ++y) {
            std::uint8_t* row = g.GetScanLine(y);
            for (int i = 0; i < width * 3; ++i)
                row[i] = static_cast<std::uint8_t>(i * 7 + y * 13 + i / 251);
        }
        const std::string file = Written(g, "ppm", true);
        // Checks that the last sample of the last row sits where the writer's byte order puts it,
        // three bytes before the end of the file.
        EXPECT_EQ(static_cast<std::uint8_t>(file[file.size() - 3]), g.GetScanLine(1)[width * 3 - 1]) << width;
        Load(back, file);
        ASSERT_EQ(back.GetWidth(), width);
        for (int y = 0; y < 2; ++y)
            EXPECT_TRUE(std::equal(g.GetScanLine(y), g.GetScanLine(y) + width * 3, back.GetScanLine(y))) << width;
    }
}

TEST_F(Pnm, EveryReaderReadsEveryVariant)
{
    // One minimal file per variant, P1 to P6 in order; the P4 byte 0x80 sets the single pixel.
    // TFileHeader is zeroed first and takes as much of each file as fits.
    const std::string files[] = {"P1 1 1 1",       "P2 1 1 9 9",
                                 "P3 1 1 9 9 0 9", std::string("P4 1 1 ") + '\x80',
                                 "P5 1 1 255 A",   "P6 1 1 255 ABC"};
    const TPBMFileFormatReader pbm;
    const TPGMFileFormatReader pgm;
    const TPPMFileFormatReader ppm;
    const TPxMFileFormatReader* readers[] = {&pbm, &pgm, &ppm};
    for (const TPxMFileFormatReader* reader : readers) {
        for (int v = 0; v < 6; ++v) {
            TFileHeader header{};
            std::copy_n(files[v].begin(), std::min<std::size_t>(files[v].size(), header.size()),
                        header.begin());
            // CanRead accepts only a reader's own pair of variants, the plain and binary forms of
            // the same kind (files v and v + 3), yet Read decodes all six.
            EXPECT_EQ(reader->CanRead(header), reader == readers[v % 3])
                << reader->Extension << " P" << v + 1;
            TMemoryStream s(files[v].data(), static_cast<std::int64_t>(files[v].size()));
            TPixelGraphic g;
            reader->Read(s, g, 0);
            EXPECT_EQ(g.GetWidth(), 1) << reader->Extension << " P" << v + 1;
        }
    }
}

TEST_F(Pnm, BadHeadersAndShortDataRaise)
{
    // A binary file with a maximum above 255 is refused as an unsupported subformat, as are a
    // maximum of 0 and a width of 0. Sizes that overflow get their own message.
    EXPECT_EQ(LoadError("P5 2 2 65535 abcdefgh"), "PBM, PGM, PPM: Not supported subformat");
    EXPECT_EQ(LoadError("P2 2 2 0 0 0 0 0"), "PBM, PGM, PPM: Not supported subformat");
    EXPECT_EQ(LoadError("P3 0 2 255"), "PBM, PGM, PPM: Not supported subformat");
    EXPECT_EQ(LoadError("P2 99999999999999999999999 99999999999999 255 1"),
              "PBM, PGM, PPM: Invalid size of image");
    // Short data fails the same way whether the binary pixels (10 of 12 bytes), the plain samples
    // (5 of 6) or the header itself ends early.
    EXPECT_EQ(LoadError("P6 2 2 255 abcdefghij"), "PBM, PGM, PPM: Unexpected end of file");
    EXPECT_EQ(LoadError("P3 2 1 255 1 2 3 4 5"), "PBM, PGM, PPM: Unexpected end of file");
    EXPECT_EQ(LoadError("P2 2"), "PBM, PGM, PPM: Unexpected end of file");
    // Only the registry's probe stands between these and the reader.
    TPPMFileFormatReader reader;
    TPixelGraphic g;
    for (const auto& [text, message] :
         {std::pair{"Q6 1 1 255 abc", "PBM, PGM, PPM: Not a PBM, PGM, PPM file"},
          std::pair{"P7 1 1 255 abc", "PBM, PGM, PPM: Unknown subformat"}}) {
        // Both texts are 14 characters long. Read is called directly here, so it must refuse a
        // wrong magic letter and an unknown digit by itself.
        TMemoryStream s(text, 14);
        try {
            reader.Read(s, g, 0);
            ADD_FAILURE() << text;
        } catch (const EPGPxMFileFormatReader& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    TMemoryStream s("P1 1 1 1", 8);
    try {
        // Index 1 is refused for these one-picture files, with a message under the shorter PxM
        // prefix.
        reader.Read(s, g, 1);
        FAIL();
    } catch (const EPGPxMFileFormatReader& e) {
        EXPECT_STREQ(e.what(), "PxM: Index invalid");
    }
}

TEST_F(Pnm, Info)
{
    // Only a header is given, so the info call reads no pixel data. It finds the codec from the
    // content alone, with an empty file name.
    const std::string text = "P5\n# c\n640 480\n255\n";
    TMemoryStream s(text.data(), static_cast<std::int64_t>(text.size()));
    TGraphicInfo info;
    ASSERT_TRUE(GetGraphicStreamInfo(s, "", 0, info));
    EXPECT_EQ(info.FormatName, "Portable Graymap");
    EXPECT_EQ(info.SubFormat, "Binary");
    EXPECT_EQ(info.Width, 640);
    EXPECT_EQ(info.Height, 480);
    EXPECT_EQ(info.BitCount, 8);
    // A plain header is described as ASCII, and 24-bit colour is named "16.7M" with no space.
    TMemoryStream plain("P3 2 2 255", 10);
    ASSERT_TRUE(GetGraphicStreamInfo(plain, "", 0, info));
    EXPECT_EQ(info.SubFormat, "ASCII");
    EXPECT_EQ(info.Colors, "16.7M");
}

TEST_F(Pnm, WritersWriteTheDocumentedText)
{
    TPixelGraphic g;
    g.SetDimensions(3, 2, pf24Bit);
    g.SetPixelColor(0, 0, RGB(1, 2, 3));
    g.SetPixelColor(2, 1, RGB(255, 0, 10));
    // Plain text puts a line break after each header line and after each row, with samples
    // separated by single spaces. Binary uses the same header followed by raw R, G, B bytes, which
    // makes 14 characters up to the end of the first pixel.
    EXPECT_EQ(Written(g, "ppm", false), "P3\n3 2\n255\n1 2 3 0 0 0 0 0 0\n0 0 0 0 0 0 255 0 10\n");
    EXPECT_EQ(Written(g, "ppm", true), std::string("P6\n3 2\n255\n\x01\x02\x03", 14) + std::string(12, '\0') +
                                           std::string("\xFF\x00\x0A", 3));

    g.SetDimensions(10, 1, pf1Bit);
    g.SetPaletteType(pBlackWhite);
    g.SetPixel(1, 0, 1);
    // A fresh 1-bit picture is all index 0, which is black and is therefore written as 1; the one
    // white pixel is written as 0. In binary, the first byte holds 10111111 = 0xBF.
    EXPECT_EQ(Written(g, "pbm", false), "P1\n10 1\n1 0 1 1 1 1 1 1 1 1\n");
    const std::string binary = Written(g, "pbm", true);
    EXPECT_EQ(binary.substr(0, 8), "P4\n10 1\n");
    EXPECT_EQ(static_cast<std::uint8_t>(binary[8]), 0xBF);

    g.SetDimensions(2, 1, pf8Bit);
    g.SetPaletteType(pGray256);
    g.SetPixel(1, 0, 200);
    EXPECT_EQ(Written(g, "pgm", false), "P2\n2 1\n255\n0 200\n");
}

TEST_F(Pnm, WriterErrors)
{
    TPixelGraphic g;
    g.SetDimensions(2, 2, pf8Bit);
    g.SetPaletteSize(256); // 256 colours, not greys
    TMemoryStream s;
    const TPGMFileFormatWriter pgm;
    // EXPECT_THROW wrapped around a rethrowing try checks both the message and the exception type.
    EXPECT_THROW(
        try { pgm.Write(s, g); } catch (const EPGPxMFileFormatWriter& e) {
            EXPECT_STREQ(e.what(), "PBM, PGM, PPM: Invalid color resolution");
            throw;
        },
        EPGPxMFileFormatWriter);
    g.SetDimensions(0, 0, pf24Bit);
    const TPPMFileFormatWriter ppm;
    EXPECT_THROW(
        try { ppm.Write(s, g); } catch (const EPGPxMFileFormatWriter& e) {
            EXPECT_STREQ(e.what(), "PBM, PGM, PPM: Width = 0 or Height = 0");
            throw;
        },
        EPGPxMFileFormatWriter);
    // The variant is picked from the extension, so "pnm" is refused. The extension is checked
    // before the picture, because this 0 × 0 picture would otherwise give the size message.
    struct TPNMFileFormatWriter : TPXMFileFormatWriter {
        TPNMFileFormatWriter() : TPXMFileFormatWriter("pnm", "Portable Anymap", 7) {}
    } pnm;
    EXPECT_THROW(
        try { pnm.Write(s, g); } catch (const EPGPxMFileFormatWriter& e) {
            EXPECT_STREQ(e.what(), "PBM, PGM, PPM: Unknown file extension \"pnm\"");
            throw;
        },
        EPGPxMFileFormatWriter);
    // None of the three refused writes left a byte in the stream.
    EXPECT_EQ(s.GetSize(), 0);
}

// A picture with every grey and many colours, larger than the buffers.
void Photo(TPixelGraphic& g, int w, int h)
{
    // Each channel follows its own formula of x and y, so greys and colours vary across the
    // picture.
    g.SetDimensions(w, h, pf24Bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.SetPixelColor(x, y, RGB((x * 7 + y) & 255, (x * y) & 255, (255 - x + 3 * y) & 255));
}

TEST_F(Pnm, NetpbmReadsWhatWeWriteAndWeReadWhatItWrites)
{
    if (!test::HaveTool("pamtopnm") || !test::HaveTool("pnmtoplainpnm") || !test::HaveTool("ppmtopgm"))
        GTEST_SKIP() << "netpbm is not installed";
    TPixelGraphic colour;
    Photo(colour, 301, 97);
    TPixelGraphic grey;
    grey.SetDimensions(301, 97, pf8Bit);
    grey.SetPaletteType(pGray256);
    // StretchFrom turns the colour picture into the grey and 1-bit pictures, so all three show the
    // same scene.
    grey.StretchFrom(colour);
    TPixelGraphic mono;
    mono.SetDimensions(301, 97, pf1Bit);
    mono.SetPaletteType(pBlackWhite);
    mono.StretchFrom(colour);
    const std::pair<TPixelGraphic*, std::string> cases[] = {{&colour, "ppm"}, {&grey, "pgm"}, {&mono, "pbm"}};
    for (const auto& [image, extension] : cases) {
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(extension + (binary ? " binary" : " ascii"));
            const std::string path = dir_.File("out." + extension);
            // Set and reset around the save as Written does, here for a file on disk.
            ChangeCodecOptions([&](TCodecOptions& o) { o.PxMBinary = binary; });
            image->SaveToFile(path);
            ChangeCodecOptions([](TCodecOptions& o) { o.PxMBinary = false; });
            // netpbm writes bitmaps as bitmaps; promote them for the parser.
            const std::string promote = extension == "pbm" ? " | ppmtopgm 2>/dev/null" : "";
            // pamtopnm decodes our file with netpbm's parser, and its output must match our
            // picture pixel for pixel.
            test::ExpectSamePixels(*image, test::RunNetpbm("pamtopnm " + path + promote));
            // netpbm's plain files come back to us equal.
            const std::string plain = dir_.File("plain." + extension);
            // pnmtoplainpnm rewrites our file in netpbm's own plain spelling. Our reader must load
            // that file to the same pixels netpbm sees in the original.
            ASSERT_EQ(test::Run("pnmtoplainpnm " + path + " > " + plain), 0);
            TPixelGraphic back;
            back.LoadFromFile(plain);
            test::ExpectSamePixels(back, test::RunNetpbm("pamtopnm " + path + promote));
        }
    }
}

} // namespace
} // namespace lumeno
