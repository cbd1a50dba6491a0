/*
 * Checks SyncStatus and its helpers with a hand-set clock, log lines collected in a list and files
 * in temporary folders. The fixture drives attempts through runAttempt, whose transfer, file count
 * and backlog steps are callbacks that the test answers. What an attempt leaves behind is then
 * read back from the diagnostics, the planned next time, the log and the settings store. The plain
 * tests after it cover the stored JSON, error descriptions and classification, counting in the
 * metadata database and the repairs that follow a sync.
 */
#include "SyncStatus/SyncStatus.h"

#include "Sync/Engine/SyncError.h"
#include "Sync/MivraSyncHooks.h"
#include "SyncStatus/SyncDiagnosticsStore.h"
#include "SyncStatus/SyncErrorDescription.h"
#include "SyncStatus/SyncMaintenance.h"
#include "Database/AppDatabaseProvider.h"
#include "TestSupport/MigratedDatabase.h"
#include "Sync/PracticeRows.h"
#include "SyncStatus/SyncStatusPresentation.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;
using Trigger = SyncStatus::AttemptTrigger;
using Tone = SyncStatusPresentation::Tone;

namespace {

const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// The member order matters: members are built from top to bottom, so `dir` must exist before
// `store` takes its path and `store` before `status`. `lines` comes before `status` because the
// log callback writes to it, and so it also outlives `status`.
struct SyncStatusTest : ::testing::Test {
    QTemporaryDir dir;
    SyncDiagnosticsStore store{std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat)};
    QStringList lines;
    SyncStatus status{store, SyncDiagnosticLog{[this](SyncDiagnosticLog::Level, const QString &line) { lines << line; }}};
    QDateTime now = start;

    // Both calls are needed before an attempt can run: a started launch and an available account
    // with a key.
    void startedWith(const QString &key)
    {
        status.setLaunchState(SyncStatus::LaunchState::started());
        status.updateAccount({SyncAccountState::available, key});
    }

    // One attempt whose steps answer at once.
    bool attempt(std::exception_ptr error, std::optional<qint64> files, std::optional<SyncStatus::Backlog> backlog,
                 Trigger trigger = Trigger::automatic)
    {
        // Stays empty if the completion is not called, which then reads as false just like a
        // refused attempt. The callbacks hold a reference to this local, so the steps must answer
        // before runAttempt returns, as these do.
        std::optional<bool> result;
        status.runAttempt(
            trigger, [this] { return now; }, [error](auto done) { done(error); },
            [files](auto done) { done(files); }, [backlog](auto done) { done(backlog); },
            [&result](bool ran) { result = ran; });
        return result.value_or(false);
    }
    bool clean() { return attempt({}, 0, SyncStatus::Backlog{0, 0}); }
    bool failing(std::optional<std::chrono::seconds> retryAfter = std::nullopt)
    {
        // The measured work is zero here, so the transfer's error alone makes the attempt fail.
        return attempt(std::make_exception_ptr(SyncError(SyncError::Code::serverError, 503, retryAfter)), 0,
                       SyncStatus::Backlog{0, 0});
    }
    // Dereferences the planned time, so call it only when a next attempt is planned. As `now` does
    // not move by itself, the result is the full delay.
    double secondsToNext() const { return double(now.msecsTo(*status.nextAutomaticAttemptAt())) / 1000.0; }
};

} // namespace

