#include "Archive/ArchiveExportService.h"

#include "Archive/ArchiveChecksum.h"
#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveJson.h"
#include "Archive/ArchiveRecords.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Archive/ExportManifest.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/FileError.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStorageInfo>

namespace mivra {

namespace {

const QString logCategory = QStringLiteral("app");
const QString manifestName = QStringLiteral("manifest.json");

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw FileError(FileError::Code::fileWriteUnknown);
}

QString idText(const QUuid &id)
{
    return Uuid::toUpperText(id);
}

template <typename T, typename Key>
QHash<QUuid, QList<T>> groupBy(const QList<T> &items, Key key)
{
    QHash<QUuid, QList<T>> groups;
    for (const T &item : items)
        groups[key(item)].append(item);
    return groups;
}

template <typename T>
QList<T> toList(std::vector<T> items)
{
    return QList<T>(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

// A copy that failed writing its target ends the export; one that failed reading the stored
// file only skips that file.
bool isWriteFailure(const std::exception &error)
{
    const auto *file = dynamic_cast<const FileError *>(&error);
    return file && file->code() >= int(FileError::Code::fileWriteUnknown) && file->code() < 768;
}

// The regular files at any depth below `root`; nothing when the folder cannot be listed.
std::optional<qint64> stagedBytes(const QString &root)
{
    const QFileInfo folder(root);
    if (!folder.isDir() || !folder.isReadable())
        return std::nullopt;
    qint64 total = 0;
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += std::max<qint64>(it.fileInfo().size(), 0);
    }
    return total;
}

std::optional<qint64> freeBytes(const QString &path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return std::nullopt;
    return storage.bytesAvailable();
}

// Sizes in the log read the same whatever the user's language.
QString sizeText(std::optional<qint64> bytes)
{
    return bytes ? QLocale::c().formattedDataSize(*bytes, 2, QLocale::DataSizeSIFormat) : QStringLiteral("unknown");
}

} // namespace

struct ArchiveExportService::Run {
    const ArchiveExportService &service;
    ArchiveExportScope scope;
    const Progress &progress;
    QString phase = QStringLiteral("fetching patients");
    qint64 patientIndex = 0;
    qint64 patientsTotal = 0;
    qint64 currentPatientVisits = 0;
    // The log line's file counts: what the patients' folders received (attachments and audio in
    // the chosen scope), without invoices and recordings of no patient.
    qint64 tracedAttachments = 0;
    qint64 tracedRecordings = 0;
    qint64 tracedSkipped = 0;
    ArchiveExportSummary summary;
    // Lives as long as the run, so the closing log line can measure it; removed on every path.
    std::optional<ArchiveStagingFolder> staging;

    AppLogger &log() const { return service.m_logger; }

    qint64 logUndecodable(const std::vector<UndecodableRow> &rows, const QString &table)
    {
        for (const UndecodableRow &row : rows)
            log().error(logCategory, QStringLiteral("Export: a row in ") + table
                                         + QStringLiteral(" could not be decoded and was left out"), row.error);
        return qint64(rows.size());
    }

    // Copies one stored file as `name` into `folder`; a missing or unreadable one is listed.
    bool copyFile(bool exists, const std::function<void(const QString &)> &exportTo, const QString &folder,
                  const QString &name, SkippedExportFile skipped, QList<SkippedExportFile> &skippedList)
    {
        if (!exists) {
            skipped.reason = SkippedExportFile::Reason::missingOnDisk;
            skippedList.append(skipped);
            return false;
        }
        try {
            exportTo(QDir(folder).filePath(name));
            return true;
        } catch (const std::exception &error) {
            if (isWriteFailure(error))
                throw;
            // Neither the file's name nor its patient goes into the log.
            log().error(logCategory, QStringLiteral("Export: file could not be read"), error);
            skipped.reason = SkippedExportFile::Reason::unreadable;
            skippedList.append(skipped);
            return false;
        }
    }

