/*
 * Writes an 8-bit grey or a 24-bit picture to a stream as JPEG through libjpeg. TJPEGCompressor
 * owns the libjpeg compress struct, its error manager and its stream destination, and runs each
 * libjpeg call through the error manager's guard. Write checks the pixel format and applies the
 * size, colour space, quality, progression and DCT method from the codec options in force. It then
 * starts compression, hands over the rows one at a time from the top while reporting progress, and
 * finishes the file.
 */
#include "imagelib/codecs/jpeg_writer.h"

#include "imagelib/codec_options_scope.h"
#include "imagelib/codecs/jpeg_io.h"
#include "imagelib/pixel_graphic.h"

namespace lumeno {

namespace {

// Bit positions set in CanWriteResolutions; they mark the grey and true-colour pictures that Write
// accepts.
constexpr int ResGray256 = 5;
constexpr int ResTrueColor = 7;

// A libjpeg compressor over a stream, destroyed with the object.
class TJPEGCompressor {
public:
    TJPEGCompressor(TStream& stream, TPGWarningAction warningAction)
    {
        // The error manager is installed before the struct is created, so a failure inside
        // jpeg_create_compress already goes through the guard.
        SetupJPEGErrorManager(*reinterpret_cast<j_common_ptr>(&info_), errors_, warningAction);
        Run([this] { jpeg_create_compress(&info_); });
        created_ = true;
        AttachJPEGDestination(info_, destination_, stream);
    }
    ~TJPEGCompressor()
    {
        if (created_)
            jpeg_destroy_compress(&info_);
    }
    TJPEGCompressor(const TJPEGCompressor&) = delete;
    TJPEGCompressor& operator=(const TJPEGCompressor&) = delete;

    jpeg_compress_struct& Info() { return info_; }

    template <class F> void Run(const F& call) { errors_.Guard.Run(call); }

private:
    jpeg_compress_struct info_{};
    TJPEGErrorManager errors_;
    TJPEGStreamDestination destination_;
    bool created_ = false;
};

void SetParameters(TJPEGCompressor& encoder, const TPixelGraphic& graphic)
{
    jpeg_compress_struct& info = encoder.Info();
    info.image_width = static_cast<JDIMENSION>(graphic.GetWidth());
    info.image_height = static_cast<JDIMENSION>(graphic.GetHeight());
    const bool gray = graphic.GetPixelFormat() == pf8Bit;
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    const TCodecOptions options = CodecOptionsInForce();
    // jpeg_set_defaults resets every compression setting, so progression and quality are applied
    // after it. The TRUE passed to jpeg_set_quality keeps the quantisation table entries within
    // baseline's 8-bit range.
    encoder.Run([&] {
        jpeg_set_defaults(&info);
        if (options.JPEGProgressive)
            jpeg_simple_progression(&info);
        jpeg_set_quality(&info, options.JPEGQuality, TRUE);
    });
    // This is set after jpeg_set_defaults, which would otherwise replace it.
    info.dct_method = static_cast<J_DCT_METHOD>(options.JPEGWriteDCTMethod);
}

} // namespace

TJPGFileFormatWriter::TJPGFileFormatWriter() : TFileFormatWriter("jpg", "JPEG (JFIF compliant)")
{
    CanWriteResolutions.set(ResGray256).set(ResTrueColor);
}

void TJPGFileFormatWriter::Write(TStream& Stream, TPixelGraphic& Graphic) const
{
    // An 8-bit picture counts as grey only with the pGray256 palette; 8-bit pictures with any
    // other palette are refused below.
    const bool gray = Graphic.GetPixelFormat() == pf8Bit && Graphic.GetPaletteType() == pGray256;
    if (Graphic.GetPixelFormat() != pf24Bit && !gray)
        JPGErrors.RaiseMessage(msgInvalidValue, "BitCount");
    TJPEGCompressor encoder(Stream, Graphic.GetReadWarningAction());
    SetParameters(encoder, Graphic);
    jpeg_compress_struct& info = encoder.Info();
    encoder.Run([&] { jpeg_start_compress(&info, TRUE); });
    const int height = Graphic.GetHeight();
    Graphic.ProgressStart();
    // Progress is ended before any error leaves, so ProgressStart and ProgressEnd stay paired.
    try {
        while (static_cast<int>(info.next_scanline) < height) {
            JSAMPROW row = Graphic.GetScanLine(static_cast<int>(info.next_scanline));
            encoder.Run([&] { jpeg_write_scanlines(&info, &row, 1); });
            // next_scanline has already moved past the row just written, hence the minus one. For
            // a 100-row picture the last report is row 99 of 100.
            Graphic.Progress(static_cast<int>(info.next_scanline) - 1, height);
        }
    } catch (...) {
        Graphic.ProgressEnd();
        throw;
    }
    Graphic.ProgressEnd();
    // Flushes the data still buffered and writes the end-of-image marker.
    encoder.Run([&] { jpeg_finish_compress(&info); });
}

} // namespace lumeno