TEST_F(SyncStatusTest, FailedAttemptsBackOffFrom30To900SecondsAndASuccessResets)
{
    startedWith(QStringLiteral("K"));
    // The delay doubles from 30 seconds up to a ceiling: 480 would become 960 and is held at 900,
    // and the second 900 shows that it stays there.
    for (double expected : {30.0, 60.0, 120.0, 240.0, 480.0, 900.0, 900.0}) {
        // `now` stands still, so this automatic attempt runs before its planned time. runAttempt
        // does not enforce the wait; callers ask isAttemptDue for that.
        ASSERT_TRUE(failing());
        EXPECT_EQ(secondsToNext(), expected);
        // The limit is inclusive: after the first failure an automatic attempt is not due at 29
        // seconds but is due at 30.
        EXPECT_FALSE(status.isAttemptDue(Trigger::automatic, now.addSecs(qint64(expected) - 1)));
        EXPECT_TRUE(status.isAttemptDue(Trigger::automatic, now.addSecs(qint64(expected))));
        // A manual attempt does not wait for the back-off.
        EXPECT_TRUE(status.isAttemptDue(Trigger::manual, now));
    }
    ASSERT_TRUE(clean());
    EXPECT_FALSE(status.nextAutomaticAttemptAt());
    EXPECT_EQ(status.diagnostics().lastSuccessAt, now);
    // Without the reset by the clean attempt this failure would wait 900 seconds again, not 30.
    failing();
    EXPECT_EQ(secondsToNext(), 30.0);
    // Elapsed time is 0.0 because the clock gives the same instant at the start and the end of the
    // attempt.
    EXPECT_EQ(lines.last(), QStringLiteral("Attempt finished outcome=failed elapsedSeconds=0.0 unconfirmedChanges=0 "
                                           "recordsToDownload=0 filesNotPrepared=0 retryAfterSeconds=30.0"));
}

TEST_F(SyncStatusTest, ALongerRetryAfterIsWaitedWhileTheStepFollowsItsSequence)
{
    startedWith(QStringLiteral("K"));
    failing();
    // The second failure's own step is 60 seconds, and the server's 300 is longer, so 300 is
    // waited. The step itself remains 60.
    failing(std::chrono::seconds(300));
    EXPECT_EQ(secondsToNext(), 300.0);
    EXPECT_EQ(status.automaticRetryDelay(), 60.0);
    // The third step doubles 60 to 120, not 300 to 600, and a Retry-After of 10 seconds cannot
    // shorten it.
    failing(std::chrono::seconds(10));
    EXPECT_EQ(secondsToNext(), 120.0);
}

TEST_F(SyncStatusTest, OutcomesFollowTheTransferAndTheMeasuredWork)
{
    startedWith(QStringLiteral("K"));
    // The transfer succeeds but the number of files is unknown. Unknown work does not count as
    // done, so the attempt is incomplete and backs off like a failure.
    attempt({}, std::nullopt, SyncStatus::Backlog{0, 0});
    EXPECT_EQ(status.diagnostics().lastAttempt->outcome, SyncAttemptOutcome::incomplete({0, 0, std::nullopt}));
    EXPECT_EQ(secondsToNext(), 30.0);
    // Fields are counted from 0 between spaces: "Attempt" is 0, "finished" 1, "outcome=" 2, and
    // the file count comes sixth.
    EXPECT_EQ(lines.last().section(QLatin1Char(' '), 6, 6), QStringLiteral("filesNotPrepared=unknown"));

    // A transfer error decides the outcome even when the measured work is all zero.
    attempt(std::make_exception_ptr(SyncError(SyncError::Code::unreachable)), 0, SyncStatus::Backlog{0, 0});
    EXPECT_EQ(status.diagnostics().lastAttempt->outcome,
              SyncAttemptOutcome::failed(SyncFailure::of(SyncFailure::Kind::networkUnavailable)));
    // The failed attempt still updates the measurement: the file count was unknown after the
    // previous attempt and is now 0.
    EXPECT_EQ(status.remainingWork(), (SyncRemainingWork{0, 0, 0}));

    // Recorded attempts survive for their account only.
    const std::optional<StoredSyncDiagnostics> stored = store.load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accountKey, QStringLiteral("K"));
    EXPECT_EQ(stored->diagnostics, status.diagnostics());
}

