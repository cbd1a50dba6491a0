/*
 * Converts a recording to AAC in an .m4a file and keeps the result only when it is smaller.
 * transcode() loads FFmpeg, opens the input with openSource() and hands both to Exporter, which
 * moves the audio through decoder, resampler, sample FIFO, encoder and muxer. The helpers reach
 * the library through ff(), so transcode() must have loaded it first. Errors inside the export are
 * thrown as ExportError and caught in transcode(), which removes the partial file. FFmpeg objects
 * sit in smart pointers, so an exception at any stage releases them.
 */
#include "Files/AudioTranscoder.h"

#include "Domain/Uuid.h"
#include "Files/ContentType.h"
#include "Files/FFmpegLibrary.h"
#include "Infrastructure/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>


#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace mivra {

namespace {

// A failure inside an export that has started: the description is the library's error text.
struct ExportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Called only once transcode() has loaded the library.
const FFmpegLibrary &ff()
{
    // The pointer is not tested: transcode() returns early when the library cannot be loaded,
    // before code that uses ff() runs.
    return *FFmpegLibrary::load();
}

// Speech and music alike stay clear at this rate per channel.
constexpr int64_t bitRatePerChannel = 64000;

std::string errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// FFmpeg reports failure by a negative number; zero and positive values, such as sample counts,
// pass. `what` names the stage in the logged message.
void check(int code, const char *what)
{
    if (code < 0)
        throw ExportError(std::string(what) + ": " + errorText(code));
}

// FFmpeg's freeing calls want the address of a pointer so that they can clear it. Here that is the
// deleter's own copy, as the unique_ptr gives up its pointer anyway.
struct InputCloser {
    void operator()(AVFormatContext *c) const { ff().avformat_close_input(&c); }
};
struct OutputCloser {
    void operator()(AVFormatContext *c) const
    {
        // After a full run the file is already closed and `pb` is null. It is still set only when
        // an export broke off after the file was opened.
        if (c->pb)
            ff().avio_closep(&c->pb);
        ff().avformat_free_context(c);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext *c) const { ff().avcodec_free_context(&c); }
};
struct ResamplerCloser {
    void operator()(SwrContext *c) const { ff().swr_free(&c); }
};
struct FifoCloser {
    void operator()(AVAudioFifo *f) const { ff().av_audio_fifo_free(f); }
};
struct FrameCloser {
    void operator()(AVFrame *f) const { ff().av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket *p) const { ff().av_packet_free(&p); }
};

// The opened input's audio stream and its decoder; empty when no exporter can be made for it.
struct Source {
    std::unique_ptr<AVFormatContext, InputCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder;
    int stream = -1;
};

// Each failure returns nothing rather than throwing, and the partly filled Source frees what was
// opened so far.
std::optional<Source> openSource(const QString &path)
{
    Source source;
    AVFormatContext *format = nullptr;
    if (ff().avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    // Owned only from here on: when the open fails, FFmpeg has freed the context itself.
    source.format.reset(format);
    if (ff().avformat_find_stream_info(format, nullptr) < 0)
        return std::nullopt;
    const AVCodec *codec = nullptr;
    // Picks the most suitable audio stream and its decoder in one call. A file without audio gives
    // a negative index.
    source.stream = ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (source.stream < 0 || !codec)
        return std::nullopt;
    source.decoder.reset(ff().avcodec_alloc_context3(codec));
    if (!source.decoder
        || ff().avcodec_parameters_to_context(source.decoder.get(), format->streams[source.stream]->codecpar) < 0
        || ff().avcodec_open2(source.decoder.get(), codec, nullptr) < 0)
        return std::nullopt;
    // Some inputs give only a number of channels. The resampler needs a real layout, so the usual
    // one for that number is used, such as stereo for 2. The count is saved first because the
    // uninit call clears it.
    if (source.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = source.decoder->ch_layout.nb_channels;
        ff().av_channel_layout_uninit(&source.decoder->ch_layout);
        ff().av_channel_layout_default(&source.decoder->ch_layout, channels);
    }
    if (source.decoder->ch_layout.nb_channels <= 0 || source.decoder->sample_rate <= 0)
        return std::nullopt;
    return source;
}

// Keeps the wanted rate if the encoder has it, else takes the nearest higher one so that no treble
// is lost. With 48000, 44100 and 32000 on offer, 37800 becomes 44100. A rate above all of them
// becomes 48000. The list ends with a zero and may be in any order.
int encoderSampleRate(const AVCodec *encoder, int wanted)
{
    if (!encoder->supported_samplerates)
        return wanted;
    int best = 0;
    for (const int *rate = encoder->supported_samplerates; *rate; ++rate) {
        if (*rate == wanted)
            return wanted;
        if (*rate > wanted && (best == 0 || *rate < best))
            best = *rate;
    }
    return best ? best : 48000;
}

// One export from an opened Source to one file. The constructor prepares the whole chain and
// writes the header; run() may then be called once, since it drains the codecs and closes the
// output.
class Exporter
{
public:
    Exporter(Source &source, const QString &outputPath)
        : m_source(source)
    {
        const AVCodec *aac = ff().avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            throw ExportError("no AAC encoder");
        m_encoder.reset(ff().avcodec_alloc_context3(aac));
        AVCodecContext *enc = m_encoder.get();
        // Mono stays mono and anything above two channels is mixed down to stereo by the
        // resampler. The bit rate follows: 64000 for mono, 128000 for stereo.
        const int channels = std::min(source.decoder->ch_layout.nb_channels, 2);
        ff().av_channel_layout_default(&enc->ch_layout, channels);
        enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        enc->sample_rate = encoderSampleRate(aac, source.decoder->sample_rate);
        enc->bit_rate = bitRatePerChannel * channels;
        // One tick is one sample, which lets drainFifo() use plain sample counts as timestamps.
        enc->time_base = AVRational{1, enc->sample_rate};

        AVFormatContext *output = nullptr;
        // "ipod" is FFmpeg's name for the muxer that writes .m4a files.
        check(ff().avformat_alloc_output_context2(&output, nullptr, "ipod", QFile::encodeName(outputPath).constData()),
              "output");
        m_output.reset(output);
        // Must be set before the encoder is opened. Formats of this kind keep the codec's setup
        // data in the file header instead of in the packets.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(ff().avcodec_open2(enc, aac, nullptr), "encoder");

        m_stream = ff().avformat_new_stream(output, nullptr);
        if (!m_stream)
            throw ExportError("stream");
        // Copied after the encoder was opened, since only then are its setup data and frame size
        // known.
        check(ff().avcodec_parameters_from_context(m_stream->codecpar, enc), "stream parameters");
        m_stream->time_base = enc->time_base;

        SwrContext *resampler = nullptr;
        check(ff().swr_alloc_set_opts2(&resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate,
                                  &source.decoder->ch_layout, source.decoder->sample_fmt, source.decoder->sample_rate,
                                  0, nullptr),
              "resampler");
        m_resampler.reset(resampler);
        check(ff().swr_init(resampler), "resampler");
        // Starts with room for one sample; FFmpeg enlarges the FIFO as more is written.
        m_fifo.reset(ff().av_audio_fifo_alloc(enc->sample_fmt, channels, 1));
        m_frame.reset(ff().av_frame_alloc());
        m_packet.reset(ff().av_packet_alloc());
        if (!m_fifo || !m_frame || !m_packet)
            throw ExportError("allocation");

        // The file exists already with its narrow permissions, made by transcode(); opening it for
        // writing keeps them.
        check(ff().avio_open(&output->pb, QFile::encodeName(outputPath).constData(), AVIO_FLAG_WRITE), "open output");
        // Writing the header may change the stream's time base, which is why encode() rescales
        // each packet.
        check(ff().avformat_write_header(output, nullptr), "header");
    }

    void run()
    {
        AVPacket *packet = m_packet.get();
        while (true) {
            const int read = ff().av_read_frame(m_source.format.get(), packet);
            // Only the end of the file leaves the loop quietly; another read error throws and the
            // export is given up.
            if (read == AVERROR_EOF)
                break;
            check(read, "read");
            // Packets of other streams, such as a cover picture, are dropped.
            if (packet->stream_index == m_source.stream)
                decode(packet);
            ff().av_packet_unref(packet);
        }
        // Each stage holds back some audio, so they are emptied in the order of the flow: decoder,
        // resampler, FIFO, encoder. Another order would cut the end of the recording. The trailer
        // comes last, as it describes the packets already written.
        decode(nullptr);
        convert(nullptr, 0); // what the resampler still holds
        drainFifo(true);
        encode(nullptr);
        check(ff().av_write_trailer(m_output.get()), "trailer");
        // Closing can still report a failed write, so it is checked here and not left to the
        // destructor, which ignores errors.
        check(ff().avio_closep(&m_output->pb), "close output");
    }

private:
    // Sends one packet and takes out every frame that is ready, which may be none or several.
    // Emptying the decoder each time means it can accept the next packet. A null packet tells it
    // that the input has ended.
    void decode(const AVPacket *packet)
    {
        check(ff().avcodec_send_packet(m_source.decoder.get(), packet), "decode");
        std::unique_ptr<AVFrame, FrameCloser> frame(ff().av_frame_alloc());
        while (true) {
            const int received = ff().avcodec_receive_frame(m_source.decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "decode");
            // extended_data lists all channel planes, while the frame's fixed array has room for
            // only eight.
            convert(const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
            ff().av_frame_unref(frame.get());
            // Encodes full frames straight away, so the FIFO stays small however long the
            // recording is.
            drainFifo(false);
        }
    }

    // Resamples into a temporary buffer and appends the result to the FIFO. Null input with 0
    // samples draws out what the resampler has kept back.
    void convert(const uint8_t **input, int samples)
    {
        AVCodecContext *enc = m_encoder.get();
        // An upper bound that includes samples held from earlier calls; the real number comes from
        // swr_convert(). Zero means there is nothing to fetch.
        const int capacity = ff().swr_get_out_samples(m_resampler.get(), samples);
        if (capacity <= 0)
            return;
        uint8_t **buffer = nullptr;
        check(ff().av_samples_alloc_array_and_samples(&buffer, nullptr, enc->ch_layout.nb_channels, capacity,
                                                 enc->sample_fmt, 0),
              "buffer");
        const int converted = ff().swr_convert(m_resampler.get(), buffer, capacity, input, samples);
        int written = 0;
        if (converted > 0)
            written = ff().av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(buffer), converted);
        // Both allocations are freed before the checks, because check() throws and these raw
        // pointers have no owner. The first call frees the samples, the second the array of
        // channel pointers.
        ff().av_freep(&buffer[0]);
        ff().av_freep(&buffer);
        check(converted, "resample");
        check(written, "buffer");
    }

    // AAC takes frames of a fixed size, and only the last may be shorter. With 2500 samples
    // waiting and a frame size of 1024, two frames go out and 452 samples stay until more arrive
    // or `final` sends them.
    void drainFifo(bool final)
    {
        AVCodecContext *enc = m_encoder.get();
        const int frameSize = enc->frame_size > 0 ? enc->frame_size : 1024;
        while (ff().av_audio_fifo_size(m_fifo.get()) >= frameSize || (final && ff().av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int samples = std::min(ff().av_audio_fifo_size(m_fifo.get()), frameSize);
            AVFrame *frame = m_frame.get();
            // The frame object is used again, but the encoder may still hold its old samples.
            // Dropping the reference and asking for a new buffer keeps those intact.
            ff().av_frame_unref(frame);
            frame->nb_samples = samples;
            frame->format = enc->sample_fmt;
            frame->sample_rate = enc->sample_rate;
            check(ff().av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout), "frame");
            check(ff().av_frame_get_buffer(frame, 0), "frame");
            if (ff().av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(frame->data), samples) < samples)
                throw ExportError("buffer underrun");
            // Timestamps count samples already sent, so full frames of 1024 start at 0, 1024, 2048
            // and so on, without gaps.
            frame->pts = m_nextPts;
            m_nextPts += samples;
            encode(frame);
        }
    }

    // Sends one frame and writes out every packet that is ready. A null frame ends the stream and
    // brings out the packets the encoder has kept.
    void encode(const AVFrame *frame)
    {
        check(ff().avcodec_send_frame(m_encoder.get(), frame), "encode");
        AVPacket *packet = ff().av_packet_alloc();
        std::unique_ptr<AVPacket, PacketCloser> owner(packet);
        while (true) {
            const int received = ff().avcodec_receive_packet(m_encoder.get(), packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "encode");
            // The encoder counts in its own time base and the muxer in the stream's; without this
            // the timing would be wrong wherever the two differ.
            ff().av_packet_rescale_ts(packet, m_encoder->time_base, m_stream->time_base);
            packet->stream_index = m_stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the loop can
            // use it again.
            check(ff().av_interleaved_write_frame(m_output.get(), packet), "write");
        }
    }

    // Held by reference: the Source must outlive the exporter.
    Source &m_source;
    std::unique_ptr<AVCodecContext, CodecCloser> m_encoder;
    std::unique_ptr<AVFormatContext, OutputCloser> m_output;
    std::unique_ptr<SwrContext, ResamplerCloser> m_resampler;
    std::unique_ptr<AVAudioFifo, FifoCloser> m_fifo;
    std::unique_ptr<AVFrame, FrameCloser> m_frame;
    std::unique_ptr<AVPacket, PacketCloser> m_packet;
    AVStream *m_stream = nullptr;
    int64_t m_nextPts = 0;
};

// A missing file counts as the largest size, so an export that left no file is not taken for a
// gain.
qint64 audioSizeOrMaximum(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : std::numeric_limits<qint64>::max();
}

} // namespace

