#include "Archive/ArchiveImportService.h"

#include "Archive/ArchiveChecksum.h"
#include "Archive/ArchiveChecksumStream.h"
#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveImportError.h"
#include "Archive/ArchiveImportQueue.h"
#include "Archive/ArchiveJson.h"
#include "Archive/ArchiveRecords.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Archive/ExportManifest.h"
#include "Archive/UUIDMap.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Files/SealedFile.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/FileError.h"
#include "Repositories/PatientBatchWriter.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace mivra {

namespace {

const QString patientsFolder = QStringLiteral("patients");
// A record file is read into memory whole; anything larger is no archive of ours.
constexpr qint64 maxRecordBytes = qint64(128) << 20;
constexpr qint64 readBufferSize = qint64(256) << 10;

// Beside the files' folders, so that a restored file takes its place with a rename.
QString incomingRoot(const FileStorageManager &files)
{
    return QDir(files.baseURL()).filePath(QStringLiteral(".archive-import"));
}

// Kept from the start of an import until it ends with a result or an error the doctor sees: one
// found at start-up tells of an import the application quit (or was killed) in the middle of.
QString runningRecordPath(const FileStorageManager &files)
{
    return QDir(files.baseURL()).filePath(QStringLiteral(".archive-import-running"));
}

void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested())
        throw ArchiveImportError(ArchiveImportError::Case::interrupted);
}

[[noreturn]] void invalidStructure()
{
    throw ArchiveImportError(ArchiveImportError::Case::invalidArchiveStructure);
}

// The files came in an order the checksum cannot be taken in (an archive written before entries
// were streamed in the checksum's order, which readers still accept): the import starts again
// from an extracted copy.
struct EntriesOutOfOrder : std::exception {
};

// The writer gave up: the reading thread unwinds.
struct ReadingCancelled : std::exception {
};

// How far the reading thread may run ahead of the writer: finished folders waiting, and their
// records' bytes (kept decoded in memory).
constexpr std::size_t maxQueuedFolders = 64;
constexpr qint64 maxQueuedRecordBytes = qint64(8) << 20;

QString missingFromArchive(const QString &what, const QString &whose)
{
    //: Import: a file the archive should hold but does not; %1 the file, %2 "patient <name>" or "recording without patient"
    return QCoreApplication::translate("Mivra", "%1 (%2): file missing from archive").arg(what, whose);
}

QString patientLabel(const QString &name)
{
    //: Import: whose file is missing, %1 the patient's name
    return QCoreApplication::translate("Mivra", "patient %1").arg(name);
}

// Where a patient folder keeps its records (read into memory) and its files (sealed as they
// arrive): "patient.json", "clinical-timelines/timelines.json", "recordings/recordings.json" and
// the audio beside it, and per visit "visit.json", "attachments/attachments.json" and the files
// beside it, "revisions/revisions.json".
bool isPatientRecord(const QStringList &parts)
{
    switch (parts.size()) {
    case 1:
        return parts[0] == QLatin1String("patient.json");
    case 2:
        return (parts[0] == QLatin1String("clinical-timelines") && parts[1] == QLatin1String("timelines.json"))
               || (parts[0] == QLatin1String("recordings") && parts[1] == QLatin1String("recordings.json"));
    case 3:
        return parts[0] == QLatin1String("visits") && parts[2] == QLatin1String("visit.json");
    case 4:
        return parts[0] == QLatin1String("visits")
               && ((parts[2] == QLatin1String("attachments") && parts[3] == QLatin1String("attachments.json"))
                   || (parts[2] == QLatin1String("revisions") && parts[3] == QLatin1String("revisions.json")));
    default:
        return false;
    }
}

bool isPatientFile(const QStringList &parts)
{
    return (parts.size() == 2 && parts[0] == QLatin1String("recordings"))
           || (parts.size() == 4 && parts[0] == QLatin1String("visits") && parts[2] == QLatin1String("attachments"));
}

// The practice's records and files, beside "patients".
bool isPracticeRecord(const QString &relative)
{
    static const QSet<QString> records = {
        QStringLiteral("provider-profile.json"),           QStringLiteral("custom-timeline-templates.json"),
        QStringLiteral("claim-reports.json"),              QStringLiteral("insurance-invoices/invoices.json"),
        QStringLiteral("action-items/action-items.json"), QStringLiteral("recordings/recordings.json")};
    return records.contains(relative);
}

bool isPracticeFile(const QStringList &parts)
{
    return parts.size() == 2
           && (parts[0] == QLatin1String("insurance-invoices") || parts[0] == QLatin1String("recordings"));
}

// A file the archive brought, sealed under the store's key in the import's incoming folder.
struct IncomingFile {
    QString path;
    qint64 sealedSize = 0;
};

// A record file, decoded on the reading thread; a record that does not decode fails where the
// writer uses it, as it would have failed there.
struct DecodedRecord {
    QJsonValue value;
    std::exception_ptr error;
};

// What the archive brought for one folder, a patient's or the practice's, by path relative to it.
// The files no record took are removed with it.
struct FolderContent {
    QHash<QString, DecodedRecord> records;
    QHash<QString, IncomingFile> files;
    // The records' bytes, what the folder holds in memory.
    qint64 recordBytes = 0;

    FolderContent() = default;
    FolderContent(FolderContent &&other) noexcept
        : records(std::exchange(other.records, {}))
        , files(std::exchange(other.files, {}))
        , recordBytes(std::exchange(other.recordBytes, 0))
    {
    }
    FolderContent &operator=(FolderContent &&other) noexcept
    {
        if (this != &other) {
            clear();
            records = std::exchange(other.records, {});
            files = std::exchange(other.files, {});
            recordBytes = std::exchange(other.recordBytes, 0);
        }
        return *this;
    }
    ~FolderContent() { clear(); }

