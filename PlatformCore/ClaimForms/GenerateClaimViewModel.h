#pragma once

#include "ClaimForms/ClaimFieldCatalog.h"
#include "ClaimForms/ClaimFormSnapshot.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "ClaimForms/InsurerFormTemplate.h"
#include "Database/DatabaseObservation.h"
#include "Domain/ClaimLineItem.h"
#include "Domain/Clock.h"
#include "Domain/Insurer.h"
#include "Domain/Patient.h"
#include "Domain/ProviderProfile.h"
#include "Domain/Visit.h"
#include "Infrastructure/AmountParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceRepository;
class PatientRepository;
class ProviderProfileRepository;
class VisitRepository;

// The claim form of one visit: everything the insurer's form prints, pre-filled from the patient,
// the visit, the patient's insurance defaults and the provider profile, then following the
// doctor's edits; it restores the form saved last, saves the claim as one generated insurance
// invoice per visit with its sealed PDF, and keeps the shared fields as defaults.
//
// Lives on the thread that made it (the GUI thread). Repository and file work runs on the
// thread pool; results come back on this object's thread and are dropped when it is gone, so the
// returned futures finish only once this object's thread has run their continuations. Every
// property notifies only when its value changes. Publishes no application events.
class GenerateClaimViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pss READ pss WRITE setPss NOTIFY pssChanged)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName NOTIFY doctorNameChanged)
    Q_PROPERTY(QString doctorCedula READ doctorCedula WRITE setDoctorCedula NOTIFY doctorCedulaChanged)
    Q_PROPERTY(QString taxRegistryId READ taxRegistryId WRITE setTaxRegistryId NOTIFY taxRegistryIdChanged)
    Q_PROPERTY(QString specialty READ specialty WRITE setSpecialty NOTIFY specialtyChanged)
    Q_PROPERTY(QString clinicPhone READ clinicPhone WRITE setClinicPhone NOTIFY clinicPhoneChanged)
    Q_PROPERTY(bool profileLoaded READ profileLoaded NOTIFY profileLoadedChanged)
    Q_PROPERTY(bool canSaveAsDefaults READ canSaveAsDefaults NOTIFY profileLoadedChanged)
    Q_PROPERTY(QString patientName READ patientName WRITE setPatientName NOTIFY patientNameChanged)
    Q_PROPERTY(QString patientFirstName READ patientFirstName WRITE setPatientFirstName NOTIFY patientFirstNameChanged)
    Q_PROPERTY(QString patientLastName READ patientLastName WRITE setPatientLastName NOTIFY patientLastNameChanged)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId NOTIFY memberIdChanged)
    Q_PROPERTY(QString identificationNumber READ identificationNumber WRITE setIdentificationNumber NOTIFY identificationNumberChanged)
    Q_PROPERTY(QString socialSecurityNumber READ socialSecurityNumber WRITE setSocialSecurityNumber NOTIFY socialSecurityNumberChanged)
    Q_PROPERTY(QDateTime birthDate READ birthDate WRITE setBirthDate NOTIFY birthDateChanged)
    Q_PROPERTY(bool hasBirthDate READ hasBirthDate WRITE setHasBirthDate NOTIFY hasBirthDateChanged)
    Q_PROPERTY(QString sex READ sex WRITE setSex NOTIFY sexChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString mobile READ mobile WRITE setMobile NOTIFY mobileChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString neighborhood READ neighborhood WRITE setNeighborhood NOTIFY neighborhoodChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString fiscalReceiptNumber READ fiscalReceiptNumber WRITE setFiscalReceiptNumber NOTIFY fiscalReceiptNumberChanged)
    Q_PROPERTY(QDateTime serviceDate READ serviceDate WRITE setServiceDate NOTIFY serviceDateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)

