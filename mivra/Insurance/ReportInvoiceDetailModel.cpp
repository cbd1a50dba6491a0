/*
 * Turns one stored invoice into display rows for QML and maps its reading state to a translated
 * title. Loading belongs to the base class; the getters here read the current invoice afresh each
 * time and format it with the locale given at construction. Optional fields stay optional until
 * row() decides between the value and a dash, so absence is handled in one place.
 */
#include "Insurance/ReportInvoiceDetailModel.h"

#include "Claims/PatientClaimListModel.h"
#include "Domain/Calendar.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/DateFormatting.h"

#include <QCoreApplication>

namespace mivra {

namespace {

// Null and empty text are treated alike: both give the dash and present = false, so a view can
// style a gap without comparing text.
QVariantMap row(const QString &label, const std::optional<QString> &value)
{
    const bool present = value && !value->isEmpty();
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), present ? *value : QStringLiteral("—")},
            {QStringLiteral("present"), present}};
}

} // namespace

// A free function has no tr(), so the translation context is spelled out and must stay the same in
// each call for the lookups to match.
QString invoiceExtractionStateTitle(InsuranceInvoiceStatus status)
{
    switch (status) {
    case InsuranceInvoiceStatus::pending:
        //: Invoice extraction state
        return QCoreApplication::translate("ReportInvoiceDetailModel", "Pending");
    case InsuranceInvoiceStatus::processing:
        //: Invoice extraction state
        return QCoreApplication::translate("ReportInvoiceDetailModel", "Processing");
    case InsuranceInvoiceStatus::processed:
        //: Invoice extraction state
        return QCoreApplication::translate("ReportInvoiceDetailModel", "Ready");
    case InsuranceInvoiceStatus::needsReview:
        //: Invoice extraction state
        return QCoreApplication::translate("ReportInvoiceDetailModel", "Needs review");
    // Leaves the switch for the final return, which also gives a status outside the listed cases
    // the title "Failed".
    case InsuranceInvoiceStatus::failed:
        break;
    }
    //: Invoice extraction state
    return QCoreApplication::translate("ReportInvoiceDetailModel", "Failed");
}

ReportInvoiceDetailModel::ReportInvoiceDetailModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                                                   std::shared_ptr<const FileStorageManager> files, QLocale locale,
                                                   QObject *parent)
    : StoredInvoiceModel(std::move(invoices), std::move(files), parent)
    , m_locale(std::move(locale))
{
}

QString ReportInvoiceDetailModel::nameLine() const
{
    if (invoice() && invoice()->patientName && !invoice()->patientName->isEmpty())
        return *invoice()->patientName;
    //: Missing patient name
    return tr("Unknown patient");
}

QVariantList ReportInvoiceDetailModel::rows() const
{
    // Without an invoice the list is empty rather than seven dashes.
    if (!invoice())
        return {};
    const InsuranceInvoice &shown = *invoice();
    std::optional<QString> date;
    if (shown.serviceDate)
        date = DateFormatting::mediumDate(*shown.serviceDate, m_locale, Calendar::current().timeZone());
    std::optional<QString> amount;
    // Tests whether an amount was read, not its size: a claimed amount of 0 is formatted as money,
    // and only a missing one becomes a dash.
    if (shown.amountClaimed)
        amount = AppCurrency::format(*shown.amountClaimed, 2, m_locale);
    std::optional<QString> category;
    if (shown.visitType)
        category = localizedName(*shown.visitType);
    return {
        //: Field label
        row(tr("Insurer"), shown.insurer),
        //: Field label (cédula / NSS / carnet)
        row(tr("Member ID"), shown.memberId),
        //: Field label
        row(tr("Service date"), date),
        //: Field label
        row(tr("Amount claimed"), amount),
        //: Field label
        row(tr("Category"), category),
        //: Report invoice detail extraction state
        row(tr("Extraction"), invoiceExtractionStateTitle(shown.status)),
        //: Field label
        row(tr("Lifecycle"), claimLifecycleLabel(shown.submissionStatus)),
    };
}

bool ReportInvoiceDetailModel::showsUnlinkedNote() const
{
    // Needs an invoice as well, so the note stays hidden while there is nothing to show.
    return invoice() && !invoice()->linkedVisitId;
}

} // namespace mivra
