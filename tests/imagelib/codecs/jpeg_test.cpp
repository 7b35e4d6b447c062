// The JPEG codec: decoding against djpeg, the file's description, warnings
// and failures, aborts, and round trips through our writer.

#include "codec_test_support.h"
#include "imagelib/codecs/jpeg_reader.h"
#include "imagelib/codecs/jpeg_writer.h"
#include "imagelib/format_registry.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "platform/stream.h"
#include "support/jpeg_builder.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdexcept>

namespace lumeno {
namespace {

// A picture with smooth areas and edges, so that every DCT path matters.
void MakePicture(TPixelGraphic& g, int w, int h)
{
    // Red ramps across, blue ramps down, and green switches between 220 and 30 on an 8-pixel
    // checkerboard, so blocks hold both flat areas and hard edges.
    g.SetDimensions(w, h, pf24Bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = g.GetScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>((x / 8 + y / 8) % 2 ? 220 : 30);
            p[2] = static_cast<std::uint8_t>(y * 255 / h);
        }
    }
}

// Writes a JPEG with libjpeg directly, for what our writer does not make.
std::vector<std::uint8_t> LibJpeg(int w, int h, J_COLOR_SPACE space, int components, bool progressive = false,
                                  bool arithmetic = false, const std::vector<jpeg_scan_info>& scans = {})
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest has libjpeg allocate the output with malloc and set out and size when
    // compression finishes. That is why the bytes are copied out and freed with std::free below.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = space;
    // jpeg_set_defaults picks the JPEG colour space from in_color_space, so that must be set
    // first. The progression and any scan script must come after it, or the defaults would replace
    // them. An RGB input is stored as YCbCr, as the descriptions below show.
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    info.arith_code = arithmetic ? TRUE : FALSE;
    if (!scans.empty()) {
        // libjpeg reads the script through this pointer while compressing, so scans must stay
        // alive until jpeg_finish_compress.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w * components));
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>((i * 7 + info.next_scanline * 3) & 0xFF);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// The file with its frame header claiming Width x Height.
std::vector<std::uint8_t> Claiming(std::vector<std::uint8_t> bytes, int width, int height)
{
    // Finds the first start-of-frame marker of the kinds these tests make: 0xC0 baseline, 0xC2
    // progressive, and 0xC9 and 0xCA their arithmetic forms. It overwrites the height and width
    // that follow the marker, the two-byte length and the precision byte. The test i + 8 < size
    // keeps all four writes inside the file. The scan data is left as it was, so the file holds
    // far less than the claimed frame needs.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF &&
            (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2 || bytes[i + 1] == 0xC9 || bytes[i + 1] == 0xCA)) {
            // Both values are big-endian: a width of 2000 (0x07D0) becomes 0x07, 0xD0.
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return bytes;
}

std::vector<std::uint8_t> Encode(TPixelGraphic& g)
{
    TMemoryStream s;
    TJPGFileFormatWriter().Write(s, g);
    return s.Data();
}

void Decode(const std::vector<std::uint8_t>& bytes, TPixelGraphic& g)
{
    TMemoryStream s(bytes);
    // Reads image index 0, the only one these files have.
    TJPGFileFormatReader().Read(s, g, 0);
}

template <class F> std::string JpegError(F f)
{
    return test::ErrorText<EPGJPGFileFormatReaderWriter>(f);
}

using test::Description;
using test::TFullStream;

Description Describe(const std::vector<std::uint8_t>& bytes)
{
    return test::Describe<TJPGFileFormatReader>(bytes);
}

// The image's pixels as a binary PNM body (grey or RGB).
std::string PnmBody(TPixelGraphic& g)
{
    // Scan lines hold blue, green and red per pixel, which the loop below reorders into PNM's red,
    // green and blue. Grey rows are copied as they are. Rows are taken one at a time through
    // GetScanLine, so no row padding reaches the body.
    const bool gray = g.GetPixelFormat() == pf8Bit;
    const std::size_t width = std::size_t(g.GetWidth()), samples = gray ? width : 3 * width;
    std::string body(samples * std::size_t(g.GetHeight()), '\0');
    char* out = body.data();
    for (int y = 0; y < g.GetHeight(); ++y, out += samples) {
        const std::uint8_t* p = g.GetScanLine(y);
        if (gray) {
            std::copy(p, p + width, out);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            out[3 * x] = static_cast<char>(p[3 * x + 2]);
            out[3 * x + 1] = static_cast<char>(p[3 * x + 1]);
            out[3 * x + 2] = static_cast<char>(p[3 * x]);
        }
    }
    return body;
}

// A 24-bit image as a binary PPM file, for cjpeg.
void WritePpm(TPixelGraphic& g, const std::string& path)
{
    TFileStream out(path, TFileMode::fmCreate);
    // Writes a binary PPM header: the magic, width and height, and a maximum sample of 255.
    const std::string head =
        "P6\n" + std::to_string(g.GetWidth()) + " " + std::to_string(g.GetHeight()) + "\n255\n";
    const std::string body = PnmBody(g);
    out.WriteBuffer(head.data(), static_cast<std::int64_t>(head.size()));
    out.WriteBuffer(body.data(), static_cast<std::int64_t>(body.size()));
}

// djpeg's PNM output without its three header lines.
std::string DjpegBody(const std::string& file, const std::string& options = "")
{
    // The options go into a shell command, so callers may also pass a redirection. The loop drops
    // djpeg's three header lines: the magic, the size and the maximum.
    std::string out = test::RunOutput("djpeg -pnm " + options + " '" + file + "'");
    std::size_t at = 0;
    for (int line = 0; line < 3 && at != std::string::npos; ++line)
        at = out.find('\n', at) + 1;
    return out.substr(at);
}

class Jpeg : public ::testing::Test {
protected:
    // Every test runs between PGStartup and PGShutdown, and dir_ gives it file paths in a
    // temporary directory.
    void SetUp() override { PGStartup(); }
    void TearDown() override { PGShutdown(); }
    test::TempDir dir_;
};

TEST_F(Jpeg, DecodesEveryKindAsDjpegDoes)
{
    if (!test::HaveTool("cjpeg") || !test::HaveTool("djpeg"))
        GTEST_SKIP() << "cjpeg/djpeg are not installed";
    TPixelGraphic source;
    MakePicture(source, 61, 37); // odd sizes: partial blocks and MCUs
    const std::string ppm = dir_.File("in.ppm");
    WritePpm(source, ppm);
    // Each entry pairs a cjpeg option set with the SubFormat that GetInfo must report for the
    // resulting file.
    const struct {
        const char* Options;
        const char* SubFormat;
    } kinds[] = {{"", "JFIF, YCbCr"},
                 {"-sample 1x1", "JFIF, YCbCr"},
                 {"-progressive", "JFIF, YCbCr, Progressive"},
                 {"-grayscale", "JFIF, GrayScale"},
                 {"-rgb", "Adope, RGB"},
                 // cjpeg's scripts visiting each block most often: six times.
                 {"-grayscale -progressive", "JFIF, GrayScale, Progressive"},
                 {"-rgb -progressive", "Adope, RGB, Progressive"},
                 {"-arithmetic", "JFIF, YCbCr"},
                 {"-arithmetic -progressive", "JFIF, YCbCr, Progressive"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Options);
        const std::string jpg = dir_.File("k.jpg");
        ASSERT_EQ(test::Run(std::string("cjpeg -quality 85 ") + kind.Options + " -outfile '" + jpg + "' '" +
                            ppm + "'"),
                  0);
        TPixelGraphic g;
        g.LoadFromFile(jpg);
        ASSERT_EQ(g.GetWidth(), 61);
        ASSERT_EQ(g.GetHeight(), 37);
        const bool gray = std::string(kind.Options).find("-grayscale") != std::string::npos;
        EXPECT_EQ(g.GetPixelFormat(), gray ? pf8Bit : pf24Bit);
        if (gray) {
            EXPECT_EQ(g.GetPaletteType(), pGray256);
        }
        // The decode must equal djpeg's default output byte for byte, so its DCT and upsampling
        // must agree with libjpeg's defaults exactly.
        EXPECT_TRUE(PnmBody(g) == DjpegBody(jpg)) << "pixels differ from djpeg";
        EXPECT_EQ(Describe(test::ReadFileBytes(jpg)).SubFormat, kind.SubFormat);
    }
}

TEST_F(Jpeg, PreviewLoadsUseTheFastDct)
{
    TPixelGraphic source;
    MakePicture(source, 64, 64);
    const std::vector<std::uint8_t> bytes = Encode(source);
    TPixelGraphic slow, preview, fast;
    Decode(bytes, slow);
    // The preview decode runs before the option change, so SetPreviewLoad alone chooses its
    // method. Its pixels must equal a decode with JPEGReadDCTMethod set to 1 and differ from the
    // default decode.
    preview.SetPreviewLoad(true);
    Decode(bytes, preview);
    ChangeCodecOptions([](TCodecOptions& o) { o.JPEGReadDCTMethod = 1; });
    Decode(bytes, fast);
    EXPECT_TRUE(PnmBody(preview) == PnmBody(fast));
    EXPECT_FALSE(PnmBody(preview) == PnmBody(slow));
}

TEST_F(Jpeg, DescribesHeaderOnly)
{
    // GetInfo reads only the header. A grey file gives 8 bits and "256" colours; an RGB one,
    // stored as YCbCr, gives 24 bits and "16.7M", since 2^24 = 16,777,216 is cut to one decimal in
    // millions.
    const Description gray = Describe(LibJpeg(10, 7, JCS_GRAYSCALE, 1));
    EXPECT_EQ(gray.SubFormat, "JFIF, GrayScale");
    EXPECT_EQ(gray.Width, 10);
    EXPECT_EQ(gray.Height, 7);
    EXPECT_EQ(gray.BitCount, 8);
    EXPECT_EQ(gray.Colors, "256");
    EXPECT_EQ(gray.ImageCount, 1);
    const Description progressive = Describe(LibJpeg(10, 7, JCS_RGB, 3, true));
    EXPECT_EQ(progressive.SubFormat, "JFIF, YCbCr, Progressive");
    EXPECT_EQ(progressive.BitCount, 24);
    EXPECT_EQ(progressive.Colors, "16.7M");
    TMemoryStream s(LibJpeg(4, 4, JCS_RGB, 3));
    std::string a, b, c;
    int w, h, bits, count;
    // The file holds one image, so asking GetInfo for index 1 is refused.
    EXPECT_EQ(JpegError([&] { TJPGFileFormatReader().GetInfo(s, 1, a, b, w, h, c, bits, count); }),
              "JPG: Invalid value for Index");
}

TEST_F(Jpeg, CmykIsDescribedButNotRead)
{
    const std::vector<std::uint8_t> cmyk = LibJpeg(8, 8, JCS_CMYK, 4);
    const Description d = Describe(cmyk);
    EXPECT_EQ(d.SubFormat, "Adope, CMYK");
    EXPECT_EQ(d.BitCount, 32);
    // 2^32 = 4,294,967,296, so the count in millions is cut, not rounded, to 4294.9.
    EXPECT_EQ(d.Colors, "4294.9M");
    TPixelGraphic g;
    // CMYK files are described but Read refuses them; a non-zero index gets its own message.
    EXPECT_EQ(JpegError([&] { Decode(cmyk, g); }), "JPG: Not supported subformat");
    TMemoryStream s(cmyk);
    EXPECT_EQ(JpegError([&] { TJPGFileFormatReader().Read(s, g, 1); }), "JPG: Index invalid");
}

TEST_F(Jpeg, WritesWhatCjpegWrites)
{
    if (!test::HaveTool("cjpeg"))
        GTEST_SKIP() << "cjpeg is not installed";
    TPixelGraphic source;
    MakePicture(source, 61, 37);
    const std::string ppm = dir_.File("in.ppm");
    WritePpm(source, ppm);
    // The defaults: quality 80 and the floating-point DCT.
    const std::string jpg = dir_.File("c.jpg");
    ASSERT_EQ(test::Run("cjpeg -quality 80 -dct float -outfile '" + jpg + "' '" + ppm + "'"), 0);
    // Our writer must produce exactly cjpeg's bytes for the same quality and DCT.
    EXPECT_TRUE(Encode(source) == test::ReadFileBytes(jpg));
    // cjpeg's own defaults, as the benchmark command saves.
    ChangeCodecOptions([](TCodecOptions& o) {
        o.JPEGQuality = 90;
        // Method 0 matches cjpeg run with no -dct option.
        o.JPEGWriteDCTMethod = 0;
    });
    ASSERT_EQ(test::Run("cjpeg -quality 90 -outfile '" + jpg + "' '" + ppm + "'"), 0);
    EXPECT_TRUE(Encode(source) == test::ReadFileBytes(jpg));
    ChangeCodecOptions([](TCodecOptions& o) {
        // Options set earlier stay in force, so this file also uses method 0 and matches cjpeg run
        // without -dct.
        o.JPEGProgressive = true;
        o.JPEGQuality = 60;
    });
    ASSERT_EQ(test::Run("cjpeg -quality 60 -progressive -outfile '" + jpg + "' '" + ppm + "'"), 0);
    EXPECT_TRUE(Encode(source) == test::ReadFileBytes(jpg));
}

TEST_F(Jpeg, RoundTripsWithinJpegError)
{
    TPixelGraphic source;
    source.SetDimensions(80, 50, pf24Bit);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x)
            source.SetPixelColor(x, y, RGB(x * 3, 255 - y * 4, (x + y) * 2));
    ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 95; });
    TPixelGraphic back;
    Decode(Encode(source), back);
    ASSERT_EQ(back.GetPixelFormat(), pf24Bit);
    long total = 0;
    for (int y = 0; y < 50; ++y)
        for (int i = 0; i < 80 * 3; ++i)
            total += std::abs(source.GetScanLine(y)[i] - back.GetScanLine(y)[i]);
    // At quality 95 the mean absolute error per sample must stay under 4.
    EXPECT_LT(static_cast<double>(total) / (80 * 50 * 3), 4.0);

    // Grey images stay grey; progressive files say so.
    TPixelGraphic gray;
    gray.SetDimensions(33, 9, pf8Bit);
    gray.SetPaletteType(pGray256);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 33; ++x)
            gray.GetScanLine(y)[x] = static_cast<std::uint8_t>(x * 7);
    // JPEGProgressive is set only now, so the colour file above was sequential.
    ChangeCodecOptions([](TCodecOptions& o) { o.JPEGProgressive = true; });
    const std::vector<std::uint8_t> grayBytes = Encode(gray);
    EXPECT_EQ(Describe(grayBytes).SubFormat, "JFIF, GrayScale, Progressive");
    Decode(grayBytes, back);
    ASSERT_EQ(back.GetPixelFormat(), pf8Bit);
    // Row 4, column 20 held 20 × 7 = 140, and the decoded grey may be off by 3.
    EXPECT_NEAR(back.GetScanLine(4)[20], 140, 3);
}

