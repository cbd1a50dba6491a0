/*
 * Tests the models behind the recording screens: how recordings are grouped into days and
 * labelled, what a day's detail shows, how list and detail follow the store, and how the record
 * button and the model choice report trouble. Most tests share a fixture with one fixed time and
 * time zone, so ages and day borders come out the same on each run. Pure calculations are checked
 * at once, several of them as tables of cases. Changes that arrive through the store, the queue or
 * a background check are awaited with waitUntil.
 */
#include "RecordingsFixture.h"

#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Clinical/PatientServiceDefault.h"
#include "Clinical/VisitServiceDefault.h"
#include "Files/AttachmentServiceDefault.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/EventBus.h"
#include "PatientDetail/EditorViewModel.h"
#include "Recordings/PatientRecordingToolbarModel.h"
#include "Recordings/RecordingScreens.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "Recordings/RecordingDaySession.h"
#include "Recordings/RecordingSessionDetailModel.h"
#include "Recordings/RecordingsBrowserModel.h"
#include "Recordings/SpeechModelChooser.h"
#include "Transcription/FileTranscriptionService.h"
#include "Transcription/TranscriptionQueueService.h"
#include "Waiting.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using Chip = RecordingStatusChip;
using Body = RecordingSessionDetailModel::Body;
using Phase = PatientRecordingController::Phase;

// In seconds, as its use with addSecs shows. Taken from the code under test, so the edge cases
// below move along when the lifetime changes.
constexpr qint64 window = Recording::audioLifetime;

// Supplies the store, the time and the calendar that the models need, plus a ready set of services
// built from them.
class RecordingModelsTest : public ::testing::Test
{
protected:
    // Must stay the first member: members are initialised in the order of their declaration, and
    // both the time and the calendar are taken from it.
    test::RecordingsFixture fixture;
    // Read once, so that all ages in a test are measured from the same moment.
    QDateTime now = fixture.practice.now();
    Calendar calendar{fixture.zone};

    RecordingSessionDetailModel::Services services(std::function<void(const QUuid &)> retry = {})
    {
        // The values are matched by position: repository, retry callback, device id, clock,
        // calendar. The clock reads the fixture's time at each call, so a model made from these
        // services must not outlive the fixture.
        return {fixture.recordings, std::move(retry), fixture.thisDevice, [this] { return now; }, calendar};
    }
};

// 23:59 on the 10th and 0:01 on the 11th lie two minutes apart and still fall on two days, because
// the local date decides and not the distance in time.
TEST_F(RecordingModelsTest, DaysAreLocalCalendarDaysNewestFirstWithoutDiscardedRecordings)
{
    const Recording lateNight = fixture.recording(RecordingStatus::transcribed, fixture.local(10, 23, 59), "a");
    const Recording afterMidnight = fixture.recording(RecordingStatus::transcribed, fixture.local(11, 0, 1), "b");
    const Recording morning = fixture.recording(RecordingStatus::pendingTranscription, fixture.local(11, 9, 0));
    const Recording discarded = fixture.recording(RecordingStatus::discarded, fixture.local(12, 9, 0));
    // Handed over out of order, so the result shows that grouping sorts: the newest day comes
    // first, but within a day the earliest recording does. The 12th holds only a discarded
    // recording and gives no day.
    const QList<RecordingDaySession> days =
        RecordingDaySession::groupByDay({morning, lateNight, discarded, afterMidnight}, calendar);
    ASSERT_EQ(days.size(), 2);
    // A day is identified by its midnight in the fixture's zone.
    EXPECT_EQ(days[0].day, QDateTime(QDate(2026, 3, 11), QTime(0, 0), fixture.zone));
    EXPECT_EQ(days[0].recordings, (QList<Recording>{afterMidnight, morning}));
    EXPECT_EQ(days[1].recordings, QList<Recording>{lateNight});
    // With nothing but discarded recordings the list is empty, rather than holding a day without
    // recordings.
    EXPECT_TRUE(RecordingDaySession::groupByDay({discarded}, calendar).isEmpty());
}

