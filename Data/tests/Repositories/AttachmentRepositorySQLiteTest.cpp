/*
 * Exercises the attachment repository on a real SQLite pool and, in the payload tests, on real
 * files below the fixture's folder. SetUp stores one patient with one visit, and add hangs
 * attachments on that visit. Plain SQL supplies rows that the repository would not write itself,
 * such as orphans, unknown kinds and malformed ids. The payload tests depend on a row's
 * storagePath, which is resolved against the root folder passed to storeFilePayload.
 */
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/StoredFilePayload.h"
#include "Rows/VisitRecord.h"

#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "TestSupport/SqliteMemory.h"
#include "Crypto/CryptoPrimitives.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Exception.h>

#include <QDir>
#include <QFile>

namespace mivra::test {
namespace {

class AttachmentRepositoryTest : public RepositoryTest
{
protected:
    std::unique_ptr<AttachmentRepositorySQLite> repository;
    Patient patient;
    Visit visit;

    // The base SetUp provides the pool that the lines after it need, and the visit can only be
    // made once the patient's id is known.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_unique<AttachmentRepositorySQLite>(pool);
        patient = addPatient(QStringLiteral("Ana"));
        visit = addVisit(patient.id, at(2));
    }

    Patient addPatient(const QString &name)
    {
        const Patient value = makePatient(name, at(1));
        PatientRepositorySQLite(pool).save(value, false);
        return value;
    }

    Visit addVisit(const QUuid &patientId, const QDateTime &date)
    {
        const Visit value = makeVisit(patientId, date);
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(value)); });
        return value;
    }

    // Returns the value that was handed to save, so a test can edit it and use it as the expected
    // row later on.
    VisitAttachment add(const QString &path, qint64 size, const QDateTime &createdAt, bool internal = false)
    {
        VisitAttachment attachment = makeAttachment(visit, path, size, createdAt);
        attachment.isInternal = internal;
        repository->save(attachment);
        return attachment;
    }

    // Rows the application would refuse to write, arranged with the foreign keys off.
    void execWithoutForeignKeys(const std::string &sql)
    {
        pool->writeWithoutTransaction([&](SQLite::Database &db) {
            db.exec("PRAGMA foreign_keys = OFF");
            db.exec(sql);
            db.exec("PRAGMA foreign_keys = ON");
        });
    }

    // Reads the column directly from the table. An empty optional means that the row holds no
    // payload.
    std::optional<QString> payload(const VisitAttachment &attachment)
    {
        return text("SELECT icloudFilePayload FROM visit_attachments WHERE id = " + sqlText(attachment.id));
    }
};

TEST_F(AttachmentRepositoryTest, SavingTheSameAttachmentTwiceFailsAndKeepsTheFirstRow)
{
    VisitAttachment attachment = add(QStringLiteral("a.jpg"), 10, at(3));
    attachment.filename = QStringLiteral("renamed.jpg");
    // Saving inserts and does not update: the repeated id raises an exception, and the row keeps
    // its first filename.
    EXPECT_THROW(repository->save(attachment), SQLite::Exception);
    EXPECT_EQ(repository->fetch(attachment.id)->filename, QStringLiteral("a.jpg"));
    EXPECT_FALSE(repository->fetch(QUuid::createUuid()));
}

TEST_F(AttachmentRepositoryTest, InternalAttachmentsAreListedAndCountedButNotObserved)
{
    const VisitAttachment shown = add(QStringLiteral("b.jpg"), 10, at(4));
    // Added second but created earlier, so finding it at position 0 below shows that the list
    // follows createdAt and not the order of insertion.
    const VisitAttachment internal = add(QStringLiteral("a.jpg"), 20, at(3), true);

    const QList<VisitAttachment> listed = repository->fetchByVisitId(visit.id);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).id, internal.id); // oldest first
    EXPECT_EQ(repository->countByVisitId(visit.id), 2);
    EXPECT_EQ(repository->countByPatientId(patient.id), 2);

    ObservedValues<QList<VisitAttachment>> seen;
    // The first value describes the rows already present. It holds one attachment where the list
    // above held two, because the observation leaves internal ones out.
    const auto observation = repository->observeByVisitId(visit.id, seen.sink());
    const std::optional<QList<VisitAttachment>> first = seen.next();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(first->front().id, shown.id);

    add(QStringLiteral("c.jpg"), 30, at(5));
    // The table has three rows by now, of which the two that are not internal are delivered.
    EXPECT_EQ(seen.next().value_or(QList<VisitAttachment>{}).size(), 2);

    repository->deleteByVisitId(visit.id);
    const std::optional<QList<VisitAttachment>> afterDelete = seen.next();
    // The value is checked for presence before its content. Falling back to an empty list, as
    // above, would let a missing delivery pass for the expected empty one.
    ASSERT_TRUE(afterDelete);
    EXPECT_TRUE(afterDelete->isEmpty());
    // Deleting an unknown id must pass without an exception.
    repository->deleteAttachment(QUuid::createUuid());
}

