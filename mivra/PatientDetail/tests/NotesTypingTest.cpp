/*
 * Drives the visit editor screen with simulated key presses and checks what ends up in the
 * database. Inside an inner block the test opens a new visit, types text with a bold word and a
 * bullet item, and waits for the automatic save. Once the screens are gone, it reads the visit
 * through a second database provider on the same path, so the result cannot come from the editor's
 * memory.
 */
#include "ScreenFixture.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/ListMarker.h"
#include "UIKit/RichTextController.h"
#include "Waiting.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// Sends one key click per character. Text must stay within Latin-1, because toLatin1() turns
// anything else into 0.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The doctor types formatted notes into the real editor and leaves them; after the save, the
// database is opened afresh and the notes are there with their formatting.
TEST(NotesTypingTest, TypedFormattedNotesSurviveARestartOfTheDatabase)
{
    test::FixturePractice practice;
    const QString databasePath = practice.pool()->path();
    // Declared outside the block because the id is needed after the screens that created the visit
    // are destroyed.
    QUuid visitId;
    {
        test::ScreenHarness harness;
        test::QmlWarningCatcher catcher(&harness.engine());
        EditorViewModel::Options options; // the system's clock and real timers
        PatientDetailScreens screens(test::screenSources(practice.pool()), EventBus::shared(), options);

        screens.editor()->loadPatient(practice.lucia);
        // Loading is asynchronous, so the patient has to be in view before a new visit is opened,
        // and the editor ready before its visit id is read.
        ASSERT_TRUE(test::waitUntil([&] { return screens.editor()->state().kind == EditorState::Kind::viewing; }));
        screens.visitEditor()->open(practice.lucia, std::nullopt); // a new visit
        ASSERT_TRUE(test::waitUntil([&] { return screens.visitEditor()->ready(); }));
        visitId = screens.editor()->state().visit->id;

        QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/PatientDetail/VisitEditorScreen.qml")), {1200, 800},
                                        {{QStringLiteral("screens"), QVariant::fromValue(&screens)}});
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        auto *editor = view->rootObject()->property("notesEditor").value<QQuickItem *>();
        ASSERT_NE(editor, nullptr);
        auto *textArea = editor->property("textArea").value<QQuickItem *>();
        auto *controller = editor->property("controller").value<RichTextController *>();
        ASSERT_TRUE(textArea && controller);
        textArea->forceActiveFocus();

        typeText(view, QStringLiteral("Dolor "));
        // With nothing selected, the shortcut switches bold on for the text typed next; the second
        // press switches it off, so only the middle word is bold.
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
        typeText(view, QStringLiteral("toracico"));
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
        typeText(view, QStringLiteral(" leve"));
        controller->insertBulletItem(); // the toolbar's list button
        typeText(view, QStringLiteral("reposo"));
        EXPECT_EQ(screens.editor()->saveStateValue(), EditorViewModel::SaveState::unsaved);

        // Real timers run here, so the test waits for the delayed save. Both conditions are
        // needed: the state must read saved and no work may still be in progress.
        ASSERT_TRUE(test::waitUntil([&] {
            return screens.editor()->saveStateValue() == EditorViewModel::SaveState::saved && !screens.editor()->isBusy();
        }));
        EXPECT_EQ(view->rootObject()->findChild<QObject *>(QStringLiteral("saveStatus"))->property("text").toString(),
                  QStringLiteral("Saves automatically"));
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }

    AppDatabaseProvider reopened(databasePath, false);
    // Aliasing an empty shared_ptr gives a pointer that owns nothing, so the pool is not deleted
    // here. The provider must outlive it, which the declaration order ensures.
    auto pool = std::shared_ptr<DatabasePool>(std::shared_ptr<void>(), &reopened.dbPool());
    const std::optional<Visit> stored = VisitRepositorySQLite(pool).fetch(visitId);
    ASSERT_TRUE(stored);
    const RichText &notes = stored->richNotes;
    EXPECT_EQ(notes.plainText(), QStringLiteral("Dolor toracico leve") + ListMarker::bullet() + QStringLiteral("reposo"))
        << notes.toJson().toStdString();
    const auto bold = std::find_if(notes.runs().cbegin(), notes.runs().cend(), [](const RichTextRun &run) { return run.bold; });
    ASSERT_NE(bold, notes.runs().cend());
    // Comparing the whole run also checks its edges: a bold space on either side would make the
    // text differ.
    EXPECT_EQ(bold->text, QStringLiteral("toracico"));
}

} // namespace
} // namespace mivra
