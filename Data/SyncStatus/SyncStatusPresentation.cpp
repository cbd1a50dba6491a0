/*
 * Turns a snapshot of the sync state into the text and flags that a status screen shows: a tone, a
 * headline, an optional explanation, and whether retry and history are offered. Data runs from a
 * SyncStatus through inputsOf to make, where decide picks one row by fixed precedence (launch
 * state, account, running work, last attempt) and make adds the recorded facts. The remaining
 * functions word single parts, such as a failure, a refused record or the work left over. Nothing
 * here keeps state between calls, so the same inputs give the same row as long as the language and
 * locale stay the same. Table numbers tie several functions together: the kind names, the switch
 * in recordName and the bits of a too-large failure must all follow one table order.
 */
#include "SyncStatus/SyncStatusPresentation.h"

#include "Tables/SynchronizedTables.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <iterator>

namespace mivra {

namespace {

// Fills only the five fields that differ from row to row. The remaining fields keep their defaults
// until make sets them, so a row taken straight from decide has no times or counts in it.
SyncStatusPresentation row(SyncStatusPresentation::Tone tone, QString headline, std::optional<QString> explanation,
                           bool canRetry, bool showsHistory)
{
    SyncStatusPresentation presentation;
    presentation.tone = tone;
    presentation.headline = std::move(headline);
    presentation.explanation = std::move(explanation);
    presentation.canRetry = canRetry;
    presentation.showsHistory = showsHistory;
    return presentation;
}

// The first matching test wins, so the order of the tests is the rule: a later state shows only
// when everything before it is in order. Retry is offered where a new attempt could change the
// outcome: on the account problems, before the first attempt, and after a failed or incomplete
// one. It is withheld while something is in progress, after a success, and when sync is off or did
// not start. History shows only once the account is available.
SyncStatusPresentation decide(const SyncStatusPresentation::Inputs &in)
{
    using Tone = SyncStatusPresentation::Tone;
    using Kind = SyncStatus::LaunchState::Kind;
    // The launch state comes first because, without a started engine, the account and activity
    // values say nothing useful to the reader. Only the started case leaves this switch.
    switch (in.launchState.kind) {
    case Kind::off:
        return row(Tone::neutral, QCoreApplication::translate("SyncStatusPresentation", "Off — data stays only on this device.", "Sync off subtitle"), std::nullopt, false, false);
    case Kind::notStarted:
        // Both reasons share a headline and differ in tone and advice. Here a relaunch is enough,
        // so the row asks for attention; the return below handles the device identity that could
        // not be read and is shown as a failure.
        if (in.launchState.reason == SyncStatus::NotStartedReason::relaunchRequired)
            return row(Tone::attention, QCoreApplication::translate("SyncStatusPresentation", "Sync didn't start on this launch", "Sync status: preference on, engine not started"),
                       QCoreApplication::translate("SyncStatusPresentation", "Quit and reopen Mivra to start syncing. Your records stay on this device.",
                          "Sync status: relaunch to start sync"),
                       false, false);
        return row(Tone::failure, QCoreApplication::translate("SyncStatusPresentation", "Sync didn't start on this launch", "Sync status: preference on, engine not started"),
                   QCoreApplication::translate("SyncStatusPresentation", "Mivra couldn't read this device's identity from the keychain, so it stayed local-only. Unlock the "
                      "keychain if asked, then quit and reopen Mivra. Your records stay on this device.",
                      "Sync status: device identity unavailable recovery"),
                   false, false);
    case Kind::started:
        break;
    }
    // Every state but available returns here, so an account problem hides both the engine's
    // activity and the last attempt's result. The switch has no default, which lets the compiler
    // warn when an enumerator is added without a row.
    switch (in.account) {
    case SyncAccountState::checking:
        // SyncStatus begins with this state, so a started process shows this row until its account
        // is first updated. Retry stays off because the check is still under way.
        return row(Tone::progress, QCoreApplication::translate("SyncStatusPresentation", "Checking the sync account…", "Sync status: checking account"), std::nullopt, false, false);
    case SyncAccountState::noAccount:
        return row(Tone::failure, QCoreApplication::translate("SyncStatusPresentation", "No sync server set up", "Sync status: no server or user configured"),
                   QCoreApplication::translate("SyncStatusPresentation", "Enter the practice's server address, user name and password below to resume syncing. Your "
                      "records stay on this device meanwhile.",
                      "Sync status: no server configured recovery"),
                   true, false);
    case SyncAccountState::restricted:
        return row(Tone::failure, QCoreApplication::translate("SyncStatusPresentation", "The sync server refused this account", "Sync status: server refused the credentials"),
                   QCoreApplication::translate("SyncStatusPresentation", "Check the user name and password below, and that this user may use the practice's database, to "
                      "resume syncing.",
                      "Sync status: server refused the credentials recovery"),
                   true, false);
    case SyncAccountState::temporarilyUnavailable:
        return row(Tone::failure, QCoreApplication::translate("SyncStatusPresentation", "The sync server can't be reached", "Sync status: server temporarily unavailable"),
                   QCoreApplication::translate("SyncStatusPresentation", "Check this device's internet connection and that the practice's server is running. Mivra resumes "
                      "syncing afterwards.",
                      "Sync status: server temporarily unavailable recovery"),
                   true, false);
    case SyncAccountState::couldNotDetermine:
        return row(Tone::attention, QCoreApplication::translate("SyncStatusPresentation", "Can't check your sync account right now", "Sync status: account status unknown"),
                   QCoreApplication::translate("SyncStatusPresentation", "Mivra couldn't check the account with the sync server. Check this device's internet connection "
                      "and the server's certificate, then choose Sync Now.",
                      "Sync status: account status unknown recovery"),
                   true, false);
    case SyncAccountState::identityUnknown:
        return row(Tone::attention, QCoreApplication::translate("SyncStatusPresentation", "This device needs the practice's 12 words", "Sync status: sync key missing"),
                   QCoreApplication::translate("SyncStatusPresentation", "Mivra reached the sync server but can't read the practice's records without the practice's "
                      "12-word code. Enter the 12 words below, then choose Sync Now.",
                      "Sync status: sync key missing recovery"),
                   true, false);
    case SyncAccountState::available:
        break;
    }
    // Must come before the idle test. An attempt in this phase is not idle, so without this return
    // the row would speak of uploading, downloading or syncing although the transfer part is over.
    if (in.attemptPhase == SyncStatus::AttemptPhase::preparingFiles)
        return row(Tone::progress, QCoreApplication::translate("SyncStatusPresentation", "Preparing downloaded files…", "Sync status: materializing files"),
                   QCoreApplication::translate("SyncStatusPresentation", "The transfer finished. Files are still being saved on this device.",
                      "Sync status: materializing files explanation"),
                   false, true);
    // A running attempt is never idle, whatever the engine flags say. With no attempt, a scheduled
    // retry counts as idle even if the engine reports activity, so the last result stays visible
    // during the wait. For example, no phase, retryScheduled true and isSendingChanges true gives
    // idle, and the row shows the last failure instead of "Uploading"; with retryScheduled false
    // the same flags give "Uploading".
    const bool idle = !in.attemptPhase && (in.retryScheduled || (!in.isSendingChanges && !in.isFetchingChanges));
    if (!idle) {
        if (in.isSendingChanges && !in.isFetchingChanges)
            return row(Tone::progress, QCoreApplication::translate("SyncStatusPresentation", "Uploading changes to the sync server…", "Sync status: uploading"), std::nullopt,
                       false, true);
        if (in.isFetchingChanges && !in.isSendingChanges)
            return row(Tone::progress, QCoreApplication::translate("SyncStatusPresentation", "Downloading changes from the sync server…", "Sync status: downloading"),
                       std::nullopt, false, true);
        // Reached when the engine sends and fetches at once, or when an attempt is transferring
        // and neither flag is set yet or any more. The general wording fits both cases.
        return row(Tone::progress, QCoreApplication::translate("SyncStatusPresentation", "Syncing with the sync server…", "Sync status: syncing"), std::nullopt, false, true);
    }
    // This return also guards the dereference of lastAttempt below. Retry is allowed, so the user
    // can start the first attempt by hand.
    if (!in.diagnostics.lastAttempt)
        return row(Tone::neutral, QCoreApplication::translate("SyncStatusPresentation", "Waiting for the first sync to finish", "Sync status: no attempt yet"), std::nullopt,
                   true, true);
    // From here the row depends only on the last recorded attempt. The names of refused records go
    // along to the failure text, which uses them only for records that were too large.
    const SyncAttemptOutcome &outcome = in.diagnostics.lastAttempt->outcome;
    switch (outcome.kind) {
    case SyncAttemptOutcome::Kind::failed:
        return row(Tone::failure, QCoreApplication::translate("SyncStatusPresentation", "Last sync attempt failed", "Sync status: last attempt failed"),
                   SyncStatusPresentation::failureExplanation(outcome.failure, in.recordNames), true, true);
    case SyncAttemptOutcome::Kind::incomplete:
        return row(Tone::attention, QCoreApplication::translate("SyncStatusPresentation", "Last sync didn't finish everything", "Sync status: last attempt incomplete"),
                   SyncStatusPresentation::remainingWorkExplanation(outcome.remaining), true, true);
    case SyncAttemptOutcome::Kind::succeeded:
        break;
    }
    // The explanation limits the claim on purpose: it covers new and changed records of this
    // device, not deletions and not what other devices hold. Keep those limits if the wording
    // changes.
    return row(Tone::success, QCoreApplication::translate("SyncStatusPresentation", "Synced with the sync server", "Sync status: last attempt succeeded"),
               QCoreApplication::translate("SyncStatusPresentation", "The sync server confirmed every new and changed record from this device. Deleted records aren't "
                  "confirmed one by one, and other devices update when they next sync.",
                  "Sync status: success scope and limits"),
               false, true);
}

// The kinds of record, by synchronised table, for a refused record whose row cannot be named.
struct SyncKindName {
    // The source text and its comment are kept as plain, untranslated strings. Both are needed
    // later to find the translation.
    const char *source;
    const char *comment;
};
// The position in this array is the table number: entry 0 is a patient's record and entry 11 a
// follow-up template. A new synchronised table needs its entry at the matching index, and a
// changed order would give refused records the wrong kind. The macro marks each text for
// translation and expands to the pair of initialisers; it translates nothing itself, so the
// language is chosen when the name is used.
const SyncKindName syncKindNames[] = {
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a patient's record", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a visit", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "an earlier version of a visit's notes", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a file attached to a visit", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "an insurance invoice's file", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "the doctor's profile with its signature and stamp images", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a to-do", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a recording's details", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a recording's audio", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a follow-up", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a claim report", "Sync: a kind of record too large for the server"),
    QT_TRANSLATE_NOOP3("SyncStatusPresentation", "a follow-up template", "Sync: a kind of record too large for the server"),
};

// Gives an empty string for a number outside the array, such as -1 or 12, so callers need no range
// check of their own.
QString refusedKindName(int table)
{
    if (table < 0 || table >= int(std::size(syncKindNames)))
        return {};
    // The context, source and comment must equal those given to the macro above, because the
    // lookup uses all three. A difference in one of them would leave the English text
    // untranslated.
    return QCoreApplication::translate("SyncStatusPresentation", syncKindNames[table].source, syncKindNames[table].comment);
}

// What the server refused as too large: each record the doctor's words name, then the kinds of
// the others (bit n of `tables`: the n-th synchronised table), in the tables' order.
QString tooLargeExplanation(const SyncFailure &failure, const QStringList &recordNames)
{
    QStringList refused;
    qint64 named = 0;
    for (qsizetype i = 0; i < failure.records.size(); ++i) {
        // A shorter name list is allowed, even an empty one. Records past its end are left to the
        // second pass.
        if (i >= recordNames.size() || recordNames.at(i).isEmpty())
            continue;
        // Two records can have the same wording, for instance two to-dos of one patient, and the
        // sentence should list it once. The table is still marked as named below, even when the
        // text was already in the list.
        if (!refused.contains(recordNames.at(i)))
            refused << recordNames.at(i);
        // The part of the record string before the first colon is the table's name. A negative
        // index means the table is not a known one, and shifting by it would be undefined, so it
        // sets no bit.
        const int table = synchronizedTableIndex(failure.records.at(i).section(QLatin1Char(':'), 0, 0));
        if (table >= 0)
            named |= qint64(1) << table;
    }
    // A kind is said besides the names only when one of its records went unnamed.
    for (int table = 0; table < int(std::size(syncKindNames)); ++table) {
        // Here failure.code is a bit mask, not an error number. For example, code 10 has bits 1
        // and 3 set, so without any names the list reads "a visit, a file attached to a visit".
        const qint64 bit = qint64(1) << table;
        if (!(failure.code & bit))
            continue;
        // A table with no named record needs its kind at once. If some record was named, the loop
        // looks for another of the same table that was not. For example, with two visits, code 2
        // and names for the first only, bit 1 is in `named`, the loop finds the second visit's
        // empty name, and the list holds the first visit's name followed by "a visit".
        bool unnamed = !(named & bit);
        for (qsizetype i = 0; i < failure.records.size() && !unnamed; ++i)
            unnamed = synchronizedTableIndex(failure.records.at(i).section(QLatin1Char(':'), 0, 0)) == table
                && (i >= recordNames.size() || recordNames.at(i).isEmpty());
        if (unnamed)
            refused << refusedKindName(table);
    }
    // Happens when no record has a name and the mask has no bit for a table in the array, for
    // example when it is 0. The sentence then speaks of a record in general, since joining an
    // empty list would leave a gap in the text.
    if (refused.isEmpty())
        return QCoreApplication::translate("SyncStatusPresentation", "The sync server refused a record as larger than it accepts. It stays on this device, and "
                                           "everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.",
                                           "Sync failure: a record too large for the server, of a kind not known");
    return QCoreApplication::translate("SyncStatusPresentation", "The sync server refused %1 as larger than it accepts. What it refused stays on this device, and "
                                       "everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.",
                                       "Sync failure: records too large for the server; %1 lists their kinds")
        .arg(refused.join(QStringLiteral(", ")));
}

} // namespace

// The recorded facts are copied whatever row was chosen, so even a row that hides history carries
// them. The caller must look at showsHistory to know whether to display them.
SyncStatusPresentation SyncStatusPresentation::make(const Inputs &inputs)
{
    SyncStatusPresentation presentation = decide(inputs);
    presentation.isHistoryAvailable = inputs.isHistoryAvailable;
    presentation.lastSuccessAt = inputs.diagnostics.lastSuccessAt;
    presentation.lastAttempt = inputs.diagnostics.lastAttempt;
    presentation.remainingWork = inputs.remainingWork;
    return presentation;
}

// The values are matched to the fields of Inputs by position, so this list must change together
// with that struct. Neighbouring flags such as sending and fetching have the same type, and
// swapping them would still compile. A set time for the next automatic attempt becomes
// retryScheduled. The record names stay empty, so a caller that has them must add them before
// calling make.
SyncStatusPresentation::Inputs SyncStatusPresentation::inputsOf(const SyncStatus &status)
{
    return {status.launchState(), status.account(), status.isSendingChanges(), status.isFetchingChanges(),
            status.attemptPhase(), status.diagnostics(), status.isHistoryAvailable(), status.remainingWork(),
            status.nextAutomaticAttemptAt().has_value(), {}};
}

// Passes no record names, so a too-large failure is worded by kind only. SyncStatus belongs to the
// main thread, and so does this call.
SyncStatusPresentation SyncStatusPresentation::of(const SyncStatus &status)
{
    return make(inputsOf(status));
}

// The meaning of failure.code depends on the kind: a mask of tables for recordsTooLarge, a count
// for recordsUnreadable, and a number shown as it is for other. Only recordsTooLarge makes use of
// recordNames.
QString SyncStatusPresentation::failureExplanation(const SyncFailure &failure, const QStringList &recordNames)
{
    switch (failure.kind) {
    case SyncFailure::Kind::networkUnavailable:
        return QCoreApplication::translate("SyncStatusPresentation", "Mivra couldn't reach the sync server. Check this device's internet connection; sync retries "
                  "automatically.",
                  "Sync failure: network");
    case SyncFailure::Kind::notSignedIn:
        return QCoreApplication::translate("SyncStatusPresentation", "The sync server didn't accept the user name and password. Check them in the sync settings.",
                  "Sync failure: not authenticated");
    case SyncFailure::Kind::accountTemporarilyUnavailable:
        return QCoreApplication::translate("SyncStatusPresentation", "The sync account is temporarily unavailable. Try again later.",
                  "Sync failure: account temporarily unavailable");
    // The enumerator speaks of iCloud, but the text shown is about the sync server's storage. The
    // same holds for the busy case that follows.
    case SyncFailure::Kind::iCloudFull:
        return QCoreApplication::translate("SyncStatusPresentation", "The sync server's storage is full. Free up space on the server; changes stay on this device until "
                  "then.",
                  "Sync failure: quota exceeded");
    case SyncFailure::Kind::iCloudBusy:
        return QCoreApplication::translate("SyncStatusPresentation", "The sync server is busy or temporarily unavailable. Mivra will try again automatically.",
                  "Sync failure: service unavailable");
    case SyncFailure::Kind::restricted:
        return QCoreApplication::translate("SyncStatusPresentation", "The sync server refused access for this account. Check that this user may use the practice's "
                  "database.",
                  "Sync failure: restricted");
    case SyncFailure::Kind::notConfigured:
        return QCoreApplication::translate("SyncStatusPresentation", "Sync isn't set up correctly on this device. Check the server address, its certificate and the "
                  "practice's 12 words.",
                  "Sync failure: server, certificate or sync key");
    case SyncFailure::Kind::engineStopped:
        return QCoreApplication::translate("SyncStatusPresentation", "Sync stopped on this device. Quit and reopen Mivra to resume.", "Sync failure: engine stopped");
    case SyncFailure::Kind::recordsTooLarge:
        return tooLargeExplanation(failure, recordNames);
    case SyncFailure::Kind::recordsUnreadable:
        // The code is the number of records here and fills %n, which also selects the plural form
        // in the translation. It is narrowed because translate takes that number as an int.
        return QCoreApplication::translate("SyncStatusPresentation", "%n record(s) from the sync server couldn't be opened on this device, or didn't "
                                           "come whole. Mivra asks for them again at every sync; everything else is synced.",
                                           "Sync failure: records from the server that did not open, asked for again", int(failure.code));
    case SyncFailure::Kind::databaseMissing:
        return QCoreApplication::translate("SyncStatusPresentation", "The practice's database is missing on the sync server, and this user isn't allowed to "
                  "create it. Ask whoever runs the server to create the database again (or restore it) with this user as a member; "
                  "Mivra then sends what this device holds. Your records stay on this device meanwhile.",
                  "Sync failure: the server lacks the practice's database and the user may not create it");
    case SyncFailure::Kind::other:
        break;
    }
    // Also catches a kind that the switch does not handle, so the function always returns some
    // text.
    return QCoreApplication::translate("SyncStatusPresentation", "The sync server returned an unexpected error (code %1). Try again later.",
              "Sync failure: other; %1 is a numeric error code")
        .arg(failure.code);
}

// Builds the most exact description the label allows. Each case checks the parts its sentence
// needs; if one is missing it breaks out, and the record is described by its kind alone, so no
// sentence appears with a blank in it. For example, table 1 with a patient but no moment gives "a
// visit". A table number outside the known ones gives an empty string, which the too-large text
// counts as no name.
QString SyncStatusPresentation::recordName(const SyncRecordLabel &label, const TimeFormatter &formatTime)
{
    const QString who = label.patientName;
    // The date stays empty when the label has no moment or no formatter was passed. The cases that
    // need a date then fall back by themselves.
    const QString when = label.moment && formatTime ? formatTime(*label.moment) : QString();
    const QString title = label.title;
    // These case numbers are the indexes of the kind names above and have to stay in step with
    // them.
    switch (label.table) {
    case 0:
        if (!who.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the record of patient %1",
                                               "Sync: a record too large for the server; %1 the patient's name").arg(who);
        break;
    case 1:
        // Both values go into one arg call, which fills the places in a single pass. With chained
        // calls, a patient's name that contains "%2" would itself be filled in by the second call.
        if (!who.isEmpty() && !when.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the visit of %1 on %2",
                                               "Sync: a record too large for the server; %1 the patient's name, %2 the visit's date").arg(who, when);
        break;
    case 2:
        if (!who.isEmpty() && !when.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "an earlier version of the notes of the visit of %1 on %2",
                                               "Sync: a record too large for the server; %1 the patient's name, %2 the visit's date").arg(who, when);
        break;
    case 3:
        // Files have a middle step: with the title but without patient or date, the next test
        // still gives the file's name, which tells the reader more than the kind. Insurance
        // invoices do the same.
        if (!title.isEmpty() && !who.isEmpty() && !when.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the file “%1” of the visit of %2 on %3",
                                               "Sync: a record too large for the server; %1 the file's name, %2 the patient's name, %3 the visit's date").arg(title, who, when);
        if (!title.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the visit's file “%1”", "Sync: a record too large for the server").arg(title);
        break;
    case 4:
        if (!title.isEmpty() && !who.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the insurance invoice “%1” of %2",
                                               "Sync: a record too large for the server; %1 the file's name, %2 the patient's name").arg(title, who);
        if (!title.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the insurance invoice “%1”", "Sync: a record too large for the server").arg(title);
        break;
    case 5:
        // Needs nothing from the label, so this case always returns.
        return QCoreApplication::translate("SyncStatusPresentation", "your profile, with its signature and stamp images", "Sync: a record too large for the server");
    case 6:
        if (!who.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "a to-do for %1",
                                               "Sync: a record too large for the server; %1 the patient's name").arg(who);
        break;
    case 7:
        if (!who.isEmpty() && !when.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the recording of %1 on %2",
                                               "Sync: a record too large for the server; %1 the patient's name, %2 when the recording started").arg(who, when);
        break;
    case 8:
        if (!who.isEmpty() && !when.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the audio of the recording of %1 on %2",
                                               "Sync: a record too large for the server; %1 the patient's name, %2 when the recording started").arg(who, when);
        break;
    case 9:
        if (!who.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "a follow-up of %1",
                                               "Sync: a record too large for the server; %1 the patient's name").arg(who);
        break;
    case 10:
        // Tests the moment itself and not the formatted date, because the report is named by month
        // and year and does without formatTime. The month is taken in local time: a moment of 31
        // March 23:30 UTC reads as April on a device two hours ahead.
        if (!title.isEmpty() && label.moment)
            return QCoreApplication::translate("SyncStatusPresentation", "the claim report for %1, %2",
                                               "Sync: a record too large for the server; %1 the insurer, %2 the report's month and year")
                .arg(title, QLocale().toString(label.moment->toLocalTime().date(), QStringLiteral("MMMM yyyy")));
        break;
    case 11:
        if (!title.isEmpty())
            return QCoreApplication::translate("SyncStatusPresentation", "the follow-up template “%1”",
                                               "Sync: a record too large for the server; %1 the template's name").arg(title);
        break;
    default:
        break;
    }
    return refusedKindName(label.table);
}

// Each count has three states: unknown, zero, or work left. Zero adds nothing, one or more adds a
// sentence with the number, and unknown adds a sentence saying that it could not be measured. For
// example, 3 unconfirmed changes, 0 records to download and an unknown file count give two
// sentences: the one about the changes and the one about the unchecked files.
QString SyncStatusPresentation::remainingWorkExplanation(const SyncRemainingWork &work)
{
    QStringList sentences;
    // An unknown count is read as 0 here and so passes silently; the tests further down report it.
    // The dereference is valid because only a count that is present can reach 1.
    if (work.unconfirmedChanges.value_or(0) >= 1)
        sentences << QCoreApplication::translate("SyncStatusPresentation", "%n change(s) not yet confirmed by the sync server. They're kept on this device; if this doesn't "
                        "clear after Sync Now, check the server's storage and this device's internet connection.",
                        "Sync remaining: unconfirmed changes with recovery", int(*work.unconfirmedChanges));
    if (work.recordsToDownload.value_or(0) >= 1)
        sentences << QCoreApplication::translate("SyncStatusPresentation", "%n record(s) still to download.", "Sync remaining: records to download", int(*work.recordsToDownload));
    if (work.filesNotPrepared.value_or(0) >= 1)
        sentences << QCoreApplication::translate("SyncStatusPresentation", "%n downloaded file(s) couldn't be saved on this device yet.", "Sync remaining: files not materialized",
                        int(*work.filesNotPrepared));
    // The two backlog counts share one sentence, so it appears once even when both are unknown.
    if (!work.unconfirmedChanges || !work.recordsToDownload)
        sentences << QCoreApplication::translate("SyncStatusPresentation", "Mivra couldn't read this device's sync records, so it couldn't count the changes still to send or the records still to download. The next sync counts them again.",
                                                 "Sync remaining: the backlog could not be measured");
    if (!work.filesNotPrepared)
        sentences << QCoreApplication::translate("SyncStatusPresentation", "Mivra couldn't read the list of files that came with synced records, so it couldn't check that each one is saved on this device. The next sync checks again.",
                                                 "Sync remaining: received files could not be checked");
    return sentences.join(QLatin1Char(' '));
}

// Without a time, isHistoryAvailable tells two cases apart: the history was available and holds no
// success ("None yet"), or it was not available and nothing can be said ("Unknown"). Unlike
// recordName, this calls formatTime without testing it, so the caller must pass a usable one.
QString SyncStatusPresentation::lastSuccessText(const TimeFormatter &formatTime) const
{
    if (lastSuccessAt)
        return formatTime(*lastSuccessAt);
    if (isHistoryAvailable)
        return QCoreApplication::translate("SyncStatusPresentation", "None yet", "Sync status: no confirmed successful sync");
    return QCoreApplication::translate("SyncStatusPresentation", "Unknown", "Sync status: value not measured or not known");
}

// Gives no value when no attempt is recorded, which leaves the caller to drop the line or word it.
// The time shown is when the attempt finished, not when it began, and formatTime must be usable
// here too.
std::optional<QString> SyncStatusPresentation::lastAttemptText(const TimeFormatter &formatTime) const
{
    if (!lastAttempt)
        return std::nullopt;
    QString word;
    switch (lastAttempt->outcome.kind) {
    case SyncAttemptOutcome::Kind::failed:
        word = QCoreApplication::translate("SyncStatusPresentation", "Failed", "Sync attempt outcome");
        break;
    case SyncAttemptOutcome::Kind::incomplete:
        word = QCoreApplication::translate("SyncStatusPresentation", "Incomplete", "Sync attempt outcome");
        break;
    case SyncAttemptOutcome::Kind::succeeded:
        word = QCoreApplication::translate("SyncStatusPresentation", "Succeeded", "Sync attempt outcome");
        break;
    }
    return word + QStringLiteral(" · ") + formatTime(lastAttempt->finishedAt);
}

// The short form of remainingWorkExplanation, with the same treatment of unknown, zero and
// positive counts. It has two further answers: one for work that was not measured at all, and one
// for nothing left.
QString SyncStatusPresentation::remainingWorkText() const
{
    if (!remainingWork)
        return QCoreApplication::translate("SyncStatusPresentation", "Not counted yet: counted at the end of each sync",
                                           "Sync status: remaining work not measured since Mivra started");
    const SyncRemainingWork &work = *remainingWork;
    // Has to be answered before the parts are built, because counts that are known and zero add no
    // part and the joined text would be empty.
    if (work.isAllKnownAndZero())
        return QCoreApplication::translate("SyncStatusPresentation", "None", "Sync status: no remaining sync work");
    QStringList parts;
    if (work.unconfirmedChanges.value_or(0) >= 1)
        parts << QCoreApplication::translate("SyncStatusPresentation", "%n change(s) awaiting the server", "Sync status: unconfirmed change count", int(*work.unconfirmedChanges));
    if (work.recordsToDownload.value_or(0) >= 1)
        parts << QCoreApplication::translate("SyncStatusPresentation", "%n record(s) to download", "Sync status: records to download count", int(*work.recordsToDownload));
    if (work.filesNotPrepared.value_or(0) >= 1)
        parts << QCoreApplication::translate("SyncStatusPresentation", "%n file(s) to save", "Sync status: files not materialized count", int(*work.filesNotPrepared));
    if (!work.unconfirmedChanges || !work.recordsToDownload)
        parts << QCoreApplication::translate("SyncStatusPresentation", "changes and downloads not counted: sync records unreadable",
                                             "Sync status: the backlog could not be measured");
    if (!work.filesNotPrepared)
        parts << QCoreApplication::translate("SyncStatusPresentation", "received files not checked: their list is unreadable",
                                             "Sync status: received files could not be checked");
    // For example, 2 unconfirmed changes, 0 records to download and 1 file to save give two parts,
    // the changes first and then the file, with the separator between them.
    return parts.join(QStringLiteral(" · "));
}

} // namespace mivra
