/*
 * Runs a practice's records and files through export, import and automatic backup, on real SQLite
 * databases and file stores below one temporary folder. The fixture fills `source` with linked
 * records and three files; a test exports them to `archive`, may open, change and reseal that
 * archive, and then imports it into the empty `target` or another new practice. Results are judged
 * by the rows read back under new identifiers, the decrypted bytes, and what is left in the store
 * and in `staging`. The backup tests build on the same fixture and steer the backup service
 * through a clock and a device key held as fields. A log check has to flush the shared logger
 * before it reads the log files.
 */
#include "Archive/ArchiveBackupService.h"
#include "Archive/ArchiveEncryption.h"
#include "Crypto/AttachmentCrypto.h"
#include "Database/DatabaseBackupManager.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveImportError.h"
#include "Archive/ArchiveImportQueue.h"
#include "Archive/ArchiveImportService.h"
#include "Archive/ArchiveJson.h"
#include "Archive/ArchiveRecords.h"
#include "Archive/ArchiveStreamWriter.h"
#include "Archive/ExportManifest.h"
#include "Archive/UUIDMap.h"
#include "Domain/Uuid.h"
#include "ArchiveTestSupport.h"
#include "Archive/ArchiveChecksum.h"
#include "Crypto/ArchiveCipher.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppLogger.h"
#include "Repositories/ActionItemRepositorySQLite.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientBatchWriterSQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "TestSupport/MigratedDatabase.h"
#include "TestSupport/RepositoryTestValues.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;

namespace {

// A transcript run heard at `start` for `duration` (1/48,000 s); untimed without them.
RichTextRun timedRun(const QString &text, std::optional<qint64> start = std::nullopt, qint64 duration = 0)
{
    RichTextRun run;
    run.text = text;
    // Without a start the duration is ignored, so the run stays untimed instead of being timed
    // from zero.
    if (start)
        run.audioTimeRange = AudioTimeRange{*start, duration};
    return run;
}

// A fixed UTC moment in March 2026: day(3, 10) is 3 March at 10:00. No local time zone takes part,
// so dates compare the same on any machine.
QDateTime day(int d, int hour = 9)
{
    return QDateTime(QDate(2026, 3, d), QTime(hour, 0), QTimeZone::utc());
}

// One practice: a database, its repositories and its file store.
struct Practice {
    // Declared before the pool and the repositories that work on its database, so it is also
    // destroyed after them.
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<DatabasePool> pool;
    ArchiveRepositories repos;
    std::shared_ptr<PatientBatchWriterSQLite> writer;
    std::shared_ptr<FileStorageManager> files;

    // `keyFill` is repeated 32 times to make this practice's own file key. Two practices with
    // different letters seal their files under different keys, so an imported file that decrypts
    // in `target` must have been sealed again there and not merely copied from `source`.
    Practice(const QString &folder, char keyFill)
    {
        // SQLite creates a database file but not the folder it lies in, so the folder has to exist
        // before the database is opened.
        QDir().mkpath(folder);
        provider = openMigratedDatabaseFile(QDir(folder).filePath(QStringLiteral("mivra.sqlite")));
        // An aliasing pointer: it points at the provider's pool but shares ownership of the
        // provider. Each repository that keeps a copy thereby keeps the whole provider alive, and
        // the pool cannot dangle.
        pool = std::shared_ptr<DatabasePool>(provider, &provider->dbPool());
        repos.patients = std::make_shared<PatientRepositorySQLite>(pool);
        repos.visits = std::make_shared<VisitRepositorySQLite>(pool);
        repos.attachments = std::make_shared<AttachmentRepositorySQLite>(pool);
        repos.revisions = std::make_shared<VisitRevisionRepositorySQLite>(pool);
        repos.recordings = std::make_shared<RecordingRepositorySQLite>(pool);
        repos.timelines = std::make_shared<ClinicalTimelineRepositorySQLite>(pool);
        repos.providerProfile = std::make_shared<ProviderProfileRepositorySQLite>(pool);
        repos.templates = std::make_shared<CustomTimelineTemplateRepositorySQLite>(pool);
        repos.claimReports = std::make_shared<ClaimReportRepositorySQLite>(pool);
        repos.invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(pool);
        repos.actionItems = std::make_shared<ActionItemRepositorySQLite>(pool);
        files = std::make_shared<FileStorageManager>(QDir(folder).filePath(QStringLiteral("files")), QByteArray(32, keyFill),
                                                     QDir(folder).filePath(QStringLiteral("tmp")));
        // The folders are asked of this practice's own store, so `files` has to be built before
        // the writer.
        writer = std::make_shared<PatientBatchWriterSQLite>(
            pool, PatientBatchWriterSQLite::StoredFileFolders{files->attachmentsDirectory(), files->insuranceInvoicesDirectory()});
    }

    // The file bytes a row carries for synchronisation; empty when none.
    QByteArray syncedFileOf(const char *table, const QUuid &id) const
    {
        QByteArray payload;
        pool->read([&](SQLite::Database &db) {
            // A table name cannot be bound as a parameter, so it is joined into the text and has
            // to be a literal from the test. The identifier is bound, in the text form that the
            // database keeps.
            SQLite::Statement query(db, std::string("SELECT icloudFilePayload FROM ") + table + " WHERE id = ?");
            query.bind(1, Uuid::toDatabaseText(id).toStdString());
            // A missing row and a null column both leave the payload empty. The bytes are copied
            // into the QByteArray here because SQLite's blob pointer is valid only while the
            // statement stands on this row.
            if (query.executeStep() && !query.getColumn(0).isNull())
                payload = QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
        });
        return payload;
    }

