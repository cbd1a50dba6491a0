/*
 * Arranges patients with visits, dependent rows and small stored files, and counts what is still
 * there, so tests can check what an operation removes or keeps. addPractice writes the rows and
 * files and returns a Practice that remembers the patient, the visits and the file paths. rowsOf
 * and existingFiles take that value and look at the database and the disk afresh, so the same
 * Practice can be counted before and after an operation. Claim drafts are separate: addPractice
 * makes none, and keepClaimDraft adds one for a visit.
 */
#pragma once

#include "Files/ClaimDrafts.h"
#include "Files/FileStorageManager.h"
#include "Domain/Recording.h"
#include "Domain/Uuid.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"

#include <QDir>
#include <QFile>

namespace mivra::test {

// A migrated database with the real repositories, and a file store in the same temporary folder.
// `addPractice` arranges one patient's visits with every kind of dependent row and stored file.
class ClinicalServiceTest : public RepositoryTest
{
protected:
    // A copy in memory of what was stored, so it does not change when rows or files are deleted.
    // attachmentFiles has one path for each visit, in the same order.
    struct Practice {
        Patient patient;
        QList<Visit> visits;
        QStringList attachmentFiles; // absolute
        QString recordingFile;
        QString invoiceFile;
    };

    std::shared_ptr<PatientRepositorySQLite> patients;
    std::shared_ptr<VisitRepositorySQLite> visits;
    std::shared_ptr<VisitRevisionRepositorySQLite> revisions;
    std::shared_ptr<const FileStorageManager> files;

