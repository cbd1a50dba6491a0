#include "Archive/ArchiveExportService.h"

#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveJson.h"
#include "Archive/ArchiveRecords.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Archive/ArchiveStreamWriter.h"
#include "Archive/ExportManifest.h"
#include "Crypto/CryptoPrimitives.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Files/SealedFolder.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/FileError.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStorageInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>

namespace mivra {

namespace {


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

// Sorts by the upper-case text of each item's id, each text made once.
template <typename T, typename Id>
void sortByIdText(QList<T> &items, Id id)
{
    std::vector<std::pair<QString, T>> keyed;
    keyed.reserve(size_t(items.size()));
    for (T &item : items)
        keyed.emplace_back(idText(id(item)), std::move(item));
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[size_t(i)].second);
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

// Patients whose visits one query reads and whose records are encoded together. Two such groups
// are held at once: at 200 the export's peak memory came near its 64 MiB goal.
constexpr qsizetype patientsPerVisitQuery = 100;

// Stored files up to this size are opened in memory; larger ones go through the staging folder.
constexpr qint64 inMemoryFileLimit = qint64(4) << 20;

// Opens small stored files on a pool of its own ahead of the writer, which meanwhile packs,
// compresses and seals what came before. What it holds at once stays under a byte budget.
class StoredFileReadAhead
{
public:
    struct Result {
        std::optional<SealedFolder::Found> found; // nothing for a refused path
        QByteArray bytes; // the plain bytes of a small file
        bool inMemory = false;
        std::exception_ptr error; // what opening a small file threw
    };

    StoredFileReadAhead() { m_pool.setMaxThreadCount(2); }
    ~StoredFileReadAhead() { m_pool.waitForDone(); }

    // Files in about the order the writer will ask for them.
    void plan(const SealedFolder &folder, const QString &storedPath) { m_plan.push_back({&folder, storedPath}); }

    // The stored file as its one look-up found it, with the plain bytes of a small one; a larger
    // one (or anything but a file) is left to the caller, which stages it on disk.
    Result take(const SealedFolder &folder, const QString &storedPath)
    {
        const QString key = keyOf(folder, storedPath);
        m_taken.insert(key);
        auto found = m_running.find(key);
        if (found == m_running.end()) {
            fill();
            found = m_running.find(key);
        }
        Result result;
        if (found != m_running.end()) {
            result = found->second.future.takeResult();
            m_inFlight -= found->second.size;
            m_running.erase(found);
        } else {
            result = open(&folder, storedPath);
        }
        fill();
        return result;
    }

private:
    struct Planned {
        const SealedFolder *folder;
        QString storedPath;
    };
    struct Running {
        QFuture<Result> future;
        qint64 size = 0; // what it may hold: the most a file opened in memory holds until it is done
    };
    static constexpr qint64 budget = qint64(16) << 20;

    static QString keyOf(const SealedFolder &folder, const QString &storedPath)
    {
        return QString::number(quintptr(&folder)) + QLatin1Char(':') + storedPath;
    }

