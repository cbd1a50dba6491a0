#pragma once

#include "Claims/InvoiceAuthorizationSheetModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace mivra {

class InvoiceAuthorizationViewModel;
class MivraContainer;

// The claim screens' entry point for the rest of the application: any screen asks here to review
// invoices (the attachments' invoice cards, the insurance hub, a claim's detail) and the main
// window presents the sheet; each sheet gets a model of its own, dropped when it closes.
class ClaimsScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    // Makes the view model of one review sheet.
    using ReviewViewModelFactory = std::function<InvoiceAuthorizationViewModel *()>;

    explicit ClaimsScreens(ReviewViewModelFactory makeReviewViewModel, QObject *parent = nullptr);
    static ReviewViewModelFactory reviewViewModelsFrom(const MivraContainer &container);

    // Asks the main window to present the review sheet: `invoiceId` first, then the rest of
    // `reviewableIds` in their order; `clearVisitOnOpen` when the doctor is to link the visit anew.
    Q_INVOKABLE void openReview(const QString &invoiceId, const QStringList &reviewableIds = {},
                                bool clearVisitOnOpen = false);
    // The model of a sheet the main window presents, owned by `owner` (the sheet).
    Q_INVOKABLE mivra::InvoiceAuthorizationSheetModel *makeReviewSheet(const QString &invoiceId,
                                                                        const QStringList &reviewableIds,
                                                                        bool clearVisitOnOpen, QObject *owner);

Q_SIGNALS:
    void reviewRequested(const QString &invoiceId, const QStringList &reviewableIds, bool clearVisitOnOpen);
    // A review confirmed an invoice or ended: screens that list invoices read them again.
    void invoicesReviewed();

private:
    ReviewViewModelFactory m_makeReviewViewModel;
};

} // namespace mivra
