// Follow-ups in the real main window, as a doctor makes them from a patient's record: a reminder,
// a pregnancy and a custom timeline (saved as a template, then used again), each made from the
// header's pills; the reminder edited and dismissed, the pregnancy deleted, and the tracking
// history showing what is active and what has ended.
#include "RoadHarness.h"
#include "RoadScheme.h"
#include "RoadScrolling.h"

#include "TestSupport/FixturePractice.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class FollowUpLifecycleRoadTest : public ::testing::TestWithParam<Scheme>
{
};

class FollowUpTemplateRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// The history's card of a follow-up: its title or its note shows `text`.
QQuickItem *episodeCard(Road &road, const QString &text)
{
    QQuickItem *found = nullptr;
    road.waitUntil([&] {
        return (found = road.itemWhere([&](const QQuickItem *item) {
                    return item->property("canOpen").isValid()
                           && (item->property("title").toString() == text || item->property("note").toString() == text);
                })) != nullptr;
    });
    return found;
}

// The title a rail row (through the row it draws) or a history card shows.
QString titleOf(const QQuickItem *item)
{
    if (const auto *content = item->property("contentItem").value<QQuickItem *>())
        return content->property("title").toString();
    return item->property("title").toString();
}

// The shown item that names a follow-up by its title (a rail row, a history card).
QQuickItem *titled(Road &road, const QString &objectName, const QString &title)
{
    QQuickItem *found = nullptr;
    road.waitUntil([&] {
        return (found = road.itemWhere([&](const QQuickItem *item) {
                    return (objectName.isEmpty() || item->objectName() == objectName) && titleOf(item).contains(title);
                })) != nullptr;
    });
    return found;
}

// The rail's rows, as shown.
QList<QQuickItem *> railRows(Road &road)
{
    QList<QQuickItem *> rows;
    road.itemWhere([&](const QQuickItem *item) {
        if (item->objectName() == u"followUpRow")
            rows.append(const_cast<QQuickItem *>(item));
        return false;
    });
    return rows;
}

bool isGone(Road &road, const QString &objectName)
{
    return road.waitUntil([&] { return road.item(objectName) == nullptr; });
}

// Opens the new follow-up sheet with the header's pill and waits for `field`.
QQuickItem *openSheet(Road &road, const char *pill, const QString &field)
{
    // The pill itself: a rail row may show the same word.
    const QString label = Road::text("PatientHeader", pill);
    QQuickItem *button = nullptr;
    road.waitUntil([&] {
        return (button = road.itemWhere([&](const QQuickItem *item) {
                    return item->property("text").toString() == label
                           && item->metaObject()->indexOfSignal("clicked()") >= 0;
                })) != nullptr;
    });
    if (!button)
        return nullptr;
    road.click(button);
    return road.waitForItem(field);
}

