#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

class QSettings;

namespace mivra {

class AttachmentRepository;
class FileStorageManager;
class InsuranceInvoiceRepository;

// The one-time back-fill that seals the stored files written before encryption at rest: every
// visit attachment and insurance invoice the database knows whose file is still plaintext is
// rewritten in place, atomically, as a sealed blob, and an attachment's sync payload is copied
// again. Readers serve plaintext unchanged until then, so the back-fill may run late.
namespace AttachmentEncryptionMigration {

inline constexpr char defaultsKey[] = "attachmentEncryptionMigrated_v1";
// Attempts per file that could not be sealed, by record ("attachment:<id>", "invoice:<id>").
inline constexpr char failuresKey[] = "attachmentEncryptionFailures_v1";
// Starts at which a file that cannot be sealed (unreadable, a folder, too large) is tried before
// the back-fill is done without it, so one such file never makes it run at every start.
inline constexpr int maxAttemptsPerFile = 3;

struct Result {
    // At least one attachment or invoice was listed.
    bool sawData = false;
    // Files rewritten as sealed blobs in this run.
    qint64 filesEncrypted = 0;
    // Both listings answered and every plaintext file found was sealed. Missing files do not
    // count against it; a file that could not be read, sealed or written does.
    bool complete = true;
    // Both listings answered and a key was at hand, so every listed file was judged.
    bool judgedEveryFile = true;
    // The records whose plaintext file could not be read, sealed or written, as in failuresKey.
    QStringList unsealable;

    bool operator==(const Result &) const = default;
};

// Never throws. Runs are serialised process-wide, so two back-fills never judge and rewrite the
// same file at once (a file sealed twice could not be read any more).
Result run(const FileStorageManager &store, AttachmentRepository &attachments, InsuranceInvoiceRepository &invoices);

// Whether a run's outcome lets the done-flag be set: it saw data and left nothing in plaintext.
// Otherwise the back-fill runs again at the next start.
bool isDone(const Result &result);

// The launch step: runs unless the flag is set in `settings`, and sets it when isDone() or when
// the only files left plain have failed maxAttemptsPerFile runs (counted in `settings`, logged
// by number). Returns the run's result, or nothing when the flag was already set.
std::optional<Result> runIfNeeded(const FileStorageManager &store, AttachmentRepository &attachments,
                                  InsuranceInvoiceRepository &invoices, QSettings &settings);

} // namespace AttachmentEncryptionMigration
} // namespace mivra
