#include "SyncStatus/SyncStatusPresentation.h"

#include <gtest/gtest.h>

using namespace mivra;
using Tone = SyncStatusPresentation::Tone;
using Launch = SyncStatus::LaunchState;
using Phase = SyncStatus::AttemptPhase;

namespace {

struct Row {
    const char *name;
    SyncStatusPresentation::Inputs inputs;
    Tone tone;
    const char *headline;
    bool canRetry;
    bool showsHistory;
};

SyncStatusPresentation::Inputs started(SyncAccountState account, bool sending = false, bool fetching = false,
                                       std::optional<Phase> phase = std::nullopt,
                                       std::optional<SyncAttemptOutcome> last = std::nullopt, bool retryScheduled = false)
{
    SyncStatusPresentation::Inputs in;
    in.launchState = Launch::started();
    in.account = account;
    in.isSendingChanges = sending;
    in.isFetchingChanges = fetching;
    in.attemptPhase = phase;
    if (last)
        in.diagnostics.lastAttempt = SyncAttempt{QDateTime::fromSecsSinceEpoch(0, Qt::UTC), *last};
    in.retryScheduled = retryScheduled;
    return in;
}

SyncStatusPresentation::Inputs launched(Launch state)
{
    SyncStatusPresentation::Inputs in = started(SyncAccountState::available);
    in.launchState = state;
    return in;
}

const SyncAttemptOutcome full = SyncAttemptOutcome::failed(SyncFailure::of(SyncFailure::Kind::iCloudFull));
const SyncAttemptOutcome partly = SyncAttemptOutcome::incomplete({3, std::nullopt, 0});

class SyncStatusPresentationTable : public ::testing::TestWithParam<Row>
{
};

} // namespace