    // Every file below the store's folder, hidden ones included, by path relative to it.
    QStringList storedFiles() const
    {
        QStringList out;
        // Hidden entries have to be included: an import's leftovers lie below `.archive-import`,
        // and a listing without hidden names would report the store empty while they are still
        // there.
        QDirIterator it(files->baseURL(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(QDir(files->baseURL()).relativeFilePath(it.next()));
        return out;
    }

    // Every folder below the store's folder, hidden ones included.
    QStringList storedFolders() const
    {
        QStringList out;
        QDirIterator it(files->baseURL(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(QDir(files->baseURL()).relativeFilePath(it.next()));
        // QDirIterator promises no order. Sorting lets a list taken before an import be compared
        // with one taken after it.
        out.sort();
        return out;
    }

    // For queries that give one value, such as a COUNT. SQLiteCpp throws when the query returns no
    // row, so a wrong query fails the test instead of reading as 0.
    qint64 integerOf(const std::string &sql) const
    {
        return pool->read([&](SQLite::Database &db) { return db.execAndGet(sql).getInt64(); });
    }
};

class ArchivePipelineTest : public ::testing::Test
{
protected:
    // Declared first because the members below build their paths from it. Members are destroyed in
    // reverse order, so the databases and the logger are closed before this folder is deleted.
    QTemporaryDir dir;
    AppLogger logger{dir.filePath(QStringLiteral("logs"))};
    // Handed to the exporters and importers as their working folder. Tests look into it during an
    // export and expect it empty afterwards.
    QString staging = dir.filePath(QStringLiteral("staging"));
    Practice source{dir.filePath(QStringLiteral("source")), 's'};
    // SetUp leaves this practice empty, so the rows a test finds here came from an import.
    Practice target{dir.filePath(QStringLiteral("target")), 't'};
    QString archive = dir.filePath(QStringLiteral("practice.mivra"));

    void exportWithMorePatients(int count);

    // The source fixture.
    Patient patient;
    // The records below are kept as fields after SetUp has written them, because the tests compare
    // what comes back with these values and link further rows to their identifiers.
    Visit visit;
    VisitRevision revision;
    ClinicalTimeline timeline;
    Recording recording;
    Recording looseRecording;
    ProviderProfile profile;
    CustomTimelineTemplate timelineTemplate;
    ClaimReport report;
    InsuranceInvoice invoice;
    ActionItem action;
    // The three files add up to 300,000 + 50,000 + 20,000 = 370,000 bytes. The export log test
    // expects a staged size from 370 up to 400 kB, so a change to one of these sizes has to be
    // carried over there.
    QByteArray scanBytes = randomBytes(300'000, 1);
    QByteArray audioBytes = randomBytes(50'000, 2);
    QByteArray invoiceBytes = randomBytes(20'000, 3);
    QByteArray attachmentPath;

    // The file store takes a path and not bytes, so plain content is first written below `in/`,
    // outside both practices. `name` is the name on disk only; a test sets the attachment's own
    // filename separately.
    QString sourceFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("in/") + name);
        writeFile(path, bytes);
        return path;
    }

    // Writes in two steps. The patient goes first, with the visit and all that hangs on it; the
    // practice-wide records follow, because the invoice and the action item refer to that patient
    // and visit.
    void SetUp() override
    {
        patient = makePatient(QString::fromUtf8("Ana Pérez: control"), day(1));
        patient.memberId = QStringLiteral("M-77");
        patient.birthDate = day(2, 0).addYears(-30);
        patient.city = QStringLiteral("Santiago");
        patient.insuranceDefaults.insert(QStringLiteral("diagnosis"), QStringLiteral("Z00"));
        visit = makeVisit(patient.id, day(3), VisitType::emergency, Insurer::humano);
        RichText notes;
        notes.append({QStringLiteral("Dolor "), true, false, false, false, std::nullopt});
        notes.append({QStringLiteral("abdominal"), false, true, false, false, std::nullopt});
        visit.richNotes = notes;
        // These four fields repeat what the single visit says. The import check compares the whole
        // patient with ==, so they have to agree with the visit set up above.
        patient.visitCount = 1;
        patient.lastVisitDate = visit.date;
        patient.mostRecentVisitType = visit.visitType;
        patient.mostRecentInsurer = visit.insurer;

        // The file is stored before its row is made, because the row needs the relative path and
        // the size that the store returns. The recording and the invoice below follow the same
        // order.
        const auto scan = source.files->storeAttachment(sourceFile(QStringLiteral("scan.pdf"), scanBytes), visit.id);
        VisitAttachment attachment = makeAttachment(visit, scan.relativePath, scan.size, day(3, 10));
        attachment.filename = QStringLiteral("scan.pdf");

        revision = {QUuid::createUuid(), visit.id, day(3), RichText(QStringLiteral("Dolor")), day(3, 11),
                    VisitRevision::ChangeType::notesEdit};
        timeline.id = QUuid::createUuid();
        timeline.patientId = patient.id;
        timeline.type = QStringLiteral("custom");
        timeline.referenceDate = day(4);
        timeline.createdAt = timeline.updatedAt = day(4);
        // The timeline holds milestones, while the template further down holds a recurrence rule,
        // so these two modes of custom detail both pass through the archive.
        timeline.customMode = CustomTimelineDetails::Mode::milestones;
        timeline.customMilestones.append({QUuid::createUuid(), 2, CustomTimelineDetails::DateUnit::week,
                                          QStringLiteral("Control"), std::nullopt});

        recording.id = QUuid::createUuid();
        recording.patientId = patient.id;
        // The recording is tied to the visit through its target as well as to the patient. An
        // import has to carry both links over to the new identifiers.
        recording.targetType = TargetType::visit;
        recording.targetId = visit.id;
        recording.deviceId = QUuid::createUuid();
        recording.status = RecordingStatus::transcribed;
        recording.startedAt = recording.createdAt = recording.updatedAt = day(3, 9);
        // Heard at 0.5 s and 1.75 s; the closing words carry no time.
        recording.transcriptContent = RichText(std::vector<RichTextRun>{timedRun(QStringLiteral("Paciente refiere "), 24000, 60000),
                                                                        timedRun(QStringLiteral("dolor"), 84000, 12345),
                                                                        timedRun(QStringLiteral(" abdominal."))});
        const auto audio = source.files->storeRecording(sourceFile(QStringLiteral("a.m4a"), audioBytes), recording.id);
        recording.storagePath = audio.relativePath;
        recording.fileSizeBytes = audio.size;

        // Has no patient, no target and no audio path. It therefore does not fit into the
        // patient's batch and is written with the practice-wide records.
        looseRecording.id = QUuid::createUuid();
        looseRecording.deviceId = recording.deviceId;
        looseRecording.status = RecordingStatus::failed;
        looseRecording.startedAt = looseRecording.createdAt = looseRecording.updatedAt = day(5);
        // Negative on purpose, and without a storage path. After the round trip 4 is expected,
        // since ~(-5) is 4.
        looseRecording.fileSizeBytes = -5;

        // The braces are positional: patient, visits, attachments, revisions, recordings,
        // timelines. A record put into the wrong place would not compile or would land in the
        // wrong list.
        source.writer->write({patient, {visit}, {attachment}, {revision}, {recording}, {timeline}});

        profile.id = QUuid::createUuid();
        profile.doctorName = QStringLiteral("Dra. Gómez");
        profile.signatureImageData = randomBytes(500, 4);
        profile.stampImageData = randomBytes(700, 5);
        profile.acceptedInsurers = {Insurer::humano};
        profile.insurerProviderCodes.insert(Insurer::humano, QStringLiteral("P-1"));
        profile.visitTypePrices.insert(VisitType::consultation, QStringLiteral("1500"));
        // The profile test searches the table for this number to recognise the archive's profile
        // once its identifier has changed.
        profile.fiscalReceiptSequence = 42;
        // The profile test places the receiving practice's own profile 30 days before this date,
        // on it, and 30 days after it.
        profile.updatedAt = day(1);
        timelineTemplate = {QUuid::createUuid(), QStringLiteral("Prenatal"), CustomTimelineDetails::Mode::recurring, {},
                            CustomTimelineDetails::RecurrenceRule{4, CustomTimelineDetails::DateUnit::week, QStringLiteral("Cita"), std::nullopt},
                            day(1), day(1)};
        report.id = QUuid::createUuid();
        report.insurer = QStringLiteral("Humano");
        report.periodStart = day(1);
        report.claimCount = 1;
        report.amountClaimed = 1500.5;
        report.sentAt = report.updatedAt = day(6);
        invoice = makeInvoice(patient.id, visit.id, day(3));
        const auto stored = source.files->storeInsuranceInvoice(sourceFile(QStringLiteral("inv.jpg"), invoiceBytes));
        invoice.storagePath = stored.relativePath;
        invoice.fileSize = stored.size;
        // Links the invoice to the report. Both get new identifiers on import, so this link shows
        // whether the two are still joined afterwards.
        invoice.claimReportId = report.id;
        invoice.fieldConfidence.insert(InsuranceInvoiceFieldKey::insurer, 0.92);
        invoice.fieldProvenance.insert(InsuranceInvoiceFieldKey::serviceDate, FieldProvenance::doctorCorrected);
        // Only the patient and visit links are set; the target type and target identifier stay
        // empty. The test of action item targets adds those directly to the archive's JSON.
        action.id = QUuid::createUuid();
        action.patientId = patient.id;
        action.visitId = visit.id;
        action.dueAt = action.createdAt = action.updatedAt = day(7);
        source.writer->writePractice({profile, {timelineTemplate}, {report}, {invoice}, {action}, {looseRecording}});
    }

    // Builds a new service for each call, so nothing held in memory passes from one export to the
    // next. The same helper serves the filled and the empty practice.
    ArchiveExportService exporter(const Practice &practice)
    {
        return ArchiveExportService(practice.repos, practice.files, logger, staging);
    }

    // Each call gives a new service with a newly made UUID. What a later importer knows of an
    // earlier one therefore has to come from the disk or the database, which the tests of
    // unfinished imports depend on.
    ArchiveImportService importer(const Practice &practice)
    {
        return ArchiveImportService(practice.writer, practice.files, practice.repos.providerProfile, logger,
                                    QUuid::createUuid(), staging);
    }

    // QDir lists nothing for a folder that does not exist, so a working folder that was removed
    // and one that was only emptied both pass as clean.
    QStringList stagingLeft() const
    {
        return QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The source fixture, as an import into `target` must have brought it.
    void expectFixtureImported(const ArchiveImportSummary &imported)
    {
        EXPECT_EQ(imported.patientsImported, 1);
        EXPECT_EQ(imported.visitsImported, 1);
        // Counts restored files of the three kinds together: the visit's scan, the recording's
        // audio and the invoice image make 3. The attachment table itself gets one row, as checked
        // below.
        EXPECT_EQ(imported.attachmentsImported, 3);
        EXPECT_FALSE(imported.practiceDataFailed);
        EXPECT_TRUE(imported.attachmentsSkipped.isEmpty());
        EXPECT_TRUE(imported.droppedReferences.isEmpty()) << imported.droppedReferences.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(stagingLeft().isEmpty());

        const auto &repos = target.repos;
        const QList<Patient> patients = repos.patients->fetchAll();
        // Guards the first() that follows, which must not be called on an empty list. A failed
        // ASSERT leaves this helper only; the test that called it continues.
        ASSERT_EQ(patients.size(), 1);
        Patient back = patients.first();
        EXPECT_NE(back.id, patient.id);
        const QUuid newPatient = back.id;
        // The new identifier was checked and kept in `newPatient`, so the old one can be put back.
        // One == then covers the remaining fields, and a field added to Patient later is compared
        // without a change here.
        back.id = patient.id;
        EXPECT_EQ(back, patient);

        const QList<Visit> visits = repos.visits->fetchAll();
        ASSERT_EQ(visits.size(), 1);
        const Visit &v = visits.first();
        EXPECT_EQ(v.patientId, newPatient);
        EXPECT_EQ(v.richNotes, visit.richNotes);
        // Compared field by field because the visit's own identifier and its patient differ from
        // the source by design.
        EXPECT_EQ(std::tie(v.date, v.visitType, v.insurer, v.createdAt, v.updatedAt),
                  std::tie(visit.date, visit.visitType, visit.insurer, visit.createdAt, visit.updatedAt));

        const QList<VisitAttachment> attachments = repos.attachments->fetchAll();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(attachments.first().visitId, v.id);
        EXPECT_EQ(attachments.first().filename, QStringLiteral("scan.pdf"));
        // The source sealed this file under another key, so reading it through the target's store
        // shows that the content was opened and sealed again on the way.
        EXPECT_EQ(target.files->decryptedAttachmentData(attachments.first().storagePath), scanBytes);
        // Imported files reach the practice's other computers as added ones do: sealed as stored.
        EXPECT_EQ(target.syncedFileOf("visit_attachments", attachments.first().id),
                  readFile(QDir(target.files->attachmentsDirectory()).filePath(attachments.first().storagePath)));

        const QList<VisitRevision> revisions = repos.revisions->fetchAll();
        ASSERT_EQ(revisions.size(), 1);
        EXPECT_EQ(revisions.first().visitId, v.id);
        EXPECT_EQ(revisions.first().richNotes, revision.richNotes);

        const QList<ClinicalTimeline> timelines = repos.timelines->fetchAll();
        ASSERT_EQ(timelines.size(), 1);
        ClinicalTimeline t = timelines.first();
        EXPECT_EQ(t.patientId, newPatient);
        // The two identifiers that must differ are replaced by the old ones, so that the rest can
        // be compared as a whole, as was done for the patient.
        t.id = timeline.id;
        t.patientId = patient.id;
        EXPECT_EQ(t, timeline);

        QList<Recording> recordings = repos.recordings->fetchAll();
        ASSERT_EQ(recordings.size(), 2);
        // The two recordings are told apart by whether they have a patient, so the order in which
        // fetchAll returns them does not matter.
        const auto withPatient = std::find_if(recordings.begin(), recordings.end(), [](const Recording &r) { return r.patientId.has_value(); });
        ASSERT_NE(withPatient, recordings.end());
        EXPECT_EQ(withPatient->patientId, newPatient);
        // The target identifier has to be the new visit's. The old one would point at nothing in
        // this database.
        EXPECT_EQ(withPatient->targetId, v.id);
        EXPECT_EQ(withPatient->transcriptContent, recording.transcriptContent);
        EXPECT_EQ(target.files->decryptedAttachmentData(*withPatient->storagePath), audioBytes);
        const auto loose = std::find_if(recordings.begin(), recordings.end(), [](const Recording &r) { return !r.patientId; });
        ASSERT_NE(loose, recordings.end());
        // A negative count without audio marks the size of audio left out earlier: it travels as
        // its complement.
        EXPECT_EQ(loose->fileSizeBytes, 4);

        const auto profileBack = repos.providerProfile->fetch();
        ASSERT_TRUE(profileBack.has_value());
        ProviderProfile p = *profileBack;
        // The profile's identifier is new as well, so it is set back before the whole profile,
        // signature and stamp images included, is compared.
        p.id = profile.id;
        EXPECT_EQ(p, profile);

        const QList<ClaimReport> reports = repos.claimReports->fetchAll();
        ASSERT_EQ(reports.size(), 1);
        const QList<InsuranceInvoice> invoices = repos.invoices->fetchAll();
        ASSERT_EQ(invoices.size(), 1);
        EXPECT_EQ(invoices.first().linkedPatientId, newPatient);
        EXPECT_EQ(invoices.first().linkedVisitId, v.id);
        // Compared with the report as stored here and not with the fixture's: both identifiers
        // changed, and they have to have changed together.
        EXPECT_EQ(invoices.first().claimReportId, reports.first().id);
        EXPECT_EQ(invoices.first().fieldConfidence, invoice.fieldConfidence);
        EXPECT_EQ(invoices.first().fieldProvenance, invoice.fieldProvenance);
        EXPECT_EQ(target.files->decryptedInsuranceInvoiceData(invoices.first().storagePath), invoiceBytes);
        EXPECT_EQ(target.syncedFileOf("insurance_invoices", invoices.first().id),
                  readFile(QDir(target.files->insuranceInvoicesDirectory()).filePath(invoices.first().storagePath)));
        const QList<ActionItem> actions = repos.actionItems->fetchAll();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.first().patientId, newPatient);
        EXPECT_EQ(repos.templates->fetchAll().size(), 1);
    }
};

TEST_F(ArchivePipelineTest, PracticeRoundTripsUnderFreshIdentifiers)
{
    const ArchiveExportSummary exported = exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    EXPECT_EQ(exported.patientsExported, 1);
    // The export counts files by kind, one each here. The import of the same archive adds them up
    // to 3 in a single count.
    EXPECT_EQ(exported.attachmentsExported, 1);
    EXPECT_EQ(exported.recordingsExported, 1);
    EXPECT_EQ(exported.insuranceInvoicesExported, 1);
    EXPECT_EQ(exported.filesSkipped(), 0);
    EXPECT_EQ(exported.recordsSkipped, 0);
    EXPECT_TRUE(stagingLeft().isEmpty());

    // The helper takes the summary of this import and also reads `target`, so it fits imports into
    // that practice only.
    expectFixtureImported(importer(target).importArchive(archive, archiveKey()));
}

// Readers take the entries in any order: an archive whose files the checksum cannot be read in
// is imported again from an extracted copy, to the same result. Here the patient is written
// before the out-of-order file shows: that first attempt leaves neither rows nor files.
TEST_F(ArchivePipelineTest, EntriesInAnyOrderImportTheSame)
{
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    // The whole archive is unpacked to disk first, because the writer below replaces the archive
    // at the same path and takes its bytes from this copy.
    ArchiveEncryption::readEncryptedArchive(archive, work, archiveKey());
    {
        // The block ends the writer's life before the import opens the file.
        ArchiveStreamWriter writer(archive, archiveKey());
        QDirIterator folders(work, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            writer.addFolder(QDir(work).relativeFilePath(folders.next()));
        std::vector<QByteArray> files = ArchiveChecksum::checksumOrder(work, {});
        // Moves the first entry to the end: a, b, c becomes b, c, a. Names and bytes stay as they
        // were, so the checksum in the manifest still fits the content and only the order is
        // unusual.
        std::rotate(files.begin(), files.begin() + 1, files.end());
        for (const QByteArray &path : files)
            writer.addFile(QString::fromUtf8(path), readFile(QDir(work).filePath(QString::fromUtf8(path))));
        // Finishes the archive. It has to come after the last entry and before the import below.
        writer.commit();
    }
    expectFixtureImported(importer(target).importArchive(archive, archiveKey()));
    // The three files of the fixture and no more. A higher number would mean that sealed files of
    // the abandoned first attempt stayed in the store.
    EXPECT_EQ(target.storedFiles().size(), 3);
}

// The export streams entries in the order the checksum reads them, whatever the file names: names
// that sort before and after the record file, letter case, composed and decomposed letters, and a
// file named like the record file itself, which must keep its own bytes. Nothing but one folder's
// decrypted files ever lies in the staging folder.
// Archives written before transcripts carried their segments hold the rich-text form only; a
// segments entry that does not decode falls back to it too.
TEST(ArchiveRecordsTest, TranscriptsOfOlderArchivesKeepTheirText)
{
    Recording recording;
    recording.id = QUuid::createUuid();
    recording.startedAt = recording.createdAt = recording.updatedAt = QDateTime(QDate(2025, 1, 2), QTime(9, 0), QTimeZone::utc());
    recording.transcriptContent =
        RichText(std::vector<RichTextRun>{timedRun(QStringLiteral("Tos "), 0, 48000), timedRun(QStringLiteral("seca"))});
    // The same words with the times gone: what is expected when only the rich-text form can be
    // read.
    const RichText untimed(QStringLiteral("Tos seca"));
    QJsonObject json = ArchiveRecords::exportRecording(recording, ExportRecordingAudioState::notAvailable, std::nullopt);
    // With its segments entry in place, the transcript comes back with its times: the first run
    // lasts 48,000 units, which is one second, and the second run has none.
    EXPECT_EQ(ArchiveRecords::importRecording(json).recording.transcriptContent, recording.transcriptContent);
    // The undefined value serves as the sign to remove the entry, as in an older archive; the text
    // is an entry that does not decode. Both passes change the same object, so the second puts
    // back the key that the first took out.
    for (const QJsonValue &segments : {QJsonValue(QJsonValue::Undefined), QJsonValue(QStringLiteral("not json"))}) {
        if (segments.isUndefined())
            json.remove(QStringLiteral("transcriptSegmentsJSON"));
        else
            json.insert(QStringLiteral("transcriptSegmentsJSON"), segments);
        EXPECT_EQ(ArchiveRecords::importRecording(json).recording.transcriptContent, untimed);
    }
}

// Fresh identifiers: one per source, each new one sorting after the last (as text too, the form
// the database keeps), valid version 7 UUIDs.
// The reading thread waits once the writer falls behind, and neither side is left waiting when
// the other stops.
TEST(ArchiveImportQueueTest, BoundsTheReaderAndStopsEitherWay)
{
    using namespace std::chrono_literals;
    {
        // Holds at most two items, and a weight of at most 100 unless an item is alone. Item 1
        // weighs 500 and blocks the rest. Once it is popped, items 2 and 3 fit with 40 + 40 = 80;
        // item 4 would be the third and bring the weight to 120, so it waits for one more pop.
        ArchiveImportQueue<int> queue(2, 100);
        ASSERT_TRUE(queue.push(1, 500)); // heavier than the bound, but alone: let through
        std::atomic<int> pushed = 0;
        std::thread reader([&] {
            for (int i = 2; i <= 4; ++i)
                if (queue.push(i, 40))
                    ++pushed;
            // Hands the reader's error to the popping side. It is reported after the waiting
            // items, so work read before the error is still delivered.
            queue.fail(std::make_exception_ptr(std::runtime_error("seal")));
        });
        // Gives the thread time to push where it should not. On a slow machine the check that
        // follows could pass too easily, but it cannot fail without cause.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(pushed, 0); // the heavy item fills the queue
        EXPECT_EQ(queue.pop(), 1);
        EXPECT_EQ(queue.pop(), 2);
        EXPECT_EQ(queue.pop(), 3);
        EXPECT_EQ(queue.pop(), 4);
        EXPECT_THROW(queue.pop(), std::runtime_error); // only after what came before it
        // The counter is raised after push has returned, so it may lag behind the pops. Only after
        // the join is 3 certain to be the final value.
        reader.join();
        EXPECT_EQ(pushed, 3);
    }
    {
        // With room for one item, the second push has to wait. Cancelling makes it return false;
        // that holds whether the thread was already waiting or comes to its push only after the
        // cancel.
        ArchiveImportQueue<int> queue(1, 100);
        ASSERT_TRUE(queue.push(1, 1));
        std::thread reader([&] { EXPECT_FALSE(queue.push(2, 1)); }); // waits for room
        std::this_thread::sleep_for(20ms);
        queue.cancel();
        reader.join();
        // After a cancel a push gives false at once, even for a weightless item, where it would
        // otherwise have to wait for room.
        EXPECT_FALSE(queue.push(3, 0));
    }
    {
        // An empty queue that is closed gives nullopt, the regular end. It is distinct from the
        // exception after a failure, so the popping side can tell a finished archive from a broken
        // one.
        ArchiveImportQueue<int> queue(4, 100);
        std::thread reader([&] { queue.close(); });
        EXPECT_EQ(queue.pop(), std::nullopt);
        reader.join();
    }
}

TEST(UUIDMapTest, FreshIdentifiersAreStableDistinctAndAscending)
{
    UUIDMap map;
    const QUuid first = QUuid::createUuid();
    const QUuid mapped = map.mappedID(first);
    // Asking again has to give the same answer. Otherwise a record and the links pointing at it
    // would end up under different identifiers.
    EXPECT_EQ(map.mappedID(first), mapped);
    EXPECT_NE(mapped, first);
    QString previous = Uuid::toUpperText(mapped);
    QSet<QUuid> seen{mapped};
    // Thousands of identifiers made in a tight loop share many milliseconds. A version 7 UUID
    // begins with a millisecond timestamp, so the time alone cannot keep them ascending and this
    // loop covers the order within one millisecond.
    for (int i = 0; i < 5000; ++i) {
        const QUuid next = map.mappedID(QUuid::createUuid());
        // The upper four bits of byte 6 hold the version: a byte of 0x7A shifted right by 4 gives
        // 7.
        EXPECT_EQ((quint8(next.toRfc4122().at(6)) >> 4), 7); // Qt 6.4 names versions up to 5 only
        EXPECT_EQ(next.variant(), QUuid::DCE);
        const QString text = Uuid::toUpperText(next);
        EXPECT_LT(previous, text);
        previous = text;
        seen.insert(next);
    }
    // The 5,000 of the loop and the one mapped before it. A repeated identifier would make the set
    // smaller.
    EXPECT_EQ(seen.size(), 5001);
    // Having a new identifier is not the same as being restored. The map gives nothing here until
    // the source is marked, so a link to a record that was never stored can be recognised and
    // dropped.
    EXPECT_FALSE(map.restoredID(first));
    map.markRestored({first});
    EXPECT_EQ(map.restoredID(first), mapped);
}

TEST_F(ArchivePipelineTest, AnyFileNamesRoundTripWithoutATreeOnDisk)
{
    // Some file systems treat the two spellings of the accented letter as one name, and the slash
    // in the last entry cannot be part of a file name at all. Such names survive only if they are
    // not used as they are for files on disk.
    const QStringList names = {QStringLiteral("attachments.json"), QStringLiteral("Zeta.pdf"), QStringLiteral("0 first.pdf"),
                               QString::fromUtf8("\xC3\xA4.pdf"), QString::fromUtf8("a\xCC\x88.pdf"), QStringLiteral("b/c.pdf")};
    const Visit second = makeVisit(patient.id, day(8), VisitType::consultation, Insurer::humano);
    QList<VisitAttachment> attachments;
    // QHash compares strings by their code units and does not normalise them, so the two spellings
    // of the same letter keep separate entries.
    QHash<QString, QByteArray> bytesByName;
    for (int i = 0; i < names.size(); ++i) {
        // Size and content both depend on the index, so two files that were swapped on the way
        // cannot compare equal.
        const QByteArray bytes = randomBytes(1000 + i, 10 + i);
        // The input files are called n0 to n5, since the names under test might clash or be
        // invalid on the disk. The real names are set on the rows just below.
        const auto stored = source.files->storeAttachment(sourceFile(QStringLiteral("n%1").arg(i), bytes), second.id);
        VisitAttachment attachment = makeAttachment(second, stored.relativePath, stored.size, day(8, 10));
        attachment.filename = names[i];
        attachments.append(attachment);
        bytesByName.insert(names[i], bytes);
    }
    // The visit has to be saved before its attachments, which refer to it.
    source.repos.visits->save(second, false);
    for (const VisitAttachment &attachment : std::as_const(attachments))
        source.repos.attachments->save(attachment);

    qint64 mostStaged = 0;
    const ArchiveExportSummary exported =
        exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey(), [&](double) {
            // Counts what lies in the staging folder at this moment of the export. Looking only
            // after the end would show nothing, because the folder is empty again by then.
            qint64 files = 0;
            QDirIterator it(staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            for (; it.hasNext(); it.next())
                ++files;
            // Keeps the highest count over the progress calls, so a single moment with two
            // decrypted files is enough to fail the test.
            mostStaged = std::max(mostStaged, files);
        });
    // The fixture's own scan and the six files added here: 7.
    EXPECT_EQ(exported.attachmentsExported, 1 + names.size());
    EXPECT_LE(mostStaged, 1);

    const ArchiveImportSummary imported = importer(target).importArchive(archive, archiveKey());
    ASSERT_EQ(imported.patientsImported, 1) << (imported.skippedPatients.isEmpty() ? std::string()
                                                                                 : imported.skippedPatients.first().reason.toStdString());
    EXPECT_TRUE(imported.attachmentsSkipped.isEmpty());
    int matched = 0;
    for (const VisitAttachment &restored : target.repos.attachments->fetchAll()) {
        if (restored.filename == QStringLiteral("scan.pdf"))
            continue;
        // A filename that changed on the way is not found in the hash. The lookup then gives empty
        // bytes, which do not match the restored file.
        EXPECT_EQ(target.files->decryptedAttachmentData(restored.storagePath), bytesByName.value(restored.filename))
            << restored.filename.toStdString();
        ++matched;
    }
    // The loop checks only rows that exist. This count catches an attachment that was lost
    // altogether.
    EXPECT_EQ(matched, names.size());
}

// The doctor's own profile stays the practice's, whichever profile is newer: the archive's is
// stored under a fresh identifier behind it, and the result says so. A practice without one gets
// the archive's.
TEST_F(ArchivePipelineTest, ImportKeepsTheDoctorsProfileAndStoresTheArchivesBehindIt)
{
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    // One profile older than the archive's, one of the same date and one newer: if the import
    // chose by date, at least one of the three would go wrong.
    for (const QDateTime &storedAt : {day(1).addDays(-30), day(1), day(1).addDays(30)}) {
        SCOPED_TRACE(storedAt.toString(Qt::ISODate).toStdString());
        // A separate folder for each date, named after its seconds, so no pass sees the profile
        // that the pass before it imported.
        Practice practice(dir.filePath(QStringLiteral("keep-") + QString::number(storedAt.toSecsSinceEpoch())), 'k');
        ProviderProfile own;
        own.doctorName = QStringLiteral("Dr. Own");
        own.fiscalReceiptSequence = 900;
        own.updatedAt = storedAt;
        practice.repos.providerProfile->save(own, false);
        // Read back instead of comparing with `own`, so that the stored form before the import is
        // set against the stored form after it.
        const ProviderProfile before = *practice.repos.providerProfile->fetch();

        const ArchiveImportSummary imported =
            ArchiveImportService(practice.writer, practice.files, practice.repos.providerProfile, logger, QUuid::createUuid(), staging)
                .importArchive(archive, archiveKey());
        EXPECT_EQ(imported.providerProfile, ImportedProfileOutcome::keptCurrent);
        EXPECT_EQ(practice.repos.providerProfile->fetch(), before);
        // The practice's own profile and the archive's. fetch still gives the first, so the second
        // can be seen only by counting rows.
        EXPECT_EQ(practice.integerOf("SELECT COUNT(*) FROM provider_profile"), 2);
        // No row may carry the identifier from the archive, while exactly one holds its receipt
        // number: the archive's profile was stored, but under a new identifier.
        EXPECT_EQ(practice.integerOf("SELECT COUNT(*) FROM provider_profile WHERE id = '"
                                     + Uuid::toDatabaseText(profile.id).toStdString() + "'"), 0);
        EXPECT_EQ(practice.integerOf("SELECT COUNT(*) FROM provider_profile WHERE fiscalReceiptSequence = 42"), 1);
    }

    // `target` has no profile yet, so here the archive's becomes the current one.
    const ArchiveImportSummary restored = importer(target).importArchive(archive, archiveKey());
    EXPECT_EQ(restored.providerProfile, ImportedProfileOutcome::restored);
    const auto current = target.repos.providerProfile->fetch();
    ASSERT_TRUE(current.has_value());
    EXPECT_NE(current->id, profile.id);
    EXPECT_EQ(current->doctorName, profile.doctorName);
    EXPECT_EQ(current->fiscalReceiptSequence, 42);
}

} // namespace

namespace {

// Opens an export, lets the test change its content, and seals it again; `rechecksum` puts the
// changed content's checksum into the manifest, as a forger with the code would.
void rewrite(const QString &archive, const QString &work, const std::function<void(const QString &)> &change, bool rechecksum)
{
    // Clears what an earlier rewrite in the same test left in the folder. Those files would
    // otherwise be sealed into this archive too.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    ArchiveEncryption::readEncryptedArchive(archive, work, archiveKey());
    change(work);
    // Without this step the manifest keeps the checksum of the old content, and a changed record
    // is refused for that reason. A test that wants to get past the checksum, to the check behind
    // it, asks for the new one.
    if (rechecksum) {
        QJsonObject manifest = ArchiveJson::readFile(work + QStringLiteral("/manifest.json")).toObject();
        // The manifest is left out of the sum because it holds the sum: writing the value into it
        // would change what was just calculated.
        manifest.insert(QStringLiteral("contentChecksum"), ArchiveChecksum::contentChecksum(work, {QStringLiteral("manifest.json")}));
        ArchiveJson::writeFile(work + QStringLiteral("/manifest.json"), manifest);
    }
    // Replaces the archive at the same path under the same key, so a second rewrite starts from
    // the changes of the first.
    ArchiveEncryption::writeEncryptedArchive(archive, archiveKey(), work);
}

// The export chooses the folder's name, so tests look it up instead of spelling it out. The
// archive has to contain a patient folder, since first() must not be called on an empty list.
QString onlyPatientFolder(const QString &root)
{
    return QDir(root + QStringLiteral("/patients")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot).first().filePath();
}

// Reads the file, lets the test change the value and writes it back. toObject and toArray give
// copies, so a callback has to assign its changed object or array to the reference; changing the
// copy alone does nothing.
void editJson(const QString &path, const std::function<void(QJsonValue &)> &change)
{
    QJsonValue value = ArchiveJson::readFile(path);
    change(value);
    ArchiveJson::writeFile(path, value);
}

TEST_F(ArchivePipelineTest, PartialScopeExportsOnlyItsGroups)
{
    // Four groups are switched off and the rest of the scope stays at its defaults. The action
    // items found in the archive below show that the rest is still exported.
    ArchiveExportScope scope;
    scope.includeVisitAttachments = false;
    scope.includeInsuranceInvoices = false;
    scope.includeInsuranceReports = false;
    scope.includeRecordingAudio = false;
    const ArchiveExportSummary exported = exporter(source).exportArchive(archive, scope, archiveKey());
    // Counts are not negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(exported.attachmentsExported + exported.recordingsExported + exported.insuranceInvoicesExported, 0);
    for (ArchiveContentGroup group : {ArchiveContentGroup::visitAttachments, ArchiveContentGroup::insuranceInvoices,
                                      ArchiveContentGroup::insuranceReports, ArchiveContentGroup::recordingAudio})
        EXPECT_EQ(exported.contentGroups.summary(group).state, ArchiveContentState::leftOutByChoice) << toText(group).toStdString();

    // The archive is opened and its paths are looked at directly, so the check does not depend on
    // what the export says about itself.
    const QString work = dir.filePath(QStringLiteral("look"));
    QDir().mkpath(work);
    ArchiveEncryption::readEncryptedArchive(archive, work, archiveKey());
    const QStringList paths = tree(work).keys();
    for (const QString &path : paths) {
        EXPECT_FALSE(path.contains(QStringLiteral("attachments/"))) << path.toStdString();
        EXPECT_FALSE(path.startsWith(QStringLiteral("insurance-invoices"))) << path.toStdString();
        EXPECT_NE(path, QStringLiteral("claim-reports.json"));
        EXPECT_FALSE(path.endsWith(QStringLiteral(".m4a"))) << path.toStdString();
    }
    EXPECT_TRUE(paths.contains(QStringLiteral("action-items/action-items.json")));

    const ArchiveImportSummary imported = importer(target).importArchive(archive, archiveKey());
    // One for each group that was switched off: the import can tell content left out by choice
    // from files that got lost.
    EXPECT_EQ(imported.chosenOmissions.size(), 4);
    EXPECT_TRUE(target.repos.invoices->fetchAll().isEmpty());
    const QList<Recording> recordings = target.repos.recordings->fetchAll();
    const auto withPatient = std::find_if(recordings.begin(), recordings.end(), [](const Recording &r) { return r.patientId.has_value(); });
    ASSERT_NE(withPatient, recordings.end());
    EXPECT_FALSE(withPatient->storagePath.has_value());
    // The recording stays, but its audio was left out, and the size is kept as the complement: ~n
    // is -n - 1, so 50,000 would become -50,001. Unlike a minus sign this makes a size of 0
    // negative too, as -1.
    EXPECT_EQ(withPatient->fileSizeBytes, ~recording.fileSizeBytes);
}

TEST_F(ArchivePipelineTest, RefusedArchivesWriteNothing)
{
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    // The intact archive is kept in memory because the cases overwrite the file; the loop puts it
    // back before each one.
    const QByteArray good = readFile(archive);
    const QString work = dir.filePath(QStringLiteral("work"));
    using Case = ArchiveImportError::Case;
    // Each case fills exactly one of the two expected codes. The handlers compare with the code of
    // their own error type, so an error of the other type meets an empty optional and fails the
    // case.
    const struct {
        const char *name;
        std::function<void()> prepare;
        QByteArray key;
        std::optional<Case> importCase;
        std::optional<ArchiveCipher::SealError::Code> sealCode;
    } cases[] = {
        {"plain file", [&] { writeFile(archive, "tar and zstd, but no seal"); }, archiveKey(), Case::archiveNotEncrypted, {}},
        {"wrong code", [] {}, archiveKey('w'), {}, ArchiveCipher::SealError::Code::wrongKey},
        {"changed record", [&] { rewrite(archive, work, [](const QString &root) {
             writeFile(onlyPatientFolder(root) + QStringLiteral("/patient.json"), "{}"); }, false); },
         archiveKey(), Case::checksumMismatch, {}},
        {"newer format", [&] { rewrite(archive, work, [](const QString &root) {
             editJson(root + QStringLiteral("/manifest.json"), [](QJsonValue &v) {
                 // The manifest lies outside the content checksum, so changing its version needs
                 // no new sum and the version itself is the cause of the refusal.
                 QJsonObject o = v.toObject(); o.insert(QStringLiteral("formatVersion"), 6); v = o; }); }, false); },
         archiveKey(), Case::unsupportedFormatVersion, {}},
        {"no patients", [&] { rewrite(archive, work, [](const QString &root) {
             // The checksum is renewed for this case, so the missing folder is found by the
             // structure check and not as a changed content.
             QDir(root + QStringLiteral("/patients")).removeRecursively(); }, true); },
         archiveKey(), Case::invalidArchiveStructure, {}},
        // The patient, its files and the practice data are read and stored before the checksum is
        // known: one changed byte of an attachment still leaves nothing.
        {"changed attachment", [&] { rewrite(archive, work, [](const QString &root) {
             QDirIterator it(onlyPatientFolder(root), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
             const QString scan = it.next();
             QByteArray bytes = readFile(scan);
             // Flipping one bit changes the byte whatever its value was; writing a fixed value
             // might happen to leave it the same.
             bytes[0] = char(bytes[0] ^ 1);
             writeFile(scan, bytes); }, false); },
         archiveKey(), Case::checksumMismatch, {}},
        // Cut after the patients were read: the seal fails on the chunk after them.
        {"cut after the patients", [&] {
             rewrite(archive, work, [](const QString &root) {
                 // Random bytes do not compress, so this 3 MiB file keeps the archive longer than
                 // the cut below.
                 writeFile(root + QStringLiteral("/zz-after.bin"), randomBytes(3 << 20, 9)); }, true);
             QFile file(archive);
             // Keeps the header and twice 1 MiB plus 16 bytes, which is 2,097,184 bytes after the
             // header. What is left has a valid beginning and lacks its end.
             ASSERT_TRUE(file.resize(ArchiveCipher::headerSize + 2 * (qint64(1) << 20) + 2 * 16)); },
         archiveKey(), {}, ArchiveCipher::SealError::Code::truncated},
    };
    // The store may have folders of its own before any import, so the cases compare with this list
    // instead of expecting none.
    const QStringList foldersBefore = target.storedFolders();
    for (const auto &c : cases) {
        writeFile(archive, good);
        c.prepare();
        try {
            importer(target).importArchive(archive, c.key);
            // Reached only if the import raised no error. Without this line such a case could pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": imported";
        } catch (const ArchiveImportError &error) {
            EXPECT_EQ(std::optional(error.errorCase()), c.importCase) << c.name;
        } catch (const ArchiveCipher::SealError &error) {
            EXPECT_EQ(std::optional(error.code()), c.sealCode) << c.name;
        }
        // Checked after every case and not once at the end, so a leftover is reported under the
        // name of the case that caused it.
        EXPECT_EQ(target.integerOf("SELECT COUNT(*) FROM patientRecord"), 0) << c.name;
        EXPECT_EQ(target.integerOf("SELECT COUNT(*) FROM visit_attachments"), 0) << c.name;
        EXPECT_TRUE(target.storedFiles().isEmpty()) << c.name << ": " << target.storedFiles().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(target.storedFolders().join(u' ').toStdString(), foldersBefore.join(u' ').toStdString()) << c.name;
        EXPECT_TRUE(stagingLeft().isEmpty()) << c.name;
    }
}

// The fixture's practice and `count` more patients, each with one visit and one scanned page,
// exported whole to `archive`.
void ArchivePipelineTest::exportWithMorePatients(int count)
{
    for (int i = 0; i < count; ++i) {
        Patient more = makePatient(QStringLiteral("P%1").arg(i), day(1));
        // Hides the fixture's `visit` inside the loop, so each page belongs to the visit of its
        // own new patient.
        const Visit visit = makeVisit(more.id, day(2), VisitType::consultation, Insurer::humano);
        // The index names the input file and also picks its content, so the pages of different
        // patients differ.
        const auto stored = source.files->storeAttachment(sourceFile(QStringLiteral("m%1").arg(i), randomBytes(2000, i)), visit.id);
        more.visitCount = 1;
        source.writer->write({more, {visit}, {makeAttachment(visit, stored.relativePath, stored.size, day(2, 10))}, {}, {}, {}});
    }
    // Exports after the last patient was written. The archive then holds `count` + 1 patients, the
    // fixture's included.
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
}

// The reader runs ahead of the writer until the queue is full; when the writing side fails there,
// the reader stops, and its sealed files and the patients written so far go with the rollback.
TEST_F(ArchivePipelineTest, AWriterThatFailsAheadOfTheReaderLeavesNothing)
{
    exportWithMorePatients(150);

    // A type that nothing else throws: catching it outside shows that the callback's own exception
    // came through the import and that no other error caused the stop.
    struct Stop : std::exception {
    };
    EXPECT_THROW(importer(target).importArchive(archive, archiveKey(), [](const ArchiveImportProgress &progress) {
        // The progress callback is called from inside the import, so throwing here breaks it off
        // after three patients, while most of the archive is still to be written.
        if (progress.completedPatients == 3)
            throw Stop();
    }), Stop);
    EXPECT_EQ(target.integerOf("SELECT COUNT(*) FROM patientRecord"), 0);
    EXPECT_TRUE(target.storedFiles().isEmpty()) << target.storedFiles().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(stagingLeft().isEmpty());

    // The same archive imports fully afterwards: 150 patients and the fixture's one. The broken
    // attempt left nothing that blocks or doubles the second.
    const ArchiveImportSummary imported = importer(target).importArchive(archive, archiveKey());
    EXPECT_EQ(imported.patientsImported, 151);
    EXPECT_EQ(imported.attachmentsImported, 3 + 150); // the fixture's scan, audio and invoice, one scan each
}

// What an import killed half-way left beside the store goes at the next start.
TEST_F(ArchivePipelineTest, LeftoversOfAnInterruptedImportArePurged)
{
    // The file is placed by hand where an import keeps its sealed files, which gives the state
    // after a crash without having to kill a process.
    writeFile(target.files->baseURL() + QStringLiteral("/.archive-import/import-1/0"), "sealed bytes");
    ArchiveImportService::purgeLeftovers(*target.files);
    EXPECT_TRUE(target.storedFiles().isEmpty());
}

// The application quitting asks the import to stop: it gives up between two patients, or while a
// file is still being read, and everything it had written goes; the next start learns that it
// did not finish, once. An import that ends, however, leaves nothing to tell.
TEST_F(ArchivePipelineTest, AStoppedImportLeavesNothingButTheNoteThatItDidNotFinish)
{
    exportWithMorePatients(20);

    // With 0 the stop is requested before the import begins; with 3 it comes from the progress
    // callback, once three patients are written and there is something to take back.
    for (const qint64 stopAfterPatients : {qint64(0), qint64(3)}) {
        SCOPED_TRACE(stopAfterPatients);
        std::stop_source quitting;
        if (stopAfterPatients == 0)
            quitting.request_stop();
        try {
            importer(target).importArchive(archive, archiveKey(), [&](const ArchiveImportProgress &progress) {
                // Asking again has no further effect on a stop_source, so it does no harm if the
                // stop was already requested or the callback sees the same count twice.
                if (progress.completedPatients == stopAfterPatients)
                    quitting.request_stop();
            }, quitting.get_token());
            // Reached only when the import ignored the stop and returned normally.
            ADD_FAILURE() << "the import went on to its end";
        } catch (const ArchiveImportError &error) {
            EXPECT_EQ(error.errorCase(), ArchiveImportError::Case::interrupted);
        }
        EXPECT_EQ(target.integerOf("SELECT COUNT(*) FROM patientRecord"), 0);
        EXPECT_TRUE(stagingLeft().isEmpty());
        // The first purge returns true because an import did not finish, and it clears the note
        // along with the files. The second finds no note and returns false.
        EXPECT_TRUE(ArchiveImportService::purgeLeftovers(*target.files)) << "the next start is not told";
        EXPECT_FALSE(ArchiveImportService::purgeLeftovers(*target.files)) << "told twice";
        EXPECT_TRUE(target.storedFiles().isEmpty()) << target.storedFiles().join(QStringLiteral(", ")).toStdString();
    }

    EXPECT_EQ(importer(target).importArchive(archive, archiveKey()).patientsImported, 21);
    // A wrong key ends the import with an error. That still counts as ended, because the caller
    // was told; the purge below therefore has nothing to report.
    EXPECT_THROW(importer(target).importArchive(archive, archiveKey('b')), ArchiveCipher::SealError);
    EXPECT_FALSE(ArchiveImportService::purgeLeftovers(*target.files)) << "an import that ended was told as unfinished";
}

TEST_F(ArchivePipelineTest, HostileFileNamesAndFailedPatientsLeaveNothingBehind)
{
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    const QString work = dir.filePath(QStringLiteral("work"));
    // An attachment whose archive name climbs out of its folder is treated as missing.
    rewrite(archive, work, [](const QString &root) {
        QDirIterator it(root, {QStringLiteral("attachments.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            editJson(it.next(), [](QJsonValue &v) {
                QJsonArray list = v.toArray();
                QJsonObject first = list.first().toObject();
                first.insert(QStringLiteral("exportFilename"), QStringLiteral("../visit.json"));
                list[0] = first;
                v = list;
            });
    }, true);
    // The checksum was renewed after the change, so the archive as a whole is accepted and the
    // file name itself is what gets judged.
    ArchiveImportSummary imported = importer(target).importArchive(archive, archiveKey());
    EXPECT_EQ(imported.patientsImported, 1);
    EXPECT_EQ(imported.attachmentsSkipped.size(), 1);
    // The row is not stored without its file: the attachment is missing from the table and named
    // in the summary instead.
    EXPECT_TRUE(target.repos.attachments->fetchAll().isEmpty());

    // A patient that fails after its files were restored takes them away again.
    Practice other(dir.filePath(QStringLiteral("other")), 'o');
    // Works on the archive as the first change left it, so the attachment name from above is still
    // in there.
    rewrite(archive, work, [](const QString &root) {
        editJson(onlyPatientFolder(root) + QStringLiteral("/recordings/recordings.json"), [](QJsonValue &v) {
            QJsonArray list = v.toArray();
            QJsonObject first = list.first().toObject();
            // A recording in a patient's folder that no longer names its patient makes the import
            // give up that patient.
            first.remove(QStringLiteral("patientId"));
            list[0] = first;
            v = list;
        });
    }, true);
    imported = ArchiveImportService(other.writer, other.files, other.repos.providerProfile, logger, QUuid::createUuid(), staging)
                   .importArchive(archive, archiveKey());
    EXPECT_EQ(imported.patientsImported, 0);
    ASSERT_EQ(imported.skippedPatients.size(), 1);
    EXPECT_EQ(imported.skippedPatients.first().displayName, patient.name);
    EXPECT_FALSE(imported.practiceDataFailed);
    // The invoice's links to the patient that failed are dropped and said so.
    EXPECT_EQ(imported.droppedReferences.size(), 4);
    QDirIterator stored(other.files->attachmentsDirectory(), QDir::Files, QDirIterator::Subdirectories);
    // GoogleTest evaluates the message only when the check fails, so next() is not called on an
    // iterator that has nothing left.
    EXPECT_FALSE(stored.hasNext()) << stored.next().toStdString();
    // Only the invoice's folder remains: the failed patient's visit and audio folders went with its files.
    EXPECT_EQ(other.storedFolders().join(u' ').toStdString(), "insurance-invoices");
}

// An action item's target is kept only whole and resolved: half a link, or one to a visit that was
// not restored, is cleared and named as the action item's.
TEST_F(ArchivePipelineTest, ActionItemTargetsThatDoNotResolveAreClearedAndNamed)
{
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    // Well formed, but no record in the archive has this identifier, so the import cannot resolve
    // it.
    const QString unknownVisit = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The identifier the visit has in the archive. The import has to translate it to the restored
    // visit's new one.
    const QString restoredVisit = visit.id.toString(QUuid::WithoutBraces);
    rewrite(archive, dir.filePath(QStringLiteral("work")), [&](const QString &root) {
        editJson(root + QStringLiteral("/action-items/action-items.json"), [&](QJsonValue &v) {
            const QJsonObject item = v.toArray().first().toObject();
            QJsonArray items;
            // Four targets: complete but unknown, a type without an identifier, an identifier
            // without a type, and complete and known. The last is the one that may stay.
            const QList<std::pair<QJsonValue, QJsonValue>> targets = {{QStringLiteral("visit"), unknownVisit},
                                                                      {QStringLiteral("visit"), QJsonValue()},
                                                                      {QJsonValue(), unknownVisit},
                                                                      {QStringLiteral("visit"), restoredVisit}};
            for (const auto &[type, id] : targets) {
                QJsonObject changed = item;
                // The four are copies of one action item, so each needs an identifier of its own
                // to be stored as a separate row.
                changed.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
                // Both keys are taken out first. An empty JSON value in the list then means that
                // the key is absent, not that it holds null.
                changed.remove(QStringLiteral("targetType"));
                changed.remove(QStringLiteral("targetId"));
                if (!type.isNull())
                    changed.insert(QStringLiteral("targetType"), type);
                if (!id.isNull())
                    changed.insert(QStringLiteral("targetId"), id);
                items.append(changed);
            }
            v = items;
        });
    }, true);
    const ArchiveImportSummary imported = importer(target).importArchive(archive, archiveKey());
    // Three entries for four items, in the order of the archive. The type is named only where the
    // target was complete; the last item resolves and adds none.
    EXPECT_EQ(imported.droppedReferences,
              QStringList({QStringLiteral("Action item target (visit)"), QStringLiteral("Action item target"),
                           QStringLiteral("Action item target")}));
    const QList<ActionItem> actions = target.repos.actionItems->fetchAll();
    ASSERT_EQ(actions.size(), 4);
    int linked = 0;
    for (const ActionItem &item : actions) {
        // An item has both halves of its target or neither, so no reader meets a type without an
        // identifier.
        EXPECT_EQ(item.targetType.has_value(), item.targetId.has_value());
        if (item.targetId) {
            ++linked;
            EXPECT_EQ(item.targetId, target.repos.visits->fetchAll().first().id);
        }
    }
    EXPECT_EQ(linked, 1);
}

// Small files are opened in memory ahead of the writer, large ones pass through the staging
// folder; a damaged one is skipped as unreadable whichever way it is read.
TEST_F(ArchivePipelineTest, SmallLargeAndDamagedFilesOfOneVisit)
{
    const Visit second = makeVisit(patient.id, day(8), VisitType::consultation, Insurer::humano);
    source.repos.visits->save(second, false);
    // Two files of a few thousand bytes and two of 5 MiB, one of each size to be damaged. The two
    // that stay whole come first, which the comparison at the end of the test relies on.
    const QList<std::pair<QString, QByteArray>> files = {{QStringLiteral("small.pdf"), randomBytes(2000, 20)},
                                                         {QStringLiteral("large.pdf"), randomBytes(5 << 20, 21)},
                                                         {QStringLiteral("damaged.pdf"), randomBytes(3000, 22)},
                                                         {QStringLiteral("damaged-large.pdf"), randomBytes(5 << 20, 23)}};
    for (const auto &[name, bytes] : files) {
        const auto stored = source.files->storeAttachment(sourceFile(name, bytes), second.id);
        VisitAttachment attachment = makeAttachment(second, stored.relativePath, stored.size, day(8, 10));
        attachment.filename = name;
        source.repos.attachments->save(attachment);
        if (name.startsWith(QStringLiteral("damaged"))) {
            // The sealed file inside the store is damaged, not the input, so the export meets the
            // fault when it opens the file.
            QFile sealed(source.files->attachmentURL(stored.relativePath));
            ASSERT_TRUE(sealed.open(QIODevice::ReadWrite));
            sealed.seek(sealed.size() / 2);
            // peek reads the byte without moving on, so the write that follows replaces the same
            // byte. The length stays the same and only the content no longer fits its seal.
            const char flipped = char(sealed.peek(1).at(0) ^ 0x01);
            sealed.write(&flipped, 1);
        }
    }

    const ArchiveExportSummary exported = exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    // The fixture's scan and the two undamaged files. One unreadable file does not stop the
    // others.
    EXPECT_EQ(exported.attachmentsExported, 3);
    ASSERT_EQ(exported.attachmentsSkipped.size(), 2);
    for (const SkippedExportFile &skipped : exported.attachmentsSkipped) {
        EXPECT_TRUE(skipped.filename.startsWith(QStringLiteral("damaged"))) << skipped.filename.toStdString();
        EXPECT_EQ(skipped.reason, SkippedExportFile::Reason::unreadable);
    }

    importer(target).importArchive(archive, archiveKey());
    int matched = 0;
    for (const VisitAttachment &restored : target.repos.attachments->fetchAll()) {
        // The first two entries are the undamaged files. The fixture's scan matches neither name
        // and is passed over.
        for (const auto &[name, bytes] : files.mid(0, 2)) {
            if (restored.filename == name) {
                EXPECT_EQ(target.files->decryptedAttachmentData(restored.storagePath), bytes) << name.toStdString();
                ++matched;
            }
        }
    }
    // Confirms that both files arrived, since the loop stays silent about a row that is absent.
    EXPECT_EQ(matched, 2);
}

TEST_F(ArchivePipelineTest, FilesMissingOnDiskAreSkippedAndNamedToTheDoctorOnly)
{
    const VisitAttachment stored = source.repos.attachments->fetchAll().first();
    // The file goes and its row stays, so the export finds an attachment whose content is no
    // longer there.
    ASSERT_TRUE(QFile::remove(source.files->attachmentURL(stored.storagePath)));
    const ArchiveExportSummary exported = exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    ASSERT_EQ(exported.attachmentsSkipped.size(), 1);
    EXPECT_EQ(exported.attachmentsSkipped.first(),
              (SkippedExportFile{QStringLiteral("scan.pdf"), patient.name, SkippedExportFile::Reason::missingOnDisk}));
    // Log lines may still be waiting to be written, and the checks below would then pass on an
    // incomplete log.
    logger.flush();
    for (const QString &file : logger.logFiles()) {
        const QString text = QString::fromUtf8(readFile(file));
        // The summary shown to the doctor names the file and the patient; the log must contain
        // neither.
        EXPECT_FALSE(text.contains(QStringLiteral("scan.pdf")));
        EXPECT_FALSE(text.contains(QStringLiteral("Ana")));
    }
    const ArchiveImportSummary imported = importer(target).importArchive(archive, archiveKey());
    // The attachment is named as skipped on import as well, and the audio and the invoice image
    // make up the 2 files that were restored.
    EXPECT_EQ(imported.attachmentsSkipped.size(), 1);
    EXPECT_EQ(imported.attachmentsImported, 2);
}

// A damaged row of the practice-wide tables is left out and counted; the export and every other
// row go on.
TEST_F(ArchivePipelineTest, UndecodablePracticeRowsAreCountedAndTheRestExported)
{
    ClaimReport damagedReport = report;
    damagedReport.id = QUuid::createUuid();
    // Different from the fixture's 1 March, so the report that arrives can be recognised as the
    // sound one by its period.
    damagedReport.periodStart = day(2);
    source.repos.claimReports->save(damagedReport, false);
    InsuranceInvoice damagedInvoice = invoice;
    damagedInvoice.id = QUuid::createUuid();
    // A copy with a new identifier that still points at the fixture's stored file. The sound
    // invoice has to keep that file when this row is left out.
    source.repos.invoices->save(damagedInvoice, false);
    ActionItem damagedAction = action;
    damagedAction.id = QUuid::createUuid();
    source.repos.actionItems->save(damagedAction, false);
    // An older visit of the patient: visits are read one patient at a time, tolerantly too.
    const Visit damagedVisit = makeVisit(patient.id, day(2), VisitType::consultation, Insurer::humano);
    source.repos.visits->save(damagedVisit, false);
    // Each text is the middle of an UPDATE, a table and the column to spoil, and is completed in
    // the loop below.
    const std::vector<std::pair<std::string, QUuid>> damage = {{"claim_reports SET periodStart", damagedReport.id},
                                                               {"insurance_invoices SET attachedAt", damagedInvoice.id},
                                                               {"action_items SET createdAt", damagedAction.id},
                                                               {"visitRecord SET createdAt", damagedVisit.id}};
    // Goes past the repositories, since their typed dates cannot express this value. Both sides of
    // the comparison are put in upper case, so the letter case in which a table keeps its
    // identifiers does not matter; an update that matched no row would show in the counts below.
    source.pool->write([&](SQLite::Database &db) {
        for (const auto &[change, id] : damage)
            db.exec("UPDATE " + change + " = 'not a date' WHERE upper(id) = upper('"
                    + id.toString(QUuid::WithoutBraces).toStdString() + "')");
    });

    // The size estimate behind the export sheet reads past them too.
    const ArchiveExportInventory inventory = exporter(source).inventory();
    // The table holds two reports, and the damaged one is not counted.
    EXPECT_EQ(inventory.insuranceReports.itemCount, 1);
    EXPECT_EQ(inventory.insuranceInvoices.itemCount, 1);
    EXPECT_EQ(inventory.patientCount, 1);

    const ArchiveExportSummary exported = exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    // One row from each of the four tables. They are counted as records and not as files, which is
    // why filesSkipped stays 0.
    EXPECT_EQ(exported.recordsSkipped, 4);
    EXPECT_EQ(exported.visitsExported, 1);
    EXPECT_EQ(exported.patientsExported, 1);
    EXPECT_EQ(exported.insuranceInvoicesExported, 1);
    EXPECT_EQ(exported.filesSkipped(), 0);
    EXPECT_EQ(exported.contentGroups.summary(ArchiveContentGroup::insuranceReports).counts.itemCount, 1);
    logger.flush();
    QString log;
    for (const QString &file : logger.logFiles())
        log += QString::fromUtf8(readFile(file));
    // One line for each table. The inventory's own message has other words, so running it first
    // does not add to these counts.
    for (const char *table : {"claim reports", "insurance invoices", "action items", "visits"})
        EXPECT_EQ(log.count(QStringLiteral("Export: a row in %1 could not be decoded").arg(QLatin1String(table))), 1) << table;
    EXPECT_TRUE(log.contains(QStringLiteral("rowsSkipped=4")));
    // A row that cannot be decoded must not be reported a second time as one whose patient or
    // visit is absent.
    EXPECT_FALSE(log.contains(QStringLiteral("whose patient or visit is not present")));
    EXPECT_TRUE(log.contains(QStringLiteral("Export inventory: 4 row(s) could not be decoded")));

    importer(target).importArchive(archive, archiveKey());
    const QList<ClaimReport> reports = target.repos.claimReports->fetchAll();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().periodStart, report.periodStart);
    const QList<InsuranceInvoice> invoices = target.repos.invoices->fetchAll();
    ASSERT_EQ(invoices.size(), 1);
    // The file that both invoice rows pointed at arrived with the row that could be read.
    EXPECT_EQ(target.files->decryptedInsuranceInvoiceData(invoices.first().storagePath), invoiceBytes);
    EXPECT_EQ(target.repos.actionItems->fetchAll().size(), 1);
    EXPECT_EQ(target.repos.visits->fetchAll().size(), 1);
}

// The export's closing lines: counts and sizes, in a fixed order, and never a name.
TEST_F(ArchivePipelineTest, ExportLogLinesCarryCountsAndSizesOnly)
{
    // Matches "unknown" or a number with its unit. The units stand in a group that does not
    // capture, so each use adds exactly one captured part.
    const QString size = QStringLiteral("(unknown|[0-9.]+ (?:bytes|kB|MB|GB|TB))");
    // The order of the four exports fixes the lines read below: the empty practice, the full one,
    // the failing one and the one without attachments.
    exporter(target).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    exporter(source).exportArchive(archive, ArchiveExportScope::full(), archiveKey());
    // The next export of `target` then fails on a query, without any change to the export service.
    target.pool->write([](SQLite::Database &db) { db.exec("DROP TABLE claim_reports"); });
    EXPECT_ANY_THROW(exporter(target).exportArchive(archive, ArchiveExportScope::full(), archiveKey()));
    // Attachments left out and the invoice's file gone: the counts are of the patients' files in
    // the chosen scope; the missing invoice is the outcome's and its own warning's, not the trace's.
    ASSERT_TRUE(QFile::remove(*source.files->existingInsuranceInvoiceURL(invoice.storagePath)));
    ArchiveExportScope noAttachments;
    noAttachments.includeVisitAttachments = false;
    const ArchiveExportSummary partial = exporter(source).exportArchive(archive, noAttachments, archiveKey());
    EXPECT_EQ(partial.insuranceInvoicesSkipped.size(), 1);

    logger.flush();
    QStringList lines;
    for (const QString &file : logger.logFiles())
        for (const QString &line : QString::fromUtf8(readFile(file)).split(u'\n'))
            if (line.contains(QStringLiteral("Export completed: ")) || line.contains(QStringLiteral("Export failed: ")))
                lines.append(line);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();

    // arg replaces every %1 at once, so captures 1 to 3 are the staged, free and archive sizes.
    // The $ at the end makes sure that nothing follows the elapsed time.
    const QRegularExpression empty(QStringLiteral("Export completed: phase=done attachments=0 recordings=0 skipped=0 "
                                                  "rowsSkipped=0 staged=%1 free=%1 archive=%1 elapsed=[0-9]+s$").arg(size));
    const QRegularExpressionMatch emptyMatch = empty.match(lines[0]);
    ASSERT_TRUE(emptyMatch.hasMatch()) << lines[0].toStdString();
    // The pattern would also accept "unknown", but a completed export has to have measured all
    // three sizes.
    for (int part = 1; part <= 3; ++part)
        EXPECT_NE(emptyMatch.captured(part), QStringLiteral("unknown")) << part;

    // The staged size adds every decrypted file: 370,000 bytes of files plus their records.
    const QRegularExpression full(QStringLiteral("Export completed: phase=done patient=1/1 \\(1 visits\\) attachments=1 "
                                                 "recordings=1 skipped=0 rowsSkipped=0 staged=([0-9.]+) kB free=%1 archive=%1 "
                                                 "elapsed=[0-9]+s$").arg(size));
    const QRegularExpressionMatch fullMatch = full.match(lines[1]);
    ASSERT_TRUE(fullMatch.hasMatch()) << lines[1].toStdString();
    // At least the 370 kB of files, with less than 30 kB left for the records around them. A
    // higher value would mean that something was counted twice.
    EXPECT_GE(fullMatch.captured(1).toDouble(), 370.0);
    EXPECT_LT(fullMatch.captured(1).toDouble(), 400.0);
    EXPECT_FALSE(lines[1].contains(QStringLiteral("Ana")));

    // A fetch fails before any staging folder exists: nothing to measure.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Export failed: phase=fetching clinical timelines attachments=0")))
        << lines[2].toStdString();
    EXPECT_FALSE(lines[2].contains(QStringLiteral("staged=")));
    EXPECT_FALSE(lines[2].contains(QStringLiteral("free=")));
    EXPECT_TRUE(stagingLeft().isEmpty());
    // The lost invoice file does not raise skipped here, although the summary names it. The
    // recording's audio is still exported, since only attachments were left out.
    EXPECT_TRUE(lines[3].contains(QStringLiteral(" attachments=0 recordings=1 skipped=0 rowsSkipped=0 "))) << lines.join(u'\n').toStdString();
}

} // namespace

namespace {

class ArchiveBackupTest : public ArchivePipelineTest
{
protected:
    // The one clock for both the manager and the service. They read it through a lambda at each
    // call, so a test moves time by assigning to this field, also for a service that already
    // exists.
    QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(9, 26), QTimeZone::utc());
    std::shared_ptr<DatabaseBackupManager> manager =
        std::make_shared<DatabaseBackupManager>(dir.filePath(QStringLiteral("source/db/mivra.sqlite")), [this] { return now; },
                                                QTimeZone::utc());
    // Makes the key callback throw, which gives a failed backup without touching the disk or the
    // data.
    bool keyFails = false;
    char deviceKey = 'b'; // the device's backup key; another letter once it joined a practice

    // Gives a new service each time, like a new launch of the application. What it knows of
    // earlier backups and failed days therefore comes from the shared manager or the disk. The
    // callbacks capture this fixture, so a returned service must not outlive it.
    ArchiveBackupService backups()
    {
        return ArchiveBackupService(std::make_shared<ArchiveExportService>(exporter(source)), manager, logger,
                                    [this] {
                                        if (keyFails)
                                            throw AttachmentCrypto::CryptoError(AttachmentCrypto::CryptoError::Code::keyUnavailable);
                                        return archiveKey(deviceKey);
                                    },
                                    [this] { return now; }, Calendar(QTimeZone::utc()), staging);
    }
};

TEST_F(ArchiveBackupTest, OncePerDayTwoDaysKept)
{
    EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::made);
    now = now.addSecs(14 * 3600 + 33 * 60); // 23:59 the same day
    EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::alreadyMadeToday);
    ASSERT_EQ(backups().listBackups().size(), 1);
    const QString first = backups().listBackups().first().filename;
    // One made on request (before a lockout) does not wait for the next day.
    EXPECT_EQ(backups().makeBackupNow(), ArchiveBackupService::Outcome::made);
    // Making the second backup of the day removes nothing; both stay until a prune runs.
    ASSERT_EQ(backups().listBackups().size(), 2);
    backups().pruneAutomaticBackups();
    ASSERT_EQ(backups().listBackups().size(), 1) << "one per day is kept: the newer";
    EXPECT_NE(backups().listBackups().first().filename, first);
    // The name holds the moment from the test's clock, 09:26 UTC, so listings and days follow the
    // injected time and not the machine's.
    EXPECT_TRUE(first.startsWith(QStringLiteral("mivra_backup_2026-03-14T09-26-00.000_v"))) << first.toStdString();

    // Makes backups on 15 and 16 March. The one of 14 March has to go without a call to the prune,
    // so a successful daily backup prunes by itself.
    for (int day = 1; day <= 2; ++day) {
        now = now.addDays(1);
        EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::made);
    }
    const QList<DatabaseBackupInfo> kept = backups().listBackups();
    ASSERT_EQ(kept.size(), 2);
    // The list is ordered from newest to oldest, which the other backup tests use when they take
    // first() as the latest.
    EXPECT_EQ(kept[0].date.date(), QDate(2026, 3, 16));
    EXPECT_EQ(kept[1].date.date(), QDate(2026, 3, 15));
    EXPECT_FALSE(QFile::exists(QDir(manager->backupDirectory()).filePath(first)));
    // The database's own backups in the same folder are left alone.
    EXPECT_EQ(QDir(manager->backupDirectory()).entryList({QStringLiteral("*.mivra")}).size(), 2);
    EXPECT_EQ(backups().failureStreak(), 0);
}

// Days are counted, not attempts: two failed launches on one day are one failed day.
TEST_F(ArchiveBackupTest, FailedDaysAreCountedUntilABackupSucceeds)
{
    // The expected streak is 1 after the first failure, still 1 an hour later, 2 on the next day,
    // and 0 once a backup succeeds on that same day.
    keyFails = true;
    EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::failed);
    EXPECT_EQ(backups().failureStreak(), 1);
    now = now.addSecs(3600);
    EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::failed);
    EXPECT_EQ(backups().failureStreak(), 1);
    now = now.addDays(1);
    EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::failed);
    EXPECT_EQ(backups().failureStreak(), 2);
    EXPECT_TRUE(backups().listBackups().isEmpty());
    keyFails = false;
    EXPECT_EQ(backups().performDailyBackup(), ArchiveBackupService::Outcome::made);
    EXPECT_EQ(backups().failureStreak(), 0);
}

// A disk that damages what was written: the export succeeds, the file it left does not open.
class DamagingExporter : public ArchiveExportService
{
public:
    using ArchiveExportService::ArchiveExportService;
    // Where the damage lands: the first chunk, or the tag of the last.
    enum class Where { none, firstChunk, lastByte } where = Where::none;