TEST_F(RecordingModelsTest, StatusChip)
{
    // Builds a recording by its age, since the chip depends on how long ago the recording started
    // and not on the date.
    const auto at = [&](RecordingStatus status, qint64 secondsAgo, const QString &transcript = {}) {
        return fixture.recording(status, now.addSecs(-secondsAgo), transcript);
    };
    // The end of the window belongs to the expired side: at window - 1 seconds a recording is
    // still pending, at exactly window it is not. A failure marks the day only while its audio
    // lasts; at window + 5 it gives way to the recording still being captured, which shows as
    // pending. A transcript outweighs a failed status, and the transcribed status counts even with
    // an empty transcript.
    const struct {
        const char *name;
        QList<Recording> recordings;
        Chip chip;
    } cases[] = {
        {"all transcribed", {at(RecordingStatus::transcribed, 60, "hola")}, Chip::transcribed},
        {"transcribed status, empty transcript", {at(RecordingStatus::transcribed, 60, "")}, Chip::transcribed},
        {"failed with a transcript", {at(RecordingStatus::failed, 60, "hola")}, Chip::transcribed},
        {"pending a second before the end", {at(RecordingStatus::pendingTranscription, window - 1)}, Chip::pending},
        {"pending at the end", {at(RecordingStatus::pendingTranscription, window)}, Chip::audioExpired},
        {"a waiting failure wins",
         {at(RecordingStatus::failed, 60), at(RecordingStatus::pendingTranscription, 60)},
         Chip::failed},
        {"an expired failure does not",
         {at(RecordingStatus::failed, window + 5), at(RecordingStatus::capturing, 60)},
         Chip::pending},
    };
    // The case name is printed with a mismatch, as the line number is the same for the whole
    // table.
    for (const auto &c : cases)
        EXPECT_EQ((RecordingDaySession{now, c.recordings}.statusChip(now)), c.chip) << c.name;
    EXPECT_EQ(statusChipTitle(Chip::audioExpired), QStringLiteral("Not transcribed"));
    EXPECT_EQ(statusChipColor(Chip::failed), QStringLiteral("red"));
}

TEST_F(RecordingModelsTest, TimeRangeAndCount)
{
    // A fixed locale keeps the result independent of the machine. The expected times are formatted
    // with the same locale instead of written out, because the short format can differ between Qt
    // releases.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    Recording first = fixture.recording(RecordingStatus::transcribed, fixture.local(11, 9, 5), "a");
    // 9:05:00 and 9:05:40 read the same in hours and minutes, so the two together show one time
    // and no range.
    Recording sameMinute = fixture.recording(RecordingStatus::transcribed, fixture.local(11, 9, 5).addSecs(40), "b");
    Recording later = fixture.recording(RecordingStatus::transcribed, fixture.local(11, 9, 40), "c");
    // With one recording the subtitle is its start time, a middle dot and the count text.
    RecordingDaySession one{{}, {first}};
    EXPECT_EQ(one.subtitle(english, fixture.zone),
              english.toString(QTime(9, 5), QLocale::ShortFormat) + QStringLiteral(" \u00b7 ") + one.countText());
    EXPECT_EQ((RecordingDaySession{{}, {first, sameMinute}}.timeRangeText(english, fixture.zone)),
              english.toString(QTime(9, 5), QLocale::ShortFormat));
    // The range runs from the first start to the last, here 9:05 to 9:40, joined by an en dash.
    RecordingDaySession three{{}, {first, sameMinute, later}};
    EXPECT_EQ(three.timeRangeText(english, fixture.zone), english.toString(QTime(9, 5), QLocale::ShortFormat)
                                                              + QStringLiteral(" \u2013 ")
                                                              + english.toString(QTime(9, 40), QLocale::ShortFormat));
    EXPECT_EQ(three.countText(), QStringLiteral("3 recordings"));
    const QUuid visitA = QUuid::createUuid();
    // Two recordings now share a visit while the third keeps the target the fixture gave it, and
    // the text still counts recordings.
    for (Recording *r : {&first, &sameMinute})
        r->targetId = visitA;
    EXPECT_EQ((RecordingDaySession{{}, {first, sameMinute, later}}.countText()), QStringLiteral("3 recordings"));
    // With a second visit among the three recordings, the text begins with the number of visits
    // instead.
    later.targetId = QUuid::createUuid();
    EXPECT_TRUE((RecordingDaySession{{}, {first, sameMinute, later}}.countText()).startsWith(QStringLiteral("2 visits")));
    // A day without recordings has no first or last start to format and must give an empty text.
    EXPECT_TRUE(RecordingDaySession{}.timeRangeText(english, fixture.zone).isEmpty());
}

