/*
 * Starts the background work of a launch once, in a fixed order, and repeats parts of it after an
 * idle sync or when the window becomes active. The order is that of starting: the encryption
 * back-fill and the profile check run through their own AsyncCall, and their results come back as
 * callbacks that emit signals. The file tasks have two ways in, start() and handleIdleAfterSync(),
 * and the catch-up state given at construction decides whether start() leaves them to the latter.
 */
#include "Shell/LaunchTasks.h"

#include "Container/MivraContainer.h"
#include "Domain/ProviderProfile.h"
#include "Files/AttachmentEncryptionMigration.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/ProviderProfileRepository.h"
#include "Shell/AppDefaults.h"
#include "Shell/AppWindows.h"
#include "Shell/LaunchServices.h"
#include "Shell/ShellLog.h"

#include <QSettings>
#include <QTimer>

#include <utility>

namespace mivra {

namespace {


} // namespace

// Both references are kept, not copied, and the work handed to the async calls uses the container
// too, so container and services must outlive this object.
LaunchTasks::LaunchTasks(const MivraContainer &container, const LaunchServices &services, bool pendingCatchUpAtLaunch,
                         QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_services(services)
    , m_pendingCatchUpAtLaunch(pendingCatchUpAtLaunch)
{
}

void LaunchTasks::start()
{
    // The old value is tested while the flag is set, so of the first frame and the fallback timer
    // in startOnFirstFrame() the later one returns here.
    if (std::exchange(m_started, true))
        return;
    // 1. The invoice extraction queue.
    LaunchServices::runIfAvailable(m_services.startInvoiceExtractionQueue, QStringLiteral("Invoice extraction queue"),
                                   AppLogger::appCategory());
    // 2. The file tasks, unless the first sync after a full re-upload is still pending.
    if (!m_pendingCatchUpAtLaunch) {
        // This may only start the back-fill; the legacy recovery below does not wait for its end.
        runAttachmentEncryptionMigrationIfNeeded();
        LaunchServices::runIfAvailable(m_services.recoverLegacyInvoiceAttachments,
                                       QStringLiteral("Legacy invoice recovery"), AppLogger::appCategory());
    }
    // 3. Recordings left behind by an earlier run, then the retention sweep.
    LaunchServices::runIfAvailable(m_services.recoverStrandedCaptures, QStringLiteral("Recording recovery"),
                                   AppLogger::appCategory());
    sweepRecordingAudioAndResumeTranscription();
    LaunchServices::runIfAvailable(m_services.startRecordingLifecycle, QStringLiteral("Recording audio lifecycle"),
                                   AppLogger::appCategory());
    // 4. A practice whose profile is complete needs no onboarding.
    markOnboardingDoneFromProfile();
}

void LaunchTasks::startOnFirstFrame(AppWindows &windows, std::chrono::milliseconds atTheLatest)
{
    connect(&windows, &AppWindows::firstFrameShown, this, &LaunchTasks::start);
    QTimer::singleShot(atTheLatest, this, &LaunchTasks::start);
}

void LaunchTasks::runAttachmentEncryptionMigrationIfNeeded()
{
    // With the flag already set the signal goes out before this call returns, so a listener has to
    // be connected beforehand.
    QSettings settings;
    if (AppDefaults(settings).boolValue(QString::fromLatin1(AttachmentEncryptionMigration::defaultsKey))) {
        Q_EMIT attachmentEncryptionMigrationFinished();
        return;
    }
    if (m_backfill.isRunning())
        return; // the run in progress reports when it ends; two runs would seal the same files
    m_backfill.run(
        [container = &m_container] {
            QSettings workerSettings; // QSettings is not shared between threads
            const auto attachments = container->attachmentRepository().resolve();
            const auto invoices = container->insuranceInvoiceRepository().resolve();
            AttachmentEncryptionMigration::runIfNeeded(*container->fileStorageManager().resolve(), *attachments,
                                                       *invoices, workerSettings);
        },
        [this] { Q_EMIT attachmentEncryptionMigrationFinished(); },
        [this](const std::exception_ptr &error) {
            // A failure is logged and then ends in the same signal as a success: the signal means
            // that the run is over, not that the files are sealed.
            ShellLog::error(AppLogger::appCategory(), QStringLiteral("Attachment encryption back-fill failed"), error);
            Q_EMIT attachmentEncryptionMigrationFinished();
        });
}

void LaunchTasks::handleIdleAfterSync()
{
    // Calling this after every idle sync is cheap: it returns early once the back-fill is marked
    // done or while a run is in progress.
    runAttachmentEncryptionMigrationIfNeeded();
    LaunchServices::runIfAvailable(m_services.recoverLegacyInvoiceAttachments, QStringLiteral("Legacy invoice recovery"),
                                   AppLogger::appCategory());
    LaunchServices::runIfAvailable(m_services.clearPendingCatchUp, QStringLiteral("Clearing the pending catch-up"),
                                   QStringLiteral("sync"));
    if (m_services.setCatchingUp)
        m_services.setCatchingUp(false);
    // Sent after the catch-up has been ended above, so that screens reading again do so in the
    // normal state.
    m_container.eventBus().resolve()->send(AppEvent::dataReloadRequested());
    LaunchServices::runIfAvailable(m_services.sweepRecordingAudio, QStringLiteral("Recording audio sweep"), AppLogger::appCategory());
}

void LaunchTasks::sweepRecordingAudioAndResumeTranscription()
{
    LaunchServices::runIfAvailable(m_services.sweepRecordingAudio, QStringLiteral("Recording audio sweep"), AppLogger::appCategory());
    LaunchServices::runIfAvailable(m_services.startTranscriptionIfIdle, QStringLiteral("Transcription queue"),
                                   AppLogger::appCategory());
}

void LaunchTasks::resumeAfterActivation()
{
    if (m_started)
        sweepRecordingAudioAndResumeTranscription();
}

void LaunchTasks::markOnboardingDoneFromProfile()
{
    m_profileCheck.run(
        [container = &m_container] {
            // No stored profile counts as incomplete. The check can only set the onboarding flag,
            // it never takes it back.
            const std::optional<ProviderProfile> profile = container->providerProfileRepository().resolve()->fetch();
            return profile && profile->isComplete();
        },
        [this](bool complete) {
            if (!complete)
                return;
            QSettings settings;
            AppDefaults(settings).setValue(QString::fromLatin1(AppDefaults::onboardingCompleted), true);
            Q_EMIT onboardingMarkedComplete();
        },
        [](const ErrorState &) {}); // a failed fetch (logged) leaves the flag as it was
}

} // namespace mivra