    void exportAttachments(const QList<VisitAttachment> &attachments, const QString &patientName, const QString &visitFolder)
    {
        const QString folder = QDir(visitFolder).filePath(QStringLiteral("attachments"));
        makeFolder(folder);
        QSet<QString> used;
        QJsonArray records;
        const FileStorageManager &files = *service.m_files;
        for (const VisitAttachment &attachment : attachments) {
            const QString name = uniqueExportFilename(attachment.filename, used);
            if (copyFile(files.attachmentFileExists(attachment.storagePath),
                         [&](const QString &to) { files.exportDecryptedAttachment(attachment.storagePath, to, false); },
                         folder, name, {attachment.filename, patientName, {}}, summary.attachmentsSkipped))
                ++summary.attachmentsExported;
            records.append(ArchiveRecords::exportAttachment(attachment, name));
        }
        ArchiveJson::writeFile(QDir(folder).filePath(QStringLiteral("attachments.json")), records);
    }

    void exportRecordings(const QList<Recording> &recordings, const std::optional<QString> &patientName,
                          const QString &parent)
    {
        if (recordings.isEmpty())
            return;
        const QString folder = QDir(parent).filePath(QStringLiteral("recordings"));
        makeFolder(folder);
        QSet<QString> used;
        QJsonArray records;
        const FileStorageManager &files = *service.m_files;
        for (const Recording &recording : recordings) {
            ExportRecordingAudioState state = ExportRecordingAudioState::notAvailable;
            std::optional<QString> name;
            if (recording.storagePath && !scope.includeRecordingAudio) {
                state = ExportRecordingAudioState::leftOutByChoice;
            } else if (recording.storagePath) {
                const QString path = *recording.storagePath;
                name = uniqueExportFilename(QFileInfo(path).fileName(), used);
                const bool copied = copyFile(files.attachmentFileExists(path),
                                             [&](const QString &to) { files.exportDecryptedAttachment(path, to, false); },
                                             folder, *name, {*name, patientName, {}}, summary.recordingsSkipped);
                state = copied ? ExportRecordingAudioState::included : ExportRecordingAudioState::missing;
                summary.recordingsExported += copied ? 1 : 0;
            }
            records.append(ArchiveRecords::exportRecording(recording, state, name));
        }
        ArchiveJson::writeFile(QDir(folder).filePath(QStringLiteral("recordings.json")), records);
    }

    void exportInvoices(const QList<InsuranceInvoice> &invoices, const QString &root)
    {
        if (invoices.isEmpty())
            return;
        const QString folder = QDir(root).filePath(QStringLiteral("insurance-invoices"));
        makeFolder(folder);
        QSet<QString> used;
        QJsonArray records;
        const FileStorageManager &files = *service.m_files;
        for (const InsuranceInvoice &invoice : invoices) {
            const QString name = uniqueExportFilename(invoice.filename, used);
            if (copyFile(files.existingInsuranceInvoiceURL(invoice.storagePath).has_value(),
                         [&](const QString &to) { files.exportDecryptedInsuranceInvoice(invoice.storagePath, to, false); },
                         folder, name, {invoice.filename, std::nullopt, {}}, summary.insuranceInvoicesSkipped))
                ++summary.insuranceInvoicesExported;
            records.append(ArchiveRecords::exportInvoice(invoice, name));
        }
        ArchiveJson::writeFile(QDir(folder).filePath(QStringLiteral("invoices.json")), records);
    }

    template <typename T, typename Encode>
    static void writeList(const QList<T> &items, const QString &path, Encode encode)
    {
        if (items.isEmpty())
            return;
        QJsonArray array;
        for (const T &item : items)
            array.append(encode(item));
        makeFolder(QFileInfo(path).path());
        ArchiveJson::writeFile(path, array);
    }

