/*
 * Checks the synchronized table descriptions from three sides: against literal names and column
 * counts, against the schema that the migrations really build, and through rows that are stored,
 * decoded and compared. Fixture rows supply the values. A description turns a row into SQL text
 * with bound values, and decoding that query's result brings the row back. Values are addressed by
 * column position throughout, so the column order of a description is part of what these tests pin
 * down.
 */
#include "TestSupport/MigrationTestSupport.h"
#include "TestSupport/SynchronizedRowFixtures.h"

#include "Database/RowDecodingError.h"
#include "Database/DatabaseValue.h"
#include "Database/Sql.h"
#include "Tables/SynchronizedTables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace mivra;
using namespace mivra::test;
using namespace mivra::SynchronizedTables;
using Kind = SynchronizedTable::Kind;
using Form = SynchronizedTable::Form;

namespace {

// The declared SQL types each kind is stored under in the migrated schema.
std::set<QString> declaredTypes(Kind kind)
{
    // A kind may match more than one declared type, and INTEGER is accepted for both integer and
    // boolean columns. A kind without a case here falls through to the empty set, which matches no
    // declared type and so fails the schema test.
    switch (kind) {
    case Kind::text: return {QStringLiteral("TEXT")};
    case Kind::date: return {QStringLiteral("DATE"), QStringLiteral("DATETIME")};
    case Kind::integer: return {QStringLiteral("INTEGER")};
    case Kind::boolean: return {QStringLiteral("BOOLEAN"), QStringLiteral("INTEGER")};
    case Kind::real: return {QStringLiteral("DOUBLE"), QStringLiteral("REAL")};
    case Kind::bytes: return {QStringLiteral("BLOB")};
    }
    return {};
}

} // namespace

TEST(SynchronizedTables, TheTwelveInTheirOrderAndFoundByRecordType)
{
    const QStringList expected{"patientRecord", "visitRecord", "visit_revisions", "visit_attachments",
                               "insurance_invoices", "provider_profile", "action_items", "recordings",
                               "recording_audio_payloads", "clinicalTimeline", "claim_reports",
                               "custom_timeline_templates"};
    // Runs parallel to the names above: position 0 says patientRecord has 21 columns, position 8
    // says recording_audio_payloads has 2. A migration that adds a column to one of these tables
    // has to raise its number here.
    const std::vector<int> counts{21, 8, 6, 11, 25, 17, 14, 17, 2, 13, 12, 7};
    // Must stop the test on a mismatch, since the loop below indexes up to 11 without a check.
    ASSERT_EQ(synchronizedTables().size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const SynchronizedTable &table = *synchronizedTables()[size_t(i)];
        EXPECT_EQ(table.tableName(), expected[i]);
        EXPECT_EQ(table.columnCount(), counts[size_t(i)]) << expected[i].toStdString();
        EXPECT_EQ(table.columns().front().name, QStringLiteral("id"));
        // Compares addresses: the lookup has to hand out the very object in the list, not an equal
        // copy.
        EXPECT_EQ(synchronizedTable(expected[i]), &table);
    }
    EXPECT_EQ(synchronizedTable(u"patientRecord"), &PatientSynchronized());
    // Lookup is by exact spelling, case included, and an unknown name gives null.
    EXPECT_EQ(synchronizedTable(u"PatientRecord"), nullptr);
    EXPECT_EQ(synchronizedTable(u"import_jobs"), nullptr);
    EXPECT_EQ(ClinicalTimelineSynchronized().columns().back().name, QStringLiteral("reminderCategory"));
}

// Every column of the migrated tables is described, with a kind its declared type holds, and the
// descriptions name nothing the tables lack; a NOT NULL column is never optional.
TEST(SynchronizedTables, DescribeEveryColumnOfTheMigratedTablesAndNothingMore)
{
    const auto db = openMigratedDatabase();
    for (const SynchronizedTable *table : synchronizedTables()) {
        SCOPED_TRACE(table->tableName().toStdString());
        SQLite::Statement info(*db, "SELECT name, upper(type), \"notnull\" FROM pragma_table_info(?)");
        info.bind(1, table->tableName().toStdString());
        std::set<QString> inSchema;
        while (info.executeStep()) {
            const QString name = Sql::text(info.getColumn(0));
            inSchema.insert(name);
            const auto index = table->columnIndex(name);
            ASSERT_TRUE(index.has_value()) << "not described: " << name.toStdString();
            const auto &column = table->columns()[size_t(*index)];
            EXPECT_TRUE(declaredTypes(column.kind).count(Sql::text(info.getColumn(1))))
                << name.toStdString() << " is declared " << info.getColumn(1).getString();
            // Checked in one direction only: a column that the schema lets be NULL may still be
            // described as required.
            if (info.getColumn(2).getInt() != 0) {
                EXPECT_FALSE(column.optional) << name.toStdString();
            }
            // Holds both ways: a column with this name must carry the flag, and no other column
            // may.
            EXPECT_EQ(column.filePayload, name == QLatin1String("icloudFilePayload")) << name.toStdString();
        }
        // The loop has shown that each schema column is described. Equal counts then leave no room
        // for a described column that the table lacks.
        EXPECT_EQ(inSchema.size(), size_t(table->columnCount()));
    }
}

