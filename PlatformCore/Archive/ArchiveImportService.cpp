#include "Archive/ArchiveImportService.h"

#include "Archive/ArchiveChecksum.h"
#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveImportError.h"
#include "Archive/ArchiveJson.h"
#include "Archive/ArchiveRecords.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Archive/ExportManifest.h"
#include "Archive/UUIDMap.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/FileError.h"
#include "Repositories/PatientBatchWriter.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace mivra {

namespace {

const QString logCategory = QStringLiteral("app");

[[noreturn]] void invalidStructure()
{
    throw ArchiveImportError(ArchiveImportError::Case::invalidArchiveStructure);
}

// Sub-folders in listing order, hidden ones and anything else left out.
QStringList subdirectories(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw ArchiveImportError(ArchiveImportError::Case::invalidArchiveStructure);
    QStringList out;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        out.append(info.filePath());
    return out;
}

// The archive's file of a record, only as one plain name inside its folder: a name that would
// reach elsewhere counts as missing.
std::optional<QString> archivedFile(const QString &folder, const std::optional<QString> &exportFilename)
{
    if (!exportFilename)
        return std::nullopt;
    const QString &name = *exportFilename;
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        return std::nullopt;
    const QString path = QDir(folder).filePath(name);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return path;
}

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

std::optional<QJsonValue> readIfPresent(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return ArchiveJson::readFile(path);
}

} // namespace

struct ArchiveImportService::Run {
    const ArchiveImportService &service;
    UUIDMap map;
    // Files restored for the batch being built, removed again when that batch is not written.
    QStringList restoredAttachments;
    QStringList restoredInvoices;

    const FileStorageManager &files() const { return *service.m_files; }

    void removeRestoredFiles()
    {
        for (const QString &path : std::as_const(restoredAttachments))
            files().deleteAttachmentFile(path);
        for (const QString &path : std::as_const(restoredInvoices))
            files().deleteInsuranceInvoiceFile(path);
        restoredAttachments.clear();
        restoredInvoices.clear();
    }

    struct Outcome {
        QSet<QUuid> sources;
        qint64 filesRestored = 0;
        QStringList missing;
        QStringList dropped;
    };

