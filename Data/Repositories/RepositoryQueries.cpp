/*
 * Builds the pieces of an IN condition: key texts, a matching run of placeholders, and their
 * binding to a statement.
 */
#include "Repositories/RepositoryQueries.h"

#include "Database/DatabaseRow.h"
#include "Domain/Uuid.h"

#include <SQLiteCpp/Statement.h>

namespace mivra::RepositoryQueries {

QStringList databaseKeyTexts(const QList<QUuid> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const QUuid &id : ids)
        texts.append(Uuid::toDatabaseText(id));
    return texts;
}

std::string placeholders(qsizetype count)
{
    std::string result;
    for (qsizetype i = 0; i < count; ++i)
        result += i == 0 ? "?" : ", ?";
    return result;
}

// Starting at 2 with three texts, this binds 2, 3 and 4 and returns 5. SQLiteCpp's bind() copies
// each string, so the temporaries may go.
int bindTexts(SQLite::Statement &statement, int firstIndex, const QStringList &texts)
{
    int index = firstIndex;
    for (const QString &text : texts)
        statement.bind(index++, text.toStdString());
    return index;
}

QString plainText(const RichText &text)
{
    return text.plainText();
}

} // namespace mivra::RepositoryQueries