    void SetUp() override
    {
        // The pool and the temporary folder used below come from the base class, so it is set up
        // first.
        RepositoryTest::SetUp();
        patients = std::make_shared<PatientRepositorySQLite>(pool);
        visits = std::make_shared<VisitRepositorySQLite>(pool);
        revisions = std::make_shared<VisitRevisionRepositorySQLite>(pool);
        files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("store")), QByteArray(32, 'k'),
                                                     folder.filePath(QStringLiteral("tmp")));
    }

    // Writes a one-byte file and creates its folders first, because QFile does not. ASSERT_TRUE
    // returns from this method only: a failed open fails the test, but the caller goes on.
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // The form of an id used in raw SQL. File names are built with toUpperText instead.
    static std::string text(const QUuid &id) { return Uuid::toDatabaseText(id).toStdString(); }

    VisitRevision revisionOf(const Visit &visit, const QDateTime &createdAt)
    {
        VisitRevision revision;
        revision.id = QUuid::createUuid();
        revision.visitId = visit.id;
        revision.date = visit.date;
        revision.richNotes = visit.richNotes;
        revision.createdAt = createdAt;
        return revision;
    }

    // visitCount must be at least 1, because the recording, the invoice and the action item refer
    // to the first visit. The default of two adds 1 patient, 2 visits, 2 revisions, 2 attachments
    // and one each of recording, invoice, action item and timeline entry: 11 rows and 4 files.
    Practice addPractice(const QString &name, int visitCount = 2)
    {
        Practice practice;
        practice.patient = makePatient(name, at(1));
        patients->save(practice.patient, false);
        for (int i = 0; i < visitCount; ++i) {
            // The visit is saved after its patient and before its revision and attachment, as each
            // row carries the id of an earlier one.
            Visit visit = makeVisit(practice.patient.id, at(2 + i));
            visits->save(visit, false);
            practice.visits.append(visit);
            revisions->save(revisionOf(visit, at(2 + i)));
            // The row keeps the relative path, and attachmentURL gives the full one for the disk.
            // The visit's id names the folder, so the equal file names do not collide.
            const QString relative = Uuid::toUpperText(visit.id) + QStringLiteral("/photo.jpg");
            AttachmentRepositorySQLite(pool).save(makeAttachment(visit, relative, 1, at(2 + i)));
            practice.attachmentFiles.append(files->attachmentURL(relative));
            touch(practice.attachmentFiles.last());
        }
        const Visit &first = practice.visits.first();

        Recording recording;
        recording.id = QUuid::createUuid();
        recording.deviceId = QUuid::createUuid();
        recording.patientId = practice.patient.id;
        recording.targetType = TargetType::visit;
        recording.targetId = first.id;
        recording.startedAt = at(2);
        // This path is relative too and is resolved below by attachmentURL, the same call as for
        // attachments.
        recording.storagePath = QStringLiteral("recordings/") + Uuid::toUpperText(recording.id) + QStringLiteral(".m4a");
        recording.createdAt = at(2);
        recording.updatedAt = at(2);
        RecordingRepositorySQLite(pool).save(recording, false);
        practice.recordingFile = files->attachmentURL(*recording.storagePath);
        touch(practice.recordingFile);

        // Invoice files are resolved by insuranceInvoiceURL. The name has its own UUID, different
        // from the id of the row.
        const QString invoicePath = Uuid::toUpperText(QUuid::createUuid()) + QStringLiteral(".jpg");
        exec("INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, attachedAt, status, "
             "linkedPatientId, linkedVisitId, updatedAt) VALUES ('" + text(QUuid::createUuid()) + "', 'f.jpg', 1, "
             "'public.jpeg', '" + invoicePath.toStdString() + "', '2026-09-01 09:00:00.000', 'processed', '"
             + text(practice.patient.id) + "', '" + text(first.id) + "', '2026-09-01 09:00:00.000')");
        practice.invoiceFile = files->insuranceInvoiceURL(invoicePath);
        touch(practice.invoiceFile);

        exec("INSERT INTO action_items (id, kind, status, patientId, visitId, dueAt, createdAt, updatedAt) VALUES ('"
             + text(QUuid::createUuid()) + "', 'insuranceInvoiceRequest', 'pending', '" + text(practice.patient.id)
             + "', '" + text(first.id) + "', '2026-09-01', '2026-09-01', '2026-09-01')");
        // The entry names the patient and no visit, so only the patient ties it to this practice.
        exec("INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, createdAt, updatedAt) VALUES ('"
             + text(QUuid::createUuid()) + "', '" + text(practice.patient.id) + "', 'follow_up', '2026-09-01', "
             "'2026-09-01', '2026-09-01')");
        return practice;
    }

    // Rows of each dependent table that belong to the patient or to one of its visits.
    qint64 rowsOf(const Practice &practice)
    {
        const std::string p = "'" + text(practice.patient.id) + "'";
        // Revisions are selected by visit id, so they are counted through those visits of the
        // patient that are still stored.
        const std::string v = "(SELECT id FROM visitRecord WHERE patientId = " + p + ")";
        // The patient's own row is part of the total, which therefore stays at 1 or more as long
        // as the patient is stored.
        qint64 total = integer("SELECT COUNT(*) FROM patientRecord WHERE id = " + p);
        for (const std::string &sql :
             {"SELECT COUNT(*) FROM visitRecord WHERE patientId = " + p,
              "SELECT COUNT(*) FROM visit_revisions WHERE visitId IN " + v,
              "SELECT COUNT(*) FROM visit_attachments WHERE patientId = " + p,
              "SELECT COUNT(*) FROM recordings WHERE patientId = " + p,
              "SELECT COUNT(*) FROM insurance_invoices WHERE linkedPatientId = " + p,
              "SELECT COUNT(*) FROM action_items WHERE patientId = " + p,
              "SELECT COUNT(*) FROM clinicalTimeline WHERE patientId = " + p})
            total += integer(sql);
        return total;
    }

    // A claim form's corrections kept for the visit, as the form leaves them when it goes unsaved.
    bool keepClaimDraft(const QUuid &visitId) const
    {
        // Creates the folder first, since opening a file for writing does not. The bytes written
        // make no difference to hasClaimDraft, which only asks whether the file exists. A false
        // result means that the open or the write failed.
        QDir().mkpath(ClaimDrafts::folder(*files));
        QFile draft(ClaimDrafts::path(*files, visitId));
        return draft.open(QIODevice::WriteOnly) && draft.write("sealed corrections") > 0;
    }

    bool hasClaimDraft(const QUuid &visitId) const { return QFile::exists(ClaimDrafts::path(*files, visitId)); }

    // Counts attachments, recording and invoice file together: 4 for an untouched practice with
    // two visits.
    static qsizetype existingFiles(const Practice &practice)
    {
        qsizetype count = 0;
        for (const QString &path : practice.attachmentFiles + QStringList{practice.recordingFile, practice.invoiceFile})
            count += QFile::exists(path) ? 1 : 0;
        return count;
    }
};

} // namespace mivra::test
