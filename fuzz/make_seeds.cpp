// Writes the seed corpora of the fuzz targets: small pictures of every depth
// saved by our own writers, and hand-built variants the writers never make.
// Usage: make_seeds FOLDER; each target's seeds go to FOLDER/<target>/.

#include "imagelib/codecs/bmp_bytes.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "platform/exception.h"
#include "platform/stream.h"
#include "support/jpeg_builder.h"
#include "support/metafile_builder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lumeno;
using TBytes = std::vector<std::uint8_t>;

namespace {

// Writes the fuzz seed corpora into one subfolder per target under the folder named on the command
// line. main runs WriteSavedSeeds twice: once with the default codec options, then again after
// ChangeCodecOptions so that the writers that have a second encoding save it too. After that it
// writes hand-built bitmap, JPEG, WMF, EMF and album files through the test builders. Every file
// passes through WriteSeed, which creates the target folder on demand. Because the option change
// lasts for the rest of the run, the first pass must come before it.
void WriteSeed(const fs::path& folder, const std::string& target, const std::string& name, const TBytes& bytes)
{
    fs::create_directories(folder / target);
    TMemoryStream(bytes).SaveToFile((folder / target / name).string());
}

// A pattern with edges, a gradient and flat areas, in the given depth.
void Paint(TPixelGraphic& picture, std::uint8_t pixelFormat, int width, int height)
{
    // The depth is set before the palette, and the palette only for the indexed depths 1, 4 and 8
    // bit. The 24-bit picture keeps no palette.
    picture.SetDimensions(width, height, pixelFormat);
    if (pixelFormat == pf1Bit)
        picture.SetPaletteType(pBlackWhite);
    else if (pixelFormat == pf4Bit)
        picture.SetPaletteType(pSys16);
    else if (pixelFormat == pf8Bit)
        picture.SetPaletteType(pSpecial216);
    // The left third is white and the rest is a gradient. For width 13, width / 3 is 4, so columns
    // 0 to 3 are white, and column 12 gets red 12 * 255 / 13 = 235. For width 1, width / 3 is 0,
    // so the single pixel is RGB(0, 0, 128).
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelColor(x, y, x < width / 3 ? clWhite : RGB(x * 255 / width, y * 255 / height, 128));
}

// One writer to feed: the target folder its seeds go to and the extension that picks the writer in
// SaveToStreamAs.
struct TSaved {
    std::string Target;
    std::string Extension;
    // Set for the formats whose output changes under the codec options main sets before the second
    // pass.
    bool Alternative = false; // has a second encoding (see main)
};

// Every target whose format has a writer of ours.
const std::vector<TSaved> SavedFormats = {
    {"bmp", "bmp"},
    {"jpeg", "jpg", true},
    {"png", "png"},
    {"pnm", "pbm", true},
    {"pnm", "pgm", true},
    {"pnm", "ppm", true},
    {"tga", "tga"},
    {"tiff", "tif", true},
};

// With alternative false every entry is written. With it true only entries flagged Alternative are
// written, and their names get the "alt-" prefix so they do not overwrite the first pass.
void WriteSavedSeeds(const fs::path& folder, bool alternative)
{
    // Each format is tried at each of these depths and at sizes 1 and 13. That gives up to eight
    // seeds per format per pass.
    static const std::uint8_t formats[] = {pf1Bit, pf4Bit, pf8Bit, pf24Bit};
    const std::string tag = alternative ? "alt-" : "";
    for (const TSaved& saved : SavedFormats)
        for (std::uint8_t format : formats)
            for (int size : {1, 13}) {
                // This test does not depend on the loop variables, so an entry without a second
                // encoding skips every depth and size.
                if (alternative && !saved.Alternative)
                    continue;
                TPixelGraphic picture;
                picture.SetSaveColorResWarningAction(pgwaIgnore);
                // The height is derived from the size: 1 gives 1 * 2 / 3 + 1 = 1, and 13 gives 13
                // * 2 / 3 + 1 = 9. The pictures are therefore not square.
                Paint(picture, format, size, size * 2 / 3 + 1);
                TMemoryStream stream;
                try {
                    picture.SaveToStreamAs(stream, saved.Extension);
                } catch (const Exception& e) {
                    // A depth that a writer refuses is reported on stderr and skipped, so one
                    // failure does not stop the run.
                    std::fprintf(stderr, "make_seeds: %s: %s\n", saved.Extension.c_str(), e.what());
                    continue;
                }
                // The name takes the bit depth from the picture after saving, not from the
                // requested format, for example "alt-8bit-13.tif".
                WriteSeed(folder, saved.Target,
                          tag + std::to_string(picture.GetBitsPerPixel()) + "bit-" + std::to_string(size) + "." +
                              saved.Extension,
                          stream.Data());
            }
}

// Bitmap variants our writer never makes: OS/2 header, run lengths, bit
// fields, top-down rows, the long header.
void WriteBmpVariants(const fs::path& folder)
{
    using test::BmpSpec;
    using test::MakeBmp;
    // A 3-pixel, 1-bit row needs one byte, padded to four. The two rows therefore take eight
    // bytes, with the bits in the high end of each row's first byte.
    BmpSpec core{.HeaderSize = 12, .Width = 3, .Height = 2, .BitCount = 1, .Palette = {0xFF0000, 0x0000FF}};
    core.Pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
    WriteSeed(folder, "bmp", "core1.bmp", MakeBmp(core));

    BmpSpec rle8{.Width = 8, .Height = 3, .BitCount = 8, .Compression = 1, .ClrUsed = 3, .Palette = {0, 0xFFFFFF, 0xFF}};
    // A run, an absolute stretch, a delta, an end of line and the end.
    rle8.Pixels = {4, 1, 0, 3, 2, 1, 2, 0, 0, 2, 1, 1, 0, 0, 8, 2, 0, 1};
    WriteSeed(folder, "bmp", "rle8.bmp", MakeBmp(rle8));

    BmpSpec rle4{.Width = 8, .Height = 2, .BitCount = 4, .Compression = 2, .ClrUsed = 3, .Palette = {0, 0xFFFFFF, 0xFF}};
    rle4.Pixels = {8, 0x12, 0, 0, 0, 5, 0x12, 0x12, 0x10, 0, 3, 0, 0, 1};
    WriteSeed(folder, "bmp", "rle4.rle", MakeBmp(rle4));

    // Each row holds two 16-bit pixels in four bytes, so no padding is needed. Read little-endian,
    // the pixels are 0x001F, 0x07E0, 0xF800 and 0xFFFF: one for each mask alone, then all bits
    // set.
    BmpSpec rgb565{.Width = 2, .Height = 2, .BitCount = 16, .Compression = 3, .Masks = {0xF800, 0x07E0, 0x001F}};
    rgb565.Pixels = {0x1F, 0, 0xE0, 0x07, 0, 0xF8, 0xFF, 0xFF};
    WriteSeed(folder, "bmp", "bitfields565.bmp", MakeBmp(rgb565));

    // With no compression and no masks, the two little-endian pixels 0x001F and 0x03E0 fill the
    // row's four bytes.
    BmpSpec rgb555{.Width = 2, .Height = 1, .BitCount = 16, .Pixels = {0x1F, 0, 0xE0, 0x03}};
    WriteSeed(folder, "bmp", "rgb555.bmp", MakeBmp(rgb555));

    BmpSpec xrgb{.HeaderSize = 124, .Width = 2, .Height = -2, .BitCount = 32, .Compression = 3,
                 .Masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    // Two rows of two 32-bit pixels take 16 bytes. The negative height gives the top-down order.
    xrgb.Pixels = TBytes(16, 0x80);
    WriteSeed(folder, "bmp", "v5-topdown32.bmp", MakeBmp(xrgb));
}

// Windows metafiles: placeable and plain, with shapes, objects, clipping,
// text and a bitmap.
void WriteWmfSeeds(const fs::path& folder)
{
    using namespace test;
    TWMFBuilder b;
    b.Words(0x020B, {0, 0}).Words(0x020C, {100, 100});         // window origin, extent
    b.Words(0x02FC, {0, 0x00FF, 0, 0}).Words(0x012D, {0});     // solid red brush
    b.Words(0x02FA, {0, 2, 0, 0xFF00, 0}).Words(0x012D, {1});  // green pen
    b.Words(0x041B, {40, 40, 10, 10}).Words(0x0418, {90, 90, 50, 50});
    b.Words(0x0324, {3, 10, 60, 40, 60, 25, 90});              // polygon
    b.Words(0x0416, {95, 95, 5, 5}).Words(0x001E, {}).Words(0x0127, {-1});
    b.Words(0x0214, {0, 0}).Words(0x0213, {99, 99});
    TBytes font;
    for (int v : {-12, 0, 0, 0, 400})
        Add16(font, v);
    // The explicit length of 19 keeps the eight leading NUL bytes, which a plain C string would
    // cut off. The font record starts with the five 16-bit values, followed by these 19 bytes.
    for (char c : std::string("\0\0\0\0\0\0\0\0DejaVu Sans", 19))
        font.push_back(static_cast<std::uint8_t>(c));
    // That is 10 + 19 = 29 bytes, filled with zeros to 50.
    font.resize(50);
    b.Raw(0x02FB, font).Words(0x012D, {2});
    b.Words(0x0209, {0xFF, 0}).Raw(0x0521, {2, 0, 'H', 'i', 20, 0, 20, 0});
    TBytes stretch;
    Add32(stretch, 0x00CC0020);
    for (int v : {0, 2, 2, 0, 0, 20, 20, 60, 60})
        Add16(stretch, v);
    const TBytes dib = PackedDIB24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
    stretch.insert(stretch.end(), dib.begin(), dib.end());
    b.Raw(0x0F43, stretch).Words(0x01F0, {0});
    // The placeable file is this header followed by the same record body that plain.wmf holds
    // alone.
    TBytes placeable = PlaceableHeader(0, 0, 100, 100, 96);
    const TBytes body = b.Build(3);
    placeable.insert(placeable.end(), body.begin(), body.end());
    WriteSeed(folder, "wmf", "placeable.wmf", placeable);
    WriteSeed(folder, "wmf", "plain.wmf", body);
}

// Enhanced metafiles: both header sizes, objects, a path, a transform,
// clipping, a bitmap and text.
void WriteEmfSeeds(const fs::path& folder)
{
    using namespace test;
    // Packs signed values as their 32-bit two's-complement patterns, so negative coordinates
    // survive.
    auto ints = [](const std::vector<std::int32_t>& values) {
        TBytes b;
        for (auto v : values)
            Add32(b, static_cast<std::uint32_t>(v));
        return b;
    };
    TEMFBuilder b(2646, 2646);
    b.Ints(39, {1, 0, 0x0000FF, 0}).Ints(37, {1});                // brush, select
    b.Ints(37, {static_cast<std::int32_t>(0x80000008)});          // stock null pen
    b.Ints(43, {10, 10, 40, 40}).Ints(42, {50, 50, 90, 90});      // rectangle, ellipse
    b.Ints(33, {}).Ints(17, {8}).Ints(9, {200, 200}).Ints(11, {100, 100}).Ints(34, {-1});
    b.Record(35, ints({0x3F800000, 0, 0, 0x3F800000, 0x41200000, 0x41200000})); // transform
    b.Ints(59, {}).Ints(27, {10, 10}).Ints(54, {40, 10}).Ints(54, {40, 40});
    b.Ints(61, {}).Ints(60, {}).Ints(62, {0, 0, 0, 0});
    b.Record(75, ints({48, 5, 32, 1, 1, 16, 50, 50, 100, 75, 50, 50, 100, 75}));
    const TBytes dib = PackedDIB24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
    // One field holds dib.size() - 40: the number of bytes of the packed DIB after its first 40.
    TBytes stretch = ints({0, 0, 0, 0, 50, 50, 0, 0, 2, 2, 80, 40, 120,
                           static_cast<std::int32_t>(dib.size() - 40), 0, 0x00CC0020, 50, 50});
    stretch.insert(stretch.end(), dib.begin(), dib.end());
    b.Record(81, stretch).Ints(75, {0, 5});
    TBytes font = ints({1, -30, 0, 0, 0, 400, 0, 0});
    for (char16_t c : std::u16string(u"DejaVu Sans"))
        Add16(font, c);
    // 8 ints (32 bytes) plus 11 UTF-16 units (22 bytes) give 54 bytes. These are padded with zeros
    // to 12 + 92 - 8 = 96.
    font.resize(12 + 92 - 8);
    b.Record(82, font).Ints(37, {2}).Ints(24, {0xFF0000});
    TBytes text = ints({0, 0, 0, 0, 1, 0, 0, 5, 80, 2, 76, 0, 0, 0, 0, 0, 0});
    Add16(text, 'H');
    Add16(text, 'i');
    b.Record(84, text);
    b.Ints(95, {1, 0, 0, 0, 0, 0x10000, 6, 0, 0xFF0000, 0, 0}).Ints(37, {1});
    b.Record(89, ints({0, 0, 0, 0, 2, 0x000A000A, 0x00500014}));  // polylineto16
    // The same records are built twice, once with a two-colour list and once with none and the
    // value 88. This gives the two header sizes named in the comment above.
    WriteSeed(folder, "emf", "shapes.emf", b.Build(3, {0x0000FF, 0x00FF00}));
    WriteSeed(folder, "emf", "shapes-88.emf", b.Build(3, {}, 88));
}

// Albums as the album window writes them, an older one without rotation
// bytes, and one with LF line ends.
template <std::size_t N> std::string Bytes(const char (&text)[N])
{
    // N - 1 drops the literal's terminator but keeps any embedded NUL bytes, which serve as
    // rotation bytes in the album entries.
    return std::string(text, N - 1);
}

void WriteAlbumSeeds(const fs::path& folder)
{
    // The fields follow the order and widths that DecodeSettings reads: rows "  2", columns "  3",
    // border "100", frames "0", caption choice "1", the font name field, size " 8", a 12-character
    // colour "0", then bold "1" and italic "0".
    const std::string settings = "  2  3100" "01" + std::string(35, ' ') + "Arial" + " 8" + std::string(11, ' ') + "0" "10";
    const auto album = [&](const std::string& version, const std::string& entries) {
        // The version is padded with spaces to 1000 characters for the version block, and the
        // entries follow straight after.
        const std::string text = settings + version + std::string(1000 - version.size(), ' ') + entries;
        return TBytes(text.begin(), text.end());
    };
    // A version starting with '7' makes the reader expect a rotation byte before each path, here 0
    // and then 3.
    WriteSeed(folder, "album", "current.alb", album("7.80", Bytes("\0/p/a.jpg\tBeach\r\n\x03/p/b c.png\t\r\n")));
    // Version 6.00 has no rotation bytes, so each line starts directly with its path.
    WriteSeed(folder, "album", "old.alb", album("6.00", "/p/a.jpg\tA\r\n/p/b.gif\tB\r\n"));
    // The entries end with LF only, with rotation bytes 1 and 0.
    WriteSeed(folder, "album", "lf.alb", album("7.80", Bytes("\x01/p/a.jpg\tA\n\0/p/c.jpg\t\n")));
}

} // namespace

int main(int argc, char** argv)
{
    // Any argument count other than one folder exits with status 2 before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    // Library startup runs before any picture is built.
    PGStartup();
    const fs::path folder = argv[1];
    WriteSavedSeeds(folder, false);
    // The other encodings of the writers that have them.
    ChangeCodecOptions([](TCodecOptions& Options) {
        Options.JPEGProgressive = true;
        Options.PxMBinary = false;
        Options.TIFFCompression = 32773; // PackBits
        Options.TIFFByteOrder = 1;
        Options.TIFFWriteCMYK = true;
        Options.TIFFWhiteIsZero = true;
    });
    WriteSavedSeeds(folder, true);
    WriteBmpVariants(folder);
    // Scans past the visits a frame allows.
    WriteSeed(folder, "jpeg", "repeated-scans.jpg", test::RepeatedScanJpeg(64, 48, 20));
    WriteWmfSeeds(folder);
    WriteEmfSeeds(folder);
    WriteAlbumSeeds(folder);
    return 0;
}
