/*
 * Checks the service that deletes recorded audio once it is no longer needed, using a real SQLite
 * database and files in a temporary folder. A test adds rows and files of chosen ages, runs a
 * sweep and compares its counts with what is left in both places. Ages are measured from the
 * fixture's fixed moment, which the service gets as its clock, so limits can be tested to the
 * second. Rows belong either to this device or to another one, and the sweep treats the two
 * differently. The last test calls no sweep and relies on the service following the recordings.
 */
#include "Domain/RichText.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Recording/RecordingAudioLifecycleService.h"
#include "Repositories/RecordingAudioPayloadRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "Waiting.h"

#include <QFile>

#include <stdexcept>

namespace mivra::test {
namespace {

// The recordings repository with a discard that fails.
class FailingDiscardRepository : public RecordingRepositorySQLite
{
public:
    using RecordingRepositorySQLite::RecordingRepositorySQLite;
    // Only the discard fails; the other calls still reach the database, so a sweep gets as far as
    // expiring a row.
    void discard(const QUuid &) override { throw std::runtime_error("disk I/O error"); }
};

class RecordingAudioLifecycleTest : public RepositoryTest
{
protected:
    std::shared_ptr<RecordingRepositorySQLite> recordings;
    std::shared_ptr<FileStorageManager> files;
    QUuid device = QUuid::createUuid();
    QDateTime now = clock.now(); // the moment rows are stamped with

    void SetUp() override
    {
        RepositoryTest::SetUp();
        recordings = std::make_shared<RecordingRepositorySQLite>(pool);
        files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("store")), QByteArray(32, 'k'),
                                                     folder.filePath(QStringLiteral("tmp")));
    }

    // Builds a new service for each call, so sweeps share only the database and the files. The
    // clock reads the fixture's member, so the service must not outlive the test.
    std::unique_ptr<RecordingAudioLifecycleService> service(std::shared_ptr<RecordingRepository> repository = {})
    {
        return std::make_unique<RecordingAudioLifecycleService>(
            repository ? repository : recordings, files, std::make_shared<RecordingAudioPayloadRepositorySQLite>(pool),
            device, [this] { return now; });
    }

    // A stored recording with an audio file (unless `withFile` is false) modified `ageSeconds` ago.
    Recording add(RecordingStatus status, const QDateTime &startedAt, bool own = true, bool withFile = true,
                  bool transcript = false)
    {
        Recording row;
        row.id = QUuid::createUuid();
        row.patientId = QUuid::createUuid();
        row.deviceId = own ? device : QUuid::createUuid();
        row.status = status;
        row.startedAt = startedAt;
        row.createdAt = startedAt;
        row.updatedAt = startedAt;
        // The path is set even when no file is written, which gives a row whose audio has already
        // gone.
        row.storagePath = QStringLiteral("recordings/%1.m4a").arg(Uuid::toUpperText(row.id));
        if (transcript)
            row.transcriptContent = RichText(QStringLiteral("Dolor de cabeza desde ayer."));
        // The file is written before the row is saved, because a started service reacts to the
        // save and has to find the audio in place.
        if (withFile)
            writeFile(*row.storagePath, 3600);
        recordings->save(row, false);
        return row;
    }

