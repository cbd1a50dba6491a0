// The archive road in the real main window's settings: the automatic backups list, which shows the
// daily backup made in the background while the section is open, and that backup downloaded under
// the export code; the practice exported to an encrypted archive under the code shown in the
// sheet; and that archive imported again with the typed code, its progress shown, its result
// explained and its patients listed beside the practice's own.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "Archive/ArchiveBackupService.h"
#include "Container/MivraContainer.h"
#include "Crypto/AttachmentCrypto.h"
#include "Repositories/PatientRepository.h"
#include "Settings/SettingsCoordinator.h"
#include "Settings/ImportProgress.h"
#include "TestSupport/FixturePractice.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;

class ArchiveRoadTest : public ::testing::TestWithParam<Scheme>
{
};

QStringList archivesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

// The shown item with this text inside the item named `container`.
QQuickItem *textIn(const Road &road, const QString &container, const QString &text)
{
    return road.itemWhere([&](const QQuickItem *item) {
        if (item->property("text").toString() != text)
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == container)
                return true;
        }
        return false;
    });
}

// Drawn at full strength: the page it is on has faded in.
bool fullyShown(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->opacity() < 1)
            return false;
    }
    return true;
}

// Holds the day's background backup, which the application makes a while after its window opened,
// until the test lets it go on: the list is seen without it first, however long the way there took.
class BackupGate
{
public:
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

    void waitUntilOpen()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