    void report(double fraction) const
    {
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0));
    }

    // Counts and sizes only: no patient or file names.
    QString traceLine(const QElapsedTimer &timer, const std::optional<QString> &archive = std::nullopt) const
    {
        QString line = QStringLiteral("phase=") + phase;
        if (patientsTotal > 0)
            line += QStringLiteral(" patient=%1/%2 (%3 visits)").arg(patientIndex).arg(patientsTotal).arg(currentPatientVisits);
        line += QStringLiteral(" attachments=%1 recordings=%2 skipped=%3 rowsSkipped=%4")
                    .arg(tracedAttachments)
                    .arg(tracedRecordings)
                    .arg(tracedSkipped)
                    .arg(summary.recordsSkipped);
        if (staging) {
            line += QStringLiteral(" staged=") + sizeText(stagedBytes(staging->path()));
            line += QStringLiteral(" free=") + sizeText(freeBytes(staging->path()));
        }
        if (archive) {
            const QFileInfo file(*archive);
            line += QStringLiteral(" archive=") + sizeText(file.isFile() ? std::optional<qint64>(file.size()) : std::nullopt);
        }
        line += QStringLiteral(" elapsed=%1s").arg(timer.elapsed() / 1000);
        return line;
    }

    void run(const QString &destination, const QByteArray &key)
    {
        const ArchiveRepositories &repos = service.m_repositories;
        qint64 skippedRows = 0;

        auto patientFetch = repos.patients->fetchAllTolerant();
        skippedRows += logUndecodable(patientFetch.undecodable, QStringLiteral("patients"));
        const QList<Patient> patients = toList(std::move(patientFetch.items));

        phase = QStringLiteral("fetching visits");
        auto visitFetch = repos.visits->fetchAllTolerant();
        skippedRows += logUndecodable(visitFetch.undecodable, QStringLiteral("visits"));
        const QList<Visit> visits = toList(std::move(visitFetch.items));

        phase = QStringLiteral("fetching attachments");
        const AttachmentArchiveFetch attachmentFetch = repos.attachments->fetchForArchive();
        if (scope.includeVisitAttachments) {
            skippedRows += logUndecodable(attachmentFetch.undecodable, QStringLiteral("visit attachments"));
            if (attachmentFetch.unresolvedParentCount > 0) {
                skippedRows += attachmentFetch.unresolvedParentCount;
                log().warning(logCategory, QStringLiteral("Export: left out %1 attachment row(s) whose visit or patient is not present")
                                               .arg(attachmentFetch.unresolvedParentCount));
            }
        }

        phase = QStringLiteral("fetching visit revisions");
        auto revisionFetch = repos.revisions->fetchAllTolerant();
        skippedRows += logUndecodable(revisionFetch.undecodable, QStringLiteral("visit revisions"));
        const QList<VisitRevision> revisions = toList(std::move(revisionFetch.items));

        phase = QStringLiteral("fetching clinical timelines");
        auto timelineFetch = repos.timelines->fetchAllTolerant();
        skippedRows += logUndecodable(timelineFetch.undecodable, QStringLiteral("clinical timelines"));
        const QList<ClinicalTimeline> timelines = toList(std::move(timelineFetch.items));
        // Still in the timeline phase: reports, invoices and to-dos are read tolerantly too, so one
        // damaged row of theirs cannot stop an export or the daily backup.
        auto claimReportFetch = repos.claimReports->fetchAllTolerant();
        skippedRows += logUndecodable(claimReportFetch.undecodable, QStringLiteral("claim reports"));
        const QList<ClaimReport> claimReports = toList(std::move(claimReportFetch.items));
        auto invoiceFetch = repos.invoices->fetchAllTolerant();
        skippedRows += logUndecodable(invoiceFetch.undecodable, QStringLiteral("insurance invoices"));
        const QList<InsuranceInvoice> invoices = toList(std::move(invoiceFetch.items));
        auto actionItemFetch = repos.actionItems->fetchAllTolerant();
        skippedRows += logUndecodable(actionItemFetch.undecodable, QStringLiteral("action items"));
        const QList<ActionItem> actionItems = toList(std::move(actionItemFetch.items));

        phase = QStringLiteral("fetching recordings");
        auto recordingFetch = repos.recordings->fetchAllTolerant();
        skippedRows += logUndecodable(recordingFetch.undecodable, QStringLiteral("recordings"));
        const QList<Recording> recordings = toList(std::move(recordingFetch.items));

        ArchiveExportInventory inventory;
        inventory.patientCount = patients.size();
        inventory.visitCount = visits.size();
        inventory.agendaItemCount = timelines.size() + actionItems.size();
        inventory.recordingEntryCount = recordings.size();
        fillFileInventory(inventory, attachmentFetch.items, invoices, recordings);
        inventory.insuranceReports.itemCount = claimReports.size();
        summary.contentGroups = ArchiveContentSummary(inventory, scope);

        // Grouping: records whose patient or visit did not come are counted, never dropped silently.
        QSet<QUuid> patientIds;
        for (const Patient &patient : patients)
            patientIds.insert(patient.id);
        QSet<QUuid> exportedVisits;
        qint64 orphans = 0;
        for (const Visit &visit : visits) {
            if (patientIds.contains(visit.patientId))
                exportedVisits.insert(visit.id);
            else
                ++orphans;
        }
        const auto visitsByPatient = groupBy(visits, [](const Visit &v) { return v.patientId; });
        const auto attachmentsByVisit = scope.includeVisitAttachments
            ? groupBy(attachmentFetch.items, [](const VisitAttachment &a) { return a.visitId; })
            : QHash<QUuid, QList<VisitAttachment>>();
        const auto revisionsByVisit = groupBy(revisions, [](const VisitRevision &r) { return r.visitId; });
        const auto timelinesByPatient = groupBy(timelines, [](const ClinicalTimeline &t) { return t.patientId; });
        QList<Recording> unassociated;
        QHash<QUuid, QList<Recording>> recordingsByPatient;
        for (const Recording &recording : recordings) {
            if (!recording.patientId)
                unassociated.append(recording);
            else if (patientIds.contains(*recording.patientId))
                recordingsByPatient[*recording.patientId].append(recording);
            else
                ++orphans;
        }
        for (const VisitAttachment &attachment : attachmentFetch.items)
            orphans += scope.includeVisitAttachments && !exportedVisits.contains(attachment.visitId) ? 1 : 0;
        for (const VisitRevision &revision : revisions)
            orphans += exportedVisits.contains(revision.visitId) ? 0 : 1;
        for (const ClinicalTimeline &timeline : timelines)
            orphans += patientIds.contains(timeline.patientId) ? 0 : 1;
        if (orphans > 0)
            log().warning(logCategory, QStringLiteral("Export: left out %1 record(s) whose patient or visit is not present").arg(orphans));
        summary.recordsSkipped = skippedRows + orphans;

        staging.emplace(QStringLiteral("export"), service.m_stagingRoot);
        const QString root = staging->filePath(QStringLiteral("content"));
        const QString patientsFolder = QDir(root).filePath(QStringLiteral("patients"));
        makeFolder(patientsFolder);

        patientsTotal = patients.size();
        for (const Patient &patient : patients) {
            ++patientIndex;
            phase = QStringLiteral("writing patient");
            currentPatientVisits = visitsByPatient.value(patient.id).size();
            const QString folder = QDir(patientsFolder).filePath(idText(patient.id));
            makeFolder(folder);
            ArchiveJson::writeFile(QDir(folder).filePath(QStringLiteral("patient.json")), ArchiveRecords::exportPatient(patient));
            const QList<Visit> patientVisits = visitsByPatient.value(patient.id);
            for (const Visit &visit : patientVisits) {
                const QString visitFolder = QDir(folder).filePath(QStringLiteral("visits/") + idText(visit.id));
                makeFolder(visitFolder);
                ArchiveJson::writeFile(QDir(visitFolder).filePath(QStringLiteral("visit.json")), ArchiveRecords::exportVisit(visit));
                const QList<VisitAttachment> visitAttachments = attachmentsByVisit.value(visit.id);
                if (!visitAttachments.isEmpty())
                    exportAttachments(visitAttachments, patient.name, visitFolder);
                writeList(revisionsByVisit.value(visit.id), QDir(visitFolder).filePath(QStringLiteral("revisions/revisions.json")),
                          ArchiveRecords::exportRevision);
                ++summary.visitsExported;
            }
            writeList(timelinesByPatient.value(patient.id), QDir(folder).filePath(QStringLiteral("clinical-timelines/timelines.json")),
                      ArchiveRecords::exportTimeline);
            exportRecordings(recordingsByPatient.value(patient.id), patient.name, folder);
            ++summary.patientsExported;
            tracedAttachments = summary.attachmentsExported;
            tracedRecordings = summary.recordingsExported;
            tracedSkipped = summary.attachmentsSkipped.size() + summary.recordingsSkipped.size();
            report(0.6 * double(patientIndex) / double(patientsTotal));
        }

        phase = QStringLiteral("writing practice data");
        if (const auto profile = repos.providerProfile->fetch())
            ArchiveJson::writeFile(QDir(root).filePath(QStringLiteral("provider-profile.json")),
                                   ArchiveRecords::exportProviderProfile(*profile));
        writeList(repos.templates->fetchAll(), QDir(root).filePath(QStringLiteral("custom-timeline-templates.json")),
                  ArchiveRecords::exportTemplate);
        if (scope.includeInsuranceReports)
            writeList(claimReports, QDir(root).filePath(QStringLiteral("claim-reports.json")), ArchiveRecords::exportClaimReport);
        if (scope.includeInsuranceInvoices)
            exportInvoices(invoices, root);
        writeList(actionItems, QDir(root).filePath(QStringLiteral("action-items/action-items.json")),
                  ArchiveRecords::exportActionItem);
        phase = QStringLiteral("writing unassociated recordings");
        exportRecordings(unassociated, std::nullopt, root);

        phase = QStringLiteral("checksum");
        ExportManifest manifest;
        manifest.appVersion = ExportManifest::archiveAppVersion();
        manifest.patientCount = patients.size();
        manifest.platform = QStringLiteral("linux");
        manifest.contentChecksum = ArchiveChecksum::contentChecksum(root, {manifestName});
        manifest.contentGroups = summary.contentGroups;
        manifest.exportDate = QDateTime::currentDateTimeUtc();
        ArchiveJson::writeFile(QDir(root).filePath(manifestName), manifest.toJson());

        phase = QStringLiteral("compressing");
        const double total = double(std::max<qint64>(stagedBytes(root).value_or(0), 1));
        ArchiveEncryption::writeEncryptedArchive(destination, key, root,
                                                 [&](qint64 done) { report(0.6 + 0.4 * double(done) / total); });
        phase = QStringLiteral("done");
        report(1.0);
    }

    static void fillFileInventory(ArchiveExportInventory &inventory, const QList<VisitAttachment> &attachments,
                                  const QList<InsuranceInvoice> &invoices, const QList<Recording> &recordings)
    {
        inventory.visitAttachments = {attachments.size(), 0};
        for (const VisitAttachment &attachment : attachments)
            inventory.visitAttachments.estimatedBytes =
                ArchiveExportInventory::saturatingAdd(*inventory.visitAttachments.estimatedBytes, attachment.fileSize);
        inventory.insuranceInvoices = {invoices.size(), 0};
        for (const InsuranceInvoice &invoice : invoices)
            inventory.insuranceInvoices.estimatedBytes =
                ArchiveExportInventory::saturatingAdd(*inventory.insuranceInvoices.estimatedBytes, invoice.fileSize);
        inventory.recordingAudio = {0, 0};
        for (const Recording &recording : recordings) {
            if (!recording.storagePath)
                continue;
            ++inventory.recordingAudio.itemCount;
            inventory.recordingAudio.estimatedBytes =
                ArchiveExportInventory::saturatingAdd(*inventory.recordingAudio.estimatedBytes, recording.fileSizeBytes);
        }
    }
};

