/*
 * Follows a symbol from its name to its pixels. The table turns a name into the path of an icon in
 * the resources, and the provider recolours that icon's SVG, sets its stroke width and draws it at
 * the requested size.
 */
#include "UIKit/SymbolImageProvider.h"
#include "UIKit/SymbolTable.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace mivra {
namespace {

TEST(SymbolTableTest, EveryNameHasAnIconInTheResources)
{
    const QStringList names = SymbolTable::names();
    // With an empty list the loop would pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        const auto path = SymbolTable::resourcePath(name);
        // Ends the test on a missing path, because the next line dereferences it.
        ASSERT_TRUE(path.has_value()) << name.toStdString();
        EXPECT_TRUE(QFile::exists(*path)) << name.toStdString() << " " << path->toStdString();
    }
    EXPECT_EQ(SymbolTable::resourcePath(u"trash"), QStringLiteral(":/icons/outline/trash.svg"));
    EXPECT_EQ(SymbolTable::resourcePath(u"checkmark.circle.fill"), QStringLiteral(":/icons/filled/circle-check.svg"));
    EXPECT_EQ(SymbolTable::resourcePath(u"no.such.symbol"), std::nullopt);
}

TEST(SymbolImageProviderTest, RecoloursAndSetsTheStrokeFromTheWeight)
{
    const QByteArray svg = SymbolImageProvider::tintedSvg(QStringLiteral("trash"), QColor(0x12, 0x34, 0x56), QStringLiteral("bold"));
    EXPECT_FALSE(svg.contains("currentColor"));
    EXPECT_TRUE(svg.contains("stroke=\"#123456\""));
    EXPECT_TRUE(svg.contains("stroke-width=\"2.5\""));
    // The weight sets the width: regular 2, semibold 2.25, bold 2.5.
    EXPECT_TRUE(SymbolImageProvider::tintedSvg(QStringLiteral("trash"), Qt::red, QStringLiteral("semibold")).contains("stroke-width=\"2.25\""));
    EXPECT_TRUE(SymbolImageProvider::tintedSvg(QStringLiteral("trash"), Qt::red, QStringLiteral("regular")).contains("stroke-width=\"2\""));
}

TEST(SymbolImageProviderTest, DrawsAtTheRequestedPixelSizeInTheGivenColour)
{
    SymbolImageProvider provider;
    QSize size;
    // The colour is written without "#", which in a URL would start the fragment.
    const QImage image = provider.requestImage(QStringLiteral("circle.fill?color=1f6feb&weight=regular"), &size, QSize(40, 40));
    EXPECT_EQ(size, QSize(40, 40));
    ASSERT_EQ(image.size(), QSize(40, 40));
    // The centre lies inside the disc and the corner outside it, so one is coloured and the other
    // transparent.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(0x1f, 0x6f, 0xeb));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);

    // An unknown name still yields an image of the requested size, fully transparent.
    const QImage unknown = provider.requestImage(QStringLiteral("no.such.symbol?color=000000"), &size, QSize(16, 16));
    EXPECT_EQ(unknown.size(), QSize(16, 16));
    EXPECT_EQ(unknown.pixelColor(8, 8).alpha(), 0);
}

} // namespace
} // namespace mivra
