/*
 * Runs InsuranceInvoiceRepositorySQLite against a database that the fixture fills with one patient
 * and two visits, and checks the outcome both through the repository and with raw SQL on the
 * insurance_invoices row. The file bytes of an invoice are written and read by SQL, which shows
 * whether a save that knows nothing of them leaves them alone. Another group of tests saves
 * generated claims, which are invoices with form data, and follows which of them stays linked to a
 * visit. The rest covers list order, observations and the copying of a file from disk into its
 * row.
 */
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Rows/InsuranceInvoiceRecord.h"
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

class InsuranceInvoiceRepositoryTest : public RepositoryTest
{
protected:
    std::unique_ptr<InsuranceInvoiceRepositorySQLite> repository;
    // SetUp stores these three before each test, so invoices built from their ids refer to rows
    // that exist.
    Patient patient;
    Visit visitA;
    Visit visitB;

    // The base fixture runs first because the repository is built on its pool. The patient is
    // saved ahead of the visits, which refer to it by id.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_unique<InsuranceInvoiceRepositorySQLite>(pool);
        patient = makePatient(QStringLiteral("Ana"), at(1));
        PatientRepositorySQLite(pool).save(patient, false);
        visitA = makeVisit(patient.id, at(2));
        visitB = makeVisit(patient.id, at(3));
        pool->write([&](SQLite::Database &db) {
            DatabaseRecord::insert(db, VisitRecord(visitA));
            DatabaseRecord::insert(db, VisitRecord(visitB));
        });
    }

    // Form data is what sets a generated claim apart from the plain invoice that makeInvoice
    // returns; only claims compete for the link to a visit. The caller picks `updatedAt` because
    // the newest claim by that time wins.
    InsuranceInvoice generatedClaim(const Visit &visit, const QDateTime &updatedAt)
    {
        InsuranceInvoice invoice = makeInvoice(patient.id, visit.id, at(4));
        invoice.formDataJSON = QStringLiteral("{}");
        invoice.updatedAt = updatedAt;
        return invoice;
    }

    // Reads the link from the stored row, not from the value passed in, since a save can clear it
    // in the row. The invoice must be stored: the fetched optional is dereferenced unchecked.
    std::optional<QUuid> linkOf(const InsuranceInvoice &invoice) { return repository->fetch(invoice.id)->linkedVisitId; }

    // `literal` is pasted into the statement as SQL, so the caller supplies the quoting and
    // thereby the stored type: `'bytes'` is text, `X'01'` a blob.
    void setPayload(const InsuranceInvoice &invoice, const std::string &literal)
    {
        exec("UPDATE insurance_invoices SET icloudFilePayload = " + literal + " WHERE id = " + sqlText(invoice.id));
    }

    // Comes back empty when the column is NULL, which is how a test sees that no file was stored.
    std::optional<QString> payload(const InsuranceInvoice &invoice)
    {
        return text("SELECT icloudFilePayload FROM insurance_invoices WHERE id = " + sqlText(invoice.id));
    }
};

TEST_F(InsuranceInvoiceRepositoryTest, InsertPathRefusesAStoredIdAndUpdatePathAMissingOne)
{
    InsuranceInvoice invoice = makeInvoice(patient.id, visitA.id, at(4));
    repository->save(invoice, false);
    invoice.memberId = QStringLiteral("changed");
    // Without the third argument save only inserts, so the second call collides with the stored
    // id. The row must still hold M-1, the value from makeInvoice, and not the edited member id.
    EXPECT_THROW(repository->save(invoice, false), SQLite::Exception);
    EXPECT_EQ(repository->fetch(invoice.id)->memberId, QStringLiteral("M-1"));

    // This invoice was never saved. Both update paths have to report the missing row and must not
    // fall back to inserting it, which the fetch at the end confirms.
    const InsuranceInvoice unknown = makeInvoice(patient.id, visitA.id, at(4));
    EXPECT_THROW(repository->savePreservingFilePayload(unknown), RecordNotFound);
    EXPECT_THROW(repository->save(unknown, false, true), RecordNotFound);
    EXPECT_FALSE(repository->fetch(unknown.id));
}