    void addRecord(const QString &relative, const QByteArray &bytes)
    {
        DecodedRecord record;
        try {
            record.value = ArchiveJson::decode(bytes);
        } catch (const std::exception &) {
            record.error = std::current_exception();
        }
        records.insert(relative, std::move(record));
        recordBytes += bytes.size();
    }

    std::optional<QJsonValue> record(const QString &relative) const
    {
        const auto it = records.constFind(relative);
        if (it == records.cend())
            return std::nullopt;
        if (it->error)
            std::rethrow_exception(it->error);
        return it->value;
    }

    // The names of the "visits/<name>" folders, in name order.
    QStringList visitNames() const
    {
        QSet<QString> names;
        auto collect = [&](const QString &relative) {
            const QStringList parts = relative.split(QLatin1Char('/'));
            if (parts.size() >= 3 && parts[0] == QLatin1String("visits"))
                names.insert(parts[1]);
        };
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            collect(it.key());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            collect(it.key());
        QStringList out(names.begin(), names.end());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The record's file in the folder, taken out of the content: only one plain name inside
    // `folder`; a name that would reach elsewhere counts as missing.
    std::optional<IncomingFile> take(const QString &folder, const std::optional<QString> &exportFilename)
    {
        if (!exportFilename)
            return std::nullopt;
        const QString &name = *exportFilename;
        if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")
            || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
            return std::nullopt;
        const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
        for (const QString &candidate : {name, name.normalized(QString::NormalizationForm_C)}) {
            const auto it = files.find(prefix + candidate);
            if (it != files.end()) {
                IncomingFile file = *it;
                files.erase(it);
                return file;
            }
        }
        return std::nullopt;
    }

    // Drops the records and removes the files no record took.
    void clear()
    {
        for (const IncomingFile &file : std::as_const(files))
            QFile::remove(file.path);
        files.clear();
        records.clear();
        recordBytes = 0;
    }
};

// A patient's records turned into the app's types, still under the archive's identifiers.
struct PatientRecords {
    struct VisitRecords {
        QString folder; // "visits/<name>"
        Visit visit;
        QList<ExportAttachment> attachments;
        QList<VisitRevision> revisions;
    };
    Patient patient;
    QList<VisitRecords> visits;
    QList<ClinicalTimeline> timelines;
    QList<ExportRecording> recordings;

    static PatientRecords read(const FolderContent &folder)
    {
        using namespace ArchiveRecords;
        const auto patientJson = folder.record(QStringLiteral("patient.json"));
        if (!patientJson)
            invalidStructure();
        PatientRecords out;
        out.patient = importPatient(*patientJson);
        for (const QString &visitName : folder.visitNames()) {
            VisitRecords visit;
            visit.folder = QStringLiteral("visits/") + visitName;
            const auto visitJson = folder.record(visit.folder + QStringLiteral("/visit.json"));
            if (!visitJson)
                invalidStructure();
            visit.visit = importVisit(*visitJson);
            if (const auto list = folder.record(visit.folder + QStringLiteral("/attachments/attachments.json")))
                visit.attachments = importList(*list, importAttachment);
            if (const auto list = folder.record(visit.folder + QStringLiteral("/revisions/revisions.json")))
                visit.revisions = importList(*list, importRevision);
            out.visits.append(std::move(visit));
        }
        if (const auto list = folder.record(QStringLiteral("clinical-timelines/timelines.json")))
            out.timelines = importList(*list, importTimeline);
        if (const auto list = folder.record(QStringLiteral("recordings/recordings.json")))
            out.recordings = importList(*list, importRecording);
        return out;
    }
};

// What the reading side hands the writing side: one patient's folder, complete, or, last, the
// practice's folder with the manifest and the checksum once the whole archive has authenticated.
struct ReadFolder {
    QString patient; // null for the last
    FolderContent content;
    // A patient's records, converted on the reading side; or why they could not be.
    std::optional<PatientRecords> records;
    std::exception_ptr recordsError;
    std::optional<QByteArray> manifest;
    bool sawPatients = false;
    QString checksum;
};

// The reading side of an import: takes the archive's entries in order, checksums them, decodes
// the record files and seals the other files into the incoming folder, and hands each patient's
// folder on as soon as the next entry leaves it. Touches neither the database nor the store's
// folders, so it can run beside the writer.
class EntryReader
{
public:
    using Deliver = std::function<void(ReadFolder &&)>;

    EntryReader(const FileStorageManager &files, const ArchiveStagingFolder &incoming, Deliver deliver)
        : m_files(files)
        , m_incoming(incoming)
        , m_deliver(std::move(deliver))
    {
    }

    void folder(const QString &relative)
    {
        if (relative == patientsFolder || relative.startsWith(patientsFolder + QLatin1Char('/')))
            m_sawPatients = true;
    }

