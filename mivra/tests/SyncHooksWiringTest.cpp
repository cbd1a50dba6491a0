/*
 * Checks the wiring that SyncLaunch::makeHooks sets up between a sync engine and a SyncStatus,
 * using a fake engine and a migrated database file in a temporary directory. Requests made on the
 * status come out as send and fetch calls on the engine, and the engine's completions come back as
 * the last attempt, the next automatic attempt and log lines. In the other direction the tests
 * emit the engine's signals by hand. Within a test each step builds on the state left by the one
 * before, so the steps cannot be reordered freely.
 */
#include "Shell/SyncLaunch.h"

#include "Sync/Engine/SyncEngine.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/MivraSyncHooks.h"
#include "SyncStatus/SyncStatus.h"
#include "TestSupport/MigratedDatabase.h"
#include "Database/AppDatabaseProvider.h"

#include "Waiting.h"

#include <QSettings>
#include <SQLiteCpp/Exception.h>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// An engine that answers at once: an identified account, transfers that succeed or fail as told.
class FakeEngine : public SyncEngine
{
public:
    // Null means the send succeeds. It is read on each send, so a test can change the result
    // between attempts.
    std::exception_ptr sendError;
    bool metricsFail = false;
    QStringList calls;

    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    // Set by hand: sendAllChanges leaves it alone, so a transfer of the engine's own is simulated
    // through this flag.
    bool sending = false;
    bool isSendingChanges() const override { return sending; }
    bool isFetchingChanges() const override { return false; }
    void sendAllChanges(Completion done) override
    {
        // Recorded before the completion runs, because done is called inside this function and may
        // itself lead to the fetch; recording afterwards could then list the fetch first.
        calls << QStringLiteral("send");
        done(sendError);
    }
    void fetchAllChanges(Completion done) override
    {
        calls << QStringLiteral("fetch");
        done(nullptr);
    }
    SyncAccountState accountState() const override { return SyncAccountState::available; }
    // Answers before returning, which lets the first test read the account right after makeHooks
    // without waiting.
    void checkAccount(AccountCheck done) override { done(SyncAccountState::available, QStringLiteral("K")); }
    // Every hold in call order. An entry of nullopt is a hold without an end time, which differs
    // from an empty vector, where no hold was ever asked for.
    std::vector<std::optional<QDateTime>> holds;
    void holdAutomaticTransfers(std::optional<QDateTime> until) override { holds.push_back(until); }
    std::optional<MivraCloudKitSyncMetrics> metrics() const override
    {
        if (metricsFail)
            throw SQLite::Exception("database disk image is malformed", 11);
        return MivraCloudKitSyncMetrics{};
    }

private:
    bool m_running = true;
};

