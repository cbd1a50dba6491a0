/*
 * Supplies tests with a recordings repository over the fixture practice and with helpers that
 * build and save recordings of one patient at chosen local times.
 */
#pragma once

#include "Domain/Recording.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"

#include <QTimeZone>

#include <atomic>
#include <stdexcept>

namespace mivra::test {

// The recordings repository over the fixture practice, whose reads of a patient's list can be made
// to fail.
class FailingRecordingRepository : public RecordingRepositorySQLite
{
public:
    using RecordingRepositorySQLite::RecordingRepositorySQLite;
    // Atomic, so a test can switch it while a read runs on another thread.
    std::atomic<bool> failReads = false;

    QList<Recording> fetchByPatientId(const QUuid &patientId) const override
    {
        if (failReads)
            throw std::runtime_error("disk I/O error");
        return RecordingRepositorySQLite::fetchByPatientId(patientId);
    }
};

struct RecordingsFixture {
    FixturePractice practice;
    // Built from the practice's pool, so it must be declared after `practice`.
    std::shared_ptr<FailingRecordingRepository> recordings =
        std::make_shared<FailingRecordingRepository>(practice.pool());
    const QUuid thisDevice = QUuid::fromString(QStringLiteral("{6a1f3c2e-0b7d-4e59-9c41-2d8e5f7a1b30}"));
    const QTimeZone zone{QByteArrayLiteral("America/Santo_Domingo")};

    Recording recording(RecordingStatus status, const QDateTime &startedAt, const QString &transcript = {}) const
    {
        Recording r;
        r.id = QUuid::createUuid();
        r.patientId = practice.maria.id;
        r.deviceId = thisDevice;
        r.status = status;
        r.startedAt = startedAt;
        r.endedAt = startedAt.addSecs(300);
        r.storagePath = QStringLiteral("recordings/") + r.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a");
        r.fileSizeBytes = 4096;
        // Tests for null, not empty: the default argument leaves the transcript unset, while a
        // non-null "" sets an empty one.
        if (!transcript.isNull())
            r.transcriptContent = RichText(transcript);
        r.createdAt = r.updatedAt = startedAt;
        return r;
    }

    // Returns the recording as passed in, so a caller can build, save and keep it in one
    // expression.
    Recording saved(const Recording &r) const
    {
        recordings->save(r, false);
        return r;
    }

    // Takes a day of March 2026 in the fixture's zone, which is UTC-4: local(2, 9, 12) is 09:12
    // there and 13:12 UTC.
    QDateTime local(int day, int hour, int minute) const
    {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), zone).toUTC();
    }
};

} // namespace mivra::test
