/*
 * Drives the import screen's model and the automatic backups list's model through lambdas that
 * take the place of the archive, the key and the database. An import test fills in the summary and
 * progress first, starts the import, and watches the model with test::waitUntil while the import
 * runs on another thread, held by a semaphore. Once released, the import hands its summary back
 * and the model turns it into titles, counts and sections. The presentation test skips the model
 * and builds results straight from summaries. The backup tests change captured variables, call
 * reload() and wait for the model to catch up before they check its texts.
 */
#include "Archive/ArchiveImportViewModel.h"

#include "Archive/ArchiveImportError.h"
#include "Archive/ArchiveImportRuns.h"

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

// The services capture this fixture and the running import reads summary and reported from its own
// thread. Set both before startImport(), and see the import end before the test body returns.
class ArchiveImportViewModelTest : public ::testing::Test
{
protected:
    // Declared first because the initialisers of archive and other ask it for their paths.
    QTemporaryDir dir;
    QString archive = dir.filePath(QStringLiteral("a.mivra"));
    QString other = dir.filePath(QStringLiteral("notes.txt"));
    // One permit lets one import finish. A permit given before the import starts to wait is kept,
    // so release() may come at any time after the start.
    QSemaphore release;
    // Atomic because the import's thread increments it while the test's thread polls it.
    std::atomic<int> imports = 0;
    int reloads = 0;
    ArchiveImportSummary summary;
    // Two patients in all with one in so far, which the model shows as 1 / 2 = 0.5.
    ArchiveImportProgress reported{ArchiveImportProgress::Phase::importing, 2, 1};

    void SetUp() override
    {
        test::writeFile(archive, "MVA1...");
        test::writeFile(other, "plain");
        // Two patients in and one skipped make the default outcome an import with issues. Tests
        // that need a clean result must clear skippedPatients first.
        summary.patientsImported = 2;
        summary.skippedPatients = {{QStringLiteral("Ana: control"), QStringLiteral("broken")}};
    }

    // The import of `archive` started as the doctor starts it: picked, confirmed, its code typed.
    void startImport(ArchiveImportViewModel &model)
    {
        // The order matters: the model asks for a code only after the confirmation, and the code
        // has to be set before the import starts.
        model.pickFile(archive);
        model.confirm();
        model.setCode(QStringLiteral("a b c d e f g h i j k l"));
        model.startImport();
    }

    // Gives the model its four services in order: the archive check, the code reader, the import
    // and the reload after it. They point into the fixture, so a model built from them must not
    // outlive it.
    ArchiveImportViewModel::Services services()
    {
        // Compares the whole path, so a file URL passes only if the model has turned it into a
        // local path before asking.
        return {[this](const QString &path) { return path == archive; },
                [](const QString &typed) {
                    // Twelve pieces between single spaces make a code: "a b c d e f g h i j k l"
                    // passes, while "too short" gives 2 and throws.
                    if (typed.split(QLatin1Char(' ')).size() != 12)
                        throw std::runtime_error("not a code");
                    // A fixed key will do, because the import below ignores the path and the key
                    // it is given.
                    return QByteArray(32, 'k');
                },
                [this](const QString &, const QByteArray &, const ArchiveImportViewModel::ProgressHandler &progress,
                       std::stop_token stop) {
                    // Counted before the wait, so a test that sees imports == 1 knows that the
                    // import has begun and is about to be held.
                    ++imports;
                    // Reported once, ahead of the wait, so that the model's progress can be read
                    // at leisure while the import is held.
                    progress(reported);
                    // Until released, or asked to stop as the application's quit asks.
                    while (!release.tryAcquire(1, 5)) {
                        // The wait goes in turns of 5 ms, so a stop is noticed after one turn even
                        // if no permit ever comes. Throwing leaves the import without a summary.
                        if (stop.stop_requested())
                            throw ArchiveImportError(ArchiveImportError::Case::interrupted);
                    }
                    return summary;
                },
                [this] { ++reloads; }};
    }
};

