#include "Archive/ArchiveImportViewModel.h"

#include "ArchiveTestSupport.h"
#include "Waiting.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>

using namespace mivra;
using State = ArchiveImportViewModel::State;

namespace {

class ArchiveImportViewModelTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString archive = dir.filePath(QStringLiteral("a.mivra"));
    QString other = dir.filePath(QStringLiteral("notes.txt"));
    QSemaphore release;
    std::atomic<int> imports = 0;
    int reloads = 0;
    ArchiveImportSummary summary;

    void SetUp() override
    {
        test::writeFile(archive, "MVA1...");
        test::writeFile(other, "plain");
        summary.patientsImported = 2;
        summary.skippedPatients = {{QStringLiteral("Ana: control"), QStringLiteral("broken")}};
    }

    ArchiveImportViewModel::Services services()
    {
        return {[this](const QString &path) { return path == archive; },
                [](const QString &typed) {
                    if (typed.split(QLatin1Char(' ')).size() != 12)
                        throw std::runtime_error("not a code");
                    return QByteArray(32, 'k');
                },
                [this](const QString &, const QByteArray &, const ArchiveImportViewModel::ProgressHandler &progress) {
                    ++imports;
                    progress({ArchiveImportProgress::Phase::importing, 2, 1});
                    release.acquire();
                    return summary;
                },
                [this] { ++reloads; }};
    }
};

TEST_F(ArchiveImportViewModelTest, PickConfirmCodeImportResult)
{
    ArchiveImportViewModel model(services());
    model.pickFile(other);
    EXPECT_EQ(model.state(), State::rejected);
    model.dismiss();
    model.pickFile(dir.filePath(QStringLiteral("gone.mivra")));
    EXPECT_EQ(model.state(), State::rejected);
    EXPECT_FALSE(model.alertMessage().isEmpty());
    model.dismiss();

    model.pickFile(QUrl::fromLocalFile(archive).toString());
    EXPECT_EQ(model.state(), State::confirming);
    model.confirm();
    EXPECT_EQ(model.state(), State::codePrompt);
    const QString words = QStringLiteral("a b c d e f g h i j k l");
    model.setCode(words);
    model.startImport();
    EXPECT_EQ(model.state(), State::importing);
    EXPECT_TRUE(model.code().isEmpty()); // the typed code is gone once used
    model.pickFile(archive);             // one import at a time
    model.dismiss();
    EXPECT_EQ(model.state(), State::importing);
    ASSERT_TRUE(test::waitUntil([&] { return model.progress() == 0.5; }));
    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::result; }));
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(model.resultFailed());
    EXPECT_TRUE(model.resultLines().contains(QStringLiteral("2 patient(s) imported.")));
    EXPECT_TRUE(model.resultLines().contains(QStringLiteral("Ana: control — broken")));
}

TEST_F(ArchiveImportViewModelTest, AMalformedCodeFailsWithoutImporting)
{
    ArchiveImportViewModel model(services());
    model.pickFile(archive);
    model.confirm();
    model.setCode(QStringLiteral("too short"));
    model.startImport();
    EXPECT_EQ(model.state(), State::result);
    EXPECT_TRUE(model.resultFailed());
    EXPECT_EQ(model.resultLines(), QStringList{QStringLiteral("That code doesn't look right. Check the 12 words and try again.")});
    EXPECT_TRUE(model.code().isEmpty());
    EXPECT_EQ(imports, 0);
}

} // namespace

#include "Archive/AutomaticBackupsViewModel.h"

namespace {

TEST(AutomaticBackupsViewModelTest, ListsBackupsAndWarnsAfterTwoFailedDays)
{
    QList<DatabaseBackupInfo> stored;
    qint64 streak = 1;
    AutomaticBackupsViewModel model({[&] { return stored; }, [&] { return streak; },
                                     [](const DatabaseBackupInfo &b) { return b.filename; }, {}});
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return model.warning().isEmpty(); }));
    EXPECT_FALSE(model.hasBackups());
    EXPECT_TRUE(model.backupTitles().isEmpty());
    EXPECT_TRUE(model.warning().isEmpty());

    DatabaseBackupInfo info;
    info.date = QDateTime(QDate(2026, 3, 14), QTime(9, 26), QTimeZone::utc());
    info.filename = QStringLiteral("newest.mivra");
    stored = {info};
    streak = 2;
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return model.hasBackups(); }));
    EXPECT_EQ(model.downloadFileName(), QStringLiteral("newest.mivra"));
    EXPECT_TRUE(model.warning().contains(QStringLiteral("2 day(s)"))) << model.warning().toStdString();
}

// Days are the local ones: a backup late yesterday evening (local) is "Yesterday's" even where
// its UTC date is today's.
struct TitleCase {
    const char *name;
    QList<int> daysAgo; // newest first
    QStringList titles;
};

class BackupTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(BackupTitles, NameEachBackupByItsDay)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::systemTimeZone());
    QList<DatabaseBackupInfo> stored;
    for (int days : GetParam().daysAgo) {
        DatabaseBackupInfo info;
        info.date = now.addDays(-days).addSecs(-60 * (stored.size() + 1)).toUTC();
        info.filename = QStringLiteral("b%1.mivra").arg(stored.size());
        stored.append(info);
    }
    AutomaticBackupsViewModel model({[&] { return stored; }, [] { return qint64(0); },
                                     [](const DatabaseBackupInfo &b) { return b.filename; }, [&] { return now.toUTC(); }});
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return model.hasBackups(); }));
    EXPECT_EQ(model.backupTitles(), GetParam().titles);
    EXPECT_EQ(model.backupSubtitles().size(), stored.size());
}

INSTANTIATE_TEST_SUITE_P(
    Days, BackupTitles,
    ::testing::Values(TitleCase{"TwoTodayOneOlder", {0, 0, 3}, {"Today's backup", "Today's backup", "Previous backup"}},
                      TitleCase{"OnlyAnOldOne", {3}, {"Most recent backup"}},
                      TitleCase{"TodayYesterdayOlder", {0, 1, 2}, {"Today's backup", "Yesterday's backup", "Previous backup"}},
                      TitleCase{"YesterdayThenOlder", {1, 4}, {"Yesterday's backup", "Previous backup"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
