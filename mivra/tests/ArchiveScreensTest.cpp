#include "Archive/ArchiveExportViewModel.h"
#include "Archive/ArchiveImportViewModel.h"
#include "Archive/AutomaticBackupsViewModel.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QFile>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <iostream>

Q_IMPORT_QML_PLUGIN(Mivra_ArchivePlugin)

namespace mivra {
namespace {

ArchiveExportViewModel::Services exportServices(bool exportMode)
{
    ArchiveExportViewModel::Services s;
    s.currentCode = [] {
        return QString(QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident"))
            .split(QLatin1Char(' '));
    };
    s.regenerateCode = s.currentCode;
    s.keyForCode = [](const QStringList &) { return QByteArray(32, 'k'); };
    if (exportMode)
        s.loadInventory = [] {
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
        summary.attachmentsSkipped = {{QStringLiteral("eco.pdf"), QStringLiteral("María Gómez"), SkippedExportFile::Reason::missingOnDisk}};
        return summary;
    };
    return s;
}

struct Shot {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

class ArchiveScreensTest : public ::testing::TestWithParam<Shot>
{
protected:
    void shoot(test::ScreenHarness &harness, const QString &qml, const QVariantMap &properties, const QString &name,
               const std::function<void()> &before = {})
    {
        test::QmlWarningCatcher catcher(&harness.engine());
        QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Archive/") + qml), QSize(560, 620), properties);
        ASSERT_NE(view, nullptr) << qml.toStdString();
        if (before)
            before();
        const QString path = harness.saveScreenshot(name + QLatin1Char('-') + QString::fromLatin1(GetParam().suffix));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
};

TEST_P(ArchiveScreensTest, SheetsAndListsDrawWithoutWarnings)
{
    const Shot shot = GetParam();
    {
        test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
        ArchiveExportViewModel model(exportServices(true));
        model.load();
        ASSERT_TRUE(test::waitUntil([&] { return !model.scopeSummary().contains(u'?'); }));
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-hidden"));
        model.revealCode();
        model.setCustomScope(true);
        model.setIncludeRecordingAudio(false);
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-revealed"));
        model.requestRegenerateCode();
        shoot(harness, QStringLiteral("ArchiveExportSheet.qml"),
              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("title"), QStringLiteral("Encrypted export")}},
              QStringLiteral("archive-export-replace-code"));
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
        AutomaticBackupsViewModel backups({[=] { return QList<DatabaseBackupInfo>{info}; }, [] { return qint64(2); },
                                           [](const DatabaseBackupInfo &b) { return b.filename; }, {}});
        backups.reload();
        ASSERT_TRUE(test::waitUntil([&] { return backups.hasBackups(); }));
        shoot(harness, QStringLiteral("AutomaticBackupsList.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&backups)}},
              QStringLiteral("archive-backups"));
    }
    {
        test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.mivra"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("MVA1");
        out.close();
        ArchiveImportViewModel import({[](const QString &) { return true; }, [](const QString &) { return QByteArray(32, 'k'); },
                                       [](const QString &, const QByteArray &, const ArchiveImportViewModel::ProgressHandler &) {
                                           ArchiveImportSummary summary;
                                           summary.patientsImported = 120;
                                           summary.visitsImported = 800;
                                           return summary;
                                       },
                                       {}});
        import.pickFile(file);
        import.confirm();
        shoot(harness, QStringLiteral("ArchiveImportFlow.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}},
              QStringLiteral("archive-import-code"));
        import.setCode(QStringLiteral("abandon ability"));
        import.startImport();
        ASSERT_TRUE(test::waitUntil([&] { return import.state() == ArchiveImportViewModel::State::result; }));
        shoot(harness, QStringLiteral("ArchiveImportFlow.qml"), {{QStringLiteral("viewModel"), QVariant::fromValue(&import)}},
              QStringLiteral("archive-import-result"));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, ArchiveScreensTest,
                         ::testing::Values(Shot{"en", Theme::Light, "light-en"}, Shot{"en", Theme::Dark, "dark-en"},
                                           Shot{"es", Theme::Light, "light-es"}, Shot{"es", Theme::Dark, "dark-es"}),
                         [](const auto &info) {
                             std::string name = info.param.suffix;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace mivra
