#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The two text forms of identifiers: lower case in database columns, upper case in folder and
// file names and in JSON ids. Every conversion goes through these helpers.
namespace Uuid {

// "3f2b...-..." in lower case, as database columns store it.
QString toDatabaseText(const QUuid &id);

// "3F2B...-..." in upper case, as folder names, file names and JSON ids carry it.
QString toUpperText(const QUuid &id);

// Reads either form (any letter case, no braces); nothing for anything else.
std::optional<QUuid> fromText(const QString &text);

} // namespace Uuid
} // namespace mivra