AudioTranscoder::AudioTranscoder(const QLoggingCategory *logger, std::optional<QString> temporaryDirectory)
    : m_logger(logger ? logger : &lcAudioTranscoder())
{
    if (temporaryDirectory) {
        m_temporaryDirectory = *temporaryDirectory;
    } else {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        m_temporaryDirectory = runtime.isEmpty() ? QDir::tempPath() : runtime;
    }
}

// The detected type decides when there is one; the "caf" extension is asked only when no type was
// found.
bool AudioTranscoder::isTranscodable(const QString &path)
{
    if (const auto type = ContentType::forFile(path))
        return ContentType::isCoreAudioFormat(*type);
    return QFileInfo(path).suffix().toLower() == QLatin1String("caf");
}

std::optional<AudioTranscoder::Result> AudioTranscoder::transcode(const QString &path, const QString &filename) const
{
    if (!isTranscodable(path))
        return std::nullopt;
    const QString inputName = QFileInfo(path).fileName();
    const QString output = QDir(m_temporaryDirectory)
                               .filePath(QStringLiteral("mivra-audio-") + Uuid::toUpperText(QUuid::createUuid())
                                         + QStringLiteral(".m4a"));

    if (QString reason; !FFmpegLibrary::load(&reason)) {
        qCWarning((*m_logger)).noquote() << "Could not load FFmpeg to transcode" << inputName << "-" << reason;
        return std::nullopt;
    }
    // Opened before the output is created, and the condition below tests it first, so an
    // unreadable input leaves no empty file behind.
    auto source = openSource(path);
    // The output is a plain copy of a patient's recording: it is made readable by the owner only
    // before the encoder writes into it.
    QFile placeholder(output);
    if (!source || !placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCDebug((*m_logger)).noquote() << "Could not create export session for" << inputName;
        return std::nullopt;
    }
    // Closed again because the exporter opens the file by its path.
    placeholder.close();
    try {
        // Lives only inside the try block, so its handles are closed before the file is measured
        // or removed.
        Exporter exporter(*source, output);
        exporter.run();
    } catch (const std::exception &error) {
        qCDebug((*m_logger)).noquote() << QStringLiteral("Transcoding failed for %1: %2")
                                                .arg(inputName, QString::fromUtf8(error.what()));
        QFile::remove(output);
        return std::nullopt;
    }

    const qint64 inputSize = audioSizeOrMaximum(path);
    const qint64 outputSize = audioSizeOrMaximum(output);
    if (outputSize >= inputSize) {
        qCDebug((*m_logger)).noquote()
            << QStringLiteral("Skipping — output not smaller: %1 → %2 bytes").arg(inputSize).arg(outputSize);
        QFile::remove(output);
        return std::nullopt;
    }

    // Replaces only the last extension: "memo.caf" becomes "memo.m4a". A name that is all
    // extension, such as ".caf", leaves nothing and becomes "recording.m4a".
    const QString suffix = QFileInfo(filename).suffix();
    QString base = suffix.isEmpty() ? filename : filename.left(filename.size() - suffix.size() - 1);
    if (base.isEmpty())
        base = QStringLiteral("recording");
    qCInfo((*m_logger)).noquote()
        << QStringLiteral("Transcoded %1: %2 → %3 bytes").arg(inputName).arg(inputSize).arg(outputSize);
    return Result{output, base + QStringLiteral(".m4a"), QString::fromLatin1(ContentType::mpeg4Audio)};
}

} // namespace mivra
