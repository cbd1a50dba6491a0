/*
 * Checks how a claim line item is written to JSON and read back. Writing gives all twelve keys
 * even for empty cells. Reading forgives missing cells, null cells and unknown keys, but not an
 * unreadable id or a cell that is not text. Amounts and dates stay text throughout, so "1,500.00"
 * and "1500" remain different values.
 */
#include "Domain/ClaimLineItem.h"

#include "Domain/DecodingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace mivra;

namespace {

// Malformed JSON gives an empty object here, not an error, so a slip in a test literal would look
// like a missing id.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Values are matched to fields by position, and all after the id are text, so a swapped pair would
// still compile. The fixed id makes separate calls compare equal.
ClaimLineItem filledItem()
{
    return ClaimLineItem{QUuid::fromString(QStringLiteral("6c0a5b2e-1f3d-4c8e-9a7b-2d4e6f8a0b1c")),
                         QStringLiteral("99213"), QStringLiteral("Consulta"), QStringLiteral("1"),
                         QStringLiteral("1,500.00"), QStringLiteral("1,500.00"), QStringLiteral("1,200"),
                         QStringLiteral("300"), QStringLiteral("1500"), QStringLiteral("0"),
                         QStringLiteral("2024-03-07"), QStringLiteral("AUT-77")};
}

} // namespace

TEST(ClaimLineItem, EncodesAllTwelveKeysAndReadsThemBack)
{
    const ClaimLineItem item = filledItem();
    const QJsonObject object = item.toJson();
    EXPECT_EQ(object.size(), 12);
    // The id is written in upper case without braces, unlike QUuid's own toString, which gives
    // lower case with braces.
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), QStringLiteral("6C0A5B2E-1F3D-4C8E-9A7B-2D4E6F8A0B1C"));
    EXPECT_EQ(object.value(QStringLiteral("itemDescription")).toString(), QStringLiteral("Consulta"));
    EXPECT_EQ(object.value(QStringLiteral("rowAuthorization")).toString(), QStringLiteral("AUT-77"));
    EXPECT_EQ(ClaimLineItem::fromJson(object), item);
}

TEST(ClaimLineItem, MissingOrNullCellsReadAsEmptyAndUnknownKeysAreIgnored)
{
    const ClaimLineItem onlyId =
        ClaimLineItem::fromJson(parse(R"({"id":"6c0a5b2e-1f3d-4c8e-9a7b-2d4e6f8a0b1c","rowAuthorization":null,"legacy":5})"));
    EXPECT_EQ(onlyId, (ClaimLineItem{filledItem().id, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
    const QJsonObject back = onlyId.toJson();
    EXPECT_EQ(back.size(), 12);
    // A cell that was null or missing on reading is written as an empty string, neither left out
    // nor null.
    EXPECT_EQ(back.value(QStringLiteral("notCovered")), QJsonValue(QString()));
}

TEST(ClaimLineItem, RefusesObjectsWithoutAReadableIdOrWithNonTextCells)
{
    // The last two objects have a readable id, so the number and the boolean alone cause the
    // refusal; such cells are not converted to text.
    for (const char *json : {R"({"code":"1"})", R"({"id":null})", R"({"id":42})", R"({"id":"not-a-uuid"})",
                             R"({"id":"6c0a5b2e-1f3d-4c8e-9a7b-2d4e6f8a0b1c","quantity":2})",
                             R"({"id":"6c0a5b2e-1f3d-4c8e-9a7b-2d4e6f8a0b1c","code":true})"})
        EXPECT_THROW(ClaimLineItem::fromJson(parse(json)), DecodingError) << json;
}

TEST(ClaimLineItem, ComparesEveryFieldIdIncluded)
{
    ClaimLineItem other = filledItem();
    // The same cells under another id make a different item.
    other.id = QUuid::createUuid();
    EXPECT_NE(other, filledItem());
    other = filledItem();
    other.rowDate = QStringLiteral("2024-03-08");
    EXPECT_NE(other, filledItem());
    EXPECT_EQ(qHash(filledItem(), 3), qHash(filledItem(), 3));
}