TEST_F(Jpeg, WritesOnlyGreyOrTrueColour)
{
    TPixelGraphic g;
    g.SetDimensions(4, 4, pf8Bit);
    g.SetPaletteType(pSpecial252);
    // An 8-bit image with a pSpecial252 palette is not grey and a 4-bit one is neither, so the
    // writer refuses both.
    EXPECT_EQ(JpegError([&] { Encode(g); }), "JPG: Invalid value for BitCount");
    g.SetDimensions(4, 4, pf4Bit);
    EXPECT_EQ(JpegError([&] { Encode(g); }), "JPG: Invalid value for BitCount");
    // Through the registry a 16-colour image is converted first.
    g.SetPaletteType(pSys16);
    // With the colour-resolution warning ignored, the registry save converts the 16-colour image
    // and writes a true-colour file.
    g.SetSaveColorResWarningAction(pgwaIgnore);
    g.SaveToFile(dir_.File("c.jpg"));
    TPixelGraphic back;
    back.LoadFromFile(dir_.File("c.jpg"));
    EXPECT_EQ(back.GetPixelFormat(), pf24Bit);
}

// Truncated after the first scan data: libjpeg's "premature end" warning.
std::vector<std::uint8_t> Truncated()
{
    TPixelGraphic source;
    MakePicture(source, 64, 64);
    std::vector<std::uint8_t> bytes = Encode(source);
    // Cutting at half ends the file inside its scan data.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

TEST_F(Jpeg, PrematureEndFollowsTheWarningAction)
{
    test::RecordingDialogs dialogs;
    TPixelGraphic g;
    g.SetReadWarningAction(pgwaIgnore);
    Decode(Truncated(), g);
    // With the warning ignored, the picture still has all 64 rows.
    EXPECT_EQ(g.GetHeight(), 64);
    EXPECT_TRUE(dialogs.Shown().empty());

    g.SetReadWarningAction(pgwaOKBox);
    Decode(Truncated(), g);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The caption names the format, and the text is libjpeg's own warning message.
    EXPECT_EQ(dialogs.Shown()[0].Caption, "JPG Warning");
    EXPECT_EQ(dialogs.Shown()[0].Text, "Premature end of JPEG file");
    EXPECT_EQ(dialogs.Shown()[0].Buttons, mbOK);

    g.SetReadWarningAction(pgwaOKCancelBox);
    dialogs.Answer(mrCancel);
    // Cancel in the OK/Cancel box ends the load with the user-abort message.
    EXPECT_EQ(JpegError([&] { Decode(Truncated(), g); }), "JPG: Operation aborted on user request");

    g.SetReadWarningAction(pgwaRaise);
    EXPECT_EQ(JpegError([&] { Decode(Truncated(), g); }), "JPG: Premature end of JPEG file");
}

TEST_F(Jpeg, ExtraneousBytesWarnOnceOrNotAtAll)
{
    std::vector<std::uint8_t> bytes = LibJpeg(16, 16, JCS_RGB, 3);
    // Garbage between the JFIF segment and the next marker.
    const std::size_t at = 2 + 2 + (bytes[4] << 8 | bytes[5]);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), {1, 2, 3});
    test::RecordingDialogs dialogs;
    TPixelGraphic g;
    g.SetReadWarningAction(pgwaIgnore);
    Decode(bytes, g);
    EXPECT_TRUE(dialogs.Shown().empty());
    g.SetReadWarningAction(pgwaOKCancelBox);
    Decode(bytes, g);
    // With boxes requested, the reader shows a single box naming the three bytes and still loads
    // the 16-pixel picture.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].Text.find("3 extraneous bytes"), std::string::npos);
    EXPECT_EQ(g.GetWidth(), 16);
    // Describing always raises on warnings.
    EXPECT_NE(JpegError([&] { Describe(bytes); }).find("JPG: Corrupt JPEG data"), std::string::npos);
}

