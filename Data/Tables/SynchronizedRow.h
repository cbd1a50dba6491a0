#pragma once

#include "Database/DatabaseValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <variant>
#include <vector>

namespace mivra {

class SynchronizedTable;

// One column's value in a synchronised row: absent, text, integer, floating-point, boolean, date
// (UTC, millisecond precision) or bytes, as the column's kind says.
using SynchronizedValue = std::variant<std::monostate, QString, qint64, double, bool, QDateTime, QByteArray>;

// A row value (or, with `id` absent, a draft) of one synchronised table: one value per column, in
// the table's column order.
struct SynchronizedRow {
    const SynchronizedTable *table = nullptr;
    std::vector<SynchronizedValue> values;

    // The draft made from a row value: every value copied (a row's `id` is always present).
    SynchronizedRow draft() const { return *this; }
};

// Column by column in order, stopping at the first difference: texts under Unicode canonical
// equivalence, floating-point numbers by IEEE equality (0.0 == -0.0, NaN equals nothing), dates to
// the millisecond, bytes by length first and then content; absent equals only absent. Rows of two
// different tables are unequal.
bool operator==(const SynchronizedRow &a, const SynchronizedRow &b);
bool valuesEqual(const SynchronizedValue &a, const SynchronizedValue &b);

// Every column in order, each optional-looking value with a presence marker first; equal rows hash
// equally (texts in their composed form, -0.0 as 0.0).
size_t qHash(const SynchronizedRow &row, size_t seed = 0);

} // namespace mivra