    void writeFile(const QString &relativePath, qint64 ageSeconds)
    {
        const QString path = files->attachmentURL(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        // Flushed before the time is set: bytes written out later, on closing, would give the file
        // a new modification time.
        file.flush();
        file.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    }

    bool fileExists(const std::optional<QString> &relativePath) const
    {
        // A row whose path was cleared counts as having no file.
        return relativePath && QFile::exists(files->attachmentURL(*relativePath));
    }
};

TEST_F(RecordingAudioLifecycleTest, aSweepDeletesWhatTranscriptionNoLongerNeeds)
{
    const Recording transcribed = add(RecordingStatus::transcribed, now.addSecs(-60), true, true, true);
    // Its file is already missing; the sweep must still clear the path in the row.
    const Recording transcribedGone = add(RecordingStatus::transcribed, now.addSecs(-60), true, false, true);
    // 259200 seconds are exactly three days, so this one has just expired. The next is one second
    // younger and keeps its file: the limit itself counts as expired.
    const Recording expiring = add(RecordingStatus::pendingTranscription, now.addSecs(-259200));
    const Recording young = add(RecordingStatus::failed, now.addSecs(-259199));
    // Older than the limit, but a recording still being captured is left alone.
    const Recording capturing = add(RecordingStatus::capturing, now.addDays(-5));
    const Recording otherDevice = add(RecordingStatus::pendingTranscription, now.addSecs(-60), false);
    // No row points at these two files, so only their age decides: eleven minutes is old enough to
    // delete, five is not. A fresh file may belong to a row that is still to be saved.
    writeFile(QStringLiteral("recordings/ORPHAN-OLD.m4a"), 660);
    writeFile(QStringLiteral("recordings/ORPHAN-NEW.m4a"), 300);
    // Gives the other device's recording a stored payload. Its local file then goes, while the row
    // keeps its path because it is not this device's to change.
    exec("INSERT INTO recording_audio_payloads (id, icloudFilePayload) VALUES ('" +
         Uuid::toDatabaseText(otherDevice.id).toStdString() + "', x'00')");

    const RecordingAudioLifecycleService::SweepResult result = service()->sweep();
    // The four deleted files are those of the transcribed, the expiring and the other device's
    // recording, and the old orphan.
    EXPECT_EQ(result, (RecordingAudioLifecycleService::SweepResult{4, 1, 0, 1, 0}));

    EXPECT_FALSE(fileExists(transcribed.storagePath));
    EXPECT_FALSE(recordings->fetch(transcribed.id)->storagePath);
    // Deleting the audio leaves the status and the row itself in place.
    EXPECT_EQ(recordings->fetch(transcribed.id)->status, RecordingStatus::transcribed);
    EXPECT_FALSE(recordings->fetch(transcribedGone.id)->storagePath);
    EXPECT_EQ(recordings->fetch(expiring.id)->status, RecordingStatus::discarded);
    EXPECT_FALSE(fileExists(expiring.storagePath));
    EXPECT_TRUE(fileExists(young.storagePath));
    EXPECT_TRUE(fileExists(capturing.storagePath));
    EXPECT_EQ(recordings->fetch(capturing.id)->status, RecordingStatus::capturing);
    EXPECT_FALSE(fileExists(otherDevice.storagePath));
    EXPECT_EQ(recordings->fetch(otherDevice.id)->storagePath, otherDevice.storagePath);
    EXPECT_FALSE(fileExists(QStringLiteral("recordings/ORPHAN-OLD.m4a")));
    EXPECT_TRUE(fileExists(QStringLiteral("recordings/ORPHAN-NEW.m4a")));

    // Nothing left to do: all zeros.
    EXPECT_EQ(service()->sweep(), RecordingAudioLifecycleService::SweepResult{});
}

TEST_F(RecordingAudioLifecycleTest, discardedRowsOfThisDeviceWithoutTranscriptArePurgedAfterAWeek)
{
    const Recording old = add(RecordingStatus::discarded, now.addDays(-8), true, false);
    const Recording recent = add(RecordingStatus::discarded, now.addDays(-6), true, false);
    const Recording withTranscript = add(RecordingStatus::discarded, now.addDays(-8), true, false, true);
    const Recording otherDevice = add(RecordingStatus::discarded, now.addDays(-8), false, false);
    // The helper gives each row a path, so it is cleared here to leave rows that no longer refer
    // to any audio.
    for (const Recording &row : {old, recent, withTranscript, otherDevice}) {
        Recording cleared = row;
        cleared.storagePath.reset();
        recordings->save(cleared, false);
    }
    // Only the first row meets the conditions together: eight days old, of this device and without
    // a transcript. Each of the others misses one of them.
    EXPECT_EQ(service()->sweep().discardedRowsPurged, 1);
    EXPECT_FALSE(recordings->fetch(old.id));
    EXPECT_TRUE(recordings->fetch(recent.id));
    EXPECT_TRUE(recordings->fetch(withTranscript.id));
    EXPECT_TRUE(recordings->fetch(otherDevice.id));
}

TEST_F(RecordingAudioLifecycleTest, anExpiryIsCountedOnlyWhenTheRowWasDiscarded)
{
    const Recording expiring = add(RecordingStatus::pendingTranscription, now.addDays(-4));
    const auto result = service(std::make_shared<FailingDiscardRepository>(pool))->sweep();
    EXPECT_EQ(result.recordingsExpired, 0);
    // The audio goes even though the discard throws, and the error does not leave the sweep. The
    // two counts are therefore independent.
    EXPECT_EQ(result.audioFilesDeleted, 1);
    EXPECT_EQ(recordings->fetch(expiring.id)->status, RecordingStatus::pendingTranscription);
}

TEST_F(RecordingAudioLifecycleTest, followingTheRecordingsSweepsAtTheNextDeadline)
{
    auto lifecycle = service();
    lifecycle->start();
    // A second start must do no harm.
    lifecycle->start();
    ASSERT_TRUE(waitUntil([&] { return true; }, std::chrono::milliseconds(200)));
    EXPECT_FALSE(lifecycle->isDeadlinePending()); // nothing of this device is due
    const Recording transcribed = add(RecordingStatus::transcribed, now.addSecs(-60), true, true, true);
    // No sweep is called here; saving the row is what has to set the service going.
    ASSERT_TRUE(waitUntil([&] { return !recordings->fetch(transcribed.id)->storagePath; }));
    // Checked without waiting, so the file has to be gone by the time the path is cleared.
    EXPECT_FALSE(fileExists(transcribed.storagePath));
}

} // namespace
} // namespace mivra::test
