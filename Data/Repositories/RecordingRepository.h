#pragma once

#include "Database/DatabaseObservation.h"
#include "Database/TolerantFetch.h"
#include "Domain/Recording.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// Every access to the stored recordings. Calls may block and throw the database's errors; only
// assign() and saveTranscript() throw RecordingRepositoryError. Updates of an id without a row
// change nothing and report nothing. Lists are ordered by startedAt unless said otherwise.
class RecordingRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    using OnEnd = std::function<void()>;

    virtual ~RecordingRepository() = default;

    // Updates the row in place (its audio payload row stays) or inserts it.
    virtual void save(const Recording &recording, bool touchingUpdatedAt) = 0;
    void save(const Recording &recording) { save(recording, true); }
    virtual std::optional<Recording> fetch(const QUuid &id) const = 0;
    virtual QList<Recording> fetchByPatientId(const QUuid &patientId) const = 0;
    virtual QList<Recording> fetchAll() const = 0;
    virtual TolerantFetch<Recording> fetchAllTolerant() const = 0;
    virtual QList<Recording> fetchByVisitId(const QUuid &visitId) const = 0;
    // Half-open [from, to).
    virtual QList<Recording> fetchStarted(const QDateTime &from, const QDateTime &to) const = 0;
    virtual QList<Recording> fetchCapturing() const = 0;
    // The device's work: pending or transcribing, or failed fewer than Recording::maxRetryCount times.
    virtual QList<Recording> fetchRetryable(const QUuid &deviceId) const = 0;
    // Recordings that still concern audio: with a file, or not yet settled.
    virtual QList<Recording> fetchPendingTranscription() const = 0;
    virtual RepositoryObservation observePendingTranscription(OnValue<QList<Recording>> onValue,
                                                              QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    virtual void updateStatus(const QUuid &id, RecordingStatus status) = 0;
    // Throws RecordingRepositoryError::visitBound for a recording that belongs to a visit.
    virtual void assign(const QUuid &id, const QUuid &patientId) = 0;
    // Without a transcript: discarded and its audio path cleared; with one: only the path cleared.
    virtual void discard(const QUuid &id) = 0;
    virtual void clearStoragePath(const QUuid &id) = 0;
    // Throws RecordingRepositoryError::notAwaitingTranscription for a missing or discarded recording.
    virtual void saveTranscript(const QUuid &id, const RichText &transcript, const QString &language) = 0;
    // Logs the failure, then counts one more try and marks the recording failed.
    virtual void markFailed(const QUuid &id, const QString &reason) = 0;
    // Its audio payload row goes with it.
    virtual void deleteRecording(const QUuid &id) = 0;
    // Discarded before the cutoff (strictly), by their last change.
    virtual QList<Recording> fetchDiscarded(const QDateTime &before) const = 0;
    virtual RepositoryObservation observeByPatientId(const QUuid &patientId, OnValue<QList<Recording>> onValue,
                                                     QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    virtual RepositoryObservation observeByVisitId(const QUuid &visitId, OnValue<QList<Recording>> onValue,
                                                   QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
};

} // namespace mivra
