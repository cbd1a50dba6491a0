/*
 * Drives the archive export, import and automatic backup view models through their QML screens,
 * with lambdas supplying the data and results. One parameterised test takes screenshots in four
 * pairs of language and appearance; the others press keys or open the file pickers, then read the
 * model's state back. Loads, exports and imports finish asynchronously, so the tests wait for a
 * state or a focus before the next step depends on it. A warning catcher is attached to the
 * harness's engine before a screen is shown, and must be empty at the end.
 */
#include "Archive/ArchiveExportViewModel.h"
#include "Archive/ArchiveImportViewModel.h"
#include "Archive/AutomaticBackupsViewModel.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <stdexcept>
#include <thread>

// Pulls the statically linked QML plugin into this binary, so that the module's types get
// registered. It stays outside the namespace because the macro declares a symbol that the plugin
// defines at global scope.
Q_IMPORT_QML_PLUGIN(Mivra_ArchivePlugin)

namespace mivra {
namespace {

// The services are fixed answers: the export lambda ignores path, scope, key and progress and
// returns the same summary whatever the sheet has chosen. A test that needs other behaviour
// replaces a member before it builds the model from them.
ArchiveExportViewModel::Services exportServices(bool exportMode)
{
    ArchiveExportViewModel::Services s;
    // A fixed moment: the name offered for the archive holds the minute, which may turn between
    // the picker's offer and the test's look.
    s.clock = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone()); };
    s.currentCode = [] {
        return QString(QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident"))
            .split(QLatin1Char(' '));
    };
    s.regenerateCode = s.currentCode;
    s.keyForCode = [](const QStringList &) { return QByteArray(32, 'k'); };
    if (exportMode)
        s.loadInventory = [] {
            // Only two groups are filled. The insurance groups keep their defaults and so count as
            // empty, which the keyboard test relies on when Tab goes from the first check box
            // straight to the recording audio.
            ArchiveExportInventory inventory;
            inventory.patientCount = 120;
            inventory.visitAttachments = {40, 52'000'000};
            inventory.recordingAudio = {3, 9'000'000};
            return inventory;
        };
    s.performExport = [](const QString &, const ArchiveExportScope &, const QByteArray &,
                         const ArchiveExportViewModel::Progress &) -> std::optional<ArchiveExportSummary> {
        ArchiveExportSummary summary;
        summary.patientsExported = 120;
        summary.visitsExported = 1'480;
        // Agrees with the rest of the summary: 39 exported and the one skipped file below make up
        // the 40 visit attachments of its inventory.
        summary.attachmentsExported = 39;
        summary.insuranceInvoicesExported = 12;
        summary.recordsSkipped = 2;
        ArchiveExportInventory inventory;
        inventory.patientCount = 120;
        inventory.visitAttachments = {40, std::nullopt};
        inventory.insuranceInvoices = {12, std::nullopt};
        inventory.insuranceReports = {4, std::nullopt};
        inventory.recordingAudio = {3, std::nullopt};
        // The summary has a scope of its own, full but for two groups, so the outcome screen has
        // content left out to show: 4 insurance reports and 3 recordings.
        ArchiveExportScope scope = ArchiveExportScope::full();
        scope.includeInsuranceReports = false;
        scope.includeRecordingAudio = false;
        summary.contentGroups = ArchiveContentSummary(inventory, scope);
        summary.attachmentsSkipped = {{QStringLiteral("eco.pdf"), QStringLiteral("María Gómez"), SkippedExportFile::Reason::missingOnDisk}};
        return summary;
    };
    return s;
}

// Must stay twelve plain ASCII words: codeKey counts them, and the keyboard test types them one
// character at a time through toLatin1.
const QString twelveWords = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident");

// Twelve words make a key; anything else is refused like a mistyped code.
QByteArray codeKey(const QString &typed)
{
    // Empty parts are skipped, so doubled or trailing spaces don't change the count. The "x" typed
    // in the failure case gives one part and throws.
    if (typed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() != 12)
        throw std::runtime_error("not an export code");
    return QByteArray(32, 'k');
}

// A result with something in several sections at once: two skipped patients, one skipped
// attachment, two omitted groups and a kept profile. The import lambdas return it without looking
// at the file or the key.
ArchiveImportSummary detailedImport()
{
    ArchiveImportSummary summary;
    summary.patientsImported = 118;
    summary.visitsImported = 800;
    summary.skippedPatients = {{QStringLiteral("María Gómez"), QStringLiteral("The patient record could not be read.")},
                               {QStringLiteral("José Peña"), QStringLiteral("The patient record could not be read.")}};
    summary.attachmentsSkipped = {QStringLiteral("eco-abdominal.pdf")};
    summary.chosenOmissions = {{ArchiveContentGroup::insuranceReports, 4, 1}, {ArchiveContentGroup::recordingAudio, 3, 0}};
    summary.providerProfile = ImportedProfileOutcome::keptCurrent;
    return summary;
}

// One run of the screenshot test. The suffix serves twice, in the test case's name and at the end
// of each screenshot's name, so it has to differ between cases.
struct ArchiveShot {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

class ArchiveScreensTest : public ::testing::TestWithParam<ArchiveShot>
{
protected:
    // Shows one QML file from the archive module with the given initial properties, saves a
    // picture and fails on a QML warning. The ASSERT inside returns from this helper only; the
    // calling test carries on with its next shot.
    void shoot(test::ScreenHarness &harness, const QString &qml, const QVariantMap &properties, const QString &name,
               const std::function<void()> &before = {})
    {
        // Made before the view, so that warnings given while the QML loads and its bindings first
        // run are caught too.
        test::QmlWarningCatcher catcher(&harness.engine());
        QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Archive/") + qml), QSize(560, 700), properties);
        ASSERT_NE(view, nullptr) << qml.toStdString();
        if (before)
            before();
        // For example, "archive-backups" in the Spanish dark case is saved under the name
        // "archive-backups-dark-es".
        const QString path = harness.saveScreenshot(name + QLatin1Char('-') + QString::fromLatin1(GetParam().suffix));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
};

TEST_P(ArchiveScreensTest, SheetsAndListsDrawWithoutWarnings)
{
    const ArchiveShot shot = GetParam();
    {
        // Each block has its own harness, and language and appearance are fixed when it is made.
        // Within a block the same model is shown again and again, so a shot depends on the calls
        // made before it.
        test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
        ArchiveExportViewModel model(exportServices(true));
        model.load();
        ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-hidden"));
        model.revealCode();
        model.setCustomScope(true);
        model.setIncludeInsuranceReports(false);
        model.setIncludeRecordingAudio(false);
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-revealed"));
        model.requestRegenerateCode();
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-replace-code"));
        // The pending question about replacing the code is withdrawn first, so the export starts
        // from the ordinary sheet and the last shot shows only the outcome.
        model.cancelRegenerateCode();
        model.exportTo(QStringLiteral("/tmp/unused.mivra"));
        ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-outcome"));
    }
    {
        test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
        DatabaseBackupInfo info;
        info.date = QDateTime(QDate(2026, 3, 14), QTime(13, 26), QTimeZone::utc());
        info.filename = QStringLiteral("b.mivra");
        // The services are given by position, so their order must match the struct's. The list
        // lambda copies info, and the fourth service is left empty because this test doesn't use
        // it.
        AutomaticBackupsViewModel backups({[=] { return QList<DatabaseBackupInfo>{info}; }, [] { return qint64(2); },
                                           [](const DatabaseBackupInfo &b) { return b.filename; }, {},
                                           [] { return qint64(1); }});
        backups.reload();
        ASSERT_TRUE(test::waitUntil([&] { return backups.hasBackups(); }));
        shoot(harness, QStringLiteral("AutomaticBackupsList.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&backups)}},
              QStringLiteral("archive-backups"));
    }
    {
        test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.mivra"));
        // The picked file really exists, and is closed before the pick so that its four bytes are
        // on disk. None of the lambdas below opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("MVA1");
        out.close();
        ArchiveImportViewModel import({[](const QString &) { return true; }, codeKey,
                                       [](const QString &, const QByteArray &, const ArchiveImportViewModel::ProgressHandler &,
                                      std::stop_token) {
                                           return detailedImport();
                                       },
                                       {}});
        import.pickFile(file);
        import.confirm();
        shoot(harness, QStringLiteral("ArchiveImportFlow.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}},
              QStringLiteral("archive-import-code"));
        import.setCode(twelveWords);
        import.startImport();
        // The import ends asynchronously, and the section can only be opened once there is a
        // result to show.
        ASSERT_TRUE(test::waitUntil([&] { return import.state() == ArchiveImportViewModel::State::result; }));
        import.setSectionExpanded(QStringLiteral("patients"), true);
        shoot(harness, QStringLiteral("ArchiveImportFlow.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}},
              QStringLiteral("archive-import-result"));
        import.dismiss();
        import.pickFile(file);
        import.confirm();
        import.setCode(QStringLiteral("x"));
        import.startImport();
        // No wait is needed here, unlike for the result: codeKey throws on the single word, so the
        // import lambda never gets to run.
        shoot(harness, QStringLiteral("ArchiveImportFlow.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}},
              QStringLiteral("archive-import-failed"));
    }
}

// Tabs until the item named `name` has the keyboard focus; false when it never does.
bool tabTo(QQuickWindow *window, const QString &name)
{
    // Focus is looked at before each Tab, so an item that already has it gets no key press. The
    // focus after the 30th Tab is not looked at, which means the target must be within 29 Tabs of
    // the start.
    for (int i = 0; i < 30; ++i) {
        if (window->activeFocusItem() && window->activeFocusItem()->objectName() == name)
            return true;
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return false;
}

// Gives an empty string when nothing has the focus, so it can be used in waits and failure
// messages without a null check.
QString focusedName(QQuickWindow *window)
{
    return window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString();
}

// The export sheet driven from the keyboard alone: choose a custom scope, where the focus lands on
// the first group; leave groups out with Space (an empty group is skipped); Escape is ignored while
// an export runs and closes the sheet otherwise.
TEST(ArchiveSheetsKeyboardTest, ExportSheetScopeByKeyboard)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    // Holds the export open until the test has pressed Escape. It is atomic because the export's
    // thread polls it while the test's thread sets it, and it is declared before the model because
    // the lambda keeps a reference to it.
    std::atomic<bool> exportMayEnd = false;
    ArchiveExportViewModel::Services services = exportServices(true);
    services.performExport = [&](const QString &, const ArchiveExportScope &, const QByteArray &,
                                 const ArchiveExportViewModel::Progress &) -> std::optional<ArchiveExportSummary> {
        // This only works off the test's own thread: there, exportTo would never return and the
        // flag could never be set.
        while (!exportMayEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ArchiveExportSummary{};
    };
    ArchiveExportViewModel model(services);
    model.load();
    ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Archive/ArchiveExportSheet.qml")), QSize(560, 760),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&model)},
                                     {QStringLiteral("title"), QStringLiteral("Encrypted export")}});
    ASSERT_NE(view, nullptr);
    // The signal is declared in QML, so there is no C++ member pointer to connect to and the
    // string form is needed.
    QSignalSpy closed(view->rootObject(), SIGNAL(closeRequested()));

    ASSERT_TRUE(tabTo(view, QStringLiteral("customScopeOption"))) << focusedName(view).toStdString();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(model.customScope());
    // Waits instead of checking at once, because the focus may move to the first group only after
    // the key press has been handled. The next Space goes to whatever has the focus.
    ASSERT_TRUE(test::waitUntil([&] { return focusedName(view) == QStringLiteral("groupCheckBox0"); }))
        << focusedName(view).toStdString();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(model.includeVisitAttachments());
    // Invoices and reports are empty in this practice: the next stop is the recording audio.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(focusedName(view), QStringLiteral("groupCheckBox3"));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(model.includeRecordingAudio());
    EXPECT_EQ(model.summaryTitle(), QStringLiteral("Partial backup"));
    // Only the start of the text is compared, so what follows the names of the two groups left out
    // is free to change.
    EXPECT_TRUE(model.summaryDetail().startsWith(QStringLiteral("leaves out Visit Attachments and Recording Audio")))
        << model.summaryDetail().toStdString();

    model.exportTo(QStringLiteral("/tmp/unused-keyboard.mivra"));
    ASSERT_TRUE(model.busy());
    QTest::keyClick(view, Qt::Key_Escape);
    // Checked while the export is certainly still running, since the flag is not yet set. The
    // count of exactly 1 further down also shows that this Escape was not kept and acted on later.
    EXPECT_EQ(closed.count(), 0);
    exportMayEnd = true;
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// The import from the confirmation on, keyboard only: Return confirms, the code field has the
// focus and Return imports, Space opens a section of the result, Return closes it; Escape backs out
// of the confirmation.
TEST(ArchiveSheetsKeyboardTest, ImportFlowByKeyboard)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.mivra"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("MVA1");
    out.close();
    // Records what reaches the key service, so the test can tell that the field passed on the
    // typed words unchanged, spaces included.
    QString usedKey;
    ArchiveImportViewModel import({[](const QString &) { return true; },
                                   [&](const QString &typed) {
                                       usedKey = typed;
                                       return codeKey(typed);
                                   },
                                   [](const QString &, const QByteArray &, const ArchiveImportViewModel::ProgressHandler &,
                                      std::stop_token) {
                                       return detailedImport();
                                   },
                                   {}});
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Archive/ArchiveImportFlow.qml")), QSize(560, 760),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}});
    ASSERT_NE(view, nullptr);

    import.pickFile(file);
    ASSERT_TRUE(test::waitUntil([&] { return focusedName(view) == QStringLiteral("confirmImportButton"); }))
        << focusedName(view).toStdString();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(import.state(), ArchiveImportViewModel::State::idle);

    import.pickFile(file);
    // Picking the same file again after Escape must bring the confirmation back with its button
    // focused, otherwise Return would go elsewhere.
    ASSERT_TRUE(test::waitUntil([&] { return focusedName(view) == QStringLiteral("confirmImportButton"); }));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(import.state(), ArchiveImportViewModel::State::codePrompt);
    ASSERT_TRUE(test::waitUntil([&] { return focusedName(view) == QStringLiteral("importCodeField"); }))
        << focusedName(view).toStdString();
    for (const QChar c : twelveWords)
        QTest::keyClick(view, c.toLatin1());
    QTest::keyClick(view, Qt::Key_Return);
    // Read straight after Return, so the key has to be derived within the key press; only the
    // import itself is waited for.
    EXPECT_EQ(usedKey, twelveWords);
    ASSERT_TRUE(test::waitUntil([&] { return import.state() == ArchiveImportViewModel::State::result; }));

    ASSERT_TRUE(tabTo(view, QStringLiteral("section-patients"))) << focusedName(view).toStdString();
    QTest::keyClick(view, Qt::Key_Space);
    // The patients section is expected second in the list, hence index 1. A change in the order of
    // sections has to be followed here.
    EXPECT_TRUE(import.resultSections()[1].toMap().value(QStringLiteral("expanded")).toBool());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(import.state(), ArchiveImportViewModel::State::idle);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// The file pickers as a click opens them (offscreen: Qt's own QML dialog, as on a desktop without
// a portal). The save picker offers the default name in the home folder, not at the root of the
// disk, where Save would fail; the import's open picker shows without a warning.
TEST(ArchiveFilePickersTest, SaveAndOpenPickersOpenWhereTheDoctorCanSave)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    // The harness makes the root before its window, so the picker is told the window a click's
    // would find.
    const auto firstPicker = [](QQuickView *view) -> QObject * {
        for (QObject *child : view->rootObject()->findChildren<QObject *>()) {
            // Matched by class name, which finds Qt's own dialog without including a private
            // header.
            if (child->inherits("QQuickFileDialog")) {
                child->setProperty("parentWindow", QVariant::fromValue<QWindow *>(view));
                return child;
            }
        }
        return nullptr;
    };
    // Opens a picker, reads the file it offers and rejects it, so nothing is exported. It uses
    // EXPECT because ASSERT can only be used in a function returning void.
    const auto openAndClose = [](QObject *picker) {
        QMetaObject::invokeMethod(picker, "open");
        EXPECT_TRUE(test::waitUntil([&] { return picker->property("visible").toBool(); }));
        // Drawn with its folder listed, so that whatever warning showing it gives is given.
        test::ScreenHarness::waitUntilSettled(*qobject_cast<QQuickWindow *>(picker->property("parentWindow").value<QWindow *>()));
        const QUrl chosen = picker->property("selectedFile").toUrl();
        QMetaObject::invokeMethod(picker, "reject");
        return chosen;
    };

    ArchiveExportViewModel model(exportServices(true));
    model.load();
    QQuickView *sheet = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Archive/ArchiveExportSheet.qml")), QSize(560, 760),
                                     {{QStringLiteral("viewModel"), QVariant::fromValue(&model)},
                                      {QStringLiteral("title"), QStringLiteral("Encrypted export")}});
    ASSERT_NE(sheet, nullptr);
    QObject *save = firstPicker(sheet);
    ASSERT_NE(save, nullptr);
    const QString offered = openAndClose(save).toLocalFile();
    // The two names can be compared safely across a minute's turn only because exportServices
    // fixes the clock.
    EXPECT_EQ(QFileInfo(offered).fileName(), model.defaultFileName());
    EXPECT_EQ(QFileInfo(offered).absolutePath().toStdString(), QDir::homePath().toStdString());

    ArchiveImportViewModel import({[](const QString &) { return true; }, codeKey,
                                   [](const QString &, const QByteArray &, const ArchiveImportViewModel::ProgressHandler &,
                                      std::stop_token) {
                                       return detailedImport();
                                   },
                                   {}});
    QQuickView *flow = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Archive/ArchiveImportFlow.qml")), QSize(560, 760),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}});
    ASSERT_NE(flow, nullptr);
    QObject *open = firstPicker(flow);
    ASSERT_NE(open, nullptr);
    // Goes through the flow's own function instead of the dialog's open, so the way from the
    // screen to the picker is tested as well.
    QMetaObject::invokeMethod(flow->rootObject(), "pick");
    EXPECT_TRUE(test::waitUntil([&] { return open->property("visible").toBool(); }));
    test::ScreenHarness::waitUntilSettled(*flow);
    QMetaObject::invokeMethod(open, "reject");
    EXPECT_EQ(import.state(), ArchiveImportViewModel::State::idle) << "cancelling the picker starts nothing";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// Both languages in both appearances, four cases in all; the keyboard and picker tests are plain
// tests and run once.
INSTANTIATE_TEST_SUITE_P(Schemes, ArchiveScreensTest,
                         ::testing::Values(ArchiveShot{"en", Theme::Light, "light-en"}, ArchiveShot{"en", Theme::Dark, "dark-en"},
                                           ArchiveShot{"es", Theme::Light, "light-es"}, ArchiveShot{"es", Theme::Dark, "dark-es"}),
                         test::caseNamedBy(&ArchiveShot::suffix));

} // namespace
} // namespace mivra