void create(Road &road)
{
    QQuickItem *button = road.waitForItem(QStringLiteral("createButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return button->isEnabled(); })) << "Create stays disabled";
    road.click(button);
    ASSERT_TRUE(isGone(road, QStringLiteral("createButton"))) << "the sheet stays open after Create";
}

void replaceText(Road &road, QQuickItem *field, const QString &text)
{
    road.click(field);
    road.key(Qt::Key_A, Qt::ControlModifier);
    road.type(text);
}

TEST_P(FollowUpLifecycleRoadTest, EachKindMadeEditedEndedAndDeletedFromTheRecord)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));

    // A reminder, typed in.
    QQuickItem *reason = openSheet(road, "Reminder", QStringLiteral("reminderReason"));
    ASSERT_NE(reason, nullptr);
    road.click(reason);
    road.type(QStringLiteral("Llamar con resultados"));
    road.shoot(QStringLiteral("followup-new-reminder"));
    create(road);
    QQuickItem *reminderRow = titled(road, QStringLiteral("followUpRow"), QStringLiteral("Llamar con resultados"));
    ASSERT_NE(reminderRow, nullptr) << "the reminder never reached the record's rail";

    // A pregnancy dated by the last period, picked in the date popover.
    ASSERT_NE(openSheet(road, "Pregnancy", QStringLiteral("tab_pregnancy")), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("Mivra", "Choose Date")));
    ASSERT_NE(road.waitForSurface(Road::text("Mivra", "Save")), nullptr) << "the date popover never opened";
    road.shoot(QStringLiteral("followup-new-pregnancy-date"));
    ASSERT_TRUE(road.clickText(Road::text("Mivra", "Save")));
    road.shoot(QStringLiteral("followup-new-pregnancy"));
    create(road);

    // A custom timeline, kept as a template too.
    QQuickItem *name = openSheet(road, "Custom", QStringLiteral("customName"));
    ASSERT_NE(name, nullptr);
    road.click(name);
    road.type(QStringLiteral("Control posparto"));
    scrollIntoSight(road, road.waitForItem(QStringLiteral("saveAsTemplate")));
    road.click(road.waitForItem(QStringLiteral("saveAsTemplate")));
    road.shoot(QStringLiteral("followup-new-custom"));
    create(road);
    ASSERT_TRUE(road.waitUntil([&] { return railRows(road).size() == 3; })) << "the custom timeline never reached the rail";

    QString pregnancyTitle;
    for (QQuickItem *row : railRows(road)) {
        const auto *content = row->property("contentItem").value<QQuickItem *>();
        if (content->property("symbol").toString() == u"waveform.path.ecg")
            pregnancyTitle = content->property("title").toString();
    }
    ASSERT_FALSE(pregnancyTitle.isEmpty()) << "no pregnancy in the rail";
    road.shoot(QStringLiteral("followup-rail"));

    // The reminder edited in its detail and saved.
    road.click(titled(road, QStringLiteral("followUpRow"), QStringLiteral("Llamar con resultados")));
    QQuickItem *note = road.waitForItem(QStringLiteral("reminderNote"));
    ASSERT_NE(note, nullptr) << "the reminder's detail never opened";
    road.shoot(QStringLiteral("followup-reminder-detail"));
    replaceText(road, note, QStringLiteral("Llamar por la tiroides"));
    road.click(road.waitForItem(QStringLiteral("reminderSave")));
    ASSERT_TRUE(isGone(road, QStringLiteral("reminderNote")));
    ASSERT_NE(titled(road, QStringLiteral("followUpRow"), QStringLiteral("Llamar por la tiroides")), nullptr)
        << "the edited reminder is not what the rail shows";

    // The history: the reminder dismissed from its detail there moves to the ended episodes.
    road.click(road.waitForItem(QStringLiteral("historyLink")));
    ASSERT_NE(road.waitForItem(QStringLiteral("historyBack")), nullptr) << "the tracking history never opened";
    road.shoot(QStringLiteral("followup-history"));
    road.click(episodeCard(road, QStringLiteral("Llamar por la tiroides")));
    ASSERT_NE(road.waitForItem(QStringLiteral("detailDelete")), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("Mivra", "Dismiss Reminder")));
    ASSERT_TRUE(isGone(road, QStringLiteral("detailDelete"))) << "the detail stays open after Dismiss Reminder";
    ASSERT_TRUE(road.waitUntil([&] { return road.itemWithText(Road::text("TrackingHistoryView", "No completed episodes yet.")) == nullptr; }))
        << "the dismissed reminder never reached the history";

    // The pregnancy deleted from its detail, after the confirmation.
    ASSERT_NE(road.waitForItem(QStringLiteral("activeBadge")), nullptr);
    road.click(episodeCard(road, pregnancyTitle));
    road.click(road.waitForItem(QStringLiteral("detailDelete")));
    QObject *alert = road.waitForSurface(Road::text("Mivra", "Delete"));
    ASSERT_NE(alert, nullptr) << "no confirmation before deleting";
    road.shoot(QStringLiteral("followup-delete-confirmation"));
    ASSERT_TRUE(road.clickText(Road::text("Mivra", "Delete")));
    ASSERT_TRUE(isGone(road, QStringLiteral("detailDelete")));
    EXPECT_TRUE(road.waitUntil([&] {
        return road.itemWhere([&](const QQuickItem *item) {
                   return item->property("canOpen").isValid() && item->property("title").toString() == pregnancyTitle;
               }) == nullptr;
    })) << "the deleted follow-up is still listed";
    road.shoot(QStringLiteral("followup-history-after"));
}

// A custom timeline started from the template the last one was saved as: the picker fills the
// sheet's name and milestones.
TEST_P(FollowUpTemplateRoadTest, CustomTimelineStartedFromASavedTemplate)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    QQuickItem *name = openSheet(road, "Custom", QStringLiteral("customName"));
    ASSERT_NE(name, nullptr);
    road.click(name);
    road.type(QStringLiteral("Control posparto"));
    scrollIntoSight(road, road.waitForItem(QStringLiteral("saveAsTemplate")));
    road.click(road.waitForItem(QStringLiteral("saveAsTemplate")));
    create(road);

    ASSERT_NE(openSheet(road, "Custom", QStringLiteral("templateButton")), nullptr);
    road.click(road.item(QStringLiteral("templateButton")));
    ASSERT_NE(road.waitForSurface(Road::text("TemplatePicker", "Saved templates")), nullptr);
    road.shoot(QStringLiteral("followup-template-picker"));
    ASSERT_TRUE(road.clickText(QStringLiteral("Control posparto")));
    QQuickItem *filled = road.waitForItem(QStringLiteral("customName"));
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(road.waitUntil([&] { return filled->property("text").toString() == u"Control posparto"; }))
        << "the template never filled the name: " << filled->property("text").toString().toStdString();
    create(road);
    EXPECT_TRUE(road.waitUntil([&] { return railRows(road).size() == 2; })) << "the templated timeline never reached the rail";
}

INSTANTIATE_TEST_SUITE_P(Schemes, FollowUpLifecycleRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);
INSTANTIATE_TEST_SUITE_P(Schemes, FollowUpTemplateRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
