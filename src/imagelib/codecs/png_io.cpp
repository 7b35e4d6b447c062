/*
 * Connects libpng to the codec's error handling and streams. The creation functions give libpng
 * the caller's TPNGContext as its error pointer, and the Attach functions give the same context as
 * its I/O pointer, so every callback here reaches one guard, stream and warning action; that
 * context must outlive the structures. Each callback's work runs under Guard.Capture, and when
 * Capture reports false the callback leaves through Guard.Jump instead of returning to libpng.
 */
#include "imagelib/codecs/png_io.h"

#include "imagelib/pg_messages.h"
#include "platform/stream.h"

namespace lumeno {

namespace {

TPNGContext& Context(png_const_structrp png)
{
    return *static_cast<TPNGContext*>(png_get_error_ptr(png));
}

// libpng's fatal errors: the message is kept on the guard before Jump, so it survives leaving
// libpng.
void ErrorRoutine(png_structp png, png_const_charp message)
{
    TLibraryGuard& guard = Context(png).Guard;
    guard.KeepError(PNGErrors, message);
    guard.Jump();
}

void WarningRoutine(png_structp png, png_const_charp message)
{
    TPNGContext& context = Context(png);
    if (!context.Guard.Capture([&] {
            HandleCodecWarning(context.WarningAction, PNGErrors, "PNG " + GetPGLangStr(msgWarning), message);
        }))
        context.Guard.Jump();
}

TPNGContext& IOContext(png_structp png)
{
    return *static_cast<TPNGContext*>(png_get_io_ptr(png));
}

// Reads exactly length bytes; a short read raises msgUnexpectedEndOfFile rather than handing
// libpng a partly filled buffer.
void ReadData(png_structp png, png_bytep data, png_size_t length)
{
    TPNGContext& context = IOContext(png);
    if (!context.Guard.Capture([&] {
            if (context.Stream->Read(data, static_cast<std::int64_t>(length)) !=
                static_cast<std::int64_t>(length))
                PNGErrors.RaiseMessage(msgUnexpectedEndOfFile);
        }))
        context.Guard.Jump();
}

void WriteData(png_structp png, png_bytep data, png_size_t length)
{
    TPNGContext& context = IOContext(png);
    if (!context.Guard.Capture([&] { context.Stream->WriteBuffer(data, static_cast<std::int64_t>(length)); }))
        context.Guard.Jump();
}

// Flush requests are ignored; bytes reach the stream only through WriteData.
void FlushData(png_structp) {}

// A null structure raises msgFailed naming the libpng function that returned it.
void Created(void* structure, const char* name)
{
    if (!structure)
        PNGErrors.RaiseMessage(msgFailed, name);
}

} // namespace

png_structp CreatePNGReadStruct(TPNGContext& Context)
{
    png_structp png = nullptr;
    // Creation runs under the guard, because libpng may already call ErrorRoutine here.
    Context.Guard.Run(
        [&] { png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Context, ErrorRoutine, WarningRoutine); });
    Created(png, "png_create_read_struct");
    return png;
}

png_structp CreatePNGWriteStruct(TPNGContext& Context)
{
    png_structp png = nullptr;
    Context.Guard.Run([&] {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Context, ErrorRoutine, WarningRoutine);
    });
    Created(png, "png_create_write_struct");
    return png;
}

png_infop CreatePNGInfoStruct(TPNGContext& Context, png_structp Png)
{
    png_infop info = nullptr;
    Context.Guard.Run([&] { info = png_create_info_struct(Png); });
    Created(info, "png_create_info_struct");
    return info;
}

void AttachPNGReader(png_structp Png, TPNGContext& Context)
{
    png_set_read_fn(Png, &Context, ReadData);
}

void AttachPNGWriter(png_structp Png, TPNGContext& Context)
{
    png_set_write_fn(Png, &Context, WriteData, FlushData);
}

} // namespace lumeno
