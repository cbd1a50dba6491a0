#pragma once

#include "Async/AsyncCall.h"

#include <QObject>

#include <chrono>

namespace mivra {

class AppWindows;
class MivraContainer;
struct LaunchServices;

// The background work each launch starts to bring stored data into a consistent state: the
// invoice extraction queue, the one-time encryption back-fill and the legacy invoice recovery
// (both held back while a sync catch-up is pending), the recovery of stranded recordings with the
// audio retention sweep, and marking onboarding done when a complete provider profile exists.
// Nothing here is awaited by start-up, and nothing reaches the user: each service logs its own
// failures. Main thread; the work itself runs on the thread pool.
class LaunchTasks : public QObject
{
    Q_OBJECT

public:
    LaunchTasks(const MivraContainer &container, const LaunchServices &services, bool pendingCatchUpAtLaunch,
                QObject *parent = nullptr);

    // Starts the launch tasks in their order; a later call does nothing.
    void start();
    // The first frame needs none of the tasks: they start once the window `windows` opens has
    // drawn, or after `atTheLatest` for a window that never draws (one on a hidden desktop).
    void startOnFirstFrame(AppWindows &windows, std::chrono::milliseconds atTheLatest);

    // The encryption back-fill, unless an earlier run that found stored data marked it done.
    void runAttachmentEncryptionMigrationIfNeeded();
    // Run after every idle sync of a synced launch: the held-back file tasks, the end of the
    // catch-up, a reload of every screen and a retention sweep.
    void handleIdleAfterSync();
    void sweepRecordingAudioAndResumeTranscription();
    // The window became active again. Before the launch tasks have started (a window is
    // activated before its first frame) there is nothing to do: their recordings task recovers
    // stranded captures and then sweeps and resumes, just after that frame.
    void resumeAfterActivation();

Q_SIGNALS:
    // Launch task 4 found a complete provider profile and stored the onboarding flag.
    void onboardingMarkedComplete();
    // The back-fill run started by runAttachmentEncryptionMigrationIfNeeded() has ended.
    void attachmentEncryptionMigrationFinished();

private:
    void markOnboardingDoneFromProfile();

    const MivraContainer &m_container;
    const LaunchServices &m_services;
    const bool m_pendingCatchUpAtLaunch;
    bool m_started = false;
    AsyncCall m_backfill{this};
    AsyncCall m_profileCheck{this};
};

} // namespace mivra
