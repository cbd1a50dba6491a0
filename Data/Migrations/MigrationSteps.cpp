/*
 * Gives the migration bodies a common log category, a runner for lists of statements and the
 * mapping from stored visit-type texts to codes.
 */
#include "Migrations/MigrationSteps.h"

#include "Database/DatabaseLog.h"

#include <SQLiteCpp/Database.h>

#include <QHash>

namespace mivra::MigrationSteps {

const QLoggingCategory &log()
{
    return lcDatabase();
}

void run(SQLite::Database &db, const QStringList &statements)
{
    // Nothing is undone here: statements before a failing one stay applied unless the caller rolls
    // back a transaction.
    for (const QString &statement : statements)
        db.exec(statement.toStdString());
}

QString visitTypeCode(const QString &stored)
{
    // The codes map to themselves, so converting a converted value changes nothing. "Consulta"
    // gives "consultation", but "consulta" is not a key and gives an empty string.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("consultation"), QStringLiteral("consultation")},
        {QStringLiteral("outpatientProcedure"), QStringLiteral("outpatientProcedure")},
        {QStringLiteral("emergency"), QStringLiteral("emergency")},
        {QStringLiteral("Consultation"), QStringLiteral("consultation")},
        {QStringLiteral("Consulta"), QStringLiteral("consultation")},
        {QStringLiteral("Outpatient Procedure"), QStringLiteral("outpatientProcedure")},
        {QStringLiteral("Procedimiento Ambulatorio"), QStringLiteral("outpatientProcedure")},
        {QStringLiteral("Emergency"), QStringLiteral("emergency")},
        {QStringLiteral("Emergencia"), QStringLiteral("emergency")},
    };
    return codes.value(stored);
}

bool isVisitTypeCode(const QString &text)
{
    // Accepts the codes alone, not the older texts: "Emergencia" is false here although
    // visitTypeCode can map it.
    return text == QLatin1String("consultation") || text == QLatin1String("outpatientProcedure")
        || text == QLatin1String("emergency");
}

} // namespace mivra::MigrationSteps
