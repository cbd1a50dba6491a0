/*
 * Checks the models behind the settings page: which section the navigation highlights, how import
 * progress is signalled, and what the language, appearance, storage, log and delete actions do.
 * The page and coordinator tests drive their objects directly. The app settings tests share a
 * fixture whose callbacks record what the model asks for, and a fake optimiser whose run can be
 * held or made to fail. Background work is awaited by polling, so checks on its outcome come after
 * a wait. The shared coordinator, the logger and the stored photo setting outlive a single test,
 * so tests clear them or compare against a count taken beforehand.
 */
#include "Files/AttachmentCompressionSettings.h"
#include "Infrastructure/AppLogger.h"
#include "Settings/AppSettingsModel.h"
#include "Settings/ImportProgress.h"
#include "Settings/SettingsCoordinator.h"
#include "Settings/SettingsPageModel.h"

#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;
using Section = SettingsSection;

// One report of section offsets and the section the spy should choose from it; no value means that
// nothing was reported, so there is nothing to highlight.
struct SpyCase {
    const char *name;
    QList<std::pair<Section, double>> offsets;
    std::optional<Section> expected;
};

class ScrollSpyTest : public ::testing::TestWithParam<SpyCase> {};

TEST_P(ScrollSpyTest, PicksTheLowestSectionThatReachedTheLineElseTheHighest)
{
    EXPECT_EQ(SettingsPageModel::spyChoice(GetParam().offsets), GetParam().expected);
}

// The line sits at 24 and counts as reached: with signature at 24 and insurance at 25, signature
// is chosen. With offsets -900, -300, 10 and 400, insurance at 10 is the lowest that reached it.
// When none has, as with 40, 600 and 3000, the highest one, profile, is chosen.
INSTANTIATE_TEST_SUITE_P(
    Offsets, ScrollSpyTest,
    ::testing::Values(
        SpyCase{"Nothing", {}, std::nullopt},
        SpyCase{"TopOfThePage", {{Section::profile, 40}, {Section::signature, 600}, {Section::storage, 3000}}, Section::profile},
        SpyCase{"ExactlyOnTheLine", {{Section::profile, -500}, {Section::signature, 24}, {Section::insurance, 25}}, Section::signature},
        SpyCase{"LowestReached", {{Section::profile, -900}, {Section::signature, -300}, {Section::insurance, 10}, {Section::general, 400}},
                Section::insurance},
        SpyCase{"FirstReportWins", {{Section::general, 300}, {Section::storage, 5}, {Section::general, 0}}, Section::storage}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsPageModelTest, AClickHighlightsAtOnceAndQuietsTheSpyForItsWindow)
{
    // The quiet window is cut to 100 ms so the test can outlast it. Without a requested section
    // the page starts at profile.
    SettingsPageModel page(std::nullopt, 100ms);
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("profile"));
    page.open();
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("profile"));

    page.select(QStringLiteral("storage"));
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("storage"));
    // By offsets alone the spy would choose profile, since 10 has reached the line and 400 has
    // not. Storage staying highlighted therefore shows that the report was ignored.
    page.reportOffsets({{QStringLiteral("profile"), 10.0}, {QStringLiteral("storage"), 400.0}});
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("storage")) << "ignored while the column scrolls";

    EXPECT_TRUE(waitUntil([&] { return !page.spySuppressed(); }));
    // The click's own scroll, still under way after the quiet time (a busy machine), and ending
    // where the section cannot reach the spy line (near the page's end).
    page.reportOffsets({{QStringLiteral("profile"), 10.0}, {QStringLiteral("storage"), 400.0}}, true);
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("storage")) << "the click's scroll moved the highlight";
    // The same offsets without the flag count as the reader's own scrolling, and now move the
    // highlight. This also shows that the two earlier reports were held back by the window and the
    // flag, not by their numbers.
    page.reportOffsets({{QStringLiteral("profile"), 10.0}, {QStringLiteral("storage"), 400.0}});
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("profile"));

    // A name that matches no section leaves the highlight where it was.
    page.select(QStringLiteral("nonsense"));
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("profile"));
}

