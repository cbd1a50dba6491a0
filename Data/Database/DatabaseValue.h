#pragma once

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace mivra {

// One value as a statement binds it or a column holds it: NULL, integer, real, text or bytes.
using DatabaseValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// One column of a row record and the value it writes.
struct ColumnValue {
    const char *column;
    DatabaseValue value;
};
using ColumnValues = std::vector<ColumnValue>;

} // namespace mivra
