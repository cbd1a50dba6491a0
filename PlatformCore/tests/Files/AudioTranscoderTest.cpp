#include "Files/AudioTranscoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace mivra;

namespace {

// Writes a 440 Hz mono tone as 16-bit PCM in the given container ("caf", "wav").
void writeTone(const QString &path, const char *container, int samples, int sampleRate = 44100)
{
    AVFormatContext *output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, container, QFile::encodeName(path).constData()), 0);
    AVStream *stream = avformat_new_stream(output, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = sampleRate;
    stream->codecpar->format = AV_SAMPLE_FMT_S16;
    stream->codecpar->bits_per_coded_sample = 16;
    stream->codecpar->block_align = 2;
    stream->codecpar->bit_rate = int64_t(sampleRate) * 16;
    av_channel_layout_default(&stream->codecpar->ch_layout, 1);
    stream->time_base = AVRational{1, sampleRate};
    ASSERT_GE(avio_open(&output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);

    AVPacket *packet = av_packet_alloc();
    for (int start = 0; start < samples; start += 1024) {
        const int count = std::min(1024, samples - start);
        std::vector<int16_t> pcm(size_t(count), 0);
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
    ASSERT_GE(av_write_trailer(output), 0);
    avio_closep(&output->pb);
    avformat_free_context(output);
}

struct Probe {
    AVCodecID codec = AV_CODEC_ID_NONE;
    double seconds = 0;
};

Probe probe(const QString &path)
{
    Probe result;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return result;
    if (avformat_find_stream_info(input, nullptr) >= 0 && input->nb_streams > 0) {
        result.codec = input->streams[0]->codecpar->codec_id;
        result.seconds = double(input->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&input);
    return result;
}

class AudioTranscoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_inputs.isValid());
        ASSERT_TRUE(m_outputs.isValid());
    }

    QString input(const QString &name) const { return m_inputs.filePath(name); }
    QStringList outputs() const { return QDir(m_outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_inputs;
    QTemporaryDir m_outputs;
    AudioTranscoder m_transcoder{nullptr, m_outputs.path()};
};

TEST_F(AudioTranscoderTest, CafToneBecomesASmallerAacFile)
{
    const QString caf = input(QStringLiteral("take.caf"));
    writeTone(caf, "caf", 2 * 44100);
    const qint64 inputSize = QFileInfo(caf).size();

    const auto result = m_transcoder.transcode(caf, QStringLiteral("visit.caf"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->filename, QStringLiteral("visit.m4a"));
    EXPECT_EQ(result->contentType, QStringLiteral("public.mpeg-4-audio"));
    EXPECT_EQ(QFileInfo(result->url).path(), m_outputs.path());
    EXPECT_TRUE(QFileInfo(result->url).fileName().startsWith(QStringLiteral("mivra-audio-")));
    EXPECT_TRUE(result->url.endsWith(QStringLiteral(".m4a")));
    EXPECT_LT(QFileInfo(result->url).size(), inputSize);
    EXPECT_EQ(QFile::permissions(result->url) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    const Probe out = probe(result->url);
    EXPECT_EQ(out.codec, AV_CODEC_ID_AAC);
    EXPECT_NEAR(out.seconds, 2.0, 0.1);
    EXPECT_EQ(QFileInfo(caf).size(), inputSize) << "input untouched";
}

TEST_F(AudioTranscoderTest, DisplayNameKeepsAllButTheLastExtension)
{
    const QString caf = input(QStringLiteral("short.caf"));
    writeTone(caf, "caf", 22050);
    const struct {
        QString given;
        QString recorded;
    } cases[] = {
        {QStringLiteral("visit.caf"), QStringLiteral("visit.m4a")},
        {QString(), QStringLiteral("recording.m4a")},
        {QStringLiteral("a.b.caf"), QStringLiteral("a.b.m4a")},
        {QStringLiteral("dictation"), QStringLiteral("dictation.m4a")},
    };
    for (const auto &c : cases) {
        const auto result = m_transcoder.transcode(caf, c.given);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->filename, c.recorded);
        QFile::remove(result->url);
    }
}

TEST_F(AudioTranscoderTest, OnlyCoreAudioFilesAreTranscodable)
{
    EXPECT_TRUE(AudioTranscoder::isTranscodable(input(QStringLiteral("voice.CAF"))));
    EXPECT_TRUE(AudioTranscoder::isTranscodable(input(QStringLiteral("voice.caf"))));
    EXPECT_FALSE(AudioTranscoder::isTranscodable(input(QStringLiteral("voice.wav"))));
    EXPECT_FALSE(AudioTranscoder::isTranscodable(input(QStringLiteral("voice.m4a"))));
    EXPECT_FALSE(AudioTranscoder::isTranscodable(input(QStringLiteral("voice"))));
}

TEST_F(AudioTranscoderTest, NoResultLeavesNoOutputBehind)
{
    const QString wav = input(QStringLiteral("take.wav"));
    writeTone(wav, "wav", 44100);
    const QString tiny = input(QStringLiteral("tiny.caf"));
    writeTone(tiny, "caf", 10); // the M4A framing alone outweighs it
    const QString broken = input(QStringLiteral("broken.caf"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, 'x'));
    }
    for (const QString &path : {wav, tiny, broken, input(QStringLiteral("missing.caf"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(m_transcoder.transcode(path, QFileInfo(path).fileName()).has_value());
    }
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(tiny));
}

} // namespace
