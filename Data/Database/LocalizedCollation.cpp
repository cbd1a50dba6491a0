/*
 * Compares texts through a QCollator set to the current locale and to ignore case, and offers that
 * comparison to SQLite. registerOn hands SQLite a comparer of its own, which compare reads at each
 * call and destroy frees.
 */
#include "Database/LocalizedCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace mivra::LocalizedCollation {

namespace {

// SQLite promises no terminating zero here, so the lengths bound the texts.
int compare(void *context, int leftLength, const void *left, int rightLength, const void *right)
{
    const auto *comparer = static_cast<const QCollator *>(context);
    const QString a = QString::fromUtf8(static_cast<const char *>(left), leftLength);
    const QString b = QString::fromUtf8(static_cast<const char *>(right), rightLength);
    const int result = comparer->compare(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void destroy(void *context)
{
    delete static_cast<QCollator *>(context);
}

} // namespace

QCollator collator()
{
    QCollator result{QLocale()};
    result.setCaseSensitivity(Qt::CaseInsensitive);
    return result;
}

void registerOn(SQLite::Database &db)
{
    auto *context = new QCollator(collator());
    // Once registered, SQLite owns `context` and calls destroy when the collation is replaced or
    // the connection closes.
    const int rc = sqlite3_create_collation_v2(db.getHandle(), name, SQLITE_UTF8, context, &compare, &destroy);
    if (rc != SQLITE_OK) {
        delete context; // SQLite does not call destroy() when the registration fails
        throw SQLite::Exception(db.getHandle(), rc);
    }
}

} // namespace mivra::LocalizedCollation
