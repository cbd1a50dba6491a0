/*
 * Encodes mono float samples to AAC in an MP4 file. write() collects samples into whole encoder
 * frames, Encoder::encode() sends each one and drain() moves the finished packets into the file
 * while noting their timing. The file is first written in fragments, so that an interrupted
 * capture stays readable. finish() flushes the encoder, closes that file and calls settle(), which
 * copies the packets into a plain MP4 using the noted timings. Nothing can be written after
 * finish().
 */
#include "AudioCapture/CaptureFileWriter.h"

#include "Files/FFmpegLibrary.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace mivra {

namespace {

const FFmpegLibrary &ff()
{
    QString error;
    const FFmpegLibrary *library = FFmpegLibrary::load(&error);
    if (!library)
        throw std::runtime_error("FFmpeg unavailable: " + error.toStdString());
    return *library;
}

// FFmpeg reports failure as a negative code; zero and positive values pass.
void check(int code, const char *what)
{
    if (code >= 0)
        return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
}

// Speech stays clear at this rate for one channel.
constexpr int64_t bitRate = 64000;

} // namespace

// Owns the FFmpeg objects. Each pointer stays null until its allocation succeeds, so when the
// CaptureFileWriter constructor throws halfway, this destructor releases just what exists.
struct CaptureFileWriter::Encoder {
    const FFmpegLibrary &f = ff();
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVPacket *packet = nullptr;
    std::vector<float> pending; // samples waiting for a whole frame
    int64_t nextPts = 0;
    bool finished = false;
    // Each written packet's timing in the encoder's time base: the fragments carry no edit list,
    // so the settled file gets the encoder delay and the last frame's trim from these.
    struct Timing {
        int64_t pts;
        int64_t dts;
        int64_t duration;
    };
    std::vector<Timing> timings;

    ~Encoder()
    {
        if (packet)
            f.av_packet_free(&packet);
        if (codec)
            f.avcodec_free_context(&codec);
        if (format) {
            // Freeing the format context does not close its file, so that comes first.
            if (format->pb)
                f.avio_closep(&format->pb);
            f.avformat_free_context(format);
        }
    }

    void drain()
    {
        for (;;) {
            const int received = f.avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more samples, EOF that it has been flushed empty;
            // neither is an error.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "encode");
            // Noted before the rescale below, which changes the packet's times to the stream's
            // time base.
            timings.push_back({packet->pts, packet->dts, packet->duration});
            packet->stream_index = stream->index;
            f.av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            const int written = f.av_interleaved_write_frame(format, packet);
            f.av_packet_unref(packet);
            check(written, "write");
        }
    }

    void encode(const float *samples, int count)
    {
        AVFrame *frame = f.av_frame_alloc();
        if (!frame)
            throw std::runtime_error("encode: out of memory");
        frame->nb_samples = count;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        int code = f.av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        if (code >= 0)
            code = f.av_frame_get_buffer(frame, 0);
        if (code >= 0) {
            // The format is planar float with one channel, so the first plane holds all the
            // samples.
            std::copy(samples, samples + count, reinterpret_cast<float *>(frame->data[0]));
            // The time base is one sample, so the timestamp is a running sample count: 0, 1024,
            // 2048 for frames of 1024.
            frame->pts = nextPts;
            nextPts += count;
            code = f.avcodec_send_frame(codec, frame);
        }
        // Freed before the check so that a failure does not leak it; the encoder keeps its own
        // reference to the data.
        f.av_frame_free(&frame);
        check(code, "encode");
        drain();
    }
};

CaptureFileWriter::CaptureFileWriter(const QString &path, int sampleRate)
    : m_path(path)
    , m_encoder(std::make_unique<Encoder>())
{
    Encoder &e = *m_encoder;
    const FFmpegLibrary &f = e.f;
    const AVCodec *aac = f.avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac)
        throw std::runtime_error("no AAC encoder");
    const QByteArray file = QFile::encodeName(path);
    check(f.avformat_alloc_output_context2(&e.format, nullptr, "mp4", file.constData()), "container");
    e.codec = f.avcodec_alloc_context3(aac);
    if (!e.codec)
        throw std::runtime_error("encoder: out of memory");
    e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    e.codec->sample_rate = sampleRate;
    e.codec->bit_rate = bitRate;
    e.codec->time_base = AVRational{1, sampleRate};
    f.av_channel_layout_default(&e.codec->ch_layout, 1);
    // Has to be set before the encoder is opened, because it decides where the codec's header data
    // goes.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(f.avcodec_open2(e.codec, aac, nullptr), "encoder");
    e.stream = f.avformat_new_stream(e.format, nullptr);
    if (!e.stream)
        throw std::runtime_error("stream: out of memory");
    e.stream->time_base = e.codec->time_base;
    check(f.avcodec_parameters_from_context(e.stream->codecpar, e.codec), "stream");
    e.packet = f.av_packet_alloc();
    if (!e.packet)
        throw std::runtime_error("packet: out of memory");
    check(f.avio_open(&e.format->pb, file.constData(), AVIO_FLAG_WRITE), "open");

    // Fragments of a second, each on disk once complete: a capture cut off by a crash keeps all
    // but its last second.
    AVDictionary *options = nullptr;
    f.av_dict_set(&options, "movflags", "+empty_moov+default_base_moof", 0);
    f.av_dict_set(&options, "frag_duration", "1000000", 0);
    f.av_dict_set(&options, "flush_packets", "1", 0);
    const int header = f.avformat_write_header(e.format, &options);
    // Freed before the check, so the options are released even when the header fails.
    f.av_dict_free(&options);
    check(header, "header");
}