    // Runs the real export and then changes one byte of the finished file. The summary still
    // reports success, so only reading the file back can reveal the damage.
    ArchiveExportSummary exportArchive(const QString &destination, const ArchiveExportScope &scope, const QByteArray &key,
                                       const Progress &progress) const override
    {
        const ArchiveExportSummary summary = ArchiveExportService::exportArchive(destination, scope, key, progress);
        if (where != Where::none) {
            QByteArray bytes = readFile(destination);
            // Ten bytes past the header lies near the start of the sealed content. The last byte
            // is reached only by a check that reads to the very end.
            const qsizetype at = where == Where::firstChunk ? ArchiveCipher::headerSize + 10 : bytes.size() - 1;
            bytes[at] = char(bytes[at] ^ 0x40);
            writeFile(destination, bytes);
        }
        return summary;
    }
};

// A new backup is read back whole before it counts: a damaged one is removed and reported as a
// failed day, and the sound older backups stay instead of being pruned for it.
TEST_F(ArchiveBackupTest, ADamagedNewBackupNeverReplacesASoundOne)
{
    // The test keeps its own pointer to the exporter, so it can switch the damage on after the
    // service has taken it.
    auto exporter = std::make_shared<DamagingExporter>(source.repos, source.files, logger, staging);
    ArchiveBackupService service(exporter, manager, logger, [] { return archiveKey('b'); }, [this] { return now; },
                                 Calendar(QTimeZone::utc()), staging);
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    now = now.addDays(1);
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    // The two kept backups, of 14 and 15 March. They fill the allowance of two days, so a further
    // backup that counted would push one out.
    const QList<DatabaseBackupInfo> sound = service.listBackups();
    ASSERT_EQ(sound.size(), 2);

    for (auto where : {DamagingExporter::Where::firstChunk, DamagingExporter::Where::lastByte}) {
        // A new day for each kind of damage, which is why the streak reaches 2 after the loop.
        now = now.addDays(1);
        exporter->where = where;
        EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::failed);
        EXPECT_EQ(service.listBackups(), sound);
        for (const DatabaseBackupInfo &backup : sound)
            EXPECT_TRUE(QFile::exists(QDir(manager->backupDirectory()).filePath(backup.filename)));
        // Counts the files themselves: the damaged backup has to be gone from the disk and not
        // just absent from the list.
        EXPECT_EQ(QDir(manager->backupDirectory()).entryList({QStringLiteral("*.mivra")}).size(), 2);
    }
    EXPECT_EQ(service.failureStreak(), 2);
    logger.flush();
    QString log;
    for (const QString &file : logger.logFiles())
        log += QString::fromUtf8(readFile(file));
    EXPECT_EQ(log.count(QStringLiteral("Automatic backup skipped: the stored archive does not open")), 2) << log.toStdString();
}