TEST_F(Jpeg, BrokenFilesFailCleanly)
{
    const std::vector<std::uint8_t> good = LibJpeg(32, 32, JCS_RGB, 3);
    TPixelGraphic g;
    // Each cut, whether inside the header or inside the scan data, must raise the JPG class with
    // its prefix; rfind at 0 tests for the prefix.
    for (std::size_t size : {std::size_t{2}, std::size_t{11}, std::size_t{100}, std::size_t{200}}) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(JpegError([&] { Decode(cut, g); }).rfind("JPG: ", 0), 0u) << size;
    }
    g.SetReadWarningAction(pgwaIgnore);
    // A file of only the start marker is an error even with warnings ignored.
    EXPECT_EQ(JpegError([&] { Decode({0xFF, 0xD8}, g); }), "JPG: JPEG datastream contains no image");
    // A header claiming an image beyond the size cap is refused before any
    // pixel memory is taken.
    const std::vector<std::uint8_t> huge = Claiming(good, 65000, 65000);
    // 65000 × 65000 at 3 bytes a pixel is about 11.8 GiB, far past the 2 GiB cap. Describe reads
    // only the header, so it still reports the claimed width.
    EXPECT_EQ(JpegError([&] { Decode(huge, g); }), "JPG: Invalid size of image");
    EXPECT_EQ(Describe(huge).Width, 65000);
}