ArchiveExportService::ArchiveExportService(ArchiveRepositories repositories, std::shared_ptr<const FileStorageManager> files,
                                           AppLogger &logger, QString stagingRoot)
    : m_repositories(std::move(repositories))
    , m_files(std::move(files))
    , m_logger(logger)
    , m_stagingRoot(std::move(stagingRoot))
{
}

ArchiveExportSummary ArchiveExportService::exportArchive(const QString &destination, const ArchiveExportScope &scope,
                                                         const QByteArray &key, const Progress &progress) const
{
    QElapsedTimer timer;
    timer.start();
    Run run{*this, scope, progress, QStringLiteral("fetching patients"), 0, 0, 0, 0, 0, 0, {}, {}};
    try {
        run.run(destination, key);
    } catch (const std::exception &error) {
        m_logger.error(logCategory, QStringLiteral("Export failed: ") + run.traceLine(timer), error);
        throw;
    }
    m_logger.info(logCategory, QStringLiteral("Export completed: ") + run.traceLine(timer, destination));
    // Counts only: the skipped files' names and patients are shown to the user, never logged.
    if (run.summary.filesSkipped() > 0)
        m_logger.warning(logCategory, QStringLiteral("Export: %1 file(s) missing or unreadable").arg(run.summary.filesSkipped()));
    return run.summary;
}