TEST(SyncHooksWiringTest, TheEngineAndTheRequestsDriveTheSyncStatus)
{
    // Declared first so that it is destroyed last, after the locals that use files inside it.
    QTemporaryDir dir;
    const std::shared_ptr<AppDatabaseProvider> provider = openMigratedDatabaseFile(dir.filePath(QStringLiteral("m.sqlite")));
    auto engine = std::make_shared<FakeEngine>();
    // The log callback keeps a reference to this list, so it is declared ahead of the status and
    // the hooks and outlives both locals.
    QStringList lines;
    auto status = std::make_shared<SyncStatus>(
        SyncDiagnosticsStore(std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat)),
        SyncDiagnosticLog{[&lines](SyncDiagnosticLog::Level, const QString &line) { lines << line; }});
    status->setLaunchState(SyncStatus::LaunchState::started());
    int idle = 0;
    const std::unique_ptr<MivraSyncHooks> hooks =
        SyncLaunch::makeHooks(engine, status, provider->dbPool(),
                              {dir.filePath(QStringLiteral("attachments")), dir.filePath(QStringLiteral("invoices"))},
                              [&idle] { ++idle; });
    EXPECT_EQ(status->account(), SyncAccountState::available) << "the account is checked when the hooks are made";
    EXPECT_TRUE(status->isHistoryAvailable());

    status->requestAttempt();
    ASSERT_TRUE(waitUntil([&] { return status->diagnostics().lastAttempt.has_value(); }));
    EXPECT_EQ(engine->calls, (QStringList{QStringLiteral("send"), QStringLiteral("fetch")}));
    EXPECT_EQ(status->diagnostics().lastAttempt->outcome, SyncAttemptOutcome::succeeded());

    // A failed send is not followed by a fetch, and backs off.
    engine->calls.clear();
    engine->sendError = std::make_exception_ptr(SyncError(SyncError::Code::unreachable));
    status->requestAttempt();
    // An attempt is already stored from the step above, so has_value() would be true at once; the
    // wait has to look for the new outcome.
    ASSERT_TRUE(waitUntil([&] { return status->diagnostics().lastAttempt->outcome.kind == SyncAttemptOutcome::Kind::failed; }));
    EXPECT_EQ(engine->calls, QStringList{QStringLiteral("send")});
    EXPECT_TRUE(status->nextAutomaticAttemptAt().has_value());
    EXPECT_TRUE(lines.contains(QStringLiteral("sendChanges failed: network code=%1 name=unreachable")
                                   .arg(int(SyncError::Code::unreachable))))
        << lines.join(u'\n').toStdString();

    // A backlog that cannot be read is logged; the attempt still ends, its backlog unknown.
    engine->sendError = nullptr;
    // Send and fetch both succeed now, leaving the metrics read as the one failure, which gives
    // incomplete rather than failed.
    engine->metricsFail = true;
    lines.clear();
    status->requestAttempt();
    ASSERT_TRUE(waitUntil([&] { return status->diagnostics().lastAttempt->outcome.kind == SyncAttemptOutcome::Kind::incomplete; }));
    EXPECT_TRUE(lines.contains(QStringLiteral("Backlog measurement failed: database code=11"))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(status->isAttemptRunning());

    // The engine falling idle after work of its own ends with the repairs and the after-idle work.
    engine->sending = true;
    // The signal carries no state, so the flag is set before each emission: first busy, then idle.
    emit engine->activityChanged();
    engine->sending = false;
    emit engine->activityChanged();
    ASSERT_TRUE(waitUntil([&] { return idle == 1; }));
}

// One back-off: the engine's own transfers wait exactly as long as the status's next automatic
// attempt, and an answer from the server ends both waits: an attempt runs at once.
TEST(SyncHooksWiringTest, TheEngineWaitsAsTheStatusSaysAndAnAnswerFromTheServerEndsTheWait)
{
    QTemporaryDir dir;
    const std::shared_ptr<AppDatabaseProvider> provider = openMigratedDatabaseFile(dir.filePath(QStringLiteral("m.sqlite")));
    auto engine = std::make_shared<FakeEngine>();
    auto status = std::make_shared<SyncStatus>(
        SyncDiagnosticsStore(std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat)),
        SyncDiagnosticLog{[](SyncDiagnosticLog::Level, const QString &) {}});
    status->setLaunchState(SyncStatus::LaunchState::started());
    const std::unique_ptr<MivraSyncHooks> hooks =
        SyncLaunch::makeHooks(engine, status, provider->dbPool(),
                              {dir.filePath(QStringLiteral("attachments")), dir.filePath(QStringLiteral("invoices"))}, {});
    // Stops the test here if no hold was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(engine->holds.empty()) << "held from the start, so its own back-off is off";
    EXPECT_EQ(engine->holds.back(), std::nullopt);

    engine->sendError = std::make_exception_ptr(SyncError(SyncError::Code::unreachable));
    status->requestAttempt();
    ASSERT_TRUE(waitUntil([&] {
        return status->diagnostics().lastAttempt && status->diagnostics().lastAttempt->outcome.kind == SyncAttemptOutcome::Kind::failed;
    }));
    // Must hold before the comparison below: the last hold began as nullopt, so two empty values
    // would compare equal and prove nothing.
    ASSERT_TRUE(status->nextAutomaticAttemptAt().has_value());
    EXPECT_EQ(engine->holds.back(), status->nextAutomaticAttemptAt()) << "the engine waits as long as the status shows";

    engine->sendError = nullptr;
    // No request is made here, so the signal alone has to start the attempt that succeeds.
    emit engine->waitEnded();
    ASSERT_TRUE(waitUntil([&] { return status->diagnostics().lastAttempt->outcome == SyncAttemptOutcome::succeeded(); }));
    EXPECT_FALSE(status->nextAutomaticAttemptAt().has_value());
    EXPECT_EQ(engine->holds.back(), std::nullopt);
}

} // namespace
} // namespace mivra::test