// Goes through the bodies a recording can have. The order of precedence matters most: a transcript
// wins over everything else, and the end of the window wins over a transcribing or failed status.
TEST_F(RecordingModelsTest, WhatEachRecordingShows)
{
    // The recording whose id is given to the detail below as the one being processed. The
    // "transcribing elsewhere" case has the same status but is another recording, so it shows as
    // waiting.
    const Recording processing = fixture.recording(RecordingStatus::transcribing, now.addSecs(-60));
    Recording otherDevice = fixture.recording(RecordingStatus::failed, now.addSecs(-60));
    // A fresh id cannot equal this device's id, so the failure is shown without a retry.
    otherDevice.deviceId = QUuid::createUuid();
    Recording audioGone = fixture.recording(RecordingStatus::failed, now.addSecs(-60));
    // Same device and only a minute old, but with no stored audio there is nothing to try again.
    audioGone.storagePath.reset();
    const struct {
        const char *name;
        Recording recording;
        Body body;
    } cases[] = {
        {"transcript", fixture.recording(RecordingStatus::transcribed, now.addSecs(-60), "Dolor lumbar."), Body::transcript},
        {"transcript while the queue names it",
         [&] {
             // The copy keeps the id, so the detail still takes it for the recording being
             // processed, and the transcript has to win all the same.
             Recording r = processing;
             r.transcriptContent = RichText(QStringLiteral("listo"));
             return r;
         }(),
         Body::transcript},
        {"being transcribed", processing, Body::transcribing},
        {"failed, 71 hours old", fixture.recording(RecordingStatus::failed, now.addSecs(-71 * 3600)), Body::failedRetryable},
        {"failed at the end of its window", fixture.recording(RecordingStatus::failed, now.addSecs(-window)), Body::expired},
        {"failed on another device", otherDevice, Body::failed},
        {"failed, audio gone", audioGone, Body::failed},
        {"transcribed without transcript", fixture.recording(RecordingStatus::transcribed, now.addSecs(-60), ""),
         Body::noTranscriptSaved},
        {"discarded", fixture.recording(RecordingStatus::discarded, now.addSecs(-60)), Body::noTranscriptSaved},
        {"transcribing elsewhere", fixture.recording(RecordingStatus::transcribing, now.addSecs(-61)), Body::waiting},
        {"transcribing, expired", fixture.recording(RecordingStatus::transcribing, now.addSecs(-window)), Body::expired},
    };
    // Opened on an empty day: bodyOf judges the recording it is given and does not look it up
    // among the rows.
    RecordingSessionDetailModel detail(services(), fixture.practice.maria.id, {}, false);
    detail.setProcessingRecordingId(processing.id);
    for (const auto &c : cases)
        EXPECT_EQ(detail.bodyOf(c.recording), c.body) << c.name;
    // The text follows the body passed in and not the recording, so the same recording gives both
    // texts.
    EXPECT_EQ(detail.textOf(otherDevice, Body::failed), QStringLiteral("Transcription Failed"));
    EXPECT_EQ(detail.textOf(otherDevice, Body::waiting), QStringLiteral("Waiting to transcribe\u2026"));
}

