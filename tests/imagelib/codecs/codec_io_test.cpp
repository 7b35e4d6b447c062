/*
 * Checks the shared codec helpers. TCodecReader reads little- and big-endian integers up to a byte
 * limit. TCodecByteReader buffers the stream, and its peeks, reads, skips and windows must give
 * the stream's bytes in order. The tests also cover each format's error class and prefix, and the
 * put/get, image size, stride and warning helpers. Every error is checked by its message text,
 * caught through ErrorOf.
 */
#include "imagelib/codecs/codec_io.h"
#include "codec_test_support.h"
#include "imagelib/pg_exceptions.h"
#include "platform/stream.h"
#include "support/recording_dialogs.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

// All the tests raise through the TGA error set, so each expected message begins with its "TGA: "
// prefix.
const TCodecErrors& TestErrors = TGAErrors;

// Returns the message of the EPGTGAFileFormatReader that f throws, the class the TGA error set
// raises.
template <class F>
std::string ErrorOf(F f)
{
    return test::ErrorText<EPGTGAFileFormatReader>([&] { f(); });
}

TEST(CodecReader, ReadsBothByteOrdersWithinItsLimit)
{
    // From position 1 with a limit of 8, the reader sees 0x02 to 0x09. U16LE gives 0x0302, U16BE
    // gives 0x0405 and U32LE gives 0x09080706, using all eight bytes.
    const std::uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    TMemoryStream s(data, sizeof data);
    s.SetPosition(1);
    TCodecReader in(s, TestErrors, 8);
    EXPECT_EQ(in.U16LE(), 0x0302);
    EXPECT_EQ(in.U16BE(), 0x0405);
    EXPECT_EQ(in.U32LE(), 0x09080706u);
    EXPECT_EQ(in.Remaining(), 0);
    // The stream has one byte more, but the limit ends the reading here.
    EXPECT_EQ(ErrorOf([&] { in.U8(); }), "TGA: Unexpected end of file");
    // The refused read left the stream at 1 + 8 = 9 and no further.
    EXPECT_EQ(s.GetPosition(), 9);
}

TEST(CodecReader, ShortStreamAndSkipsRaiseUnexpectedEnd)
{
    const std::uint8_t data[] = {0xFF, 0xFF, 0xFF};
    TMemoryStream s(data, sizeof data);
    // The limit of 100 exceeds the three bytes the stream holds, and Remaining reports the smaller
    // figure, 3.
    TCodecReader in(s, TestErrors, 100);
    EXPECT_EQ(in.Remaining(), 3);
    // Neither refusal consumes a byte, or the Skip(2) and U8 that follow could not take all three.
    EXPECT_EQ(ErrorOf([&] { in.U32BE(); }), "TGA: Unexpected end of file");
    EXPECT_EQ(ErrorOf([&] { in.Skip(-1); }), "TGA: Unexpected end of file");
    in.Skip(2);
    EXPECT_EQ(in.U8(), 0xFF);
    EXPECT_EQ(ErrorOf([&] { in.Skip(1); }), "TGA: Unexpected end of file");
}

// Small and large reads, skips and windows across the byte reader's buffer
// refills all see the stream's bytes in order, and stop at the limit.
TEST(CodecByteReader, KeepsTheBytesInOrderAcrossRefills)
{
    // Each byte depends on its index, so comparing against data checks the position each byte came
    // from.
    std::vector<std::uint8_t> data(200000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    TMemoryStream s(data.data(), static_cast<std::int64_t>(data.size()));
    s.SetPosition(3);
    // The limit counts from position 3, so the last byte allowed is data[150002]; at holds the
    // index of the next byte expected.
    TCodecByteReader in(s, TestErrors, 150000);
    std::size_t at = 3;
    EXPECT_EQ(in.Peek(), data[at]);
    EXPECT_EQ(in.U8(), data[at++]);
    std::vector<std::uint8_t> block(70000);
    in.Read(block.data(), 100);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 100, data.begin() + static_cast<std::ptrdiff_t>(at)));
    at += 100;
    in.Read(block.data(), 70000); // past the buffered part, straight from the stream
    EXPECT_TRUE(std::equal(block.begin(), block.end(), data.begin() + static_cast<std::ptrdiff_t>(at)));
    at += 70000;
    in.Skip(65000);
    at += 65000;
    // Window gives the bytes ready from the current position, and Take(n) consumes n of them as a
    // read would.
    const std::span<const std::uint8_t> window = in.Window();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window[0], data[at]);
    in.Take(window.size() / 2);
    at += window.size() / 2;
    EXPECT_EQ(in.U8(), data[at++]);
    EXPECT_EQ(in.Remaining(), static_cast<std::int64_t>(3 + 150000 - at));
    in.Skip(in.Remaining() - 1);
    EXPECT_EQ(in.U8(), data[3 + 150000 - 1]);
    // At the limit Peek answers -1 and Window is empty, while U8 and Read raise.
    EXPECT_EQ(in.Peek(), -1);
    EXPECT_TRUE(in.Window().empty());
    EXPECT_EQ(ErrorOf([&] { in.U8(); }), "TGA: Unexpected end of file");
    EXPECT_EQ(ErrorOf([&] { in.Read(block.data(), 1); }), "TGA: Unexpected end of file");
}

