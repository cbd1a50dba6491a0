/*
 * Fills a test practice with visits, attachments and invoices, opens the attachment screens over
 * it in a real window, and checks what the models and the built QML items show. Where a test needs
 * stored data, it is written through the fixture's editor or repositories and settled before the
 * window opens; the test then polls until models, cards and pictures have caught up. The
 * parameterized tests run in English and Spanish, light and dark, and end with a check that QML
 * gave no warning. The two plain tests drive a window with drag events and with keys. Throughout,
 * the data and view models are built before the window and outlive it.
 */
#include "AttachmentsFixture.h"

#include "Attachments/AttachmentThumbnail.h"
#include "Attachments/VisitAttachmentsModel.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "PatientDetail/PatientDetailScreens.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include <QAccessible>
#include <QDir>
#include <QMimeData>
#include <QQuickItem>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

// A statically linked QML module is registered through its plugin import; without these lines the
// engine could not resolve the types behind the qrc URLs used below. The macro declares symbols
// that must live at global scope, so it stays outside the namespaces.
Q_IMPORT_QML_PLUGIN(Mivra_AttachmentsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_PatientDetailPlugin)

namespace mivra {
namespace {

// The built file cards under an item (views own their delegates visually only).
int builtCards(QQuickItem *item)
{
    // The item itself is counted before its children, so a root that is a card counts too.
    // isVisible() is the effective visibility: a card inside a hidden parent adds nothing.
    int built = item->objectName() == QLatin1String("fileCard") && item->isVisible() ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        built += builtCards(child);
    return built;
}

// One language and appearance in which the parameterized tests run. The suffix names both the test
// case and its screenshots, so it must differ between entries.
struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

// The visit's file grid with each kind of card and the storage browser over the fixture
// practice, without a QML warning, written to the screenshots folder for a person to look at.
class AttachmentScreensTest : public ::testing::TestWithParam<Scheme>
{
protected:
    // Declared first and so destroyed last: the view models and the window below use its services
    // and repositories until they are gone.
    test::AttachmentsFixture fixture;
    // The patient detail screens and their attachment screens of the visit editor test; the
    // window goes before them.
    std::unique_ptr<PatientDetailScreens> detail;
    // Made on the editor that detail owns, so it has to be declared after detail and is destroyed
    // before it. Both stay empty except in the visit editor test.
    std::unique_ptr<AttachmentScreens> editorAttachments;
    test::ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    // Attached to the engine while the test object is being built, before a test can load QML, so
    // warnings from the first load are caught as well.
    test::QmlWarningCatcher catcher{&harness.engine()};

    // Runs after the test body, even when an ASSERT has ended it early, and while the window still
    // exists. A screen that looks right but logged a binding error therefore still fails its test.
    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    // Opens a component of the attachments module by its bare name: "AttachmentListView" becomes
    // qrc:/Mivra/Attachments/AttachmentListView.qml. The properties fill what the component needs
    // from outside, and callers check the result for null before they touch its root object.
    QQuickView *show(const char *qml, QSize size, const QVariantMap &properties)
    {
        return harness.show(QUrl(QStringLiteral("qrc:/Mivra/Attachments/%1.qml").arg(QLatin1String(qml))), size,
                            properties);
    }

    // Every card of the grid is built (cards are built a few at a time between frames).
    void waitForCards(QQuickView *view, int count)
    {
        // Asks for the exact number, so a surplus card runs into the timeout just as a missing one
        // does. The ASSERT leaves this helper and not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(test::waitUntil([&] { return builtCards(view->rootObject()) == count; }));
    }

