/*
 * Checks how sync state is turned into what the doctor reads: tone, headline, retry button,
 * history and explanations. A table of inputs covers the headline choices, each row going through
 * SyncStatusPresentation::make. The other tests cover the texts for history and failures, check
 * that failures survive being stored as JSON, and read record names from a migrated database.
 * Failures about oversized records carry a bit mask of table positions, which the explanations
 * turn into words.
 */
#include "Database/Sql.h"
#include "Sync/PracticeRows.h"
#include "SyncStatus/SyncStatusPresentation.h"
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace mivra;
using Tone = SyncStatusPresentation::Tone;
using Launch = SyncStatus::LaunchState;
using Phase = SyncStatus::AttemptPhase;

namespace {

// One input and what must be shown for it. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct Row {
    const char *name;
    SyncStatusPresentation::Inputs inputs;
    Tone tone;
    const char *headline;
    bool canRetry;
    bool showsHistory;
};

// Inputs for a launch where sync did start. The defaults describe an idle engine with no attempt
// on record, so a row names only what it is about.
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
    // Set apart from the phase, because a scheduled retry is not an attempt under way: the last
    // failure must still show.
    in.retryScheduled = retryScheduled;
    return in;
}

// The account is available here, so nothing but the launch state can explain the headline.
SyncStatusPresentation::Inputs launched(Launch state)
{
    SyncStatusPresentation::Inputs in = started(SyncAccountState::available);
    in.launchState = state;
    return in;
}

const SyncAttemptOutcome full = SyncAttemptOutcome::failed(SyncFailure::of(SyncFailure::Kind::iCloudFull));
// An attempt that ended without an error but left work over, which is shown as attention and not
// as failure.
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
    // The expected headlines contain dashes and ellipses outside ASCII, so they are decoded as
    // UTF-8.
    EXPECT_EQ(p.headline, QString::fromUtf8(row.headline));
    EXPECT_EQ(p.canRetry, row.canRetry);
    EXPECT_EQ(p.showsHistory, row.showsHistory);
}

// The rows show which input wins. A launch that did not start hides the account, and an account
// problem hides the activity and the history. While an attempt runs, preparing files comes before
// the transfer direction: sending and fetching are both true in that row, yet it says preparing.
// The row with a retry scheduled is fetching but has no phase, so it shows the failed attempt
// instead of a download. Retry is not offered during progress or after a success.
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
    // Sync is off, a state whose row shows no history, yet the data must still be copied for
    // whoever asks for it.
    SyncStatusPresentation::Inputs in = launched(Launch::off());
    in.isHistoryAvailable = true;
    in.diagnostics.lastAttempt = SyncAttempt{QDateTime::fromSecsSinceEpoch(0, Qt::UTC), partly};
    // Counted and found empty, which reads as None. An absent count, tried further down, reads as
    // not counted yet.
    in.remainingWork = SyncRemainingWork{0, 0, 0};
    SyncStatusPresentation p = SyncStatusPresentation::make(in);
    EXPECT_EQ(p.lastAttempt, in.diagnostics.lastAttempt);
    EXPECT_EQ(p.remainingWorkText(), QStringLiteral("None"));
    EXPECT_EQ(SyncStatusPresentation::remainingWorkExplanation({0, 0, 0}), QString());

    // A fixed text for every time, so the results depend on neither locale nor time zone.
    const auto time = [](const QDateTime &) { return QStringLiteral("T"); };
    EXPECT_EQ(p.lastSuccessText(time), QStringLiteral("None yet"));
    EXPECT_EQ(p.lastAttemptText(time), QStringLiteral("Incomplete · T"));
    // Changes the finished presentation directly, since these texts are worked out from its fields
    // when called. Without a readable history a missing success is Unknown, no longer None yet.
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
    // Bits 5 and 4 make the mask 48. The sentence names the invoice, bit 4, before the profile,
    // bit 5, so the order follows the bits and not the way they are written here.
    const SyncFailure profileAndInvoice = SyncFailure::tooLarge((1 << 5) | (1 << 4));
    EXPECT_EQ(SyncStatusPresentation::failureExplanation(profileAndInvoice),
              QStringLiteral("The sync server refused an insurance invoice's file, the doctor's profile with its signature and stamp "
                             "images as larger than it accepts. What it refused stays on this device, and everything else keeps "
                             "syncing; a smaller file, or a higher limit on the server, lets it go."));
    // With no bit set there is no kind to name, and the sentence falls back to a plain record.
    EXPECT_TRUE(SyncStatusPresentation::failureExplanation(SyncFailure::tooLarge(0)).startsWith(QStringLiteral("The sync server refused a record ")));
    EXPECT_EQ(SyncRecordsJson::decodeFailure(SyncRecordsJson::encode(profileAndInvoice)), profileAndInvoice);
    // Compares 48 with 32: failures of the same sort but with different tables must not count as
    // equal.
    EXPECT_NE(profileAndInvoice, SyncFailure::tooLarge(1 << 5));
    const SyncStatusPresentation shown = SyncStatusPresentation::make(started(SyncAccountState::available, false, false, std::nullopt,
                                                                              SyncAttemptOutcome::failed(profileAndInvoice)));
    EXPECT_EQ(shown.headline, QStringLiteral("Last sync attempt failed"));
    // The explanation under the headline is the same text as the one made from the failure
    // directly.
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
    // The count takes part in the comparison. Without that, the round trip above would pass even
    // if the number were lost.
    EXPECT_NE(SyncFailure::unreadable(2), SyncFailure::unreadable(3));
}