TEST_F(InsuranceInvoiceRepositoryTest, UpdatePathKeepsTheFileBytesAndStampsOnlyWhenAsked)
{
    InsuranceInvoice invoice = makeInvoice(patient.id, visitA.id, at(4));
    repository->save(invoice, false);
    // The bytes exist only in the row; `invoice` was built earlier and doesn't know them. An
    // update that rewrote the column from the value would lose them.
    setPayload(invoice, "'bytes'");

    invoice.memberId = QStringLiteral("M-2");
    repository->savePreservingFilePayload(invoice);
    EXPECT_EQ(payload(invoice), QStringLiteral("bytes"));
    EXPECT_EQ(repository->fetch(invoice.id)->updatedAt, at(4));
    EXPECT_EQ(repository->fetch(invoice.id)->memberId, QStringLiteral("M-2"));

    // Moves the test clock so that the stamp of the next save can be compared exactly with
    // `clock.now()`. Passing true as the third argument updates the row and stamps it, whereas
    // savePreservingFilePayload above left `updatedAt` at day 4.
    clock.advance(std::chrono::minutes(1));
    repository->save(invoice, false, true);
    EXPECT_EQ(payload(invoice), QStringLiteral("bytes"));
    EXPECT_EQ(repository->fetch(invoice.id)->updatedAt, clock.now());
}

TEST_F(InsuranceInvoiceRepositoryTest, ModifyChangesTheStoredInvoiceInPlaceAndKeepsItsFileBytes)
{
    InsuranceInvoice invoice = makeInvoice(patient.id, visitA.id, at(4));
    repository->save(invoice, false);
    setPayload(invoice, "'bytes'");
    // Stands for a copy read before the link moved to visit B. It is never saved; it shows which
    // link an edit based on an old value would have written back.
    InsuranceInvoice stale = invoice;
    invoice.linkedVisitId = visitB.id; // written by someone else after `stale` was read
    repository->savePreservingFilePayload(invoice);

    // The callback receives the invoice as stored now, so setting one field keeps the link to
    // visit B. Returning true has the change written, and modify returns the invoice as changed.
    const auto changed = repository->modify(invoice.id, [](InsuranceInvoice &stored) {
        stored.memberId = QStringLiteral("M-9");
        return true;
    });
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->linkedVisitId, visitB.id);
    EXPECT_NE(stale.linkedVisitId, visitB.id);
    EXPECT_EQ(repository->fetch(invoice.id)->memberId, QStringLiteral("M-9"));
    EXPECT_EQ(repository->fetch(invoice.id)->linkedVisitId, visitB.id);
    EXPECT_EQ(payload(invoice), QStringLiteral("bytes"));

    // Returning false drops the edit. The result is then the stored invoice with M-9, not the
    // object the callback altered to "never".
    const auto declined = repository->modify(invoice.id, [](InsuranceInvoice &stored) {
        stored.memberId = QStringLiteral("never");
        return false;
    });
    EXPECT_EQ(declined->memberId, QStringLiteral("M-9"));
    EXPECT_EQ(repository->fetch(invoice.id)->memberId, QStringLiteral("M-9"));

    bool called = false;
    // An unknown id gives an empty result without running the callback. The callback would return
    // true, so only the missing row can be the cause of the empty result.
    EXPECT_FALSE(repository->modify(QUuid::createUuid(), [&](InsuranceInvoice &) { return called = true; }));
    EXPECT_FALSE(called);
}