TEST(SettingsPageModelTest, OpensAtItsSectionAndListsTheGroupsInPageOrder)
{
    SettingsPageModel page(Section::iCloudSync);
    page.open();
    EXPECT_EQ(page.activeSectionName(), QStringLiteral("iCloudSync"));
    QStringList rows;
    // The rows are flattened across the groups, so the comparison covers both the order of the
    // groups and the order of the sections inside each.
    for (const QVariant &group : page.groups()) {
        for (const QVariant &section : group.toMap().value(QStringLiteral("sections")).toList())
            rows << section.toMap().value(QStringLiteral("id")).toString();
    }
    EXPECT_EQ(rows, (QStringList{"profile", "signature", "insurance", "general", "iCloudSync", "backupRecovery", "storage"}));
    EXPECT_EQ(page.groupTitle(QStringLiteral("data")), QStringLiteral("Data & security"));
    // Stored names are matched with their case: the lower-case spelling is no section.
    EXPECT_EQ(fromText<Section>(u"icloudsync"), std::nullopt);
}

TEST(SettingsCoordinatorTest, TheProgressNotifiesOnlyChangesAndTheCoordinatorEveryAssignment)
{
    ImportProgress progress;
    QSignalSpy phases(&progress, &ImportProgress::phaseChanged);
    QSignalSpy counts(&progress, &ImportProgress::completedPatientsChanged);
    progress.setPhase(ImportProgress::Phase::decompressing);
    progress.setPhase(ImportProgress::Phase::importing);
    progress.setCompletedPatients(3);
    progress.setCompletedPatients(3);
    // Two calls give one signal because a new progress already stands at decompressing; only the
    // move to importing is a change.
    EXPECT_EQ(phases.count(), 1);
    EXPECT_EQ(counts.count(), 1);

    SettingsCoordinator *coordinator = SettingsCoordinator::shared();
    EXPECT_EQ(coordinator, SettingsCoordinator::shared());
    QSignalSpy assignments(coordinator, &SettingsCoordinator::importProgressChanged);
    coordinator->setImportProgress(&progress);
    coordinator->setImportProgress(&progress);
    // The progress lives on this test's stack while the coordinator is shared by the process, so
    // the pointer is cleared before the progress goes away.
    coordinator->setImportProgress(nullptr);
    // Setting the same pointer again still signals, unlike the progress's own setters: two equal
    // assignments and the clearing make three.
    EXPECT_EQ(assignments.count(), 3);
    EXPECT_EQ(coordinator->importProgress(), nullptr);
}

// An optimiser that runs the steps it is told, failing where told, and can hold its run.
class FakeOptimizer : public StorageOptimizationService
{
public:
    // What a complete run would report. Set this and failAt before the run starts: unlike the
    // atomics below, they are not guarded against use from two threads.
    StorageOptimizationResult result;
    std::optional<StorageOptimizationStep> failAt;
    // Atomic because the test changes it while the run reads it on another thread.
    std::atomic<bool> hold{false};
    std::atomic<int> runs{0};
    // Counts only runs that got through all their steps; a run that throws raises runs but not
    // this.
    std::atomic<int> ended{0};

    using StorageOptimizationService::optimize;
    StorageOptimizationResult optimize(const StorageOptimizationOptions &options,
                                       const StorageOptimizationObserver &observer) override
    {
        ++runs;
        EXPECT_EQ(options, (StorageOptimizationOptions{true, true, true}));
        StorageOptimizationResult soFar;
        for (const StorageOptimizationStep step : {StorageOptimizationStep::transcodingAudio,
                                                   StorageOptimizationStep::removingUnusedFiles,
                                                   StorageOptimizationStep::pruningRevisions}) {
            // The step is announced before the hold, so a test can wait for its text and know that
            // the run is stopped inside that step.
            observer.stepStarted(step);
            while (hold)
                QThread::msleep(5);
            // Thrown before this step's numbers are added, so the last total the observer received
            // covers only the steps before it.
            if (step == failAt)
                throw std::runtime_error("disk I/O error");
            if (step == StorageOptimizationStep::transcodingAudio) {
                soFar.audioFilesTranscoded = result.audioFilesTranscoded;
                soFar.bytesFreedFromAudio = result.bytesFreedFromAudio;
            } else if (step == StorageOptimizationStep::removingUnusedFiles) {
                soFar.orphanFilesRemoved = result.orphanFilesRemoved;
                soFar.bytesFreedFromOrphans = result.bytesFreedFromOrphans;
            } else {
                soFar.revisionsRemoved = result.revisionsRemoved;
            }
            // Hands over the running total, not this step's share. After a failure it is the only
            // account of the work done, because the return value is lost.
            observer.stepFinished(soFar);
        }
        ++ended;
        return soFar;
    }
};

