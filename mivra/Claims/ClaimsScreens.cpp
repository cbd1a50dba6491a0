#include "Claims/ClaimsScreens.h"

#include "Container/MivraContainer.h"
#include "Domain/Uuid.h"
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "InvoiceReading/InvoiceReviewDrafts.h"

namespace mivra {

ClaimsScreens::ClaimsScreens(ReviewViewModelFactory makeReviewViewModel, QObject *parent)
    : QObject(parent)
    , m_makeReviewViewModel(std::move(makeReviewViewModel))
{
}

ClaimsScreens::ReviewViewModelFactory ClaimsScreens::reviewViewModelsFrom(const MivraContainer &container)
{
    return [invoices = container.insuranceInvoiceRepository().resolve(),
            patients = container.patientRepository().resolve(), visits = container.visitRepository().resolve(),
            reader = container.insuranceInvoiceExtractionService().resolve(),
            files = container.fileStorageManager().resolve()] {
        return new InvoiceAuthorizationViewModel(invoices, patients, visits, reader, files);
    };
}

void ClaimsScreens::openReview(const QString &invoiceId, const QStringList &reviewableIds, bool clearVisitOnOpen)
{
    if (!Uuid::fromText(invoiceId))
        return;
    Q_EMIT reviewRequested(invoiceId, reviewableIds, clearVisitOnOpen);
}

InvoiceAuthorizationSheetModel *ClaimsScreens::makeReviewSheet(const QString &invoiceId,
                                                                const QStringList &reviewableIds,
                                                                bool clearVisitOnOpen, QObject *owner)
{
    InvoiceReviewTarget target;
    target.id = Uuid::fromText(invoiceId).value_or(QUuid());
    for (const QString &text : reviewableIds) {
        if (const std::optional<QUuid> id = Uuid::fromText(text))
            target.reviewableIDs.append(*id);
    }
    target.clearVisitOnOpen = clearVisitOnOpen;
    auto *sheet = new InvoiceAuthorizationSheetModel(m_makeReviewViewModel(), std::move(target),
                                                     InvoiceReviewDraftStore::shared(), QLocale(), owner);
    connect(sheet, &InvoiceAuthorizationSheetModel::authorized, this, &ClaimsScreens::invoicesReviewed);
    return sheet;
}

} // namespace mivra