    // Looked up, and a small file opened, on the pool: looking a file up (its path checked and
    // resolved) cost the writer's thread as much as packing it.
    static Result open(const SealedFolder *folder, const QString &storedPath)
    {
        Result result;
        result.found = folder->find(storedPath);
        if (!result.found || !result.found->isFile() || result.found->size() > inMemoryFileLimit)
            return result;
        try {
            result.bytes = folder->decryptedData(*result.found);
            result.inMemory = true;
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    }

    // The reads done by now hold what they hold; the others are counted at the most they may.
    void recount()
    {
        for (auto &[key, running] : m_running) {
            if (running.size == inMemoryFileLimit && running.future.isFinished()) {
                const Result &done = running.future.result();
                m_inFlight -= running.size - done.bytes.size();
                running.size = done.bytes.size();
            }
        }
    }

    // Starts the planned reads that fit the budget, in order.
    void fill()
    {
        recount();
        while (!m_plan.empty()) {
            if (m_inFlight + inMemoryFileLimit > budget && !m_running.empty())
                return;
            const Planned &next = m_plan.front();
            const QString key = keyOf(*next.folder, next.storedPath);
            // One read already taken (out of plan order) is never started again.
            if (!m_taken.contains(key) && m_running.find(key) == m_running.end()) {
                m_running.emplace(key, Running{QtConcurrent::run(&m_pool, &StoredFileReadAhead::open, next.folder,
                                                                 next.storedPath),
                                               inMemoryFileLimit});
                m_inFlight += inMemoryFileLimit;
            }
            m_plan.pop_front();
        }
    }

    QThreadPool m_pool;
    std::deque<Planned> m_plan;
    std::unordered_map<QString, Running> m_running;
    QSet<QString> m_taken;
    qint64 m_inFlight = 0;
};

// A list's record file; nothing for an empty list, which gets no file.
template <typename T, typename Encode>
std::optional<QByteArray> encodeList(const QList<T> &items, Encode encode)
{
    if (items.isEmpty())
        return std::nullopt;
    QJsonArray array;
    for (const T &item : items)
        array.append(encode(item));
    return ArchiveJson::encode(array);
}

// One visit's record files, encoded ahead of the writer.
struct EncodedVisit {
    QUuid id;
    QString folder; // "patients/<patient>/visits/<visit>"
    std::optional<QByteArray> revisions; // revisions/revisions.json
    QByteArray record; // visit.json
};

// One patient's record files; the stored files are left to the writer.
struct EncodedPatient {
    QString folder; // "patients/<patient>"
    std::optional<QByteArray> timelines; // clinical-timelines/timelines.json
    QByteArray record; // patient.json
    std::vector<EncodedVisit> visits; // in the checksum's order
};

// The patients whose visits one query reads, encoded together.
struct EncodedGroup {
    std::vector<EncodedPatient> patients;
    std::vector<UndecodableRow> undecodable; // visit rows, logged by the writer
    qint64 visitRowsRead = 0;
    std::exception_ptr error;
};

// What the patients' record files are made from; read by one thread while another writes.
struct PatientRecordSources {
    const VisitRepository &visits;
    const QHash<QUuid, QList<VisitRevision>> &revisionsByVisit;
    const QHash<QUuid, QList<ClinicalTimeline>> &timelinesByPatient;

    EncodedPatient encode(const Patient &patient, QList<Visit> patientVisits) const
    {
        EncodedPatient encoded;
        encoded.folder = QStringLiteral("patients/") + idText(patient.id);
        encoded.timelines = encodeList(timelinesByPatient.value(patient.id), ArchiveRecords::exportTimeline);
        encoded.record = ArchiveJson::encode(ArchiveRecords::exportPatient(patient));
        sortByIdText(patientVisits, [](const Visit &visit) { return visit.id; });
        encoded.visits.reserve(size_t(patientVisits.size()));
        for (const Visit &visit : std::as_const(patientVisits)) {
            encoded.visits.push_back({visit.id, encoded.folder + QStringLiteral("/visits/") + idText(visit.id),
                                      encodeList(revisionsByVisit.value(visit.id), ArchiveRecords::exportRevision),
                                      ArchiveJson::encode(ArchiveRecords::exportVisit(visit))});
        }
        return encoded;
    }

