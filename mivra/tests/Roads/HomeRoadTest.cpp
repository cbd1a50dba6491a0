// The home screen in the real main window: the feed's notes read as lines of text beside the
// agenda rail, and nothing of the page runs over anything else, at the window's default and
// minimum sizes.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class HomeRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// The narrowest a note may be laid out: some two dozen characters of its 13 px text, so a note
// reads as lines of words rather than a column of a few letters.
constexpr qreal narrowestNote = 150;

// The feed row that shows `note`.
const QQuickItem *rowOf(const QQuickItem *note)
{
    const QQuickItem *row = note->parentItem();
    while (row && !row->property("proseState").isValid())
        row = row->parentItem();
    return row;
}

TEST_P(HomeRoadTest, NotesReadAsLinesBesideTheAgenda)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    // The notes, once their rows have read them.
    QList<QQuickItem *> notes;
    ASSERT_TRUE(road.waitUntil([&] {
        notes.clear();
        road.itemWhere([&](const QQuickItem *item) {
            if (item->objectName() == QStringLiteral("visitNote") && rowOf(item)
                && rowOf(item)->property("proseState").toString() == QStringLiteral("text"))
                notes.append(const_cast<QQuickItem *>(item));
            return false;
        });
        return notes.size() >= 3;
    })) << "the feed shows " << notes.size() << " notes";
    road.shoot(QStringLiteral("home"));

    for (const QQuickItem *note : notes)
        EXPECT_GE(note->width(), narrowestNote) << note->property("text").toString().left(40).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, HomeRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
