/*
 * Checks that claim field keys and their text names match one to one in both directions, and that
 * only the exact spelling is accepted.
 */
#include "Domain/ClaimFieldKey.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace mivra;

TEST(ClaimFieldKey, EveryCaseRoundTripsThroughItsNameInDeclarationOrder)
{
    const QList<ClaimFieldKey> &cases = allCases<ClaimFieldKey>();
    // A wrong count ends the test here, since first() and last() need a list that is not empty.
    ASSERT_EQ(cases.size(), 94);
    EXPECT_EQ(toText(cases.first()), QStringLiteral("authorizationNumber"));
    EXPECT_EQ(toText(cases.last()), QStringLiteral("processedBy"));
    EXPECT_EQ(toText(ClaimFieldKey::description), QStringLiteral("description"));
    EXPECT_EQ(toText(ClaimFieldKey::countEmergencies), QStringLiteral("countEmergencies"));
    QSet<QString> names;
    for (ClaimFieldKey key : cases) {
        EXPECT_EQ(fromText<ClaimFieldKey>(toText(key)), key) << toText(key).toStdString();
        names.insert(toText(key));
    }
    // A set drops duplicates, so 94 names left means no two keys share one.
    EXPECT_EQ(names.size(), 94);
}

TEST(ClaimFieldKey, RefusesAnyVariantOfAName)
{
    for (const QString &text : {QStringLiteral("ProcessedBy"), QStringLiteral(" naf"), QStringLiteral("naf "),
                                QStringLiteral(""), QStringLiteral("claimed_amount"), QStringLiteral("itemDescription")})
        EXPECT_EQ(fromText<ClaimFieldKey>(text), std::nullopt) << text.toStdString();
    // The two readers differ on unknown text: fromText answers nullopt, decodeText throws.
    EXPECT_THROW(decodeText<ClaimFieldKey>(QStringLiteral("Naf")), DecodingError);
}

TEST(ClaimFieldKey, HashesLikeItsName)
{
    // Both sides need the same seed, because hashes are comparable only under one seed.
    EXPECT_EQ(qHash(ClaimFieldKey::diagnosis, 7), qHash(QStringLiteral("diagnosis"), 7));
    EXPECT_NE(ClaimFieldKey::description, ClaimFieldKey::diagnosis);
}