// A record refused as too large is named as the doctor knows it, read from its row and the rows it
// belongs to; one whose row is gone, or that names no table, falls back to its kind.
TEST(SyncStatusPresentationTest, NamesEachRefusedRecordAsTheDoctorKnowsIt)
{
    const auto db = test::openMigratedDatabase();
    const QString patient = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
    const QString visit = QStringLiteral("00000000-0000-0000-0000-0000000000b1");
    const QString invoice = QStringLiteral("00000000-0000-0000-0000-0000000000c1");
    // An invoice with neither visit nor patient, so its label has no person to name.
    const QString unlinked = QStringLiteral("00000000-0000-0000-0000-0000000000c2");
    const QString report = QStringLiteral("00000000-0000-0000-0000-0000000000d1");
    // Well formed but never inserted, which stands for a record deleted after the server refused
    // it.
    const QString gone = QStringLiteral("00000000-0000-0000-0000-0000000000ff");
    test::insertPatient(*db, patient, QStringLiteral("Ana Pérez"));
    test::insertVisit(*db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    test::insertInvoice(*db, invoice, visit, false, QStringLiteral("2026-03-02 10:00:00.000"), patient);
    test::insertInvoice(*db, unlinked, QString(), false, QStringLiteral("2026-03-02 10:00:00.000"));
    // The period starts at 16:00 UTC on 1 February, a moment that falls in February in every time
    // zone, so the month in the expected name does not depend on the machine.
    Sql::execute(*db, QStringLiteral("INSERT INTO claim_reports (id, insurer, periodStart, status, claimCount, amountClaimed, sentAt, updatedAt) "
                                     "VALUES (?, 'humano', '2026-02-01 16:00:00.000', 'sent', 1, 10, '2026-03-01 00:00:00.000', '2026-03-01 00:00:00.000')"),
                 {report});
    const QLocale previous;
    // The month name in the claim report's label follows the default locale. That is set for the
    // whole process, so the previous one is kept and put back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Converts to UTC before formatting, which gives the same visit date on any machine.
    const auto day = [](const QDateTime &moment) { return moment.toUTC().toString(Qt::ISODate); };

    // Each id is a table name, a colon and the row's id. The patient's name has to be reached
    // through other rows for the visit and the linked invoice. The last two cases read nothing:
    // one has no row, the other no such table.
    const struct {
        QString documentId;
        const char *name; // nullptr: nothing is read
    } cases[] = {
        {QStringLiteral("patientRecord:") + patient, "the record of patient Ana Pérez"},
        {QStringLiteral("visitRecord:") + visit, "the visit of Ana Pérez on 2026-03-01T10:00:00Z"},
        {QStringLiteral("insurance_invoices:") + invoice, "the insurance invoice “claim.pdf” of Ana Pérez"},
        {QStringLiteral("insurance_invoices:") + unlinked, "the insurance invoice “claim.pdf”"},
        {QStringLiteral("claim_reports:") + report, "the claim report for Humano Seguros, February 2026"},
        {QStringLiteral("visitRecord:") + gone, nullptr},
        {QStringLiteral("notATable:") + patient, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.documentId.toStdString());
        const std::optional<SyncRecordLabel> label = readSyncRecordLabel(*db, c.documentId);
        // Checks both directions: a label where one is expected, and none where the name is null.
        // It also keeps the comparison below from being given a null name.
        ASSERT_EQ(label.has_value(), c.name != nullptr);
        if (label) {
            EXPECT_EQ(SyncStatusPresentation::recordName(*label, day).toStdString(), c.name);
        }
    }
    // The profile is the practice's one: named as such, whatever its row holds.
    EXPECT_EQ(SyncStatusPresentation::recordName(SyncRecordLabel{5, {}, {}, {}}, day),
              QStringLiteral("your profile, with its signature and stamp images"));

    // Named records, and the kind of one whose row could not be read.
    const SyncFailure failure = SyncFailure::tooLarge((1 << 1) | (1 << 4), {QStringLiteral("visitRecord:") + visit,
                                                                             QStringLiteral("insurance_invoices:") + gone});
    // The names line up with the ids by position. The empty second one stands for the row that
    // could not be read, so its place in the sentence is taken by the kind of its table.
    EXPECT_EQ(SyncStatusPresentation::failureExplanation(failure, {QStringLiteral("the visit of Ana Pérez on 1 March"), QString()}),
              QStringLiteral("The sync server refused the visit of Ana Pérez on 1 March, an insurance invoice's file as larger than "
                             "it accepts. What it refused stays on this device, and everything else keeps syncing; a smaller file, "
                             "or a higher limit on the server, lets it go."));
    // The ids have to survive storage as well as the mask, or the records could not be named after
    // a restart.
    EXPECT_EQ(SyncRecordsJson::decodeFailure(SyncRecordsJson::encode(failure)), failure);
    // A failure stored by an earlier version, without the records, still reads.
    EXPECT_EQ(SyncRecordsJson::decodeFailure(QJsonObject{{QStringLiteral("recordsTooLarge"), QJsonObject{{QStringLiteral("code"), 2}}}}),
              SyncFailure::tooLarge(2));
    QLocale::setDefault(previous);
}
