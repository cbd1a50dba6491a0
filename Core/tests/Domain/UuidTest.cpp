/*
 * Checks that an identifier is written in either letter case without braces, and that reading
 * takes both forms back and turns other text into nullopt.
 */
#include "Domain/Uuid.h"

#include <gtest/gtest.h>

using namespace mivra;

TEST(Uuid, WritesLowerCaseForColumnsAndUpperCaseForNames)
{
    const QUuid id = QUuid::fromString(QStringLiteral("3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D"));
    EXPECT_EQ(Uuid::toDatabaseText(id), QStringLiteral("3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d"));
    EXPECT_EQ(Uuid::toUpperText(id), QStringLiteral("3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D"));
}

TEST(Uuid, ReadsEitherCaseAndRefusesAnythingElse)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(Uuid::fromText(Uuid::toDatabaseText(id)), id);
    EXPECT_EQ(Uuid::fromText(Uuid::toUpperText(id)), id);
    // QUuid::fromString itself takes the braced form, so fromText has to be the stricter of the
    // two.
    for (const auto &bad : {QStringLiteral(""), QStringLiteral("not-a-uuid"),
                            QStringLiteral("{3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d}")})
        EXPECT_EQ(Uuid::fromText(bad), std::nullopt) << bad.toStdString();
    // Zeros are well formed: they read as a null QUuid held in the optional, not as nullopt.
    EXPECT_EQ(Uuid::fromText(QStringLiteral("00000000-0000-0000-0000-000000000000")), QUuid());
}