// A streamed import does not know how many patients it holds until the end: the bar follows the
// archive's bytes and the text counts the patients in so far.
TEST_F(ArchiveImportViewModelTest, StreamedProgressFollowsTheArchiveBytes)
{
    // The total of 0 patients rules out a share by patients, so the bar comes from the bytes: 250
    // / 1000 = 0.25. The 3 appears in the text alone.
    reported = {ArchiveImportProgress::Phase::importing, 0, 3, 250, 1000};
    ArchiveImportViewModel model(services());
    startImport(model);
    ASSERT_TRUE(test::waitUntil([&] { return model.progress() == 0.25; }));
    EXPECT_EQ(model.progressText(), QStringLiteral("Importing patients: 3 imported"));
    // The text above is checked while the import is still held, because its end would replace the
    // progress with the result.
    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::result; }));
}

// Quitting asks the running import to stop and waits until it has given up, even when its screen
// (and the model) went first.
TEST_F(ArchiveImportViewModelTest, AnImportRunsUntilItHasReturnedAndStopsWhenAsked)
{
    // Declared before the model, which holds a pointer to it, and still needed after the model is
    // gone.
    ArchiveImportRuns runs;
    auto model = std::make_unique<ArchiveImportViewModel>(services(), &runs);
    EXPECT_FALSE(runs.isRunning());
    model->pickFile(archive);
    model->confirm();
    model->setCode(QStringLiteral("a b c d e f g h i j k l"));
    model->startImport();
    // Checked without waiting: the run has to be registered by the time startImport() returns, not
    // when its thread gets going. Otherwise a quit in between would miss it.
    EXPECT_TRUE(runs.isRunning());
    // Makes sure the import is past its start, so that the stop below reaches one that is really
    // under way.
    ASSERT_TRUE(test::waitUntil([&] { return imports == 1; }));
    // Destroying the model must not wait for the import. No permit is released in this test, so
    // such a wait would never end.
    model.reset();
    EXPECT_TRUE(runs.isRunning()) << "the import still runs without its screen";

    int ended = 0;
    // The stop is the one way out for this import: it throws interrupted, the run ends, and only
    // then may the callback be called.
    runs.stopAll([&] { ++ended; });
    ASSERT_TRUE(test::waitUntil([&] { return ended == 1; })) << "the import was never stopped";
    EXPECT_FALSE(runs.isRunning());

    // A later request, with nothing running, is answered at once; an import begun since is
    // stopped as it starts.
    runs.stopAll([&] { ++ended; });
    // No wait here, unlike the first request: with nothing left to stop, the callback has to run
    // inside stopAll() itself.
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(runs.begin()->stopToken().stop_requested());
}

TEST_F(ArchiveImportViewModelTest, PickConfirmCodeImportResult)
{
    // The titles and counts below are compared word for word in English, so the language has to be
    // in place before the model makes them.
    const test::ShownLanguage language(test::english);
    ASSERT_TRUE(language.installed);
    ArchiveImportViewModel model(services());
    // This file exists but the archive check turns it down. The next one does not exist at all,
    // and both must end in the same rejected state, from which dismiss() allows another pick.
    model.pickFile(other);
    EXPECT_EQ(model.state(), State::rejected);
    model.dismiss();
    model.pickFile(dir.filePath(QStringLiteral("gone.mivra")));
    EXPECT_EQ(model.state(), State::rejected);
    EXPECT_FALSE(model.alertMessage().isEmpty());
    model.dismiss();

    // A file picker may hand over a URL instead of a path, and the model has to accept both.
    model.pickFile(QUrl::fromLocalFile(archive).toString());
    EXPECT_EQ(model.state(), State::confirming);
    model.confirm();
    EXPECT_EQ(model.state(), State::codePrompt);
    const QString words = QStringLiteral("a b c d e f g h i j k l");
    model.setCode(words);
    model.startImport();
    EXPECT_EQ(model.state(), State::importing);
    EXPECT_TRUE(model.code().isEmpty()); // the typed code is gone once used
    // Neither a new pick nor a dismissal may disturb a running import. The count of 1 further down
    // confirms that the second pick started nothing.
    model.pickFile(archive);             // one import at a time
    model.dismiss();
    EXPECT_EQ(model.state(), State::importing);
    ASSERT_TRUE(test::waitUntil([&] { return model.progress() == 0.5; }));
    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::result; }));
    EXPECT_EQ(imports, 1);
    // The reload runs once for the finished import, even though one patient was left out.
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(model.resultFailed());
    EXPECT_EQ(model.resultTitle(), QStringLiteral("Import completed with issues"));
    EXPECT_EQ(model.resultCountsText(), QStringLiteral("2 patients imported · 0 visits · 1 not imported"));
    // A name with a colon in it stays whole under its reason.
    const QVariantList sections = model.resultSections();
    // The summary holds skipped patients and no other kind of issue, so they make up the single
    // section.
    ASSERT_EQ(sections.size(), 1);
    const QVariantMap patients = sections.first().toMap();
    EXPECT_EQ(patients.value(QStringLiteral("title")).toString(), QStringLiteral("Patients not imported"));
    EXPECT_EQ(patients.value(QStringLiteral("count")).toString(), QStringLiteral("1"));
    const QVariantMap block = patients.value(QStringLiteral("items")).toList().first().toMap();
    // Failures are grouped by reason: the reason goes into the block's title and the patients'
    // names into its lines.
    EXPECT_EQ(block.value(QStringLiteral("title")).toString(), QStringLiteral("All 1 share one cause: broken"));
    EXPECT_EQ(block.value(QStringLiteral("lines")).toStringList(), QStringList{QStringLiteral("Ana: control")});
}