// A file without the scan data to fill its frame may be a flat picture,
// the most compressible real file, or a hostile one: it makes a picture of
// 512 MiB at most, whole or scaled, and a larger claim is refused before the
// picture is allocated. Flat pictures load whole and scaled.
TEST_F(Jpeg, SizesBeyondWhatMissingDataMayMakeAreRefused)
{
    const std::string path = dir_.File("short.jpg");
    for (const bool progressive : {false, true})
        for (const int components : {1, 3}) {
            SCOPED_TRACE(testing::Message() << progressive << components);
            const auto small =
                LibJpeg(16, 16, components == 1 ? JCS_GRAYSCALE : JCS_RGB, components, progressive);
            TPixelGraphic whole, scaled;
            whole.SetReadWarningAction(pgwaIgnore);
            scaled.SetReadWarningAction(pgwaIgnore);
            // The 16 × 16 file claiming 2000 × 1500 still loads whole with warnings ignored.
            Decode(Claiming(small, 2000, 1500), whole);
            EXPECT_EQ(whole.GetWidth(), 2000);
            // For grey, 49411 × 16895 is about 835 million bytes, some 796 MiB. That is under the
            // 2 GiB cap but over what a file short of data may make, so it is refused. Dividing
            // the height by the component count keeps the colour case near the same size.
            EXPECT_EQ(JpegError([&] { Decode(Claiming(small, 49411, 16895 / components), whole); }),
                      "JPG: Unexpected end of file");
            // Under the bound as a picture, over it with the coefficients
            // a file of several scans keeps: refused before either is made.
            if (progressive) {
                const std::clock_t start = std::clock();
                // For grey, 16384 × 24000 is 375 MiB of picture, under the bound. The refusal must
                // come within 0.2 s of processor time, so it has to precede decoding.
                EXPECT_EQ(JpegError([&] { Decode(Claiming(small, 16384, 24000 / components), whole); }),
                          "JPG: Unexpected end of file");
                EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 0.2);
            }
            test::WriteFileBytes(path, Claiming(small, 24000, 24000));
            // 24000 × 24000 is refused for the whole load and for the scaled one, though an eighth
            // of it would be only 3000 × 3000.
            EXPECT_EQ(JpegError([&] { whole.LoadFromFile(path); }), "JPG: Unexpected end of file");
            EXPECT_EQ(JpegError([&] { scaled.LoadFromFileAtLeast(path, 256, 256); }),
                      "JPG: Unexpected end of file");
            EXPECT_EQ(Describe(Claiming(small, 24000, 24000)).Width, 24000);
        }
    // Only the white-picture part needs cjpeg; the checks above have already run.
    if (!test::HaveTool("cjpeg"))
        GTEST_SKIP() << "cjpeg is not installed";
    TPixelGraphic white;
    white.SetFillColor(clWhite);
    white.SetDimensions(4000, 3000, pf24Bit);
    white.Clear();
    const std::string ppm = dir_.File("white.ppm"), jpg = dir_.File("white.jpg");
    WritePpm(white, ppm);
    for (const char* options : {"", "-optimize", "-progressive", "-grayscale -optimize",
                                "-optimize -restart 1", "-arithmetic", "-arithmetic -progressive"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(test::Run(std::string("cjpeg ") + options + " -outfile '" + jpg + "' '" + ppm + "'"), 0);
        TPixelGraphic full, scaled;
        full.LoadFromFile(jpg);
        EXPECT_EQ(full.GetWidth(), 4000);
        EXPECT_EQ(full.GetPixelColor(3999, 2999), clWhite);
        // A request of at least 500 × 375 takes an eighth: 4000 / 8 = 500 and 3000 / 8 = 375.
        scaled.LoadFromFileAtLeast(jpg, 500, 375);
        EXPECT_EQ(scaled.GetWidth(), 500);
    }
}