    // The application's backup service, whose backups start by waiting at this gate.
    static void install(MivraContainer &container, const std::shared_ptr<BackupGate> &gate)
    {
        container.archiveBackupService().replace([&container, gate] {
            return std::make_shared<ArchiveBackupService>(container.archiveExportService().resolve(),
                                                          container.backupManager().resolve(), *container.appLogger().resolve(),
                                                          [gate] {
                                                              gate->waitUntilOpen();
                                                              return AttachmentCrypto::backupKey();
                                                          });
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

qsizetype storedPatients(Road &road)
{
    return road.container().patientRepository().resolve()->fetchAll().size();
}

TEST_P(ArchiveRoadTest, BackupsListedThenExportedAndImportedAgain)
{
    const Scheme scheme = GetParam();
    const auto backupGate = std::make_shared<BackupGate>();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size,
               [backupGate](MivraContainer &container) { BackupGate::install(container, backupGate); }});
    // The road's end waits for the backup, so the gate opens before it, whatever the test's end.
    const auto openAtTheEnd = qScopeGuard([backupGate] { backupGate->open(); });
    const qsizetype patients = storedPatients(road);
    ASSERT_GT(patients, 0);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *section = road.waitForItem(QStringLiteral("railRow:backupRecovery"));
    ASSERT_NE(section, nullptr);
    road.click(section);

    // A fresh home has no backup yet; the day's backup is made in the background a moment after
    // the window opened, and the open list shows it without being left.
    ASSERT_NE(road.waitForItem(QStringLiteral("noBackupsRow")), nullptr) << "a fresh home lists a backup";
    road.shoot(QStringLiteral("settings-no-backups"));
    backupGate->open();
    ASSERT_NE(road.waitForItem(QStringLiteral("backupRow0"), 2min), nullptr)
        << "the background backup never showed in the open list";
    EXPECT_EQ(road.item(QStringLiteral("noBackupsRow")), nullptr);
    road.shoot(QStringLiteral("settings-backup-listed"));

    // The backup downloaded under the export code: the same sheet without a scope.
    road.click(textIn(road, QStringLiteral("backupRow0"), Road::text("AutomaticBackupsList", "Download…")));
    QObject *downloadSheet = road.waitForSurface(QStringLiteral("archiveSheet"));
    ASSERT_NE(downloadSheet, nullptr) << "the download sheet never opened";
    QObject *downloading = downloadSheet->property("sheetModel").value<QObject *>();
    ASSERT_NE(downloading, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return downloading->property("codeReady").toBool(); })) << "no export code";
    road.shoot(QStringLiteral("archive-download-sheet"));
    ASSERT_TRUE(road.clickText(Road::text("ArchiveExportSheet", "Download…")));
    ASSERT_NE(road.waitForFileDialog(), nullptr) << "the save dialog never opened";
    road.acceptFileDialog();
    ASSERT_TRUE(road.waitUntil([&] { return downloading->property("finished").toBool(); }, 2min))
        << "the download never finished: " << downloading->property("exportError").toString().toStdString();
    EXPECT_EQ(archivesIn(road.home(), QStringLiteral("mivra-backup-*.mivra")).size(), 1);
    // Told as a success, as an export is.
    QQuickItem *outcome = road.waitForItem(QStringLiteral("outcomeTitle"));
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->property("color").value<QColor>(), Theme::instance()->green());
    road.shoot(QStringLiteral("archive-downloaded"));
    ASSERT_TRUE(road.clickText(Road::text("ArchiveExportSheet", "Done")));
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("archiveSheet")) == nullptr; }));

    // Export: the sheet shows the code, the save dialog proposes a file in the home folder.
    road.click(textIn(road, QStringLiteral("archiveRow"), Road::text("AppSettingsView", "Export…")));
    QObject *sheet = road.waitForSurface(QStringLiteral("archiveSheet"));
    ASSERT_NE(sheet, nullptr) << "the export sheet never opened";
    QObject *exporting = sheet->property("sheetModel").value<QObject *>();
    ASSERT_NE(exporting, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return exporting->property("codeReady").toBool(); })) << "no export code";
    ASSERT_TRUE(road.clickText(Road::text("ArchiveExportSheet", "Reveal")));
    ASSERT_TRUE(road.waitUntil([&] { return exporting->property("codeRevealed").toBool(); }));
    const QStringList words = exporting->property("words").toStringList();
    ASSERT_EQ(words.size(), 12);
    road.shoot(QStringLiteral("archive-export-sheet"));
    ASSERT_TRUE(road.clickText(Road::text("ArchiveExportSheet", "Export…")));
    QObject *saveDialog = road.waitForFileDialog();
    ASSERT_NE(saveDialog, nullptr) << "the save dialog never opened";
    EXPECT_NE(road.itemWhere([](const QQuickItem *item) {
        const QQuickItem *box = item->parentItem();
        while (box && !box->inherits("QQuickDialogButtonBox"))
            box = box->parentItem();
        return box && item->property("text").toString() == Road::text("ArchiveExportSheet", "Save");
    }),
              nullptr)
        << "the save dialog offers no Save";
    road.shoot(QStringLiteral("archive-save-dialog"));
    road.acceptFileDialog();
    QQuickItem *done = nullptr;
    ASSERT_TRUE(road.waitUntil([&] { return (done = road.itemWithText(Road::text("ArchiveExportSheet", "Done"))); }, 2min))
        << "the export never finished: " << exporting->property("exportError").toString().toStdString();
    const QStringList exported = archivesIn(road.home(), QStringLiteral("mivra-encrypted-*.mivra"));
    ASSERT_EQ(exported.size(), 1) << exported.join(u',').toStdString();
    EXPECT_GT(QFileInfo(road.home() + QLatin1Char('/') + exported.first()).size(), 0);
    road.shoot(QStringLiteral("archive-exported"));
    road.click(done);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("archiveSheet")) == nullptr; }));

    // Import: the picked archive, confirmed, opened with the typed code.
    road.click(textIn(road, QStringLiteral("archiveRow"), Road::text("AppSettingsView", "Import…")));
    QObject *openDialog = road.waitForFileDialog();
    ASSERT_NE(openDialog, nullptr) << "the open dialog never opened";
    openDialog->setProperty("currentFolder", QUrl::fromLocalFile(road.home()));
    ASSERT_TRUE(road.clickText(exported.first()));
    road.shoot(QStringLiteral("archive-open-dialog"));
    road.key(Qt::Key_Return);
    QQuickItem *confirm = road.waitForItem(QStringLiteral("confirmImportButton"));
    ASSERT_NE(confirm, nullptr) << "the import was never confirmed";
    road.shoot(QStringLiteral("archive-import-confirm"));
    road.click(confirm);
    QQuickItem *codeField = road.waitForItem(QStringLiteral("importCodeField"));
    ASSERT_NE(codeField, nullptr) << "no export code was asked";
    ASSERT_TRUE(road.waitUntil([&] { return codeField->hasActiveFocus(); }));
    road.type(words.join(u' '));
    road.shoot(QStringLiteral("archive-import-code"));
    // The settings page shows the import's progress over itself while the import runs.
    int progressShown = 0;
    SettingsCoordinator *coordinator = SettingsCoordinator::shared();
    const QMetaObject::Connection progress = QObject::connect(coordinator, &SettingsCoordinator::importProgressChanged,
                                                              [&] { progressShown += coordinator->importProgress() != nullptr; });
    road.key(Qt::Key_Return);

    QQuickItem *result = road.waitForItem(QStringLiteral("resultTitle"), 2min);
    ASSERT_NE(result, nullptr) << "the import never ended";
    QObject::disconnect(progress);
    EXPECT_EQ(progressShown, 1) << "the import's progress was not shown once";
    EXPECT_EQ(road.item(QStringLiteral("importProgressCard")), nullptr) << "the progress stays over the result";
    EXPECT_EQ(road.item(QStringLiteral("tryAgainButton")), nullptr) << result->property("text").toString().toStdString();
    road.shoot(QStringLiteral("archive-import-result"));
    road.click(road.item(QStringLiteral("doneButton")));
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("resultTitle")) == nullptr; }));

    // The archive's patients beside the practice's own: stored, and María twice in the list.
    EXPECT_EQ(storedPatients(road), 2 * patients);
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Patients")));
    EXPECT_TRUE(road.waitUntil([&] {
        int shown = 0;
        road.itemWhere([&](const QQuickItem *item) {
            shown += QByteArray(item->metaObject()->className()).startsWith("PatientListRow")
                     && item->property("name").toString() == road.practice().maria.name && fullyShown(item);
            return false;
        });
        return shown >= 2;
    })) << "the imported María is not listed";
    road.shoot(QStringLiteral("archive-imported"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ArchiveRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