// The result's counts in either language: one of a kind in the singular.
TEST_F(ArchiveImportViewModelTest, ResultCountsInEachLanguage)
{
    // Without issues the counts form a sentence, with issues a row of short parts. The 1,500
    // visits also check the thousands separator, which is a comma in both languages here.
    const struct {
        const char *name;
        QLocale locale;
        qint64 patients, visits;
        bool oneNotImported;
        QString counts;
    } cases[] = {
        {"English, one of each", test::english, 1, 1, false, QStringLiteral("1 patient and 1 visit were imported.")},
        {"English, many", test::english, 2, 1500, false, QStringLiteral("2 patients and 1,500 visits were imported.")},
        {"English, with issues", test::english, 1, 1, true, QStringLiteral("1 patient imported · 1 visit · 1 not imported")},
        {"Spanish, one of each", test::spanish, 1, 1, false, QStringLiteral("Se importaron 1 paciente y 1 consulta.")},
        {"Spanish, many", test::spanish, 2, 1500, false, QStringLiteral("Se importaron 2 pacientes y 1,500 consultas.")},
        {"Spanish, with issues", test::spanish, 1, 1, true,
         QStringLiteral("1 paciente importado · 1 consulta · 1 sin importar")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const test::ShownLanguage language(c.locale);
        ASSERT_TRUE(language.installed);
        // The summary belongs to the fixture and carries over from one round to the next, so each
        // round sets every value it depends on before the import starts.
        summary.patientsImported = c.patients;
        summary.visitsImported = c.visits;
        if (!c.oneNotImported)
            summary.skippedPatients.clear();
        else
            summary.skippedPatients = {{QStringLiteral("Ana: control"), QStringLiteral("broken")}};
        ArchiveImportViewModel model(services());
        startImport(model);
        // Each round releases one permit and its import takes it, so none is left to let the next
        // import through early.
        release.release();
        ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::result; }));
        EXPECT_EQ(model.resultCountsText(), c.counts);
    }
}

TEST_F(ArchiveImportViewModelTest, AMalformedCodeFailsWithoutImporting)
{
    ArchiveImportViewModel model(services());
    model.pickFile(archive);
    model.confirm();
    model.setCode(QStringLiteral("too short"));
    model.startImport();
    // The state is checked at once: a code that cannot be read fails inside startImport(), before
    // any import is handed to another thread. That is also why nothing is released here.
    EXPECT_EQ(model.state(), State::result);
    EXPECT_TRUE(model.resultFailed());
    EXPECT_EQ(model.resultTitle(), QStringLiteral("Import failed"));
    // The doctor sees the model's own wording. The "not a code" text of the exception does not
    // appear.
    EXPECT_EQ(model.resultCountsText(),
              QStringLiteral("Nothing was imported. That code doesn't look right. Check the 12 words and try again."));
    EXPECT_TRUE(model.resultSections().isEmpty());
    // The typed code is cleared after a failure too, not just after a successful start.
    EXPECT_TRUE(model.code().isEmpty());
    EXPECT_EQ(imports, 0);
}

