/*
 * Checks how file payloads kept in rows are written out as files below a root folder. The tests
 * insert rows with addAttachment(), prepare the disk with writeFile(), run a materializer and
 * compare the result through readFile(). The number a materializer returns is the count of files
 * it could not write, so a row without a payload or a file that already matches adds nothing to
 * it. The patient and visit rows have to be inserted before any attachment, which refers to them.
 */
#include "SyncDatabaseTest.h"

#include "Sync/ICloudFileMaterializer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace mivra;
using namespace mivra::test;
using namespace mivra::SynchronizedTables;

namespace {

class FileMaterializerTest : public SyncDatabaseTest
{
protected:
    QString attachments() const { return folder.filePath(QStringLiteral("attachments")); }
    QString outside() const { return folder.filePath(QStringLiteral("outside.bin")); }

    // An attachment of the fixture visit with its own id, path and payload (none when empty).
    void addAttachment(int number, const QString &storagePath, const QByteArray &payload)
    {
        SynchronizedRow row = fixtureRow(VisitAttachmentSynchronized());
        // The number becomes the last twelve digits of the id, padded with zeros: 1 gives 901 and
        // so an id ending in 000000000901.
        row.values[0] = QStringLiteral("00000000-0000-4000-8000-%1").arg(900 + number, 12, 10, QLatin1Char('0'));
        row.values[7] = storagePath;
        // A null array is stored as NULL, meaning no file; an empty array that is not null would
        // be stored as a file of zero bytes.
        row.values.back() = payload.isNull() ? SynchronizedValue() : SynchronizedValue(payload);
        pool().write([&](SQLite::Database &db) { insertRow(db, row); });
    }

    // A failed ASSERT leaves this helper, not the test that called it. The file is closed on
    // return, so its bytes are on disk before a materializer looks at it.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so the tests ask QFile::exists when they need
    // to know that a file is absent.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(FileMaterializerTest, WritesMissingAndDifferingFilesOnlyAndRefusesPathsThatLeaveTheRoot)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    EXPECT_EQ(VisitAttachmentICloudMaterializer::materialize(pool(), attachments()), 0); // no payload at all

    addAttachment(1, QStringLiteral("visit/new/missing.bin"), "sealed bytes one");
    addAttachment(2, QStringLiteral("visit/same.bin"), "sealed bytes two");
    writeFile(attachments() + QStringLiteral("/visit/same.bin"), "sealed bytes two");
    // Same length, other content: only the digest tells them apart.
    addAttachment(3, QStringLiteral("visit/samesize.bin"), "sealed bytes 333");
    // Both texts are 16 bytes long, so a check by size alone would leave this file as it is.
    writeFile(attachments() + QStringLiteral("/visit/samesize.bin"), "tampered byte 33");
    addAttachment(4, QStringLiteral("visit/shorter.bin"), "sealed bytes four");
    writeFile(attachments() + QStringLiteral("/visit/shorter.bin"), "old");
    // Below the attachments folder this path climbs one level and names the very file that
    // outside() returns.
    addAttachment(5, QStringLiteral("../outside.bin"), "must never land outside");
    addAttachment(6, QStringLiteral("visit/nothing.bin"), QByteArray());
    // Taken before the run: a rewrite of the matching file with equal bytes would still show as a
    // later time.
    const QDateTime untouched = QFileInfo(attachments() + QStringLiteral("/visit/same.bin")).lastModified();