    void file(const QString &relative, qint64 size, const ArchiveEncryption::ReadData &read)
    {
        // Hidden names are no part of the practice: read past.
        if (!ArchiveChecksumStream::counts(relative))
            return;
        if (relative == ExportManifest::fileName()) {
            if (m_manifest)
                invalidStructure();
            finishPatient();
            m_manifest = readRecord(size, read, false);
            return;
        }
        if (!m_checksum.beginFile(relative))
            throw EntriesOutOfOrder();

        if (relative.startsWith(patientsFolder + QLatin1Char('/'))) {
            m_sawPatients = true;
            const qsizetype start = patientsFolder.size() + 1;
            const qsizetype slash = relative.indexOf(QLatin1Char('/'), start);
            if (slash < 0) {
                finishPatient();
                skip(read);
                return;
            }
            const QString name = relative.mid(start, slash - start);
            // In the checksum's order a folder's files come together: another name means the
            // folder before it is complete.
            if (name != m_currentPatient) {
                finishPatient();
                m_currentPatient = name;
            }
            const QString inner = relative.mid(slash + 1);
            const QStringList parts = inner.split(QLatin1Char('/'));
            if (isPatientRecord(parts))
                m_patient.addRecord(inner, readRecord(size, read, true));
            else if (isPatientFile(parts))
                m_patient.files.insert(inner, sealIncoming(read));
            else
                skip(read);
            return;
        }
        finishPatient();
        if (isPracticeRecord(relative))
            m_practice.addRecord(relative, readRecord(size, read, true));
        else if (isPracticeFile(relative.split(QLatin1Char('/'))))
            m_practice.files.insert(relative, sealIncoming(read));
        else
            skip(read);
    }

    // Every entry is read and the archive authenticated: the practice's folder goes last.
    void end()
    {
        finishPatient();
        ReadFolder last;
        last.content = std::move(m_practice);
        last.manifest = std::move(m_manifest);
        last.sawPatients = m_sawPatients;
        last.checksum = m_checksum.finish();
        m_deliver(std::move(last));
    }

private:
    void finishPatient()
    {
        if (m_currentPatient.isNull())
            return;
        ReadFolder folder;
        folder.patient = std::exchange(m_currentPatient, QString());
        folder.content = std::move(m_patient);
        try {
            folder.records = PatientRecords::read(folder.content);
            // Converted: the decoded records are no longer needed, and go before the folder waits.
            folder.content.records.clear();
        } catch (const std::exception &) {
            folder.recordsError = std::current_exception();
        }
        m_deliver(std::move(folder));
    }

    QByteArray readRecord(qint64 size, const ArchiveEncryption::ReadData &read, bool counted)
    {
        if (size > maxRecordBytes)
            invalidStructure();
        QByteArray bytes(size, Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = read(bytes.data() + done, size - done);
            if (got == 0)
                break;
            done += got;
        }
        bytes.truncate(done);
        if (counted)
            m_checksum.update(bytes.constData(), bytes.size());
        return bytes;
    }

    IncomingFile sealIncoming(const ArchiveEncryption::ReadData &read)
    {
        const QString name = QString::number(m_incomingCount++);
        const auto writer = m_files.encryptedWriter(m_incoming.path(), name);
        for (;;) {
            const qint64 got = read(m_buffer.data(), m_buffer.size());
            if (got == 0)
                break;
            m_checksum.update(m_buffer.constData(), got);
            writer->write(m_buffer.constData(), got);
        }
        // Synced all at once before the import commits.
        return {m_incoming.filePath(name), writer->commit(false)};
    }

    void skip(const ArchiveEncryption::ReadData &read)
    {
        for (;;) {
            const qint64 got = read(m_buffer.data(), m_buffer.size());
            if (got == 0)
                break;
            m_checksum.update(m_buffer.constData(), got);
        }
    }

    const FileStorageManager &m_files;
    const ArchiveStagingFolder &m_incoming;
    Deliver m_deliver;
    ArchiveChecksumStream m_checksum;
    QByteArray m_buffer = QByteArray(readBufferSize, Qt::Uninitialized);
    qint64 m_incomingCount = 0;
    QString m_currentPatient;
    FolderContent m_patient;
    FolderContent m_practice;
    std::optional<QByteArray> m_manifest;
    bool m_sawPatients = false;
};

} // namespace

// One import: the archive's files handed over one by one in the checksum's order, each patient
// written as soon as its folder is complete, the practice data and the verdict once all is read.
struct ArchiveImportService::Run {
    const ArchiveImportService &service;
    const ProgressHandler &progress;
    const std::stop_token &stop;
    ArchiveStagingFolder incoming;
    PatientBatchWriter::Transaction *transaction = nullptr;
    UUIDMap map;
    ArchiveImportSummary summary;
    ArchiveImportProgress state;

    ExportManifest verifiedManifest;
    QHash<ArchiveContentGroup, qint64> cleared;

    // Files restored for the batch being built, removed again when that batch is not written.
    QStringList restoredAttachments;
    QStringList restoredInvoices;
    // Every file restored for a batch that was written: kept only once the import commits.
    QStringList writtenAttachments;
    QStringList writtenInvoices;
    bool committed = false;

    // The store's shared folders that were there before the import: only the ones it made are
    // removed again once empty.
    QSet<QString> foldersBefore;

    Run(const ArchiveImportService &s, const ProgressHandler &p, const std::stop_token &st)
        : service(s)
        , progress(p)
        , stop(st)
        , incoming(QStringLiteral("import"), incomingRoot(*s.m_files))
    {
        for (const QString &folder : sharedFolders()) {
            if (QFileInfo(folder).isDir())
                foldersBefore.insert(folder);
        }
    }

    ~Run()
    {
        removeRestoredFiles();
        if (!committed) {
            for (const QString &path : std::as_const(writtenAttachments))
                files().deleteAttachmentFile(path);
            for (const QString &path : std::as_const(writtenInvoices))
                files().deleteInsuranceInvoiceFile(path);
            removeFoldersLeftEmpty(writtenAttachments);
        }
    }

