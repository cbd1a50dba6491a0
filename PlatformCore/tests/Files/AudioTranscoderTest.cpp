/*
 * Checks that Core Audio recordings are turned into smaller AAC files and that a refused input
 * leaves nothing behind. Tones from writeTone() go into one temporary folder and the transcoder
 * writes into another, so listing the second shows its output alone. probe() reopens a result with
 * libavformat to confirm codec and length independently of the transcoder.
 */
#include "Files/AudioTranscoder.h"

#include "AudioFixtures.h"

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

struct Probe {
    AVCodecID codec = AV_CODEC_ID_NONE;
    double seconds = 0;
};

// Returns the defaults, no codec and 0 seconds, when the file cannot be opened or has no stream,
// so the caller's expectations fail instead of the probe.
Probe probe(const QString &path)
{
    Probe result;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return result;
    // Reads into the file where needed, because the header alone need not give the duration. That
    // is in AV_TIME_BASE units, so 2000000 becomes 2.0 seconds.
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
    // Hidden files are listed too, so a leftover with a leading dot would be noticed.
    QStringList outputs() const { return QDir(m_outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_inputs;
    QTemporaryDir m_outputs;
    // Must stay below m_outputs, as members are initialised in the order of declaration and this
    // one needs the folder's path.
    AudioTranscoder m_transcoder{nullptr, m_outputs.path()};
};

TEST_F(AudioTranscoderTest, CafToneBecomesASmallerAacFile)
{
    const QString caf = input(QStringLiteral("take.caf"));
    // Two seconds of sound, 88200 samples or 176400 bytes of PCM.
    writeTone(caf, "caf", 2 * 44100);
    const qint64 inputSize = QFileInfo(caf).size();

    const auto result = m_transcoder.transcode(caf, QStringLiteral("visit.caf"));
    ASSERT_TRUE(result.has_value());
    // The display name follows the second argument, not take.caf. The file on disk gets a name of
    // the transcoder's own.
    EXPECT_EQ(result->filename, QStringLiteral("visit.m4a"));
    EXPECT_EQ(result->contentType, QStringLiteral("public.mpeg-4-audio"));
    EXPECT_EQ(QFileInfo(result->url).path(), m_outputs.path());
    EXPECT_TRUE(QFileInfo(result->url).fileName().startsWith(QStringLiteral("mivra-audio-")));
    EXPECT_TRUE(result->url.endsWith(QStringLiteral(".m4a")));
    EXPECT_LT(QFileInfo(result->url).size(), inputSize);
    // The mask drops the owner's bits, so only read access for group and others counts.
    EXPECT_EQ(QFile::permissions(result->url) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    const Probe out = probe(result->url);
    EXPECT_EQ(out.codec, AV_CODEC_ID_AAC);
    // AAC is coded in whole frames with some padding, so the length is not exact.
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
    // One input serves all cases, since transcoding leaves it in place. The result file belongs to
    // the caller, which is why the loop removes it.
    for (const auto &c : cases) {
        const auto result = m_transcoder.transcode(caf, c.given);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->filename, c.recorded);
        QFile::remove(result->url);
    }
}

TEST_F(AudioTranscoderTest, OnlyCoreAudioFilesAreTranscodable)
{
    // None of these files exists, so the answer comes from the extension alone, whatever its case.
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
        // The inner scope closes the file, so all 4000 bytes are on disk before the transcoder
        // reads it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, 'x'));
    }
    // Four reasons for no result: not a Core Audio file, a result no smaller than the input,
    // unreadable content, and a missing file.
    for (const QString &path : {wav, tiny, broken, input(QStringLiteral("missing.caf"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(m_transcoder.transcode(path, QFileInfo(path).fileName()).has_value());
    }
    EXPECT_TRUE(outputs().isEmpty());
    // The input stays even when its result is thrown away.
    EXPECT_TRUE(QFileInfo::exists(tiny));
}

} // namespace