    EncodedGroup encode(const QList<const Patient *> &group) const
    {
        EncodedGroup encoded;
        try {
            QList<QUuid> ids;
            ids.reserve(group.size());
            for (const Patient *patient : group)
                ids.append(patient->id);
            auto fetch = visits.fetchByPatientIdsTolerant(ids);
            encoded.visitRowsRead = qint64(fetch.items.size() + fetch.undecodable.size());
            encoded.undecodable = std::move(fetch.undecodable);
            QHash<QUuid, QList<Visit>> byPatient;
            for (Visit &visit : fetch.items)
                byPatient[visit.patientId].append(std::move(visit));
            encoded.patients.reserve(size_t(group.size()));
            for (const Patient *patient : group)
                encoded.patients.push_back(encode(*patient, byPatient.take(patient->id)));
        } catch (...) {
            encoded.error = std::current_exception();
        }
        return encoded;
    }
};

// Reads and encodes the next group of patients on a thread of its own while the writer packs,
// compresses and seals the group before: encoding the records took as long as writing them. Two
// groups are held at most, the one being written and the next.
class PatientRecordsAhead
{
public:
    PatientRecordsAhead(const PatientRecordSources &sources, const QList<const Patient *> &patients)
        : m_sources(sources)
        , m_patients(patients)
    {
        m_pool.setMaxThreadCount(1);
    }
    // Whatever stopped the writer, the thread is done with the sources before they go.
    ~PatientRecordsAhead() { m_pool.waitForDone(); }
    PatientRecordsAhead(const PatientRecordsAhead &) = delete;
    PatientRecordsAhead &operator=(const PatientRecordsAhead &) = delete;

    // The group that begins at patient `first` (a multiple of patientsPerVisitQuery, in order).
    // Throws what reading it threw.
    EncodedGroup take(qsizetype first)
    {
        if (!m_next)
            start(first);
        EncodedGroup group = m_next->takeResult();
        m_next.reset();
        if (first + patientsPerVisitQuery < m_patients.size())
            start(first + patientsPerVisitQuery);
        if (group.error)
            std::rethrow_exception(group.error);
        return group;
    }

private:
    void start(qsizetype first)
    {
        m_next = QtConcurrent::run(&m_pool, [this, first] {
            return m_sources.encode(m_patients.mid(first, patientsPerVisitQuery));
        });
    }

    const PatientRecordSources &m_sources;
    const QList<const Patient *> &m_patients;
    QThreadPool m_pool;
    std::optional<QFuture<EncodedGroup>> m_next;
};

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
            log().error(AppLogger::appCategory(), QStringLiteral("Export: a row in ") + table
                                         + QStringLiteral(" could not be decoded and was left out"), row.error);
        return qint64(rows.size());
    }

    // The archive being written and the checksum of its files, which follow each other: files go
    // in the checksum's order (their relative paths' NFC bytes), so the checksum is known when
    // the last one is written and the manifest goes last. Nothing is laid out on disk but one
    // folder's decrypted files at a time.
    std::optional<ArchiveStreamWriter> writer;
    std::optional<CryptoPrimitives::Sha256Stream> checksum;
    qint64 temporaryFiles = 0;
    qint64 packedBytes = 0;

    void addBytes(const QString &relative, const QByteArray &bytes)
    {
        checksum->update(relative.toUtf8());
        checksum->update(bytes);
        writer->addFile(relative, bytes);
    }

    void addJson(const QString &relative, const QJsonValue &value) { addBytes(relative, ArchiveJson::encode(value)); }

    template <typename T, typename Encode>
    void addList(const QString &relative, const QList<T> &items, Encode encode)
    {
        if (const std::optional<QByteArray> bytes = encodeList(items, encode))
            addBytes(relative, *bytes);
    }

    StoredFileReadAhead readAhead;

    // One stored file of a folder: opened in memory when small, otherwise decrypted into the
    // staging folder; then packed, and its copy dropped.
    struct StoredFile {
        QString name;
        bool mustBeFile = false; // an invoice's: anything else at its path counts as missing
        const SealedFolder *folder = nullptr;
        QString storedPath;
        SkippedExportFile skipped;
        QList<SkippedExportFile> *skippedList = nullptr;
        qint64 *exportedCount = nullptr;
        std::optional<QString> plain; // the decrypted copy on disk, once made
        std::optional<QByteArray> bytes; // or the plain bytes in memory
        bool failed = false;
    };