// cjpeg codes a flat picture arithmetically in a couple of hundred bytes,
// whatever its size: such pictures load as djpeg decodes them. One picture
// a test, each being large.
struct TFlatPicture {
    // The size of the white picture, and the options passed to cjpeg alongside -arithmetic.
    int Width, Height;
    const char* Options;
};

// Lets googletest print a parameter in failure messages.
void PrintTo(const TFlatPicture& p, std::ostream* os)
{
    *os << p.Width << " x " << p.Height << " " << p.Options;
}

class FlatArithmeticJpeg : public Jpeg, public testing::WithParamInterface<TFlatPicture> {};

TEST_P(FlatArithmeticJpeg, LoadsAsDjpegDecodesIt)
{
    if (!test::HaveTool("cjpeg") || !test::HaveTool("djpeg"))
        GTEST_SKIP() << "cjpeg/djpeg are not installed";
    const TFlatPicture& p = GetParam();
    const std::string ppm = dir_.File("white.ppm"), jpg = dir_.File("white.jpg");
    const std::string head = "P6\n" + std::to_string(p.Width) + " " + std::to_string(p.Height) + "\n255\n";
    std::vector<std::uint8_t> white(head.begin(), head.end());
    // The PPM body is all 0xFF, a white picture written straight to the file with no TPixelGraphic
    // of this size.
    white.resize(white.size() + std::size_t(p.Width) * std::size_t(p.Height) * 3, 0xFF);
    test::WriteFileBytes(ppm, white);
    ASSERT_EQ(test::Run(std::string("cjpeg -arithmetic ") + p.Options + " -outfile '" + jpg + "' '" + ppm + "'"), 0);
    // The whole arithmetic-coded file must stay under 256 bytes, so its size bounds nothing about
    // the frame.
    EXPECT_LT(test::ReadFileBytes(jpg).size(), 256u);
    TPixelGraphic g;
    g.LoadFromFile(jpg);
    ASSERT_EQ(g.GetWidth(), p.Width);
    // djpeg's picture, which it decodes without a warning.
    const std::string warnings = dir_.File("warnings.txt");
    // djpeg's standard error goes to a file, which must be empty, so djpeg reported nothing while
    // the loader accepted the file too.
    EXPECT_TRUE(PnmBody(g) == DjpegBody(jpg, "2>'" + warnings + "'"))
        << "pixels differ from djpeg";
    EXPECT_TRUE(test::ReadFileBytes(warnings).empty());
}

// Each size runs as its own test, named by its size, for example 6000x4000.
INSTANTIATE_TEST_SUITE_P(Sizes, FlatArithmeticJpeg,
                         testing::Values(TFlatPicture{6000, 4000, "-sample 1x1"}, TFlatPicture{8000, 6000, ""}),
                         [](const testing::TestParamInfo<TFlatPicture>& info) {
                             return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });

