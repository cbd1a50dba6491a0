/*
 * Defines the recording log categories declared in the header, once each, so that Qt's logging
 * rules can filter each recording part by its string.
 */
#include "Recording/RecordingLog.h"

namespace mivra {

Q_LOGGING_CATEGORY(lcAmbientRecordingEngine, "com.mivra.app.AmbientRecordingEngine")
Q_LOGGING_CATEGORY(lcStrandedCaptureRecovery, "com.mivra.app.StrandedCaptureRecovery")
Q_LOGGING_CATEGORY(lcRecordingAudioLifecycle, "com.mivra.app.RecordingAudioLifecycle")
Q_LOGGING_CATEGORY(lcAudioRecording, "com.mivra.app.AudioRecording")
Q_LOGGING_CATEGORY(lcAudioCaptureBackend, "com.mivra.app.AudioCaptureBackend")

} // namespace mivra
