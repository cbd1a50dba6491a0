#pragma once

#include "Claims/GenerateClaimScreenModel.h"
#include "Claims/InvoiceAuthorizationSheetModel.h"
#include "Claims/PatientClaimDetailModel.h"
#include "Claims/PatientClaimListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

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
    // Make the view model of one review sheet, of one patient's claims list, of one claim's detail.
    struct Factories {
        std::function<InvoiceAuthorizationViewModel *()> reviewViewModel;
        std::function<PatientInsuranceClaimsViewModel *()> claimsViewModel;
        std::function<PatientClaimDetailModel *(const QUuid &invoiceID, bool isEditable)> claimDetail;
        std::function<std::unique_ptr<GenerateClaimViewModel>(const Visit &visit, const Patient &patient,
                                                              const QList<Insurer> &accepted)>
            claimForm;
        GenerateClaimScreenModel::Printer printer;
    };

    explicit ClaimsScreens(Factories factories, QObject *parent = nullptr);
    static Factories factoriesFrom(const MivraContainer &container);

    // Asks the main window to present the review sheet: `invoiceId` first, then the rest of
    // `reviewableIds` in their order; `clearVisitOnOpen` when the doctor is to link the visit anew.
    Q_INVOKABLE void openReview(const QString &invoiceId, const QStringList &reviewableIds = {},
                                bool clearVisitOnOpen = false);
    // The model of a sheet the main window presents, owned by `owner` (the sheet).
    Q_INVOKABLE mivra::InvoiceAuthorizationSheetModel *makeReviewSheet(const QString &invoiceId,
                                                                        const QStringList &reviewableIds,
                                                                        bool clearVisitOnOpen, QObject *owner);

    // Asks the main window to present a patient's claims.
    Q_INVOKABLE void openPatientClaims(const QString &patientId, const QString &patientName);
    // The window now shows this patient (none: no patient): the claims list of another one,
    // which names no patient, closes.
    void patientShown(const std::optional<QUuid> &patientId);
    Q_INVOKABLE mivra::PatientClaimListModel *makePatientClaims(const QString &patientId, const QString &patientName,
                                                                 QObject *owner);

    // Asks the main window to present one claim's detail; `isEditable` when the opener allows
    // corrections (the detail still refuses them for a claim that was sent).
    Q_INVOKABLE void openClaimDetail(const QString &invoiceId, bool isEditable = true);
    Q_INVOKABLE mivra::PatientClaimDetailModel *makeClaimDetail(const QString &invoiceId, bool isEditable,
                                                                 QObject *owner);

    // Asks the main window to present the claim form of `visit` (carrying the insurer chosen in
    // the visit editor) for `patient`, offering the `accepted` insurers.
    void openClaimForm(const Visit &visit, const Patient &patient, const QList<Insurer> &accepted);
    // The model of the claim form asked for last, owned by `owner` (the sheet); null when none is
    // pending.
    Q_INVOKABLE mivra::GenerateClaimScreenModel *makeClaimForm(QObject *owner);
    // The sheet of the claim form closed.
    Q_INVOKABLE void claimFormDismissed();
    // The main window left its settings: a claim form parked for "Add insurer…" comes back.
    void settingsLeft();

Q_SIGNALS:
    void claimFormRequested();
    void claimFormClosed();
    // The claim form's "Add insurer…": the insurance settings.
    void insuranceSettingsRequested();
    void claimDetailRequested(const QString &invoiceId, bool isEditable);
    void patientClaimsRequested(const QString &patientId, const QString &patientName);
    void patientClaimsDismissed();
    void reviewRequested(const QString &invoiceId, const QStringList &reviewableIds, bool clearVisitOnOpen);
    // A review confirmed an invoice or ended, or a claim's detail changed it: screens that list
    // invoices read them again.
    void invoicesReviewed();

private:
    struct ClaimFormRequest {
        Visit visit;
        Patient patient;
        QList<Insurer> accepted;
    };

    Factories m_factories;
    std::optional<ClaimFormRequest> m_claimForm;
    std::optional<QUuid> m_patientClaimsFor; // the patient of the claims list asked for last
    QPointer<GenerateClaimScreenModel> m_shownClaimForm;
};

} // namespace mivra
