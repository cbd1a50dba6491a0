/*
 * Fills the launch's slots with closures that look their services up in the container at the
 * moment they are called, so installing them starts no work. The closures keep references to the
 * container, and one to the slots themselves, so both must outlive every call. The invoice reader
 * is handed over as a factory, before the queue that is started through its slot.
 */
#include "Shell/BackgroundWorkLaunch.h"

#include "AITools/DefaultInvoiceExtraction.h"
#include "AITools/InvoiceExtractionQueue.h"
#include "Archive/ArchiveImportRuns.h"
#include "Container/MivraContainer.h"
#include "InvoiceReading/LegacyInsuranceInvoiceBridge.h"
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/RecordingAudioLifecycleService.h"
#include "Shell/LaunchServices.h"
#include "Transcription/TranscriptionQueueService.h"

#include <QThreadPool>

namespace mivra::BackgroundWorkLaunch {

void install(LaunchServices &services, MivraContainer &container)
{
    // The real invoice reader now that the database is ready; the queue starts among the launch tasks.
    container.insuranceInvoiceExtractionService().replace([] { return makeDefaultInvoiceExtractionService(); });
    services.startInvoiceExtractionQueue = [&container] { container.invoiceExtractionQueue().resolve()->start(); };
    // Recordings left waiting by an earlier run (or a model chosen since) go on being transcribed.
    services.startTranscriptionIfIdle = [&container] { container.transcriptionQueueService().resolve()->startIfIdle(); };
    services.recoverLegacyInvoiceAttachments = [&container] {
        // The three services are resolved on the calling thread, as the captures are initialised;
        // the pool thread only runs the bridge and never touches the container.
        QThreadPool::globalInstance()->start([files = container.fileStorageManager().resolve(),
                                              attachments = container.attachmentRepository().resolve(),
                                              invoices = container.insuranceInvoiceRepository().resolve()] {
            LegacyInsuranceInvoiceBridge::run(*files, *attachments, *invoices);
        });
    };

    // Recording: stranded captures, audio retention and the quit rule's session.
    services.recoverStrandedCaptures = [&container, &services] {
        AmbientRecordingEngine &engine = *container.ambientRecordingEngine().resolve();
        // Set before the recovery below, so the callback is in place for whatever that call finds.
        // It reads the transcription slot when it fires, not now.
        engine.setStartTranscriptionIfIdle([&services] {
            LaunchServices::runIfAvailable(services.startTranscriptionIfIdle, QStringLiteral("Transcription queue"),
                                           AppLogger::appCategory());
        });
        engine.recoverStrandedCaptures();
    };
    services.sweepRecordingAudio = [&container] { container.recordingAudioLifecycleService().resolve()->sweep(); };
    services.startRecordingLifecycle = [&container] { container.recordingAudioLifecycleService().resolve()->start(); };
    services.recordingController = [&container] { return container.patientRecordingController().resolve().get(); };
    services.isRecordingIdle = [&container] { return container.ambientRecordingEngine().resolve()->state().isIdle(); };
    // The callback runs before this call returns, straight after endSession(), so a caller must be
    // ready for it by then. stopImports instead passes its callback on to stopAll().
    services.endRecordingSession = [&container](std::function<void()> ended) {
        container.ambientRecordingEngine().resolve()->endSession();
        ended();
    };

    services.isImportRunning = [] { return ArchiveImportRuns::shared().isRunning(); };
    services.stopImports = [](std::function<void()> ended) { ArchiveImportRuns::shared().stopAll(std::move(ended)); };
}

} // namespace mivra::BackgroundWorkLaunch
