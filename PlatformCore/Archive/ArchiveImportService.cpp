#include "Archive/ArchiveImportService.h"

#include "Archive/ArchiveChecksum.h"
#include "Archive/ArchiveChecksumStream.h"
#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveImportError.h"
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

#include <algorithm>
#include <exception>

namespace mivra {

namespace {

const QString logCategory = QStringLiteral("app");
const QString manifestName = QStringLiteral("manifest.json");
const QString patientsFolder = QStringLiteral("patients");
// A record file is read into memory whole; anything larger is no archive of ours.
constexpr qint64 maxRecordBytes = qint64(128) << 20;
constexpr qint64 readBufferSize = qint64(256) << 10;

// Beside the files' folders, so that a restored file takes its place with a rename.
QString incomingRoot(const FileStorageManager &files)
{
    return QDir(files.baseURL()).filePath(QStringLiteral(".archive-import"));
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

// What the archive brought for one folder, a patient's or the practice's, by path relative to it.
struct FolderContent {
    QHash<QString, QByteArray> records;
    QHash<QString, IncomingFile> files;

    std::optional<QJsonValue> record(const QString &relative) const
    {
        const auto it = records.constFind(relative);
        if (it == records.cend())
            return std::nullopt;
        return ArchiveJson::decode(*it);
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
    }
};

} // namespace

// One import: the archive's files handed over one by one in the checksum's order, each patient
// written as soon as its folder is complete, the practice data and the verdict once all is read.
struct ArchiveImportService::Run {
    const ArchiveImportService &service;
    const ProgressHandler &progress;
    ArchiveStagingFolder incoming;
    PatientBatchWriter::Transaction *transaction = nullptr;
    UUIDMap map;
    ArchiveChecksumStream checksum;
    ArchiveImportSummary summary;
    ArchiveImportProgress state;
    QByteArray buffer = QByteArray(readBufferSize, Qt::Uninitialized);
    qint64 incomingCount = 0;

    QString currentPatient;
    FolderContent patient;
    FolderContent practice;
    std::optional<QByteArray> manifest;
    bool sawPatients = false;
    ExportManifest verifiedManifest;
    QHash<ArchiveContentGroup, qint64> cleared;

    // Files restored for the batch being built, removed again when that batch is not written.
    QStringList restoredAttachments;
    QStringList restoredInvoices;
    // Every file restored for a batch that was written: kept only once the import commits.
    QStringList writtenAttachments;
    QStringList writtenInvoices;
    bool committed = false;

    Run(const ArchiveImportService &s, const ProgressHandler &p)
        : service(s)
        , progress(p)
        , incoming(QStringLiteral("import"), incomingRoot(*s.m_files))
    {
    }