    // Of the six rows, 1, 3 and 4 are written, 2 already matches, 6 has no payload and 5 is
    // refused, which leaves a count of 1.
    EXPECT_EQ(VisitAttachmentICloudMaterializer::materialize(pool(), attachments()), 1); // the refused path
    EXPECT_EQ(readFile(attachments() + QStringLiteral("/visit/new/missing.bin")), QByteArray("sealed bytes one"));
    EXPECT_EQ(readFile(attachments() + QStringLiteral("/visit/samesize.bin")), QByteArray("sealed bytes 333"));
    EXPECT_EQ(readFile(attachments() + QStringLiteral("/visit/shorter.bin")), QByteArray("sealed bytes four"));
    EXPECT_EQ(QFileInfo(attachments() + QStringLiteral("/visit/same.bin")).lastModified(), untouched);
    EXPECT_FALSE(QFile::exists(outside()));
    EXPECT_FALSE(QFile::exists(attachments() + QStringLiteral("/visit/nothing.bin")));
    // The rows keep their payloads.
    EXPECT_EQ(pool().read([](SQLite::Database &db) {
        // Rows 1 to 5 have a payload, the refused one included; row 6 was stored with NULL.
        return Sql::fetchInteger(db, "SELECT count(*) FROM visit_attachments WHERE icloudFilePayload IS NOT NULL");
    }), 5);

    // A second run has nothing left to write but the refusal.
    EXPECT_EQ(VisitAttachmentICloudMaterializer::materialize(pool(), attachments()), 1);
}

TEST_F(FileMaterializerTest, AFolderThatCannotBeMadeCountsThatFileOnlyAndInvoicesUseTheirOwnRoot)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    // A plain file holds the name "blocked", so the folder that the first attachment needs cannot
    // be created.
    writeFile(attachments() + QStringLiteral("/blocked"), "a plain file where a folder should be");
    addAttachment(1, QStringLiteral("blocked/file.bin"), "first");
    addAttachment(2, QStringLiteral("free/file.bin"), "second");
    // The failure counts once and does not end the run: the second attachment is still written.
    EXPECT_EQ(VisitAttachmentICloudMaterializer::materialize(pool(), attachments()), 1);
    EXPECT_EQ(readFile(attachments() + QStringLiteral("/free/file.bin")), QByteArray("second"));

    pool().write([](SQLite::Database &db) { insertRow(db, fixtureRow(InsuranceInvoiceSynchronized())); });
    const QString invoices = folder.filePath(QStringLiteral("invoices"));
    const auto invoice = fixtureRow(InsuranceInvoiceSynchronized());
    EXPECT_EQ(InsuranceInvoiceICloudMaterializer::materialize(pool(), invoices), 0);
    // Value 4 of an invoice row is its path below the invoices root, and the last value is its
    // file.
    EXPECT_EQ(readFile(invoices + QLatin1Char('/') + std::get<QString>(invoice.values[4])),
              std::get<QByteArray>(invoice.values.back()));
}

// A large file goes from its row to disk without the row's bytes ever held whole, whether it is
// missing or a file of its size holds other bytes.
TEST_F(FileMaterializerTest, ALargeFileIsWrittenWithoutBeingHeldWhole)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    constexpr qsizetype size = 24 * 1024 * 1024;
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern varies along the file, so a piece written at the wrong place shows up. For
    // example, i = 33 gives 261327 >> 8 = 1020, kept as its low byte 252.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 8);
    addAttachment(1, QStringLiteral("visit/missing.bin"), bytes);
    addAttachment(2, QStringLiteral("visit/other.bin"), bytes);
    // This copy has the same size and differs in one bit of its last byte, so the difference shows
    // only once the comparison reaches the end.
    QByteArray other = bytes;
    other[size - 1] = char(other[size - 1] ^ 0x01);
    writeFile(attachments() + QStringLiteral("/visit/other.bin"), other);

    int unwritten = -1;
    // Measures SQLite's memory over the whole run, comparing the existing file included. The limit
    // below is half of one file, 12 MiB, so holding either file whole would break it.
    const qint64 growth = sqlitePeakGrowth([&] { unwritten = VisitAttachmentICloudMaterializer::materialize(pool(), attachments()); });
    EXPECT_EQ(unwritten, 0);
    EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
    // Compared inside EXPECT_TRUE because a failed EXPECT_EQ would print both values, 24 MiB each.
    EXPECT_TRUE(readFile(attachments() + QStringLiteral("/visit/missing.bin")) == bytes);
    EXPECT_TRUE(readFile(attachments() + QStringLiteral("/visit/other.bin")) == bytes);
}
