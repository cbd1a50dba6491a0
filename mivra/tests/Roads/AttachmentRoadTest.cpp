// Attachments in the real main window: a file dropped on a visit's grid, deleted from its card
// with the keyboard after the confirmation, a file stored meanwhile from elsewhere arriving in the
// open grid, and the storage browser from the File menu.
#include "MariaVisit.h"
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "Container/MivraContainer.h"
#include "Shell/AppWindows.h"
#include "Files/AttachmentService.h"
#include "TestSupport/FixturePractice.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class AttachmentRoadTest : public ::testing::TestWithParam<Scheme>
{
};

int shownCards(QQuickItem *item)
{
    if (!item->isVisible())
        return 0;
    int shown = item->objectName() == QLatin1String("fileCard") ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        shown += shownCards(child);
    return shown;
}

QString photo(const Road &road, const QString &name)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString path = road.home() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Scrolls the editor that holds `item` to its end, as the doctor does to reach the files.
void scrollToEnd(Road &road, QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable") && up->property("interactive").toBool()) {
            up->setProperty("contentY", std::max(0.0, up->property("contentHeight").toReal() - up->height()));
            break;
        }
    }
    road.waitUntil([] { return true; });
}

TEST_P(AttachmentRoadTest, DroppedDeletedAndStoredElsewhereInTheOpenGrid)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    QQuickItem *grid = openMariasHeadacheVisit(road);
    ASSERT_NE(grid, nullptr);
    QQuickItem *content = road.window().contentItem();
    ASSERT_TRUE(road.waitUntil([&] { return shownCards(content) == 2; })) << shownCards(content);

    scrollToEnd(road, grid);
    road.dropFiles({photo(road, QStringLiteral("lesion.png"))}, grid);
    ASSERT_TRUE(road.waitUntil([&] { return shownCards(content) == 3; })) << shownCards(content);
    road.shoot(QStringLiteral("attachments-dropped"));

    // The new card (after the fixture's photo), with the keyboard: Delete asks, the dialog deletes.
    QQuickItem *dropped = road.itemWhere([](const QQuickItem *item) {
        return item->objectName() == QLatin1String("fileCard") && item->property("title").toString() == u"lesion";
    });
    ASSERT_NE(dropped, nullptr);
    dropped->forceActiveFocus();
    road.key(Qt::Key_Delete);
    QQuickItem *confirm = road.waitForItem(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    road.shoot(QStringLiteral("attachments-delete"));
    road.click(confirm);
    ASSERT_TRUE(road.waitUntil([&] { return shownCards(content) == 2; })) << shownCards(content);

    // Stored for this visit elsewhere (another window, a synchronised device): it arrives here.
    const Visit &visit = road.practice().visitsNewestFirst.back();
    ASSERT_EQ(visit.patientId, road.practice().maria.id);
    road.container().attachmentService().resolve()->addAttachment(visit.id, photo(road, QStringLiteral("eco.png")), false,
                                                                   VisitAttachmentKind::general);
    EXPECT_TRUE(road.waitUntil([&] { return shownCards(content) == 3; })) << "a file stored elsewhere never arrived";

    // The storage browser lists every stored file.
    road.windows().post(QStringLiteral("openAttachmentBrowser"));
    ASSERT_NE(road.waitForItem(QStringLiteral("attachmentList")), nullptr);
    EXPECT_NE(road.waitForText(QStringLiteral("eco.png")), nullptr);
    road.shoot(QStringLiteral("attachment-storage"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, AttachmentRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