// How a disk damages a stored backup after it was written.
enum class StoredDamage { byteFlippedInTheMiddle, cutInHalf, emptied };

class StoredBackupDamage : public ArchiveBackupTest, public ::testing::WithParamInterface<StoredDamage>
{
protected:
    void SetUp() override
    {
        // Runs first because the file added below belongs to the visit that it creates.
        ArchiveBackupTest::SetUp();
        // Several sealed chunks, so that the middle of the file is not its first or last chunk.
        const auto scan = source.files->storeAttachment(sourceFile(QStringLiteral("large.pdf"), randomBytes(3 << 20, 30)), visit.id);
        VisitAttachment attachment = makeAttachment(visit, scan.relativePath, scan.size, day(3, 12));
        attachment.filename = QStringLiteral("large.pdf");
        source.repos.attachments->save(attachment);
    }

    QString pathOf(const DatabaseBackupInfo &backup) const
    {
        return QDir(manager->backupDirectory()).filePath(backup.filename);
    }

    // Rewrites the stored file under its own name, so the backup keeps its date and its place in
    // the listing and only the content is wrong. The kind of damage comes from the test's
    // parameter.
    void damage(const DatabaseBackupInfo &backup) const
    {
        QByteArray bytes = readFile(pathOf(backup));
        // In a file of more than three chunks the middle lies beyond 1.5 chunks from either end,
        // and so in neither the first nor the last chunk.
        ASSERT_GT(bytes.size(), 3 * ArchiveCipher::chunkSize);
        switch (GetParam()) {
        case StoredDamage::byteFlippedInTheMiddle:
            // The length and both ends stay as they were, so only a check that reads the whole
            // file notices this one.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
            break;
        case StoredDamage::cutInHalf:
            // Leaves a valid beginning with no end.
            bytes.truncate(bytes.size() / 2);
            break;
        case StoredDamage::emptied:
            bytes.clear();
            break;
        }
        writeFile(pathOf(backup), bytes);
    }

