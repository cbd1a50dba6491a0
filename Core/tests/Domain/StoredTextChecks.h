#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace mivra {

// The variants of a stored text that reading must refuse: other letter case, blanks around it,
// words joined by underscores.
inline QStringList variantsOf(const QString &text)
{
    QString capitalised = text;
    capitalised[0] = capitalised[0].toUpper();
    QString snake = text;
    snake.replace(QRegularExpression(QStringLiteral("([A-Z])")), QStringLiteral("_\\1"));
    snake = snake.toLower();
    QStringList variants{capitalised, text.toUpper(), QLatin1Char(' ') + text,
                         text + QLatin1Char(' ')};
    if (snake != text)
        variants << snake;
    return variants;
}

// Every case in declaration order has exactly its stored text, reads back from it, hashes like
// it, and no variant of it reads as anything.
template <typename E>
void expectStoredTexts(const QStringList &texts)
{
    const QList<E> &cases = allCases<E>();
    ASSERT_EQ(cases.size(), texts.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(toText(cases[i]), texts[i]);
        EXPECT_EQ(fromText<E>(texts[i]), cases[i]);
        EXPECT_EQ(qHash(cases[i], 11), qHash(texts[i], 11));
        for (const QString &variant : variantsOf(texts[i]))
            EXPECT_EQ(fromText<E>(variant), std::nullopt) << variant.toStdString();
    }
    EXPECT_EQ(fromText<E>(QString()), std::nullopt);
    EXPECT_THROW(decodeText<E>(QStringLiteral("unknown")), DecodingError);
}

} // namespace mivra