    const FileStorageManager &files() const { return *service.m_files; }

    void report()
    {
        if (progress)
            progress(state);
    }

    void removeRestoredFiles()
    {
        for (const QString &path : std::as_const(restoredAttachments))
            files().deleteAttachmentFile(path);
        for (const QString &path : std::as_const(restoredInvoices))
            files().deleteInsuranceInvoiceFile(path);
        removeFoldersLeftEmpty(restoredAttachments);
        restoredAttachments.clear();
        restoredInvoices.clear();
    }

    // "attachments", its "recordings" folder and "insurance-invoices".
    QStringList sharedFolders() const
    {
        const QString attachments = files().attachmentsDirectory();
        return {QDir(attachments).filePath(QStringLiteral("recordings")), attachments, files().insuranceInvoicesDirectory()};
    }

    // After removing restored files: the folders they were restored into (a visit's folder is
    // always new, named after its fresh identifier), then the shared ones this import made, each
    // only when nothing is left in it.
    void removeFoldersLeftEmpty(const QStringList &removedAttachments) const
    {
        QDir attachments(files().attachmentsDirectory());
        for (const QString &path : removedAttachments) {
            const QString folder = attachments.filePath(path.section(QLatin1Char('/'), 0, 0));
            if (!foldersBefore.contains(folder))
                QDir().rmdir(folder);
        }
        for (const QString &folder : sharedFolders()) {
            if (!foldersBefore.contains(folder))
                QDir().rmdir(folder);
        }
    }

    void keepRestoredFiles()
    {
        writtenAttachments += restoredAttachments;
        writtenInvoices += restoredInvoices;
        restoredAttachments.clear();
        restoredInvoices.clear();
    }

    // A folder the reader finished: a patient's, or last the practice's with the verdict.
    void write(ReadFolder &folder)
    {
        // Between two patients: nothing of a half-written one is left to undo.
        throwIfStopped(stop);
        if (folder.patient.isNull())
            finish(folder);
        else
            finishPatient(folder);
    }

    // --- One patient ---------------------------------------------------------------------------

    struct Outcome {
        QSet<QUuid> sources;
        qint64 filesRestored = 0;
        QStringList missing;
        QStringList dropped;
        ImportedProfileOutcome profile = ImportedProfileOutcome::none;
    };

    void finishPatient(ReadFolder &folder)
    {
        FolderContent &patient = folder.content;
        Outcome outcome;
        try {
            if (folder.recordsError)
                std::rethrow_exception(folder.recordsError);
            const PatientImportBatch batch = importPatient(*folder.records, patient, outcome);
            transaction->write(batch);
            map.markRestored(outcome.sources);
            ++summary.patientsImported;
            summary.visitsImported += batch.visits.size();
            summary.attachmentsImported += outcome.filesRestored;
            summary.attachmentsSkipped += outcome.missing;
            summary.droppedReferences += outcome.dropped;
            keepRestoredFiles();
        } catch (const std::exception &) {
            removeRestoredFiles();
            QString name = folder.patient;
            try {
                if (folder.records)
                    name = folder.records->patient.name;
                else if (const auto record = patient.record(QStringLiteral("patient.json")))
                    name = ArchiveRecords::importPatient(*record).name;
            } catch (const std::exception &) {
            }
            const std::exception_ptr error = std::current_exception();
            service.m_logger.error(AppLogger::appCategory(), QStringLiteral("Import: a patient folder was skipped"), error);
            summary.skippedPatients.append({name, ArchiveImportError::describe(error)});
        }
        patient.clear();
        ++state.completedPatients;
        report();
    }

    // Puts the incoming file where the store keeps attachments of the visit; its relative path.
    QString restoreAttachment(const IncomingFile &file, const QString &archiveName, const QUuid &visitId)
    {
        const QString visitText = Uuid::toUpperText(visitId);
        const QString name = FileStorageManager::uniqueFileName(archiveName);
        files().moveSealedFile(file.path, QDir(files().attachmentsDirectory()).filePath(visitText), name);
        return visitText + QLatin1Char('/') + name;
    }

    // Audio of a recording by its state; the recording's storage and size are set.
    void restoreAudio(Recording &recording, const ExportRecording &exported, FolderContent &content, Outcome &outcome,
                      const QString &whose)
    {
        recording.storagePath.reset();
        recording.fileSizeBytes = exported.recording.fileSizeBytes;
        switch (exported.audioState) {
        case ExportRecordingAudioState::included:
            if (const auto file = content.take(QStringLiteral("recordings"), exported.exportFilename)) {
                try {
                    const auto stored =
                        files().moveSealedRecording(file->path, file->sealedSize, recording.id, *exported.exportFilename);
                    restoredAttachments.append(stored.relativePath);
                    recording.storagePath = stored.relativePath;
                    recording.fileSizeBytes = stored.size;
                    ++outcome.filesRestored;
                    return;
                } catch (const std::exception &) {
                    QFile::remove(file->path);
                }
            }
            //: Import: the audio of a recording whose file name is unknown
            outcome.missing.append(missingFromArchive(exported.exportFilename.value_or(QCoreApplication::translate("Mivra", "Recording audio")), whose));
            return;
        case ExportRecordingAudioState::missing:
            outcome.missing.append(missingFromArchive(QCoreApplication::translate("Mivra", "Recording audio"), whose));
            return;
        case ExportRecordingAudioState::leftOutByChoice:
            recording.fileSizeBytes = ~std::max<qint64>(exported.recording.fileSizeBytes, 0);
            return;
        case ExportRecordingAudioState::notAvailable:
            return;
        }
    }

