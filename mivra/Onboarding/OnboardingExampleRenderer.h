#pragma once

#include "Domain/Insurer.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace mivra {

// Draws what the application will make from the details typed into the first-run wizard: filled
// claim forms of the insurers the doctor accepts, and the description reports of an outpatient
// procedure and an emergency, always with a sample patient. Stateless and pure: every function
// may run on any thread, so the wizard draws off the GUI thread. Images come back as PNG.
namespace OnboardingExampleRenderer {

// A snapshot of the wizard's fields, taken on the GUI thread when a rendering starts.
struct DoctorContext {
    QString fullName;
    QString specialty;
    QString healthProviderName;
    QString identificationNumber;
    std::optional<QByteArray> signatureData;
    std::optional<QByteArray> stampData;
    QMap<Insurer, QString> insurerDoctorCodes;
};

// One example card: its title (an insurer's name or a report's category) and the PNG.
struct PreviewItem {
    QString title;
    QByteArray png;
};

// "dd/MM/yyyy" and "d 'de' MMMM 'de' yyyy" in Dominican Spanish, as the forms print dates.
QString shortDate(const QDate &date);
QString longDate(const QDate &date);

// The patient printed on every example; it says it is one.
QString samplePatientName();

// The insurer's claim form, filled with the sample values and the doctor's details over them,
// at twice its page size; nothing when the insurer has no form or it cannot be drawn.
std::optional<QByteArray> renderClaimExample(Insurer insurer, const QString &dateString, const DoctorContext &doctor);
// The forms of the insurers in the given order, all dated `today`; the ones that cannot be drawn
// are left out.
QList<PreviewItem> renderClaimExamples(const QList<Insurer> &insurers, const DoctorContext &doctor, const QDate &today);
// The outpatient procedure's and the emergency's report pages, in that order, at twice their size.
QList<PreviewItem> renderProcedureExamples(const DoctorContext &doctor, const QDate &today);

} // namespace OnboardingExampleRenderer

} // namespace mivra
