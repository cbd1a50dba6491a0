#pragma once

#include "AITools/InvoiceAccountStore.h"
#include "Async/AsyncCall.h"
#include "Domain/Clock.h"
#include "Domain/ProviderProfile.h"
#include "Onboarding/OnboardingExampleRenderer.h"
#include "Profile/InsurerListModel.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class ProviderProfileRepository;

// The first-run wizard's state: the step, the fields of the provider profile it collects, the
// insurers and codes, and the example claims drawn from them. It reads the stored profile once
// when shown and writes it only on Finish, on top of the profile as stored at that moment, so the
// fields it does not show survive. Until the stored profile has been read, Finish writes only the
// fields the doctor changed, never the wizard's blanks. Skip ends the wizard without saving.
// Main thread.
class OnboardingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")

    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(bool isLastStep READ isLastStep NOTIFY stepChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY stateChanged)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY fieldsChanged)

    Q_PROPERTY(QString honorific READ honorific WRITE setHonorific NOTIFY fieldsChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString doctorName READ doctorName NOTIFY fieldsChanged)
    Q_PROPERTY(QString specialty READ specialty WRITE setSpecialty NOTIFY fieldsChanged)
    Q_PROPERTY(QString identificationNumber READ identificationNumber WRITE setIdentificationNumber NOTIFY fieldsChanged)
    Q_PROPERTY(QString medicalLicenseNumber READ medicalLicenseNumber WRITE setMedicalLicenseNumber NOTIFY fieldsChanged)
    Q_PROPERTY(QString healthProviderName READ healthProviderName WRITE setHealthProviderName NOTIFY fieldsChanged)
    Q_PROPERTY(QString taxRegistryId READ taxRegistryId WRITE setTaxRegistryId NOTIFY fieldsChanged)
    Q_PROPERTY(QString clinicPhone READ clinicPhone WRITE setClinicPhone NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasSignature READ hasSignature NOTIFY fieldsChanged)
    Q_PROPERTY(QByteArray signatureData READ signatureData NOTIFY fieldsChanged)
    Q_PROPERTY(QUrl signatureSource READ signatureSource NOTIFY fieldsChanged)
    Q_PROPERTY(QByteArray stampData READ stampData NOTIFY fieldsChanged)
    Q_PROPERTY(QByteArray keptStamp READ keptStamp NOTIFY fieldsChanged)

    Q_PROPERTY(QString insurerSearch READ insurerSearch WRITE setInsurerSearch NOTIFY insurersChanged)
    Q_PROPERTY(mivra::InsurerListModel *filteredInsurers READ filteredInsurers CONSTANT)
    Q_PROPERTY(mivra::InsurerListModel *acceptedInsurersByName READ acceptedInsurersByName CONSTANT)
    Q_PROPERTY(int acceptedCount READ acceptedCount NOTIFY insurersChanged)

    Q_PROPERTY(QUrl sampleClaimSource READ sampleClaimSource NOTIFY examplesChanged)
    Q_PROPERTY(QVariantList examplePreviews READ examplePreviews NOTIFY examplesChanged)
    Q_PROPERTY(bool previewsLoading READ previewsLoading NOTIFY examplesChanged)
    Q_PROPERTY(QString previewKey READ previewKey NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList procedureExamples READ procedureExamples NOTIFY examplesChanged)

    // The AI accounts of the invoice-reading step, kept for the whole wizard so that the summary
    // can say what the doctor did there.
    Q_PROPERTY(mivra::InvoiceAccountStore *invoiceAccounts READ invoiceAccounts CONSTANT)
    Q_PROPERTY(QString invoiceReadingSummary READ invoiceReadingSummary NOTIFY invoiceReadingChanged)

