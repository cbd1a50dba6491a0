#pragma once

#include "Domain/DecodingError.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <type_traits>

namespace mivra {

// One case of an enumeration stored as text, with the text it is stored as.
template <typename E>
struct StoredCase {
    E value;
    const char16_t *text;
};

// An enumeration stored as text specialises StoredCases beside its definition, listing every case
// in declaration order with its stored text (the case name unless the stored form says otherwise):
//
//     template <>
//     struct StoredCases<VisitType> {
//         static constexpr StoredCase<VisitType> cases[] = {
//             {VisitType::consultation, u"consultation"},
//             ...
//         };
//     };
//
// The texts are what rows, files and peers hold: never change one.
template <typename E>
struct StoredCases;

template <typename E>
concept StoredEnumeration = std::is_enum_v<E> && requires { StoredCases<E>::cases; };

namespace EnumTextDetail {

// The table lists the cases in declaration order, from zero up: a case's value is its place in
// the table.
template <typename E>
consteval bool isInDeclarationOrder()
{
    std::size_t index = 0;
    for (const StoredCase<E> &storedCase : StoredCases<E>::cases) {
        if (static_cast<std::size_t>(storedCase.value) != index++)
            return false;
    }
    return true;
}

template <typename E>
constexpr std::size_t caseCount = std::extent_v<decltype(StoredCases<E>::cases)>;

consteval bool sameText(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// No two cases share a stored text, and none is empty: each text reads back as its own case.
template <typename E>
consteval bool hasDistinctTexts()
{
    const auto &cases = StoredCases<E>::cases;
    for (std::size_t i = 0; i < caseCount<E>; ++i) {
        if (!cases[i].text[0])
            return false;
        for (std::size_t j = i + 1; j < caseCount<E>; ++j) {
            if (sameText(cases[i].text, cases[j].text))
                return false;
        }
    }
    return true;
}

template <typename E>
consteval bool isWellFormed()
{
    return isInDeclarationOrder<E>() && hasDistinctTexts<E>();
}

} // namespace EnumTextDetail

// The stored text of a case.
template <StoredEnumeration E>
QString toText(E value)
{
    static_assert(EnumTextDetail::isWellFormed<E>(), "list every case once, in declaration order, with its own text");
    const auto index = static_cast<std::size_t>(value);
    Q_ASSERT(index < EnumTextDetail::caseCount<E>);
    if (index >= EnumTextDetail::caseCount<E>)
        return {};
    return QString::fromUtf16(StoredCases<E>::cases[index].text);
}

// The case stored as exactly `text`: no trimming, no other letter case, no fallback case.
template <StoredEnumeration E>
std::optional<E> fromText(QStringView text)
{
    static_assert(EnumTextDetail::isWellFormed<E>(), "list every case once, in declaration order, with its own text");
    for (const StoredCase<E> &storedCase : StoredCases<E>::cases) {
        if (text == QStringView(storedCase.text))
            return storedCase.value;
    }
    return std::nullopt;
}

// Every case in declaration order.
template <StoredEnumeration E>
const QList<E> &allCases()
{
    static_assert(EnumTextDetail::isWellFormed<E>(), "list every case once, in declaration order, with its own text");
    static const QList<E> cases = [] {
        QList<E> list;
        list.reserve(EnumTextDetail::caseCount<E>);
        for (const StoredCase<E> &storedCase : StoredCases<E>::cases)
            list.append(storedCase.value);
        return list;
    }();
    return cases;
}

// Reads a stored text that must name a case.
// Throws DecodingError naming the text when it names none.
template <StoredEnumeration E>
E decodeText(const QString &text)
{
    if (const std::optional<E> value = fromText<E>(text))
        return *value;
    throw DecodingError(QStringLiteral("Unknown stored value \"%1\"").arg(text));
}

} // namespace mivra
