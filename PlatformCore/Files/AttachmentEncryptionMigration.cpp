/*
 * Finds stored files that are still plaintext and seals them in place, once per installation.
 * runIfNeeded() checks the done-flag, calls run() and turns its result into either the flag or a
 * count of failed attempts per record. run() lists both kinds of record, obtains one key for all
 * of them and passes each file through sealIfPlain(). Problems are logged and noted in the Result,
 * whose fields decide whether a later start tries again.
 */
#include "Files/AttachmentEncryptionMigration.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Files/SafePath.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>

#include <mutex>

namespace mivra::AttachmentEncryptionMigration {

namespace {

// In run(), `sealed` raises the count and `failed` puts the record on the unsealable list.
// `skipped` does neither: the file is missing, empty or sealed already, or its path leaves the
// folder.
enum class Outcome { sealed, skipped, failed };

// Judges one stored file by its first bytes and seals it where it lies. The whole content is
// judged again before sealing, so a file sealed meanwhile is never sealed twice.
Outcome sealIfPlain(const QString &path, const QByteArray &key)
{
    // A missing file is nothing to seal and is skipped. A path that exists but cannot be opened,
    // such as a folder, is a failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? Outcome::failed : Outcome::skipped;
    // The first bytes are enough to pass over a sealed file without reading all of it, which keeps
    // a run over mostly sealed files cheap.
    const QByteArray head = file.read(6);
    if (head.isEmpty() || AttachmentCrypto::isEncrypted(head))
        return Outcome::skipped;
    // Goes back to the start, or the sealed content would lack the bytes read for the first check.
    file.seek(0);
    const QByteArray plain = file.readAll();
    // readAll() has no failure value of its own. Without this check a read that broke off halfway
    // would replace the whole file by its sealed first part.
    if (file.error() != QFileDevice::NoError)
        return Outcome::failed;
    // The handle must be gone before the file is replaced; on Windows an open one can block that.
    file.close();
    if (plain.isEmpty() || AttachmentCrypto::isEncrypted(plain))
        return Outcome::skipped;
    try {
        const QByteArray sealed = AttachmentCrypto::encrypt(plain, key);
        // QSaveFile writes to a temporary file and puts it in place only at commit(). On each
        // failing way out the plain original stays as it was, so a later run can try again.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() || !out.commit())
            return Outcome::failed;
    } catch (const std::exception &error) {
        qCWarning(lcAttachmentEncryptionMigration).noquote() << "Could not seal a plain file:"
                                                             << SafeErrorDescription::describe(error);
        return Outcome::failed;
    }
    return Outcome::sealed;
}

// One mutex for the process, created on first use. It is not recursive, so code that run() calls
// must not call run() again.
std::mutex &runMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The key every file is sealed with, or nothing when none can be used (the device key locked or
// missing, a key of the wrong size): then no file is judged, so no file is blamed for it.
std::optional<QByteArray> usableKey(const FileStorageManager &store)
{
    // A key set on the store goes before the general data key. A key of the wrong size falls
    // through to the empty return without a log line.
    try {
        const QByteArray key = store.encryptionKey() ? *store.encryptionKey() : AttachmentCrypto::dataKey();
        if (key.size() == CryptoPrimitives::aesGcmKeySize)
            return key;
    } catch (const std::exception &error) {
        qCWarning(lcAttachmentEncryptionMigration).noquote() << "No key to seal plain files with:"
                                                             << SafeErrorDescription::describe(error);
    }
    return std::nullopt;
}

// The kind in front keeps an attachment and an invoice apart. The text is also the key of the
// attempt counts kept in the settings, so changing its form would start those counts again.
QString recordKey(const char *kind, const QUuid &id)
{
    return QLatin1String(kind) + QLatin1Char(':') + Uuid::toDatabaseText(id);
}

} // namespace

Result run(const FileStorageManager &store, AttachmentRepository &attachments, InsuranceInvoiceRepository &invoices)
{
    const std::lock_guard<std::mutex> lock(runMutex());
    Result result;

    // The two listings fail independently: when one throws, the files of the other are still
    // handled, but judgedEveryFile is false and the run cannot count as complete.
    QList<VisitAttachment> attachmentRows;
    try {
        attachmentRows = attachments.fetchAll();
    } catch (const std::exception &error) {
        qCWarning(lcAttachmentEncryptionMigration).noquote() << "Could not load the attachments:"
                                                             << SafeErrorDescription::describe(error);
        result.judgedEveryFile = false;
    }
    QList<InsuranceInvoice> invoiceRows;
    try {
        invoiceRows = invoices.fetchAll();
    } catch (const std::exception &error) {
        qCWarning(lcAttachmentEncryptionMigration).noquote() << "Could not load the insurance invoices:"
                                                             << SafeErrorDescription::describe(error);
        result.judgedEveryFile = false;
    }
    result.sawData = !attachmentRows.isEmpty() || !invoiceRows.isEmpty();

    // The key is asked for only when there are rows, so an empty database does not touch the key
    // store.
    const std::optional<QByteArray> key = result.sawData ? usableKey(store) : std::nullopt;
    if (!key) {
        // Reached without rows or without a usable key. Two empty listings that both answered give
        // complete = true. Rows without a key, or a listing that threw, give false.
        result.judgedEveryFile = result.judgedEveryFile && !result.sawData;
        result.complete = result.judgedEveryFile;
        return result;
    }

    // Seals the record's file when it is plain; a path that leaves the folder names nothing of
    // ours and is passed over (the resolver logs it).
    const auto judge = [&](const QString &folder, const QString &storagePath, const QString &record) {
        const auto path = SafePath::resolve(folder, storagePath);
        if (!path)
            return Outcome::skipped;
        // The key can be dereferenced here because run() has already returned when there was none.
        const Outcome outcome = sealIfPlain(*path, *key);
        if (outcome == Outcome::failed)
            result.unsealable.append(record);
        if (outcome == Outcome::sealed)
            ++result.filesEncrypted;
        return outcome;
    };

    const QString attachmentsFolder = store.attachmentsDirectory();
    for (const VisitAttachment &attachment : std::as_const(attachmentRows)) {
        // Only a file sealed just now has a sync payload that still holds the plain bytes. The
        // others go on to the next row.
        if (judge(attachmentsFolder, attachment.storagePath, recordKey("attachment", attachment.id)) != Outcome::sealed)
            continue;
        try {
            // A failed copy is logged and leaves the result alone: the stored file itself is
            // sealed, so it is not listed as unsealable.
            attachments.storeFilePayload(attachment.id, attachmentsFolder);
        } catch (const std::exception &error) {
            qCCritical(lcAttachmentEncryptionMigration).noquote()
                << QStringLiteral("Failed to refresh payload after backfill-encrypting %1: %2")
                       .arg(Uuid::toDatabaseText(attachment.id), SafeErrorDescription::describe(error));
        }
    }
    const QString invoicesFolder = store.insuranceInvoicesDirectory();
    // The outcome is not needed here, as judge() has already entered it in the result, and no
    // payload is copied for invoices.
    for (const InsuranceInvoice &invoice : std::as_const(invoiceRows))
        judge(invoicesFolder, invoice.storagePath, recordKey("invoice", invoice.id));

    if (result.filesEncrypted > 0) {
        qCInfo(lcAttachmentEncryptionMigration).noquote()
            << QStringLiteral("Backfill-encrypted %1 legacy plaintext blob(s).").arg(result.filesEncrypted);
    }
    result.complete = result.judgedEveryFile && result.unsealable.isEmpty();
    return result;
}

// An empty database gives a complete result but is not done, since sawData is false. The flag
// stays unset, so rows that arrive later are still judged at a following start.
bool isDone(const Result &result)
{
    return result.sawData && result.complete;
}

std::optional<Result> runIfNeeded(const FileStorageManager &store, AttachmentRepository &attachments,
                                  InsuranceInvoiceRepository &invoices, QSettings &settings)
{
    if (settings.value(QLatin1String(defaultsKey)).toBool())
        return std::nullopt;
    const Result result = run(store, attachments, invoices);
    if (isDone(result)) {
        settings.setValue(QLatin1String(defaultsKey), true);
        settings.remove(QLatin1String(failuresKey));
        return result;
    }
    // A run that could not list everything or had no key adds no attempt, so a locked key does not
    // use up a file's tries. With an empty list there is nothing to count either.
    if (!result.judgedEveryFile || result.unsealable.isEmpty())
        return result;

    // Only files that failed are left: count this attempt for each, forgetting the ones that
    // were sealed or went away since.
    const QVariantMap before = settings.value(QLatin1String(failuresKey)).toMap();
    // Built anew from this run's failures, so a record that no longer fails drops out and would
    // start again at 1.
    QVariantMap attempts;
    qsizetype retried = 0;
    for (const QString &record : result.unsealable) {
        // A record without an entry reads as 0. With maxAttemptsPerFile at 3, a file that fails
        // each time gets 1, 2 and 3; the first two allow another try, the third does not.
        const int count = before.value(record).toInt() + 1;
        attempts.insert(record, count);
        if (count < maxAttemptsPerFile)
            ++retried;
    }
    // The flag covers the whole back-fill, so one file with tries left keeps it running for all.
    // With counts of 3 and 1, retried is 1 and both files are tried at the next start, the first
    // going on to 4.
    if (retried == 0) {
        qCWarning(lcAttachmentEncryptionMigration).noquote()
            << QStringLiteral("%1 stored file(s) could not be sealed after %2 attempts and stay as they are.")
                   .arg(result.unsealable.size())
                   .arg(maxAttemptsPerFile);
        // From here on runIfNeeded() returns at once, though these files are still plain, and the
        // counts have no further use.
        settings.setValue(QLatin1String(defaultsKey), true);
        settings.remove(QLatin1String(failuresKey));
        return result;
    }
    qCWarning(lcAttachmentEncryptionMigration).noquote()
        << QStringLiteral("%1 stored file(s) could not be sealed; %2 will be tried again at the next start.")
               .arg(result.unsealable.size())
               .arg(retried);
    // Without this the counts would start from zero at each launch and the limit would not be
    // reached.
    settings.setValue(QLatin1String(failuresKey), attempts);
    return result;
}

} // namespace mivra::AttachmentEncryptionMigration
