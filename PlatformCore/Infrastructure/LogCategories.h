#pragma once

#include <QLoggingCategory>

// The system-log categories of the application, all declared here. Each is named
// "<subsystem>.<category>" so QT_LOGGING_RULES can address a subsystem or one component
// ("com.mivra.platform.*=false", "com.mivra.app.database.debug=true").
namespace mivra {

// Subsystem "com.mivra.app".
Q_DECLARE_LOGGING_CATEGORY(lcAppDatabase)   // "com.mivra.app.database"
Q_DECLARE_LOGGING_CATEGORY(lcAppError)      // "com.mivra.app.error"
Q_DECLARE_LOGGING_CATEGORY(lcAppSync)       // "com.mivra.app.sync"
Q_DECLARE_LOGGING_CATEGORY(lcAppRecording)  // "com.mivra.app.recording"
// On-device transcription: values inserted into these messages are never the consultation's words.
Q_DECLARE_LOGGING_CATEGORY(lcFileTranscription)  // "com.mivra.app.FileTranscription"
Q_DECLARE_LOGGING_CATEGORY(lcTranscriptionQueue) // "com.mivra.app.TranscriptionQueue"

// Subsystem "com.mivra".
Q_DECLARE_LOGGING_CATEGORY(lcInvoiceQueue) // "com.mivra.invoice-queue"

// Subsystem "com.mivra.platform": default handles of the storage components.
Q_DECLARE_LOGGING_CATEGORY(lcAttachmentCompressor)          // "com.mivra.platform.AttachmentCompressor"
Q_DECLARE_LOGGING_CATEGORY(lcAttachmentEncryptionMigration) // "com.mivra.platform.AttachmentEncryptionMigration"
Q_DECLARE_LOGGING_CATEGORY(lcAudioTranscoder)               // "com.mivra.platform.AudioTranscoder"
Q_DECLARE_LOGGING_CATEGORY(lcStorageOptimization)           // "com.mivra.platform.StorageOptimization"
Q_DECLARE_LOGGING_CATEGORY(lcLegacyInsuranceInvoiceBridge)  // "com.mivra.platform.LegacyInsuranceInvoiceBridge"
Q_DECLARE_LOGGING_CATEGORY(lcFileStorage)                   // "com.mivra.platform.FileStorage"
Q_DECLARE_LOGGING_CATEGORY(lcUIKit)                         // "com.mivra.platform.UIKit"
Q_DECLARE_LOGGING_CATEGORY(lcClaimForms)                    // "com.mivra.platform.ClaimForms"

} // namespace mivra
