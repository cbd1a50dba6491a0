/*
 * Checks a fetch that decodes row by row and sets aside the rows that can't be decoded, each with
 * an error naming the table and column, while the good rows are still returned. Only decoding
 * errors are treated this way: an SQL error or another exception from the decoder ends the whole
 * fetch.
 */
#include "Database/Sql.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {
struct Item {
    DatabaseUUIDKey id;
    QString name;
};
// The braces fix the order, id before name, so a row bad in both columns is reported for its id.
Item decodeItem(const DatabaseRow &row)
{
    return Item{row.key("id"), row.text("name")};
}
} // namespace

class TolerantFetchTest : public ::testing::Test
{
protected:
    SQLite::Database db{":memory:", SQLite::OPEN_READWRITE};
    // Neither column has a constraint, so the tests can store a NULL name and an id that is no
    // UUID.
    void SetUp() override { db.exec("CREATE TABLE item (id TEXT, name TEXT)"); }
};

TEST_F(TolerantFetchTest, SetsBadRowsAsideWithTheFailingColumn)
{
    db.exec("INSERT INTO item VALUES ('3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d', 'first'), "
            "('4f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d', NULL), "
            "('not-a-uuid', 'bad id'), "
            "('5F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D', 'third')");
    const auto fetched = Sql::fetchTolerant(db, "SELECT * FROM item", decodeItem);
    ASSERT_EQ(fetched.items.size(), 2u);
    EXPECT_EQ(fetched.items[0].name, QStringLiteral("first"));
    EXPECT_EQ(fetched.items[1].name, QStringLiteral("third"));
    EXPECT_EQ(fetched.items[1].id.rawValue(), QStringLiteral("5f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d"));
    // The bad rows keep their order: the second row fails on its NULL name, the third on its id.
    ASSERT_EQ(fetched.undecodable.size(), 2u);
    EXPECT_EQ(fetched.undecodable[0].error.column(), QStringLiteral("name"));
    EXPECT_EQ(fetched.undecodable[0].error.kind(), RowDecodingError::Kind::valueMismatch);
    EXPECT_EQ(fetched.undecodable[1].error.column(), QStringLiteral("id"));
    EXPECT_EQ(fetched.undecodable[1].error.table(), QStringLiteral("item"));
    EXPECT_FALSE(QString::fromUtf8(fetched.undecodable[1].error.what()).contains(QStringLiteral("not-a-uuid")));
}

TEST_F(TolerantFetchTest, MissingColumnIsReportedAsNotFound)
{
    db.exec("INSERT INTO item VALUES ('3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d', 'x')");
    // The query leaves out name, so the id decodes and the next lookup fails: a missing column is
    // another kind of error than an unfit value.
    const auto fetched = Sql::fetchTolerant(db, "SELECT id FROM item", decodeItem);
    ASSERT_EQ(fetched.undecodable.size(), 1u);
    EXPECT_EQ(fetched.undecodable[0].error.kind(), RowDecodingError::Kind::keyNotFound);
}

TEST_F(TolerantFetchTest, EmptyTableAndOtherErrorsFailTheWholeFetch)
{
    const auto empty = Sql::fetchTolerant(db, "SELECT * FROM item", decodeItem);
    EXPECT_TRUE(empty.items.empty() && empty.undecodable.empty());

    // The decoder runs once per row, so without a row the one that throws would never be called.
    db.exec("INSERT INTO item VALUES ('3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d', 'x')");
    EXPECT_THROW(Sql::fetchTolerant(db, "SELECT * FROM item",
                               [](const DatabaseRow &) -> int { throw std::runtime_error("other"); }),
                 std::runtime_error);
    EXPECT_THROW(Sql::fetchTolerant(db, "SELECT * FROM missing_table", decodeItem), SQLite::Exception);
}
