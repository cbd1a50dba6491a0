#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <QString>

namespace mivra {

// The FFmpeg functions the audio transcoder and the capture writer call, looked up when it first needs them. Linked into
// the application, FFmpeg's libraries and the hundred others they pull in would load at every
// start, for work that runs only when a recording is made smaller.
struct FFmpegLibrary {
    // libavformat
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::av_interleaved_write_frame) av_interleaved_write_frame = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::av_write_trailer) av_write_trailer = nullptr;
    decltype(&::avformat_alloc_context) avformat_alloc_context = nullptr;
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2 = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::avformat_free_context) avformat_free_context = nullptr;
    decltype(&::avformat_new_stream) avformat_new_stream = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::avformat_write_header) avformat_write_header = nullptr;
    decltype(&::avio_alloc_context) avio_alloc_context = nullptr;
    decltype(&::avio_closep) avio_closep = nullptr;
    decltype(&::avio_context_free) avio_context_free = nullptr;
    decltype(&::avio_open) avio_open = nullptr;
    // libavcodec
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_rescale_ts) av_packet_rescale_ts = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_find_encoder) avcodec_find_encoder = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_parameters_from_context) avcodec_parameters_from_context = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::avcodec_receive_packet) avcodec_receive_packet = nullptr;
    decltype(&::avcodec_send_frame) avcodec_send_frame = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    // libswresample
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
    decltype(&::swr_convert) swr_convert = nullptr;
    decltype(&::swr_free) swr_free = nullptr;
    decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
    decltype(&::swr_init) swr_init = nullptr;
    decltype(&::swr_inject_silence) swr_inject_silence = nullptr;
    // libavutil
    decltype(&::av_audio_fifo_alloc) av_audio_fifo_alloc = nullptr;
    decltype(&::av_audio_fifo_free) av_audio_fifo_free = nullptr;
    decltype(&::av_audio_fifo_read) av_audio_fifo_read = nullptr;
    decltype(&::av_audio_fifo_size) av_audio_fifo_size = nullptr;
    decltype(&::av_audio_fifo_write) av_audio_fifo_write = nullptr;
    decltype(&::av_channel_layout_copy) av_channel_layout_copy = nullptr;
    decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
    decltype(&::av_channel_layout_uninit) av_channel_layout_uninit = nullptr;
    decltype(&::av_dict_free) av_dict_free = nullptr;
    decltype(&::av_dict_set) av_dict_set = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_freep) av_freep = nullptr;
    decltype(&::av_malloc) av_malloc = nullptr;
    decltype(&::av_samples_alloc_array_and_samples) av_samples_alloc_array_and_samples = nullptr;
    decltype(&::av_strerror) av_strerror = nullptr;

    // The library, loaded once per process by the SONAMEs this build was compiled against;
    // null when they cannot be loaded or lack a function, with the reason in `error`. Thread-safe.
    static const FFmpegLibrary *load(QString *error = nullptr);
};

} // namespace mivra
