// The recording road in the real main window: a consultation recorded for María from the record
// button of her record, with the audio input fed from a WAV file of speech-like sound, watched live
// in her recordings page, stopped from the same button, and then listed as a day whose recording
// the tiny test speech model transcribes.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "AudioCapture/FileInputSource.h"
#include "CaptureAudio.h"
#include "Container/MivraContainer.h"
#include "BuildPaths.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/FixturePractice.h"
#include "Transcription/SpeechModel.h"

#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;

class RecordingRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// What the record button says it would do on a click.
// The page's header begins below the record button, which keeps to its strip at the pane's top corner.
::testing::AssertionResult headerBelow(Road &road, QQuickItem &button, const QString &headerName)
{
    QQuickItem *header = road.waitForItem(headerName);
    if (!header)
        return ::testing::AssertionFailure() << headerName.toStdString() << " never showed";
    if (sceneRect(button).bottom() > sceneRect(*header).top() + 0.5)
        return ::testing::AssertionFailure() << "the record button runs into " << headerName.toStdString();
    return ::testing::AssertionSuccess();
}

QString recordButtonHelp(Road &road)
{
    QQuickItem *button = road.item(QStringLiteral("recordButton"));
    QObject *toolbar = button ? button->property("toolbar").value<QObject *>() : nullptr;
    return toolbar ? toolbar->property("helpText").toString() : QString();
}

QQuickItem *transcriptText(Road &road)
{
    return road.itemWhere([](const QQuickItem *item) {
        return item->objectName() == QLatin1String("transcriptText") && !item->property("text").toString().isEmpty();
    });
}

TEST_P(RecordingRoadTest, RecordedFromTheRecordStoppedAndTranscribed)
{
    const Scheme scheme = GetParam();
    // Half a minute of speech: the session has voice enough for a recording after 3 s and is
    // stopped long before the file runs out. The audio comes in real time, as a microphone's.
    QTemporaryDir audio;
    const QString wav = audio.filePath(QStringLiteral("consulta.wav"));
    writeWav(wav, speechLikeAudio(30, 16000), 16000);
    Road::Options options{QString::fromLatin1(scheme.language), scheme.appearance, scheme.size};
    options.prepare = [wav](MivraContainer &container) {
        container.ambientRecordingEngine().replace([&container, wav] {
            return container.makeAmbientRecordingEngine(
                [wav] {
                    FileInputSource::Options replay;
                    replay.speed = 1;
                    return std::unique_ptr<AudioInputSource>(std::make_unique<FileInputSource>(wav, replay));
                },
                [] { return true; });
        });
        SpeechModel::choose(test::inBuild(QStringLiteral(MIVRA_TINY_WHISPER_MODEL)));
    };
    Road road(options);

    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    QQuickItem *button = road.waitForItem(QStringLiteral("recordButton"));
    ASSERT_NE(button, nullptr) << "her record has no record button";
    const QString idle = Road::text("RecordingToolbar", "Not recording \u2014 click to record");
    const QString recording = Road::text("RecordingToolbar", "Recording \u2014 click to stop");
    ASSERT_TRUE(road.waitUntil([&] { return recordButtonHelp(road) == idle; })) << recordButtonHelp(road).toStdString();

    road.click(button);
    ASSERT_TRUE(road.waitUntil([&] { return recordButtonHelp(road) == recording; }))
        << "the recording never started: " << recordButtonHelp(road).toStdString();

    // Her recordings while she is being recorded: the live banner, then the day once the session
    // has had voice enough to keep.
    road.click(road.waitForItem(QStringLiteral("recordingsRailCard")));
    ASSERT_NE(road.waitForItem(QStringLiteral("liveBanner")), nullptr) << "no live banner while recording";
    ASSERT_NE(road.waitForItem(QStringLiteral("dayRow"), 30s), nullptr) << "the recording never showed as a day";
    EXPECT_TRUE(headerBelow(road, *button, QStringLiteral("recordingsHeader")));
    road.shoot(QStringLiteral("recording-live"));

    road.click(road.item(QStringLiteral("recordButton")));
    ASSERT_TRUE(road.waitUntil([&] { return recordButtonHelp(road) == idle; }, 30s))
        << "the recording never stopped: " << recordButtonHelp(road).toStdString();
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("liveBanner")) == nullptr; }))
        << "the live banner stays after the stop";

    // The day is transcribed on the device.
    const QString transcribed = Road::text("RecordingsBrowser", "Transcribed");
    QQuickItem *day = nullptr;
    ASSERT_TRUE(road.waitUntil(
        [&] {
            day = road.item(QStringLiteral("dayRow"));
            return day && day->property("chipTitle").toString() == transcribed;
        },
        5min))
        << "the day never read " << transcribed.toStdString() << ": "
        << (day ? day->property("chipTitle").toString().toStdString() : std::string("no day"));
    road.shoot(QStringLiteral("recordings-transcribed"));

    road.click(day);
    ASSERT_NE(road.waitForItem(QStringLiteral("allRecordings")), nullptr) << "the day never opened";
    EXPECT_TRUE(road.waitUntil([&] { return transcriptText(road) != nullptr; })) << "the day shows no transcript";
    EXPECT_TRUE(headerBelow(road, *button, QStringLiteral("recordingDayHeader")));
    road.shoot(QStringLiteral("recordings-day"));
    road.click(road.item(QStringLiteral("allRecordings")));
    EXPECT_NE(road.waitForItem(QStringLiteral("dayRow")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Schemes, RecordingRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
