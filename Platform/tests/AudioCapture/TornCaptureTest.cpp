#include "BuildPaths.h"
#include "AudioCapture/CaptureFileWriter.h"
#include "CaptureAudio.h"
#include "Transcription/FileTranscriptionServiceDefault.h"
#include "Transcription/SpeechAudio.h"
#include "Transcription/SpeechModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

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

// What a power loss leaves of a capture while it is written: the fragments on disk so far, the
// last one cut in the middle of its audio. Beside it, `<path>.uncut` holds those fragments as they
// were written, before the cut, and `<path>.intact` the same capture cut before that last
// fragment. Answers the number of fragments the torn file holds.
int writeTornCapture(const QString &path, double seconds)
{
    const QString live = path + QStringLiteral(".live");
    std::vector<float> samples;
    for (const qint16 sample : speechLikeAudio(seconds, captureRate))
        samples.push_back(static_cast<float>(sample) / 32768.0f);
    CaptureFileWriter writer(live, captureRate);
    writer.write(samples.data(), static_cast<qsizetype>(samples.size()));
    QFile file(live);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray written = file.readAll();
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

} // namespace
} // namespace mivra::test