public:
    struct Collaborators {
        std::shared_ptr<ProviderProfileRepository> profileRepository;
        std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository;
        std::shared_ptr<PatientRepository> patientRepository;
        std::shared_ptr<VisitRepository> visitRepository;
        std::shared_ptr<const FileStorageManager> storage;
        Clock clock = systemClock();
    };

    // Runs the construction pre-fill.
    GenerateClaimViewModel(Visit visit, Patient patient, QList<Insurer> acceptedInsurers, Collaborators collaborators,
                           QObject *parent = nullptr);
    ~GenerateClaimViewModel() override;

    const Visit &visit() const { return m_visit; }
    const Patient &patient() const { return m_patient; }

    // Profile. loadProfile() runs once; a failed read is reported in errorMessage and keeps the
    // defaults blocked, so a blank profile can never be written over the stored one.
    QFuture<void> loadProfile();
    // Follows the stored profile's accepted insurers until the model is gone.
    void observeAcceptedInsurers();
    // Follows the visit: once it is no longer stored (deleted in another window or on another
    // computer) visitDeleted() holds, and the form is not saved any more.
    void observeVisit();
    bool visitDeleted() const { return m_visitDeleted; }
    // The last saved form of the visit, once; nothing changes when there is none.
    QFuture<void> restoreSavedForm();

    // Unsaved corrections. The form is settled once it is filled (the profile's values and the
    // saved form laid over the pre-fill) and again by every successful save; what differs from
    // the settled form afterwards has not been saved.
    void settleForm();
    bool isSettled() const { return m_settledForm.has_value(); }
    bool hasUnsavedCorrections() const;
    // A form that goes without Close (its window closed, the application quit or ended by the
    // session) keeps its unsaved corrections as the visit's claim draft: sealed with the device
    // key beside the practice's files, one per visit, never synchronised. The next opening of the
    // visit's form lays the draft over the filled form, where it stays unsaved until the doctor
    // saves or closes; a save or Close forgets it. keepDraft writes nothing before the form is
    // settled, so a draft not yet restored is never lost to an early quit; with nothing unsaved it
    // removes the visit's draft. Failures are logged and block nothing.
    void keepDraft();
    // Whether a draft was laid over the form.
    bool restoreDraft();
    void discardDraft();
    bool restoredDraft() const { return m_restoredDraft; }

    // The reaction to a new insurer choice made on the screen.
    void insurerDidChange(std::optional<Insurer> insurer);
    void applyDoctorCodeDefault();
    void applyVisitTypeDefault();
    static std::pair<QString, QString> splitPatientName(const QString &name);

    // State.
    const QList<Insurer> &acceptedInsurers() const { return m_acceptedInsurers; }
    const ProviderProfile &profile() const { return m_profile; }
    bool profileLoaded() const { return m_profileLoaded; }
    bool canSaveAsDefaults() const { return m_profileLoaded && !m_profileReadFailed; }
    std::optional<Insurer> insurer() const { return m_insurer; }
    void setInsurer(std::optional<Insurer> insurer);
    VisitType visitType() const { return m_visitType; }
    void setVisitType(VisitType type);
    const QHash<ClaimFieldKey, QString> &fieldValues() const { return m_fieldValues; }
    const QList<ClaimLineItem> &lineItems() const { return m_lineItems; }
    void setLineItems(const QList<ClaimLineItem> &items);
    std::optional<QUuid> savedInvoiceId() const { return m_savedInvoiceId; }
    bool suppressNextInsurerReaction() const { return m_suppressNextInsurerReaction; }
    bool saving() const { return m_saving; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    void setErrorMessage(const std::optional<QString> &message);

#define MIVRA_TEXT_PROPERTY(name, setter)                                                                              \
    const QString &name() const { return m_##name; }                                                                  \
    void setter(const QString &value);
    MIVRA_TEXT_PROPERTY(pss, setPss)
    MIVRA_TEXT_PROPERTY(doctorName, setDoctorName)
    MIVRA_TEXT_PROPERTY(doctorCedula, setDoctorCedula)
    MIVRA_TEXT_PROPERTY(taxRegistryId, setTaxRegistryId)
    MIVRA_TEXT_PROPERTY(specialty, setSpecialty)
    MIVRA_TEXT_PROPERTY(clinicPhone, setClinicPhone)
    MIVRA_TEXT_PROPERTY(patientName, setPatientName)
    MIVRA_TEXT_PROPERTY(patientFirstName, setPatientFirstName)
    MIVRA_TEXT_PROPERTY(patientLastName, setPatientLastName)
    MIVRA_TEXT_PROPERTY(memberId, setMemberId)
    MIVRA_TEXT_PROPERTY(identificationNumber, setIdentificationNumber)
    MIVRA_TEXT_PROPERTY(socialSecurityNumber, setSocialSecurityNumber)
    MIVRA_TEXT_PROPERTY(sex, setSex)
    MIVRA_TEXT_PROPERTY(phone, setPhone)
    MIVRA_TEXT_PROPERTY(mobile, setMobile)
    MIVRA_TEXT_PROPERTY(email, setEmail)
    MIVRA_TEXT_PROPERTY(address, setAddress)
    MIVRA_TEXT_PROPERTY(neighborhood, setNeighborhood)
    MIVRA_TEXT_PROPERTY(city, setCity)
    MIVRA_TEXT_PROPERTY(code, setCode)
    MIVRA_TEXT_PROPERTY(fiscalReceiptNumber, setFiscalReceiptNumber)
#undef MIVRA_TEXT_PROPERTY
    const QDateTime &birthDate() const { return m_birthDate; }
    void setBirthDate(const QDateTime &date);
    bool hasBirthDate() const { return m_hasBirthDate; }
    void setHasBirthDate(bool has);
    const QDateTime &serviceDate() const { return m_serviceDate; }
    void setServiceDate(const QDateTime &date);

    // Field values. Yes/no fields hold "si" or "no"; dates "dd/MM/yyyy" (es_DO).
    QString fieldValue(ClaimFieldKey key) const;
    void setFieldValue(const QString &value, ClaimFieldKey key);
    bool boolValue(ClaimFieldKey key) const;
    void setBoolValue(bool value, ClaimFieldKey key);
    std::optional<QDateTime> dateValue(ClaimFieldKey key) const;
    void setDateValue(const QDateTime &date, ClaimFieldKey key);
    void updatePatientName(const QString &fullName);
    void updatePatientName(const std::optional<QString> &firstName, const std::optional<QString> &lastName);

    // What the chosen form offers; "without a form" when no insurer or template.
    std::optional<InsurerFormTemplate> formTemplate() const;
    qint64 lineItemRowLimit() const;
    bool canAddLineItem() const;
    QList<ClaimFieldCatalog::TableColumn> lineItemColumns() const;
    QList<ClaimFieldCatalog::EditorSection> editorSections() const;
    bool isFieldOnForm(ClaimFieldKey key) const;
    bool usesClaimedAmountBox() const;
    bool showsLineItemSection() const;
    bool showsHospitalizationFields() const;

    void addLineItem();
    void removeLineItem(const QUuid &id);
    std::optional<double> lineItemsTotal() const;
    QString claimedAmountText() const;

    // Printed texts.
    QString serviceDateText() const;
    QString birthDateText() const;
    QString ageText() const;
    QString suggestedFileName() const;
    // The claim's PDF file name: the suggested name made one safe file name, with ".pdf".
    QString safeFileName() const;

    // Renderer inputs.
    InsurerFormRenderer::Values formValues() const;
    QList<InsurerFormRenderer::Values> lineItemValues() const;
    size_t previewFingerprint() const;
    std::optional<InsurerFormRenderer::PreviewRequest> previewRequest(double scale) const;
    std::optional<QByteArray> renderPDF(bool showsFieldBoxes) const;
    // The claim PDF of a request made at scale 1, on any thread: what renderPDF draws, so a screen
    // can build the request here and draw it on a worker. Nothing when the form cannot be drawn.
    static std::optional<QByteArray> renderPDF(const InsurerFormRenderer::PreviewRequest &request, bool showsFieldBoxes);

    // Saving. A second save while one runs is refused (false, nothing written).
    QFuture<bool> save(const QByteArray &pdfData);
    // Draws the claim PDF with `draw` and saves the claim with it, both in one background task, so
    // a quit that waits for the task to end never drops a save the doctor asked for between the
    // drawing and the writing. Its result is the saved PDF; nothing when the save was
    // refused or failed, or nothing was drawn (errorMessage says why, `drawFailed` for the last).
    using PdfDrawing = std::function<std::optional<QByteArray>()>;
    QFuture<std::optional<QByteArray>> drawAndSave(PdfDrawing draw, const QString &drawFailed);
    std::optional<QString> snapshotJSON() const;

    // Shared fields: the labels of those that differ from the stored patient and profile.
    QStringList changedFields() const;
    // Writes the changed shared fields back; false with errorMessage on a failed write, and
    // refused while the profile is not loaded. Unchanged records are not written.
    QFuture<bool> saveAsDefaults();

    // The form's date formatting: es_DO, "dd/MM/yyyy", in local time.
    static QString formatFormDate(const QDateTime &date);
    static std::optional<QDateTime> parseFormDate(const QString &text);
    // Two decimals, es_DO grouping.
    static QString formatAmount(double amount);
    // The form's amounts are Dominican text ("1,500.00"), whatever the screen's language: the
    // application's one amount convention (AmountParser::convention()).
    static AmountParser::Result parseAmount(const QString &text);

signals:
    void acceptedInsurersChanged();
    void pssChanged();
    void doctorNameChanged();
    void doctorCedulaChanged();
    void taxRegistryIdChanged();
    void specialtyChanged();
    void clinicPhoneChanged();
    void profileChanged();
    void profileLoadedChanged();
    void insurerChanged();
    void patientNameChanged();
    void patientFirstNameChanged();
    void patientLastNameChanged();
    void memberIdChanged();
    void identificationNumberChanged();
    void socialSecurityNumberChanged();
    void birthDateChanged();
    void hasBirthDateChanged();
    void sexChanged();
    void phoneChanged();
    void mobileChanged();
    void emailChanged();
    void addressChanged();
    void neighborhoodChanged();
    void cityChanged();
    void visitTypeChanged();
    void codeChanged();
    void fiscalReceiptNumberChanged();
    void serviceDateChanged();
    void fieldValuesChanged();
    void lineItemsChanged();
    void savingChanged();
    void errorMessageChanged();
    void savedInvoiceIdChanged();
    void visitDeletedChanged();
    void restoredDraftChanged();

private:
    static ProviderProfile blankProfile(const QDateTime &now);
    ClaimLineItem firstLineItem() const;
    void setProfile(const ProviderProfile &profile);
    void setProfileLoaded(bool loaded);
    void setAcceptedInsurers(const QList<Insurer> &insurers);
    void setFieldValues(const QHash<ClaimFieldKey, QString> &values);
    void setSaving(bool saving);
    void setSavedInvoiceId(const std::optional<QUuid> &id);
    void applyProfile(const ProviderProfile &profile);
    void applySnapshot(const ClaimFormSnapshot &snapshot);
    static std::optional<QString> correctionsOf(const std::optional<QString> &snapshotText);

    Visit m_visit;
    Patient m_patient;
    Collaborators m_collaborators;
    RepositoryObservation m_profileObservation;
    RepositoryObservation m_visitObservation;
    bool m_visitDeleted = false;

    QList<Insurer> m_acceptedInsurers;
    QString m_pss;
    QString m_doctorName;
    QString m_doctorCedula;
    QString m_taxRegistryId;
    QString m_specialty;
    QString m_clinicPhone;
    ProviderProfile m_profile;
    bool m_profileLoaded = false;
    bool m_profileLoading = false;
    bool m_profileReadFailed = false;
    std::optional<Insurer> m_insurer;
    QString m_patientName;
    QString m_patientFirstName;
    QString m_patientLastName;
    QString m_memberId;
    QString m_identificationNumber;
    QString m_socialSecurityNumber;
    QDateTime m_birthDate;
    bool m_hasBirthDate = false;
    QString m_sex;
    QString m_phone;
    QString m_mobile;
    QString m_email;
    QString m_address;
    QString m_neighborhood;
    QString m_city;
    VisitType m_visitType = VisitType::consultation;
    QString m_code;
    QString m_fiscalReceiptNumber;
    QDateTime m_serviceDate;
    QHash<ClaimFieldKey, QString> m_fieldValues;
    QList<ClaimLineItem> m_lineItems;
    bool m_saving = false;
    std::optional<QString> m_errorMessage;
    std::optional<QUuid> m_savedInvoiceId;
    // The form data of the visit's claim as this form last read or saved it: what another
    // window's (or device's) save of the same claim is told apart by.
    std::optional<QString> m_savedFormData;
    bool m_suppressNextInsurerReaction = false;
    // The form as last filled or saved; nothing until the form is settled.
    std::optional<QString> m_settledForm;
    bool m_restoredDraft = false;
};

} // namespace mivra