    // A link to a target kind and identifier: kept only whole and resolved, else both cleared and
    // reported (`unknownTarget` for a target that was not restored, `label` for half a link).
    void resolveTarget(std::optional<TargetType> &type, std::optional<QUuid> &target, const QSet<QUuid> &localVisits,
                       const QString &label, const QString &unknownTarget, Outcome &outcome)
    {
        const auto sourceType = type;
        const auto sourceTarget = target;
        type.reset();
        target.reset();
        if (!sourceType && !sourceTarget)
            return;
        if (!sourceType || !sourceTarget) {
            outcome.dropped.append(label);
            return;
        }
        if (localVisits.contains(*sourceTarget)) {
            type = sourceType;
            target = map.mappedID(*sourceTarget);
        } else if (const auto restored = map.restoredID(*sourceTarget)) {
            type = sourceType;
            target = restored;
        } else {
            outcome.dropped.append(unknownTarget);
        }
    }

    void resolveRecordingTarget(Recording &recording, const QSet<QUuid> &localVisits, Outcome &outcome)
    {
        //: Import: a reference that was dropped
        const QString label = QCoreApplication::translate("Mivra", "Recording target");
        //: Import: a reference that was dropped
        const QString unknownVisit = QCoreApplication::translate("Mivra", "Recording target (visit)");
        resolveTarget(recording.targetType, recording.targetId, localVisits, label, unknownVisit, outcome);
    }

    PatientImportBatch importPatient(PatientRecords &records, FolderContent &patient, Outcome &outcome)
    {
        PatientImportBatch batch;
        batch.patient = records.patient;
        const QUuid sourcePatient = batch.patient.id;
        batch.patient.id = map.mappedID(sourcePatient);
        outcome.sources.insert(sourcePatient);
        const QString whose = patientLabel(batch.patient.name);
        QSet<QUuid> localVisits;

        for (PatientRecords::VisitRecords &read : records.visits) {
            Visit visit = read.visit;
            if (visit.patientId != sourcePatient)
                invalidStructure();
            const QUuid sourceVisit = visit.id;
            visit.id = map.mappedID(sourceVisit);
            visit.patientId = batch.patient.id;
            outcome.sources.insert(sourceVisit);
            localVisits.insert(sourceVisit);
            batch.visits.append(visit);

            const QString attachmentFolder = read.folder + QStringLiteral("/attachments");
            for (ExportAttachment &exported : read.attachments) {
                VisitAttachment &attachment = exported.attachment;
                if (attachment.visitId != sourceVisit || attachment.patientId != sourcePatient)
                    invalidStructure();
                const QUuid sourceId = attachment.id;
                attachment.id = map.mappedID(sourceId);
                attachment.visitId = visit.id;
                attachment.patientId = batch.patient.id;
                bool restored = false;
                if (const auto file = patient.take(attachmentFolder, exported.exportFilename)) {
                    try {
                        attachment.storagePath = restoreAttachment(*file, exported.exportFilename, visit.id);
                        attachment.fileSize = file->sealedSize;
                        restoredAttachments.append(attachment.storagePath);
                        restored = true;
                    } catch (const std::exception &) {
                        QFile::remove(file->path);
                    }
                }
                if (!restored) {
                    outcome.missing.append(missingFromArchive(attachment.filename, whose));
                    continue;
                }
                batch.attachments.append(attachment);
                outcome.sources.insert(sourceId);
                ++outcome.filesRestored;
            }
            for (VisitRevision revision : std::as_const(read.revisions)) {
                if (revision.visitId != sourceVisit)
                    invalidStructure();
                outcome.sources.insert(revision.id);
                revision.id = map.mappedID(revision.id);
                revision.visitId = visit.id;
                batch.revisions.append(revision);
            }
        }

        // The visit summary: the latest visit wins, the first listed on equal dates.
        batch.patient.visitCount = batch.visits.size();
        const Visit *latest = nullptr;
        const Visit *latestWithInsurer = nullptr;
        for (const Visit &visit : std::as_const(batch.visits)) {
            if (!latest || visit.date > latest->date)
                latest = &visit;
            if (visit.insurer && (!latestWithInsurer || visit.date > latestWithInsurer->date))
                latestWithInsurer = &visit;
        }
        if (latest) {
            batch.patient.lastVisitDate = latest->date;
            batch.patient.mostRecentVisitType = latest->visitType;
        }
        if (latestWithInsurer)
            batch.patient.mostRecentInsurer = latestWithInsurer->insurer;

        for (ClinicalTimeline timeline : std::as_const(records.timelines)) {
            if (timeline.patientId != sourcePatient)
                invalidStructure();
            outcome.sources.insert(timeline.id);
            timeline.id = map.mappedID(timeline.id);
            timeline.patientId = batch.patient.id;
            batch.timelines.append(timeline);
        }

        for (const ExportRecording &exported : std::as_const(records.recordings)) {
            if (exported.recording.patientId != sourcePatient)
                invalidStructure();
            Recording recording = exported.recording;
            recording.id = map.mappedID(exported.recording.id);
            recording.patientId = batch.patient.id;
            recording.deviceId = service.m_deviceId;
            recording.retryCount = 0;
            restoreAudio(recording, exported, patient, outcome, whose);
            resolveRecordingTarget(recording, localVisits, outcome);
            outcome.sources.insert(exported.recording.id);
            batch.recordings.append(recording);
        }
        return batch;
    }