// Arithmetic coding spends next to nothing on a flat picture, so its data
// bound nothing: such files are bounded like any other, by what a file
// short of data may make and by the visits of the blocks of its frame.
TEST_F(Jpeg, ArithmeticCodedFilesAreBoundedAsHuffmanCodedOnesAre)
{
    const std::string path = dir_.File("arithmetic.jpg");
    for (const bool progressive : {false, true})
        for (const int components : {1, 3}) {
            SCOPED_TRACE(testing::Message() << progressive << components);
            const auto small =
                LibJpeg(16, 16, components == 1 ? JCS_GRAYSCALE : JCS_RGB, components, progressive, true);
            test::WriteFileBytes(path, Claiming(small, 24000, 24000));
            TPixelGraphic whole, scaled;
            whole.SetReadWarningAction(pgwaIgnore);
            scaled.SetReadWarningAction(pgwaIgnore);
            // Arithmetic files claiming 24000 × 24000 are refused for whole and scaled loads, just
            // as Huffman-coded ones are.
            EXPECT_EQ(JpegError([&] { whole.LoadFromFile(path); }), "JPG: Unexpected end of file");
            EXPECT_EQ(JpegError([&] { scaled.LoadFromFileAtLeast(path, 256, 192); }),
                      "JPG: Unexpected end of file");
            // Up to a moderate size such a file is a flat picture.
            test::WriteFileBytes(path, Claiming(small, 1600, 1200));
            scaled.LoadFromFileAtLeast(path, 256, 192);
            // For at least 256 × 192 from 1600 × 1200, an eighth gives 200, too narrow, so a
            // quarter is used: 400 × 300.
            EXPECT_EQ(scaled.GetWidth(), 400);
        }
    // One coefficient a scan: sixteen visit each block sixteen times, which
    // a picture short of data may do as long as the visits stay within what
    // 512 MiB of picture has; seventeen are refused whatever the size.
    std::vector<jpeg_scan_info> scans(17);
    for (int k = 0; k < 17; ++k)
        scans[std::size_t(k)] = {1, {0, 0, 0, 0}, k, k, 0, 0};
    const auto seventeen = LibJpeg(16, 16, JCS_GRAYSCALE, 1, true, true, scans);
    scans.pop_back();
    const auto sixteen = LibJpeg(16, 16, JCS_GRAYSCALE, 1, true, true, scans);
    TPixelGraphic g;
    g.SetReadWarningAction(pgwaIgnore);
    // An 8192 × 8192 grey picture is 64 MiB, and sixteen visits make 1 GiB, past 512 MiB, so it is
    // refused. 1024 × 1024 makes 16 MiB and loads.
    EXPECT_EQ(JpegError([&] { Decode(Claiming(sixteen, 8192, 8192), g); }), "JPG: Unexpected end of file");
    Decode(Claiming(sixteen, 1024, 1024), g);
    EXPECT_EQ(g.GetWidth(), 1024);
    // Seventeen scans are refused even at the file's true 16 × 16.
    EXPECT_EQ(JpegError([&] { Decode(seventeen, g); }), "JPG: Unexpected end of file");
    // A scan of one component visits that component's blocks only.
    const std::vector<jpeg_scan_info> scanPerComponent = {
        {1, {0, 0, 0, 0}, 0, 63, 0, 0}, {1, {1, 0, 0, 0}, 0, 63, 0, 0}, {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
    // Three sequential scans of one component each visit every block once, so 8000 × 5000 loads
    // whole and at an eighth, 1000 × 625.
    test::WriteFileBytes(path,
                         Claiming(LibJpeg(16, 16, JCS_RGB, 3, false, true, scanPerComponent), 8000, 5000));
    TPixelGraphic whole, scaled;
    whole.SetReadWarningAction(pgwaIgnore);
    scaled.SetReadWarningAction(pgwaIgnore);
    whole.LoadFromFile(path);
    EXPECT_EQ(whole.GetWidth(), 8000);
    scaled.LoadFromFileAtLeast(path, 1000, 625);
    EXPECT_EQ(scaled.GetWidth(), 1000);
}

// Successive approximation of one coefficient at a time: eleven scans each.
std::vector<jpeg_scan_info> ManyProgressiveScans(std::size_t count)
{
    // The first scan codes the DC coefficient whole. Each AC coefficient k then gets a first scan
    // at Al 10 and ten refinements from Ah 10, Al 9 down to Ah 1, Al 0. resize keeps the first
    // count scans, so 16 means the DC scan, eleven scans of coefficient 1 and four of coefficient
    // 2.
    std::vector<jpeg_scan_info> scans = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k) {
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, 10});
        for (int al = 9; al >= 0; --al)
            scans.push_back({1, {0, 0, 0, 0}, k, k, al + 1, al});
    }
    scans.resize(count);
    return scans;
}