// The callbacks capture the fixture, so tests steer the model by changing these members and read
// back what it asked for. The model is declared last and so destroyed first, while the members its
// callbacks use still exist.
class AppSettingsModelTest : public ::testing::Test
{
protected:
    QString language = QStringLiteral("system");
    QString appearance = QStringLiteral("system");
    QStringList relaunches;
    QStringList appearancesApplied;
    int deleteRequests = 0;
    QString logText = QStringLiteral("mivra Diagnostic Logs\n");
    std::shared_ptr<FakeOptimizer> optimizer = std::make_shared<FakeOptimizer>();
    std::unique_ptr<AppSettingsModel> model;

    void SetUp() override
    {
        // The photo setting is kept in real QSettings. It is removed before and after each test,
        // so that the default applies and a changed value does not reach the next test.
        QSettings().remove(QLatin1String(AttachmentCompressionSettings::defaultsKey));
        AppSettingsModel::Services services;
        services.language = [this] { return language; };
        services.relaunchInLanguage = [this](const QString &value) { relaunches << value; };
        services.appearance = [this] { return appearance; };
        services.setAppearance = [this](const QString &value) {
            // Written back so that the model reads the new appearance the next time it asks.
            appearance = value;
            appearancesApplied << value;
        };
        services.optimizer = optimizer;
        services.exportLogs = [this] { return logText; };
        services.requestDeleteAll = [this] { ++deleteRequests; };
        // A fixed instant, so the date in the suggested log file name is known.
        services.clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC); };
        model = std::make_unique<AppSettingsModel>(services);
    }
    void TearDown() override { QSettings().remove(QLatin1String(AttachmentCompressionSettings::defaultsKey)); }
};

TEST_F(AppSettingsModelTest, ALanguageChangeAsksForARelaunchAndCancelKeepsTheStoredOne)
{
    model->requestLanguageChange(QStringLiteral("system"));
    EXPECT_FALSE(model->showLanguageRestartConfirm()) << "the stored language asks nothing";

    model->requestLanguageChange(QStringLiteral("en"));
    EXPECT_TRUE(model->showLanguageRestartConfirm());
    EXPECT_EQ(model->pendingLanguage(), QStringLiteral("en"));
    EXPECT_EQ(model->selectedLanguage(), QStringLiteral("system"));
    model->cancelLanguageRestart();
    EXPECT_EQ(model->pendingLanguage(), QString());
    EXPECT_TRUE(relaunches.isEmpty());

    // Confirming after a cancel must not relaunch, as no language is pending any more.
    model->confirmLanguageRestart();
    EXPECT_TRUE(relaunches.isEmpty()) << "nothing pending";
    model->requestLanguageChange(QStringLiteral("en"));
    // A second choice replaces the pending one, so confirming relaunches once, in Spanish only.
    model->requestLanguageChange(QStringLiteral("es"));
    model->confirmLanguageRestart();
    EXPECT_EQ(relaunches, QStringList{QStringLiteral("es")});
}

TEST_F(AppSettingsModelTest, AppearanceAppliesAtOnceAndPhotosDefaultToOptimised)
{
    model->setAppAppearance(QStringLiteral("dark"));
    EXPECT_EQ(appearancesApplied, QStringList{QStringLiteral("dark")});
    EXPECT_FALSE(model->showLanguageRestartConfirm());
    EXPECT_TRUE(relaunches.isEmpty());

    EXPECT_TRUE(model->optimizeImagesEnabled());
    model->setOptimizeImagesEnabled(false);
    // Read through the settings class rather than the model, to show that the choice was stored.
    EXPECT_FALSE(AttachmentCompressionSettings::standard().isEnabled());
}

TEST_F(AppSettingsModelTest, ARunWithNothingToDoIsAlreadyLean)
{
    model->requestStorageOptimization();
    EXPECT_TRUE(model->showOptimizeStorageConfirmation());
    model->setShowOptimizeStorageConfirmation(false);
    // The optimiser's result was left as created, so every step runs but reports nothing freed.
    model->runStorageOptimization();

    EXPECT_TRUE(waitUntil([&] { return model->showOptimizeStorageResult(); }));
    EXPECT_EQ(model->lastOptimizationSummary(), QStringLiteral("You're all set—storage is already lean."));
    EXPECT_FALSE(model->isOptimizing());
    EXPECT_FALSE(model->showOptimizeStorageError());
}

