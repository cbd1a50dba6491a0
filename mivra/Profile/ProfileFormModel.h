#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Clock.h"
#include "Domain/ProviderProfile.h"
#include "Profile/InsurerListModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class QThreadPool;

namespace mivra {

class ProviderProfileRepository;

// Profile writes of the whole application, one at a time and in order, off the main thread.
QThreadPool &profileWritePool();
// Waits for the profile writes queued or running: the last-chance saves of pages and wizards that
// closed. The application calls it once its windows are gone, before the process ends.
void waitForProfileWrites();

// The one working copy of the provider profile behind the three profile sections of the
// settings page (identity, signature and stamp, insurance and pricing). It reads the stored
// profile once; every edit a section makes changes this copy and is written half a second after
// the last one. Sections share the model, so no section writes back another's stale fields.
//
// Only the setters are edits: loading fills the fields without writing anything. Until a read has
// succeeded the model drops edits (a failed read keeps it unloaded and shows why). A failed save
// keeps the changes marked unsaved and shows the error until a retry or the next edit succeeds;
// reading again keeps them, on top of what is read. Main thread.
class ProfileFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")

    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY stateChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY stateChanged)

    Q_PROPERTY(QString honorific READ honorific WRITE setHonorific NOTIFY profileChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY profileChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY profileChanged)
    Q_PROPERTY(QString doctorName READ doctorName NOTIFY profileChanged)
    Q_PROPERTY(QString specialty READ specialty WRITE setSpecialty NOTIFY profileChanged)
    Q_PROPERTY(QString identificationNumber READ identificationNumber WRITE setIdentificationNumber NOTIFY profileChanged)
    Q_PROPERTY(QString taxRegistryId READ taxRegistryId WRITE setTaxRegistryId NOTIFY profileChanged)
    Q_PROPERTY(QString healthProviderName READ healthProviderName WRITE setHealthProviderName NOTIFY profileChanged)
    Q_PROPERTY(QString medicalLicenseNumber READ medicalLicenseNumber NOTIFY profileChanged)

    Q_PROPERTY(bool hasSignature READ hasSignature NOTIFY profileChanged)
    Q_PROPERTY(bool hasStamp READ hasStamp NOTIFY profileChanged)
    Q_PROPERTY(QByteArray signatureData READ signatureData NOTIFY profileChanged)
    Q_PROPERTY(QByteArray stampData READ stampData NOTIFY profileChanged)
    Q_PROPERTY(QUrl signatureSource READ signatureSource NOTIFY profileChanged)
    Q_PROPERTY(QUrl stampSource READ stampSource NOTIFY profileChanged)

    Q_PROPERTY(mivra::InsurerListModel *acceptedInsurers READ acceptedInsurers CONSTANT)
    Q_PROPERTY(mivra::InsurerListModel *suggestedInsurers READ suggestedInsurers CONSTANT)
    Q_PROPERTY(QString insurerSearch READ insurerSearch WRITE setInsurerSearch NOTIFY insurerSearchChanged)
    Q_PROPERTY(QString trimmedInsurerSearch READ trimmedInsurerSearch NOTIFY insurerSearchChanged)
    Q_PROPERTY(bool allInsurersAccepted READ allInsurersAccepted NOTIFY profileChanged)
    Q_PROPERTY(QString consultationPrice READ consultationPrice WRITE setConsultationPrice NOTIFY profileChanged)
    Q_PROPERTY(QString consultationLabel READ consultationLabel CONSTANT)
    Q_PROPERTY(QString currencySymbol READ currencySymbol CONSTANT)

