#pragma once

#include "Async/AsyncCall.h"
#include "Domain/InsuranceInvoice.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceRepository;

// One stored invoice read for a read-only screen, by id: the record and the location of its
// stored file when that file is on this device. While a new id loads, the invoice shown before
// stays until the new read replaces it; a newer load drops the answer of an older one. A failed
// read counts as no invoice: the screen says the invoice is unavailable.
//
// GUI thread; the read runs on the thread pool.
class StoredInvoiceModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the invoice screens' models")
    Q_PROPERTY(QString invoiceID READ invoiceID WRITE setInvoiceID NOTIFY invoiceIDChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY invoiceChanged)
    Q_PROPERTY(bool hasInvoice READ hasInvoice NOTIFY invoiceChanged)
    Q_PROPERTY(QString imageURL READ imageURL NOTIFY invoiceChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY invoiceChanged)

public:
    StoredInvoiceModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                       std::shared_ptr<const FileStorageManager> files, QObject *parent = nullptr);
    ~StoredInvoiceModel() override;

    QString invoiceID() const;
    // Starts a new load when the id changes.
    void setInvoiceID(const QString &id);
    Q_INVOKABLE QFuture<void> load();

    bool loaded() const { return m_loaded; }
    bool hasInvoice() const { return m_invoice.has_value(); }
    const std::optional<InsuranceInvoice> &invoice() const { return m_invoice; }
    QString imageURL() const { return m_imageURL.value_or(QString()); }
    QString filename() const { return m_invoice ? m_invoice->filename : QString(); }

signals:
    void invoiceIDChanged();
    void invoiceChanged();

protected:
    // Called on every new load, before the read starts.
    virtual void loadStarted() {}

private:
    std::shared_ptr<InsuranceInvoiceRepository> m_invoices;
    std::shared_ptr<const FileStorageManager> m_files;
    QUuid m_invoiceID;
    std::optional<InsuranceInvoice> m_invoice;
    std::optional<QString> m_imageURL;
    bool m_loaded = false;
    AsyncCall m_load{this};
};

} // namespace mivra
