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

int bindTexts(SQLite::Statement &statement, int firstIndex, const QStringList &texts)
{
    int index = firstIndex;
    for (const QString &text : texts)
        statement.bind(index++, text.toStdString());
    return index;
}

namespace {

// Digits of text[from, from + count) as a number; -1 when one is not a digit.
int digits(const QString &text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<QDateTime> parseStored(const QString &text)
{
    // yyyy-MM-dd HH:mm:ss.SSS (23) or without the milliseconds (19).
    if (text.size() != 23 && text.size() != 19)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    if (text.size() == 23 && text[19] != u'.')
        return std::nullopt;
    const QDate day(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int ms = text.size() == 23 ? digits(text, 20, 3) : 0;
    const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), ms);
    if (!day.isValid() || !time.isValid() || ms < 0)
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

} // namespace

std::optional<QDateTime> optionalDate(const DatabaseRow &row, const char *column)
{
    std::optional<QString> text;
    try {
        text = row.optionalText(column);
    } catch (const std::exception &) {
        return row.optionalDate(column); // reports the column as the slow path does
    }
    if (!text)
        return std::nullopt;
    if (std::optional<QDateTime> parsed = parseStored(*text))
        return parsed;
    return row.optionalDate(column); // seconds since 1970, or a value that does not read
}

QDateTime date(const DatabaseRow &row, const char *column)
{
    if (std::optional<QDateTime> parsed = optionalDate(row, column))
        return *parsed;
    return row.date(column); // throws for NULL
}

QString plainText(const RichText &text)
{
    return text.plainText();
}

} // namespace mivra::RepositoryQueries
