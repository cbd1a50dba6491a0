// Claim reports, seeded so that invoices handled before reports existed appear as claims already
// sent: one report per insurer text and calendar month of the user's time zone.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QUuid>

#include <map>
#include <vector>

namespace mivra::migrations {

namespace {

// One invoice as the seeding needs it. serviceDate holds the date the query settled on: the stored
// service date, or attachedAt when that is NULL.
struct InvoiceRow {
    QString insurer;
    QString serviceType;
    double amountClaimed = 0;
    QDateTime serviceDate;
};

// Key: insurer text, "|", local year, "-", local month (no zero padding).
QString groupKey(const InvoiceRow &row)
{
    // The month is taken after conversion to local time. At four hours behind UTC, 2026-03-01
    // 02:00 UTC is still 28 February, so the key ends in "|2026-2".
    const QDate local = row.serviceDate.toLocalTime().date();
    return row.insurer + QLatin1Char('|') + QString::number(local.year()) + QLatin1Char('-')
        + QString::number(local.month());
}

// Each group gets its first row on creation, so none is empty and front() has an element. Within a
// group the rows keep the order they were read in.
std::map<QString, std::vector<InvoiceRow>> groupInvoiceRows(const std::vector<InvoiceRow> &rows)
{
    std::map<QString, std::vector<InvoiceRow>> groups;
    for (const InvoiceRow &row : rows)
        groups[groupKey(row)].push_back(row);
    return groups;
}

} // namespace

// Creates the table and fills it from the invoices. It has to run before the migration that
// renames serviceType to visitType, because the query uses the old column name.
void migration20260707Squash3ClaimReports(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"claim_reports\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"insurer\" TEXT NOT NULL, "
                       "\"periodStart\" DATETIME NOT NULL, "
                       "\"status\" TEXT NOT NULL, "
                       "\"claimCount\" INTEGER NOT NULL, "
                       "\"amountClaimed\" DOUBLE NOT NULL, "
                       "\"amountPaid\" DOUBLE, "
                       "\"reconciliationNote\" TEXT, "
                       "\"sentAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_claim_reports_insurer_period\" ON \"claim_reports\"(\"insurer\", \"periodStart\")"),
    });

    // All rows are gathered first, and the block ends the query's life before the first insert.
    std::vector<InvoiceRow> rows;
    {
        // The alias effectiveDate is needed because the columns are fetched by name below.
        SQLite::Statement query(db, "SELECT insurer, serviceType, amountClaimed, COALESCE(serviceDate, attachedAt) AS effectiveDate\n"
                                    "FROM insurance_invoices\n"
                                    "WHERE insurer IS NOT NULL AND serviceType IS NOT NULL AND amountClaimed IS NOT NULL");
        while (query.executeStep()) {
            const auto insurer = Sql::optionalText(query.getColumn("insurer"));
            const auto serviceType = Sql::optionalText(query.getColumn("serviceType"));
            const SQLite::Column amount = query.getColumn("amountClaimed");
            const auto effectiveDate = DatabaseDate::fromColumn(query.getColumn("effectiveDate"));
            // A stored value of the wrong kind (an amount that is not a number, a date that does not
            // read) cannot be placed in a report; the invoice itself stays untouched.
            const bool amountIsNumber = amount.isInteger() || amount.isFloat();
            if (!insurer || !serviceType || !amountIsNumber || !effectiveDate)
                continue;
            // A whole-number amount is accepted too: a stored integer 1500 is read as 1500.0.
            rows.push_back({*insurer, *serviceType, amount.getDouble(), *effectiveDate});
        }
    }

    for (const auto &[key, group] : groupInvoiceRows(rows)) {
        // The rows of a group share insurer and local month, so any of them could supply both
        // values.
        const InvoiceRow &representative = group.front();
        const QDate local = representative.serviceDate.toLocalTime().date();
        const QDateTime periodStart(QDate(local.year(), local.month(), 1), QTime(0, 0), Qt::LocalTime);
        // A month whose first midnight is not a valid local time gets no report.
        if (!periodStart.isValid())
            continue;
        // Two invoices of 1200 and 800, dated 3 and 17 March, give one report with claimCount 2,
        // amountClaimed 2000 and sentAt 17 March.
        double amount = 0;
        QDateTime sentAt;
        for (const InvoiceRow &row : group) {
            amount += row.amountClaimed;
            if (!sentAt.isValid() || row.serviceDate > sentAt)
                sentAt = row.serviceDate;
        }
        if (!sentAt.isValid())
            sentAt = periodStart;
        // amountPaid and reconciliationNote are left out and stay NULL, as nothing in the invoices
        // tells what was paid. The id is written without braces, the same form Sql::keyText
        // describes for identifiers.
        Sql::execute(db,
                            QStringLiteral("INSERT INTO claim_reports\n"
                                           "    (id, insurer, periodStart, status, claimCount, amountClaimed, sentAt, updatedAt)\n"
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {QUuid::createUuid().toString(QUuid::WithoutBraces), representative.insurer,
                             DatabaseDate::toText(periodStart), QStringLiteral("sent"), qint64(group.size()), amount,
                             DatabaseDate::toText(sentAt), DatabaseDate::toText(QDateTime::currentDateTimeUtc())});
    }
}

} // namespace mivra::migrations