// Editing an invoice whose row holds a large file changes its fields and keeps the file byte-equal,
// without SQLite ever holding the file whole (an update rebuilds its row, file included). Small
// files and values of another kind are kept as they are.
TEST_F(InsuranceInvoiceRepositoryTest, EditingAnInvoiceKeepsItsFileWithoutHoldingItWhole)
{
    // 12 MiB plus 3 is 12582915 bytes. The odd length means that a copy made in pieces of an even
    // size must end with a shorter one.
    constexpr qint64 size = 12 * 1024 * 1024 + 3;
    QByteArray large(size, Qt::Uninitialized);
    // Each byte depends on its position, so a piece that is lost, repeated or moved shows up in
    // the comparison: index 0 gives 0, index 1 gives 7919 >> 9 = 15, index 2 gives 30. The 64-bit
    // index matters, as the product passes 32 bits long before the end.
    for (qint64 i = 0; i < size; ++i)
        large[i] = char((i * 7919) >> 9);
    // Returns the raw bytes together with SQLite's own name for the value's type. The type is
    // needed because NULL and an empty blob both come back with zero bytes. QByteArray copies the
    // data, as the column pointer is valid only while the statement stays on its row.
    const auto storedBytes = [&](const InsuranceInvoice &invoice) {
        return pool->read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT icloudFilePayload, typeof(icloudFilePayload) FROM insurance_invoices WHERE id = "
                                            + sqlText(invoice.id));
            return query.executeStep() ? std::pair(QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()),
                                                              query.getColumn(0).getBytes()),
                                                   QString::fromStdString(query.getColumn(1).getString()))
                                       : std::pair(QByteArray(), QString());
        });
    };
    // Pairs a value to bind with the type SQLite must report for it before and after the edit. An
    // empty QByteArray has to stay a blob, and a default DatabaseValue is stored as NULL.
    const std::vector<std::pair<DatabaseValue, QString>> payloads{
        {large, QStringLiteral("blob")},
        {QByteArray("small"), QStringLiteral("blob")},
        {QByteArray(), QStringLiteral("blob")},
        {QStringLiteral("text"), QStringLiteral("text")},
        {DatabaseValue(), QStringLiteral("null")},
    };
    for (const auto &entry : payloads) {
        // Hides the fixture's `payload()` inside the loop, which is why the column is read through
        // `storedBytes` here.
        const DatabaseValue &payload = entry.first;
        const QString &type = entry.second;
        SCOPED_TRACE(type.toStdString());
        InsuranceInvoice invoice = makeInvoice(patient.id, visitA.id, at(4));
        repository->save(invoice, false);
        // Binds the value instead of using setPayload, so its kind reaches the column unchanged.
        // This write happens outside the measured call and doesn't count towards the growth.
        pool->write([&](SQLite::Database &db) {
            Sql::execute(db, "UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?", {payload, invoice.id.toString(QUuid::WithoutBraces)});
        });
        const auto before = storedBytes(invoice);

        invoice.memberId = QStringLiteral("M-7");
        // Only the save runs inside the measurement. Reading the file back with `storedBytes`
        // would itself load it whole and spoil the figure.
        const qint64 growth = sqlitePeakGrowth([&] { repository->savePreservingFilePayload(invoice); });

        EXPECT_EQ(repository->fetch(invoice.id)->memberId, QStringLiteral("M-7"));
        const auto after = storedBytes(invoice);
        EXPECT_EQ(after.second, type);
        EXPECT_EQ(after.first.size(), before.first.size());
        EXPECT_TRUE(after.first == before.first);
        // The limit applies to the large file alone: half of 12582915 is 6291457 bytes, so a
        // single full copy inside SQLite already fails. The type test must come first, because
        // std::get throws for a variant that holds another kind.
        if (std::holds_alternative<QByteArray>(payload) && std::get<QByteArray>(payload).size() == size) {
            EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
        }
    }
}

TEST_F(InsuranceInvoiceRepositoryTest, SavingAGeneratedClaimKeepsOnlyTheNewestLinkedToItsVisit)
{
    InsuranceInvoice older = generatedClaim(visitA, at(5));
    const InsuranceInvoice newer = generatedClaim(visitA, at(6));
    // The newer claim is stored first, so the later save of the older one has to lose. This shows
    // that the update time decides and not the order of saving.
    repository->save(newer, false);
    repository->save(older, false);
    EXPECT_FALSE(linkOf(older)); // the save unlinked the invoice it just stored
    EXPECT_EQ(linkOf(newer), visitA.id);

    // The row lost its link in the save above, so the value states the link again before the
    // update asks for it.
    older.linkedVisitId = visitA.id;
    repository->save(older, false, true); // stamped now: the newest
    EXPECT_EQ(linkOf(older), visitA.id);
    EXPECT_FALSE(linkOf(newer));
}

TEST_F(InsuranceInvoiceRepositoryTest, AClaimThatASentClaimWouldUnlinkIsRefusedWhole)
{
    InsuranceInvoice sent = generatedClaim(visitA, at(5));
    // A sent claim may not lose its visit. The next claim is dated day 6 against day 5 and would
    // win the link, so the save throws instead of unlinking the sent one.
    sent.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    repository->save(sent, false);
    const InsuranceInvoice newer = generatedClaim(visitA, at(6));
    EXPECT_THROW(repository->save(newer, false), GeneratedClaimAlreadySentError);
    EXPECT_FALSE(repository->fetch(newer.id)); // rolled back, not stored unlinked
    EXPECT_EQ(linkOf(sent), visitA.id);

    // Moving an existing claim onto the visit is refused the same way and leaves it where it was.
    InsuranceInvoice onB = generatedClaim(visitB, at(7));
    repository->save(onB, false);
    // Day 7 would also beat the sent claim of day 5, this time through the update path. The row
    // must keep visit B, so the refused update leaves no partial change.
    onB.linkedVisitId = visitA.id;
    EXPECT_THROW(repository->savePreservingFilePayload(onB), GeneratedClaimAlreadySentError);
    EXPECT_EQ(linkOf(onB), visitB.id);
    // The sent claim itself saves as before.
    EXPECT_NO_THROW(repository->save(sent, false, true));
}