    QString log()
    {
        logger.flush();
        QString text;
        for (const QString &file : logger.logFiles())
            text += QString::fromUtf8(readFile(file));
        return text;
    }
};

// Day 2's backup is damaged on disk; day 3's backup must not prune day 1's, the last that opens.
// The damaged one is set aside (not listed, the doctor warned) until two newer ones that open
// are kept.
TEST_P(StoredBackupDamage, ADamagedStoredBackupNeverPushesOutOneThatOpens)
{
    ArchiveBackupService service = backups();
    ASSERT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    const DatabaseBackupInfo first = service.listBackups().first();
    now = now.addDays(1);
    ASSERT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    // The list starts with the newest, so this is day 2's backup.
    const DatabaseBackupInfo second = service.listBackups().first();
    damage(second);

    now = now.addDays(1);
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    const DatabaseBackupInfo third = service.listBackups().first();
    // Day 2's backup no longer takes one of the two places, so day 1's stays although it is the
    // third oldest day on disk.
    EXPECT_EQ(service.listBackups(), QList<DatabaseBackupInfo>({third, first}));
    EXPECT_TRUE(QFile::exists(pathOf(first)));
    EXPECT_EQ(service.damagedBackups(), QList<DatabaseBackupInfo>({second}));
    EXPECT_EQ(log().count(QStringLiteral("does not open; set aside")), 1) << log().toStdString();
    // Still set aside at the next launch of the day; the newest still downloads.
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::alreadyMadeToday);
    EXPECT_EQ(service.damagedBackups().size(), 1);
    // Succeeds by not throwing: the newest backup opens under the device's key and is written out
    // under the export key.
    service.downloadBackup(service.listBackups().first(), archiveKey(), dir.filePath(QStringLiteral("download.mivra")));

    // On day 4 there are two newer backups that open, those of days 3 and 4. Now day 1's is
    // pruned, and the damaged one of day 2 goes with it.
    now = now.addDays(1);
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    EXPECT_EQ(service.listBackups().size(), 2);
    EXPECT_EQ(service.listBackups().last(), third);
    EXPECT_TRUE(service.damagedBackups().isEmpty());
    EXPECT_FALSE(QFile::exists(pathOf(first)));
    EXPECT_FALSE(QFile::exists(pathOf(second)));
    EXPECT_EQ(QDir(manager->backupDirectory()).entryList({QStringLiteral("*.mivra")}).size(), 2);
    // The .mivra count covers the backups; this covers the text files beside them, so no trace of
    // the backup set aside remains.
    EXPECT_EQ(QDir(manager->backupDirectory()).entryList({QStringLiteral("*.txt")}), QStringList()) << "nothing set aside";
    // A backup damaged after it was made does not count as a failed day, since every day here
    // produced one.
    EXPECT_EQ(service.failureStreak(), 0);
}