TEST_F(AttachmentRepositoryTest, ArchiveAndContextPlaceAttachmentsUnderTheirVisitsPatient)
{
    const Patient other = addPatient(QStringLiteral("Beto"));
    // The visit belongs to Ana, but the attachment's own patientId names Beto, so the two links
    // contradict each other.
    VisitAttachment misfiled = makeAttachment(visit, QStringLiteral("big.pdf"), 500, at(3));
    misfiled.patientId = other.id;
    repository->save(misfiled);
    const VisitAttachment regular = add(QStringLiteral("small.jpg"), 5, at(3));
    // The orphan names a visit that has no row, which is why it needs the foreign keys off. With
    // 900 bytes it would lead any list sorted by size if it were not filtered out.
    execWithoutForeignKeys("INSERT INTO visit_attachments (id, visitId, patientId, filename, fileSize, contentType, "
                           "createdAt, storagePath, isInternal, kind) VALUES (" + sqlText(QUuid::createUuid()) + ", "
                           + sqlText(QUuid::createUuid()) + ", " + sqlText(patient.id)
                           + ", 'orphan.jpg', 900, 'public.jpeg', '2026-09-03 09:00:00.000', 'orphan.jpg', 0, 'general')");

    // This query goes by the patientId stored in the row, so it still finds the misfiled
    // attachment under Beto. Likewise fetchAll applies no repair and no filter and returns all
    // three rows.
    EXPECT_EQ(repository->fetchByPatientId(other.id).size(), 1);
    EXPECT_EQ(repository->fetchAll().size(), 3);

    const AttachmentArchiveFetch archive = repository->fetchForArchive();
    ASSERT_EQ(archive.items.size(), 2);
    EXPECT_EQ(archive.items.at(0).id, misfiled.id); // largest first
    // The archive reports the visit's patient in place of the stored one.
    EXPECT_EQ(archive.items.at(0).patientId, patient.id);
    EXPECT_EQ(archive.items.at(1).id, regular.id);
    EXPECT_TRUE(archive.undecodable.empty());
    // One link was corrected, that of the misfiled attachment, and one row, the orphan, had no
    // visit to resolve. The orphan appears only in this count and not among the items.
    EXPECT_EQ(archive.recoveredPatientLinkCount, 1);
    EXPECT_EQ(archive.unresolvedParentCount, 1);

    const QList<AttachmentWithContext> context = repository->fetchWithContext(std::nullopt);
    // The orphan is missing here as well, since there is no visit to give it a context.
    ASSERT_EQ(context.size(), 2);
    EXPECT_EQ(context.at(0).attachment.patientId, patient.id);
    EXPECT_EQ(context.at(0).patientId, patient.id);
    EXPECT_EQ(context.at(0).patientName, QStringLiteral("Ana"));
    EXPECT_EQ(context.at(0).visit.id, visit.id);
    EXPECT_EQ(context.at(0).visit.date, at(2));
}

TEST_F(AttachmentRepositoryTest, ArchiveOfAnEmptyTableIsEmpty)
{
    // A patient and a visit exist at this point but no attachment, so both lists and both counts
    // have to come back empty or zero.
    const AttachmentArchiveFetch archive = repository->fetchForArchive();
    EXPECT_TRUE(archive.items.isEmpty());
    EXPECT_TRUE(archive.undecodable.empty());
    EXPECT_EQ(archive.recoveredPatientLinkCount, 0);
    EXPECT_EQ(archive.unresolvedParentCount, 0);
}

TEST_F(AttachmentRepositoryTest, ContextFilterComparesTheStoredKindText)
{
    const VisitAttachment invoice = [&] {
        VisitAttachment value = makeAttachment(visit, QStringLiteral("invoice.pdf"), 50, at(3));
        value.kind = VisitAttachmentKind::insuranceInvoice;
        repository->save(value);
        return value;
    }();
    const VisitAttachment odd = add(QStringLiteral("odd.jpg"), 40, at(3));
    // The text 'scan' matches no known kind. The row was saved as an ordinary attachment and is
    // changed afterwards by SQL, because the enum offers no way to write such a value.
    exec("UPDATE visit_attachments SET kind = 'scan' WHERE id = " + sqlText(odd.id));

    const QList<AttachmentWithContext> all = repository->fetchWithContext(std::nullopt);
    ASSERT_EQ(all.size(), 2);
    // The odd row, the smaller of the two, comes second, and its unknown text is read as general.
    EXPECT_EQ(all.at(1).attachment.kind, VisitAttachmentKind::general);
    // The filter looks at the stored text and not at the decoded kind. The odd row therefore reads
    // as general and still does not match a search for general.
    EXPECT_TRUE(repository->fetchWithContext(VisitAttachmentKind::general).isEmpty());
    const QList<AttachmentWithContext> invoices = repository->fetchWithContext(VisitAttachmentKind::insuranceInvoice);
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_EQ(invoices.front().attachment.id, invoice.id);
}