// The verdict and the details from the import's summary: chosen omissions never lower the verdict,
// a dropped reference counts as practice data lost, and skipped patients group by reason.
TEST(ArchiveImportResultPresentationTest, VerdictAndDetailsFromTheSummary)
{
    struct Case {
        const char *name;
        ArchiveImportSummary summary;
        ArchiveImportVerdict verdict;
        bool practiceDataFailed;
        bool hasDetails;
    };
    ArchiveImportSummary omissions;
    // The numbers are the items left out and the invoices that lost their report; even 12 missing
    // attachments keep the verdict complete, since leaving them out was chosen.
    omissions.chosenOmissions = {{ArchiveContentGroup::visitAttachments, 12, 0}};
    ArchiveImportSummary dropped;
    // The summary's own practiceDataFailed stays false here, so the flag expected below has to
    // come from the dropped reference alone.
    dropped.droppedReferences = {QStringLiteral("invoice → report")};
    ArchiveImportSummary missingFiles;
    missingFiles.attachmentsSkipped = {QStringLiteral("scan.pdf")};
    ArchiveImportSummary practice;
    practice.practiceDataFailed = true;
    const Case cases[] = {
        {"nothing to say", {}, ArchiveImportVerdict::complete, false, false},
        {"only chosen omissions", omissions, ArchiveImportVerdict::complete, false, true},
        {"one dropped reference", dropped, ArchiveImportVerdict::completedWithIssues, true, true},
        {"only missing files", missingFiles, ArchiveImportVerdict::completedWithIssues, false, true},
        {"practice data failed", practice, ArchiveImportVerdict::completedWithIssues, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ArchiveImportResultPresentation result(c.summary);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.practiceDataFailed, c.practiceDataFailed);
        EXPECT_EQ(result.hasDetails(), c.hasDetails);
        EXPECT_NE(result, ArchiveImportResultPresentation(c.summary)); // each has its own id
    }

    ArchiveImportSummary skipped;
    const QString structure = QStringLiteral("The archive does not contain the expected directory structure.");
    // P1 and P2 share a reason and must end up together although P3 stands between them. The
    // spaces around P3 and its reason are trimmed, and P4, which has no reason, gets a fallback
    // text.
    skipped.skippedPatients = {{QStringLiteral("P1"), structure},
                               {QStringLiteral(" P3 "), QStringLiteral(" Bad value: 42 ")},
                               {QStringLiteral("P2"), structure},
                               {QStringLiteral("P4"), {}}};
    const ArchiveImportResultPresentation grouped(skipped);
    // Counts patients, not groups: four patients fall into three groups, listed in the order in
    // which their reasons first appear.
    EXPECT_EQ(grouped.patientsNotImported, 4);
    EXPECT_EQ(grouped.patientFailureGroups,
              (QList<ArchiveImportPatientFailureGroup>{{structure, {QStringLiteral("P1"), QStringLiteral("P2")}},
                                                       {QStringLiteral("Bad value: 42"), {QStringLiteral("P3")}},
                                                       {QStringLiteral("Import details unavailable"), {QStringLiteral("P4")}}}));

    // A failed import has no summary to draw on, so its result carries no details and all its
    // counts are zero.
    const ArchiveImportResultPresentation failed = ArchiveImportResultPresentation::failed(QStringLiteral("disk full"));
    EXPECT_EQ(failed.verdict, ArchiveImportVerdict::failed);
    EXPECT_FALSE(failed.hasDetails());
    EXPECT_EQ(failed.patientsImported + failed.visitsImported + failed.patientsNotImported, 0);
}

// The result says what became of the archive's provider profile, and nothing when it had none.
TEST_F(ArchiveImportViewModelTest, ResultSaysWhatBecameOfTheArchivesProfile)
{
    const struct {
        ImportedProfileOutcome outcome;
        const char *says;
    } cases[] = {{ImportedProfileOutcome::none, ""},
                 {ImportedProfileOutcome::restored, "The archive's provider profile was restored"},
                 {ImportedProfileOutcome::keptCurrent, "Your provider profile was kept as it was"}};
    for (const auto &c : cases) {
        summary.providerProfile = c.outcome;
        ArchiveImportViewModel model(services());
        startImport(model);
        release.release();
        ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::result; }));
        // Compares just the beginning, so the note may go on after it. qstrlen() counts bytes and
        // left() counts UTF-16 units, which agree as long as the expected texts are plain ASCII.
        EXPECT_EQ(model.resultProfileNote().left(qstrlen(c.says)), QString::fromUtf8(c.says)) << model.resultProfileNote().toStdString();
        EXPECT_EQ(model.resultProfileNote().isEmpty(), c.outcome == ImportedProfileOutcome::none);
    }
}