// A backup of today that does not open is not the day's backup: a later launch makes another. A
// launch checks today's backup by its ends only (damage inside is found before a prune).
class TodaysBackupDamage : public StoredBackupDamage
{
};

TEST_P(TodaysBackupDamage, TodaysBackupThatDoesNotOpenIsMadeAgain)
{
    ArchiveBackupService service = backups();
    ASSERT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    const DatabaseBackupInfo damaged = service.listBackups().first();
    damage(damaged);
    // Still the same day, but a later time, so the new backup gets a name of its own and does not
    // replace the damaged file.
    now = now.addSecs(3600);
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    ASSERT_EQ(service.listBackups().size(), 1);
    EXPECT_NE(service.listBackups().first(), damaged);
    // The damaged file is kept apart and reported, while the list shows only the backup that took
    // its place.
    EXPECT_EQ(service.damagedBackups(), QList<DatabaseBackupInfo>({damaged}));
    EXPECT_EQ(log().count(QStringLiteral("(today's backup) does not open; set aside")), 1) << log().toStdString();
    now = now.addSecs(3600);
    // The replacement opens and so counts as today's; the launch after it makes no third one.
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::alreadyMadeToday);
}

// Gives each parameter a readable ending for its test name. GoogleTest accepts only letters,
// digits and underscores there and needs the names to be unique.
std::string storedDamageName(const ::testing::TestParamInfo<StoredDamage> &info)
{
    switch (info.param) {
    case StoredDamage::byteFlippedInTheMiddle:
        return "ByteFlippedInTheMiddle";
    case StoredDamage::cutInHalf:
        return "CutInHalf";
    case StoredDamage::emptied:
        return "Emptied";
    }
    // Reached only for a value outside the enum; the function still has to return something then.
    return {};
}