TEST_F(SyncStatusTest, AttemptsDoNotStartWithoutAStartedLaunchAnIdentifiedAccountOrWhileOneRuns)
{
    // Here the account is identified, so only the launch state can refuse the attempt.
    status.setLaunchState(SyncStatus::LaunchState::notStarted(SyncStatus::NotStartedReason::relaunchRequired));
    status.updateAccount({SyncAccountState::available, QStringLiteral("K")});
    EXPECT_FALSE(clean());
    status.setLaunchState(SyncStatus::LaunchState::started());
    // An available account without a key is turned into identityUnknown, since a result could not
    // be filed under any account.
    status.updateAccount({SyncAccountState::available, std::nullopt});
    EXPECT_EQ(status.account(), SyncAccountState::identityUnknown);
    EXPECT_FALSE(clean());

    status.updateAccount({SyncAccountState::available, QStringLiteral("K")});
    // Keeps the transfer's completion instead of calling it, which holds the attempt open until
    // the test answers.
    std::function<void(std::exception_ptr)> pending;
    status.runAttempt(Trigger::manual, [this] { return now; }, [&pending](auto done) { pending = done; }, {}, {});
    EXPECT_FALSE(clean()) << "one attempt at a time";
    // The account changes while the first attempt transfers: its result belongs to nobody.
    status.updateAccount({SyncAccountState::available, QStringLiteral("OTHER")});
    // The transfer reports success, but for K while OTHER is now current, so nothing is recorded
    // under either. The running flag must still be cleared, or no later attempt could start.
    pending({});
    EXPECT_EQ(lines.last(), QStringLiteral("Attempt result discarded: account or launch changed, or task cancelled"));
    EXPECT_FALSE(status.diagnostics().lastAttempt);
    EXPECT_FALSE(status.isAttemptRunning());
}

TEST_F(SyncStatusTest, ACancelledTransferRecordsNothing)
{
    startedWith(QStringLiteral("K"));
    // Cancelling is neither success nor failure: the attempt reports false, leaves no last attempt
    // and plans no retry, so the back-off does not advance.
    EXPECT_FALSE(attempt(std::make_exception_ptr(SyncError(SyncError::Code::cancelled)), 0, SyncStatus::Backlog{0, 0}));
    EXPECT_EQ(lines.last(), QStringLiteral("Attempt cancelled"));
    EXPECT_FALSE(status.diagnostics().lastAttempt);
    EXPECT_FALSE(status.nextAutomaticAttemptAt());
}

TEST_F(SyncStatusTest, AnAccountsHistoryComesBackWithItAndIsHiddenWithoutIt)
{
    startedWith(QStringLiteral("K1"));
    clean();
    const SyncDiagnostics k1 = status.diagnostics();
    // Without an identified account the diagnostics read as empty, but K1's record is kept and
    // returns with its key below.
    status.updateAccount({SyncAccountState::temporarilyUnavailable, std::nullopt});
    EXPECT_FALSE(status.isHistoryAvailable());
    EXPECT_EQ(status.diagnostics(), SyncDiagnostics{});
    status.updateAccount({SyncAccountState::available, QStringLiteral("K1")});
    EXPECT_EQ(status.diagnostics(), k1);
    status.updateAccount({SyncAccountState::available, QStringLiteral("K2")});
    EXPECT_EQ(status.diagnostics(), SyncDiagnostics{});
    // K2 has an empty history, which differs from a hidden one: diagnostics() is equal in both
    // cases and only isHistoryAvailable tells them apart.
    EXPECT_TRUE(status.isHistoryAvailable());
}

TEST_F(SyncStatusTest, TheEngineFallingIdleAfterItsOwnWorkAsksForTheAfterSyncWork)
{
    // With no attempt made so far, a first idle report already asks for the work.
    EXPECT_TRUE(status.updateEngineActivity(false, false));
    startedWith(QStringLiteral("K"));
    clean();
    // The attempt in between uses up that answer: idle alone is no longer enough, and the engine
    // must first report activity and then fall idle again.
    EXPECT_FALSE(status.updateEngineActivity(false, false)) << "an attempt started since";
    EXPECT_FALSE(status.updateEngineActivity(true, false));
    EXPECT_TRUE(status.updateEngineActivity(false, false));
}

