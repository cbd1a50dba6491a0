/*
 * Checks the key type that turns UUID text into one canonical lower-case form, so that keys
 * written in different case match in memory, in JSON and in SQL. Text enters by an
 * optional-returning, a throwing, a JSON or a column route, and the tests pin down how each
 * answers bad input: nothing, a DatabaseKeyError that carries the text, or std::invalid_argument
 * for JSON that is no string. Keys written to SQLite have to come back equal and be found by a
 * plain comparison with the lower-case text.
 */
#include "Database/DatabaseUUIDKey.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

using namespace mivra;

namespace {
const QString lower = QStringLiteral("3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d");
}

// Each parameter pairs an input with the text expected from it; a null second pointer means that
// the input has to be refused.
class DatabaseUUIDKeyNormalization : public ::testing::TestWithParam<std::pair<const char *, const char *>>
{
};

TEST_P(DatabaseUUIDKeyNormalization, GivesLowerCaseTextOrNothing)
{
    const auto [input, expected] = GetParam();
    const std::optional<QString> normalized = DatabaseUUIDKey::normalizedText(QString::fromUtf8(input));
    // The null case needs its own branch: QString::fromUtf8 turns a null pointer into an empty
    // QString, which is not the same as no value.
    if (expected)
        EXPECT_EQ(normalized, QString::fromUtf8(expected));
    else
        EXPECT_EQ(normalized, std::nullopt);
}

// Blanks around the text are dropped and capitals lowered, but the shape is strict: a missing
// dash, braces, a letter beyond f or an empty text gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, DatabaseUUIDKeyNormalization,
    ::testing::Values(std::pair{" 3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D\n", "3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d"},
                      std::pair{"3f2B8c1A-0d4e-4A5b-9c6d-7E8f9a0b1c2d", "3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d"},
                      std::pair{"3f2b8c1a0d4e4a5b9c6d7e8f9a0b1c2d", nullptr},
                      std::pair{"{3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d}", nullptr},
                      std::pair{"3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2x", nullptr}, std::pair{"", nullptr}));

TEST(DatabaseUUIDKey, KeysOfOneUuidInAnyCaseAreEqualAndHashAlike)
{
    const auto upper = DatabaseUUIDKey::fromRawValue(lower.toUpper());
    const auto plain = DatabaseUUIDKey::fromRawValue(lower);
    ASSERT_TRUE(upper && plain);
    EXPECT_EQ(*upper, *plain);
    // Equal keys have to hash alike, or a QHash could hold one UUID twice.
    EXPECT_EQ(qHash(*upper), qHash(*plain));
    EXPECT_EQ(upper->rawValue(), lower);
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(DatabaseUUIDKey(id).uuid(), id);
}

TEST(DatabaseUUIDKey, ThrowingFormReportsTheTextUnchanged)
{
    // Wrong for its missing dashes; the leading blank is there to show that the error carries the
    // text as given, not the trimmed one.
    const QString undashed = QStringLiteral(" 3f2b8c1a0d4e4a5b9c6d7e8f9a0b1c2d");
    try {
        DatabaseUUIDKey::fromText(undashed);
        FAIL();
    } catch (const DatabaseKeyError &error) {
        EXPECT_EQ(error.invalidUUIDString(), undashed);
    }
}

TEST(DatabaseUUIDKey, JsonRoundTripAndUpperCaseDecoding)
{
    const DatabaseUUIDKey key(QUuid::createUuid());
    EXPECT_EQ(DatabaseUUIDKey::fromJson(key.toJson()), key);
    EXPECT_EQ(DatabaseUUIDKey::fromJson(QJsonValue(lower.toUpper())).rawValue(), lower);
    EXPECT_THROW(DatabaseUUIDKey::fromJson(QJsonValue(QStringLiteral("nope"))), DatabaseKeyError);
    // A string that is no UUID and a value that is no string are told apart by the type of the
    // exception.
    EXPECT_THROW(DatabaseUUIDKey::fromJson(QJsonValue(3)), std::invalid_argument);
}

TEST(DatabaseUUIDKey, ReadsOnlyUuidTextFromColumnsAndBindsText)
{
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    // The column has no declared type, so SQLite converts nothing: the number stays an integer and
    // the blob a blob.
    db.exec("CREATE TABLE t (v)");
    SQLite::Statement insert(db, "INSERT INTO t (v) VALUES (?)");
    DatabaseUUIDKey::fromText(lower.toUpper()).bind(insert, 1);
    insert.exec();
    // The blob has the 16 bytes of a raw UUID and is still expected to give no key, since only
    // text counts.
    db.exec("INSERT INTO t (v) VALUES (NULL), (randomblob(16)), (42), ('free text')");
    SQLite::Statement query(db, "SELECT v FROM t ORDER BY rowid");
    std::vector<std::optional<DatabaseUUIDKey>> read;
    while (query.executeStep())
        read.push_back(DatabaseUUIDKey::fromColumn(query.getColumn(0)));
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0]->rawValue(), lower);
    for (size_t i = 1; i < read.size(); ++i)
        EXPECT_EQ(read[i], std::nullopt) << i;
    // The key was made from upper-case text, so a match with the lower-case literal shows that
    // bind stores the canonical form, and as text.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM t WHERE v = '" + lower.toStdString() + "'").getInt(), 1);

    // The UUID read straight from a column is what the key would give, also off the fast path.
    db.exec("INSERT INTO t (v) VALUES (' " + lower.toUpper().toStdString() + "\n'), "
            "('00000000-0000-0000-0000-000000000000'), ('" + lower.toStdString().replace(8, 1, "x") + "')");
    // Among the added rows, replacing the character at index 8 puts an x where the first dash was:
    // the length stays 36, but the text is no UUID.
    SQLite::Statement again(db, "SELECT v FROM t ORDER BY rowid");
    while (again.executeStep()) {
        const std::optional<DatabaseUUIDKey> key = DatabaseUUIDKey::fromColumn(again.getColumn(0));
        EXPECT_EQ(DatabaseUUIDKey::uuidFromColumn(again.getColumn(0)),
                  key ? std::optional(key->uuid()) : std::nullopt);
    }
}