public:
    static constexpr int welcomeStep = 0;
    static constexpr int signatureStep = 6;
    static constexpr int stampStep = 7;
    static constexpr int insurersStep = 8;
    static constexpr int codesStep = 9;
    static constexpr int exampleClaimsStep = 10;
    static constexpr int procedureExamplesStep = 11;
    static constexpr int reviewStep = 13;

    // Takes ownership of `accounts`; without one the wizard uses a store over the real tools.
    OnboardingViewModel(std::shared_ptr<ProviderProfileRepository> repository, Clock clock = {},
                        QObject *parent = nullptr, InvoiceAccountStore *accounts = nullptr);

    int step() const { return m_step; }
    int stepCount() const { return 14; }
    bool isLastStep() const { return m_step == stepCount() - 1; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_save.isRunning(); }
    QString loadError() const { return m_loadError; }
    QString saveError() const { return m_saveError; }
    bool isEdited() const { return m_edited; }

    // Reads the stored profile into the fields once; a failed read is shown and leaves the fields
    // empty (Finish reads again before it saves).
    Q_INVOKABLE void load();
    // Reads the stored profile again after a failed read; fields typed meanwhile keep their value.
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // The left and right arrow keys: a step back or forward, never past either end and never
    // finishing. Answers whether the key was taken; while a text is being edited it is not.
    Q_INVOKABLE bool handleArrowKey(int key, bool editingText);
    // Ends the wizard without saving.
    Q_INVOKABLE void skip();
    // Saves the profile, then ends the wizard; a failed save shows its error and keeps it open.
    Q_INVOKABLE void finish();
    // The window is closing without Finish or Skip: the fields the doctor changed are stored for
    // the next start (on the profile write pool, which quitting waits for).
    Q_INVOKABLE void keepTypedValues();

    // The fields the wizard collects, as flags.
    enum Field : unsigned {
        nameField = 1u << 0,
        specialtyField = 1u << 1,
        identificationField = 1u << 2,
        licenseField = 1u << 3,
        providerNameField = 1u << 4,
        taxRegistryField = 1u << 5,
        phoneField = 1u << 6,
        signatureField = 1u << 7,
        stampField = 1u << 8,
        insurersField = 1u << 9,
        codesField = 1u << 10,
        allFields = (1u << 11) - 1,
    };

    // The profile Finish stores: `base` with the wizard's fields put in.
    ProviderProfile applyFields(ProviderProfile base) const;
    // The `fields` the wizard collects, taken from `wizard` into `base`; the rest of `base` stays.
    static ProviderProfile withWizardFields(ProviderProfile base, const ProviderProfile &wizard,
                                            unsigned fields = allFields);
    // What Finish writes: every field once the stored profile was read, else only those changed.
    unsigned fieldsToWrite() const { return m_storedRead ? unsigned(allFields) : m_editedFields; }

    QString honorific() const { return m_honorific; }
    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    QString doctorName() const;
    QString specialty() const { return m_specialty; }
    QString identificationNumber() const { return m_identificationNumber; }
    QString medicalLicenseNumber() const { return m_medicalLicenseNumber; }
    QString healthProviderName() const { return m_healthProviderName; }
    QString taxRegistryId() const { return m_taxRegistryId; }
    QString clinicPhone() const { return m_clinicPhone; }
    void setHonorific(const QString &value) { setField(nameField, m_honorific, value); }
    void setFirstName(const QString &value) { setField(nameField, m_firstName, value); }
    void setLastName(const QString &value) { setField(nameField, m_lastName, value); }
    void setSpecialty(const QString &value) { setField(specialtyField, m_specialty, value); }
    void setIdentificationNumber(const QString &value) { setField(identificationField, m_identificationNumber, value); }
    void setMedicalLicenseNumber(const QString &value) { setField(licenseField, m_medicalLicenseNumber, value); }
    void setHealthProviderName(const QString &value) { setField(providerNameField, m_healthProviderName, value); }
    void setTaxRegistryId(const QString &value) { setField(taxRegistryField, m_taxRegistryId, value); }
    void setClinicPhone(const QString &value) { setField(phoneField, m_clinicPhone, value); }

    bool hasSignature() const { return m_signatureData.has_value(); }
    QByteArray signatureData() const { return m_signatureData.value_or(QByteArray()); }
    QUrl signatureSource() const;
    QByteArray stampData() const { return m_stampData.value_or(QByteArray()); }
    Q_INVOKABLE void setSignatureData(const QByteArray &png);
    Q_INVOKABLE void removeSignature();
    // The stamp editor's output; an empty value removes the stamp. A stamp the editor made on
    // its own (`byDoctor` false) is no edit of the doctor's.
    Q_INVOKABLE void setStampData(const QByteArray &png, bool byDoctor = true, bool generated = false);
    // The stamp the stamp step opens with and keeps: an uploaded one, or the stored one while the
    // details it shows are unchanged. Empty otherwise, so the step makes the stamp again from
    // the current name, specialty and licence.
    QByteArray keptStamp() const;

    QString insurerSearch() const { return m_insurerSearch; }
    void setInsurerSearch(const QString &text);
    InsurerListModel *filteredInsurers() { return &m_filtered; }
    InsurerListModel *acceptedInsurersByName() { return &m_acceptedByName; }
    int acceptedCount() const { return int(m_accepted.size()); }
    Q_INVOKABLE void toggleInsurer(const QString &key);
    // A code of only blanks removes the insurer's code; any other is kept as typed.
    Q_INVOKABLE void setDoctorCode(const QString &key, const QString &code);
    QMap<Insurer, QString> insurerDoctorCodes() const { return m_codes; }

    QUrl sampleClaimSource() const;
    QVariantList examplePreviews() const { return previewList(m_examplePreviews); }
    bool previewsLoading() const { return m_previewsLoading; }
    // What the example claims are drawn from: the example step draws again when it changes.
    QString previewKey() const;
    QVariantList procedureExamples() const { return previewList(m_procedureExamples); }
    // The value-proposition sample, drawn once per wizard.
    Q_INVOKABLE void loadSampleClaim();
    // The accepted insurers' example claims, drawn anew each time.
    Q_INVOKABLE void loadExamplePreviews();
    // The two report examples, drawn once per wizard.
    Q_INVOKABLE void loadProcedureExamples();
    OnboardingExampleRenderer::DoctorContext doctorContext() const;

    InvoiceAccountStore *invoiceAccounts() const { return m_accounts; }
    // "Claude connected", "Connecting ChatGPT…", or "Later in Settings" when no account was
    // connected (or the attempt failed: its card said why).
    QString invoiceReadingSummary() const;