// Opens a day with two recordings, then changes, adds and deletes recordings in the store to see
// which of these reach the detail.
TEST_F(RecordingModelsTest, TheDetailFollowsItsOwnRecordingsAndRetries)
{
    const Recording first = fixture.saved(fixture.recording(RecordingStatus::failed, fixture.local(11, 9, 0)));
    const Recording second = fixture.saved(fixture.recording(RecordingStatus::pendingTranscription, fixture.local(11, 10, 0)));
    QList<QUuid> retried;
    // Collects the ids the detail asks to have retried, in place of a real queue.
    RecordingSessionDetailModel detail(services([&](const QUuid &id) { retried.append(id); }),
                                       fixture.practice.maria.id,
                                       RecordingDaySession{calendar.startOfDay(first.startedAt), {first, second}}, true);
    // Checks the model's indexes and signals against the rules for Qt item models on each change
    // during the test.
    QAbstractItemModelTester tester(&detail);
    ASSERT_EQ(detail.rowCount(), 2);
    // Headers tell several recordings apart. With two they are shown and numbered from 1, so row 0
    // reads "Recording 1".
    EXPECT_TRUE(detail.showsSegmentHeaders());
    EXPECT_EQ(detail.data(detail.index(0), RecordingSessionDetailModel::HeaderTextRole), QStringLiteral("Recording 1"));

    // A transcript written meanwhile shows; a recording started later that day never joins.
    fixture.recordings->saveTranscript(second.id, RichText(QStringLiteral("Control en un mes.")), QStringLiteral("es"));
    // Belongs to the same day, so it would add a third row if the detail regrouped the day instead
    // of keeping to the recordings it was opened with.
    fixture.saved(fixture.recording(RecordingStatus::capturing, fixture.local(11, 11, 0)));
    ASSERT_TRUE(test::waitUntil([&] {
        return detail.data(detail.index(1), RecordingSessionDetailModel::BodyRole) == QStringLiteral("transcript");
    }));
    EXPECT_EQ(detail.rowCount(), 2);

    // The row is turned into the id of its recording, and the callback has run by the time retry
    // returns.
    detail.retry(0);
    EXPECT_EQ(retried, QList<QUuid>{first.id});

    // One recording is left after this, which also takes the headers away.
    fixture.recordings->deleteRecording(first.id);
    ASSERT_TRUE(test::waitUntil([&] { return detail.rowCount() == 1; }));
    EXPECT_FALSE(detail.showsSegmentHeaders());
}

