/*
 * Opens AVI input and decoders through FFmpeg and returns each object inside the owning handles of
 * ffmpeg_ptr.h, so an exception thrown midway frees whatever was already made. OpenInput yields
 * the format context, FirstStream picks a stream index in it, and OpenDecoder builds a decoder
 * from that stream; NewPacket and NewFrame supply the buffers. Failures become EVideoFile carrying
 * ErrorText's message, or std::bad_alloc when an allocation returns null.
 */
#include "platform/qt/media/module/ffmpeg_ptr.h"

#include "platform/fd.h"
#include "platform/qt/media/video_clip.h"
#include "platform/regular_file.h"

#include <fcntl.h>

#include <mutex>
#include <new>

namespace lumeno::ffmpeg {

FormatPtr OpenInput(const std::string& fileName)
{
    // Broken clips are reported through our exceptions, not on the terminal.
    static std::once_flag quiet;
    // call_once sets the global FFmpeg log level once per process, even when several threads open
    // clips at the same time.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });

    const TFd file(OpenRegularFile(fileName, O_RDONLY));
    if (file.Get() < 0)
        throw EVideoFile("Cannot open " + fileName + ": not a regular file");
    // The AVI reader alone, and no reader within it, and only this file: a
    // playlist or concat list named .avi would have FFmpeg open the files it
    // names.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "avi", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    // FFmpeg is given NameOfOpenFile of the descriptor opened and checked above, not fileName
    // itself.
    const int r =
        avformat_open_input(&raw, NameOfOpenFile(file.Get()).c_str(), av_find_input_format("avi"), &options);
    av_dict_free(&options);
    if (r < 0) // FFmpeg frees the context itself on failure
        throw EVideoFile("Cannot open " + fileName + ": " + ErrorText(r));
    // The context is owned only after success; from here on, a throw closes the input through
    // FormatCloser.
    FormatPtr format(raw);
    const int s = avformat_find_stream_info(format.get(), nullptr);
    if (s < 0)
        throw EVideoFile("Cannot read the streams of " + fileName + ": " + ErrorText(s));
    return format;
}

int FirstStream(const AVFormatContext& format, AVMediaType type)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* st = format.streams[i];
        if (st->codecpar->codec_type == type && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

CodecPtr OpenDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        throw EVideoFile("No decoder for the stream");
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context)
        throw std::bad_alloc();
    int r = avcodec_parameters_to_context(context.get(), stream.codecpar);
    if (r >= 0) {
        // This gives the decoder the stream's time base, against which packet timestamps are read.
        context->pkt_timebase = stream.time_base;
        r = avcodec_open2(context.get(), codec, nullptr);
    }
    if (r < 0)
        throw EVideoFile("Cannot open the decoder: " + ErrorText(r));
    return context;
}

PacketPtr NewPacket()
{
    PacketPtr p(av_packet_alloc());
    if (!p)
        throw std::bad_alloc();
    return p;
}

FramePtr NewFrame()
{
    FramePtr f(av_frame_alloc());
    if (!f)
        throw std::bad_alloc();
    return f;
}

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace lumeno::ffmpeg
