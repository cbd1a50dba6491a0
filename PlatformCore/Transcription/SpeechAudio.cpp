#include "Transcription/SpeechAudio.h"

#include "Files/FFmpegLibrary.h"
#include "Transcription/FileTranscriptionError.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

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

// A box's place in the file: its type and its whole size, header included.
struct Box {
    QByteArray type;
    qint64 size = 0;
    qint64 header = 8;
};

// The box whose header begins `at` bytes into `bytes`, if its size is one and fits inside `limit`.
std::optional<Box> boxIn(const QByteArray &bytes, qint64 at, qint64 limit)
{
    if (at < 0 || at + 8 > qint64(bytes.size()) || at + 8 > limit)
        return std::nullopt;
    Box box;
    box.type = bytes.mid(at + 4, 4);
    quint64 size = qFromBigEndian<quint32>(bytes.constData() + at);
    if (size == 1) {
        if (at + 16 > qint64(bytes.size()))
            return std::nullopt;
        size = qFromBigEndian<quint64>(bytes.constData() + at + 8);
        box.header = 16;
    }
    // 0 ("to the end of the file") is what a zeroed header reads as: never a fragment's.
    if (size < quint64(box.header) || size > quint64(limit - at))
        return std::nullopt;
    box.size = qint64(size);
    return box;
}

// The header of the box at `at` in the file.
std::optional<Box> boxAt(QFile &file, qint64 at)
{
    if (!file.seek(at))
        return std::nullopt;
    const QByteArray header = file.read(16);
    const std::optional<Box> box = boxIn(header, 0, file.size() - at);
    return box;
}

// Whether a movie fragment's header holds together with the media data after it: its track runs
// number samples whose sizes fill that media data exactly, starting where it starts. Any byte of
// the header that decoding depends on (sizes, counts, offsets, flags) is checked this way.
bool fragmentHoldsTogether(const QByteArray &moof, qint64 mdatPayload, qint64 mdatOffset)
{
    bool header = false;
    bool run = false;
    qint64 samplesSize = 0;
    for (qint64 at = 8; at < moof.size();) {
        const std::optional<Box> child = boxIn(moof, at, moof.size());
        if (!child)
            return false;
        if (child->type == "mfhd") {
            header = true;
        } else if (child->type == "traf") {
            for (qint64 in = at + child->header; in < at + child->size;) {
                const std::optional<Box> box = boxIn(moof, in, at + child->size);
                if (!box)
                    return false;
                if (box->type == "trun") {
                    if (box->size < 16)
                        return false;
                    // Version and flags, the sample count, the optional fields, then one entry per sample.
                    const char *p = moof.constData() + in + 8;
                    const quint32 flags = qFromBigEndian<quint32>(p) & 0xFFFFFF;
                    const quint32 count = qFromBigEndian<quint32>(p + 4);
                    const qint64 fields = 8 + (flags & 0x1 ? 4 : 0) + (flags & 0x4 ? 4 : 0);
                    const int perSample = 4 * (((flags & 0x100) != 0) + ((flags & 0x200) != 0) + ((flags & 0x400) != 0)
                                               + ((flags & 0x800) != 0));
                    if ((flags & ~quint32(0xF05)) != 0 || count == 0
                        || 8 + fields + qint64(count) * perSample != box->size)
                        return false;
                    if (flags & 0x1) {
                        const qint32 dataOffset = qFromBigEndian<qint32>(p + 8);
                        if (dataOffset < mdatOffset || dataOffset >= mdatOffset + mdatPayload)
                            return false;
                    }
                    if (flags & 0x200) {
                        const qint64 sizeAt = fields + (flags & 0x100 ? 4 : 0);
                        for (quint32 i = 0; i < count; ++i)
                            samplesSize += qFromBigEndian<quint32>(p + sizeAt + qint64(i) * perSample);
                    } else {
                        samplesSize = mdatPayload; // sizes from the track's defaults: nothing to add up
                    }
                    run = true;
                }
                in += box->size;
            }
        }
        at += child->size;
    }
    return header && run && samplesSize == mdatPayload;
}

// The end of the fragment (a "moof" box and the "mdat" after it) that starts at `at`, if it is
// intact; 0 otherwise.
qint64 intactFragmentEnd(QFile &file, qint64 at)
{
    const std::optional<Box> moof = boxAt(file, at);
    if (!moof || moof->type != "moof" || moof->size > (qint64(1) << 20))
        return 0;
    const std::optional<Box> mdat = boxAt(file, at + moof->size);
    if (!mdat || mdat->type != "mdat")
        return 0;
    if (!file.seek(at))
        return 0;
    const QByteArray header = file.read(moof->size);
    if (header.size() != moof->size
        || !fragmentHoldsTogether(header, mdat->size - mdat->header, moof->size + mdat->header))
        return 0;
    return at + moof->size + mdat->size;
}