// The doctor leaves Settings while a run works: leaving does not wait for the run, which goes on
// with its shared service, and what the run tells afterwards reaches no screen that is gone.
TEST_F(AppSettingsModelTest, LeavingSettingsDuringARunNeitherWaitsForItNorReachesTheGoneScreen)
{
    optimizer->hold = true;
    model->runStorageOptimization();
    ASSERT_TRUE(waitUntil([&] { return model->optimizationStep() == QStringLiteral("Converting recordings…"); }));
    // The run is still held here and is released only on the next line: a destructor that waited
    // for it would hang the test.
    model.reset();
    optimizer->hold = false;
    ASSERT_TRUE(waitUntil([&] { return optimizer->ended.load() == 1; }));
    // The steps it told after the screen went are handled, against nothing.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
}

// Runs could overlap, showed nothing while they worked, and a failing step hid what the steps
// before it had already freed.
TEST_F(AppSettingsModelTest, ARunShowsItsStepAllowsNoSecondAndReportsWorkDoneBeforeAFailure)
{
    optimizer->result.audioFilesTranscoded = 2;
    optimizer->result.bytesFreedFromAudio = 3'000'000;
    // The first step completes and reports its total, then the second throws, which leaves
    // something to show beside the error.
    optimizer->failAt = StorageOptimizationStep::removingUnusedFiles;
    optimizer->hold = true;

    model->runStorageOptimization();
    EXPECT_TRUE(model->isOptimizing());
    EXPECT_TRUE(waitUntil([&] { return model->optimizationStep() == QStringLiteral("Converting recordings…"); }));
    // Both calls come while the run is held in its first step: neither a second run nor a new
    // confirmation may start. The count of one run below confirms it.
    model->runStorageOptimization();
    model->requestStorageOptimization();
    EXPECT_FALSE(model->showOptimizeStorageConfirmation());
    optimizer->hold = false;

    EXPECT_TRUE(waitUntil([&] { return model->showOptimizeStorageError(); }));
    EXPECT_EQ(optimizer->runs.load(), 1);
    EXPECT_FALSE(model->isOptimizing());
    EXPECT_FALSE(model->showOptimizeStorageResult());
    EXPECT_TRUE(model->optimizeStorageErrorMessage().startsWith(QStringLiteral("disk I/O error")))
        << model->optimizeStorageErrorMessage().toStdString();
    // The audio total from the first step survives the failure; 3,000,000 bytes read as 3.0 MB,
    // counting a million bytes to the megabyte.
    EXPECT_TRUE(model->optimizeStorageErrorMessage().contains(
        QStringLiteral("Before the failure: Compressed 2 audio recording(s), saving about 3.0 MB.")))
        << model->optimizeStorageErrorMessage().toStdString();
}

TEST_F(AppSettingsModelTest, TheLogIsSavedUnderTodaysNameAndAFailedWriteIsShownAndLogged)
{
    EXPECT_EQ(model->suggestedLogFileName(), QStringLiteral("mivra-logs-2026-12-14.txt"));
    QTemporaryDir folder;
    const QString path = folder.filePath(model->suggestedLogFileName());
    model->exportDiagnosticLogs(QUrl::fromLocalFile(path));
    // The file is written in the background, so it is read only once the export has ended.
    EXPECT_TRUE(waitUntil([&] { return !model->isExportingLogs(); }));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), logText.toUtf8());
    EXPECT_TRUE(model->logExportError().isEmpty());

    // Counts the failure lines in all log files, flushing first so that lines still waiting to be
    // written are included. The files may hold such lines from before, hence the comparison with
    // an earlier count.
    const auto failures = [] {
        AppLogger::shared().flush();
        int count = 0;
        for (const QString &file : AppLogger::shared().logFiles()) {
            QFile log(file);
            if (log.open(QIODevice::ReadOnly))
                count += int(log.readAll().count("[app] Log export save failed"));
        }
        return count;
    };
    const int before = failures();
    // The parent folders do not exist, so the file cannot be created.
    model->exportDiagnosticLogs(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing/folder/logs.txt"))));
    EXPECT_TRUE(waitUntil([&] { return !model->logExportError().isEmpty(); }));
    EXPECT_EQ(failures(), before + 1);
    model->dismissLogExportError();
    EXPECT_TRUE(model->logExportError().isEmpty());
}

TEST_F(AppSettingsModelTest, DeleteOnlyHandsTheRequestToTheMainWindowOnce)
{
    model->requestDeleteAll();
    EXPECT_TRUE(model->showDeleteAllAlert());
    // Asking only opens the alert; the request is handed on when the doctor confirms, which also
    // closes the alert.
    EXPECT_EQ(deleteRequests, 0);
    model->confirmDeleteAll();
    EXPECT_EQ(deleteRequests, 1);
    EXPECT_FALSE(model->showDeleteAllAlert());
}

} // namespace
} // namespace mivra::test