TEST(SyncRecordsJsonTest, ReadsAndWritesTheStoredShapes)
{
    const auto decode = [](const char *json) {
        return SyncRecordsJson::decodeOutcome(QJsonDocument::fromJson(json).object());
    };
    // Unknown keys are skipped and the content of "succeeded" is ignored, so extra fields do not
    // make a stored record unreadable.
    EXPECT_EQ(decode(R"({"succeeded":{"x":1},"unknown":2})"), SyncAttemptOutcome::succeeded());
    // The value sits under "_0", and counts that are absent are read as unknown, not as zero.
    EXPECT_EQ(decode(R"({"incomplete":{"_0":{"recordsToDownload":3}}})"),
              SyncAttemptOutcome::incomplete({std::nullopt, 3, std::nullopt}));
    EXPECT_EQ(decode(R"({"failed":{"_0":{"other":{"code":-1}}}})"), SyncAttemptOutcome::failed(SyncFailure::otherCode(-1)));
    // In order: no known key, two known keys, a value that is no object, a missing code, and a
    // count that is not whole.
    for (const char *bad : {R"({})", R"({"succeeded":{},"failed":{"_0":{"notSignedIn":{}}}})", R"({"succeeded":true})",
                            R"({"failed":{"_0":{"other":{}}}})", R"({"incomplete":{"_0":{"filesNotPrepared":1.5}}})"})
        EXPECT_THROW(decode(bad), SyncRecordDecodingError) << bad;
    // The lambda returns an empty string when nothing is thrown, so a missing exception shows up
    // as a mismatch.
    EXPECT_STREQ([&] {
        try {
            decode("{}");
        } catch (const SyncRecordDecodingError &error) {
            return std::string(error.what());
        }
        return std::string();
    }().c_str(), "Invalid number of keys found, expected one.");

    // Unknown counts are left out of the JSON rather than written as null.
    EXPECT_EQ(SyncRecordsJson::encode(SyncAttemptOutcome::incomplete({std::nullopt, 3, std::nullopt})),
              QJsonDocument::fromJson(R"({"incomplete":{"_0":{"recordsToDownload":3}}})").object());
    EXPECT_EQ(SyncRecordsJson::encode(SyncDiagnostics{}), QJsonObject());
    const SyncDiagnostics full{start, SyncAttempt{start.addSecs(5), SyncAttemptOutcome::failed(SyncFailure::of(SyncFailure::Kind::iCloudBusy))}};
    EXPECT_EQ(SyncRecordsJson::decodeDiagnostics(SyncRecordsJson::encode(full)), full);
    // Measured as zero and not measured must stay different, because an attempt is incomplete when
    // a count is unknown.
    EXPECT_NE(SyncAttemptOutcome::incomplete({0, 0, 0}), SyncAttemptOutcome::incomplete({0, 0, std::nullopt}));
}

TEST(SyncDiagnosticsStoreTest, AnUnreadableEntryReadsAsNone)
{
    QTemporaryDir dir;
    auto settings = std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    const SyncDiagnosticsStore store(settings);
    EXPECT_FALSE(store.load());
    // The first value is not JSON; the second is, but its account key has the wrong type. Both
    // read as no entry instead of throwing.
    for (const char *stored : {"garbage", R"({"accountKey":5,"diagnostics":{}})"}) {
        settings->setValue(QString::fromLatin1(SyncDiagnosticsStore::settingsKey), QByteArray(stored));
        EXPECT_FALSE(store.load()) << stored;
    }
    settings->setValue(QString::fromLatin1(SyncDiagnosticsStore::settingsKey), QByteArray(R"({"accountKey":"K","diagnostics":{}})"));
    EXPECT_EQ(store.load(), (StoredSyncDiagnostics{QStringLiteral("K"), {}}));
}

