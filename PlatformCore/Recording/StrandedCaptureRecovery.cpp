#include "Recording/StrandedCaptureRecovery.h"

#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/InflightProvenanceStore.h"
#include "Recording/RecordingLog.h"
#include "Repositories/RecordingRepository.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace mivra {

namespace {

bool fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

void removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

StrandedCaptureRecovery::StrandedCaptureRecovery(std::shared_ptr<RecordingRepository> recordingRepository,
                                                 std::shared_ptr<FileStorageManager> fileStorageManager,
                                                 std::shared_ptr<InflightProvenanceStore> provenance,
                                                 QString inflightDirectory, QUuid localDeviceId, double audioLifetime,
                                                 double retryDelay, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent)
    , m_recordingRepository(std::move(recordingRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_provenance(std::move(provenance))
    , m_inflightDirectory(std::move(inflightDirectory))
    , m_localDeviceId(localDeviceId)
    , m_audioLifetime(audioLifetime)
    , m_retryDelay(retryDelay)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

StrandedCaptureRecovery::~StrandedCaptureRecovery() = default;

StrandedCaptureRecovery::RecoveryOutcome StrandedCaptureRecovery::recover()
{
    RecoveryOutcome outcome;
    QList<Recording> capturing;
    try {
        capturing = m_recordingRepository->fetchCapturing();
    } catch (const std::exception &error) {
        qCCritical(lcStrandedCaptureRecovery).noquote()
            << "Capture recovery skipped: inventory unavailable:" << SafeErrorDescription::describe(error);
        return outcome;
    }

    QMap<QUuid, QString> leftovers = m_provenance->entries();
    for (const Recording &row : std::as_const(capturing)) {
        if (row.deviceId != m_localDeviceId)
            continue;
        const std::optional<QString> path =
            leftovers.contains(row.id) ? std::optional<QString>(leftovers.take(row.id)) : std::nullopt;
        outcome.touchedAny = true;
        if (path && fileExists(*path)) {
            const FinalizeOutcome finalized = finalize(row.id, *path);
            if (finalized.kind == FinalizeOutcome::Kind::stranded)
                outcome.stranded.append({row.id, *path, finalized.deadline});
            else if (finalized.kind == FinalizeOutcome::Kind::finalized)
                outcome.finalizedAny = true;
        } else {
            m_provenance->remove(row.id);
            try {
                m_recordingRepository->discard(row.id);
            } catch (const std::exception &) {
                // The row stays capturing; the next recovery handles it again.
            }
        }
    }
    for (auto it = leftovers.cbegin(); it != leftovers.cend(); ++it) {
        discardInflightFile(it.key(), it.value());
        outcome.touchedAny = true;
    }
    cleanInflightFolder();
    return outcome;
}

void StrandedCaptureRecovery::cleanInflightFolder()
{
    QSet<QString> named;
    const QMap<QUuid, QString> entries = m_provenance->entries();
    for (const QString &path : entries) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        named.insert(resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved);
    }
    const QDir folder(m_inflightDirectory);
    const QFileInfoList items =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        const QString resolved = item.canonicalFilePath();
        if (!named.contains(resolved.isEmpty() ? item.absoluteFilePath() : resolved))
            removeItem(item.absoluteFilePath());
    }
}

StrandedCaptureRecovery::FinalizeOutcome StrandedCaptureRecovery::finalize(const QUuid &recordingId,
                                                                           const QString &filePath)
{
    std::optional<Recording> row;
    try {
        row = m_recordingRepository->fetch(recordingId);
    } catch (const std::exception &) {
        // Counted as a missing row.
    }
    const QDateTime now = m_now();
    const QDateTime deadline =
        (row ? row->startedAt : now).addMSecs(static_cast<qint64>(m_audioLifetime * 1000.0));
    if (deadline <= now) {
        discardStranded(recordingId, filePath);
        return FinalizeOutcome::discarded();
    }

    const auto strand = [&] {
        schedule(recordingId, deadline, [this, recordingId, filePath] { discardStranded(recordingId, filePath); });
        return FinalizeOutcome::stranded(deadline);
    };

    FileStorageManager::StoredFile stored;
    try {
        stored = m_fileStorageManager->storeRecording(filePath, recordingId);
    } catch (const std::exception &error) {
        qCCritical(lcStrandedCaptureRecovery).noquote() << QStringLiteral("Failed to store recording %1: %2")
                                                               .arg(Uuid::toUpperText(recordingId),
                                                                    SafeErrorDescription::describe(error));
        return strand();
    }

    try {
        std::optional<Recording> current = m_recordingRepository->fetch(recordingId);
        if (!current) {
            m_fileStorageManager->deleteAttachmentFile(stored.relativePath);
            discardInflightFile(recordingId, filePath);
            return FinalizeOutcome::discarded();
        }
        current->storagePath = stored.relativePath;
        current->fileSizeBytes = stored.size;
        if (!current->endedAt)
            current->endedAt = m_now();
        current->status = RecordingStatus::pendingTranscription;
        m_recordingRepository->save(*current);
    } catch (const std::exception &error) {
        qCCritical(lcStrandedCaptureRecovery).noquote() << QStringLiteral("Failed to record stored recording %1: %2")
                                                               .arg(Uuid::toUpperText(recordingId),
                                                                    SafeErrorDescription::describe(error));
        m_fileStorageManager->deleteAttachmentFile(stored.relativePath);
        return strand();
    }
    discardInflightFile(recordingId, filePath);
    return FinalizeOutcome::finalized();
}

void StrandedCaptureRecovery::discardStranded(const QUuid &recordingId, const QString &filePath)
{
    if (!m_provenance->entries().contains(recordingId) && !fileExists(filePath))
        return;
    if (!discardInflightFile(recordingId, filePath))
        return;
    try {
        m_recordingRepository->discard(recordingId);
    } catch (const std::exception &) {
        // The row stays capturing; the next recovery handles it again.
    }
}

bool StrandedCaptureRecovery::discardInflightFile(const QUuid &recordingId, const QString &filePath)
{
    QFile::remove(filePath);
    if (fileExists(filePath)) {
        qCCritical(lcStrandedCaptureRecovery).noquote()
            << QStringLiteral("Could not delete in-flight audio for recording %1; retrying")
                   .arg(Uuid::toUpperText(recordingId));
        const QDateTime retryAt = m_now().addMSecs(static_cast<qint64>(m_retryDelay * 1000.0));
        schedule(recordingId, retryAt, [this, recordingId, filePath] {
            if (!discardInflightFile(recordingId, filePath))
                return;
            try {
                const std::optional<Recording> row = m_recordingRepository->fetch(recordingId);
                if (row && row->status == RecordingStatus::capturing)
                    m_recordingRepository->discard(recordingId);
            } catch (const std::exception &) {
                // A later recovery picks the row up again.
            }
        });
        return false;
    }
    m_provenance->remove(recordingId);
    return true;
}

QList<QUuid> StrandedCaptureRecovery::scheduledRetries() const
{
    QList<QUuid> ids;
    for (const auto &[id, timer] : m_scheduled)
        ids.append(id);
    return ids;
}

void StrandedCaptureRecovery::schedule(const QUuid &recordingId, const QDateTime &at, std::function<void()> action)
{
    if (auto it = m_scheduled.find(recordingId); it != m_scheduled.end()) {
        delete it->second;
        m_scheduled.erase(it);
    }
    const qint64 delay = std::max<qint64>(0, m_now().msecsTo(at));
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, recordingId, timer, action = std::move(action)] {
        if (auto it = m_scheduled.find(recordingId); it != m_scheduled.end() && it->second == timer)
            m_scheduled.erase(it);
        timer->deleteLater();
        action();
    });
    m_scheduled.emplace(recordingId, timer);
    // QTimer takes an int of milliseconds: a drop three days away fits (2^31 ms is about 24 days).
    timer->start(static_cast<int>(std::min<qint64>(delay, std::numeric_limits<int>::max())));
}

} // namespace mivra