// Runs the stored backup test once for each of the three kinds of damage.
INSTANTIATE_TEST_SUITE_P(Damage, StoredBackupDamage,
                         ::testing::Values(StoredDamage::byteFlippedInTheMiddle, StoredDamage::cutInHalf, StoredDamage::emptied),
                         storedDamageName);
// A flipped byte in the middle is left out: a launch looks only at the ends of today's backup and
// would take that file as good. The separate fixture class exists so that this shorter list can be
// given.
INSTANTIATE_TEST_SUITE_P(Damage, TodaysBackupDamage, ::testing::Values(StoredDamage::cutInHalf, StoredDamage::emptied),
                         storedDamageName);

// A computer that joined a practice took the practice's key after its own backups were sealed:
// those are sound files under an earlier key, not damage. They are set aside without a warning,
// today's is made again under the current key, and they go like any set aside.
TEST_F(ArchiveBackupTest, BackupsSealedUnderAnEarlierKeyOfThisDeviceAreReplacedWithoutAWarning)
{
    ArchiveBackupService service = backups();
    ASSERT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    now = now.addDays(1);
    ASSERT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    const QList<DatabaseBackupInfo> underOwnKey = service.listBackups();
    ASSERT_EQ(underOwnKey.size(), 2);

    // The service asks for the key through the callback at each use, so the same object works
    // under the new key from here on. The two backups already on disk stay sealed under 'b'.
    deviceKey = 'p'; // joined the practice later that day
    now = now.addSecs(3600);
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made) << "today's is made under the new key";
    EXPECT_TRUE(service.damagedBackups().isEmpty()) << "a backup under an earlier key was reported as damage";
    // The two older backups no longer count as available, because the current key does not open
    // them; the new one stands alone.
    ASSERT_EQ(service.listBackups().size(), 1);
    EXPECT_FALSE(underOwnKey.contains(service.listBackups().first()));
    service.downloadBackup(service.listBackups().first(), archiveKey(), dir.filePath(QStringLiteral("download.mivra")));
    // The backup under the new key is accepted as today's, so the change of key costs one extra
    // backup and not one per launch.
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::alreadyMadeToday);

    now = now.addDays(1);
    // With this one, two backups open under the new key, one for each of two days. That is what
    // lets the two older files go.
    EXPECT_EQ(service.performDailyBackup(), ArchiveBackupService::Outcome::made);
    EXPECT_TRUE(service.damagedBackups().isEmpty());
    EXPECT_EQ(service.listBackups().size(), 2);
    for (const DatabaseBackupInfo &old : underOwnKey)
        EXPECT_FALSE(QFile::exists(QDir(manager->backupDirectory()).filePath(old.filename))) << "two newer ones open";
    EXPECT_EQ(QDir(manager->backupDirectory()).entryList({QStringLiteral("*.txt")}), QStringList()) << "nothing set aside";
    EXPECT_EQ(service.failureStreak(), 0);
}