CaptureFileWriter::~CaptureFileWriter()
{
    if (m_encoder && !m_encoder->finished) {
        try {
            finish();
        } catch (const std::exception &) {
            // The file keeps the fragments written so far.
        }
    }
}

void CaptureFileWriter::write(const float *samples, qsizetype count)
{
    Encoder &e = *m_encoder;
    if (e.finished)
        throw std::runtime_error("write: the file is finished");
    // The encoder takes frames of a fixed size, and only the last may be shorter. With 1024, a
    // first write of 1600 samples encodes one frame and keeps 576; a second makes 2176, which
    // gives two frames and keeps 128.
    const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
    e.pending.insert(e.pending.end(), samples, samples + count);
    m_samplesWritten += count;
    size_t offset = 0;
    while (e.pending.size() - offset >= static_cast<size_t>(frameSize)) {
        e.encode(e.pending.data() + offset, frameSize);
        offset += frameSize;
    }
    e.pending.erase(e.pending.begin(), e.pending.begin() + static_cast<std::ptrdiff_t>(offset));
}

void CaptureFileWriter::finish()
{
    Encoder &e = *m_encoder;
    if (e.finished)
        return;
    // Set before the work, so that a failure below is not followed by a second attempt from the
    // destructor.
    e.finished = true;
    if (!e.pending.empty())
        e.encode(e.pending.data(), static_cast<int>(e.pending.size()));
    e.pending.clear();
    // A null frame tells the encoder that no more input follows; drain() then collects the packets
    // it was still holding.
    check(e.f.avcodec_send_frame(e.codec, nullptr), "flush");
    e.drain();
    check(e.f.av_write_trailer(e.format), "trailer");
    // The file must be complete and closed here, because settle() opens it again for reading.
    check(e.f.avio_closep(&e.format->pb), "close");
    settle();
}

// Rewrites the finished fragments as one plain MP4 whose edit list drops the encoder's priming and
// the last frame's padding, so the file decodes to exactly the samples written. The fragmented file
// stays in place until the plain one replaces it in one rename.
void CaptureFileWriter::settle()
{
    Encoder &e = *m_encoder;
    const FFmpegLibrary &f = e.f;
    const QString plainPath = m_path + QStringLiteral(".settling");
    const QByteArray source = QFile::encodeName(m_path);
    const QByteArray target = QFile::encodeName(plainPath);

    AVFormatContext *input = nullptr;
    // Outside the try because a failed open leaves nothing to clean up: FFmpeg frees the context
    // itself.
    check(f.avformat_open_input(&input, source.constData(), nullptr, nullptr), "settle: open");
    AVFormatContext *output = nullptr;
    AVPacket *packet = f.av_packet_alloc();
    const auto cleanUp = [&] {
        f.av_packet_free(&packet);
        if (output) {
            if (output->pb)
                f.avio_closep(&output->pb);
            f.avformat_free_context(output);
        }
        f.avformat_close_input(&input);
    };
    try {
        check(f.avformat_find_stream_info(input, nullptr), "settle: read");
        check(f.avformat_alloc_output_context2(&output, nullptr, "mp4", target.constData()), "settle: container");
        AVStream *stream = f.avformat_new_stream(output, nullptr);
        if (!stream || !packet)
            throw std::runtime_error("settle: out of memory");
        check(f.avcodec_parameters_from_context(stream->codecpar, e.codec), "settle: stream");
        stream->time_base = e.codec->time_base;
        check(f.avio_open(&output->pb, target.constData(), AVIO_FLAG_WRITE), "settle: open");
        check(f.avformat_write_header(output, nullptr), "settle: header");
        size_t index = 0;
        for (;;) {
            const int read = f.av_read_frame(input, packet);
            if (read == AVERROR_EOF)
                break;
            check(read, "settle: read");
            if (index >= e.timings.size()) {
                f.av_packet_unref(packet);
                break;
            }
            // Packets come back in the order they were written, so the n-th one read takes the
            // n-th noted timing. With 1024 samples of priming, for example, the first timestamp is
            // -1024, which the muxer turns into an edit list.
            const Encoder::Timing &timing = e.timings[index++];
            packet->pts = timing.pts;
            packet->dts = timing.dts;
            packet->duration = timing.duration;
            packet->stream_index = stream->index;
            // The byte position belongs to the source file and means nothing in the new one.
            packet->pos = -1;
            f.av_packet_rescale_ts(packet, e.codec->time_base, stream->time_base);
            const int written = f.av_interleaved_write_frame(output, packet);
            f.av_packet_unref(packet);
            check(written, "settle: write");
        }
        check(f.av_write_trailer(output), "settle: trailer");
        check(f.avio_closep(&output->pb), "settle: close");
    } catch (...) {
        cleanUp();
        QFile::remove(plainPath);
        throw;
    }
    // Both files are closed before the rename; the output was already closed above, which set its
    // pointer to null, so it is not closed twice.
    cleanUp();
    if (::rename(target.constData(), source.constData()) != 0) {
        QFile::remove(plainPath);
        throw std::runtime_error("settle: the settled file cannot replace the capture");
    }
}

} // namespace mivra
