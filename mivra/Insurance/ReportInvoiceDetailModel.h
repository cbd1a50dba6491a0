#pragma once

#include "Insurance/StoredInvoiceModel.h"

#include <QLocale>
#include <QVariantList>

namespace mivra {

// The title of an invoice's reading state: "Pending", "Processing", "Ready", "Needs review" or
// "Failed".
QString invoiceExtractionStateTitle(InsuranceInvoiceStatus status);

// One invoice of a claim report, read-only: the fields read from it, its reading state, its claim
// lifecycle and whether a visit is linked. GUI thread.
class ReportInvoiceDetailModel : public StoredInvoiceModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the claim report screen")
    Q_PROPERTY(QString nameLine READ nameLine NOTIFY invoiceChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY invoiceChanged)
    Q_PROPERTY(bool showsUnlinkedNote READ showsUnlinkedNote NOTIFY invoiceChanged)

public:
    ReportInvoiceDetailModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                             std::shared_ptr<const FileStorageManager> files, QLocale locale = QLocale(),
                             QObject *parent = nullptr);

    // The patient's name, or "Unknown patient".
    QString nameLine() const;
    // Seven rows of label, value ("—" when absent) and whether a value is present.
    QVariantList rows() const;
    bool showsUnlinkedNote() const;

private:
    QLocale m_locale;
};

} // namespace mivra