TEST_F(ArchiveBackupTest, DownloadIsResealedUnderTheExportCode)
{
    ArchiveBackupService service = backups();
    service.performDailyBackup();
    const DatabaseBackupInfo latest = service.listBackups().first();
    // The download has a name of its own, with the date and 0926 for 09:26 and no seconds, instead
    // of the stored file's name.
    EXPECT_EQ(service.downloadFileName(latest), QStringLiteral("mivra-backup-2026-03-14-0926.mivra"));
    const QString download = dir.filePath(QStringLiteral("download.mivra"));
    service.downloadBackup(latest, archiveKey(), download);
    // The stored backup was sealed under 'b'. That key must not open the download, which shows
    // that it was sealed anew and not copied.
    EXPECT_THROW(importer(target).importArchive(download, archiveKey('b')), ArchiveCipher::SealError);
    // The import under the export code brings the patient back. It also shows that the refused
    // attempt just before it left nothing in the way.
    EXPECT_EQ(importer(target).importArchive(download, archiveKey()).patientsImported, 1);
    EXPECT_TRUE(stagingLeft().isEmpty());

    // The listing entry is still in hand after its file is gone, as when a backup disappears
    // between listing and download.
    ASSERT_TRUE(QFile::remove(QDir(manager->backupDirectory()).filePath(latest.filename)));
    EXPECT_THROW(service.downloadBackup(latest, archiveKey(), download), ArchiveBackupService::DownloadError);
}

} // namespace