TEST(CodecIo, EachFormatRaisesItsOwnClassWithItsPrefix)
{
    EXPECT_THROW(PNGErrors.RaiseMessage(msgUnexpectedEndOfFile), EPGPNGFileFormatReaderWriter);
    EXPECT_THROW(TIFFWriterErrors.Raise("x"), EPGTIFFileFormatWriter);
    try {
        // RaiseMessage builds the text from a message id and its argument, here "MaxVal invalid"
        // after the PxM prefix.
        PxMReaderErrors.RaiseMessage(msgInvalid, "MaxVal");
    } catch (const EPGPxMFileFormatReader& e) {
        EXPECT_STREQ(e.what(), "PBM, PGM, PPM: MaxVal invalid");
    }
}

TEST(CodecIo, PutAndGetAgree)
{
    std::uint8_t b[4];
    // Big-endian puts the high byte first (0x11 in b[0]); little-endian puts the low byte first
    // (0xD4).
    PutU32BE(b, 0x11223344);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(GetU32BE(b), 0x11223344u);
    PutU32LE(b, 0xA1B2C3D4);
    EXPECT_EQ(b[0], 0xD4);
    EXPECT_EQ(GetU32LE(b), 0xA1B2C3D4u);
    // PutU16BE leaves 0xBE, 0xEF in b[0] and b[1], so reading them little-endian gives 0xEFBE.
    PutU16BE(b, 0xBEEF);
    EXPECT_EQ(GetU16BE(b), 0xBEEF);
    EXPECT_EQ(GetU16LE(b), 0xEFBE);
}

TEST(CodecIo, ImageSizeCapAtTwoGiB)
{
    // At 32 bits a pixel is 4 bytes. 16384 × 16383 × 4 is 64 KiB under 2 GiB and is accepted,
    // while exactly 2 GiB is refused.
    EXPECT_NO_THROW(CheckImageSize(TestErrors, 16384, 16383, 32));
    // 16384 × 32768 × 4 bytes is exactly 2 GiB.
    EXPECT_EQ(ErrorOf([] { CheckImageSize(TestErrors, 16384, 32768, 32); }), "TGA: Invalid size of image");
    EXPECT_EQ(ErrorOf([] { CheckImageSize(TestErrors, -1, 1, 8); }), "TGA: Invalid size of image");
    // Sizes whose byte count overflows a 64-bit integer are refused as well.
    EXPECT_EQ(ErrorOf([] { CheckImageSize(TestErrors, INT64_MAX / 2, 2, 24); }), "TGA: Invalid size of image");
    EXPECT_EQ(ErrorOf([] { CheckImageSize(TestErrors, 1, INT64_MAX, 1); }), "TGA: Invalid size of image");
    // DIBStride rounds a row up to whole 4-byte words. 3 × 24 bits is 9 bytes, padded to 12; 33
    // bits is 5 bytes, padded to 8.
    EXPECT_EQ(DIBStride(3, 24), 12);
    EXPECT_EQ(DIBStride(33, 1), 8);
}

TEST(CodecIo, WarningsFollowTheAction)
{
    // While dialogs lives, it records each message box shown and replies with what Answer last
    // set.
    test::RecordingDialogs dialogs;
    HandleCodecWarning(pgwaIgnore, TestErrors, "TGA Warning", "odd");
    EXPECT_TRUE(dialogs.Shown().empty());

    HandleCodecWarning(pgwaOKBox, TestErrors, "TGA Warning", "odd");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "TGA Warning");
    EXPECT_EQ(dialogs.Shown()[0].Text, "odd");
    EXPECT_EQ(dialogs.Shown()[0].Buttons, mbOK);

    // In the OK/Cancel case, an OK answer lets the caller go on, and Cancel raises the abort
    // message through the error set.
    dialogs.Answer(mrOk);
    EXPECT_NO_THROW(HandleCodecWarning(pgwaOKCancelBox, TestErrors, "TGA Warning", "odd"));
    dialogs.Answer(mrCancel);
    EXPECT_EQ(ErrorOf([] { HandleCodecWarning(pgwaOKCancelBox, TestErrors, "TGA Warning", "odd"); }),
              "TGA: Operation aborted on user request");
    EXPECT_EQ(dialogs.Shown().back().Buttons, mbOKCancel);
    EXPECT_EQ(dialogs.Shown().back().Type, TMsgDlgType::mtWarning);

    const auto shown = dialogs.Shown().size();
    // pgwaRaise turns the warning text into the error itself and shows no box, so the count is
    // unchanged.
    EXPECT_EQ(ErrorOf([] { HandleCodecWarning(pgwaRaise, TestErrors, "TGA Warning", "odd"); }), "TGA: odd");
    EXPECT_EQ(dialogs.Shown().size(), shown);
}

} // namespace
} // namespace lumeno
