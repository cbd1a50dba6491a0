/*
 * Declares the SQLite-backed recording repository, whose sole state is a shared handle to the
 * database pool. Callers work with domain recordings and ids, while the SQL clauses stay in the
 * source file.
 */
#pragma once

#include "Database/Sql.h"
#include "Repositories/RecordingRepository.h"

#include <memory>

namespace mivra {

// Naming the class is enough for the shared pointer; code that calls the pool needs its full
// definition.
class DatabasePool;

// The recording repository over the shared database pool.
class RecordingRepositorySQLite : public RecordingRepository
{
public:
    explicit RecordingRepositorySQLite(std::shared_ptr<DatabasePool> db);

    using RecordingRepository::save;

    // This override would hide the base class's other save() overloads, which the
    // using-declaration above keeps callable.
    void save(const Recording &recording, bool touchingUpdatedAt) override;
    std::optional<Recording> fetch(const QUuid &id) const override;
    QList<Recording> fetchByPatientId(const QUuid &patientId) const override;
    QList<Recording> fetchAll() const override;
    TolerantFetch<Recording> fetchAllTolerant() const override;
    QList<Recording> fetchByVisitId(const QUuid &visitId) const override;
    QList<Recording> fetchStarted(const QDateTime &from, const QDateTime &to) const override;
    QList<Recording> fetchCapturing() const override;
    QList<Recording> fetchRetryable(const QUuid &deviceId) const override;
    QList<Recording> fetchPendingTranscription() const override;
    // Results keep arriving only while the caller holds the returned handle; dropping it ends the
    // observation.
    RepositoryObservation observePendingTranscription(OnValue<QList<Recording>> onValue, QObject *context = nullptr,
                                                      OnEnd onEnd = {}) const override;
    void updateStatus(const QUuid &id, RecordingStatus status) override;
    // Throws RecordingRepositoryError with visitBound for a recording that has a target.
    void assign(const QUuid &id, const QUuid &patientId) override;
    void discard(const QUuid &id) override;
    void clearStoragePath(const QUuid &id) override;
    // Throws RecordingRepositoryError with notAwaitingTranscription for a missing or discarded
    // recording.
    void saveTranscript(const QUuid &id, const RichText &transcript, const QString &language) override;
    void markFailed(const QUuid &id, const QString &reason) override;
    void deleteRecording(const QUuid &id) override;
    QList<Recording> fetchDiscarded(const QDateTime &before) const override;
    RepositoryObservation observeByPatientId(const QUuid &patientId, OnValue<QList<Recording>> onValue,
                                             QObject *context = nullptr, OnEnd onEnd = {}) const override;
    RepositoryObservation observeByVisitId(const QUuid &visitId, OnValue<QList<Recording>> onValue,
                                           QObject *context = nullptr, OnEnd onEnd = {}) const override;

private:
    // The clause becomes part of the SQL text, so values belong in the arguments, one for each "?"
    // and in the same order.
    QList<Recording> fetchList(const std::string &clause, const Sql::Arguments &arguments) const;

    // Shared ownership keeps the pool alive for as long as this repository exists.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
