/*
 * Turns a snapshot of the doctor's details into example pictures. A claim form goes through the
 * template store, gets sample values with the real details laid over them, and is drawn by the
 * form renderer; a report page is filled and painted here, then encoded as PNG. Both share one
 * scale and one sample patient. A picture that cannot be made is left out, so the lists may come
 * back shorter than asked for.
 */
#include "Onboarding/OnboardingExampleRenderer.h"

#include "ClaimForms/DoctorName.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "ClaimForms/InsurerFormSampleFill.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "ClaimReports/PdfRender.h"
#include "ClaimReports/ReportPages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>

namespace mivra::OnboardingExampleRenderer {

namespace {

// Built once, on the first call; C++ makes that first call thread-safe, which the drawing
// functions need off the GUI thread. Naming the locale keeps the month names Spanish whatever
// language the system uses.
const QLocale &dominicanSpanish()
{
    static const QLocale locale(QStringLiteral("es_DO"));
    return locale;
}

// Pixels per page unit along each side: a page 600 units wide becomes an image 1200 pixels wide.
constexpr double exampleScale = 2;

std::optional<QByteArray> png(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    // Checked from left to right: the buffer has to be open before the encoder can write through
    // it into the byte array. Any failure gives nullopt rather than empty or partial bytes.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return data;
}

// Only an empty value is replaced; one made of blanks is kept. The sample is read as UTF-8, so
// accented text survives.
QString orSample(const QString &value, const char *sample)
{
    return value.isEmpty() ? QString::fromUtf8(sample) : value;
}

// The label is translated and heads the card, while the title is fixed Spanish text printed on the
// page itself.
struct ProcedureSample {
    QString label;
    QString title;
    QString body;
};

// Built anew at each call, so the texts follow the translator installed at that moment. The order
// here is the order of the cards.
QList<ProcedureSample> procedureSamples()
{
    return {
        {//: Ambulatory procedure category
         QCoreApplication::translate("OnboardingExampleRenderer", "Outpatient Procedure"),
         QStringLiteral("BIOPSIA DE PIEL"),
         //: Sample procedure body
         QCoreApplication::translate("OnboardingExampleRenderer",
                                     "Performed a punch biopsy of a skin lesion on the right forearm under local "
                                     "anesthesia with 2% lidocaine. Procedure without complications; sample sent to "
                                     "pathology. Local wound care advised, with follow-up in 7 days.")},
        {//: Emergency category
         QCoreApplication::translate("OnboardingExampleRenderer", "Emergency"),
         QString::fromUtf8("ATENCIÓN DE EMERGENCIA"),
         //: Sample emergency body
         QCoreApplication::translate("OnboardingExampleRenderer",
                                     "Patient presents with acute abdominal pain of 6 hours' duration. Clinical "
                                     "evaluation, IV hydration, and analgesic management performed, with favorable "
                                     "progress. Observation and outpatient follow-up advised.")},
    };
}

} // namespace

// 5 March 2025 gives "05/03/2025"; an invalid date gives an empty string.
QString shortDate(const QDate &date)
{
    return dominicanSpanish().toString(date, QStringLiteral("dd/MM/yyyy"));
}

// The quotes make each "de" literal text; without them its d would be read as the day. 5 March
// 2025 gives "5 de marzo de 2025".
QString longDate(const QDate &date)
{
    return dominicanSpanish().toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

QString samplePatientName()
{
    return QStringLiteral("Paciente de Ejemplo");
}

std::optional<QByteArray> renderClaimExample(Insurer insurer, const QString &dateString, const DoctorContext &doctor)
{
    const std::optional<InsurerFormTemplate> form = InsurerFormTemplateStore::templateFor(insurer, ClaimDocumentKind::perClaim);
    if (!form)
        return std::nullopt;
    const std::optional<QString> background = InsurerFormTemplateStore::backgroundURL(*form);
    if (!background)
        return std::nullopt;

    // The samples go in first because a later insert under the same key replaces the earlier
    // value.
    InsurerFormRenderer::Values values = InsurerFormSampleFill::values();
    values.insert(ClaimFieldKey::claimDate, dateString);
    values.insert(ClaimFieldKey::serviceDate, dateString);
    values.insert(ClaimFieldKey::patientName, samplePatientName());
    // An empty detail must not overwrite its sample, or a half-filled wizard would show a form
    // with gaps.
    const auto setIfPresent = [&values](ClaimFieldKey key, const QString &value) {
        if (!value.isEmpty())
            values.insert(key, value);
    };
    setIfPresent(ClaimFieldKey::doctorName, doctor.fullName);
    setIfPresent(ClaimFieldKey::specialty, doctor.specialty);
    setIfPresent(ClaimFieldKey::providerName, doctor.healthProviderName);
    setIfPresent(ClaimFieldKey::doctorIdentification, doctor.identificationNumber);
    // An insurer without a code yields an empty string here, and a code of blanks is trimmed to
    // one, so in both cases the sample code stays.
    setIfPresent(ClaimFieldKey::doctorCode, DoctorName::trimmedBlanks(doctor.insurerDoctorCodes.value(insurer)));

    return InsurerFormRenderer::preview({*form, *background, values, InsurerFormSampleFill::lineItems(),
                                         doctor.signatureData, doctor.stampData, exampleScale});
}

QList<PreviewItem> renderClaimExamples(const QList<Insurer> &insurers, const DoctorContext &doctor, const QDate &today)
{
    const QString date = shortDate(today); // one date for the whole batch, even across midnight
    QList<PreviewItem> items;
    for (Insurer insurer : insurers) {
        // With three insurers of which one cannot be drawn, two items come back: match them by
        // title, not by position in the input.
        if (std::optional<QByteArray> image = renderClaimExample(insurer, date, doctor))
            items.append({displayName(insurer), std::move(*image)});
    }
    return items;
}

QList<PreviewItem> renderProcedureExamples(const DoctorContext &doctor, const QDate &today)
{
    const QString date = longDate(today);
    const QSizeF pageSize = PdfRender::letterSize;
    QList<PreviewItem> items;
    for (const ProcedureSample &sample : procedureSamples()) {
        ProcedureDocumentPage page;
        page.doctorName = orSample(doctor.fullName, "Dr. Ejemplo");
        page.specialty = orSample(doctor.specialty, "Medicina General");
        page.clinic = orSample(doctor.healthProviderName, "La Clínica");
        // Read after the fallback above, so the signature carries the sample name too when no name
        // was typed.
        page.signatureName = page.doctorName;
        page.procedureTitle = sample.title;
        page.patientName = samplePatientName();
        page.dateString = date;
        page.bodyText = sample.body;

        QImage image((pageSize * exampleScale).toSize(), QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so the paper has to be painted before anything
        // else.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The page is laid out in its own units; the painter enlarges them to the image's pixels,
        // so the size passed to paint stays unscaled.
        painter.scale(exampleScale, exampleScale);
        page.paint(painter, pageSize);
        // Painting has to be finished before the image is read for encoding.
        painter.end();
        if (std::optional<QByteArray> data = png(image))
            items.append({sample.label, std::move(*data)});
    }
    return items;
}

} // namespace mivra::OnboardingExampleRenderer