// Every scan, however few bytes it takes, visits the blocks again: a file
// whose scans visit each block more than sixteen times is refused before
// the scan past that is decoded, so its work stays within what its frame
// gives; and the scans, all read before the first row, hear the user's abort.
TEST_F(Jpeg, ScansAreBoundedAndAbortable)
{
    TPixelGraphic g;
    // Sixteen scans, each visiting every block, are within the bound; seventeen are not.
    Decode(LibJpeg(64, 64, JCS_GRAYSCALE, 1, true, false, ManyProgressiveScans(16)), g);
    EXPECT_EQ(g.GetWidth(), 64);
    const auto hostile = LibJpeg(64, 64, JCS_GRAYSCALE, 1, true, false, ManyProgressiveScans(17));
    EXPECT_EQ(JpegError([&] { Decode(hostile, g); }), "JPG: Unexpected end of file");
    // Its last scan repeated: read whole, a matter of seconds.
    const auto repeated = test::RepeatedScanJpeg(8192, 8192, 499);
    // Processor time, not wall time: a busy machine must not fail the bound.
    const std::clock_t start = std::clock();
    EXPECT_EQ(JpegError([&] { Decode(repeated, g); }), "JPG: Unexpected end of file");
    // The refusal must come in under half a second of processor time.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 0.5);
    Decode(test::RepeatedScanJpeg(256, 256, 15), g);
    // Fifteen repetitions at 256 × 256 load, and the picture comes out mid grey.
    EXPECT_EQ(g.GetPixelColor(255, 255), RGB(128, 128, 128));

    test::RecordingDialogs dialogs;
    TPixelGraphic aborted;
    int calls = 0, ends = 0;
    aborted.SetOnProgress([&](TObject*, int step, int, bool& abort) {
        // During the scans every progress call reports step 0, since no row has been made yet; the
        // third call asks to abort.
        EXPECT_EQ(step, 0);
        abort = ++calls == 3;
    });
    aborted.SetOnProgressEnd([&](TObject*) { ++ends; });
    Decode(LibJpeg(400, 300, JCS_RGB, 3, true), aborted);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ends, 1);
    // Aborted before any row, the picture is left empty, progress end is still signalled once, and
    // no box is shown.
    EXPECT_EQ(aborted.GetWidth(), 0);
    EXPECT_TRUE(dialogs.Shown().empty());
    // A handler's own failure comes back through libjpeg unharmed.
    aborted.SetOnProgress([](TObject*, int, int, bool&) { throw std::runtime_error("stopped"); });
    // An exception thrown by the handler comes out of Decode with its own type.
    EXPECT_THROW(Decode(LibJpeg(400, 300, JCS_RGB, 3, true), aborted), std::runtime_error);
}

// Only the scan data before the end marker can code blocks: bytes after it,
// or comments between it and the scan, let no larger picture through.
TEST_F(Jpeg, OnlyScanDataBeforeTheEndCounts)
{
    // Needs 1.1 MB of scan data; past what a file short of data may make.
    const auto small = Claiming(LibJpeg(16, 16, JCS_GRAYSCALE, 1), 24000, 24000);
    auto trailer = small;
    // Appends 2 MiB of zeros after the end marker.
    trailer.resize(trailer.size() + (2 << 20), 0);
    auto comments = small;
    // Forty comment segments go before the end marker's two bytes. Each is 65535 bytes: the marker
    // 0xFF 0xFE plus a length of 0xFFFD = 65533 that counts itself. Together they add about 2.6
    // MB.
    for (int i = 0; i < 40; ++i) {
        std::vector<std::uint8_t> segment(65535, 0);
        segment[0] = 0xFF;
        segment[1] = 0xFE;
        segment[2] = 0xFF;
        segment[3] = 0xFD;
        comments.insert(comments.end() - 2, segment.begin(), segment.end());
    }
    TPixelGraphic g;
    g.SetReadWarningAction(pgwaIgnore);
    EXPECT_EQ(JpegError([&] { Decode(trailer, g); }), "JPG: Unexpected end of file");
    EXPECT_EQ(JpegError([&] { Decode(comments, g); }), "JPG: Unexpected end of file");
    // Both refusals leave the picture empty.
    EXPECT_EQ(g.GetWidth(), 0);
}

TEST_F(Jpeg, UserAbortKeepsTheRowsReadAndStaysSilent)
{
    TPixelGraphic source;
    MakePicture(source, 40, 64);
    const std::vector<std::uint8_t> bytes = Encode(source);
    test::RecordingDialogs dialogs;
    TPixelGraphic g;
    int lastStep = -1, max = 0, ends = 0;
    g.SetOnProgress([&](TObject*, int step, int m, bool& abort) {
        lastStep = step;
        max = m;
        // The load stops when step reaches 9, and max reports the picture's 64 rows.
        abort = step == 9;
    });
    g.SetOnProgressEnd([&](TObject*) { ++ends; });
    Decode(bytes, g);
    EXPECT_EQ(lastStep, 9);
    EXPECT_EQ(max, 64);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(dialogs.Shown().empty());
    // Rows decoded before the abort keep their pixels, within 8 of the source; the last row was
    // never decoded and stays 0.
    EXPECT_NEAR(g.GetScanLine(5)[0], source.GetScanLine(5)[0], 8);
    EXPECT_EQ(g.GetScanLine(63)[30], 0);
}

TEST_F(Jpeg, AFailingStreamRaisesItsOwnError)
{
    TPixelGraphic source;
    MakePicture(source, 300, 300);
    TFullStream out(1000);
    // The stream's write failure reaches the caller as EWriteError, not as the JPG error class.
    EXPECT_THROW(TJPGFileFormatWriter().Write(out, source), EWriteError);
}

// --- scaled decoding ---------------------------------------------------------