// What each left-out group meant for the restored copy, and which sections start open.
TEST_F(ArchiveImportViewModelTest, ResultSheetListsOmissionsAndOpensOnlyThem)
{
    // Drops the skipped patient from SetUp(), which would otherwise add a third section.
    summary = {};
    summary.patientsImported = 3;
    summary.visitsImported = 7;
    // The first number is how many items were left out, the second how many invoices lost their
    // report. A group with 0 items is still listed, because it was left out by choice all the
    // same.
    summary.chosenOmissions = {{ArchiveContentGroup::visitAttachments, 0, 0},
                               {ArchiveContentGroup::insuranceReports, 4, 1},
                               {ArchiveContentGroup::recordingAudio, 1, 0}};
    summary.attachmentsSkipped = {QStringLiteral("eco.pdf")};
    ArchiveImportViewModel model(services());
    startImport(model);
    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::result; }));

    const QVariantList sections = model.resultSections();
    ASSERT_EQ(sections.size(), 2);
    const QVariantMap omissions = sections[0].toMap();
    // Counts the groups left out, which is 3, and not their items, which would be 0 + 4 + 1 = 5.
    EXPECT_EQ(omissions.value(QStringLiteral("count")).toString(), QStringLiteral("3 sections"));
    EXPECT_TRUE(omissions.value(QStringLiteral("expanded")).toBool());
    QStringList lines;
    // Joins each item's title and lines into one string, so that a single comparison covers the
    // order, the counts and the singular and plural wording.
    for (const QVariant &item : omissions.value(QStringLiteral("items")).toList())
        lines.append(item.toMap().value(QStringLiteral("title")).toString() + QStringLiteral(" | ")
                     + item.toMap().value(QStringLiteral("lines")).toStringList().join(QString()));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Visit Attachments · 0 | 0 files added to visits were not part of this backup."),
                         QStringLiteral("Insurance Reports · 4 | 4 reports were not part of this backup. 1 invoice kept its sent and "
                                        "paid status but isn't grouped under a report here."),
                         QStringLiteral("Recording Audio · 1 | 1 audio file was not part of this backup. Recording entries, "
                                        "transcripts, and retention settings were imported."),
                     }));
    const QVariantMap attachments = sections[1].toMap();
    EXPECT_EQ(attachments.value(QStringLiteral("key")).toString(), QStringLiteral("attachments"));
    EXPECT_FALSE(attachments.value(QStringLiteral("expanded")).toBool());
    // Sections are opened and closed by their key, not by their position in the list.
    model.setSectionExpanded(QStringLiteral("attachments"), true);
    model.setSectionExpanded(QStringLiteral("omissions"), false);
    // Fetched anew, because the list taken above is a copy and does not follow the change.
    EXPECT_TRUE(model.resultSections()[1].toMap().value(QStringLiteral("expanded")).toBool());
    EXPECT_FALSE(model.resultSections()[0].toMap().value(QStringLiteral("expanded")).toBool());
    // The missing eco.pdf alone brings about this title; the chosen omissions would have left the
    // import complete.
    EXPECT_EQ(model.resultTitle(), QStringLiteral("Import completed with issues"));
}

} // namespace

#include "Archive/AutomaticBackupsViewModel.h"

namespace {

// One failed day already warns: the doctor learns of it before a second day goes by.
TEST(AutomaticBackupsViewModelTest, ListsBackupsAndWarnsFromTheFirstFailedDay)
{
    QList<DatabaseBackupInfo> stored;
    qint64 streak = 0;
    // The lambdas read stored and streak by reference, so a change shows at the next reload(). The
    // last two services, the clock and the number of damaged backups, are empty, and the model has
    // to work without them.
    AutomaticBackupsViewModel model({[&] { return stored; }, [&] { return streak; },
                                     [](const DatabaseBackupInfo &b) { return b.filename; }, {}, {}});
    int loads = 0;
    QObject::connect(&model, &AutomaticBackupsViewModel::changed, [&] { ++loads; });
    model.reload();
    // The first load finds no backups and nothing to warn about, so the signal is the only sign
    // that it has finished.
    ASSERT_TRUE(test::waitUntil([&] { return loads == 1; }));
    EXPECT_FALSE(model.hasBackups());
    EXPECT_TRUE(model.backupTitles().isEmpty());
    EXPECT_TRUE(model.warning().isEmpty());

    streak = 1;
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return !model.warning().isEmpty(); }));
    EXPECT_TRUE(model.warning().startsWith(QStringLiteral("The last automatic backup failed."))) << model.warning().toStdString();

    DatabaseBackupInfo info;
    info.date = QDateTime(QDate(2026, 3, 14), QTime(9, 26), QTimeZone::utc());
    info.filename = QStringLiteral("newest.mivra");
    stored = {info};
    // From the second failed day on, the warning names the number of days. It is checked right
    // after the backups appear, so both have to arrive with the same load.
    streak = 2;
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return model.hasBackups(); }));
    EXPECT_EQ(model.downloadFileName(), QStringLiteral("newest.mivra"));
    EXPECT_TRUE(model.warning().contains(QStringLiteral("2 day(s)"))) << model.warning().toStdString();
}