    void skipUnreadable(StoredFile &file, const std::exception &error)
    {
        // Neither the file's name nor its patient goes into the log.
        log().error(AppLogger::appCategory(), QStringLiteral("Export: file could not be read"), error);
        file.skipped.reason = SkippedExportFile::Reason::unreadable;
        file.skippedList->append(file.skipped);
    }

    // Decrypts the file unless done, looking it up once; a missing or unreadable one is listed and
    // left out. `inMemory` false: staged on disk whatever its size (files held until their
    // folder's record file is written).
    bool decrypt(StoredFile &file, bool inMemory = true)
    {
        if (file.plain || file.bytes || file.failed)
            return !file.failed;
        file.failed = true;
        StoredFileReadAhead::Result read;
        if (inMemory)
            read = readAhead.take(*file.folder, file.storedPath);
        else
            read.found = file.folder->find(file.storedPath);
        if (!read.found || !(file.mustBeFile ? read.found->isFile() : read.found->exists())) {
            file.skipped.reason = SkippedExportFile::Reason::missingOnDisk;
            file.skippedList->append(file.skipped);
            return false;
        }
        if (read.error) {
            try {
                std::rethrow_exception(read.error);
            } catch (const std::exception &error) {
                skipUnreadable(file, error);
                return false;
            }
        }
        if (read.inMemory) {
            file.bytes = std::move(read.bytes);
            file.failed = false;
            return true;
        }
        const QString path = staging->filePath(QStringLiteral("file-%1").arg(++temporaryFiles));
        try {
            file.folder->exportDecrypted(*read.found, path, false);
        } catch (const std::exception &error) {
            QFile::remove(path);
            if (isWriteFailure(error))
                throw;
            skipUnreadable(file, error);
            return false;
        }
        file.plain = path;
        file.failed = false;
        return true;
    }

    // A folder of stored files and their record file (`records`, made once every file's outcome
    // is known when `recordsFollowOutcomes`), entries in the checksum's order.
    void addStoredFolder(const QString &folder, std::vector<StoredFile> &files, const QString &recordName,
                         const std::function<QJsonValue()> &records, bool recordsFollowOutcomes)
    {
        writer->addFolder(folder);
        if (recordsFollowOutcomes) {
            for (StoredFile &file : files)
                decrypt(file, false);
        }
        std::vector<std::pair<QByteArray, StoredFile *>> order;
        order.reserve(files.size() + 1);
        for (StoredFile &file : files)
            order.emplace_back(sortKey(file.name), &file);
        order.emplace_back(sortKey(recordName), nullptr);
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[key, file] : order) {
            if (!file) {
                addJson(folder + QLatin1Char('/') + recordName, records());
                continue;
            }
            if (!decrypt(*file))
                continue;
            const QString relative = folder + QLatin1Char('/') + file->name;
            if (file->bytes) {
                checksum->update(relative.toUtf8());
                checksum->update(*file->bytes);
                writer->addFile(relative, *file->bytes);
                file->bytes.reset();
                ++*file->exportedCount;
                continue;
            }
            QFile plain(*file->plain);
            if (!plain.open(QIODevice::ReadOnly))
                throw FileError(FileError::Code::fileReadUnknown);
            checksum->update(relative.toUtf8());
            writer->addFile(relative, plain, plain.size(),
                            [this](const char *data, qint64 size) { checksum->update(data, size); });
            plain.close();
            QFile::remove(*file->plain);
            file->plain.reset();
            ++*file->exportedCount;
        }
    }

    static QByteArray sortKey(const QString &name) { return name.normalized(QString::NormalizationForm_C).toUtf8(); }

