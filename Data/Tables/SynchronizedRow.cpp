/*
 * Compares and hashes rows by value, so that equal rows hash equally. Row equality walks the
 * columns through valuesEqual(), which picks its rule by the type both variants hold. qHash()
 * folds texts, zeros and dates the same way before mixing them in. The two have to change
 * together: an equality made looser without the same folding in the hash would make equal rows
 * hash apart.
 */
#include "Tables/SynchronizedRow.h"

#include "Tables/SynchronizedTable.h"

#include <QHash>

#include <cstring>

namespace mivra {

namespace {

bool textsEqual(const QString &a, const QString &b)
{
    // Texts sharing their storage are equal without a scan.
    if (a.size() == b.size() && a.constData() == b.constData())
        return true;
    if (a == b)
        return true;
    // Only texts that differ as stored are normalised: U+00E9 and the pair U+0065 U+0301 both
    // compose to U+00E9, so they are equal.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool bytesEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    return a.constData() == b.constData() || std::memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

bool valuesEqual(const SynchronizedValue &a, const SynchronizedValue &b)
{
    // An integer 1 thus differs from a double 1.0, and an empty text from an absent value. It also
    // ensures that std::get below finds the type it asks for.
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto &left) -> bool {
            using T = std::decay_t<decltype(left)>;
            const T &right = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, QString>)
                return textsEqual(left, right);
            else if constexpr (std::is_same_v<T, QByteArray>)
                return bytesEqual(left, right);
            else if constexpr (std::is_same_v<T, QDateTime>)
                return left.toMSecsSinceEpoch() == right.toMSecsSinceEpoch();
            else
                return left == right; // integers, booleans; doubles by IEEE equality
        },
        a);
}

bool operator==(const SynchronizedRow &a, const SynchronizedRow &b)
{
    // Tables are compared by address; equal sizes keep the index into b in bounds.
    if (a.table != b.table || a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
        if (!valuesEqual(a.values[i], b.values[i]))
            return false;
    }
    return true;
}

size_t qHash(const SynchronizedRow &row, size_t seed)
{
    using ::qHash;
    QtPrivate::QHashCombine combine;
    for (size_t i = 0; i < row.values.size(); ++i) {
        const SynchronizedValue &value = row.values[i];
        // The table form is asked, so a draft's absent `id` leaves the seed untouched, without a
        // marker.
        const bool optional = row.table ? row.table->isOptional(int(i)) : true;
        if (optional) {
            seed = combine(seed, std::holds_alternative<std::monostate>(value) ? 0 : 1);
        }
        seed = std::visit(
            [&](const auto &v) -> size_t {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return seed;
                else if constexpr (std::is_same_v<T, QString>)
                    return combine(seed, qHash(v.normalized(QString::NormalizationForm_C)));
                else if constexpr (std::is_same_v<T, double>)
                    return combine(seed, qHash(v == 0.0 ? 0.0 : v));
                else if constexpr (std::is_same_v<T, QDateTime>)
                    return combine(seed, qHash(v.toMSecsSinceEpoch()));
                else
                    return combine(seed, qHash(v));
            },
            value);
    }
    return seed;
}

} // namespace mivra