TEST_F(InsuranceInvoiceRepositoryTest, EqualUpdateTimesKeepTheSmallerId)
{
    InsuranceInvoice low = generatedClaim(visitA, at(5));
    InsuranceInvoice high = generatedClaim(visitA, at(5));
    // Fixed ids make the tie predictable; with random ones either claim could be the smaller. The
    // higher id is saved last and still loses the link.
    low.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    high.id = QUuid(QStringLiteral("ffffffff-0000-4000-8000-000000000001"));
    repository->save(low, false);
    repository->save(high, false);
    EXPECT_EQ(linkOf(low), visitA.id);
    EXPECT_FALSE(linkOf(high));
}

TEST_F(InsuranceInvoiceRepositoryTest, OnlyTheVisitLinkedAfterTheSaveIsReconciled)
{
    const InsuranceInvoice onA1 = generatedClaim(visitA, at(5));
    // Had visit A been reconciled, this claim of day 6 would have taken the link from `onA1` of
    // day 5. Both keeping their link is therefore the sign that A was left alone.
    const InsuranceInvoice onA2 = generatedClaim(visitA, at(6));
    const InsuranceInvoice onB = generatedClaim(visitB, at(7));
    repository->save(onA1, false);
    // The second claim on A is arranged without reconciling.
    pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, InsuranceInvoiceRecord(onA2)); });
    repository->save(onB, false);

    // A plain invoice on visit A reconciles nothing.
    repository->save(makeInvoice(patient.id, visitA.id, at(8)), false);
    // Neither the claim saved on B nor the plain invoice on A touched the two claims of A,
    // although A holds one more than a reconciled visit would.
    EXPECT_EQ(linkOf(onA1), visitA.id);
    EXPECT_EQ(linkOf(onA2), visitA.id);

    // Moving the newer claim from A to B reconciles B, where it is now the newest.
    InsuranceInvoice moved = onA2;
    moved.linkedVisitId = visitB.id;
    // Day 9 puts the moved claim ahead of `onB` with day 7, so B's earlier claim is the one to
    // lose its link.
    moved.updatedAt = at(9);
    repository->savePreservingFilePayload(moved);
    EXPECT_EQ(linkOf(onA1), visitA.id);
    EXPECT_EQ(linkOf(moved), visitB.id);
    EXPECT_FALSE(linkOf(onB));
}

TEST_F(InsuranceInvoiceRepositoryTest, ListsComeNewestAttachmentFirst)
{
    const InsuranceInvoice first = makeInvoice(patient.id, visitA.id, at(4));
    const InsuranceInvoice second = makeInvoice(patient.id, visitB.id, at(6));
    InsuranceInvoice loose = makeInvoice(patient.id, visitB.id, at(5));
    // Without a visit or a patient this invoice belongs to the full list only: fetchAll finds
    // three, the queries by visit or patient two.
    loose.linkedVisitId.reset();
    loose.linkedPatientId.reset();
    ObservedValues<QList<InsuranceInvoice>> observed;
    const auto observation = repository->observeAll(observed.sink());
    // The fallback is a list of one, so if no value arrives the size check fails and silence isn't
    // taken for an empty list.
    EXPECT_EQ(observed.next().value_or(QList<InsuranceInvoice>{first}).size(), 0);
    repository->save(first, false);
    repository->save(second, false);
    repository->save(loose, false);
    // Waits for the list with all three, since the observer may be handed shorter lists while the
    // saves are still going on.
    EXPECT_TRUE(observed.nextMatching([](const QList<InsuranceInvoice> &value) { return value.size() == 3; }));

    const QList<InsuranceInvoice> all = repository->fetchAll();
    ASSERT_EQ(all.size(), 3);
    // Days 6, 5 and 4 put `second` first, `loose` in the middle and `first` last, although they
    // were saved in another order.
    EXPECT_EQ(all.at(0).id, second.id);
    EXPECT_EQ(all.at(2).id, first.id);

    // No ids means no invoices, not an unfiltered list.
    EXPECT_TRUE(repository->fetchByLinkedVisitIds({}).isEmpty());
    const QList<InsuranceInvoice> both = repository->fetchByLinkedVisitIds({visitA.id, visitB.id});
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.at(0).id, second.id);
    EXPECT_EQ(repository->fetchByLinkedVisitId(visitA.id).size(), 1);
    EXPECT_EQ(repository->fetchByLinkedPatientId(patient.id).size(), 2);

    repository->deleteInvoice(second.id);
    // Deleting an id that isn't stored changes nothing and doesn't throw, so two of the three
    // remain.
    repository->deleteInvoice(QUuid::createUuid());
    EXPECT_EQ(repository->fetchAll().size(), 2);
}