    // --- The end of the archive ------------------------------------------------------------------

    // Everything is read: the manifest's version, the layout and the checksum decide whether the
    // import stands; then the practice data.
    void finish(ReadFolder &last)
    {
        const std::optional<QByteArray> &manifest = last.manifest;
        state.phase = ArchiveImportProgress::Phase::verifying;
        report();
        if (!manifest)
            throw FileError(FileError::Code::fileReadNoSuchFile);
        const QJsonValue manifestJson = ArchiveJson::decode(*manifest);
        const auto version = ExportManifest::formatVersionOf(manifestJson);
        if (!version)
            throw DecodingError(QStringLiteral("manifest without formatVersion"));
        if (*version != ExportManifest::currentFormatVersion)
            throw ArchiveImportError(ArchiveImportError::Case::unsupportedFormatVersion, *version);
        verifiedManifest = ExportManifest::fromJson(manifestJson);
        if (!last.sawPatients)
            invalidStructure();
        if (last.checksum != verifiedManifest.contentChecksum)
            throw ArchiveImportError(ArchiveImportError::Case::checksumMismatch);

        Outcome outcome;
        try {
            const PracticeImportBatch batch = importPracticeData(last.content, verifiedManifest.contentGroups, outcome);
            transaction->writePractice(batch);
            keepRestoredFiles();
            summary.attachmentsImported += outcome.filesRestored;
            summary.attachmentsSkipped += outcome.missing;
            summary.droppedReferences += outcome.dropped;
            summary.providerProfile = outcome.profile;
        } catch (const std::exception &error) {
            removeRestoredFiles();
            cleared.clear();
            service.m_logger.error(AppLogger::appCategory(), QStringLiteral("Practice-data import failed"), error);
            summary.practiceDataFailed = true;
        }
        summary.chosenOmissions = verifiedManifest.contentGroups.groupsLeftOutByChoice(cleared);
        throwIfStopped(stop);
        // The rows may refer to the restored files only once these are on disk.
        files().syncToDisk();
    }

    PracticeImportBatch importPracticeData(FolderContent &practice, const ArchiveContentSummary &groups,
                                           Outcome &outcome)
    {
        using namespace ArchiveRecords;
        const auto profileJson = practice.record(QStringLiteral("provider-profile.json"));
        const auto templatesJson = practice.record(QStringLiteral("custom-timeline-templates.json"));
        const auto reportsJson = practice.record(QStringLiteral("claim-reports.json"));
        const auto invoicesJson = practice.record(QStringLiteral("insurance-invoices/invoices.json"));
        const auto actionsJson = practice.record(QStringLiteral("action-items/action-items.json"));
        const auto recordingsJson = practice.record(QStringLiteral("recordings/recordings.json"));

        std::optional<ProviderProfile> profile;
        if (profileJson)
            profile = importProviderProfile(*profileJson);
        const auto templates = templatesJson ? importList(*templatesJson, importTemplate) : QList<CustomTimelineTemplate>();
        const auto reports = reportsJson ? importList(*reportsJson, importClaimReport) : QList<ClaimReport>();
        const auto invoices = invoicesJson ? importList(*invoicesJson, importInvoice) : QList<ExportInsuranceInvoice>();
        const auto actions = actionsJson ? importList(*actionsJson, importActionItem) : QList<ActionItem>();
        const auto recordings = recordingsJson ? importList(*recordingsJson, importRecording) : QList<ExportRecording>();

        PracticeImportBatch batch;
        if (profile) {
            outcome.sources.insert(profile->id);
            profile->id = map.mappedID(profile->id);
            outcome.profile = ImportedProfileOutcome::restored;
            // The newest row is the practice's profile. The doctor's own stays so: the archive's
            // goes into the history just behind it, never over it (an old backup would otherwise
            // bring back an old fiscal sequence, signature and stamp).
            if (const auto current = service.m_profiles->fetch()) {
                outcome.profile = ImportedProfileOutcome::keptCurrent;
                if (current->updatedAt.isValid() && !(profile->updatedAt < current->updatedAt))
                    profile->updatedAt = current->updatedAt.addMSecs(-1);
            }
            batch.providerProfile = profile;
        }
        for (CustomTimelineTemplate item : templates) {
            outcome.sources.insert(item.id);
            item.id = map.mappedID(item.id);
            batch.customTimelineTemplates.append(item);
        }
        QSet<QUuid> archiveReports;
        for (ClaimReport report : reports) {
            archiveReports.insert(report.id);
            outcome.sources.insert(report.id);
            report.id = map.mappedID(report.id);
            batch.claimReports.append(report);
        }
        const bool reportsLeftOut =
            groups.summary(ArchiveContentGroup::insuranceReports).state == ArchiveContentState::leftOutByChoice;
        auto resolve = [&](std::optional<QUuid> &link, const QString &label) {
            if (!link)
                return;
            link = map.restoredID(*link);
            if (!link)
                outcome.dropped.append(label);
        };
        for (ExportInsuranceInvoice exported : invoices) {
            InsuranceInvoice &invoice = exported.invoice;
            bool restored = false;
            if (const auto file = practice.take(QStringLiteral("insurance-invoices"), exported.exportFilename)) {
                try {
                    const QString name = FileStorageManager::uniqueFileName(exported.exportFilename);
                    files().moveSealedFile(file->path, files().insuranceInvoicesDirectory(), name);
                    invoice.fileSize = file->sealedSize;
                    invoice.storagePath = name;
                    restoredInvoices.append(name);
                    restored = true;
                } catch (const std::exception &) {
                    QFile::remove(file->path);
                }
            }
            if (!restored) {
                //: Import: an invoice file the archive should hold but does not; %1 its file name
                outcome.missing.append(QCoreApplication::translate("Mivra", "%1: file missing from archive").arg(invoice.filename));
                continue;
            }
            //: Import: a reference that was dropped
            resolve(invoice.linkedPatientId, QCoreApplication::translate("Mivra", "Insurance invoice patient"));
            //: Import: a reference that was dropped
            resolve(invoice.linkedVisitId, QCoreApplication::translate("Mivra", "Insurance invoice visit"));
            if (invoice.claimReportId) {
                if (archiveReports.contains(*invoice.claimReportId)) {
                    invoice.claimReportId = map.mappedID(*invoice.claimReportId);
                } else {
                    invoice.claimReportId.reset();
                    if (reportsLeftOut)
                        ++cleared[ArchiveContentGroup::insuranceReports];
                    else
                        //: Import: a reference that was dropped
                        outcome.dropped.append(QCoreApplication::translate("Mivra", "Insurance invoice claim report"));
                }
            }
            outcome.sources.insert(invoice.id);
            invoice.id = map.mappedID(invoice.id);
            batch.insuranceInvoices.append(invoice);
            ++outcome.filesRestored;
        }
        for (const ExportRecording &exported : recordings) {
            Recording recording = exported.recording;
            recording.id = map.mappedID(exported.recording.id);
            recording.deviceId = service.m_deviceId;
            recording.retryCount = 0;
            //: Import: whose file is missing, for a recording that belongs to no patient
            restoreAudio(recording, exported, practice, outcome,
                         QCoreApplication::translate("Mivra", "recording without patient"));
            //: Import: a reference that was dropped
            resolve(recording.patientId, QCoreApplication::translate("Mivra", "Recording patient"));
            resolveRecordingTarget(recording, {}, outcome);
            outcome.sources.insert(exported.recording.id);
            batch.recordings.append(recording);
        }
        for (ActionItem item : actions) {
            outcome.sources.insert(item.id);
            item.id = map.mappedID(item.id);
            //: Import: a reference that was dropped
            resolve(item.patientId, QCoreApplication::translate("Mivra", "Action item patient"));
            //: Import: a reference that was dropped
            resolve(item.visitId, QCoreApplication::translate("Mivra", "Action item visit"));
            //: Import: a reference that was dropped
            const QString label = QCoreApplication::translate("Mivra", "Action item target");
            //: Import: a reference that was dropped
            const QString unknownVisit = QCoreApplication::translate("Mivra", "Action item target (visit)");
            resolveTarget(item.targetType, item.targetId, {}, label, unknownVisit, outcome);
            batch.actionItems.append(item);
        }
        return batch;
    }
};