TEST(SyncErrorDescriptionTest, DescribesAndClassifiesWithoutFreeText)
{
    const auto error = [](SyncError::Code code, int status = 0, std::optional<std::chrono::seconds> retry = std::nullopt,
                          QList<SyncRecordFailure> records = {}, std::exception_ptr cause = {}) {
        return std::make_exception_ptr(SyncError(code, status, retry, records, cause));
    };
    EXPECT_EQ(describeSyncError(error(SyncError::Code::serverError, 429, std::chrono::seconds(30))),
              QStringLiteral("http code=429 name=serverError retryAfterSeconds=30.0"));
    // The stopped engine has two forms, an error code and an exception type of its own, and both
    // must give the same text and the same kind.
    EXPECT_EQ(describeSyncError(error(SyncError::Code::notRunning)), QStringLiteral("SyncEngineStopped"));
    EXPECT_EQ(describeSyncError(std::make_exception_ptr(SyncEngineStopped())), QStringLiteral("SyncEngineStopped"));
    EXPECT_EQ(classifySyncFailure(std::make_exception_ptr(SyncEngineStopped())), SyncFailure::of(SyncFailure::Kind::engineStopped));
    QList<SyncRecordFailure> records;
    for (int i = 0; i < 3; ++i)
        records << SyncRecordFailure{QStringLiteral("visitRecord:%1").arg(i), QStringLiteral("tampered")};
    records << SyncRecordFailure{QStringLiteral("patientRecord:x"), QStringLiteral("conflict")}
            << SyncRecordFailure{QStringLiteral("patientRecord:y"), QStringLiteral("Ana Pérez's note")};
    // Failures are grouped by reason: 1 conflict, 1 other and 3 tampered make 5. A reason outside
    // the known words becomes "other", and record names are left out, so neither can carry
    // personal text into the log.
    EXPECT_EQ(describeSyncError(error(SyncError::Code::partialFailure, 0, std::nullopt, records)),
              QStringLiteral("sync code=10 name=partialFailure partialFailures=5 groups=[1x sample={record reason=conflict}; "
                             "1x sample={record reason=other}; 3x sample={record reason=tampered}]"));
    // Nesting stops after depth 3.
    std::exception_ptr nested = error(SyncError::Code::unreachable);
    // Four timeouts wrap the unreachable error. The timeouts sit at depths 0 to 3 and are
    // described; the innermost error, at depth 4, is replaced by the marker.
    for (int i = 0; i < 4; ++i)
        nested = error(SyncError::Code::timedOut, 0, std::nullopt, {}, nested);
    EXPECT_TRUE(describeSyncError(nested).endsWith(QStringLiteral("underlying={nested-errors-omitted}}}}")));

    using K = SyncFailure::Kind;
    // The same error code is split by HTTP status: 401 means not signed in, 403 means restricted.
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::unauthorized, 401)), SyncFailure::of(K::notSignedIn));
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::unauthorized, 403)), SyncFailure::of(K::restricted));
    // A member refused the database's creation: the database is missing, the password is right.
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::databaseMissing, 401)), SyncFailure::of(K::databaseMissing));
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::serverError, 507)), SyncFailure::of(K::iCloudFull));
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::timedOut)), SyncFailure::of(K::networkUnavailable));
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::certificateRefused)), SyncFailure::of(K::notConfigured));
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::notRunning)), SyncFailure::of(K::engineStopped));
    // An error without a kind of its own keeps its HTTP status as the code, while an exception of
    // a foreign type gets 0.
    EXPECT_EQ(classifySyncFailure(error(SyncError::Code::rejected, 409)), SyncFailure::otherCode(409));
    EXPECT_EQ(classifySyncFailure(std::make_exception_ptr(std::runtime_error("x"))), SyncFailure::otherCode(0));
}

TEST(SyncMaintenanceTest, CountsUnconfirmedChangesFromTheMetadataFileAndLogsWhatItCannotMeasure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meta.sqlite"));
    // An empty result means that the count is not known, which callers must not take for zero
    // changes.
    EXPECT_FALSE(SyncMaintenance::unconfirmedChanges(path)) << "no file";
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE other (x)");
    }
    EXPECT_FALSE(SyncMaintenance::unconfirmedChanges(path)) << "no bookkeeping";
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TABLE sync_metadata_metadata (recordName TEXT, changeTag INTEGER, confirmedTag INTEGER)");
        // A row counts when its two tags differ: 'a' has 2 and 2 and is confirmed, 'b' has 3 and
        // 1, 'c' has 1 and 0, which makes 2.
        db.exec("INSERT INTO sync_metadata_metadata VALUES ('a', 2, 2), ('b', 3, 1), ('c', 1, 0)");
    }
    EXPECT_EQ(SyncMaintenance::unconfirmedChanges(path), 2);
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TABLE sync_metadata_engine (key TEXT PRIMARY KEY, value TEXT)");
        db.exec("INSERT INTO sync_metadata_engine VALUES ('pairedStamp', '7')");
    }
    EXPECT_EQ(SyncMaintenance::unconfirmedChanges(path), 2);
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // The rows still add up to 2, but once this key is present the count is withheld.
        db.exec("INSERT INTO sync_metadata_engine VALUES ('recordsForgotten', '1')");
    }
    EXPECT_FALSE(SyncMaintenance::unconfirmedChanges(path)) << "records forgotten for an older database file";

    QStringList lines;
    const SyncDiagnosticLog log{[&](SyncDiagnosticLog::Level, const QString &line) { lines << line; }};
    EXPECT_FALSE(SyncMaintenance::backlog(std::nullopt, log));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Backlog unavailable: sync metadata or confirmation unavailable")});
    EXPECT_EQ(SyncMaintenance::backlog(MivraCloudKitSyncMetrics{4, 1, 9, 8}, log)->unconfirmedChanges, 4);
    EXPECT_EQ(SyncMaintenance::accountLookup(SyncAccountState::available, QStringLiteral("K")).accountKey, QStringLiteral("K"));
    // The key is passed on for an available account and dropped for a restricted one, even when
    // the caller supplies it.
    EXPECT_FALSE(SyncMaintenance::accountLookup(SyncAccountState::restricted, QStringLiteral("K")).accountKey);
}

