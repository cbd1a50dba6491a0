#pragma once

#include "Domain/DecodingError.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// Enumerations stored as text specialise these two templates beside their own definition and
// give an overload of toText(E). Reading accepts only the exact stored texts: no trimming, no
// other letter case, no fallback case.
template <typename E>
std::optional<E> fromText(const QString &text);

// Every case in declaration order.
template <typename E>
const QList<E> &allCases();

// Reads a stored text that must name a case.
// Throws DecodingError naming the text when it names none.
template <typename E>
E decodeText(const QString &text)
{
    if (const std::optional<E> value = fromText<E>(text))
        return *value;
    throw DecodingError(QStringLiteral("Unknown stored value \"%1\"").arg(text));
}

// The case whose toText() equals the text exactly; for the definitions of fromText<E>.
template <typename E>
std::optional<E> caseWithText(const QString &text)
{
    for (const E value : allCases<E>()) {
        if (toText(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace mivra