// The patient record's claim states follow invoices linked to its visits, whoever saves them.
TEST_F(InsuranceInvoiceRepositoryTest, AnObservationOfVisitsSeesTheirInvoicesOnly)
{
    ObservedValues<QList<InsuranceInvoice>> observed;
    const auto observation = repository->observeByLinkedVisitIds({visitA.id}, observed.sink());
    EXPECT_EQ(observed.next().value_or(QList<InsuranceInvoice>{makeInvoice(patient.id, visitA.id, at(1))}).size(), 0);
    // Saved ahead of the one on visit A: if the observation let it through, the list would never
    // be exactly the single invoice awaited below.
    repository->save(makeInvoice(patient.id, visitB.id, at(4)), false);
    const InsuranceInvoice onA = makeInvoice(patient.id, visitA.id, at(5));
    repository->save(onA, false);
    EXPECT_TRUE(observed.nextMatching([&](const QList<InsuranceInvoice> &value) {
        return value.size() == 1 && value.first().id == onA.id;
    }));

    // Observing no visits at all still delivers a first, empty list, so an observer isn't left
    // waiting.
    ObservedValues<QList<InsuranceInvoice>> none;
    const auto empty = repository->observeByLinkedVisitIds({}, none.sink());
    EXPECT_EQ(none.next().value_or(QList<InsuranceInvoice>{onA}).size(), 0);
}

TEST_F(InsuranceInvoiceRepositoryTest, FilePayloadCheckNeedsAtLeastOneByte)
{
    const InsuranceInvoice none = makeInvoice(patient.id, visitA.id, at(4));
    const InsuranceInvoice empty = makeInvoice(patient.id, visitA.id, at(4));
    const InsuranceInvoice one = makeInvoice(patient.id, visitA.id, at(4));
    for (const InsuranceInvoice &invoice : {none, empty, one})
        repository->save(invoice, false);
    // Three states look alike without a byte count: no value, a blob of zero bytes and a blob of
    // one. Only the last counts as a file, and an unknown id answers false instead of throwing.
    setPayload(empty, "X''");
    setPayload(one, "X'01'");

    EXPECT_FALSE(repository->hasFilePayload(QUuid::createUuid()));
    EXPECT_FALSE(repository->hasFilePayload(none.id));
    EXPECT_FALSE(repository->hasFilePayload(empty.id));
    EXPECT_TRUE(repository->hasFilePayload(one.id));
}

TEST_F(InsuranceInvoiceRepositoryTest, StoredFileGoesIntoTheRowAndSharedPathsAreListedOnce)
{
    const QString root = folder.filePath(QStringLiteral("Invoices"));
    ASSERT_TRUE(QDir().mkpath(root));
    InsuranceInvoice present = makeInvoice(patient.id, visitA.id, at(4));
    InsuranceInvoice twin = makeInvoice(patient.id, visitA.id, at(4));
    // Two rows share one path, so three invoices give a set of two paths at the end.
    twin.storagePath = present.storagePath;
    const InsuranceInvoice missing = makeInvoice(patient.id, visitA.id, at(4));
    for (const InsuranceInvoice &invoice : {present, twin, missing})
        repository->save(invoice, false);
    // The file lies at the root joined with the invoice's storage path, which is where
    // storeFilePayload looks for it.
    QFile file(root + QLatin1Char('/') + present.storagePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("sealed");
    // QFile buffers its writes; closing it puts the bytes on disk before the repository reads
    // them.
    file.close();

    repository->storeFilePayload(present.id, root);
    // No file was written for this invoice. The call must pass without an exception and leave the
    // column NULL.
    repository->storeFilePayload(missing.id, root);
    EXPECT_EQ(payload(present), QStringLiteral("sealed"));
    EXPECT_FALSE(payload(missing));
    EXPECT_EQ(repository->allStoragePaths(), (QSet<QString>{present.storagePath, missing.storagePath}));
}

} // namespace
} // namespace mivra::test
