// The patient record in the real main window: each visit's card shows its whole title (type and
// number) and keeps all it shows inside it, beside the record's rail, at the window's default and
// minimum sizes.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "TestSupport/FixturePractice.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class PatientRecordRoadTest : public ::testing::TestWithParam<Scheme>
{
};

QQuickItem *descendant(QQuickItem *item, const QString &objectName)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = descendant(child, objectName))
            return found;
    }
    return nullptr;
}

TEST_P(PatientRecordRoadTest, VisitCardsShowTheirWholeTitleAndDate)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.clickText(road.practice().maria.name));

    QList<QQuickItem *> cards;
    const auto findCards = [&] {
        cards.clear();
        road.itemWhere([&](const QQuickItem *item) {
            if (item->property("notesPreview").isValid() && item->property("title").isValid())
                cards.append(const_cast<QQuickItem *>(item));
            return false;
        });
        return cards.size() == 3;
    };
    // The record has slid in once its cards rest inside the window.
    qreal lastX = -1;
    const auto cardsRest = [&] {
        if (!findCards())
            return false;
        const qreal x = cards.first()->mapToScene(QPointF(0, 0)).x();
        const bool rests = x == lastX && x >= 0 && x + cards.first()->width() <= road.window().width();
        lastX = x;
        return rests;
    };
    ASSERT_TRUE(road.waitUntil(cardsRest)) << "María's three visit cards; found " << cards.size();
    road.shoot(QStringLiteral("patient-record"));

    for (QQuickItem *card : cards) {
        const QString title = card->property("title").toString();
        QQuickItem *titleText = descendant(card, QStringLiteral("visitCardTitle"));
        ASSERT_NE(titleText, nullptr) << title.toStdString();
        EXPECT_EQ(titleText->property("text").toString(), title);
        EXPECT_FALSE(titleText->property("truncated").toBool()) << "shortened: " << title.toStdString();
        EXPECT_FALSE(titleText->property("lineCount").toInt() > 2) << "broken into pieces: " << title.toStdString();
    }
    // Nothing of a card (its date, its claim pill) runs past the card's edge.
    for (QQuickItem *card : cards) {
        const qreal cardRight = card->mapToScene(QPointF(card->width(), 0)).x();
        road.itemWhere([&](const QQuickItem *item) {
            if (card->isAncestorOf(item) && item->width() > 0) {
                const qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
                EXPECT_LE(right, cardRight + 1) << item->property("text").toString().toStdString() << " runs past the card "
                                                << card->property("title").toString().toStdString();
            }
            return false;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, PatientRecordRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
