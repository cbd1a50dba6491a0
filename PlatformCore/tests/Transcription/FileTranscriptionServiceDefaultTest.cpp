#include "BuildPaths.h"
#include "Files/AudioFixtures.h"
#include "LogCapture.h"
#include "TestWatchdog.h"
#include "Transcription/FileTranscriptionError.h"
#include "Transcription/FileTranscriptionServiceDefault.h"
#include "Transcription/SpeechAudio.h"
#include "Transcription/SpeechModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stop_token>

namespace mivra {
namespace {

const QString tinyModel = test::inBuild(QStringLiteral(MIVRA_TINY_WHISPER_MODEL));

FileTranscriptionError::Code errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FileTranscriptionError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no FileTranscriptionError";
    return FileTranscriptionError::Code::transcriptionFailed;
}

class FileTranscriptionServiceDefaultTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qputenv("GGML_NO_BACKTRACE", "1"); }

    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A tone at a rate the model does not use, so every file goes through the resampler.
    QString audio(double seconds, const QString &name = QStringLiteral("consulta.wav"))
    {
        const QString path = m_dir.filePath(name);
        writeTone(path, "wav", int(seconds * 44100), 44100);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(FileTranscriptionServiceDefaultTest, DecodesToOneChannelAt16kHz)
{
    const SpeechAudio::Samples samples = SpeechAudio::decode(audio(2.5));
    EXPECT_NEAR(samples.duration, 2.5, 0.001);
    EXPECT_NEAR(double(samples.pcm.size()), 2.5 * SpeechAudio::sampleRate, 64);
    const auto loudest = std::max_element(samples.pcm.begin(), samples.pcm.end());
    EXPECT_NEAR(*loudest, 8000.0 / 32768.0, 0.02);

    QFile garbage(m_dir.filePath(QStringLiteral("not-audio.m4a")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no audio in here");
    garbage.close();
    EXPECT_EQ(errorOf([&] { SpeechAudio::decode(garbage.fileName()); }), FileTranscriptionError::Code::unreadableAudio);
    EXPECT_EQ(errorOf([&] { SpeechAudio::decode(m_dir.filePath(QStringLiteral("gone.wav"))); }),
              FileTranscriptionError::Code::unreadableAudio);
}

// Runs on the tiny model: proves the loading, the threads and the segment plumbing, not accuracy.
TEST_F(FileTranscriptionServiceDefaultTest, SegmentsCarryTheirStretchOfAudioOnAnyNumberOfThreads)
{
    // Four full inferences: on two starved cores under the sanitizers' allocator they outlast the
    // watchdog's usual budget without being stuck.
    test::TestWatchdog::limitThisTest(std::chrono::minutes(12));
    const QString file = audio(40); // two of whisper's 30 s windows
    std::optional<RichText> first;
    // (Four threads and more are the bench's: on a machine busy with other work they only spin.)
    for (const int threads : {1, 2}) {
        FileTranscriptionServiceDefault service(SpeechModel::at(tinyModel), threads);
        const TranscriptionResult result = service.transcribe(file, QStringLiteral("es-ES"), {});
        EXPECT_NEAR(result.duration, 40.0, 0.01);
        ASSERT_FALSE(result.text.isEmpty()) << threads;
        EXPECT_FALSE(result.text.plainText().front().isSpace());
        qint64 previousEnd = 0;
        for (const RichTextRun &run : result.text.runs()) {
            ASSERT_TRUE(run.audioTimeRange) << run.text.toStdString();
            EXPECT_GE(run.audioTimeRange->start, previousEnd);
            previousEnd = run.audioTimeRange->start + run.audioTimeRange->duration;
        }
        EXPECT_LE(previousEnd, 40 * AudioTimeRange::timeScale);
        if (first)
            EXPECT_EQ(result.text, *first) << "the same text on " << threads << " threads";
        else
            first = result.text;
    }
}

TEST_F(FileTranscriptionServiceDefaultTest, OnlyTheTwoLocalesAndOnlyWithAModel)
{
    const QString file = audio(1);
    FileTranscriptionServiceDefault service(SpeechModel::at(tinyModel), 1);
    // An exact match only: no falling back from a region to its language, or the reverse.
    for (const char *locale : {"es", "en", "es-DO", "en-GB", "es_ES", "fr-FR", ""}) {
        EXPECT_EQ(errorOf([&] { service.transcribe(file, QString::fromLatin1(locale), {}); }),
                  FileTranscriptionError::Code::localeNotSupported)
            << locale;
        EXPECT_EQ(service.transcriptionSupport(QString::fromLatin1(locale)),
                  (TranscriptionSupport{TranscriptionSupport::Kind::languageNotSupported, QString::fromLatin1(locale),
                                        {QStringLiteral("en-US"), QStringLiteral("es-ES")}}));
    }
    EXPECT_EQ(service.transcriptionSupport(QStringLiteral("en-US")).kind, TranscriptionSupport::Kind::supported);

    for (const QString &model : {QString(), m_dir.filePath(QStringLiteral("gone.bin")), file}) {
        FileTranscriptionServiceDefault without(SpeechModel::at(model), 1);
        EXPECT_EQ(errorOf([&] { without.transcribe(file, QStringLiteral("en-US"), {}); }),
                  FileTranscriptionError::Code::modelNotInstalled)
            << model.toStdString();
    }
    EXPECT_EQ(FileTranscriptionServiceDefault(SpeechModel::at({}), 1).transcriptionSupport(QStringLiteral("es-ES")).kind,
              TranscriptionSupport::Kind::modelUnavailable);
}

// Requests `stop` from inside the first progress line of whisper's run, on whisper's own thread:
// the stop lands while whisper_full runs, where nothing but its abort callback can end it early.
class StopAtFirstProgress
{
public:
    explicit StopAtFirstProgress(std::stop_source stop)
    {
        s_stop = std::move(stop);
        s_previous = qInstallMessageHandler(&StopAtFirstProgress::handle);
    }
    ~StopAtFirstProgress() { qInstallMessageHandler(s_previous); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.startsWith(QLatin1String("Transcribed ")))
            s_stop.request_stop();
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline std::stop_source s_stop;
    static inline QtMessageHandler s_previous = nullptr;
};

TEST_F(FileTranscriptionServiceDefaultTest, AStopEndsTheWorkBeforeAndWhileWhisperRuns)
{
    const QString file = audio(120);
    FileTranscriptionServiceDefault service(SpeechModel::at(tinyModel), 1);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(errorOf([&] { service.transcribe(file, QStringLiteral("en-US"), stopped.get_token()); }),
              FileTranscriptionError::Code::cancelled);

    // Stopped as whisper starts on the first of the four windows: its abort callback fails the
    // encoding of that window, where whisper would otherwise go on through all four.
    std::stop_source stop;
    test::LogCapture log;
    const StopAtFirstProgress stopAtStart(stop);
    EXPECT_EQ(errorOf([&] { service.transcribe(file, QStringLiteral("en-US"), stop.get_token()); }),
              FileTranscriptionError::Code::cancelled);
    EXPECT_EQ(test::LogCapture::lines().filter(QStringLiteral("Transcribed ")).join(u',').toStdString(), "Transcribed 0%");
    EXPECT_FALSE(test::LogCapture::lines().filter(QStringLiteral("failed to encode")).isEmpty())
        << test::LogCapture::lines().join(u'\n').toStdString();
}

TEST_F(FileTranscriptionServiceDefaultTest, ModelStates)
{
    QFile englishOnly(m_dir.filePath(QStringLiteral("broken.bin")));
    ASSERT_TRUE(englishOnly.open(QIODevice::WriteOnly));
    englishOnly.write(QByteArray(4096, 'x'));
    englishOnly.close();
    EXPECT_EQ(SpeechModel::inspect({}), SpeechModel::State::notChosen);
    EXPECT_EQ(SpeechModel::inspect(m_dir.filePath(QStringLiteral("gone.bin"))), SpeechModel::State::missing);
    EXPECT_EQ(SpeechModel::inspect(m_dir.path()), SpeechModel::State::missing);
    EXPECT_EQ(SpeechModel::inspect(englishOnly.fileName()), SpeechModel::State::unreadable);
    EXPECT_EQ(SpeechModel::inspect(tinyModel), SpeechModel::State::installed);
}

} // namespace
} // namespace mivra