    ~Run()
    {
        patient.clear();
        practice.clear();
        removeRestoredFiles();
        if (!committed) {
            for (const QString &path : std::as_const(writtenAttachments))
                files().deleteAttachmentFile(path);
            for (const QString &path : std::as_const(writtenInvoices))
                files().deleteInsuranceInvoiceFile(path);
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
        restoredAttachments.clear();
        restoredInvoices.clear();
    }

    void keepRestoredFiles()
    {
        writtenAttachments += restoredAttachments;
        writtenInvoices += restoredInvoices;
        restoredAttachments.clear();
        restoredInvoices.clear();
    }

    // --- The entries -------------------------------------------------------------------------

    void folder(const QString &relative)
    {
        if (relative == patientsFolder || relative.startsWith(patientsFolder + QLatin1Char('/')))
            sawPatients = true;
    }

    void file(const QString &relative, qint64 size, const ArchiveEncryption::ReadData &read)
    {
        // Hidden names are no part of the practice: read past.
        if (!ArchiveChecksumStream::counts(relative))
            return;
        if (relative == manifestName) {
            if (manifest)
                invalidStructure();
            finishPatient();
            manifest = readRecord(size, read, false);
            return;
        }
        if (!checksum.beginFile(relative))
            throw EntriesOutOfOrder();

        if (relative.startsWith(patientsFolder + QLatin1Char('/'))) {
            sawPatients = true;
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
            if (name != currentPatient) {
                finishPatient();
                currentPatient = name;
            }
            const QString inner = relative.mid(slash + 1);
            const QStringList parts = inner.split(QLatin1Char('/'));
            if (isPatientRecord(parts))
                patient.records.insert(inner, readRecord(size, read, true));
            else if (isPatientFile(parts))
                patient.files.insert(inner, sealIncoming(read));
            else
                skip(read);
            return;
        }
        finishPatient();
        if (isPracticeRecord(relative))
            practice.records.insert(relative, readRecord(size, read, true));
        else if (isPracticeFile(relative.split(QLatin1Char('/'))))
            practice.files.insert(relative, sealIncoming(read));
        else
            skip(read);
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
            checksum.update(bytes.constData(), bytes.size());
        return bytes;
    }

    IncomingFile sealIncoming(const ArchiveEncryption::ReadData &read)
    {
        const QString name = QString::number(incomingCount++);
        const auto writer = files().encryptedWriter(incoming.path(), name);
        for (;;) {
            const qint64 got = read(buffer.data(), buffer.size());
            if (got == 0)
                break;
            checksum.update(buffer.constData(), got);
            writer->write(buffer.constData(), got);
        }
        // Synced all at once before the import commits.
        return {incoming.filePath(name), writer->commit(false)};
    }

    void skip(const ArchiveEncryption::ReadData &read)
    {
        for (;;) {
            const qint64 got = read(buffer.data(), buffer.size());
            if (got == 0)
                break;
            checksum.update(buffer.constData(), got);
        }
    }

    // --- One patient ---------------------------------------------------------------------------

    struct Outcome {
        QSet<QUuid> sources;
        qint64 filesRestored = 0;
        QStringList missing;
        QStringList dropped;
    };

    void finishPatient()
    {
        if (currentPatient.isNull())
            return;
        Outcome outcome;
        try {
            const PatientImportBatch batch = importPatient(outcome);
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
            QString name = currentPatient;
            try {
                if (const auto record = patient.record(QStringLiteral("patient.json")))
                    name = ArchiveRecords::importPatient(*record).name;
            } catch (const std::exception &) {
            }
            const std::exception_ptr error = std::current_exception();
            service.m_logger.error(logCategory, QStringLiteral("Import: a patient folder was skipped"), error);
            summary.skippedPatients.append({name, ArchiveImportError::describe(error)});
        }
        patient.clear();
        currentPatient = QString();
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

    void resolveRecordingTarget(Recording &recording, const QSet<QUuid> &localVisits, Outcome &outcome)
    {
        const auto type = recording.targetType;
        const auto target = recording.targetId;
        recording.targetType.reset();
        recording.targetId.reset();
        if (!type && !target)
            return;
        if (!type || !target) {
            //: Import: a reference that was dropped
            outcome.dropped.append(QCoreApplication::translate("Mivra", "Recording target"));
            return;
        }
        if (localVisits.contains(*target)) {
            recording.targetType = type;
            recording.targetId = map.mappedID(*target);
        } else if (const auto restored = map.restoredID(*target)) {
            recording.targetType = type;
            recording.targetId = restored;
        } else {
            //: Import: a reference that was dropped
            outcome.dropped.append(QCoreApplication::translate("Mivra", "Recording target (visit)"));
        }
    }

    PatientImportBatch importPatient(Outcome &outcome)
    {
        const auto patientJson = patient.record(QStringLiteral("patient.json"));
        if (!patientJson)
            invalidStructure();
        PatientImportBatch batch;
        batch.patient = ArchiveRecords::importPatient(*patientJson);
        const QUuid sourcePatient = batch.patient.id;
        batch.patient.id = map.mappedID(sourcePatient);
        outcome.sources.insert(sourcePatient);
        const QString whose = patientLabel(batch.patient.name);
        QSet<QUuid> localVisits;

        for (const QString &visitName : patient.visitNames()) {
            const QString visitFolder = QStringLiteral("visits/") + visitName;
            const auto visitJson = patient.record(visitFolder + QStringLiteral("/visit.json"));
            if (!visitJson)
                invalidStructure();
            Visit visit = ArchiveRecords::importVisit(*visitJson);
            if (visit.patientId != sourcePatient)
                invalidStructure();
            const QUuid sourceVisit = visit.id;
            visit.id = map.mappedID(sourceVisit);
            visit.patientId = batch.patient.id;
            outcome.sources.insert(sourceVisit);
            localVisits.insert(sourceVisit);
            batch.visits.append(visit);

            const QString attachmentFolder = visitFolder + QStringLiteral("/attachments");
            if (const auto list = patient.record(attachmentFolder + QStringLiteral("/attachments.json"))) {
                for (ExportAttachment exported : ArchiveRecords::importList(*list, ArchiveRecords::importAttachment)) {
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
            }
            if (const auto list = patient.record(visitFolder + QStringLiteral("/revisions/revisions.json"))) {
                for (VisitRevision revision : ArchiveRecords::importList(*list, ArchiveRecords::importRevision)) {
                    if (revision.visitId != sourceVisit)
                        invalidStructure();
                    outcome.sources.insert(revision.id);
                    revision.id = map.mappedID(revision.id);
                    revision.visitId = visit.id;
                    batch.revisions.append(revision);
                }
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

        if (const auto list = patient.record(QStringLiteral("clinical-timelines/timelines.json"))) {
            for (ClinicalTimeline timeline : ArchiveRecords::importList(*list, ArchiveRecords::importTimeline)) {
                if (timeline.patientId != sourcePatient)
                    invalidStructure();
                outcome.sources.insert(timeline.id);
                timeline.id = map.mappedID(timeline.id);
                timeline.patientId = batch.patient.id;
                batch.timelines.append(timeline);
            }
        }

        if (const auto list = patient.record(QStringLiteral("recordings/recordings.json"))) {
            for (const ExportRecording &exported : ArchiveRecords::importList(*list, ArchiveRecords::importRecording)) {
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
        }
        return batch;
    }

    // --- The end of the archive ------------------------------------------------------------------

    // Everything is read: the manifest's version, the layout and the checksum decide whether the
    // import stands; then the practice data.
    void finish()
    {
        finishPatient();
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
        if (!sawPatients)
            invalidStructure();
        if (checksum.finish() != verifiedManifest.contentChecksum)
            throw ArchiveImportError(ArchiveImportError::Case::checksumMismatch);

        Outcome outcome;
        try {
            const PracticeImportBatch batch = importPracticeData(verifiedManifest.contentGroups, outcome);
            transaction->writePractice(batch);
            keepRestoredFiles();
            summary.attachmentsImported += outcome.filesRestored;
            summary.attachmentsSkipped += outcome.missing;
            summary.droppedReferences += outcome.dropped;
        } catch (const std::exception &error) {
            removeRestoredFiles();
            cleared.clear();
            service.m_logger.error(logCategory, QStringLiteral("Practice-data import failed"), error);
            summary.practiceDataFailed = true;
        }
        summary.chosenOmissions = verifiedManifest.contentGroups.groupsLeftOutByChoice(cleared);
        // The rows may refer to the restored files only once these are on disk.
        files().syncToDisk();
    }

    PracticeImportBatch importPracticeData(const ArchiveContentSummary &groups, Outcome &outcome)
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
            // The practice has one profile: an import replaces the stored one's contents
            // instead of adding a second.
            const auto existing = service.m_profiles->fetch();
            profile->id = existing ? existing->id : map.mappedID(profile->id);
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
            if (item.targetId) {
                resolve(item.targetId, QCoreApplication::translate("Mivra", "Recording target (visit)"));
                if (!item.targetId)
                    item.targetType.reset();
            }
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

void ArchiveImportService::purgeLeftovers(const FileStorageManager &files)
{
    ArchiveStagingFolder::purgeStale(incomingRoot(files));
}

ArchiveImportSummary ArchiveImportService::importStreamed(const QString &archive, const QByteArray &key,
                                                          const ProgressHandler &progress) const
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Code::fileReadNoSuchFile);
    const qint64 total = file.size();
    Run run(*this, progress);
    run.report();
    m_writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        run.transaction = &transaction;
        run.state.phase = ArchiveImportProgress::Phase::importing;
        run.state.totalBytes = total;
        const auto onEntry = [&](const ArchiveEncryption::Entry &entry, const ArchiveEncryption::ReadData &read) {
            const QString relative = QString::fromUtf8(entry.names.join('/'));
            if (entry.folder)
                run.folder(relative);
            else
                run.file(relative, entry.size, read);
        };
        const auto onBytes = [&](qint64 done) {
            run.state.bytesRead = done;
            run.report();
        };
        // The restored files go to the store's volume: the entries' sizes are weighed against it.
        ArchiveEncryption::readEntries(file, key, run.incoming.path(), onEntry, {}, onBytes);
        run.finish();
    });
    run.committed = true;
    return run.summary;
}

ArchiveImportSummary ArchiveImportService::importExtracted(const QString &archive, const QByteArray &key,
                                                           const ProgressHandler &progress) const
{
    ArchiveStagingFolder staging(QStringLiteral("import"), m_stagingRoot);
    const QString root = staging.filePath(QStringLiteral("content"));
    if (!QDir().mkdir(root))
        throw FileError(FileError::Code::fileWriteUnknown);
    Run run(*this, progress);
    run.report();
    ArchiveEncryption::readEncryptedArchive(archive, root, key);
    const std::vector<QByteArray> order = ArchiveChecksum::checksumOrder(root, {});
    m_writer->inOneTransaction([&](PatientBatchWriter::Transaction &transaction) {
        run.transaction = &transaction;
        run.state.phase = ArchiveImportProgress::Phase::importing;
        run.report();
        if (QFileInfo(QDir(root).filePath(patientsFolder)).isDir())
            run.folder(patientsFolder);
        for (const QByteArray &path : order) {
            QFile input(QDir(root).filePath(QString::fromUtf8(path)));
            if (!input.open(QIODevice::ReadOnly))
                throw FileError(FileError::Code::fileReadUnknown);
            run.file(QString::fromUtf8(path), input.size(), [&](char *to, qint64 max) {
                const qint64 got = input.read(to, max);
                if (got < 0)
                    throw FileError(FileError::Code::fileReadUnknown);
                return got;
            });
        }
        run.finish();
    });
    run.committed = true;
    return run.summary;
}

ArchiveImportSummary ArchiveImportService::importArchive(const QString &archive, const QByteArray &key,
                                                         const ProgressHandler &progress) const
{
    if (!isEncryptedArchive(archive))
        throw ArchiveImportError(ArchiveImportError::Case::archiveNotEncrypted);
    ArchiveImportSummary summary;
    try {
        try {
            summary = importStreamed(archive, key, progress);
        } catch (const EntriesOutOfOrder &) {
            m_logger.info(logCategory, QStringLiteral("Import: the archive's files are not in checksum order; extracting it first"));
            summary = importExtracted(archive, key, progress);
        }
    } catch (const std::exception &error) {
        m_logger.error(logCategory, QStringLiteral("Archive import failed"), error);
        throw;
    }

    // Counts only: the messages name patients and files, which the doctor sees and the log never holds.
    if (!summary.attachmentsSkipped.isEmpty())
        m_logger.warning(logCategory, QStringLiteral("Import: %1 attachment(s)/recording(s) missing from archive")
                                          .arg(summary.attachmentsSkipped.size()));
    if (!summary.droppedReferences.isEmpty())
        m_logger.warning(logCategory, QStringLiteral("Import: %1 reference(s) dropped because their targets were not restored")
                                          .arg(summary.droppedReferences.size()));
    if (!summary.chosenOmissions.isEmpty()) {
        QStringList parts;
        for (const ArchiveChosenOmission &omission : std::as_const(summary.chosenOmissions))
            parts.append(QStringLiteral("%1: %2, %3 reference(s) cleared")
                             .arg(toText(omission.group))
                             .arg(omission.itemCount)
                             .arg(omission.clearedReferenceCount));
        m_logger.info(logCategory, QStringLiteral("Import: content left out when backup was made: ") + parts.join(QStringLiteral("; ")));
    }
    m_logger.info(logCategory, QStringLiteral("Import completed: patients=%1 skipped=%2 files=%3")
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
