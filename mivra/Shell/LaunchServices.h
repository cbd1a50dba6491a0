#pragma once

#include "SyncStatus/LaunchSyncDecision.h"
#include "SyncStatus/SyncPreferences.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace mivra {

class PatientRecordingController;

// The services start-up, the quit rule and the main window reach for that later work provides:
// synchronisation, the invoice extraction queue, recording and transcription, the legacy invoice
// recovery and the automatic backup. Each is an empty slot until its layer fills it at start-up
// (before the launch steps run); the shell skips an empty slot and says so in the debug log, so
// every launch step runs the same way whether its service exists yet or not. Main thread only.
struct LaunchServices {
    // Synchronisation.
    std::function<LaunchSyncDecision()> launchDecision;           // memoised by the sync layer
    std::function<std::optional<QString>()> launchIdentityError;  // failed device-identity read
    std::function<bool()> isCatchUpPending;
    std::function<void()> clearPendingCatchUp;
    std::function<void(bool)> setCatchingUp;
    // Opens and migrates the database and, when synced, creates the sync engine. Throws.
    std::function<void()> bootstrap;
    std::function<void()> publishLaunchState;
    std::function<void()> enableSync;
    // What the lockout of this computer did with its records, for its lockout page.
    std::function<SyncPreferences::LockoutRecords()> lockoutRecords;
    // Turns sync off for the practice through this run's engine; calls back on the main thread
    // with whether the server holds the turn-off (when not, sync stays on, nothing changed).
    std::function<void(std::function<void(bool held)>)> disableSync;
    std::function<void()> stopSyncEngine;
    // Hands the practice's code (its 16 bytes), typed on this device, to this run's sync engine;
    // false when there is none to take it.
    std::function<bool(const QByteArray &)> usePracticeCode;
    // Whether the bootstrap started a sync engine in this process that has not been stopped.
    std::function<bool()> isSyncEngineRunning;
    // Whether the practice-wide sync mode now gives a decision of another kind than this run's.
    std::function<bool()> isSyncRelaunchRequired;

    // Background work of the launch.
    std::function<void()> startInvoiceExtractionQueue;
    std::function<void()> recoverLegacyInvoiceAttachments;
    std::function<void()> recoverStrandedCaptures;
    std::function<void()> sweepRecordingAudio;
    std::function<void()> startRecordingLifecycle;
    std::function<void()> startTranscriptionIfIdle;
    std::function<void()> runAutomaticBackup;

    // The recording session, for the quit rule: whether none runs, and ending the one that runs
    // (the callback is called on the main thread once the session has ended).
    std::function<bool()> isRecordingIdle;
    std::function<void(std::function<void()>)> endRecordingSession;
    // The archive imports, for the quit rule: whether one runs, and stopping them all at their next
    // safe point (the callback is called on the main thread once none runs).
    std::function<bool()> isImportRunning;
    std::function<void(std::function<void()>)> stopImports;
    // The application's one recording controller, behind each window's record button; without
    // it the windows offer no record button.
    std::function<PatientRecordingController *()> recordingController;

    static LaunchServices &shared();

    // Runs `slot` when it is filled; otherwise writes "<step> skipped: not available yet" to the
    // debug log of `category`. Returns whether it ran.
    static bool runIfAvailable(const std::function<void()> &slot, const QString &step, const QString &category);
};

} // namespace mivra
