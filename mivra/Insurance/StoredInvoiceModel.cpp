/*
 * Loads one invoice and its picture's location for the models derived from it. Setting a new id
 * starts a load, which announces itself, fetches with its own copies of what it needs, and then
 * stores the result and announces again. A failed or empty fetch ends in the same loaded state,
 * just without an invoice.
 */
#include "Insurance/StoredInvoiceModel.h"

#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QLoggingCategory>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcStoredInvoice, "mivra.insurance.invoice")

struct StoredInvoice {
    std::optional<InsuranceInvoice> invoice;
    std::optional<QString> imageURL;
};

} // namespace

StoredInvoiceModel::StoredInvoiceModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                                       std::shared_ptr<const FileStorageManager> files, QObject *parent)
    : QObject(parent)
    , m_invoices(std::move(invoices))
    , m_files(std::move(files))
{
}

StoredInvoiceModel::~StoredInvoiceModel() = default;

QString StoredInvoiceModel::invoiceID() const
{
    return m_invoiceID.isNull() ? QString() : Uuid::toDatabaseText(m_invoiceID);
}

void StoredInvoiceModel::setInvoiceID(const QString &id)
{
    // Text that is not a UUID becomes the null id, which invoiceID() reports as an empty string.
    // Moving from a valid id to such text is still a change and loads again.
    const QUuid parsed = Uuid::fromText(id).value_or(QUuid());
    if (parsed == m_invoiceID)
        return;
    m_invoiceID = parsed;
    emit invoiceIDChanged();
    load();
}

QFuture<void> StoredInvoiceModel::load()
{
    m_loaded = false;
    // Comes before the signal so that a derived class has reset its own state when views read
    // again.
    loadStarted();
    emit invoiceChanged();
    // The work captures copies of the id and the shared pointers, not the model, so it touches no
    // member while fetching.
    return m_load.run(
        [id = m_invoiceID, invoices = m_invoices, files = m_files] {
            StoredInvoice stored;
            try {
                stored.invoice = invoices->fetch(id);
            } catch (const std::exception &error) {
                // The screen shows the invoice as unavailable; a missing row reads the same.
                qCWarning(lcStoredInvoice) << "Could not read the invoice:" << error.what();
            }
            // The picture is looked up only for a fetched invoice, since its storage path comes
            // from there.
            if (stored.invoice)
                stored.imageURL = files->existingInsuranceInvoiceURL(stored.invoice->storagePath);
            return stored;
        },
        [this](StoredInvoice stored) {
            m_invoice = std::move(stored.invoice);
            m_imageURL = std::move(stored.imageURL);
            m_loaded = true;
            emit invoiceChanged();
        },
        [this](const ErrorState &) {
            // Clears both values so that nothing from the previous invoice remains after a
            // failure.
            m_invoice.reset();
            m_imageURL.reset();
            m_loaded = true;
            emit invoiceChanged();
        });
}

} // namespace mivra
