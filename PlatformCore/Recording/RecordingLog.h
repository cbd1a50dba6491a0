#pragma once

#include <QLoggingCategory>

// The log categories of recording, under the application's identifier.
namespace mivra {

Q_DECLARE_LOGGING_CATEGORY(lcAmbientRecordingEngine)  // "com.mivra.app.AmbientRecordingEngine"
Q_DECLARE_LOGGING_CATEGORY(lcStrandedCaptureRecovery) // "com.mivra.app.StrandedCaptureRecovery"
Q_DECLARE_LOGGING_CATEGORY(lcRecordingAudioLifecycle) // "com.mivra.app.RecordingAudioLifecycle"
Q_DECLARE_LOGGING_CATEGORY(lcAudioRecording)          // "com.mivra.app.AudioRecording"
Q_DECLARE_LOGGING_CATEGORY(lcAudioCaptureBackend)     // "com.mivra.app.AudioCaptureBackend"

} // namespace mivra