TEST_F(AttachmentRepositoryTest, TolerantFetchSetsAsideAnUndecodableRowInSizeOrder)
{
    add(QStringLiteral("small.jpg"), 5, at(3));
    add(QStringLiteral("big.jpg"), 50, at(3));
    // The id 'broken' is not a UUID, so the row cannot be decoded. Its size of 20 lies between the
    // other two, which puts it in the middle of the order by size.
    exec("INSERT INTO visit_attachments (id, visitId, patientId, filename, fileSize, contentType, createdAt, "
         "storagePath, isInternal, kind) VALUES ('broken', " + sqlText(visit.id) + ", " + sqlText(patient.id)
         + ", 'x', 20, 'public.jpeg', '2026-09-03 09:00:00.000', 'x', 0, 'general')");

    const TolerantFetch<VisitAttachment> fetched = repository->fetchAllTolerant();
    // The rows after the bad one are still read: 50 and 5 remain as items, and the row of 20 is
    // set aside.
    ASSERT_EQ(fetched.items.size(), 2U);
    EXPECT_EQ(fetched.items.at(0).fileSize, 50);
    EXPECT_EQ(fetched.undecodable.size(), 1U);
    // The strict fetch gives up on the whole table because of that same row.
    EXPECT_THROW(repository->fetchAll(), RowDecodingError);
}

TEST_F(AttachmentRepositoryTest, StoragePathsJoinAttachmentsAndRecordingsOnce)
{
    add(QStringLiteral("shared.m4a"), 5, at(3));
    add(QStringLiteral("photo.jpg"), 5, at(3));
    // Three recordings cover the three cases: one shares its path with an attachment, one has a
    // path of its own, and one is still capturing and has NULL. With the two attachments that
    // leaves three distinct paths, and the NULL adds no empty entry.
    exec("INSERT INTO recordings (id, deviceId, status, startedAt, storagePath, createdAt, updatedAt) VALUES "
         "(" + sqlText(QUuid::createUuid()) + ", " + sqlText(QUuid::createUuid())
         + ", 'transcribed', '2026-09-03 09:00:00.000', 'shared.m4a', '2026-09-03 09:00:00.000', "
           "'2026-09-03 09:00:00.000'), "
           "(" + sqlText(QUuid::createUuid()) + ", " + sqlText(QUuid::createUuid())
         + ", 'transcribed', '2026-09-03 09:00:00.000', 'voice.m4a', '2026-09-03 09:00:00.000', "
           "'2026-09-03 09:00:00.000'), "
           "(" + sqlText(QUuid::createUuid()) + ", " + sqlText(QUuid::createUuid())
         + ", 'capturing', '2026-09-03 09:00:00.000', NULL, '2026-09-03 09:00:00.000', '2026-09-03 09:00:00.000')");

    EXPECT_EQ(repository->allStoragePaths(),
              (QSet<QString>{QStringLiteral("shared.m4a"), QStringLiteral("photo.jpg"), QStringLiteral("voice.m4a")}));
}

TEST_F(AttachmentRepositoryTest, UpdatingTheStoredFileClearsThePayloadAndKeepsTheRest)
{
    // Saved as internal, so the full comparison at the end also shows that this flag survives the
    // update.
    VisitAttachment attachment = add(QStringLiteral("a.heic"), 900, at(3), true);
    // The payload belongs to the old file. Once the row describes another file it would no longer
    // match, so the update has to clear it.
    exec("UPDATE visit_attachments SET icloudFilePayload = X'0102' WHERE id = " + sqlText(attachment.id));

    repository->updateStoredFile(attachment.id, QStringLiteral("a.jpg"), QStringLiteral("a.jpg"),
                                 QStringLiteral("public.jpeg"), 300);
    // An unknown id must neither raise an exception nor create a row; the count of 1 at the end
    // confirms the latter.
    repository->updateStoredFile(QUuid::createUuid(), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), 1);

    EXPECT_FALSE(payload(attachment));
    attachment.storagePath = QStringLiteral("a.jpg");
    attachment.filename = QStringLiteral("a.jpg");
    attachment.contentType = QStringLiteral("public.jpeg");
    attachment.fileSize = 300;
    EXPECT_EQ(repository->fetch(attachment.id), attachment);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM visit_attachments"), 1);
}

