#include "Files/AttachmentEncryptionMigration.h"

#include "Crypto/AttachmentCrypto.h"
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

enum class Outcome { sealed, skipped, failed };

// Judges one stored file by its first bytes and seals it where it lies. The whole content is
// judged again before sealing, so a file sealed meanwhile is never sealed twice.
Outcome sealIfPlain(const QString &path, const std::optional<QByteArray> &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? Outcome::failed : Outcome::skipped;
    const QByteArray head = file.read(6);
    if (head.isEmpty() || AttachmentCrypto::isEncrypted(head))
        return Outcome::skipped;
    file.seek(0);
    const QByteArray plain = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Outcome::failed;
    file.close();
    if (plain.isEmpty() || AttachmentCrypto::isEncrypted(plain))
        return Outcome::skipped;
    try {
        const QByteArray sealed = AttachmentCrypto::encrypt(plain, key);
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() || !out.commit())
            return Outcome::failed;
    } catch (const std::exception &) {
        return Outcome::failed;
    }
    return Outcome::sealed;
}

std::mutex &runMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

Result run(const FileStorageManager &store, AttachmentRepository &attachments, InsuranceInvoiceRepository &invoices)
{
    const std::lock_guard<std::mutex> lock(runMutex());
    Result result;

    QList<VisitAttachment> attachmentRows;
    try {
        attachmentRows = attachments.fetchAll();
    } catch (const std::exception &) {
        result.complete = false;
    }
    const QString attachmentsFolder = store.attachmentsDirectory();
    for (const VisitAttachment &attachment : std::as_const(attachmentRows)) {
        // A path that leaves the folder names nothing of ours: passed over (the resolver logs it).
        const auto path = SafePath::resolve(attachmentsFolder, attachment.storagePath);
        if (!path)
            continue;
        const Outcome outcome = sealIfPlain(*path, store.encryptionKey());
        if (outcome == Outcome::failed)
            result.complete = false;
        if (outcome != Outcome::sealed)
            continue;
        ++result.filesEncrypted;
        try {
            attachments.storeFilePayload(attachment.id, attachmentsFolder);
        } catch (const std::exception &error) {
            qCCritical(lcAttachmentEncryptionMigration).noquote()
                << QStringLiteral("Failed to refresh payload after backfill-encrypting %1: %2")
                       .arg(Uuid::toDatabaseText(attachment.id), SafeErrorDescription::describe(error));
        }
    }

    QList<InsuranceInvoice> invoiceRows;
    try {
        invoiceRows = invoices.fetchAll();
    } catch (const std::exception &) {
        result.complete = false;
    }
    const QString invoicesFolder = store.insuranceInvoicesDirectory();
    for (const InsuranceInvoice &invoice : std::as_const(invoiceRows)) {
        const auto path = SafePath::resolve(invoicesFolder, invoice.storagePath);
        if (!path)
            continue;
        const Outcome outcome = sealIfPlain(*path, store.encryptionKey());
        if (outcome == Outcome::failed)
            result.complete = false;
        if (outcome == Outcome::sealed)
            ++result.filesEncrypted;
    }

    if (result.filesEncrypted > 0) {
        qCInfo(lcAttachmentEncryptionMigration).noquote()
            << QStringLiteral("Backfill-encrypted %1 legacy plaintext blob(s).").arg(result.filesEncrypted);
    }
    result.sawData = !attachmentRows.isEmpty() || !invoiceRows.isEmpty();
    return result;
}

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
    if (isDone(result))
        settings.setValue(QLatin1String(defaultsKey), true);
    return result;
}

} // namespace mivra::AttachmentEncryptionMigration
