// The shared fields of a claim form (the patient's and the practice's details) compared with the
// stored patient and profile, and kept as their defaults.
#include "ClaimForms/GenerateClaimViewModel.h"

#include "Async/BackgroundCall.h"
#include "ClaimForms/TranslatableText.h"
#include "Domain/FoldedQuery.h"
#include "Infrastructure/AppError.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QCoreApplication>

namespace mivra {

using Key = ClaimFieldKey;

namespace {

// A trimmed editor text that is not empty and differs from the stored one.
bool textChanged(const QString &editor, const std::optional<QString> &stored)
{
    // The stored text is compared untrimmed and an absent one counts as empty: " 809 " against a
    // stored "809" is no change, while "809" against nothing is one. A cleared box gives false, so
    // emptying a field is never reported.
    const QString trimmed = FoldedQuery::trimmed(editor);
    return !trimmed.isEmpty() && trimmed != stored.value_or(QString());
}

// The writing counterpart of textChanged(): a blank editor leaves the stored value alone, so
// clearing a box on the form cannot erase a default.
void setIfGiven(std::optional<QString> &stored, const QString &editor)
{
    const QString trimmed = FoldedQuery::trimmed(editor);
    if (!trimmed.isEmpty())
        stored = trimmed;
}

// Same rule for the profile's plain strings; the type of the stored member picks the overload.
void setIfGiven(QString &stored, const QString &editor)
{
    const QString trimmed = FoldedQuery::trimmed(editor);
    if (!trimmed.isEmpty())
        stored = trimmed;
}

// One row ties a label to the view model's getter and to the patient member it is kept in. Both
// are member pointers, so one table can drive the comparison in changedFields() and, for the
// trailing rows, the copying in saveAsDefaults().
struct PatientText {
    TranslatableText label;
    const QString &(GenerateClaimViewModel::*editor)() const;
    std::optional<QString> Patient::*stored;
};

// Separate from PatientText because the profile's members are plain strings, not optionals, and a
// member pointer has to name the exact type.
struct ProfileText {
    TranslatableText label;
    const QString &(GenerateClaimViewModel::*editor)() const;
    QString ProviderProfile::*stored;
};

// Both changedFields() and saveAsDefaults() loop over these rows, so a field added here is
// reported and written without further code.
const QList<ProfileText> &profileTexts()
{
    static const QList<ProfileText> rows{
        {QT_TRANSLATE_NOOP3("Mivra", "PSS / Clinic", "Field"), &GenerateClaimViewModel::pss, &ProviderProfile::healthProviderName},
        {QT_TRANSLATE_NOOP3("Mivra", "Doctor name", "Field"), &GenerateClaimViewModel::doctorName, &ProviderProfile::doctorName},
        {QT_TRANSLATE_NOOP3("Mivra", "Doctor's ID number", "Claim field — the doctor's Dominican cédula"), &GenerateClaimViewModel::doctorCedula, &ProviderProfile::identificationNumber},
        {QT_TRANSLATE_NOOP3("Mivra", "RNC", "Field"), &GenerateClaimViewModel::taxRegistryId, &ProviderProfile::taxRegistryId},
        {QT_TRANSLATE_NOOP3("Mivra", "Specialty", "Field"), &GenerateClaimViewModel::specialty, &ProviderProfile::specialty},
        {QT_TRANSLATE_NOOP3("Mivra", "Clinic phone", "Field"), &GenerateClaimViewModel::clinicPhone, &ProviderProfile::clinicPhone},
    };
    return rows;
}

// Rows 2-3 and 6-12 of the shared fields, in report order around the others.
const QList<PatientText> &leadingPatientTexts()
{
    // saveAsDefaults() names these two fields itself instead of looping over the table, so a row
    // added here also needs a line there.
    static const QList<PatientText> rows{
        {QT_TRANSLATE_NOOP3("Mivra", "ID number", "Field"), &GenerateClaimViewModel::identificationNumber, &Patient::identificationNumber},
        {QT_TRANSLATE_NOOP3("Mivra", "NSS", "Field"), &GenerateClaimViewModel::socialSecurityNumber, &Patient::socialSecurityNumber},
    };
    return rows;
}

// Used by the report and by the write alike, unlike the leading rows.
const QList<PatientText> &trailingPatientTexts()
{
    static const QList<PatientText> rows{
        {QT_TRANSLATE_NOOP3("Mivra", "Phone", "Field"), &GenerateClaimViewModel::phone, &Patient::phone},
        {QT_TRANSLATE_NOOP3("Mivra", "Mobile", "Field"), &GenerateClaimViewModel::mobile, &Patient::mobile},
        {QT_TRANSLATE_NOOP3("Mivra", "Email", "Field"), &GenerateClaimViewModel::email, &Patient::email},
        {QT_TRANSLATE_NOOP3("Mivra", "Address", "Field"), &GenerateClaimViewModel::address, &Patient::address},
        {QT_TRANSLATE_NOOP3("Mivra", "Neighborhood", "Claim field — the Dominican sector"),
         &GenerateClaimViewModel::neighborhood, &Patient::neighborhood},
        {QT_TRANSLATE_NOOP3("Mivra", "City", "Field"), &GenerateClaimViewModel::city, &Patient::city},
        {QT_TRANSLATE_NOOP3("Mivra", "Member/carnet no.", "Field"), &GenerateClaimViewModel::memberId, &Patient::memberId},
    };
    return rows;
}

// Compares calendar days in local time, so two values for the same day at 00:00 and 15:30 are
// equal and a differing time of day is not reported as a new birth date.
bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

// Carries the outcome from the worker to this object's thread; no error means that every requested
// write went through.
struct DefaultsWrite {
    std::optional<QString> error;
};

} // namespace

// The order of the checks is the order of the returned labels. Each check ignores an empty form
// value, in line with saveAsDefaults(), which does not write empty values either.
QStringList GenerateClaimViewModel::changedFields() const
{
    QStringList changed;
    if (textChanged(m_patientName, m_patient.name))
        changed << QCoreApplication::translate("Mivra", "Patient name", "Changed field");
    for (const PatientText &row : leadingPatientTexts()) {
        if (textChanged((this->*row.editor)(), m_patient.*row.stored))
            changed << row.label.translated();
    }
    // Counts only while the form has a birth date: a first date or another day is a change, taking
    // the date off the form is not.
    if (m_hasBirthDate && (!m_patient.birthDate || !sameDay(*m_patient.birthDate, m_birthDate)))
        changed << QCoreApplication::translate("Mivra", "Birthdate", "Field");
    if (!m_sex.isEmpty() && m_patient.sex != m_sex)
        changed << QCoreApplication::translate("Mivra", "Sex", "Field");
    for (const PatientText &row : trailingPatientTexts()) {
        if (textChanged((this->*row.editor)(), m_patient.*row.stored))
            changed << row.label.translated();
    }
    for (const Key key : ClaimFieldCatalog::patientDefaultKeys()) {
        // A key without a spec has no label to show, so it is passed over.
        const auto spec = ClaimFieldCatalog::specsByKey().constFind(key);
        if (spec == ClaimFieldCatalog::specsByKey().constEnd())
            continue;
        // The patient's insurance defaults are keyed by the text form of the field key. A key
        // never stored reads as empty, so its first value counts as a change.
        if (textChanged(fieldValue(key), m_patient.insuranceDefaults.value(toText(key))))
            changed << spec->label;
    }
    for (const ProfileText &row : profileTexts()) {
        if (textChanged((this->*row.editor)(), m_profile.*row.stored))
            changed << row.label.translated();
    }
    // Provider codes are kept per insurer, so the form's code is compared with the entry of the
    // insurer chosen now, not with one code for the whole practice.
    const QString storedCode = m_insurer ? m_profile.insurerProviderCodes.value(*m_insurer) : QString();
    if (textChanged(m_code, storedCode))
        changed << QCoreApplication::translate("Mivra", "Clinic code", "Field");
    // Only a consultation with exactly one line has an amount that can stand for the price of a
    // visit; with two lines neither would. The comparison is by text, so "1500" and "1,500.00"
    // count as different.
    if (m_visitType == VisitType::consultation && m_lineItems.size() == 1 &&
        textChanged(m_lineItems.first().claimedAmount, m_profile.visitTypePrices.value(VisitType::consultation))) {
        //: Changed price field; %1 is the visit type, as "Consultation"
        changed << QCoreApplication::translate("Mivra", "Price (%1)", "Changed price field").arg(localizedName(m_visitType));
    }
    // Labels from the field catalog and from the tables above may coincide; the first occurrence
    // keeps its place.
    changed.removeDuplicates();
    return changed;
}

// Edits copies of the patient and the profile, compares each copy with the record it came from,
// and writes only those that differ, in one background call.
QFuture<bool> GenerateClaimViewModel::saveAsDefaults()
{
    // Until the stored profile has been read, the model's profile is a blank stand-in: writing it
    // would replace the doctor's signature, stamp, codes and insurers with nothing.
    if (!canSaveAsDefaults()) {
        setErrorMessage(QCoreApplication::translate(
            "Mivra", "The practice profile has not been read, so nothing was kept as defaults.",
            "Claim form: keeping defaults refused before the provider profile loaded"));
        return QtFuture::makeReadyFuture(false);
    }
    Patient patient = m_patient;
    setIfGiven(patient.identificationNumber, m_identificationNumber);
    setIfGiven(patient.socialSecurityNumber, m_socialSecurityNumber);
    for (const PatientText &row : trailingPatientTexts())
        setIfGiven(patient.*row.stored, (this->*row.editor)());
    const QString name = FoldedQuery::trimmed(m_patientName);
    if (!name.isEmpty())
        patient.name = name;
    if (m_hasBirthDate)
        patient.birthDate = m_birthDate;
    if (!m_sex.isEmpty())
        patient.sex = m_sex;
    for (const Key key : ClaimFieldCatalog::patientDefaultKeys()) {
        const QString value = FoldedQuery::trimmed(fieldValue(key));
        if (!value.isEmpty())
            patient.insuranceDefaults.insert(toText(key), value);
    }

    // Starting from the held profile carries over everything the form does not show; a profile
    // built from the form's fields alone would lose it on saving.
    ProviderProfile profile = m_profile;
    for (const ProfileText &row : profileTexts())
        setIfGiven(profile.*row.stored, (this->*row.editor)());
    // The code needs an insurer as its key, so without a chosen insurer there is nowhere to keep
    // it.
    if (m_insurer && !FoldedQuery::trimmed(m_code).isEmpty())
        profile.insurerProviderCodes.insert(*m_insurer, FoldedQuery::trimmed(m_code));
    // Same condition as in changedFields(); the two must stay alike, or the report would not match
    // what is written.
    if (m_visitType == VisitType::consultation && m_lineItems.size() == 1 &&
        !FoldedQuery::trimmed(m_lineItems.first().claimedAmount).isEmpty())
        profile.visitTypePrices.insert(VisitType::consultation, FoldedQuery::trimmed(m_lineItems.first().claimedAmount));

    // An empty optional tells the worker to leave that record alone.
    const std::optional<Patient> patientToWrite = patient == m_patient ? std::nullopt : std::optional<Patient>(patient);
    const std::optional<ProviderProfile> profileToWrite =
        profile == m_profile ? std::nullopt : std::optional<ProviderProfile>(profile);
    // Nothing to write counts as success and starts no background work.
    if (!patientToWrite && !profileToWrite)
        return QtFuture::makeReadyFuture(true);
    // The shared pointers are copied into the task, which keeps the repositories alive even if
    // this object goes first.
    const auto patients = m_collaborators.patientRepository;
    const auto profiles = m_collaborators.profileRepository;
    return runInBackground(this, [patients, profiles, patientToWrite, profileToWrite] {
               DefaultsWrite result;
               // The patient is written first, and an exception there skips the profile. Every
               // exception is turned into text here, so a failed write reaches the continuation as
               // an ordinary result.
               try {
                   if (patientToWrite)
                       patients->save(*patientToWrite);
                   if (profileToWrite)
                       profiles->save(*profileToWrite);
               } catch (...) {
                   result.error = AppError::localizedDescription(std::current_exception());
               }
               return result;
           }, [this, profileToWrite](const DefaultsWrite &result) {
            if (result.error) {
                setErrorMessage(result.error);
                return false;
            }
            // The held profile becomes the written one, so the next changedFields() compares the
            // form with the new defaults.
            if (profileToWrite)
                setProfile(*profileToWrite);
            return true;
        });
}

} // namespace mivra