    void exportAttachments(const QList<VisitAttachment> &attachments, const QString &patientName, const QString &visitFolder)
    {
        const QString recordName = QStringLiteral("attachments.json");
        QSet<QString> used = reservedNames(recordName);
        QJsonArray records;
        std::vector<StoredFile> files;
        const FileStorageManager &fileStore = *service.m_files;
        for (const VisitAttachment &attachment : attachments) {
            const QString name = uniqueExportFilename(attachment.filename, used);
            files.push_back({name, false, &fileStore.attachments(),
                             attachment.storagePath, {attachment.filename, patientName, {}}, &summary.attachmentsSkipped,
                             &summary.attachmentsExported, std::nullopt, std::nullopt, false});
            records.append(ArchiveRecords::exportAttachment(attachment, name));
        }
        addStoredFolder(visitFolder + QStringLiteral("/attachments"), files, recordName, [&] { return records; }, false);
    }

    void exportRecordings(const QList<Recording> &recordings, const std::optional<QString> &patientName,
                          const QString &parent)
    {
        if (recordings.isEmpty())
            return;
        const QString recordName = QStringLiteral("recordings.json");
        QSet<QString> used = reservedNames(recordName);
        std::vector<StoredFile> files;
        std::vector<qsizetype> fileOf(recordings.size(), -1);
        const FileStorageManager &fileStore = *service.m_files;
        for (qsizetype i = 0; i < recordings.size(); ++i) {
            const Recording &recording = recordings[i];
            if (!recording.storagePath || !scope.includeRecordingAudio)
                continue;
            const QString path = *recording.storagePath;
            const QString name = uniqueExportFilename(QFileInfo(path).fileName(), used);
            fileOf[size_t(i)] = qsizetype(files.size());
            files.push_back({name, false, &fileStore.attachments(), path,
                             {name, patientName, {}}, &summary.recordingsSkipped, &summary.recordingsExported,
                             std::nullopt, std::nullopt, false});
        }
        // Each record says whether its audio came: known once the files are decrypted.
        const auto records = [&] {
            QJsonArray array;
            for (qsizetype i = 0; i < recordings.size(); ++i) {
                const Recording &recording = recordings[i];
                ExportRecordingAudioState state = ExportRecordingAudioState::notAvailable;
                std::optional<QString> name;
                if (recording.storagePath && !scope.includeRecordingAudio) {
                    state = ExportRecordingAudioState::leftOutByChoice;
                } else if (recording.storagePath) {
                    const StoredFile &file = files[size_t(fileOf[size_t(i)])];
                    name = file.name;
                    state = file.failed ? ExportRecordingAudioState::missing : ExportRecordingAudioState::included;
                }
                array.append(ArchiveRecords::exportRecording(recording, state, name));
            }
            return QJsonValue(array);
        };
        addStoredFolder(parent.isEmpty() ? QStringLiteral("recordings") : parent + QStringLiteral("/recordings"), files,
                        recordName, records, true);
    }

    void exportInvoices(const QList<InsuranceInvoice> &invoices)
    {
        if (invoices.isEmpty())
            return;
        const QString recordName = QStringLiteral("invoices.json");
        QSet<QString> used = reservedNames(recordName);
        QJsonArray records;
        std::vector<StoredFile> files;
        const FileStorageManager &fileStore = *service.m_files;
        for (const InsuranceInvoice &invoice : invoices) {
            const QString name = uniqueExportFilename(invoice.filename, used);
            files.push_back({name, true, &fileStore.insuranceInvoices(), invoice.storagePath, {invoice.filename, std::nullopt, {}},
                             &summary.insuranceInvoicesSkipped, &summary.insuranceInvoicesExported, std::nullopt,
                             std::nullopt, false});
            records.append(ArchiveRecords::exportInvoice(invoice, name));
        }
        addStoredFolder(QStringLiteral("insurance-invoices"), files, recordName, [&] { return records; }, false);
    }