ArchiveExportInventory ArchiveExportService::inventory() const
{
    // Read tolerantly like the export itself: a damaged row is left out of the estimate and
    // counted in the log, never stops the sheet from showing counts.
    qint64 undecodable = 0;
    const auto fetch = [&undecodable](const auto &repository) {
        auto result = repository->fetchAllTolerant();
        undecodable += qint64(result.undecodable.size());
        return toList(std::move(result.items));
    };
    ArchiveExportInventory inventory;
    inventory.patientCount = fetch(m_repositories.patients).size();
    inventory.visitCount = fetch(m_repositories.visits).size();
    const QList<VisitAttachment> attachments = fetch(m_repositories.attachments);
    const QList<Recording> recordings = fetch(m_repositories.recordings);
    const qint64 timelines = fetch(m_repositories.timelines).size();
    const qint64 claimReports = fetch(m_repositories.claimReports).size();
    const QList<InsuranceInvoice> invoices = fetch(m_repositories.invoices);
    const qint64 actionItems = fetch(m_repositories.actionItems).size();
    inventory.agendaItemCount = timelines + actionItems;
    inventory.recordingEntryCount = recordings.size();
    Run::fillFileInventory(inventory, attachments, invoices, recordings);
    inventory.insuranceReports.itemCount = claimReports;
    if (undecodable > 0)
        m_logger.warning(logCategory, QStringLiteral("Export inventory: %1 row(s) could not be decoded and are not counted").arg(undecodable));
    return inventory;
}

QString ArchiveExportService::uniqueExportFilename(const QString &name, QSet<QString> &used)
{
    QString clean = name;
    clean.replace(QLatin1Char('/'), QLatin1Char('-'));
    clean.remove(QChar(0));
    if (clean.isEmpty() || clean == QStringLiteral(".") || clean == QStringLiteral(".."))
        clean = QStringLiteral("untitled");
    auto take = [&](const QString &candidate) {
        const QString key = candidate.toCaseFolded();
        if (used.contains(key))
            return false;
        used.insert(key);
        return true;
    };
    if (take(clean))
        return clean;
    const QFileInfo info(clean);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? clean : clean.left(clean.size() - suffix.size() - 1);
    for (qint64 n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n)
            + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        if (take(candidate))
            return candidate;
    }
}

} // namespace mivra