ArchiveImportService::ArchiveImportService(std::shared_ptr<PatientBatchWriter> writer,
                                           std::shared_ptr<const FileStorageManager> files,
                                           std::shared_ptr<ProviderProfileRepository> profiles, AppLogger &logger,
                                           QUuid deviceId, QString stagingRoot)
    : m_writer(std::move(writer))
    , m_files(std::move(files))
    , m_profiles(std::move(profiles))
    , m_logger(logger)
    , m_deviceId(deviceId)
    , m_stagingRoot(std::move(stagingRoot))
{
}

bool ArchiveImportService::isEncryptedArchive(const QString &path)
{
    return ArchiveEncryption::isEncryptedArchive(path);
}

bool ArchiveImportService::purgeLeftovers(const FileStorageManager &files)
{
    ArchiveStagingFolder::purgeStale(incomingRoot(files));
    return QFile::remove(runningRecordPath(files));
}

ArchiveImportSummary ArchiveImportService::importStreamed(const QString &archive, const QByteArray &key,
                                                          const ProgressHandler &progress, const std::stop_token &stop) const
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Code::fileReadNoSuchFile);
    const qint64 total = file.size();
    Run run(*this, progress, stop);
    run.report();
    m_writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        run.transaction = &transaction;
        run.state.phase = ArchiveImportProgress::Phase::importing;
        run.state.totalBytes = total;

        // Reading, unsealing, checksumming, decoding and sealing files on a thread of its own,
        // beside the database work here; the last folder comes only once the whole archive has
        // authenticated, so the verdict still waits for it.
        ArchiveImportQueue<ReadFolder> queue(maxQueuedFolders, maxQueuedRecordBytes);
        std::atomic<qint64> bytesRead = 0;
        std::thread reader([&] {
            try {
                EntryReader entries(*m_files, run.incoming, [&](ReadFolder &&folder) {
                    const qint64 weight = folder.content.recordBytes;
                    if (!queue.push(std::move(folder), weight))
                        throw ReadingCancelled();
                });
                const auto onEntry = [&](const ArchiveEncryption::Entry &entry, const ArchiveEncryption::ReadData &read) {
                    const QString relative = QString::fromUtf8(entry.names.join('/'));
                    if (entry.folder)
                        entries.folder(relative);
                    else
                        entries.file(relative, entry.size, read);
                };
                // The restored files go to the store's volume: the entries' sizes are weighed against it.
                ArchiveEncryption::readEntries(file, key, run.incoming.path(), onEntry, {}, [&](qint64 done) {
                    bytesRead = done;
                    // A large file being sealed is not waited for.
                    throwIfStopped(stop);
                });
                entries.end();
                queue.close();
            } catch (...) {
                queue.fail(std::current_exception());
            }
        });
        // However the writing ends, the reader stops and is gone before the incoming folder is.
        const auto stopReader = qScopeGuard([&] {
            queue.cancel();
            reader.join();
        });
        while (auto folder = queue.pop()) {
            // Reported as each patient is written.
            run.state.bytesRead = bytesRead;
            run.write(*folder);
        }
    });
    run.committed = true;
    return run.summary;
}

