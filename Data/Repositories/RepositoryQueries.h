#pragma once

#include "Domain/RichText.h"

#include <QDateTime>

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <string>

namespace SQLite {
class Statement;
}

namespace mivra {

class DatabaseRow;

// Small pieces that several repositories share inside their database work.
namespace RepositoryQueries {

// The texts the identifier columns store (lower-case UUID text with dashes), in the given order,
// duplicates kept; for IN conditions over identifiers.
QStringList databaseKeyTexts(const QList<QUuid> &ids);

// "?, ?, ?" with `count` placeholders; empty for 0 (callers skip the statement then).
std::string placeholders(qsizetype count);

// Binds the texts one after the other from `firstIndex`; answers the next free index.
int bindTexts(SQLite::Statement &statement, int firstIndex, const QStringList &texts);

// The characters of a rich text with every attribute dropped: the stored form of notes that
// cannot be encoded.
QString plainText(const RichText &text);

} // namespace RepositoryQueries
} // namespace mivra