    // Audio of a recording by its state; the recording's storage and size are set.
    void restoreAudio(Recording &recording, const ExportRecording &exported, const QString &folder, const QString &whose,
                      Outcome &outcome)
    {
        recording.storagePath.reset();
        recording.fileSizeBytes = exported.recording.fileSizeBytes;
        switch (exported.audioState) {
        case ExportRecordingAudioState::included:
            if (const auto source = archivedFile(folder, exported.exportFilename)) {
                try {
                    const auto stored = files().storeRecording(*source, recording.id);
                    restoredAttachments.append(stored.relativePath);
                    recording.storagePath = stored.relativePath;
                    recording.fileSizeBytes = stored.size;
                    ++outcome.filesRestored;
                    return;
                } catch (const std::exception &) {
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

    PatientImportBatch importPatient(const QString &folder, Outcome &outcome)
    {
        const QString patientFile = QDir(folder).filePath(QStringLiteral("patient.json"));
        if (!QFileInfo::exists(patientFile))
            invalidStructure();
        PatientImportBatch batch;
        batch.patient = ArchiveRecords::importPatient(ArchiveJson::readFile(patientFile));
        const QUuid sourcePatient = batch.patient.id;
        batch.patient.id = map.mappedID(sourcePatient);
        outcome.sources.insert(sourcePatient);
        const QString whose = patientLabel(batch.patient.name);
        QSet<QUuid> localVisits;

        const QString visitsFolder = QDir(folder).filePath(QStringLiteral("visits"));
        const QStringList visitFolders = QFileInfo::exists(visitsFolder) ? subdirectories(visitsFolder) : QStringList();
        for (const QString &visitFolder : visitFolders) {
            const QString visitFile = QDir(visitFolder).filePath(QStringLiteral("visit.json"));
            if (!QFileInfo::exists(visitFile))
                invalidStructure();
            Visit visit = ArchiveRecords::importVisit(ArchiveJson::readFile(visitFile));
            if (visit.patientId != sourcePatient)
                invalidStructure();
            const QUuid sourceVisit = visit.id;
            visit.id = map.mappedID(sourceVisit);
            visit.patientId = batch.patient.id;
            outcome.sources.insert(sourceVisit);
            localVisits.insert(sourceVisit);
            batch.visits.append(visit);

            const QString attachmentFolder = QDir(visitFolder).filePath(QStringLiteral("attachments"));
            if (const auto list = readIfPresent(QDir(attachmentFolder).filePath(QStringLiteral("attachments.json")))) {
                for (ExportAttachment exported : ArchiveRecords::importList(*list, ArchiveRecords::importAttachment)) {
                    VisitAttachment &attachment = exported.attachment;
                    if (attachment.visitId != sourceVisit || attachment.patientId != sourcePatient)
                        invalidStructure();
                    const QUuid sourceId = attachment.id;
                    attachment.id = map.mappedID(sourceId);
                    attachment.visitId = visit.id;
                    attachment.patientId = batch.patient.id;
                    bool restored = false;
                    if (const auto source = archivedFile(attachmentFolder, exported.exportFilename)) {
                        try {
                            const QString name = FileStorageManager::uniqueFileName(*source);
                            const QString visitText = Uuid::toUpperText(visit.id);
                            attachment.fileSize = files().writeEncryptedCopy(
                                *source, QDir(files().attachmentsDirectory()).filePath(visitText), name);
                            attachment.storagePath = visitText + QLatin1Char('/') + name;
                            restoredAttachments.append(attachment.storagePath);
                            restored = true;
                        } catch (const std::exception &) {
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
            if (const auto list = readIfPresent(QDir(visitFolder).filePath(QStringLiteral("revisions/revisions.json")))) {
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

        if (const auto list = readIfPresent(QDir(folder).filePath(QStringLiteral("clinical-timelines/timelines.json")))) {
            for (ClinicalTimeline timeline : ArchiveRecords::importList(*list, ArchiveRecords::importTimeline)) {
                if (timeline.patientId != sourcePatient)
                    invalidStructure();
                outcome.sources.insert(timeline.id);
                timeline.id = map.mappedID(timeline.id);
                timeline.patientId = batch.patient.id;
                batch.timelines.append(timeline);
            }
        }

        const QString recordingFolder = QDir(folder).filePath(QStringLiteral("recordings"));
        if (const auto list = readIfPresent(QDir(recordingFolder).filePath(QStringLiteral("recordings.json")))) {
            for (const ExportRecording &exported : ArchiveRecords::importList(*list, ArchiveRecords::importRecording)) {
                if (exported.recording.patientId != sourcePatient)
                    invalidStructure();
                Recording recording = exported.recording;
                recording.id = map.mappedID(exported.recording.id);
                recording.patientId = batch.patient.id;
                recording.deviceId = service.m_deviceId;
                recording.retryCount = 0;
                restoreAudio(recording, exported, recordingFolder, whose, outcome);
                resolveRecordingTarget(recording, localVisits, outcome);
                outcome.sources.insert(exported.recording.id);
                batch.recordings.append(recording);
            }
        }
        return batch;
    }

    PracticeImportBatch importPracticeData(const QString &root, const ArchiveContentSummary &groups, Outcome &outcome,
                                           QHash<ArchiveContentGroup, qint64> &cleared)
    {
        using namespace ArchiveRecords;
        const auto profileJson = readIfPresent(QDir(root).filePath(QStringLiteral("provider-profile.json")));
        const auto templatesJson = readIfPresent(QDir(root).filePath(QStringLiteral("custom-timeline-templates.json")));
        const auto reportsJson = readIfPresent(QDir(root).filePath(QStringLiteral("claim-reports.json")));
        const QString invoiceFolder = QDir(root).filePath(QStringLiteral("insurance-invoices"));
        const auto invoicesJson = readIfPresent(QDir(invoiceFolder).filePath(QStringLiteral("invoices.json")));
        const auto actionsJson = readIfPresent(QDir(root).filePath(QStringLiteral("action-items/action-items.json")));
        const QString recordingFolder = QDir(root).filePath(QStringLiteral("recordings"));
        const auto recordingsJson = readIfPresent(QDir(recordingFolder).filePath(QStringLiteral("recordings.json")));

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
            if (const auto source = archivedFile(invoiceFolder, exported.exportFilename)) {
                try {
                    const QString name = FileStorageManager::uniqueFileName(*source);
                    invoice.fileSize = files().writeEncryptedCopy(*source, files().insuranceInvoicesDirectory(), name);
                    invoice.storagePath = name;
                    restoredInvoices.append(name);
                    restored = true;
                } catch (const std::exception &) {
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
            restoreAudio(recording, exported, recordingFolder, QCoreApplication::translate("Mivra", "recording without patient"),
                         outcome);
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

ArchiveImportSummary ArchiveImportService::importArchive(const QString &archive, const QByteArray &key,
                                                         const ProgressHandler &progress) const
{
    ArchiveImportProgress state;
    auto report = [&] {
        if (progress)
            progress(state);
    };
    if (!isEncryptedArchive(archive))
        throw ArchiveImportError(ArchiveImportError::Case::archiveNotEncrypted);
    report();

    ArchiveStagingFolder staging(QStringLiteral("import"), m_stagingRoot);
    const QString root = staging.filePath(QStringLiteral("content"));
    QStringList patientFolders;
    ExportManifest manifest;
    try {
        if (!QDir().mkdir(root))
            throw FileError(FileError::Code::fileWriteUnknown);
        ArchiveEncryption::readEncryptedArchive(archive, root, key);
        state.phase = ArchiveImportProgress::Phase::verifying;
        report();
        const QJsonValue manifestJson = ArchiveJson::readFile(QDir(root).filePath(QStringLiteral("manifest.json")));
        const auto version = ExportManifest::formatVersionOf(manifestJson);
        if (!version)
            throw DecodingError(QStringLiteral("manifest without formatVersion"));
        if (*version != ExportManifest::currentFormatVersion)
            throw ArchiveImportError(ArchiveImportError::Case::unsupportedFormatVersion, *version);
        manifest = ExportManifest::fromJson(manifestJson);
        const QString patientsFolder = QDir(root).filePath(QStringLiteral("patients"));
        if (!QFileInfo::exists(patientsFolder))
            throw ArchiveImportError(ArchiveImportError::Case::invalidArchiveStructure);
        if (ArchiveChecksum::contentChecksum(root, {QStringLiteral("manifest.json")}) != manifest.contentChecksum)
            throw ArchiveImportError(ArchiveImportError::Case::checksumMismatch);
        patientFolders = subdirectories(patientsFolder);
    } catch (const std::exception &error) {
        m_logger.error(logCategory, QStringLiteral("Archive import failed"), error);
        throw;
    }

    state.phase = ArchiveImportProgress::Phase::importing;
    state.totalPatients = patientFolders.size();
    report();

    Run run{*this, {}, {}, {}};
    ArchiveImportSummary summary;
    for (const QString &folder : std::as_const(patientFolders)) {
        Run::Outcome outcome;
        try {
            const PatientImportBatch batch = run.importPatient(folder, outcome);
            m_writer->write(batch);
            run.map.markRestored(outcome.sources);
            ++summary.patientsImported;
            summary.visitsImported += batch.visits.size();
            summary.attachmentsImported += outcome.filesRestored;
            summary.attachmentsSkipped += outcome.missing;
            summary.droppedReferences += outcome.dropped;
            run.restoredAttachments.clear();
        } catch (const std::exception &) {
            run.removeRestoredFiles();
            QString name = QFileInfo(folder).fileName();
            try {
                name = ArchiveRecords::importPatient(ArchiveJson::readFile(QDir(folder).filePath(QStringLiteral("patient.json")))).name;
            } catch (const std::exception &) {
            }
            const std::exception_ptr error = std::current_exception();
            m_logger.error(logCategory, QStringLiteral("Import: a patient folder was skipped"), error);
            summary.skippedPatients.append({name, ArchiveImportError::describe(error)});
        }
        ++state.completedPatients;
        report();
    }

    QHash<ArchiveContentGroup, qint64> cleared;
    {
        Run::Outcome outcome;
        QHash<ArchiveContentGroup, qint64> practiceCleared;
        try {
            const PracticeImportBatch batch = run.importPracticeData(root, manifest.contentGroups, outcome, practiceCleared);
            m_writer->writePractice(batch);
            run.restoredInvoices.clear();
            run.restoredAttachments.clear();
            summary.attachmentsImported += outcome.filesRestored;
            summary.attachmentsSkipped += outcome.missing;
            summary.droppedReferences += outcome.dropped;
            cleared = practiceCleared;
        } catch (const std::exception &error) {
            run.removeRestoredFiles();
            m_logger.error(logCategory, QStringLiteral("Practice-data import failed"), error);
            summary.practiceDataFailed = true;
        }
    }
    summary.chosenOmissions = manifest.contentGroups.groupsLeftOutByChoice(cleared);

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
    state.phase = ArchiveImportProgress::Phase::done;
    report();
    return summary;
}

} // namespace mivra