TEST_F(AttachmentRepositoryTest, StoringThePayloadCopiesTheFileAsItLiesOrLeavesTheRowAlone)
{
    const QString root = folder.filePath(QStringLiteral("Attachments"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/2026")));
    const VisitAttachment present = add(QStringLiteral("2026/a.bin"), 3, at(3));
    const VisitAttachment missing = add(QStringLiteral("2026/gone.bin"), 3, at(3));
    QFile file(root + QStringLiteral("/2026/a.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    // The row whose file is missing starts with a payload, so a copy that fails quietly can be
    // told apart from one that wipes the column.
    exec("UPDATE visit_attachments SET icloudFilePayload = 'old' WHERE id = " + sqlText(missing.id));

    // Three cases in turn: a file that exists, a row whose file is absent, and an id without a
    // row. None of them may throw.
    repository->storeFilePayload(present.id, root);
    repository->storeFilePayload(missing.id, root);
    repository->storeFilePayload(QUuid::createUuid(), root);

    EXPECT_EQ(payload(present), QStringLiteral("abc"));
    EXPECT_EQ(payload(missing), QStringLiteral("old"));
}

// A file several times SQLite's page cache goes into its row without SQLite ever holding it whole
// (neither as a bound value nor as the row an update builds), byte-equal, over an older file.
TEST_F(AttachmentRepositoryTest, StoringALargePayloadNeverHoldsTheFileWhole)
{
    const QString root = folder.filePath(QStringLiteral("Attachments"));
    ASSERT_TRUE(QDir().mkpath(root));
    // This is 12,582,917 bytes. The extra 5 keep the size from being a multiple of any power of
    // two above 1, so copying in blocks of such a size ends with a short piece.
    constexpr qint64 size = 12 * 1024 * 1024 + 5;
    QByteArray bytes(size, Qt::Uninitialized);
    // Replaces the uninitialized content with computed bytes: i = 1 gives 7919 >> 9 = 15, i = 2
    // gives 30 and i = 3 gives 46. The 64-bit index matters, because the product passes the 32-bit
    // range well before the end.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 9);
    QFile file(root + QStringLiteral("/large.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == size);
    file.close();
    const VisitAttachment attachment = add(QStringLiteral("large.bin"), size, at(3));
    // A short payload is already in place, so the large one has to replace it and change the
    // length of the column.
    exec("UPDATE visit_attachments SET icloudFilePayload = X'0102' WHERE id = " + sqlText(attachment.id));

    const qint64 growth = sqlitePeakGrowth([&] { repository->storeFilePayload(attachment.id, root); });

    // The limit is 6,291,458 bytes. Holding the file whole just once would take about twice that,
    // so a single full copy inside SQLite is enough to fail.
    EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
    const QByteArray stored = pool->read([&](SQLite::Database &db) {
        // The pointer from getBlob belongs to the statement and is valid only while the statement
        // stays on this row. Building the QByteArray copies the bytes before the query goes out of
        // scope.
        SQLite::Statement query(db, "SELECT icloudFilePayload FROM visit_attachments WHERE id = " + sqlText(attachment.id));
        return query.executeStep() ? QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes())
                                   : QByteArray();
    });
    EXPECT_EQ(stored.size(), size);
    // Comparing digests covers all the bytes, and a failure prints two short values instead of
    // megabytes.
    EXPECT_EQ(CryptoPrimitives::sha256(stored), CryptoPrimitives::sha256(bytes));
}

TEST_F(AttachmentRepositoryTest, StoringThePayloadRefusesAPathThatLeavesTheFolder)
{
    const QString root = folder.filePath(QStringLiteral("Attachments"));
    ASSERT_TRUE(QDir().mkpath(root));
    // The file really exists just outside the root. A missing file would be skipped without an
    // exception, as the earlier test shows, so only the path itself can cause the throw expected
    // here.
    QFile secret(folder.filePath(QStringLiteral("secret.bin")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    const VisitAttachment attachment = add(QStringLiteral("../secret.bin"), 3, at(3));

    EXPECT_THROW(repository->storeFilePayload(attachment.id, root), StoredFilePayload::Error);
    // The refusal comes before anything is stored, so the row still has no payload.
    EXPECT_FALSE(payload(attachment));
}

} // namespace
} // namespace mivra::test
