/*
 * Defines the objects behind the declared categories: each macro becomes a function that builds
 * its category on first use and returns the same one afterwards. No minimum level is passed, so
 * debug messages are on until a logging rule turns them off.
 */
#include "Infrastructure/LogCategories.h"

namespace mivra {

// Must stay in the namespace of the declarations, or callers would not link.
Q_LOGGING_CATEGORY(lcAppDatabase, "com.mivra.app.database")
Q_LOGGING_CATEGORY(lcAppError, "com.mivra.app.error")
Q_LOGGING_CATEGORY(lcAppSync, "com.mivra.app.sync")
Q_LOGGING_CATEGORY(lcAppRecording, "com.mivra.app.recording")
Q_LOGGING_CATEGORY(lcFileTranscription, "com.mivra.app.FileTranscription")
Q_LOGGING_CATEGORY(lcTranscriptionQueue, "com.mivra.app.TranscriptionQueue")

Q_LOGGING_CATEGORY(lcInvoiceQueue, "com.mivra.invoice-queue")

Q_LOGGING_CATEGORY(lcAttachmentCompressor, "com.mivra.platform.AttachmentCompressor")
Q_LOGGING_CATEGORY(lcAttachmentEncryptionMigration, "com.mivra.platform.AttachmentEncryptionMigration")
Q_LOGGING_CATEGORY(lcAudioTranscoder, "com.mivra.platform.AudioTranscoder")
Q_LOGGING_CATEGORY(lcStorageOptimization, "com.mivra.platform.StorageOptimization")
Q_LOGGING_CATEGORY(lcLegacyInsuranceInvoiceBridge, "com.mivra.platform.LegacyInsuranceInvoiceBridge")
Q_LOGGING_CATEGORY(lcFileStorage, "com.mivra.platform.FileStorage")
Q_LOGGING_CATEGORY(lcUIKit, "com.mivra.platform.UIKit")
Q_LOGGING_CATEGORY(lcClaimForms, "com.mivra.platform.ClaimForms")

} // namespace mivra