ArchiveImportSummary ArchiveImportService::importExtracted(const QString &archive, const QByteArray &key,
                                                           const ProgressHandler &progress, const std::stop_token &stop) const
{
    ArchiveStagingFolder staging(QStringLiteral("import"), m_stagingRoot);
    const QString root = staging.filePath(QStringLiteral("content"));
    if (!QDir().mkdir(root))
        throw FileError(FileError::Code::fileWriteUnknown);
    Run run(*this, progress, stop);
    run.report();
    ArchiveEncryption::readEncryptedArchive(archive, root, key);
    throwIfStopped(stop);
    const std::vector<QByteArray> order = ArchiveChecksum::checksumOrder(root, {});
    m_writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        run.transaction = &transaction;
        run.state.phase = ArchiveImportProgress::Phase::importing;
        run.report();
        EntryReader entries(*m_files, run.incoming, [&](ReadFolder &&folder) { run.write(folder); });
        if (QFileInfo(QDir(root).filePath(patientsFolder)).isDir())
            entries.folder(patientsFolder);
        for (const QByteArray &path : order) {
            throwIfStopped(stop);
            QFile input(QDir(root).filePath(QString::fromUtf8(path)));
            if (!input.open(QIODevice::ReadOnly))
                throw FileError(FileError::Code::fileReadUnknown);
            entries.file(QString::fromUtf8(path), input.size(), [&](char *to, qint64 max) {
                const qint64 got = input.read(to, max);
                if (got < 0)
                    throw FileError(FileError::Code::fileReadUnknown);
                return got;
            });
        }
        entries.end();
    });
    run.committed = true;
    return run.summary;
}

ArchiveImportSummary ArchiveImportService::importArchive(const QString &archive, const QByteArray &key,
                                                         const ProgressHandler &progress, std::stop_token stop) const
{
    if (!isEncryptedArchive(archive))
        throw ArchiveImportError(ArchiveImportError::Case::archiveNotEncrypted);
    // Left in place when the run is stopped, so the next start tells the doctor.
    const QString record = runningRecordPath(*m_files);
    QDir().mkpath(m_files->baseURL());
    if (!QFile(record).open(QIODevice::WriteOnly))
        m_logger.warning(AppLogger::appCategory(), QStringLiteral("Import: the note of a running import could not be written"));
    bool interrupted = false;
    const auto removeRecord = qScopeGuard([&] {
        if (!interrupted)
            QFile::remove(record);
    });
    // The incoming folder's parent goes too once the run's own folder is gone: the store keeps no
    // empty folder of an import, whether it stood or not.
    const auto removeIncomingRoot = qScopeGuard([this] { QDir().rmdir(incomingRoot(*m_files)); });
    ArchiveImportSummary summary;
    try {
        try {
            summary = importStreamed(archive, key, progress, stop);
        } catch (const EntriesOutOfOrder &) {
            m_logger.info(AppLogger::appCategory(), QStringLiteral("Import: the archive's files are not in checksum order; extracting it first"));
            summary = importExtracted(archive, key, progress, stop);
        }
    } catch (const ArchiveImportError &error) {
        interrupted = error.errorCase() == ArchiveImportError::Case::interrupted;
        m_logger.error(AppLogger::appCategory(),
                       interrupted ? QStringLiteral("Archive import stopped: the application is quitting")
                                   : QStringLiteral("Archive import failed"),
                       error);
        throw;
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Archive import failed"), error);
        throw;
    }
    // Committed: gone at once, not after the lines below.
    QFile::remove(record);

    // Counts only: the messages name patients and files, which the doctor sees and the log never holds.
    if (!summary.attachmentsSkipped.isEmpty())
        m_logger.warning(AppLogger::appCategory(), QStringLiteral("Import: %1 attachment(s)/recording(s) missing from archive")
                                          .arg(summary.attachmentsSkipped.size()));
    if (!summary.droppedReferences.isEmpty())
        m_logger.warning(AppLogger::appCategory(), QStringLiteral("Import: %1 reference(s) dropped because their targets were not restored")
                                          .arg(summary.droppedReferences.size()));
    if (!summary.chosenOmissions.isEmpty()) {
        QStringList parts;
        for (const ArchiveChosenOmission &omission : std::as_const(summary.chosenOmissions))
            parts.append(QStringLiteral("%1: %2, %3 reference(s) cleared")
                             .arg(toText(omission.group))
                             .arg(omission.itemCount)
                             .arg(omission.clearedReferenceCount));
        m_logger.info(AppLogger::appCategory(), QStringLiteral("Import: content left out when backup was made: ") + parts.join(QStringLiteral("; ")));
    }
    m_logger.info(AppLogger::appCategory(), QStringLiteral("Import completed: patients=%1 skipped=%2 files=%3")
                                   .arg(summary.patientsImported)
                                   .arg(summary.patientsSkipped())
                                   .arg(summary.attachmentsImported));
    if (progress) {
        ArchiveImportProgress done;
        done.phase = ArchiveImportProgress::Phase::done;
        done.completedPatients = summary.patientsImported + summary.patientsSkipped();
        done.totalPatients = done.completedPatients;
        progress(done);
    }
    return summary;
}

} // namespace mivra
