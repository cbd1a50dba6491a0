/*
 * Makes predictable rows for the synchronised tables and moves them in and out of a database
 * through the tables' own descriptions. fixtureId() derives a fixed id from a table's position,
 * and fixtureRow() uses those ids for the row itself and for its links, so rows built in separate
 * calls still fit together. insertRow() and readRow() take their column lists from the same
 * description, which lets a test compare what it wrote with what it reads back.
 */
#include "TestSupport/SynchronizedRowFixtures.h"

#include "Database/Sql.h"
#include "Tables/SynchronizedTables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra::test {

QString fixtureId(const SynchronizedTable &table)
{
    // The payload row shares its recording's id.
    if (&table == &SynchronizedTables::RecordingAudioPayloadSynchronized())
        return fixtureId(SynchronizedTables::RecordingSynchronized());
    const int index = synchronizedTableIndex(table.tableName());
    // The position plus one, padded to twelve decimal digits: index 0 ends in 000000000001 and
    // index 11 in 000000000012. The salt plays no part, so two fixtures of one table share an id.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(index + 1, 12, 10, QLatin1Char('0'));
}

SynchronizedRow fixtureRow(const SynchronizedTable &table, const QString &salt)
{
    using namespace SynchronizedTables;
    SynchronizedRow row;
    row.table = &table;
    // Values are appended in column order, so each one's position matches its column. Names are
    // checked before kinds, because a link filled by kind alone would point to no row.
    for (const auto &column : table.columns()) {
        const QString &name = column.name;
        SynchronizedValue value;
        if (name == QLatin1String("id"))
            value = fixtureId(table);
        else if (name == QLatin1String("patientId") || name == QLatin1String("linkedPatientId"))
            value = fixtureId(PatientSynchronized());
        else if (name == QLatin1String("visitId") || name == QLatin1String("linkedVisitId") || name == QLatin1String("targetId"))
            value = fixtureId(VisitSynchronized());
        else if (name == QLatin1String("claimReportId"))
            value = fixtureId(ClaimReportSynchronized());
        else if (name == QLatin1String("storagePath"))
            value = QStringLiteral("%1/file-%2.bin").arg(fixtureId(VisitSynchronized()), salt);
        else {
            // Only the length of the salt reaches the numbers and dates: "a" gives 7, 1251.5 and a
            // time ending in 124 ms, and "b" gives the same. Booleans do not vary at all.
            switch (column.kind) {
            case SynchronizedTable::Kind::text: value = QStringLiteral("%1 %2 José").arg(name, salt); break;
            case SynchronizedTable::Kind::integer: value = qint64(salt.size() * 7); break;
            case SynchronizedTable::Kind::real: value = 1250.5 + salt.size(); break;
            case SynchronizedTable::Kind::boolean: value = true; break;
            case SynchronizedTable::Kind::date:
                value = QDateTime::fromMSecsSinceEpoch(1'780'000'000'123 + salt.size(), Qt::UTC);
                break;
            case SynchronizedTable::Kind::bytes: value = (QStringLiteral("bytes of %1 ").arg(salt)).toUtf8().repeated(3); break;
            }
        }
        row.values.push_back(std::move(value));
    }
    if (&table == &PatientSynchronized()) {
        // The summary of a patient without visits, which the database keeps from its visits.
        for (const char *summary : {"visitCount", "lastVisitDate", "mostRecentVisitType", "mostRecentInsurer"}) {
            // The dereference requires each of these four columns to exist in the description.
            const int index = *table.columnIndex(QString::fromLatin1(summary));
            // An optional summary column is left empty; a required one gets zero.
            row.values[size_t(index)] = table.columns()[size_t(index)].optional ? SynchronizedValue() : SynchronizedValue(qint64(0));
        }
    }
    return row;
}

void insertRow(SQLite::Database &db, const SynchronizedRow &row)
{
    const SynchronizedTable &table = *row.table;
    QStringList columns;
    for (const auto &column : table.columns())
        columns << quotedIdentifier(column.name);
    // The statement's SELECT supplies the values by position, so the column list above must follow
    // the description's order.
    const auto statement = table.statement(row);
    Sql::execute(db,
                 QStringLiteral("INSERT INTO %1 (%2) %3")
                     .arg(quotedIdentifier(table.tableName()), columns.join(QLatin1String(", ")), statement.sql),
                 statement.values);
}

void insertFixtureRows(SQLite::Database &db, const QString &salt)
{
    for (const SynchronizedTable *table : synchronizedTables())
        insertRow(db, fixtureRow(*table, salt));
}

std::optional<SynchronizedRow> readRow(SQLite::Database &db, const SynchronizedTable &table, const QString &id)
{
    SQLite::Statement query(db, QStringLiteral("SELECT %1 FROM %2 WHERE \"id\" = ?")
                                    .arg(table.selectList(), quotedIdentifier(table.tableName()))
                                    .toStdString());
    query.bind(1, id.toStdString());
    if (!query.executeStep())
        return std::nullopt;
    // decode() reads the row the query stands on, with the columns in the order selectList() gave
    // them.
    return table.decode(query);
}

} // namespace mivra::test