public:
    static constexpr std::chrono::milliseconds saveDelay{500};

    explicit ProfileFormModel(std::shared_ptr<ProviderProfileRepository> repository, Clock clock = {},
                              QObject *parent = nullptr);
    ~ProfileFormModel() override;

    // A new profile with nothing filled in, a fresh id and `now` as its update time.
    static ProviderProfile blankProfile(const QDateTime &now);

    const ProviderProfile &profile() const { return m_profile; }
    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_load.isRunning(); }
    QString loadError() const { return m_loadError; }
    QString saveError() const { return m_saveError; }
    bool hasUnsavedChanges() const { return m_dirty; }

    // Reads the stored profile unless it was read already (or is being read).
    Q_INVOKABLE void load();
    // Reads the stored profile again (after the wizard saved it); a pending edit is dropped.
    Q_INVOKABLE void reload();
    // Writes the current copy again after a failed save.
    Q_INVOKABLE void retrySave();

    // Takes an edited profile: it becomes the copy, and is saved once the edits pause for
    // saveDelay. Dropped while no read has succeeded.
    void scheduleSave(const ProviderProfile &edited);
    // Starts the pending save when its time has come on the clock, else waits on. The timer calls
    // it; tests call it after moving their clock.
    void saveIfDue();

    QString honorific() const { return m_honorific; }
    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    QString doctorName() const { return m_profile.doctorName; }
    QString specialty() const { return m_profile.specialty; }
    QString identificationNumber() const { return m_profile.identificationNumber; }
    QString taxRegistryId() const { return m_profile.taxRegistryId; }
    QString healthProviderName() const { return m_profile.healthProviderName; }
    QString medicalLicenseNumber() const { return m_profile.medicalLicenseNumber; }
    void setHonorific(const QString &value);
    void setFirstName(const QString &value);
    void setLastName(const QString &value);
    void setSpecialty(const QString &value);
    void setIdentificationNumber(const QString &value);
    void setTaxRegistryId(const QString &value);
    void setHealthProviderName(const QString &value);

    bool hasSignature() const { return m_profile.signatureImageData.has_value(); }
    bool hasStamp() const { return m_profile.stampImageData.has_value(); }
    QByteArray signatureData() const { return m_profile.signatureImageData.value_or(QByteArray()); }
    QByteArray stampData() const { return m_profile.stampImageData.value_or(QByteArray()); }
    QUrl signatureSource() const;
    QUrl stampSource() const;
    Q_INVOKABLE void setSignatureData(const QByteArray &png);
    Q_INVOKABLE void removeSignature();
    Q_INVOKABLE void setStampData(const QByteArray &png);
    Q_INVOKABLE void removeStamp();

    InsurerListModel *acceptedInsurers() { return &m_accepted; }
    InsurerListModel *suggestedInsurers() { return &m_suggested; }
    QString insurerSearch() const { return m_insurerSearch; }
    QString trimmedInsurerSearch() const;
    void setInsurerSearch(const QString &text);
    bool allInsurersAccepted() const;
    QString consultationPrice() const;
    static QString consultationLabel();
    static QString currencySymbol();
    void setConsultationPrice(const QString &text);
    // Accepting an insurer empties the search; dropping one keeps its code for a later re-add.
    Q_INVOKABLE void addInsurer(const QString &key);
    Q_INVOKABLE void addAllInsurers();
    Q_INVOKABLE void removeInsurer(const QString &key);
    // An empty text removes the code; any other is kept as typed.
    Q_INVOKABLE void setDoctorCode(const QString &key, const QString &code);

Q_SIGNALS:
    void stateChanged();
    void profileChanged();
    void insurerSearchChanged();
    // A save reached the database.
    void saved();

private:
    void setLoadedProfile(const std::optional<ProviderProfile> &stored);
    void editName(QString ProfileFormModel::*part, const QString &value);
    void edit(const std::function<void(ProviderProfile &)> &change);
    void startSave();
    void refreshInsurerLists();

    std::shared_ptr<ProviderProfileRepository> m_repository;
    Clock m_clock;
    ProviderProfile m_profile;
    QString m_honorific;
    QString m_firstName;
    QString m_lastName;
    bool m_loaded = false;
    bool m_dirty = false;
    QString m_loadError;
    QString m_saveError;
    std::optional<QDateTime> m_saveDue;
    // The edits since the last save that succeeded, oldest first: a reload puts them on the
    // profile it reads, so reading again (after the wizard wrote) never drops what was typed.
    QList<std::function<void(ProviderProfile &)>> m_unstoredEdits;
    QTimer m_saveTimer;
    InsurerListModel m_accepted;
    InsurerListModel m_suggested;
    QString m_insurerSearch;
    AsyncCall m_load{this};
    AsyncCall m_save{this, &profileWritePool()};
};

} // namespace mivra