// A stored backup set aside because it no longer opens warns on its own, and beside failed days.
TEST(AutomaticBackupsViewModelTest, WarnsWhileABackupIsSetAside)
{
    qint64 streak = 0;
    qint64 damaged = 1;
    AutomaticBackupsViewModel model({[] { return QList<DatabaseBackupInfo>(); }, [&] { return streak; },
                                     [](const DatabaseBackupInfo &b) { return b.filename; }, {}, [&] { return damaged; }});
    // Each reload() is expected to announce itself once, so the values 1, 2 and 3 tell the loads
    // apart, and the variables change only between them.
    int loads = 0;
    QObject::connect(&model, &AutomaticBackupsViewModel::changed, [&] { ++loads; });
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return loads == 1; }));
    EXPECT_TRUE(model.warning().startsWith(QStringLiteral("A stored automatic backup no longer opens"))) << model.warning().toStdString();
    streak = 1;
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return loads == 2; }));
    // Each cause gets its own line, so one failed day and one damaged backup make two.
    EXPECT_EQ(model.warning().split(u'\n').size(), 2) << model.warning().toStdString();
    streak = 0;
    damaged = 0;
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return loads == 3; }));
    EXPECT_TRUE(model.warning().isEmpty());
}

// Days are the local ones: a backup late yesterday evening (local) is "Yesterday's" even where
// its UTC date is today's.
struct TitleCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char *name;
    QList<int> daysAgo; // newest first
    QStringList titles;
};

class BackupTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(BackupTitles, NameEachBackupByItsDay)
{
    // Noon in the system's time zone leaves room on both sides: the few minutes taken off below
    // never carry a backup into another local day.
    const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::systemTimeZone());
    QList<DatabaseBackupInfo> stored;
    for (int days : GetParam().daysAgo) {
        DatabaseBackupInfo info;
        // Each backup is a minute older than its place in the list alone would make it, which
        // keeps the dates distinct and newest first. For {0, 0, 3} they are 11:59 and 11:58 on 14
        // March and 11:57 on 11 March.
        info.date = now.addDays(-days).addSecs(-60 * (stored.size() + 1)).toUTC();
        info.filename = QStringLiteral("b%1.mivra").arg(stored.size());
        stored.append(info);
    }
    // The clock is fixed as well, so the days are counted from 14 March 2026 whenever the test
    // runs.
    AutomaticBackupsViewModel model({[&] { return stored; }, [] { return qint64(0); },
                                     [](const DatabaseBackupInfo &b) { return b.filename; }, [&] { return now.toUTC(); }, {}});
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return model.hasBackups(); }));
    EXPECT_EQ(model.backupTitles(), GetParam().titles);
    EXPECT_EQ(model.backupSubtitles().size(), stored.size());
}

// Backups from today and yesterday are named by their day, wherever they stand in the list. An
// older one is "Most recent backup" if it comes first, as in {3}, and "Previous backup" otherwise,
// as the 3 in {0, 0, 3}.
INSTANTIATE_TEST_SUITE_P(
    Days, BackupTitles,
    ::testing::Values(TitleCase{"TwoTodayOneOlder", {0, 0, 3}, {"Today's backup", "Today's backup", "Previous backup"}},
                      TitleCase{"OnlyAnOldOne", {3}, {"Most recent backup"}},
                      TitleCase{"TodayYesterdayOlder", {0, 1, 2}, {"Today's backup", "Yesterday's backup", "Previous backup"}},
                      TitleCase{"YesterdayThenOlder", {1, 4}, {"Yesterday's backup", "Previous backup"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