    // Adds the scheme's suffix to the name, so "attachments-grid" in the first scheme is saved as
    // "attachments-grid-en-light" and the four runs don't overwrite one another. The path is
    // printed for whoever wants to open the picture.
    void shoot(const char *name)
    {
        const QString path = harness.saveScreenshot(QStringLiteral("%1-%2").arg(QLatin1String(name),
                                                                             QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }

    // Every kind of card on María's first visit: a photo, a PDF, a spreadsheet, a text file, the
    // fixture's photo row whose file is missing, and linked invoices filed and waiting.
    void fillFirstVisit()
    {
        // The visit is loaded and settled before its attachments are asked for, and those before
        // files are added, so that each step finds the editor's earlier work finished.
        const Visit &visit = fixture.firstVisit();
        fixture.editor->loadVisit(visit, fixture.practice.maria);
        fixture.settle();
        fixture.editor->loadAttachments(visit.id);
        fixture.settle();
        const QStringList files{
            fixture.original(QStringLiteral("Lesión en antebrazo.jpg"), test::photoBytes({1600, 1200}, "JPG")),
            fixture.original(QStringLiteral("Informe de laboratorio.pdf"), test::pdfBytes()),
            fixture.original(QStringLiteral("Glucemias.xlsx"), QByteArray("PK\x03\x04 not really a workbook")),
            fixture.original(QStringLiteral("Indicaciones.txt"), QByteArray("Reposo relativo.")),
        };
        for (const QString &file : files)
            fixture.editor->addAttachment(visit.id, file, VisitAttachmentKind::general);
        fixture.settle();
        // A copy of the fixture's invoice keeps every field that isn't set below. The new id makes
        // it a second invoice next to the first instead of an update of it.
        InsuranceInvoice waiting = fixture.practice.invoice;
        waiting.id = QUuid::createUuid();
        waiting.status = InsuranceInvoiceStatus::needsReview;
        // The picture is really stored and the row takes the relative path that the store returns,
        // so this invoice has a file behind it to draw a thumbnail from.
        waiting.storagePath = fixture.files->storeInsuranceInvoice(
                                            fixture.original(QStringLiteral("factura.jpg"),
                                                             test::photoBytes({900, 1400}, "JPG")))
                                  .relativePath;
        waiting.contentType = QStringLiteral("public.jpeg");
        // One minute earlier than the invoice it was copied from, so the two don't share the same
        // time.
        waiting.attachedAt = waiting.attachedAt.addSecs(-60);
        fixture.invoices->save(waiting, true, false);
    }
};

TEST_P(AttachmentScreensTest, GridWithEveryKindOfCard)
{
    // Has to come before show(), since the grid is opened on what the visit holds by then.
    fillFirstVisit();
    QQuickView *view = show("AttachmentListView", {620, 380},
                            {{QStringLiteral("screens"), QVariant::fromValue(fixture.screens.get())},
                             {QStringLiteral("visitId"), fixture.firstVisit().id.toString(QUuid::WithoutBraces)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *model = view->rootObject()->property("model").value<VisitAttachmentsModel *>();
    ASSERT_NE(model, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // Seven is the four files added, the fixture's own photo row and the two invoices. The model
    // is waited for first and the cards after it, because the view builds cards from the model's
    // rows over several frames.
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 7; })) << model->count();
    waitForCards(view, 7);
    ThumbnailLoader &loader = *fixture.screens->thumbnails();
    // Waits until no picture is pending, not until every picture is ready: one that cannot be
    // made, such as that of the missing file, must not hold the test until the timeout. The
    // unknown state counts as pending, or the wait could end before a picture had been asked for.
    // Items that show no thumbnail are passed over.
    ASSERT_TRUE(test::waitUntil([&] {
        return std::none_of(model->items().begin(), model->items().end(), [&](const VisitFileItem &item) {
            return item.showsThumbnail() && (loader.state(item.thumbnailKey()) == ThumbnailLoader::State::loading
                                             || loader.state(item.thumbnailKey()) == ThumbnailLoader::State::unknown);
        });
    }));
    shoot("attachments-grid");
}

TEST_P(AttachmentScreensTest, EmptyVisitShowsTheDropZone)
{
    // The newest visit starts without files in the fixture, which the drop test below also relies
    // on when it expects a count of zero.
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    fixture.editor->loadVisit(visit, fixture.practice.maria);
    fixture.settle();
    QQuickView *view = show("AttachmentListView", {620, 120},
                            {{QStringLiteral("screens"), QVariant::fromValue(fixture.screens.get())},
                             {QStringLiteral("visitId"), visit.id.toString(QUuid::WithoutBraces)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // The drop zone is looked up by object name, so the check holds in both languages whatever
    // text it shows.
    EXPECT_TRUE(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("dropZone"))->isVisible());
    shoot("attachments-empty");
}

TEST_P(AttachmentScreensTest, StorageBrowser)
{
    fillFirstVisit();
    QQuickView *view = show("AttachmentBrowserView", {760, 520},
                            {{QStringLiteral("browser"), QVariant::fromValue(fixture.screens->makeBrowser(nullptr))}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *browser = view->rootObject()->property("browser").value<AttachmentBrowserViewModel *>();
    // Both conditions are needed: a count read during loading may still change, and an idle
    // browser may not have its rows yet. Five is expected here where the visit's grid shows seven
    // items for the same data.
    ASSERT_TRUE(test::waitUntil([&] { return !browser->isLoading() && browser->count() == 5; })) << browser->count();
    shoot("attachment-storage");
    // None of the file names added by fillFirstVisit contains this text, so the second picture
    // shows the browser after a search that they don't match.
    browser->setNameFilter(QStringLiteral("zzz"));
    shoot("attachment-storage-no-results");
    // The browser was made with a null argument in place of an owner, so the test disposes of it.
    // deleteLater leaves the deletion to the event loop, because the open view still holds the
    // pointer at this moment.
    browser->deleteLater();
}

QQuickItem *shownItemNamed(QQuickItem *item, const QString &name)
{
    // Searches depth first and returns the first visible match, or null when there is none. A
    // hidden item with the same name is skipped, so the caller gets one that can be clicked.
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = shownItemNamed(child, name))
            return found;
    }
    return nullptr;
}

// With a screen reader listening, the sort choices are page tabs, the chosen one checked, whether
// chosen with a click or by the model.
TEST_P(AttachmentScreensTest, TheSortChoicesArePageTabsForAScreenReader)
{
    // Switched on before the view exists, so the items are created with accessibility already
    // active.
    QAccessible::setActive(true);
    // The flag belongs to the whole process. The guard resets it when an ASSERT leaves the test
    // early too, so the tests that follow don't run with it on.
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    fillFirstVisit();
    QQuickView *view = show("AttachmentBrowserView", {760, 520},
                            {{QStringLiteral("browser"), QVariant::fromValue(fixture.screens->makeBrowser(nullptr))}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *browser = view->rootObject()->property("browser").value<AttachmentBrowserViewModel *>();
    ASSERT_TRUE(test::waitUntil([&] { return !browser->isLoading() && browser->count() == 5; }));
    // Checks both choices against the chosen one: with "size" chosen, sort_size must be checked
    // and sort_date must not. Testing the chosen tab alone would let two checked tabs pass. The
    // items are looked up anew at every call, so no pointer is kept across a change of order.
    const auto expectChosen = [&](const QString &chosen) {
        for (const QString &order : {QStringLiteral("size"), QStringLiteral("date")}) {
            QQuickItem *choice = shownItemNamed(view->contentItem(), QStringLiteral("sort_") + order);
            ASSERT_NE(choice, nullptr) << order.toStdString();
            QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(choice);
            ASSERT_NE(announced, nullptr);
            EXPECT_EQ(announced->role(), QAccessible::PageTab) << order.toStdString();
            // The announced name is compared with the visible label and not with a fixed word, so
            // the same line serves English and Spanish.
            EXPECT_EQ(announced->text(QAccessible::Name), choice->property("text").toString());
            EXPECT_EQ(bool(announced->state().checked), order == chosen)
                << order.toStdString() << " with " << chosen.toStdString() << " chosen";
        }
    };
    // Before any input, the browser sorts by size.
    expectChosen(QStringLiteral("size"));
    QQuickItem *byDate = shownItemNamed(view->contentItem(), QStringLiteral("sort_date"));
    ASSERT_NE(byDate, nullptr);
    // The click position is the middle of the choice, turned from the item's own coordinates into
    // those of the window that receives the event.
    QTest::mouseClick(view, Qt::LeftButton, {}, byDate->mapToScene({byDate->width() / 2, byDate->height() / 2}).toPoint());
    EXPECT_EQ(browser->sortOrderName(), QStringLiteral("date"));
    expectChosen(QStringLiteral("date"));
    // The opposite direction, from model to view, tested after a click on purpose: if the click
    // had assigned the tab's checked state and so replaced its binding, the date tab would stay
    // checked here.
    browser->setSortOrderName(QStringLiteral("size"));
    expectChosen(QStringLiteral("size"));
    browser->deleteLater();
}

// A patient's name is shown as typed, whatever characters it holds: the row's styled line must
// not read it as markup.
TEST_P(AttachmentScreensTest, PatientNamesAreNeverReadAsMarkup)
{
    // Holds an entity, a bare ampersand and a pair of tags. Read as markup it would show as "Ana
    // <Díaz> & Hijos", which differs from what was typed, so a missing escape can't go unnoticed.
    const QString name = QStringLiteral("Ana &lt;Díaz> & <b>Hijos</b>");
    QQuickView *view = show("AttachmentBrowserRow", {600, 60},
                            {{QStringLiteral("fileName"), QStringLiteral("a.png")},
                             {QStringLiteral("patientName"), name},
                             {QStringLiteral("visitDate"), QStringLiteral("3 Dec 2026")},
                             {QStringLiteral("isInternal"), false},
                             {QStringLiteral("sizeText"), QStringLiteral("1 KB")},
                             {QStringLiteral("sizeTone"), QStringLiteral("normal")},
                             {QStringLiteral("symbol"), QStringLiteral("photo")},
                             {QStringLiteral("symbolColor"), QStringLiteral("blue")},
                             {QStringLiteral("knownType"), true},
                             {QStringLiteral("kindName"), QStringLiteral("Image")}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *line = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("patientLine"));
    ASSERT_NE(line, nullptr);
    // What the styled line shows, read the way rich text reads it.
    QTextDocument shown;
    // Parsing the line as HTML and taking the plain text back undoes exactly one level of
    // escaping. A properly escaped name comes back character for character, while one that is
    // unescaped, or escaped twice, does not match. What follows the date is left unchecked.
    shown.setHtml(line->property("text").toString());
    EXPECT_TRUE(shown.toPlainText().startsWith(name + QStringLiteral(" · 3 Dec 2026"))) << shown.toPlainText().toStdString();
}

// The visit editor places the grid of the edited visit, made by the window's attachment screens.
TEST_P(AttachmentScreensTest, VisitEditorShowsTheGrid)
{
    // Writes through the fixture's editor, while the screen below works with the editor inside
    // detail. The seven items must therefore reach the screen through the shared services, not
    // through state left in one view model.
    fillFirstVisit();
    PatientDetailScreens::Sources sources;
    sources.editor = fixture.editorServices;
    sources.invoices = fixture.invoices;
    sources.profiles = std::make_shared<ProviderProfileRepositorySQLite>(fixture.practice.pool());
    EditorViewModel::Options options;
    // The clock stands still at the fixture's time, so what the editor derives from the current
    // time doesn't depend on the day of the run.
    options.clock = [now = fixture.practice.now()] { return now; };
    options.timerDrive = DueTimer::Drive::manual;
    detail = std::make_unique<PatientDetailScreens>(sources, EventBus::shared(), options);
    // Takes a reference to detail's editor, so detail must exist first and must not be replaced
    // while this object lives.
    editorAttachments = std::make_unique<AttachmentScreens>(fixture.screenServices, *detail->editor());
    detail->editor()->loadPatient(fixture.practice.maria);
    // The patient has to be loaded before a visit of that patient is opened; the second wait also
    // asks the visit editor itself whether it is ready.
    ASSERT_TRUE(test::waitUntil([&] { return !detail->editor()->isBusy(); }));
    detail->visitEditor()->open(fixture.practice.maria, fixture.firstVisit());
    ASSERT_TRUE(test::waitUntil([&] { return !detail->editor()->isBusy() && detail->visitEditor()->ready(); }));
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/PatientDetail/VisitEditorScreen.qml")), {1100, 900},
                                    {{QStringLiteral("screens"), QVariant::fromValue(detail.get())},
                                     {QStringLiteral("attachments"), QVariant::fromValue(editorAttachments.get())}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QQuickItem *header = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // Looked up again at every poll, because the header may not exist yet when polling starts.
        // Matching the "(7)" at the end leaves the translated title out of the comparison.
        header = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("attachmentsHeader"));
        return header && header->property("text").toString().endsWith(QStringLiteral("(7)"));
    }));
    // The header can show the count while the editor is still working, so the test waits for it to
    // be idle before it counts cards and takes the picture.
    ASSERT_TRUE(test::waitUntil([&] { return !detail->editor()->isBusy(); }));
    waitForCards(view, 7);
    shoot("visit-editor-attachments");
}

// The rail cards beside María's record: a pregnancy, a reminder due in five days, an overdue one,
// a custom timeline; her recordings and claims.
TEST_P(AttachmentScreensTest, PatientRailCards)
{
    // The registry is shared by the process and this test runs once per scheme, so registering the
    // same providers again has to be harmless.
    ClinicalTimelineProviderRegistry::shared().registerDefaultProviders();
    ClinicalTimelineRepositorySQLite timelines(fixture.practice.pool());
    const QDateTime now = fixture.practice.now();
    // Saves one timeline for María straight through the repository, with the reference time
    // standing for creation and update as well. An empty target means that no due date is given.
    const auto add = [&](const char *type, QDateTime reference, std::optional<QDateTime> target,
                         std::optional<QString> note, std::optional<ReminderCategory> category) {
        ClinicalTimeline timeline;
        timeline.id = QUuid::createUuid();
        timeline.patientId = fixture.practice.maria.id;
        timeline.type = QString::fromLatin1(type);
        timeline.referenceDate = reference;
        timeline.targetDate = target;
        timeline.note = note;
        timeline.reminderCategory = category;
        timeline.createdAt = reference;
        timeline.updatedAt = reference;
        timelines.save(timeline, false);
    };
    // 150 days back is 21 weeks and 3 days. All dates are counted from the fixture's time, so the
    // cards read the same on any day.
    add("pregnancy_lmp", now.addDays(-150), std::nullopt, std::nullopt, std::nullopt);
    add("follow_up", now.addDays(-2), now.addDays(5), QStringLiteral("Revisar hemograma"), ReminderCategory::results);
    add("follow_up", now.addDays(-9), now.addDays(-1), QStringLiteral("Llamar por presión arterial"),
        ReminderCategory::call);
    add("custom", now.addDays(-30), now.addDays(60), QStringLiteral("Control de tiroides"), std::nullopt);
    // Comes after the timelines are saved, so that loading the patient can find them, and before
    // the rail is made.
    fixture.editor->loadPatient(fixture.practice.maria);
    fixture.settle();
    auto *rail = fixture.screens->makePatientRail(fixture.screens.get()); // outlives the window
    // The number of claims is handed in from outside; it isn't worked out from the invoices here.
    rail->setClaimCount(3);
    // One row for each timeline added above: the pregnancy, the two reminders and the custom one.
    // The claim count adds no row.
    ASSERT_EQ(rail->rowCount(), 4);

    // The three cards are placed together on a small page written for this test. The file is
    // removed when this object goes out of scope, so it must live until the view has loaded it.
    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/rail-XXXXXX.qml"));
    ASSERT_TRUE(page.open());
    page.write("import QtQuick\nimport QtQuick.Layouts\nimport Mivra.UI\nimport Mivra.Attachments\n"
               "Rectangle {\n  id: root\n  required property PatientRailModel rail\n  color: Theme.windowBackground\n"
               "  ColumnLayout {\n    x: 16; y: 16; width: 300; spacing: 12\n"
               "    FollowUpsRailCard { Layout.fillWidth: true; rail: root.rail }\n"
               "    RecordingsRailCard { Layout.fillWidth: true; rail: root.rail }\n"
               "    InsuranceClaimsRailCard { Layout.fillWidth: true; rail: root.rail }\n  }\n}\n");
    // Closing writes out the buffered text, so the engine reads the whole page; the file itself
    // stays on disk.
    page.close();
    // The width is the column's 300 plus its offset of 16 on the left and the same again on the
    // right: 332.
    QQuickView *view = harness.show(QUrl::fromLocalFile(page.fileName()), {332, 560},
                                    {{QStringLiteral("rail"), QVariant::fromValue(rail)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    shoot("patient-rail-cards");
}

// Runs each parameterized test four times, once per scheme. The case names come from the suffix,
// so a failure tells the language and the appearance.
INSTANTIATE_TEST_SUITE_P(Schemes, AttachmentScreensTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "en-light"}, Scheme{"en", Theme::Dark, "en-dark"},
                                           Scheme{"es", Theme::Light, "es-light"}, Scheme{"es", Theme::Dark, "es-dark"}),
                         test::caseNamedBy(&Scheme::suffix));

// The thumbnails under an item that show a picture.
int shownPictures(QQuickItem *item)
{
    // The cast gives null for items of other types. A thumbnail counts when it is visible and its
    // status is "ready", so one that is still loading or has failed adds nothing.
    const auto *thumbnail = qobject_cast<AttachmentThumbnail *>(item);
    int shown = thumbnail && thumbnail->isVisible() && thumbnail->status() == QLatin1String("ready") ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        shown += shownPictures(child);
    return shown;
}

// Files dragged from the file manager onto the drop zone, as the window receives them: they are
// stored sealed and shown with their pictures, the drop is answered as a copy even when the file
// manager proposes a move, and the originals stay where they were with their bytes. A drop that
// brings no file is refused with a message.
TEST(AttachmentDropTest, DroppedFilesAreCopiedNeverMoved)
{
    // Declared before the harness for the same reason as in the class above: locals are destroyed
    // in reverse, so the window goes before the data it shows.
    test::AttachmentsFixture fixture;
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    fixture.editor->loadVisit(visit, fixture.practice.maria);
    fixture.settle();
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Attachments/AttachmentListView.qml")), {620, 300},
                                    {{QStringLiteral("screens"), QVariant::fromValue(fixture.screens.get())},
                                     {QStringLiteral("visitId"), visit.id.toString(QUuid::WithoutBraces)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *model = view->rootObject()->property("model").value<VisitAttachmentsModel *>();
    ASSERT_NE(model, nullptr);

    QStringList originals{
        fixture.original(QStringLiteral("Lesión.jpg"), test::photoBytes({1600, 1200}, "JPG")),
        fixture.original(QStringLiteral("Informe.pdf"), test::pdfBytes()),
    };
    // The fixture may have no HEIC file to give, and then the test goes on with two files. Later
    // checks compare with originals.size() and not with a fixed number.
    if (const std::optional<QString> heic = fixture.heicOriginal(QStringLiteral("IMG_0042.HEIC")))
        originals.append(*heic);
    // The bytes are read before the drop, because afterwards they are the only proof that an
    // original was left unchanged.
    QList<QByteArray> bytes;
    QList<QUrl> urls;
    for (const QString &original : std::as_const(originals)) {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes.append(file.readAll());
        urls.append(QUrl::fromLocalFile(original));
    }
    QMimeData drag;
    drag.setUrls(urls);
    auto *zone = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("dropZone"));
    ASSERT_NE(zone, nullptr);
    const QPoint at = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
    // Both actions are offered, so answering with a copy is a choice the window makes and not the
    // only one it has.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;

    // A source that lets go before the files are read: the drag showed files, the drop brings
    // none. The drop is refused and the doctor told, instead of a drop that looks done.
    {
        // The enter event has to come before the drop: Qt Quick hands a drop to the item that
        // accepted the drag when it entered.
        QDragEnterEvent enter(at, offered, &drag, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QMimeData gone;
        gone.setData(QStringLiteral("text/uri-list"), {}); // the kind announced, no file read
        QDropEvent drop(at, offered, &gone, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_FALSE(model->errorMessage().isEmpty());
        EXPECT_EQ(model->count(), 0);
        // Clears the message, so the accepted drop below doesn't start with the error of the
        // refused one.
        model->clearError();
    }

    // The refused drop ended the first drag, so this one enters anew. Enter, move and drop each
    // propose a move, so that the copy in the answer can't come from the source's own proposal.
    QDragEnterEvent enter(at, offered, &drag, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, offered, &drag, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(view, &move);
    QDropEvent drop(at, offered, &drag, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The source acts on the returned action: after a move it may delete its file, and after a
    // copy it keeps it.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the file manager must keep the original";

    fixture.settle();
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == int(originals.size()); })) << model->count();
    for (qsizetype i = 0; i < originals.size(); ++i) {
        // Opening the original at its old path shows that it is still there; comparing the bytes
        // shows that it wasn't altered.
        QFile file(originals[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << originals[i].toStdString();
        EXPECT_EQ(file.readAll(), bytes[i]) << originals[i].toStdString();
    }
    for (const VisitFileItem &item : model->items()) {
        // Looks at the file on disk and not at what the store would give back, since reading
        // through the store could hide whether the content was sealed.
        QFile stored(fixture.files->attachmentURL(item.storagePath()));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.read(4), QByteArray("MVE1")) << "stored sealed";
    }
    // One picture per dropped file, so the PDF must get one as well as the photos. This has its
    // own wait, because pictures may be ready later than the rows.
    EXPECT_TRUE(test::waitUntil([&] { return shownPictures(view->rootObject()) == int(originals.size()); }))
        << shownPictures(view->rootObject());
    // This test has no TearDown like that of the class above, so it checks the warnings itself as
    // its last step.
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// The grid worked with the keyboard alone: Tab reaches the cards, Delete asks first, Escape keeps
// the file.
TEST(AttachmentKeyboardTest, DeleteAsksFirstAndEscapeKeepsTheFile)
{
    test::AttachmentsFixture fixture;
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    fixture.editor->loadVisit(visit, fixture.practice.maria);
    fixture.settle();
    // One small text file is enough here: with a single card, the grid's current card can only be
    // this one.
    fixture.editor->addAttachment(visit.id, fixture.original(QStringLiteral("nota.txt"), "Control en 15 días"),
                                  VisitAttachmentKind::general);
    fixture.settle();
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Attachments/AttachmentListView.qml")), {500, 240},
                                    {{QStringLiteral("screens"), QVariant::fromValue(fixture.screens.get())},
                                     {QStringLiteral("visitId"), visit.id.toString(QUuid::WithoutBraces)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *model = view->rootObject()->property("model").value<VisitAttachmentsModel *>();
    ASSERT_NE(model, nullptr) << catcher.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 1; }));
    // The model can have its row before the card is built, and the keys below need the card on
    // screen.
    ASSERT_TRUE(test::waitUntil([&] { return builtCards(view->rootObject()) == 1; }));
    // Key events go to the item with focus in the active window, so the window asks to become
    // active before the first Tab.
    view->requestActivate();
    // The two header buttons, then the grid and its current card.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Tab);
    // Must open the question and not delete at once; the model's confirmingDelete tells that it
    // was asked.
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(test::waitUntil([&] { return model->confirmingDelete(); }));
    test::ScreenHarness::waitUntilSettled(*view); // the confirmation open, to take the Escape
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !model->confirmingDelete(); }));
    // Gives a deletion started by mistake the time to finish. Without it the count could still be
    // one simply because the work was pending.
    fixture.settle();
    EXPECT_EQ(model->count(), 1);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace mivra
