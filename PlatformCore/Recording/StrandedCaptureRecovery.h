#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace mivra {

class FileStorageManager;
class InflightProvenanceStore;
class RecordingRepository;

// Finishes and drops capture files: a kept segment is stored encrypted and its row moved to
// pendingTranscription; a dropped one loses its file and its row is discarded. At launch it settles
// the captures a crash left behind (rows of this device still `capturing`) and empties the in-flight
// folder of everything no provenance entry names. A capture file that cannot be deleted is tried
// again after the retry delay, by a timer this object owns.
//
// Main thread only; the repository's and the file store's calls block. Never throws.
class StrandedCaptureRecovery : public QObject
{
    Q_OBJECT

public:
    struct FinalizeOutcome {
        enum class Kind { stranded, finalized, discarded };
        Kind kind = Kind::discarded;
        QDateTime deadline; // stranded only

        static FinalizeOutcome stranded(const QDateTime &deadline) { return {Kind::stranded, deadline}; }
        static FinalizeOutcome finalized() { return {Kind::finalized, {}}; }
        static FinalizeOutcome discarded() { return {Kind::discarded, {}}; }
        bool operator==(const FinalizeOutcome &other) const
        {
            return kind == other.kind && (kind != Kind::stranded || deadline == other.deadline);
        }
    };

    struct StrandedCapture {
        QUuid recordingId;
        QString filePath;
        QDateTime deadline;
    };

    struct RecoveryOutcome {
        bool finalizedAny = false;
        bool touchedAny = false;
        QList<StrandedCapture> stranded;
    };

    StrandedCaptureRecovery(std::shared_ptr<RecordingRepository> recordingRepository,
                            std::shared_ptr<FileStorageManager> fileStorageManager,
                            std::shared_ptr<InflightProvenanceStore> provenance, QString inflightDirectory,
                            QUuid localDeviceId, double audioLifetime, double retryDelay,
                            std::function<QDateTime()> now, QObject *parent = nullptr);
    ~StrandedCaptureRecovery() override;

    RecoveryOutcome recover();
    FinalizeOutcome finalize(const QUuid &recordingId, const QString &filePath);
    void discardStranded(const QUuid &recordingId, const QString &filePath);
    // Whether no file is left at the path (its provenance entry is then gone); false schedules a retry.
    bool discardInflightFile(const QUuid &recordingId, const QString &filePath);

    // The recordings with a retry pending.
    QList<QUuid> scheduledRetries() const;

private:
    void schedule(const QUuid &recordingId, const QDateTime &at, std::function<void()> action);
    void cleanInflightFolder();

    std::shared_ptr<RecordingRepository> m_recordingRepository;
    std::shared_ptr<FileStorageManager> m_fileStorageManager;
    std::shared_ptr<InflightProvenanceStore> m_provenance;
    QString m_inflightDirectory;
    QUuid m_localDeviceId;
    double m_audioLifetime;
    double m_retryDelay;
    std::function<QDateTime()> m_now;
    std::map<QUuid, QTimer *> m_scheduled;
};

} // namespace mivra
