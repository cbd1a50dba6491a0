#include "Database/FileKeepingEdit.h"

#include "Database/Sql.h"
#include "TestSupport/SqliteMemory.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

constexpr qint64 largeSize = 12 * 1024 * 1024 + 7;

QByteArray patterned(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919 + seed) >> 9);
    return bytes;
}

// A table shaped as the application's rows with files: the file column last.
class FileKeepingEditTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    SQLite::Database db{folder.filePath(QStringLiteral("rows.sqlite")).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
    const QString table = QStringLiteral("rows_with_files");
    const QString column = QStringLiteral("icloudFilePayload");

    void SetUp() override
    {
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("CREATE TABLE rows_with_files (id TEXT PRIMARY KEY, name TEXT, icloudFilePayload BLOB)");
    }

    void insert(const QString &id, const DatabaseValue &file)
    {
        Sql::execute(db, "INSERT INTO rows_with_files (id, name, icloudFilePayload) VALUES (?, 'before', ?)", {id, file});
    }

    // The row's name, its file's type and its bytes.
    std::tuple<QString, QString, QByteArray> row(const QString &id)
    {
        SQLite::Statement query(db, "SELECT name, typeof(icloudFilePayload), icloudFilePayload FROM rows_with_files WHERE id = ?");
        query.bind(1, id.toStdString());
        if (!query.executeStep())
            return {};
        return {QString::fromStdString(query.getColumn(0).getString()), QString::fromStdString(query.getColumn(1).getString()),
                QByteArray(static_cast<const char *>(query.getColumn(2).getBlob()), query.getColumn(2).getBytes())};
    }
};

// An edit of many rows keeps every file as it was, a large one without SQLite ever holding it whole,
// and leaves nothing beside the database.
TEST_F(FileKeepingEditTest, AnEditOfRowsKeepsTheirFilesWithoutHoldingALargeOneWhole)
{
    const QByteArray large = patterned(largeSize, 1);
    const std::vector<std::pair<QString, DatabaseValue>> rows{
        {QStringLiteral("large"), large},
        {QStringLiteral("small"), QByteArray("a small file")},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("text"), QStringLiteral("not a file")},
        {QStringLiteral("none"), DatabaseValue()},
    };
    for (const auto &[id, file] : rows)
        insert(id, file);
    std::vector<std::tuple<QString, QString, QByteArray>> before;
    for (const auto &entry : rows)
        before.push_back(row(entry.first));

    const qint64 growth = test::sqlitePeakGrowth([&] {
        SQLite::Transaction transaction(db);
        FileKeepingEdit::runWhere(db, table, column, "name = ?", {QStringLiteral("before")},
                                  [&] { db.exec("UPDATE rows_with_files SET name = 'after'"); });
        transaction.commit();
    });

    EXPECT_LT(growth, largeSize / 2) << "SQLite held " << growth << " bytes at once";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].first.toStdString());
        const auto after = row(rows[i].first);
        EXPECT_EQ(std::get<0>(after), QStringLiteral("after"));
        EXPECT_EQ(std::get<1>(after), std::get<1>(before[i]));
        EXPECT_TRUE(std::get<2>(after) == std::get<2>(before[i]));
    }
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*aside*")}, QDir::Files), QStringList());
}

// An edit of one row may write its file column as NULL (a whole-row update of a record that
// carries no file): the file comes back. One that deletes the row or gives it a file of its own
// keeps what it did; one that fails leaves the row as it was once its transaction rolls back.
TEST_F(FileKeepingEditTest, AnEditOfOneRowGetsItsFileBackUnlessItDeletedOrFilledIt)
{
    const QByteArray large = patterned(largeSize, 2);
    const QString id = QStringLiteral("one");
    const auto editing = [&](const std::function<void()> &edit) {
        SQLite::Transaction transaction(db);
        FileKeepingEdit::runById(db, table, column, id, edit);
        transaction.commit();
    };
    insert(id, large);

    const qint64 growth = test::sqlitePeakGrowth(
        [&] { editing([&] { db.exec("UPDATE rows_with_files SET name = 'whole', icloudFilePayload = NULL WHERE id = 'one'"); }); });
    EXPECT_LT(growth, largeSize / 2) << "SQLite held " << growth << " bytes at once";
    EXPECT_EQ(std::get<0>(row(id)), QStringLiteral("whole"));
    EXPECT_TRUE(std::get<2>(row(id)) == large);

    EXPECT_THROW(editing([&] {
                     db.exec("UPDATE rows_with_files SET name = 'failed' WHERE id = 'one'");
                     throw std::runtime_error("the edit failed");
                 }),
                 std::runtime_error);
    EXPECT_EQ(std::get<0>(row(id)), QStringLiteral("whole"));
    EXPECT_TRUE(std::get<2>(row(id)) == large);

    editing([&] { db.exec("UPDATE rows_with_files SET icloudFilePayload = X'0102' WHERE id = 'one'"); });
    EXPECT_EQ(std::get<2>(row(id)), QByteArray("\x01\x02"));

    editing([&] { db.exec("DELETE FROM rows_with_files WHERE id = 'one'"); });
    EXPECT_EQ(std::get<0>(row(id)), QString());

    bool ran = false;
    editing([&] { ran = true; });
    EXPECT_TRUE(ran) << "an edit of a row that is not there still runs";
}

} // namespace