// Follows the browser from its first empty list through a change in the store, an opened day and a
// reload that fails.
TEST_F(RecordingModelsTest, BrowserRowsLiveAndAFailedReloadKeepsThem)
{
    RecordingsBrowserModel browser(services(), fixture.practice.maria.id, fixture.practice.maria.name);
    QAbstractItemModelTester tester(&browser);
    // Emptiness means something only after the first list has arrived; until then the browser is
    // loading.
    ASSERT_TRUE(test::waitUntil([&] { return !browser.isLoading(); }));
    EXPECT_TRUE(browser.isEmpty());

    fixture.saved(fixture.recording(RecordingStatus::transcribed, fixture.local(10, 9, 0), "Primera consulta."));
    // Ten minutes before the fixed time and on a later day than the 10th, so this recording makes
    // row 0.
    const Recording pending = fixture.saved(fixture.recording(RecordingStatus::pendingTranscription, now.addSecs(-600)));
    ASSERT_TRUE(test::waitUntil([&] { return browser.rowCount() == 2; }));
    EXPECT_EQ(browser.data(browser.index(0), RecordingsBrowserModel::ChipTitleRole), QStringLiteral("Pending (recording)"));

    // Transcribed: the rows stay and show it, so a row the doctor is clicking is not rebuilt.
    QSignalSpy resets(&browser, &QAbstractItemModel::modelReset);
    // Changes only the contents of a day already listed, so group should refresh the rows and not
    // reset the model.
    fixture.recordings->saveTranscript(pending.id, RichText(QStringLiteral("Dolor de cabeza.")), QStringLiteral("es"));
    ASSERT_TRUE(test::waitUntil([&] {
        return browser.data(browser.index(0), RecordingsBrowserModel::ChipTitleRole) == QStringLiteral("Transcribed");
    }));
    EXPECT_TRUE(resets.isEmpty());

    // Set before a day is opened, so the detail has to receive the flag when it is made. The
    // change to another patient further down has to reach a detail that is already open.
    browser.setRecordingPatientId(fixture.practice.maria.id);
    EXPECT_TRUE(browser.isRecordingThisPatient());
    // Row 1 is the older day, the 10th, while the recording under way would belong to today.
    browser.openDay(1);
    ASSERT_NE(browser.detail(), nullptr);
    EXPECT_TRUE(browser.detail()->isLiveNow()) << "whatever day is open";
    browser.setRecordingPatientId(fixture.practice.jose.id);
    EXPECT_FALSE(browser.isRecordingThisPatient());
    EXPECT_FALSE(browser.detail()->isLiveNow());

    // Back from the day when the store cannot be read: the rows stay rather than "No recordings".
    fixture.recordings->failReads = true;
    // group emits rowsChanged each time it runs, so an empty spy proves that no list was taken
    // over.
    QSignalSpy rows(&browser, &RecordingsBrowserModel::rowsChanged);
    browser.closeSessionDetail();
    EXPECT_EQ(browser.detail(), nullptr);
    // A failed read sends no signal to wait for, so the test gives it a fixed time to end before
    // checking that nothing changed.
    QTest::qWait(300);
    EXPECT_EQ(browser.rowCount(), 2);
    EXPECT_TRUE(rows.isEmpty());
    fixture.recordings->failReads = false;
    // No day is open any more, but the call still reads the list again. This time the read
    // succeeds, which shows that the failure before did not block later ones.
    browser.closeSessionDetail();
    EXPECT_TRUE(test::waitUntil([&] { return !rows.isEmpty(); }));
    EXPECT_EQ(browser.rowCount(), 2);
}

// The patient record's recordings card opens the browser of the patient the window shows; showing
// another patient closes it.
TEST_F(RecordingModelsTest, TheRecordingsPageFollowsTheWindowsPatient)
{
    // Declared first and so destroyed last, after the file storage and the screens that use the
    // folder.
    QTemporaryDir folder;
    auto files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("data")), QByteArray(32, '\x2a'),
                                                      folder.filePath(QStringLiteral("run")));
    // The repositories work on the fixture's database, so the editor finds the patients the
    // fixture has put there.
    auto visits = std::make_shared<VisitRepositorySQLite>(fixture.practice.pool());
    auto patients = std::make_shared<PatientRepositorySQLite>(fixture.practice.pool());
    EditorServices editorServices;
    editorServices.visits = visits;
    editorServices.patients = patients;
    editorServices.patientService = std::make_shared<PatientServiceDefault>(patients);
    editorServices.visitService = std::make_shared<VisitServiceDefault>(
        visits, std::make_shared<VisitRevisionRepositorySQLite>(fixture.practice.pool()), patients);
    editorServices.attachments = std::make_shared<AttachmentServiceDefault>(
        std::make_shared<AttachmentRepositorySQLite>(fixture.practice.pool()), visits, files,
        AttachmentCompressor(nullptr, folder.filePath(QStringLiteral("run"))), AttachmentCompressionSettings::disabled());
    editorServices.recordings = fixture.recordings;
    editorServices.timelines = std::make_shared<ClinicalTimelineServiceDefault>(
        std::make_shared<ClinicalTimelineRepositorySQLite>(fixture.practice.pool()));
    editorServices.files = files;
    EditorViewModel::Options options;
    // The editor runs on the same fixed time as the screens.
    options.clock = [this] { return now; };
    EditorViewModel editor(editorServices, EventBus::shared(), options);

    RecordingScreens::Services services;
    services.recordings = fixture.recordings;
    services.localDeviceId = fixture.thisDevice;
    services.clock = [this] { return now; };
    // An empty path stands for no chosen model, so the test needs no model file.
    services.model.chosenPath = [] { return QString(); };
    RecordingScreens screens(services, editor);
    EXPECT_FALSE(screens.canRecord()) << "no controller, no record button";
    // A page name the screens do not know is refused with false, which leaves it to the caller.
    EXPECT_FALSE(screens.handlePage(QStringLiteral("claims")));

    editor.loadPatient(fixture.practice.maria);
    // Loading a patient ends later than the call, and the recordings page needs to know whose
    // recordings to show.
    ASSERT_TRUE(test::waitUntil([&] { return editor.currentPatient().has_value(); }));
    EXPECT_TRUE(screens.handlePage(QStringLiteral("recordings")));
    ASSERT_NE(screens.browser(), nullptr);
    EXPECT_EQ(screens.browser()->patientId(), fixture.practice.maria.id);
    EXPECT_EQ(screens.browser()->patientName(), fixture.practice.maria.name);

    editor.loadPatient(fixture.practice.jose);
    // Nothing closes the browser by hand here: the change of patient in the editor alone has to do
    // it.
    ASSERT_TRUE(test::waitUntil([&] { return screens.browser() == nullptr; }));
}