TEST(SynchronizedTables, FixtureRowsOfEveryTableGoInThroughTheStatementAndReadBackEqual)
{
    const auto db = openMigratedDatabase();
    // Each read right after its insert: a patient's summary columns follow its visits.
    for (const SynchronizedTable *table : synchronizedTables()) {
        const SynchronizedRow expected = fixtureRow(*table);
        insertRow(*db, expected);
        const auto read = readRow(*db, *table, fixtureId(*table));
        ASSERT_TRUE(read.has_value()) << table->tableName().toStdString();
        EXPECT_TRUE(*read == expected) << table->tableName().toStdString();
        // Rows that compare equal must hash alike, or hashed containers would miss them.
        EXPECT_EQ(qHash(*read), qHash(expected));
    }
}

// One stored value and whether each form accepts it. The name becomes part of the test's name, so
// it has to be unique and made of letters and digits.
struct DecodeCase {
    const char *name;
    const char *column;  // of the patients table
    DatabaseValue value; // stored there in place of the fixture's value
    bool decodesAsTable;
    bool decodesAsDraft;
};

class SynchronizedRowDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

// Decodes the one row of the description's statement text, with one stored value replaced, so
// values the schema's own constraints would keep out can be read too.
TEST_P(SynchronizedRowDecoding, RequiredColumnsAndStoredForms)
{
    const auto db = openMemoryDatabase();
    const SynchronizedTable &table = PatientSynchronized();
    auto statement = table.statement(fixtureRow(table));
    // Relies on the statement binding one value per column in column order, so a column's index is
    // also the index of its value.
    statement.values[size_t(*table.columnIndex(QString::fromLatin1(GetParam().column)))] = GetParam().value;
    // Runs a fresh query for each form and reports whether decoding succeeded. Only
    // RowDecodingError counts as a refusal; another exception escapes and fails the test.
    const auto decode = [&](Form form) {
        SQLite::Statement query(*db, statement.sql.toStdString());
        Sql::bindAll(query, statement.values);
        EXPECT_TRUE(query.executeStep());
        try {
            table.decode(query, form);
            return true;
        } catch (const RowDecodingError &) {
            return false;
        }
    };
    EXPECT_EQ(decode(Form::table), GetParam().decodesAsTable);
    EXPECT_EQ(decode(Form::draft), GetParam().decodesAsDraft);
}

