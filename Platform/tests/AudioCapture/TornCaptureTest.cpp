#include "BuildPaths.h"
#include "AudioCapture/CaptureFileWriter.h"
#include "CaptureAudio.h"
#include "Transcription/FileTranscriptionServiceDefault.h"
#include "Transcription/SpeechAudio.h"
#include "Transcription/SpeechModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

constexpr int captureRate = 48000;

// The offset and size of each top-level box of an MP4 file of this type ("moof", "mdat").
QList<QPair<qint64, qint64>> boxes(const QByteArray &file, const char *type)
{
    QList<QPair<qint64, qint64>> found;
    for (qint64 at = 0; at + 8 <= file.size();) {
        const qint64 size = qFromBigEndian<quint32>(file.constData() + at);
        if (size < 8)
            break;
        if (file.mid(at + 4, 4) == type)
            found.append({at, size});
        at += size;
    }
    return found;
}

// A capture's complete fragments as the writer leaves them on disk before it finishes the file.
QByteArray liveCapture(const QString &live, double seconds)
{
    std::vector<float> samples;
    for (const qint16 sample : speechLikeAudio(seconds, captureRate))
        samples.push_back(static_cast<float>(sample) / 32768.0f);
    CaptureFileWriter writer(live, captureRate);
    writer.write(samples.data(), static_cast<qsizetype>(samples.size()));
    QFile file(live);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a power loss leaves of a capture while it is written: the fragments on disk so far, the
// last one cut in the middle of its audio. Beside it, `<path>.uncut` holds those fragments as they
// were written, before the cut, and `<path>.intact` the same capture cut before that last
// fragment. Answers the number of fragments the torn file holds.
int writeTornCapture(const QString &path, double seconds)
{
    const QByteArray written = liveCapture(path + QStringLiteral(".live"), seconds);
    const QList<QPair<qint64, qint64>> data = boxes(written, "mdat");
    if (data.size() < 2)
        return 0;
    const QList<QPair<qint64, qint64>> fragments = boxes(written, "moof");
    QFile torn(path);
    QFile uncut(path + QStringLiteral(".uncut"));
    QFile intact(path + QStringLiteral(".intact"));
    if (fragments.size() != data.size() || !torn.open(QIODevice::WriteOnly) || !uncut.open(QIODevice::WriteOnly)
        || !intact.open(QIODevice::WriteOnly))
        return 0;
    torn.write(written.left(data.last().first + data.last().second / 2));
    uncut.write(written);
    intact.write(written.left(fragments.last().first));
    return static_cast<int>(data.size());
}

TEST(TornCaptureTest, aCaptureCutInsideItsLastFragmentIsTranscribedUpToTheDamage)
{
    QTemporaryDir folder;
    const QString torn = folder.filePath(QStringLiteral("recording_torn.m4a"));
    ASSERT_GE(writeTornCapture(torn, 6.5), 4);

    // Every sample of the whole fragments, and fewer than the capture held before it was cut.
    const SpeechAudio::Samples uncut = SpeechAudio::decode(torn + QStringLiteral(".uncut"));
    const SpeechAudio::Samples intact = SpeechAudio::decode(torn + QStringLiteral(".intact"));
    ASSERT_FALSE(intact.pcm.empty());
    const SpeechAudio::Samples audio = SpeechAudio::decode(torn);
    EXPECT_TRUE(audio.endsDamaged);
    EXPECT_GE(audio.pcm.size(), intact.pcm.size());
    EXPECT_LT(audio.pcm.size(), uncut.pcm.size());
    EXPECT_NEAR(static_cast<double>(audio.pcm.size()) / SpeechAudio::sampleRate, audio.duration, 0.1);

    FileTranscriptionServiceDefault service(SpeechModel::at(test::inBuild(QStringLiteral(MIVRA_TINY_WHISPER_MODEL))), 1);
    EXPECT_NEAR(service.transcribe(torn, QStringLiteral("es-ES"), {}).duration, audio.duration, 0.001);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The root-mean-square difference of two stretches of audio, relative to the first's level.
double relativeDifference(const std::vector<float> &a, const std::vector<float> &b, size_t from, size_t count)
{
    double signal = 0;
    double difference = 0;
    for (size_t i = from; i < from + count; ++i) {
        signal += double(a[i]) * a[i];
        difference += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    return std::sqrt(difference / std::max(signal, 1e-12));
}

enum class FragmentDamage { zeroedHeader, brokenBoxSize, flippedBytes };

class TornInTheMiddle : public ::testing::TestWithParam<FragmentDamage>
{
};

// Fragments stand alone: one damaged in the middle costs its own second, marked as unreadable,
// and the intact seconds after it are read in their places.
TEST_P(TornInTheMiddle, DecodingResumesAtTheNextIntactFragment)
{
    QTemporaryDir folder;
    const QByteArray intact = liveCapture(folder.filePath(QStringLiteral("fragmented.live")), 12.5);
    const QList<QPair<qint64, qint64>> fragments = boxes(intact, "moof");
    ASSERT_EQ(fragments.size(), 12);
    QByteArray damaged = intact;
    const auto [at, size] = fragments[3];
    switch (GetParam()) {
    case FragmentDamage::zeroedHeader:
        damaged.replace(at, size, QByteArray(size, '\0'));
        break;
    case FragmentDamage::brokenBoxSize:
        qToBigEndian<quint32>(0x7FFFFFF0, damaged.data() + at);
        break;
    case FragmentDamage::flippedBytes:
        for (qint64 i = at + size - 24; i < at + size - 16; ++i)
            damaged[i] = char(damaged[i] ^ 0x5A);
        break;
    }
    const QString intactPath = folder.filePath(QStringLiteral("intact.m4a"));
    const QString damagedPath = folder.filePath(QStringLiteral("damaged.m4a"));
    writeBytes(intactPath, intact);
    writeBytes(damagedPath, damaged);

    const SpeechAudio::Samples whole = SpeechAudio::decode(intactPath);
    const SpeechAudio::Samples audio = SpeechAudio::decode(damagedPath);
    EXPECT_FALSE(audio.endsDamaged);
    EXPECT_NEAR(audio.duration, whole.duration, 0.05);
    ASSERT_EQ(audio.unreadable.size(), 1u);
    EXPECT_NEAR(audio.unreadable[0].at, 3.0, 0.1);
    EXPECT_NEAR(audio.unreadable[0].seconds, 1.0, 0.1);
    // The last five seconds are those of the intact capture, at their own times.
    ASSERT_NEAR(double(audio.pcm.size()), double(whole.pcm.size()), SpeechAudio::sampleRate * 0.05);
    const size_t tail = 5 * SpeechAudio::sampleRate;
    const size_t from = std::min(audio.pcm.size(), whole.pcm.size()) - tail;
    EXPECT_LT(relativeDifference(whole.pcm, audio.pcm, from, tail), 0.05);

    // Transcribed around the damage, which the transcript marks where it lies.
    FileTranscriptionServiceDefault service(SpeechModel::at(test::inBuild(QStringLiteral(MIVRA_TINY_WHISPER_MODEL))), 1);
    const TranscriptionResult result = service.transcribe(damagedPath, QStringLiteral("es-ES"), {});
    EXPECT_NEAR(result.duration, whole.duration, 0.05);
    EXPECT_NEAR(result.unreadableSeconds, 1.0, 0.1);
    const auto mark = std::find_if(result.text.runs().cbegin(), result.text.runs().cend(), [](const RichTextRun &run) {
        return run.text.contains(QStringLiteral("[part of the audio could not be read]"));
    });
    ASSERT_NE(mark, result.text.runs().cend()) << result.text.plainText().toStdString();
    ASSERT_TRUE(mark->audioTimeRange);
    EXPECT_NEAR(double(mark->audioTimeRange->start) / AudioTimeRange::timeScale, 3.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Damage, TornInTheMiddle,
                         ::testing::Values(FragmentDamage::zeroedHeader, FragmentDamage::brokenBoxSize,
                                           FragmentDamage::flippedBytes),
                         [](const ::testing::TestParamInfo<FragmentDamage> &info) {
                             switch (info.param) {
                             case FragmentDamage::zeroedHeader:
                                 return std::string("ZeroedHeader");
                             case FragmentDamage::brokenBoxSize:
                                 return std::string("BrokenBoxSize");
                             case FragmentDamage::flippedBytes:
                                 return std::string("FlippedBytes");
                             }
                             return std::string();
                         });

} // namespace
} // namespace mivra::test