// No model chosen: every transcription waits.
struct NoModelTranscriber : FileTranscriptionService {
    TranscriptionResult transcribe(const QString &, const QString &, std::stop_token) override { return {}; }
    TranscriptionSupport transcriptionSupport(const QString &locale) const override
    {
        // Gives the same answer for any locale, so the queue finds no language it could go on
        // with.
        return {TranscriptionSupport::Kind::modelUnavailable, locale, {}};
    }
};

// While the queue leaves recordings waiting for a model, the window's record button and its
// sidebar say so; nothing is said while none waits.
TEST_F(RecordingModelsTest, RecordingsWaitingForAModelAreToldAtTheRecordButton)
{
    QTemporaryDir folder;
    auto files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("data")), QByteArray(32, '\x2a'),
                                                      folder.filePath(QStringLiteral("run")));
    // The queue and the screens share one recording repository, so a recording saved by the test
    // is seen by both.
    TranscriptionQueueService queue(fixture.recordings, files, std::make_shared<NoModelTranscriber>(),
                                    EventBus::shared(), fixture.thisDevice, [this] { return now; });
    EditorServices editorServices;
    editorServices.recordings = fixture.recordings;
    EditorViewModel editor(editorServices, EventBus::shared(), {});
    RecordingScreens::Services services;
    services.recordings = fixture.recordings;
    // A plain pointer: the queue is declared before the screens and therefore outlives them.
    services.queue = &queue;
    services.localDeviceId = fixture.thisDevice;
    services.clock = [this] { return now; };
    services.model.chosenPath = [] { return QString(); };
    RecordingScreens screens(services, editor);
    // Declared after the screens, so it is destroyed before them.
    QObject owner;
    PatientRecordingToolbarModel *toolbar = screens.makeToolbar(&owner);
    // No model is chosen at this point either, but without a waiting recording there is nothing to
    // warn about.
    EXPECT_TRUE(screens.modelWarning().isEmpty());
    EXPECT_TRUE(toolbar->modelWarning().isEmpty());

    Recording waiting = fixture.recording(RecordingStatus::pendingTranscription, now.addSecs(-600));
    const QString capture = folder.filePath(QStringLiteral("capture.m4a"));
    // The recording gets a stored file of its own, so that the missing model is what holds it
    // back. The bytes need not be real audio, as this transcriber reads none.
    QFile audio(capture);
    ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
    audio.write("captured audio");
    // Closing writes out the buffered bytes before the file is stored.
    audio.close();
    // The path must be set before the recording is saved, and the recording saved before the queue
    // starts, or the queue would find no audio for it.
    waiting.storagePath = files->storeRecording(capture, waiting.id).relativePath;
    fixture.saved(waiting);
    queue.startIfIdle();
    ASSERT_TRUE(test::waitUntil([&] { return !toolbar->modelWarning().isEmpty(); }));
    // The button and the sidebar must give the same text.
    EXPECT_EQ(toolbar->modelWarning(), screens.modelWarning());
    EXPECT_TRUE(screens.modelWarning().contains(QLatin1String("transcription model")));
}

