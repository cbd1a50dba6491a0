/*
 * Binds the FFmpeg functions at run time by filling the function pointers of one FFmpegLibrary
 * object from four shared libraries. Each library is opened by name and major version, its symbols
 * are resolved in a chain, and only at the end are all four checked for completeness. The outcome
 * is a string: an error text, or empty when everything was found.
 */
#include "Files/FFmpegLibrary.h"

#include "Native/NativeLibrary.h"

namespace mivra {

const FFmpegLibrary *FFmpegLibrary::load(QString *error)
{
    return loadFunctionsOnce<FFmpegLibrary>(error, [](FFmpegLibrary &f) {
        // The major version comes from the headers this code is compiled with. FFmpeg may change
        // struct layouts between major versions, so a library of another major would not fit the
        // structs used here.
        NativeLibrary avformat(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
        // The symbol name is plain text the compiler cannot check against the pointer beside it,
        // so a misspelling shows only at run time. A new function needs its line under the library
        // that exports it.
        avformat.resolve(f.av_find_best_stream, "av_find_best_stream")
            .resolve(f.av_interleaved_write_frame, "av_interleaved_write_frame")
            .resolve(f.av_read_frame, "av_read_frame")
            .resolve(f.av_write_trailer, "av_write_trailer")
            .resolve(f.avformat_alloc_context, "avformat_alloc_context")
            .resolve(f.avformat_alloc_output_context2, "avformat_alloc_output_context2")
            .resolve(f.avformat_close_input, "avformat_close_input")
            .resolve(f.avformat_find_stream_info, "avformat_find_stream_info")
            .resolve(f.avformat_free_context, "avformat_free_context")
            .resolve(f.avformat_new_stream, "avformat_new_stream")
            .resolve(f.avformat_open_input, "avformat_open_input")
            .resolve(f.avformat_write_header, "avformat_write_header")
            .resolve(f.avio_alloc_context, "avio_alloc_context")
            .resolve(f.avio_closep, "avio_closep")
            .resolve(f.avio_context_free, "avio_context_free")
            .resolve(f.avio_open, "avio_open");
        // Packet functions belong to avcodec, although the frame functions they work with are
        // exported by avutil further down.
        NativeLibrary avcodec(QStringLiteral("avcodec"), LIBAVCODEC_VERSION_MAJOR);
        avcodec.resolve(f.av_packet_alloc, "av_packet_alloc")
            .resolve(f.av_packet_free, "av_packet_free")
            .resolve(f.av_packet_rescale_ts, "av_packet_rescale_ts")
            .resolve(f.av_packet_unref, "av_packet_unref")
            .resolve(f.avcodec_alloc_context3, "avcodec_alloc_context3")
            .resolve(f.avcodec_find_encoder, "avcodec_find_encoder")
            .resolve(f.avcodec_free_context, "avcodec_free_context")
            .resolve(f.avcodec_open2, "avcodec_open2")
            .resolve(f.avcodec_parameters_from_context, "avcodec_parameters_from_context")
            .resolve(f.avcodec_parameters_to_context, "avcodec_parameters_to_context")
            .resolve(f.avcodec_receive_frame, "avcodec_receive_frame")
            .resolve(f.avcodec_receive_packet, "avcodec_receive_packet")
            .resolve(f.avcodec_send_frame, "avcodec_send_frame")
            .resolve(f.avcodec_send_packet, "avcodec_send_packet");
        // Each FFmpeg library counts its major version separately, so every one needs its own
        // macro.
        NativeLibrary swresample(QStringLiteral("swresample"), LIBSWRESAMPLE_VERSION_MAJOR);
        swresample.resolve(f.swr_alloc_set_opts2, "swr_alloc_set_opts2")
            .resolve(f.swr_convert, "swr_convert")
            .resolve(f.swr_free, "swr_free")
            .resolve(f.swr_get_out_samples, "swr_get_out_samples")
            .resolve(f.swr_init, "swr_init")
            .resolve(f.swr_inject_silence, "swr_inject_silence");
        NativeLibrary avutil(QStringLiteral("avutil"), LIBAVUTIL_VERSION_MAJOR);
        avutil.resolve(f.av_audio_fifo_alloc, "av_audio_fifo_alloc")
            .resolve(f.av_audio_fifo_free, "av_audio_fifo_free")
            .resolve(f.av_audio_fifo_read, "av_audio_fifo_read")
            .resolve(f.av_audio_fifo_size, "av_audio_fifo_size")
            .resolve(f.av_audio_fifo_write, "av_audio_fifo_write")
            .resolve(f.av_channel_layout_copy, "av_channel_layout_copy")
            .resolve(f.av_channel_layout_default, "av_channel_layout_default")
            .resolve(f.av_channel_layout_uninit, "av_channel_layout_uninit")
            .resolve(f.av_dict_free, "av_dict_free")
            .resolve(f.av_dict_set, "av_dict_set")
            .resolve(f.av_frame_alloc, "av_frame_alloc")
            .resolve(f.av_frame_free, "av_frame_free")
            .resolve(f.av_frame_get_buffer, "av_frame_get_buffer")
            .resolve(f.av_frame_unref, "av_frame_unref")
            .resolve(f.av_freep, "av_freep")
            .resolve(f.av_malloc, "av_malloc")
            .resolve(f.av_samples_alloc_array_and_samples, "av_samples_alloc_array_and_samples")
            .resolve(f.av_strerror, "av_strerror");
        // The first incomplete library in this order supplies the error: if both avcodec and
        // avutil lack symbols, only the avcodec text is returned. A single missing function is
        // enough to fail the whole load, so callers need not test pointers one by one.
        for (const NativeLibrary *library : {&avformat, &avcodec, &swresample, &avutil}) {
            if (!library->isComplete())
                return library->error();
        }
        // An empty string stands for success, with all four libraries complete.
        return QString();
    });
}

} // namespace mivra
