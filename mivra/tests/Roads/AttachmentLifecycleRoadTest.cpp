// Attachments in the real main window, as a doctor handles a visit's files: one added with the
// file picker, opened with a click and deleted from its card's menu, one dropped on the grid, and both kinds of
// stored file found again in the storage browser.
#include "MariaVisit.h"
#include "RoadHarness.h"
#include "RoadScheme.h"
#include "RoadScrolling.h"

#include "Shell/AppWindows.h"
#include "TestSupport/FixturePractice.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class AttachmentLifecycleRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// Stands in for the desktop: the files the application asks it to open.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    DesktopOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened.append(url.toLocalFile()); }
};

QList<QQuickItem *> shownCards(Road &road)
{
    QList<QQuickItem *> cards;
    road.itemWhere([&](const QQuickItem *item) {
        if (item->objectName() == u"fileCard")
            cards.append(const_cast<QQuickItem *>(item));
        return false;
    });
    return cards;
}

QQuickItem *cardTitled(Road &road, const QString &title)
{
    QQuickItem *found = nullptr;
    road.waitUntil([&] {
        return (found = road.itemWhere([&](const QQuickItem *item) {
                    return item->objectName() == u"fileCard" && item->property("title").toString() == title;
                })) != nullptr;
    });
    return found;
}

QString photo(const Road &road, const QString &name, QColor colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = road.home() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

void openCardMenu(Road &road, QQuickItem *card)
{
    ASSERT_NE(card, nullptr);
    const QPoint at = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    QTest::mouseClick(&road.window(), Qt::RightButton, Qt::NoModifier, at);
    road.checkSurfaces();
}

TEST_P(AttachmentLifecycleRoadTest, PickedOpenedDeletedDroppedAndBrowsed)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    DesktopOpener desktop;
    QQuickItem *grid = openMariasHeadacheVisit(road);
    ASSERT_NE(grid, nullptr);
    // The fixture's photo and its filed invoice.
    ASSERT_TRUE(road.waitUntil([&] { return shownCards(road).size() == 2; })) << shownCards(road).size();

    // Added with the picker: the doctor goes to the folder, picks the file and opens it.
    const QString picked = photo(road, QStringLiteral("radiografia.png"), QColor(200, 80, 40));
    road.click(road.waitForItem(QStringLiteral("addAttachmentButton")));
    QObject *dialog = road.waitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "the file picker never opened";
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(road.home()));
    ASSERT_TRUE(road.clickText(QStringLiteral("radiografia.png")));
    road.shoot(QStringLiteral("attachments-picker"));
    road.key(Qt::Key_Return);
    QQuickItem *card = cardTitled(road, QStringLiteral("radiografia"));
    ASSERT_NE(card, nullptr) << "the picked file never became a card";
    EXPECT_TRUE(road.waitUntil([&] { return shownCards(road).size() == 3; })) << shownCards(road).size();
    road.shoot(QStringLiteral("attachments-picked"));

    // Opened with a click: the desktop is handed a copy with the same bytes.
    scrollIntoSight(road, card);
    road.click(card);
    ASSERT_TRUE(road.waitUntil([&] { return !desktop.opened.isEmpty(); })) << "the file was never opened";
    QFile original(picked), opened(desktop.opened.constLast());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && opened.open(QIODevice::ReadOnly)) << desktop.opened.constLast().toStdString();
    EXPECT_EQ(opened.readAll(), original.readAll());

    // Deleted from its context menu after the confirmation.
    openCardMenu(road, cardTitled(road, QStringLiteral("radiografia")));
    ASSERT_NE(road.waitForSurface(Road::text("AttachmentListView", "Delete Attachment")), nullptr) << "no card menu";
    road.shoot(QStringLiteral("attachments-card-menu"));
    ASSERT_TRUE(road.clickText(Road::text("AttachmentListView", "Delete Attachment")));
    QQuickItem *confirm = road.waitForItem(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr) << "no confirmation before deleting";
    road.shoot(QStringLiteral("attachments-delete-confirmation"));
    road.click(confirm);
    EXPECT_TRUE(road.waitUntil([&] { return shownCards(road).size() == 2; })) << "the deleted card stays";

    // Dropped on the grid as a file manager drops it.
    road.dropFiles({photo(road, QStringLiteral("lesion.png"), QColor(40, 120, 200))}, grid);
    ASSERT_NE(cardTitled(road, QStringLiteral("lesion")), nullptr) << "the dropped file never became a card";
    road.shoot(QStringLiteral("attachments-dropped"));

    // The storage browser, from the File menu's route: the dropped file is there, the deleted one is not.
    road.windows().post(QStringLiteral("openAttachmentBrowser"));
    ASSERT_NE(road.waitForItem(QStringLiteral("attachmentList")), nullptr) << "the storage browser never opened";
    EXPECT_NE(road.waitForText(QStringLiteral("lesion.png")), nullptr);
    EXPECT_EQ(road.itemWithText(QStringLiteral("radiografia.png")), nullptr);
    road.shoot(QStringLiteral("attachments-storage"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, AttachmentLifecycleRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test

#include "AttachmentLifecycleRoadTest.moc"
