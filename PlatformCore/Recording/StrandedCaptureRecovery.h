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
class RecordingWork;

// Finishes and drops capture files: a kept segment is stored encrypted and its row moved to
// pendingTranscription; a dropped one loses its file and its row is discarded. At launch it settles
// the captures a crash left behind (rows of this device still `capturing`), keeping only those that
// hold as much voice as a live segment needs to be kept, and empties the in-flight folder of
// everything no provenance entry names. A capture file that cannot be deleted is tried
// again after the retry delay, by a timer this object owns.
//
// Main thread only. The database and the sealing of a capture (a two-hour one takes a while) run
// on the recording's work thread; finalize() and recover() answer through their callback, on the
// main thread, once that work is done. Never throws.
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
                            std::function<QDateTime()> now, RecordingWork &work, QObject *parent = nullptr);
    ~StrandedCaptureRecovery() override;

    void recover(std::function<void(const RecoveryOutcome &)> done);
    // The capture file must be complete: nothing writes to it any more.
    void finalize(const QUuid &recordingId, const QString &filePath,
                  std::function<void(const FinalizeOutcome &)> done = {});
    void discardStranded(const QUuid &recordingId, const QString &filePath);
    // Whether no file is left at the path (its provenance entry is then gone); false schedules a retry.
    bool discardInflightFile(const QUuid &recordingId, const QString &filePath);

    // The recordings with a retry pending.
    QList<QUuid> scheduledRetries() const;

private:
    // What the work thread made of one capture.
    struct Stored {
        enum class Kind { pastDeadline, notStored, rowGone, finalized, voiceless };
        Kind kind = Kind::notStored;
        QDateTime deadline;
    };
    // `judgeVoice`: a capture a crash left behind is kept only as a live segment would be.
    Stored store(const QUuid &recordingId, const QString &filePath, const QDateTime &now, bool judgeVoice) const;
    void finalize(const QUuid &recordingId, const QString &filePath, bool judgeVoice,
                  std::function<void(const FinalizeOutcome &)> done);
    FinalizeOutcome settle(const QUuid &recordingId, const QString &filePath, const Stored &stored);
    void discardRow(const QUuid &recordingId, bool onlyWhileCapturing = false);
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
    RecordingWork &m_work;
    std::map<QUuid, QTimer *> m_scheduled;
};

} // namespace mivra
