/*
 * Makes real audio files for tests with libavformat, writing header, packets and trailer in that
 * order to a single PCM stream.
 */
#pragma once

#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mivra {

// Writes a 440 Hz mono tone as 16-bit PCM in the given container ("caf", "wav").
inline void writeTone(const QString &path, const char *container, int samples, int sampleRate = 44100)
{
    AVFormatContext *output = nullptr;
    // The container is chosen by its name, not guessed from the extension of the path.
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, container, QFile::encodeName(path).constData()), 0);
    AVStream *stream = avformat_new_stream(output, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = sampleRate;
    stream->codecpar->format = AV_SAMPLE_FMT_S16;
    stream->codecpar->bits_per_coded_sample = 16;
    // One channel of 16 bits takes 2 bytes per sample, which at 44100 Hz gives a bit rate of 44100
    // * 16 = 705600.
    stream->codecpar->block_align = 2;
    stream->codecpar->bit_rate = int64_t(sampleRate) * 16;
    av_channel_layout_default(&stream->codecpar->ch_layout, 1);
    // One tick per sample, so the packet timestamps below are plain sample indexes.
    stream->time_base = AVRational{1, sampleRate};
    ASSERT_GE(avio_open(&output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);

    AVPacket *packet = av_packet_alloc();
    // The last packet may be shorter: 2500 samples become packets of 1024, 1024 and 452.
    for (int start = 0; start < samples; start += 1024) {
        const int count = std::min(1024, samples - start);
        std::vector<int16_t> pcm(size_t(count), 0);
        // The phase counts from the start of the file, not of the packet, so the tone runs on
        // without a jump.
        for (int i = 0; i < count; ++i)
            pcm[size_t(i)] = int16_t(8000 * std::sin(2 * M_PI * 440 * (start + i) / sampleRate));
        ASSERT_GE(av_new_packet(packet, count * 2), 0);
        memcpy(packet->data, pcm.data(), size_t(count) * 2);
        packet->pts = packet->dts = start;
        packet->duration = count;
        packet->stream_index = 0;
        ASSERT_GE(av_write_frame(output, packet), 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The muxer completes the file here, so this must come before the output is closed.
    ASSERT_GE(av_write_trailer(output), 0);
    avio_closep(&output->pb);
    avformat_free_context(output);
}

} // namespace mivra