// The null id is the one case where the forms differ: a draft may lack its id, a table row may
// not. An id is not checked for being a UUID and JSON text is not parsed, while a date must be
// text in a known form, so a number is refused there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchronizedRowDecoding,
    ::testing::Values(DecodeCase{"nullName", "name", std::monostate{}, false, false},
                      DecodeCase{"nullPhone", "phone", std::monostate{}, true, true},
                      DecodeCase{"nullId", "id", std::monostate{}, false, true},
                      DecodeCase{"idNotAUuid", "id", QStringLiteral("not-a-uuid"), true, true},
                      DecodeCase{"dateWithoutFraction", "createdAt", QStringLiteral("2026-03-01 10:00:00"), true, true},
                      DecodeCase{"dateInNeitherForm", "updatedAt", QStringLiteral("01/03/2026"), false, false},
                      DecodeCase{"numberInDateColumn", "birthDate", qint64(1772359200), false, false},
                      DecodeCase{"textInIntegerColumn", "visitCount", QStringLiteral("many"), false, false},
                      DecodeCase{"jsonTextIsOpaque", "insuranceDefaultsJSON", QStringLiteral("{not json"), true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SynchronizedTables, DateWithoutFractionReadsTheSameInstantAndWritesItBackWithThreeDigits)
{
    const auto db = openMemoryDatabase();
    // The result column is not called id, so this decode depends on position, not on names.
    SQLite::Statement query(*db, "SELECT '2026-03-01 10:00:05'");
    ASSERT_TRUE(query.executeStep());
    const SynchronizedTable table(QStringLiteral("OneDate"), QStringLiteral("one"), {{QStringLiteral("id"), Kind::date}});
    const SynchronizedRow row = table.decode(query);
    EXPECT_EQ(std::get<QDateTime>(row.values[0]), QDateTime(QDate(2026, 3, 1), QTime(10, 0, 5), Qt::UTC));
    // The text written back differs from the text read, although both name the same instant:
    // 10:00:05 comes back as 10:00:05.000.
    EXPECT_EQ(std::get<QString>(SynchronizedTable::storedValue(row.values[0])), QStringLiteral("2026-03-01 10:00:05.000"));
}

TEST(SynchronizedRowEquality, CanonicalTextZeroNaNMillisecondsAndBytes)
{
    const auto patient = fixtureRow(PatientSynchronized());
    auto composed = patient, decomposed = patient;
    composed.values[1] = QStringLiteral("Mar\u00eda");  // precomposed i with acute accent
    decomposed.values[1] = QStringLiteral("Mari\u0301a"); // i followed by a combining acute accent
    EXPECT_TRUE(composed == decomposed);
    // The two spellings have five and six code units, so the hash has to treat them alike just as
    // the comparison does.
    EXPECT_EQ(qHash(composed), qHash(decomposed));

    const auto report = fixtureRow(ClaimReportSynchronized());
    auto zero = report, negativeZero = report, nan = report, absentPaid = report, paidZero = report;
    zero.values[5] = 0.0;
    // The two zeros compare equal but differ in their sign bit, so a hash taken over the raw bytes
    // would tell them apart.
    negativeZero.values[5] = -0.0;
    EXPECT_TRUE(zero == negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
    nan.values[5] = std::nan("");
    // A separate copy with the same contents still counts as different, as NaN equals nothing,
    // itself included.
    const auto nanCopy = nan;
    EXPECT_FALSE(nan == nanCopy);
    absentPaid.values[6] = std::monostate{};
    paidZero.values[6] = 0.0;
    // An absent amount and an amount of zero are different data.
    EXPECT_FALSE(absentPaid == paidZero);

    auto later = patient;
    // One millisecond is the smallest step that the three stored digits can hold, so a difference
    // of that size must not be lost.
    later.values[3] = std::get<QDateTime>(patient.values[3]).addMSecs(1);
    EXPECT_FALSE(later == patient);

    const auto invoice = fixtureRow(InsuranceInvoiceSynchronized());
    auto oneByte = invoice, bothAbsent = invoice, otherAbsent = invoice, empty = invoice;
    QByteArray changed = std::get<QByteArray>(invoice.values[24]);
    // Changes the last byte and keeps the length, so comparing sizes or a prefix would not notice.
    // The fixture's payload must not be empty or already end in X.
    changed[changed.size() - 1] = 'X';
    oneByte.values[24] = changed;
    EXPECT_FALSE(oneByte == invoice);
    bothAbsent.values[24] = std::monostate{};
    otherAbsent.values[24] = std::monostate{};
    EXPECT_TRUE(bothAbsent == otherAbsent);
    empty.values[24] = QByteArray("");
    // An empty payload is a value, unlike a missing one.
    EXPECT_FALSE(bothAbsent == empty);
    EXPECT_FALSE(fixtureRow(VisitSynchronized()) == fixtureRow(VisitRevisionSynchronized()));
}

TEST(SynchronizedTables, SelectListsAndStatementTexts)
{
    EXPECT_EQ(RecordingAudioPayloadSynchronized().selectList(),
              QStringLiteral("\"recording_audio_payloads\".\"id\", \"recording_audio_payloads\".\"icloudFilePayload\""));
    EXPECT_TRUE(VisitSynchronized().selectList().startsWith(QStringLiteral("\"visitRecord\".\"id\", \"visitRecord\".\"patientId\", ")));

    auto payload = fixtureRow(RecordingAudioPayloadSynchronized());
    // An absent value keeps its placeholder and is bound as null. Dropping it would shift the
    // values after it away from their columns.
    payload.values[1] = std::monostate{};
    const auto statement = RecordingAudioPayloadSynchronized().statement(payload);
    EXPECT_EQ(statement.sql, QStringLiteral("SELECT ? AS \"id\", ? AS \"icloudFilePayload\""));
    ASSERT_EQ(statement.values.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(statement.values[1]));

    const auto patient = PatientSynchronized().statement(fixtureRow(PatientSynchronized()));
    EXPECT_EQ(patient.values.size(), 21u);
    EXPECT_EQ(patient.sql.count(QStringLiteral(" AS ")), 21);
    // Without a FROM the statement yields its one row from the bound values alone, which is why
    // the decoding test can run it on a database that was never migrated.
    EXPECT_FALSE(patient.sql.contains(QStringLiteral("FROM")));
    EXPECT_TRUE(patient.sql.endsWith(QStringLiteral("? AS \"insuranceDefaultsJSON\"")));
    // The expression form also needs one placeholder per column, 21 for a patient.
    EXPECT_EQ(PatientSynchronized().expression(fixtureRow(PatientSynchronized())).sql.count(QLatin1Char('?')), 21);
    // Booleans are stored as 0 or 1, dates as their text.
    const auto attachment = VisitAttachmentSynchronized().statement(fixtureRow(VisitAttachmentSynchronized()));
    // A true flag is held as the 64-bit integer 1, not as a bool.
    EXPECT_EQ(std::get<qint64>(attachment.values[8]), 1);
    EXPECT_TRUE(std::holds_alternative<QString>(attachment.values[6]));
}
