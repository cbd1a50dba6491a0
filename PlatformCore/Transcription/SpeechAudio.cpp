#include "Transcription/SpeechAudio.h"

#include "Files/FFmpegLibrary.h"
#include "Transcription/FileTranscriptionError.h"

#include <QFile>

#include <memory>

namespace mivra::SpeechAudio {

namespace {

const FFmpegLibrary &ff()
{
    return *FFmpegLibrary::load();
}

struct InputCloser {
    void operator()(AVFormatContext *c) const { ff().avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext *c) const { ff().avcodec_free_context(&c); }
};
struct ResamplerCloser {
    void operator()(SwrContext *c) const { ff().swr_free(&c); }
};
struct FrameCloser {
    void operator()(AVFrame *f) const { ff().av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket *p) const { ff().av_packet_free(&p); }
};

[[noreturn]] void unreadable()
{
    throw FileTranscriptionError(FileTranscriptionError::Code::unreadableAudio);
}

class Decoder
{
public:
    Decoder(const QString &path, std::stop_token stop)
        : m_stop(std::move(stop))
    {
        AVFormatContext *format = nullptr;
        if (ff().avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            unreadable();
        m_format.reset(format);
        if (ff().avformat_find_stream_info(format, nullptr) < 0)
            unreadable();
        const AVCodec *codec = nullptr;
        m_stream = ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            unreadable();
        m_decoder.reset(ff().avcodec_alloc_context3(codec));
        if (!m_decoder || ff().avcodec_parameters_to_context(m_decoder.get(), format->streams[m_stream]->codecpar) < 0
            || ff().avcodec_open2(m_decoder.get(), codec, nullptr) < 0)
            unreadable();
        AVCodecContext *dec = m_decoder.get();
        if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            const int channels = dec->ch_layout.nb_channels;
            ff().av_channel_layout_uninit(&dec->ch_layout);
            ff().av_channel_layout_default(&dec->ch_layout, channels);
        }
        if (dec->ch_layout.nb_channels <= 0 || dec->sample_rate <= 0)
            unreadable();

        AVChannelLayout mono;
        ff().av_channel_layout_default(&mono, 1);
        SwrContext *resampler = nullptr;
        if (ff().swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &dec->ch_layout,
                                     dec->sample_fmt, dec->sample_rate, 0, nullptr)
            < 0)
            unreadable();
        m_resampler.reset(resampler);
        if (ff().swr_init(resampler) < 0)
            unreadable();
        m_frame.reset(ff().av_frame_alloc());
        m_packet.reset(ff().av_packet_alloc());
        if (!m_frame || !m_packet)
            unreadable();
    }

    Samples run()
    {
        AVPacket *packet = m_packet.get();
        bool damaged = false;
        while (!damaged) {
            if (m_stop.stop_requested())
                throw FileTranscriptionError(FileTranscriptionError::Code::cancelled);
            const int read = ff().av_read_frame(m_format.get(), packet);
            if (read == AVERROR_EOF)
                break;
            // A capture cut off by a power loss or a full disk ends inside its last fragment: the
            // demuxer hands that packet over short and flagged corrupt, or fails to read it. What
            // came before it is sound audio and is kept.
            if (read < 0)
                damaged = true;
            else if (packet->stream_index == m_stream)
                damaged = (packet->flags & AV_PKT_FLAG_CORRUPT) || !decode(packet);
            ff().av_packet_unref(packet);
        }
        if (!decode(nullptr))
            damaged = true;
        convert(nullptr, 0); // what the resampler still holds
        if (m_inputFrames == 0)
            unreadable();
        m_samples.duration = double(m_inputFrames) / double(m_decoder->sample_rate);
        m_samples.endsDamaged = damaged;
        return std::move(m_samples);
    }

private:
    // Whether the decoder took the packet (null: the end of the stream) and gave its frames.
    bool decode(const AVPacket *packet)
    {
        if (ff().avcodec_send_packet(m_decoder.get(), packet) < 0)
            return false;
        AVFrame *frame = m_frame.get();
        while (true) {
            const int received = ff().avcodec_receive_frame(m_decoder.get(), frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            m_inputFrames += frame->nb_samples;
            convert(const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
            ff().av_frame_unref(frame);
        }
    }

    void convert(const uint8_t **input, int frames)
    {
        const int room = ff().swr_get_out_samples(m_resampler.get(), frames);
        if (room < 0)
            unreadable();
        if (room == 0)
            return;
        const size_t at = m_samples.pcm.size();
        m_samples.pcm.resize(at + size_t(room));
        uint8_t *out = reinterpret_cast<uint8_t *>(m_samples.pcm.data() + at);
        const int written = ff().swr_convert(m_resampler.get(), &out, room, input, frames);
        if (written < 0)
            unreadable();
        m_samples.pcm.resize(at + size_t(written));
    }

    std::stop_token m_stop;
    std::unique_ptr<AVFormatContext, InputCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecCloser> m_decoder;
    std::unique_ptr<SwrContext, ResamplerCloser> m_resampler;
    std::unique_ptr<AVFrame, FrameCloser> m_frame;
    std::unique_ptr<AVPacket, PacketCloser> m_packet;
    int m_stream = -1;
    qint64 m_inputFrames = 0;
    Samples m_samples;
};

} // namespace

Samples decode(const QString &path, std::stop_token stop)
{
    if (!FFmpegLibrary::load())
        unreadable();
    return Decoder(path, std::move(stop)).run();
}

} // namespace mivra::SpeechAudio