// Checks what the record button shows for pairs of recording phase and microphone state, without a
// microphone or a recording.
TEST(RecordingToolbarModel, EachPhase)
{
    using Microphone = PatientRecordingToolbarModel::Microphone;
    const char *noMicrophone =
        "Microphone access is required to record. No microphone was found. Connect one, then click record again.";
    const char *notStarted =
        "The microphone could not be started. Check that no other program is using it, then click record again.";
    // The notice tells without hovering why a click recorded nothing.
    const struct {
        Phase phase;
        Microphone microphone;
        const char *help;
        // Microphone trouble replaces the idle sign in the cases for idle, other patient, starting
        // and paused. While recording, the recording sign stays even with trouble noted.
        const char *indicator;
        // False in the cases for starting and finishing, true in the rest.
        bool enabled;
        // Filled only for idle and other patient with microphone trouble; in the remaining cases
        // it must be empty.
        const char *notice;
    } cases[] = {
        {Phase::idle, Microphone::ready, "Not recording \u2014 click to record", "idle", true, ""},
        {Phase::idle, Microphone::notFound, "No microphone was found", "microphone", true, noMicrophone},
        {Phase::idle, Microphone::notStarted, "The microphone could not be started", "microphone", true, notStarted},
        {Phase::otherPatient, Microphone::ready, "Not recording \u2014 click to record", "idle", true, ""},
        {Phase::otherPatient, Microphone::notFound, "No microphone was found", "microphone", true, noMicrophone},
        {Phase::otherPatient, Microphone::notStarted, "The microphone could not be started", "microphone", true, notStarted},
        {Phase::starting, Microphone::notFound, "Recording", "microphone", false, ""},
        {Phase::recording, Microphone::notStarted, "Recording \u2014 click to stop", "recording", true, ""},
        {Phase::paused, Microphone::ready, "Not recording \u2014 click to record", "idle", true, ""},
        // The click resumes: the tooltip says so instead of the last start's trouble.
        {Phase::paused, Microphone::notFound, "Paused \u2014 click to resume recording", "microphone", true, ""},
        {Phase::finishing, Microphone::ready, "Recording", "idle", false, ""},
    };
    for (const auto &c : cases) {
        // Made anew for each case, so that no notice or state is carried over. It has no
        // controller, and the state is set directly.
        PatientRecordingToolbarModel toolbar(nullptr, QUuid::createUuid());
        toolbar.setState(c.phase, c.microphone);
        // The table holds UTF-8 text with dashes, so it must be decoded as such. Phase and
        // microphone are printed as numbers to identify the case.
        EXPECT_EQ(toolbar.helpText(), QString::fromUtf8(c.help)) << int(c.phase) << int(c.microphone);
        EXPECT_EQ(toolbar.indicator(), QLatin1String(c.indicator)) << int(c.phase) << int(c.microphone);
        EXPECT_EQ(toolbar.isEnabled(), c.enabled) << int(c.phase);
        EXPECT_EQ(toolbar.notice(), QString::fromUtf8(c.notice)) << int(c.phase) << int(c.microphone);
    }
}

