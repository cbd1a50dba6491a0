#include "Files/FFmpegLibrary.h"

#include <QLibrary>

#include <optional>

namespace mivra {

namespace {

template<typename Function>
bool resolve(QLibrary &library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

std::optional<FFmpegLibrary> loadFunctions()
{
    // Never unloaded: the functions stay valid for the rest of the process.
    QLibrary avformat(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
    QLibrary avcodec(QStringLiteral("avcodec"), LIBAVCODEC_VERSION_MAJOR);
    QLibrary swresample(QStringLiteral("swresample"), LIBSWRESAMPLE_VERSION_MAJOR);
    QLibrary avutil(QStringLiteral("avutil"), LIBAVUTIL_VERSION_MAJOR);
    FFmpegLibrary f;
    const bool complete = resolve(avformat, f.av_find_best_stream, "av_find_best_stream")
        && resolve(avformat, f.av_interleaved_write_frame, "av_interleaved_write_frame")
        && resolve(avformat, f.av_read_frame, "av_read_frame")
        && resolve(avformat, f.av_write_trailer, "av_write_trailer")
        && resolve(avformat, f.avformat_alloc_output_context2, "avformat_alloc_output_context2")
        && resolve(avformat, f.avformat_close_input, "avformat_close_input")
        && resolve(avformat, f.avformat_find_stream_info, "avformat_find_stream_info")
        && resolve(avformat, f.avformat_free_context, "avformat_free_context")
        && resolve(avformat, f.avformat_new_stream, "avformat_new_stream")
        && resolve(avformat, f.avformat_open_input, "avformat_open_input")
        && resolve(avformat, f.avformat_write_header, "avformat_write_header")
        && resolve(avformat, f.avio_closep, "avio_closep")
        && resolve(avformat, f.avio_open, "avio_open")
        && resolve(avcodec, f.av_packet_alloc, "av_packet_alloc")
        && resolve(avcodec, f.av_packet_free, "av_packet_free")
        && resolve(avcodec, f.av_packet_rescale_ts, "av_packet_rescale_ts")
        && resolve(avcodec, f.av_packet_unref, "av_packet_unref")
        && resolve(avcodec, f.avcodec_alloc_context3, "avcodec_alloc_context3")
        && resolve(avcodec, f.avcodec_find_encoder, "avcodec_find_encoder")
        && resolve(avcodec, f.avcodec_free_context, "avcodec_free_context")
        && resolve(avcodec, f.avcodec_open2, "avcodec_open2")
        && resolve(avcodec, f.avcodec_parameters_from_context, "avcodec_parameters_from_context")
        && resolve(avcodec, f.avcodec_parameters_to_context, "avcodec_parameters_to_context")
        && resolve(avcodec, f.avcodec_receive_frame, "avcodec_receive_frame")
        && resolve(avcodec, f.avcodec_receive_packet, "avcodec_receive_packet")
        && resolve(avcodec, f.avcodec_send_frame, "avcodec_send_frame")
        && resolve(avcodec, f.avcodec_send_packet, "avcodec_send_packet")
        && resolve(swresample, f.swr_alloc_set_opts2, "swr_alloc_set_opts2")
        && resolve(swresample, f.swr_convert, "swr_convert")
        && resolve(swresample, f.swr_free, "swr_free")
        && resolve(swresample, f.swr_get_out_samples, "swr_get_out_samples")
        && resolve(swresample, f.swr_init, "swr_init")
        && resolve(avutil, f.av_audio_fifo_alloc, "av_audio_fifo_alloc")
        && resolve(avutil, f.av_audio_fifo_free, "av_audio_fifo_free")
        && resolve(avutil, f.av_audio_fifo_read, "av_audio_fifo_read")
        && resolve(avutil, f.av_audio_fifo_size, "av_audio_fifo_size")
        && resolve(avutil, f.av_audio_fifo_write, "av_audio_fifo_write")
        && resolve(avutil, f.av_channel_layout_copy, "av_channel_layout_copy")
        && resolve(avutil, f.av_channel_layout_default, "av_channel_layout_default")
        && resolve(avutil, f.av_channel_layout_uninit, "av_channel_layout_uninit")
        && resolve(avutil, f.av_frame_alloc, "av_frame_alloc")
        && resolve(avutil, f.av_frame_free, "av_frame_free")
        && resolve(avutil, f.av_frame_get_buffer, "av_frame_get_buffer")
        && resolve(avutil, f.av_frame_unref, "av_frame_unref")
        && resolve(avutil, f.av_freep, "av_freep")
        && resolve(avutil, f.av_samples_alloc_array_and_samples, "av_samples_alloc_array_and_samples")
        && resolve(avutil, f.av_strerror, "av_strerror");
    if (!complete)
        return std::nullopt;
    return f;
}

} // namespace

const FFmpegLibrary *FFmpegLibrary::load()
{
    static const std::optional<FFmpegLibrary> library = loadFunctions();
    return library ? &*library : nullptr;
}

} // namespace mivra