    // A folder's record file keeps its name: a stored file called the same is renamed instead.
    static QSet<QString> reservedNames(const QString &recordName)
    {
        QSet<QString> used;
        uniqueExportFilename(recordName, used);
        return used;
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
            // The plain bytes packed so far: the files and records the archive holds.
            line += QStringLiteral(" staged=") + sizeText(writer ? writer->contentBytes() : packedBytes);
            line += QStringLiteral(" free=") + sizeText(freeBytes(staging->path()));
        }
        if (archive) {
            const QFileInfo file(*archive);
            line += QStringLiteral(" archive=") + sizeText(file.isFile() ? std::optional<qint64>(file.size()) : std::nullopt);
        }
        line += QStringLiteral(" elapsed=%1s").arg(timer.elapsed() / 1000);
        return line;
    }

    // The small stored files in the order the writer will want them: the invoices, then each
    // patient's attachments visit by visit. A planned file the writer never asks for (its visit
    // did not come) only holds part of the read-ahead budget.
    void planReadAhead(const QList<const Patient *> &patientOrder, const QList<InsuranceInvoice> &invoices,
                       const QList<VisitAttachment> &attachments)
    {
        const FileStorageManager &fileStore = *service.m_files;
        if (scope.includeInsuranceInvoices) {
            for (const InsuranceInvoice &invoice : invoices)
                readAhead.plan(fileStore.insuranceInvoices(), invoice.storagePath);
        }
        if (!scope.includeVisitAttachments)
            return;
        QHash<QUuid, QList<const VisitAttachment *>> byPatient;
        for (const VisitAttachment &attachment : attachments)
            byPatient[attachment.patientId].append(&attachment);
        for (const Patient *patient : patientOrder) {
            QList<const VisitAttachment *> own = byPatient.value(patient->id);
            sortByIdText(own, [](const VisitAttachment *a) { return a->visitId; });
            // A missing file is passed over when its turn comes.
            for (const VisitAttachment *attachment : std::as_const(own))
                readAhead.plan(fileStore.attachments(), attachment->storagePath);
        }
    }

    void run(const QString &destination, const QByteArray &key)
    {
        const ArchiveRepositories &repos = service.m_repositories;
        qint64 skippedRows = 0;

        auto patientFetch = repos.patients->fetchAllTolerant();
        skippedRows += logUndecodable(patientFetch.undecodable, QStringLiteral("patients"));
        const QList<Patient> patients = toList(std::move(patientFetch.items));

        // Visits, the bulk of a practice, are read one patient at a time as it is written.
        phase = QStringLiteral("fetching visits");
        const qint64 visitRows = repos.visits->count();

        phase = QStringLiteral("fetching attachments");
        const AttachmentArchiveFetch attachmentFetch = repos.attachments->fetchForArchive();
        if (scope.includeVisitAttachments) {
            skippedRows += logUndecodable(attachmentFetch.undecodable, QStringLiteral("visit attachments"));
            if (attachmentFetch.unresolvedParentCount > 0) {
                skippedRows += attachmentFetch.unresolvedParentCount;
                log().warning(AppLogger::appCategory(), QStringLiteral("Export: left out %1 attachment row(s) whose visit or patient is not present")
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
        inventory.visitCount = visitRows;
        inventory.agendaItemCount = timelines.size() + actionItems.size();
        inventory.recordingEntryCount = recordings.size();
        fillFileInventory(inventory, attachmentFetch.items, invoices, recordings);
        inventory.insuranceReports.itemCount = claimReports.size();
        summary.contentGroups = ArchiveContentSummary(inventory, scope);

        // Grouping: records whose patient or visit did not come are counted, never dropped silently.
        QSet<QUuid> patientIds;
        for (const Patient &patient : patients)
            patientIds.insert(patient.id);
        qint64 orphans = 0;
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
        for (const ClinicalTimeline &timeline : timelines)
            orphans += patientIds.contains(timeline.patientId) ? 0 : 1;
        summary.recordsSkipped = skippedRows + orphans;

        staging.emplace(QStringLiteral("export"), service.m_stagingRoot);
        writer.emplace(destination, key);
        checksum.emplace();

        QList<const Patient *> patientOrder;
        patientOrder.reserve(patients.size());
        for (const Patient &patient : patients)
            patientOrder.append(&patient);
        sortByIdText(patientOrder, [](const Patient *patient) { return patient->id; });
        planReadAhead(patientOrder, invoices, attachmentFetch.items);

        // The top-level entries in the checksum's order: "action-items", "claim-reports.json",
        // "custom-timeline-templates.json", "insurance-invoices", ("manifest.json" last),
        // "patients", "provider-profile.json", "recordings".
        phase = QStringLiteral("writing practice data");
        if (!actionItems.isEmpty())
            writer->addFolder(QStringLiteral("action-items"));
        addList(QStringLiteral("action-items/action-items.json"), actionItems, ArchiveRecords::exportActionItem);
        if (scope.includeInsuranceReports)
            addList(QStringLiteral("claim-reports.json"), claimReports, ArchiveRecords::exportClaimReport);
        addList(QStringLiteral("custom-timeline-templates.json"), repos.templates->fetchAll(), ArchiveRecords::exportTemplate);
        if (scope.includeInsuranceInvoices)
            exportInvoices(invoices);

        writer->addFolder(QStringLiteral("patients"));
        patientsTotal = patients.size();
        QSet<QUuid> exportedVisits;
        qint64 visitRowsRead = 0;
        qint64 undecodableVisits = 0;
        // Visits are read for a group of patients at a time: one query per group, and never the
        // whole table in memory. The next group is read and encoded while this one is written.
        const PatientRecordSources sources{*repos.visits, revisionsByVisit, timelinesByPatient};
        PatientRecordsAhead recordsAhead(sources, patientOrder);
        EncodedGroup group;
        for (qsizetype index = 0; index < patientOrder.size(); ++index) {
            const Patient *patient = patientOrder[index];
            ++patientIndex;
            if (index % patientsPerVisitQuery == 0) {
                phase = QStringLiteral("fetching visits");
                group = recordsAhead.take(index);
                undecodableVisits += logUndecodable(group.undecodable, QStringLiteral("visits"));
                visitRowsRead += group.visitRowsRead;
            }
            EncodedPatient records = std::move(group.patients[size_t(index % patientsPerVisitQuery)]);
            for (const EncodedVisit &visit : records.visits)
                exportedVisits.insert(visit.id);
            phase = QStringLiteral("writing patient");
            currentPatientVisits = qint64(records.visits.size());
            exportPatient(*patient, records, attachmentsByVisit, recordingsByPatient.value(patient->id));
            ++summary.patientsExported;
            tracedAttachments = summary.attachmentsExported;
            tracedRecordings = summary.recordingsExported;
            tracedSkipped = summary.attachmentsSkipped.size() + summary.recordingsSkipped.size();
            report(0.95 * double(patientIndex) / double(patientsTotal));
        }

        // Records whose patient or visit did not come are counted, never dropped silently. A visit
        // saved meanwhile may make the rows read outnumber the count taken first.
        orphans += std::max<qint64>(0, visitRows - visitRowsRead);
        for (const VisitAttachment &attachment : attachmentFetch.items)
            orphans += scope.includeVisitAttachments && !exportedVisits.contains(attachment.visitId) ? 1 : 0;
        for (const VisitRevision &revision : revisions)
            orphans += exportedVisits.contains(revision.visitId) ? 0 : 1;
        if (orphans > 0)
            log().warning(AppLogger::appCategory(), QStringLiteral("Export: left out %1 record(s) whose patient or visit is not present").arg(orphans));
        summary.recordsSkipped = skippedRows + undecodableVisits + orphans;
        // The visit count taken first held the rows that turned out undecodable.
        inventory.visitCount = std::max<qint64>(0, visitRows - undecodableVisits);
        summary.contentGroups = ArchiveContentSummary(inventory, scope);

        phase = QStringLiteral("writing practice data");
        if (const auto profile = repos.providerProfile->fetch())
            addJson(QStringLiteral("provider-profile.json"), ArchiveRecords::exportProviderProfile(*profile));
        phase = QStringLiteral("writing unassociated recordings");
        exportRecordings(unassociated, std::nullopt, QString());

        phase = QStringLiteral("checksum");
        ExportManifest manifest;
        manifest.appVersion = ExportManifest::archiveAppVersion();
        manifest.patientCount = patients.size();
        manifest.platform = QStringLiteral("linux");
        manifest.contentChecksum = QString::fromLatin1(checksum->finish().toHex());
        manifest.contentGroups = summary.contentGroups;
        manifest.exportDate = QDateTime::currentDateTimeUtc();
        writer->addFile(ExportManifest::fileName(), ArchiveJson::encode(manifest.toJson()));

        phase = QStringLiteral("compressing");
        writer->commit();
        packedBytes = writer->contentBytes();
        writer.reset();
        phase = QStringLiteral("done");
        report(1.0);
    }

    // One patient's folder, entries in the checksum's order: "clinical-timelines",
    // "patient.json", "recordings", "visits" (each visit: "attachments", "revisions", "visit.json").
    void exportPatient(const Patient &patient, const EncodedPatient &records,
                       const QHash<QUuid, QList<VisitAttachment>> &attachmentsByVisit, const QList<Recording> &recordings)
    {
        const QString &folder = records.folder;
        writer->addFolder(folder);
        if (records.timelines) {
            writer->addFolder(folder + QStringLiteral("/clinical-timelines"));
            addBytes(folder + QStringLiteral("/clinical-timelines/timelines.json"), *records.timelines);
        }
        addBytes(folder + QStringLiteral("/patient.json"), records.record);
        exportRecordings(recordings, patient.name, folder);
        if (records.visits.empty())
            return;
        writer->addFolder(folder + QStringLiteral("/visits"));
        for (const EncodedVisit &visit : records.visits) {
            writer->addFolder(visit.folder);
            const QList<VisitAttachment> visitAttachments = attachmentsByVisit.value(visit.id);
            if (!visitAttachments.isEmpty())
                exportAttachments(visitAttachments, patient.name, visit.folder);
            if (visit.revisions) {
                writer->addFolder(visit.folder + QStringLiteral("/revisions"));
                addBytes(visit.folder + QStringLiteral("/revisions/revisions.json"), *visit.revisions);
            }
            addBytes(visit.folder + QStringLiteral("/visit.json"), visit.record);
            ++summary.visitsExported;
        }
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
    Run run{*this, scope, progress, QStringLiteral("fetching patients"), 0, 0, 0, 0, 0, 0, {}, {}, {}, {}, 0, 0, {}};
    try {
        run.run(destination, key);
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Export failed: ") + run.traceLine(timer), error);
        throw;
    }
    m_logger.info(AppLogger::appCategory(), QStringLiteral("Export completed: ") + run.traceLine(timer, destination));
    // Counts only: the skipped files' names and patients are shown to the user, never logged.
    if (run.summary.filesSkipped() > 0)
        m_logger.warning(AppLogger::appCategory(), QStringLiteral("Export: %1 file(s) missing or unreadable").arg(run.summary.filesSkipped()));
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
        m_logger.warning(AppLogger::appCategory(), QStringLiteral("Export inventory: %1 row(s) could not be decoded and are not counted").arg(undecodable));
    return inventory;
}

QString ArchiveExportService::uniqueExportFilename(const QString &name, QSet<QString> &used)
{
    // Composed: the archive reader hands out names composed, so a decomposed one would miss both
    // its record and the checksum.
    QString clean = name.normalized(QString::NormalizationForm_C);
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