Q_SIGNALS:
    void stepChanged();
    void stateChanged();
    void fieldsChanged();
    void insurersChanged();
    void examplesChanged();
    void invoiceReadingChanged();
    // The wizard is over (skipped, or finished and saved): its presenter closes it.
    void finished();

private:
    void setStep(int step);
    void setField(Field which, QString &field, const QString &value);
    void markEdited(Field which);
    // Puts the stored profile into the fields the doctor has not changed.
    void fill(const ProviderProfile &stored);
    void startLoad();
    void refreshInsurerLists();
    QDate today() const;
    static QVariantList previewList(const QList<OnboardingExampleRenderer::PreviewItem> &items);

    std::shared_ptr<ProviderProfileRepository> m_repository;
    Clock m_clock;
    int m_step = 0;
    bool m_loaded = false;
    bool m_edited = false;
    // The stored profile was read (or found absent): every field shows what is stored.
    bool m_storedRead = false;
    bool m_ended = false; // skipped or finished: nothing more is kept
    unsigned m_editedFields = 0;
    QString m_loadError;
    QString m_saveError;
    ProviderProfile m_profile;
    QString m_honorific;
    QString m_firstName;
    QString m_lastName;
    QString m_specialty;
    QString m_identificationNumber;
    QString m_medicalLicenseNumber;
    QString m_healthProviderName;
    QString m_taxRegistryId;
    QString m_clinicPhone;
    std::optional<QByteArray> m_signatureData;
    std::optional<QByteArray> m_stampData;
    enum class StampOrigin { stored, uploaded, generated };
    StampOrigin m_stampOrigin = StampOrigin::stored;
    QStringList stampDetails() const;
    QStringList m_storedStampDetails;
    QSet<Insurer> m_accepted;
    QMap<Insurer, QString> m_codes;
    QString m_insurerSearch;
    InsurerListModel m_filtered;
    InsurerListModel m_acceptedByName;
    std::optional<QByteArray> m_sampleClaim;
    QList<OnboardingExampleRenderer::PreviewItem> m_examplePreviews;
    bool m_previewsLoading = false;
    QList<OnboardingExampleRenderer::PreviewItem> m_procedureExamples;
    AsyncCall m_load{this};
    AsyncCall m_save;
    AsyncCall m_sample{this};
    AsyncCall m_examples{this};
    AsyncCall m_procedures{this};
    InvoiceAccountStore *m_accounts;
};

} // namespace mivra