// The start of the next intact fragment after `from`, or -1.
qint64 nextIntactFragment(QFile &file, qint64 from)
{
    constexpr qint64 block = 1 << 16;
    for (qint64 at = from; at + 8 <= file.size(); at += block - 7) {
        if (!file.seek(at))
            return -1;
        const QByteArray bytes = file.read(block);
        for (qsizetype found = bytes.indexOf("moof", 4); found >= 0; found = bytes.indexOf("moof", found + 1)) {
            const qint64 start = at + found - 4;
            if (start > from && intactFragmentEnd(file, start) > 0)
                return start;
        }
    }
    return -1;
}

// The parts of a fragmented capture that read: everything before its first fragment, then each
// intact fragment. Empty when the file is no fragmented capture or nothing in it is passed over:
// it is then read as it stands.
struct Piece {
    qint64 offset = 0;
    qint64 size = 0;
};

QList<Piece> readablePieces(QFile &file)
{
    qint64 at = 0;
    while (true) {
        const std::optional<Box> box = boxAt(file, at);
        if (!box)
            return {};
        if (box->type == "moof")
            break;
        at += box->size;
    }
    QList<Piece> pieces{{0, at}};
    bool passedOver = false;
    while (at < file.size()) {
        if (const qint64 end = intactFragmentEnd(file, at)) {
            pieces.append({at, end - at});
            at = end;
            continue;
        }
        const qint64 next = nextIntactFragment(file, at);
        if (next < 0)
            break; // damage up to the end: the reader ends there as it would
        passedOver = true;
        at = next;
    }
    return passedOver ? pieces : QList<Piece>();
}

// The pieces read one after the other as one file, for FFmpeg's reader.
class PieceReader
{
public:
    PieceReader(const QString &path, QList<Piece> pieces)
        : m_file(path)
        , m_pieces(std::move(pieces))
    {
        for (const Piece &piece : m_pieces)
            m_size += piece.size;
    }

    bool open() { return m_file.open(QIODevice::ReadOnly); }

    static int read(void *opaque, uint8_t *to, int max)
    {
        auto *self = static_cast<PieceReader *>(opaque);
        qint64 start = 0;
        for (const Piece &piece : self->m_pieces) {
            if (self->m_at < start + piece.size) {
                const qint64 within = self->m_at - start;
                const qint64 take = std::min<qint64>(max, piece.size - within);
                if (!self->m_file.seek(piece.offset + within))
                    return AVERROR(EIO);
                const qint64 got = self->m_file.read(reinterpret_cast<char *>(to), take);
                if (got <= 0)
                    return AVERROR(EIO);
                self->m_at += got;
                return int(got);
            }
            start += piece.size;
        }
        return AVERROR_EOF;
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *self = static_cast<PieceReader *>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return self->m_size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += self->m_at;
            break;
        case SEEK_END:
            offset += self->m_size;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (offset < 0)
            return AVERROR(EINVAL);
        self->m_at = offset;
        return offset;
    }

private:
    QFile m_file;
    QList<Piece> m_pieces;
    qint64 m_size = 0;
    qint64 m_at = 0;
};

struct IOCloser {
    void operator()(AVIOContext *c) const
    {
        ff().av_freep(&c->buffer);
        ff().avio_context_free(&c);
    }
};