// Several generated claims linked to one visit keep one link; a visit with one generated claim and
// a plain invoice keeps both.
TEST(SyncMaintenanceTest, ClaimLinksAreReconciledForEveryVisitWithSeveralGeneratedClaims)
{
    QTemporaryDir dir;
    const std::shared_ptr<AppDatabaseProvider> provider = test::openMigratedDatabaseFile(dir.filePath(QStringLiteral("m.sqlite")));
    const QString patient = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
    const QString visits[] = {QStringLiteral("00000000-0000-0000-0000-0000000000b1"),
                              QStringLiteral("00000000-0000-0000-0000-0000000000b2")};
    provider->dbPool().write([&](SQLite::Database &db) {
        test::insertPatient(db, patient, QStringLiteral("Ana"));
        for (const QString &visit : visits)
            test::insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
        // The first visit gets two generated claims an hour apart; the second gets one generated
        // claim and one plain invoice.
        test::insertInvoice(db, QStringLiteral("c1"), visits[0], true, QStringLiteral("2026-03-02 10:00:00.000"));
        test::insertInvoice(db, QStringLiteral("c2"), visits[0], true, QStringLiteral("2026-03-02 11:00:00.000"));
        test::insertInvoice(db, QStringLiteral("c3"), visits[1], true, QStringLiteral("2026-03-02 10:00:00.000"));
        test::insertInvoice(db, QStringLiteral("p1"), visits[1], false, QStringLiteral("2026-03-02 12:00:00.000"));
    });
    QStringList lines;
    SyncMaintenance::reconcileAfterSync(provider->dbPool(),
                                        {[&](SyncDiagnosticLog::Level, const QString &line) { lines << line; }});
    // A repair that fails writes a log line, so an empty list shows that none did.
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    const auto linked = provider->dbPool().read([](SQLite::Database &db) {
        QStringList ids;
        SQLite::Statement query(db, "SELECT id FROM insurance_invoices WHERE linkedVisitId IS NOT NULL ORDER BY id");
        while (query.executeStep())
            ids << QString::fromStdString(query.getColumn(0).getString());
        return ids;
    });
    // Of the first visit's claims, c2 from 11:00 keeps its link and c1 from 10:00 loses it. The
    // second visit has a single generated claim, so c3 and p1 are untouched.
    EXPECT_EQ(linked, (QStringList{QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("p1")}));
}

TEST(SyncMaintenanceTest, AFailedRepairIsLoggedAndTheNextOneStillRuns)
{
    QTemporaryDir dir;
    const std::shared_ptr<AppDatabaseProvider> provider = test::openMigratedDatabaseFile(dir.filePath(QStringLiteral("m.sqlite")));
    // Removing the table makes the claim repair fail with a database error.
    provider->dbPool().write([](SQLite::Database &db) { db.exec("DROP TABLE insurance_invoices"); });
    QStringList lines;
    SyncMaintenance::reconcileAfterSync(provider->dbPool(),
                                        {[&](SyncDiagnosticLog::Level, const QString &line) { lines << line; }});
    // The failure is caught and logged once instead of reaching the caller. This must be an
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Generated-claim link reconciliation failed: database code=")));
}
