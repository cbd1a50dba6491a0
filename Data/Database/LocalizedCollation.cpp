#include "Database/LocalizedCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace mivra::LocalizedCollation {

namespace {

int compare(void *context, int leftLength, const void *left, int rightLength, const void *right)
{
    const auto *collator = static_cast<const QCollator *>(context);
    const QString a = QString::fromUtf8(static_cast<const char *>(left), leftLength);
    const QString b = QString::fromUtf8(static_cast<const char *>(right), rightLength);
    const int result = collator->compare(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void destroy(void *context)
{
    delete static_cast<QCollator *>(context);
}

} // namespace

void registerOn(SQLite::Database &db)
{
    auto *collator = new QCollator(QLocale());
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    const int rc = sqlite3_create_collation_v2(db.getHandle(), name, SQLITE_UTF8, collator, &compare, &destroy);
    if (rc != SQLITE_OK) {
        delete collator; // SQLite does not call destroy() when the registration fails
        throw SQLite::Exception(db.getHandle(), rc);
    }
}

} // namespace mivra::LocalizedCollation