// Smooth shading with some fine texture, like a photograph.
void MakePhoto(TPixelGraphic& g, int w, int h)
{
    g.SetDimensions(w, h, pf24Bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = g.GetScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const unsigned grain =
                (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 28;
            p[0] = static_cast<std::uint8_t>(120 + 60 * std::sin(x / 37.0) + grain);
            p[1] = static_cast<std::uint8_t>(128 + 50 * std::cos(y / 23.0 + x / 91.0) + grain);
            p[2] = static_cast<std::uint8_t>(100 + 40 * std::sin((x + y) / 57.0) + grain);
        }
    }
}

double Psnr(TPixelGraphic& a, TPixelGraphic& b)
{
    double sum = 0;
    const std::string pa = PnmBody(a), pb = PnmBody(b);
    for (std::size_t i = 0; i < pa.size(); ++i) {
        const double d = static_cast<std::uint8_t>(pa[i]) - static_cast<std::uint8_t>(pb[i]);
        sum += d * d;
    }
    // Computes the peak signal-to-noise ratio of the PNM bodies: 10 log10(255² / mean squared
    // error). Both pictures must be the same size and format.
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(pa.size())));
}

void Thumbnail(TPixelGraphic& source, TPixelGraphic& thumb, int w, int h)
{
    thumb.SetDimensions(w, h, pf24Bit);
    // Both thumbnails use the precise stretch, so only their sources differ.
    thumb.SetStretchMode(smPrecise);
    thumb.StretchFrom(source);
}

TEST_F(Jpeg, LoadsAtTheSmallestEighthCoveringTheRequest)
{
    const std::string jpg = dir_.File("scaled.jpg");
    // Each file kind is loaded with every request below, given as minimum size, expected size, and
    // the eighths djpeg -scale needs for the same pixels.
    const struct {
        const char* Kind;
        std::vector<std::uint8_t> Bytes;
    } files[] = {{"colour", LibJpeg(400, 300, JCS_RGB, 3)},
                 {"grey", LibJpeg(400, 300, JCS_GRAYSCALE, 1)},
                 {"progressive", LibJpeg(400, 300, JCS_RGB, 3, true)}};
    // An eighth is chosen only if both sides reach the request. For 101 × 10, two eighths give
    // 100, too narrow, so three give 150 × 113, 112.5 rounded up. For 10 × 226, six eighths give
    // 225 rows, so seven give 350 × 263. 0 × 0 loads whole, and 800 × 600 is never scaled up.
    const struct {
        int MinWidth, MinHeight, Width, Height, Eighths;
    } requests[] = {{200, 150, 200, 150, 4}, {100, 75, 100, 75, 2},   {50, 38, 50, 38, 1},
                    {1, 1, 50, 38, 1},       {101, 10, 150, 113, 3},  {10, 226, 350, 263, 7},
                    {0, 0, 400, 300, 8},     {800, 600, 400, 300, 8}, {0, 80, 150, 113, 3}};
    const bool oracle = test::HaveTool("djpeg");
    for (const auto& file : files) {
        test::WriteFileBytes(jpg, file.Bytes);
        for (const auto& r : requests) {
            SCOPED_TRACE(testing::Message() << file.Kind << " " << r.MinWidth << "x" << r.MinHeight);
            TPixelGraphic g;
            g.LoadFromFileAtLeast(jpg, r.MinWidth, r.MinHeight);
            EXPECT_EQ(g.GetWidth(), r.Width);
            EXPECT_EQ(g.GetHeight(), r.Height);
            if (oracle) {
                // djpeg's output at the same scale must match byte for byte.
                EXPECT_TRUE(PnmBody(g) == DjpegBody(jpg, "-scale " + std::to_string(r.Eighths) + "/8"));
            }
        }
        TGraphicInfo info;
        // File info still reports the full 400 width after the scaled loads.
        ASSERT_TRUE(GetGraphicFileInfo(jpg, 0, info));
        EXPECT_EQ(info.Width, 400);
        TPixelGraphic again;
        again.LoadFromFileAtLeast(jpg, 50, 38);
        // A plain load after a scaled one gives full size, so the scale does not carry over.
        again.LoadFromFile(jpg);
        EXPECT_EQ(again.GetWidth(), 400) << "a later plain load is full size";
    }
    // Other formats load in full.
    TPixelGraphic picture;
    MakePicture(picture, 64, 48);
    const std::string bmp = dir_.File("full.bmp");
    picture.SaveToFile(bmp);
    TPixelGraphic g;
    // A BMP ignores the request and loads at its full 64 width.
    g.LoadFromFileAtLeast(bmp, 8, 6);
    EXPECT_EQ(g.GetWidth(), 64);
}

TEST_F(Jpeg, ThumbnailsFromTheScaledDecodeMatchThoseFromTheFullOne)
{
    TPixelGraphic photo;
    MakePhoto(photo, 2000, 1500);
    const std::string jpg = dir_.File("photo.jpg");
    test::WriteFileBytes(jpg, Encode(photo));
    TPixelGraphic full, scaled, fromFull, fromScaled;
    full.LoadFromFile(jpg);
    scaled.LoadFromFileAtLeast(jpg, 256, 192);
    // An eighth of 2000 is 250, under 256, so two eighths are used: 500 × 375.
    EXPECT_EQ(scaled.GetWidth(), 500);
    Thumbnail(full, fromFull, 256, 192);
    Thumbnail(scaled, fromScaled, 256, 192);
    // Thumbnails from the scaled and the full decode must agree to at least 35 dB.
    EXPECT_GE(Psnr(fromFull, fromScaled), 35.0);
}

} // namespace
} // namespace lumeno
