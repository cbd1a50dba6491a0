#pragma once

#include "Insurance/QueuedInvoicePreviewModel.h"
#include "Insurance/ReportInvoiceDetailModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceRepository;

// Makes the models of the read-only invoice screens that a host opens by an invoice id alone (the
// preview of a queued invoice, the detail of a report's invoice), over the application's invoice
// repository and file store. GUI thread.
class InvoiceScreenModels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Services {
        std::shared_ptr<InsuranceInvoiceRepository> invoices;
        std::shared_ptr<const FileStorageManager> files;
    };

    explicit InvoiceScreenModels(QObject *parent = nullptr);

    // Tests give services of their own; without them the application's container is asked on each
    // make.
    static void setServices(std::optional<Services> services);

    // A new model owned by `owner` (the screen).
    Q_INVOKABLE mivra::QueuedInvoicePreviewModel *makeQueuedInvoicePreview(QObject *owner);
    Q_INVOKABLE mivra::ReportInvoiceDetailModel *makeReportInvoiceDetail(QObject *owner);

private:
    static Services services();
};

} // namespace mivra
