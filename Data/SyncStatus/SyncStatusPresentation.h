#pragma once

#include "Sync/Engine/SyncAccountState.h"
#include "SyncStatus/SyncDiagnostics.h"
#include "SyncStatus/SyncRecordLabel.h"
#include "SyncStatus/SyncStatus.h"

#include <QString>

#include <functional>
#include <optional>

namespace mivra {

// What the sync settings show of the sync state: a tone, a headline, an optional explanation,
// whether a manual attempt is offered, whether the history rows show, and those rows' texts. All
// wording is decided here from one table of states; the screen only lays it out. Texts are looked
// up in the current language on every call.
struct SyncStatusPresentation {
    enum class Tone { neutral, progress, success, attention, failure };

    Tone tone = Tone::neutral;
    QString headline;
    std::optional<QString> explanation;
    bool canRetry = false;
    bool showsHistory = false;
    bool isHistoryAvailable = false;
    std::optional<QDateTime> lastSuccessAt;
    std::optional<SyncAttempt> lastAttempt;
    std::optional<SyncRemainingWork> remainingWork;

    bool operator==(const SyncStatusPresentation &) const = default;

    struct Inputs {
        SyncStatus::LaunchState launchState;
        SyncAccountState account = SyncAccountState::checking;
        bool isSendingChanges = false;
        bool isFetchingChanges = false;
        std::optional<SyncStatus::AttemptPhase> attemptPhase;
        SyncDiagnostics diagnostics;
        bool isHistoryAvailable = false;
        std::optional<SyncRemainingWork> remainingWork;
        bool retryScheduled = false;
        // The doctor's words for the records a failed attempt's server refused as too large, in
        // the failure's order (see failureExplanation()).
        QStringList recordNames;
    };

    static SyncStatusPresentation make(const Inputs &inputs);
    // The presentation of `status` as it stands.
    static SyncStatusPresentation of(const SyncStatus &status);
    static Inputs inputsOf(const SyncStatus &status);

    // The history rows. `formatTime` writes an instant for the doctor (date and time, in the
    // application's language and the user's time zone).
    using TimeFormatter = std::function<QString(const QDateTime &)>;

    // `recordNames`: for records the server refused as too large (the failure's `records`, in
    // its order), the doctor's words for each (recordName()); an empty one is named by its kind.
    static QString failureExplanation(const SyncFailure &failure, const QStringList &recordNames = {});
    static QString remainingWorkExplanation(const SyncRemainingWork &work);
    // One record as the doctor knows it: whose it is, when, its file or title.
    static QString recordName(const SyncRecordLabel &label, const TimeFormatter &formatTime);
    QString lastSuccessText(const TimeFormatter &formatTime) const;
    std::optional<QString> lastAttemptText(const TimeFormatter &formatTime) const;
    QString remainingWorkText() const;
};

} // namespace mivra