// The doctor closes the notice; a new trouble shows again, and none is left once a start works.
TEST(RecordingToolbarModel, TheNoticeClosesAndComesBackWithNewTrouble)
{
    using Microphone = PatientRecordingToolbarModel::Microphone;
    PatientRecordingToolbarModel toolbar(nullptr, QUuid::createUuid());
    toolbar.setState(Phase::idle, Microphone::notFound);
    ASSERT_FALSE(toolbar.notice().isEmpty());
    toolbar.dismissNotice();
    EXPECT_TRUE(toolbar.notice().isEmpty());
    // A different trouble from the one just closed, so closing the first notice must not silence
    // this one.
    toolbar.setState(Phase::idle, Microphone::notStarted);
    EXPECT_TRUE(toolbar.notice().startsWith(QLatin1String("The microphone could not be started")));
    toolbar.setState(Phase::recording, Microphone::ready);
    EXPECT_TRUE(toolbar.notice().isEmpty());
    // Back to the phase in which the notices appeared, now with a working microphone: neither of
    // the earlier ones may return.
    toolbar.setState(Phase::idle, Microphone::ready);
    EXPECT_TRUE(toolbar.notice().isEmpty());
}

TEST(SpeechModelChooserTest, KeepsOnlyAFileThatLoads)
{
    // Plays the part of the stored choice: chosenPath reads it and store overwrites it, so the
    // test can see whether a pick was kept.
    QString stored = QStringLiteral("/models/ggml-base.bin");
    int installed = 0;
    SpeechModelChooser::Services services;
    services.chosenPath = [&] { return stored; };
    services.store = [&](const QString &path) { stored = path; };
    // Judges by the end of the file name and opens nothing, so none of the paths has to exist. It
    // runs in the background and therefore captures no variable of the test.
    services.inspect = [](const QString &path) {
        return path.endsWith(QLatin1String("ggml-small.bin")) ? SpeechModel::State::installed
               : path.endsWith(QLatin1String("ggml-base.bin")) ? SpeechModel::State::missing
                                                               : SpeechModel::State::unreadable;
    };
    services.modelInstalled = [&] { ++installed; };
    SpeechModelChooser chooser(services);
    EXPECT_EQ(chooser.stateName(), QStringLiteral("checking")) << "nothing is loaded before a screen asks";
    // Checks the stored path, which ends in ggml-base.bin and so counts as missing.
    chooser.refresh();
    ASSERT_TRUE(test::waitUntil([&] { return chooser.stateName() == QLatin1String("missing"); }));
    EXPECT_FALSE(chooser.isInstalled());

    // Neither of the known names, so it counts as unreadable, which differs from the state before
    // and can be waited for.
    chooser.choose(QUrl::fromLocalFile(QStringLiteral("/home/doctora/notes.txt")));
    ASSERT_TRUE(test::waitUntil([&] { return chooser.stateName() == QLatin1String("unreadable"); }));
    EXPECT_EQ(stored, QStringLiteral("/models/ggml-base.bin")) << "a file that does not load is not kept";
    // The state alone would give the text about a chosen file that could not be loaded; the
    // rejected pick has to take precedence.
    EXPECT_TRUE(chooser.message().contains(QLatin1String("not a multilingual Whisper model")));

    chooser.choose(QUrl::fromLocalFile(QStringLiteral("/home/doctora/ggml-small.bin")));
    // The state, the store call and the callback all happen in one handler, so once the wait ends
    // the checks below need no further waiting.
    ASSERT_TRUE(test::waitUntil([&] { return chooser.isInstalled(); }));
    EXPECT_EQ(stored, QStringLiteral("/home/doctora/ggml-small.bin"));
    EXPECT_EQ(chooser.fileName(), QStringLiteral("ggml-small.bin"));
    // Exactly one call: the refresh found the file missing and the rejected pick stopped early, so
    // only the last pick reached the callback.
    EXPECT_EQ(installed, 1) << "the queue goes on once a model is there";
}

} // namespace
} // namespace mivra