class Decoder
{
public:
    Decoder(const QString &path, const Sink &sink, std::stop_token stop)
        : m_sink(sink)
        , m_stop(std::move(stop))
    {
        QFile file(path);
        QList<Piece> pieces;
        if (file.open(QIODevice::ReadOnly))
            pieces = readablePieces(file);
        AVFormatContext *format = nullptr;
        if (!pieces.isEmpty()) {
            // Damaged fragments with intact ones after them: read the intact ones as one file.
            m_pieces = std::make_unique<PieceReader>(path, std::move(pieces));
            if (!m_pieces->open())
                unreadable();
            constexpr int bufferSize = 1 << 16;
            auto *buffer = static_cast<unsigned char *>(ff().av_malloc(bufferSize));
            if (!buffer)
                unreadable();
            m_io.reset(ff().avio_alloc_context(buffer, bufferSize, 0, m_pieces.get(), &PieceReader::read, nullptr,
                                               &PieceReader::seek));
            if (!m_io) {
                ff().av_freep(&buffer);
                unreadable();
            }
            format = ff().avformat_alloc_context();
            if (!format)
                unreadable();
            format->pb = m_io.get();
            format->flags |= AVFMT_FLAG_CUSTOM_IO;
            if (ff().avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
                unreadable();
        } else if (ff().avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
            unreadable();
        }
        m_format.reset(format);
        if (ff().avformat_find_stream_info(format, nullptr) < 0)
            unreadable();
        const AVCodec *codec = nullptr;
        m_stream = ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            unreadable();
        m_timeBase = format->streams[m_stream]->time_base;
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
        // A packet that did not read or decode: a gap unless nothing readable follows it.
        bool damagedSinceLastGood = false;
        while (!m_stopped) {
            if (m_stop.stop_requested())
                throw FileTranscriptionError(FileTranscriptionError::Code::cancelled);
            const int read = ff().av_read_frame(m_format.get(), packet);
            if (read == AVERROR_EOF)
                break;
            // A capture cut off by a power loss or a full disk ends inside its last fragment: the
            // demuxer hands that packet over short and flagged corrupt, or fails to read it.
            if (read < 0) {
                damagedSinceLastGood = true;
                break;
            }
            if (packet->stream_index == m_stream) {
                if (packet->flags & AV_PKT_FLAG_CORRUPT) {
                    damagedSinceLastGood = true;
                } else {
                    fillGapBefore(*packet, damagedSinceLastGood);
                    if (decode(packet)) {
                        damagedSinceLastGood = false;
                        noteEnd(*packet);
                    } else {
                        damagedSinceLastGood = true;
                    }
                }
            }
            ff().av_packet_unref(packet);
        }
        if (!m_stopped && !decode(nullptr))
            damagedSinceLastGood = true;
        if (!m_stopped)
            convert(nullptr, 0); // what the resampler still holds
        if (m_inputFrames == 0)
            unreadable();
        m_samples.duration = double(m_inputFrames) / double(m_decoder->sample_rate);
        m_samples.endsDamaged = damagedSinceLastGood;
        return std::move(m_samples);
    }

private:
    // A packet's start, in frames at the decoder's rate; none without a time.
    std::optional<qint64> framesAt(int64_t time) const
    {
        if (time == AV_NOPTS_VALUE || m_timeBase.den == 0)
            return std::nullopt;
        return qint64(std::llround(double(time) * m_timeBase.num / m_timeBase.den * m_decoder->sample_rate));
    }

    // Silence for the time between the last packet decoded and this one, when something in
    // between did not read: the times after a gap stay those of the capture.
    void fillGapBefore(const AVPacket &packet, bool damaged)
    {
        const std::optional<qint64> start = framesAt(packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts);
        if (!start || !m_lastEnd)
            return;
        const qint64 missing = *start - *m_lastEnd;
        // A jump in time is a gap even when the packets around it read: a fragment passed over.
        if (missing <= 0 || (!damaged && missing < m_decoder->sample_rate / 100))
            return;
        const double at = double(m_inputFrames) / m_decoder->sample_rate;
        const double seconds = double(missing) / m_decoder->sample_rate;
        // Through the resampler, which keeps the fraction of a sample that the gap may end on.
        if (missing > std::numeric_limits<int>::max() || ff().swr_inject_silence(m_resampler.get(), int(missing)) < 0)
            unreadable();
        m_inputFrames += missing;
        if (!m_samples.unreadable.empty() && std::abs(m_samples.unreadable.back().at + m_samples.unreadable.back().seconds - at) < 0.001)
            m_samples.unreadable.back().seconds += seconds;
        else
            m_samples.unreadable.push_back({at, seconds});
    }

    void noteEnd(const AVPacket &packet)
    {
        const std::optional<qint64> start = framesAt(packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts);
        const std::optional<qint64> length = packet.duration > 0 ? framesAt(packet.duration) : std::nullopt;
        if (start && length)
            m_lastEnd = *start + *length;
        else
            m_lastEnd.reset();
    }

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
        m_buffer.resize(size_t(room));
        uint8_t *out = reinterpret_cast<uint8_t *>(m_buffer.data());
        const int written = ff().swr_convert(m_resampler.get(), &out, room, input, frames);
        if (written < 0)
            unreadable();
        m_buffer.resize(size_t(written));
        deliver(m_buffer);
    }

    void deliver(const std::vector<float> &samples)
    {
        if (samples.empty() || m_stopped)
            return;
        if (!m_sink) {
            m_samples.pcm.insert(m_samples.pcm.end(), samples.begin(), samples.end());
            return;
        }
        if (!m_sink(samples.data(), samples.size()))
            m_stopped = true;
    }

    const Sink &m_sink;
    std::stop_token m_stop;
    std::unique_ptr<PieceReader> m_pieces;
    std::unique_ptr<AVIOContext, IOCloser> m_io;
    std::unique_ptr<AVFormatContext, InputCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecCloser> m_decoder;
    std::unique_ptr<SwrContext, ResamplerCloser> m_resampler;
    std::unique_ptr<AVFrame, FrameCloser> m_frame;
    std::unique_ptr<AVPacket, PacketCloser> m_packet;
    int m_stream = -1;
    AVRational m_timeBase{0, 1};
    std::optional<qint64> m_lastEnd;
    qint64 m_inputFrames = 0;
    bool m_stopped = false;
    std::vector<float> m_buffer;
    Samples m_samples;
};

} // namespace

double Samples::unreadableSeconds() const
{
    double seconds = 0;
    for (const Gap &gap : unreadable)
        seconds += gap.seconds;
    return seconds;
}

Samples decode(const QString &path, std::stop_token stop)
{
    return decode(path, Sink(), std::move(stop));
}

Samples decode(const QString &path, const Sink &sink, std::stop_token stop)
{
    if (!FFmpegLibrary::load())
        unreadable();
    return Decoder(path, sink, std::move(stop)).run();
}

} // namespace mivra::SpeechAudio