TEST_P(SyncStatusPresentationTable, DecidesToneHeadlineRetryAndHistory)
{
    const Row &row = GetParam();
    const SyncStatusPresentation p = SyncStatusPresentation::make(row.inputs);
    EXPECT_EQ(p.tone, row.tone);
    EXPECT_EQ(p.headline, QString::fromUtf8(row.headline));
    EXPECT_EQ(p.canRetry, row.canRetry);
    EXPECT_EQ(p.showsHistory, row.showsHistory);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SyncStatusPresentationTable,
    ::testing::Values(
        Row{"off", launched(Launch::off()), Tone::neutral, "Off — data stays only on this device.", false, false},
        Row{"relaunch", launched(Launch::notStarted(SyncStatus::NotStartedReason::relaunchRequired)), Tone::attention,
            "Sync didn't start on this launch", false, false},
        Row{"identity", launched(Launch::notStarted(SyncStatus::NotStartedReason::deviceIdentityUnavailable)),
            Tone::failure, "Sync didn't start on this launch", false, false},
        Row{"checking", started(SyncAccountState::checking), Tone::progress, "Checking the sync account…", false, false},
        Row{"noAccount", started(SyncAccountState::noAccount), Tone::failure, "No sync server set up", true, false},
        Row{"restricted", started(SyncAccountState::restricted), Tone::failure, "The sync server refused this account",
            true, false},
        Row{"unavailable", started(SyncAccountState::temporarilyUnavailable), Tone::failure,
            "The sync server can't be reached", true, false},
        Row{"unknown", started(SyncAccountState::couldNotDetermine), Tone::attention,
            "Can't check your sync account right now", true, false},
        Row{"identityUnknown", started(SyncAccountState::identityUnknown), Tone::attention,
            "This device needs the practice's 12 words", true, false},
        Row{"preparing", started(SyncAccountState::available, true, true, Phase::preparingFiles), Tone::progress,
            "Preparing downloaded files…", false, true},
        Row{"uploading", started(SyncAccountState::available, true, false, Phase::transferring), Tone::progress,
            "Uploading changes to the sync server…", false, true},
        Row{"downloading", started(SyncAccountState::available, false, true, Phase::transferring), Tone::progress,
            "Downloading changes from the sync server…", false, true},
        Row{"syncing", started(SyncAccountState::available, false, false, Phase::transferring), Tone::progress,
            "Syncing with the sync server…", false, true},
        Row{"firstSync", started(SyncAccountState::available), Tone::neutral, "Waiting for the first sync to finish",
            true, true},
        Row{"failedWhileRetryScheduled", started(SyncAccountState::available, false, true, std::nullopt, full, true),
            Tone::failure, "Last sync attempt failed", true, true},
        Row{"incomplete", started(SyncAccountState::available, false, false, std::nullopt, partly), Tone::attention,
            "Last sync didn't finish everything", true, true},
        Row{"succeeded", started(SyncAccountState::available, false, false, std::nullopt, SyncAttemptOutcome::succeeded()),
            Tone::success, "Synced with the sync server", false, true}),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

TEST(SyncStatusPresentationTest, CopiesTheHistoryWhateverTheRowAndWritesItsRows)
{
    SyncStatusPresentation::Inputs in = launched(Launch::off());
    in.isHistoryAvailable = true;
    in.diagnostics.lastAttempt = SyncAttempt{QDateTime::fromSecsSinceEpoch(0, Qt::UTC), partly};
    in.remainingWork = SyncRemainingWork{0, 0, 0};
    SyncStatusPresentation p = SyncStatusPresentation::make(in);
    EXPECT_EQ(p.lastAttempt, in.diagnostics.lastAttempt);
    EXPECT_EQ(p.remainingWorkText(), QStringLiteral("None"));
    EXPECT_EQ(SyncStatusPresentation::remainingWorkExplanation({0, 0, 0}), QString());

    const auto time = [](const QDateTime &) { return QStringLiteral("T"); };
    EXPECT_EQ(p.lastSuccessText(time), QStringLiteral("None yet"));
    EXPECT_EQ(p.lastAttemptText(time), QStringLiteral("Incomplete · T"));
    p.isHistoryAvailable = false;
    p.remainingWork.reset();
    p.lastAttempt.reset();
    EXPECT_EQ(p.lastSuccessText(time), QStringLiteral("Unknown"));
    EXPECT_EQ(p.remainingWorkText(), QStringLiteral("Not counted yet: counted at the end of each sync"));
    EXPECT_FALSE(p.lastAttemptText(time));
}

// Records the server refused as too large are named to the doctor by their kinds, in the tables'
// order, and the failure keeps which kinds through its stored form.
TEST(SyncStatusPresentationTest, NamesTheKindsOfRecordTheServerRefusedAsTooLarge)
{
    const SyncFailure profileAndInvoice = SyncFailure::tooLarge((1 << 5) | (1 << 4));
    EXPECT_EQ(SyncStatusPresentation::failureExplanation(profileAndInvoice),
              QStringLiteral("The sync server refused an insurance invoice's file, the doctor's profile with its signature and stamp "
                             "images as larger than it accepts. What it refused stays on this device, and everything else keeps "
                             "syncing; a smaller file, or a higher limit on the server, lets it go."));
    EXPECT_TRUE(SyncStatusPresentation::failureExplanation(SyncFailure::tooLarge(0)).startsWith(QStringLiteral("The sync server refused a record ")));
    EXPECT_EQ(SyncRecordsJson::decodeFailure(SyncRecordsJson::encode(profileAndInvoice)), profileAndInvoice);
    EXPECT_NE(profileAndInvoice, SyncFailure::tooLarge(1 << 5));
    const SyncStatusPresentation shown = SyncStatusPresentation::make(started(SyncAccountState::available, false, false, std::nullopt,
                                                                              SyncAttemptOutcome::failed(profileAndInvoice)));
    EXPECT_EQ(shown.headline, QStringLiteral("Last sync attempt failed"));
    EXPECT_EQ(shown.explanation, SyncStatusPresentation::failureExplanation(profileAndInvoice));
}

// Records the server gave that did not open are told as waiting to be asked for again, counted,
// and the count survives the stored form.
TEST(SyncStatusPresentationTest, TellsRecordsThatDidNotOpenAsAskedForAgain)
{
    const QString told = SyncStatusPresentation::failureExplanation(SyncFailure::unreadable(2));
    EXPECT_TRUE(told.startsWith(QStringLiteral("2 record"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("asks for them again at every sync"))) << told.toStdString();
    EXPECT_EQ(SyncRecordsJson::decodeFailure(SyncRecordsJson::encode(SyncFailure::unreadable(2))), SyncFailure::unreadable(2));
    EXPECT_NE(SyncFailure::unreadable(2), SyncFailure::unreadable(3));
}
