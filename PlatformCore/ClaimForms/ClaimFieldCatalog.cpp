/*
 * Describes the claim fields and works out, from the boxes of an insurer's form template, what an
 * editor offers for that form. Fixed tables, each built on first use and then shared, hold labels,
 * input kinds, sections, choices and column headers. editorSections() joins them with the
 * template: specs() supplies the candidates, options() the choices printed on the form and
 * fieldOrder() the reading order. lineItemColumns() does the same for the table cells, and
 * visitTypeOption() finds the form's own wording for a visit type. The functions keep no state
 * between calls beyond those tables.
 */
#include "ClaimForms/ClaimFieldCatalog.h"

#include "ClaimForms/TranslatableText.h"
#include "Domain/FoldedQuery.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>

namespace mivra::ClaimFieldCatalog {

using Key = ClaimFieldKey;
using BoxType = InsurerFormTemplate::FieldBox::BoxType;
using FieldBox = InsurerFormTemplate::FieldBox;

namespace {

// Source form of one catalogue entry, kept apart from Spec because its label is still untranslated
// and its choices are plain literals. specs() converts each row once.
struct SpecRow {
    Key key;
    TranslatableText label;
    InputKind kind;
    SectionKind section;
    // UTF-8 literals, several of them accented, so they must be read with fromUtf8(). An empty
    // list means the field has no choices of its own, and specs() then leaves staticOptions unset
    // instead of storing an empty list.
    QList<const char *> choices;
};

// The catalogue. Labels are marked for the translation tools and translated when the table is built.
const QList<SpecRow> &specRows()
{
    // Row order carries meaning: editorSections() falls back on it when two fields share a
    // position. Give each key one row, since specsByKey() would keep only the last of two while
    // specs() would list both.
    static const QList<SpecRow> rows{
        {Key::policyNumber, QT_TRANSLATE_NOOP3("Mivra", "Policy/contract no.", "Claim field — póliza or contrato"), InputKind::text, SectionKind::policy, {}},
        {Key::plan, QT_TRANSLATE_NOOP3("Mivra", "Plan", "Claim field — insurance plan type"), InputKind::text, SectionKind::policy, {}},
        {Key::regime, QT_TRANSLATE_NOOP3("Mivra", "Regime", "Claim field — SeNaSa's tipo de régimen"), InputKind::text, SectionKind::policy, {"Contributivo", "Subsidiado"}},
        {Key::patientCode, QT_TRANSLATE_NOOP3("Mivra", "Patient code", "Claim field — the insurer's per-patient code"), InputKind::text, SectionKind::policy, {}},
        {Key::identificationType, QT_TRANSLATE_NOOP3("Mivra", "ID type", "Claim field — cédula vs pasaporte"), InputKind::text, SectionKind::policy, {"Cédula", "Pasaporte"}},
        {Key::memberRole, QT_TRANSLATE_NOOP3("Mivra", "Member role", "Claim field — titular vs dependiente"), InputKind::text, SectionKind::policy, {"Titular", "Dependiente"}},
        {Key::relationship, QT_TRANSLATE_NOOP3("Mivra", "Relationship", "Claim field — parentesco"), InputKind::text, SectionKind::policy, {}},
        {Key::policyHolderName, QT_TRANSLATE_NOOP3("Mivra", "Policy holder", "Claim field — afiliado principal"), InputKind::text, SectionKind::policy, {}},
        {Key::policyHolderIdentification, QT_TRANSLATE_NOOP3("Mivra", "Policy holder ID", "Claim field — cédula del titular"), InputKind::text, SectionKind::policy, {}},
        {Key::employer, QT_TRANSLATE_NOOP3("Mivra", "Employer", "Claim field — empresa"), InputKind::text, SectionKind::policy, {}},
        {Key::employerPhone, QT_TRANSLATE_NOOP3("Mivra", "Employer phone", "Claim field"), InputKind::text, SectionKind::policy, {}},
        {Key::clinicalRecordNumber, QT_TRANSLATE_NOOP3("Mivra", "Clinical record no.", "Claim field — expediente clínico"), InputKind::text, SectionKind::policy, {}},
        {Key::authorizationNumber, QT_TRANSLATE_NOOP3("Mivra", "Authorization no.", "Field"), InputKind::text, SectionKind::policy, {}},
        {Key::authorizedBy, QT_TRANSLATE_NOOP3("Mivra", "Authorized by", "Claim field — autorizado por"), InputKind::text, SectionKind::policy, {}},
        {Key::authorizationDate, QT_TRANSLATE_NOOP3("Mivra", "Authorization date", "Claim field"), InputKind::date, SectionKind::policy, {}},
        {Key::visitType, QT_TRANSLATE_NOOP3("Mivra", "Service type", "Claim field — the form's tipo de servicio"), InputKind::text, SectionKind::service, {}},
        {Key::visitTypeOther, QT_TRANSLATE_NOOP3("Mivra", "Service detail (other)", "Claim field — otros specify"), InputKind::text, SectionKind::service, {}},
        {Key::claimKind, QT_TRANSLATE_NOOP3("Mivra", "Claim kind", "Claim field — tipo de reclamación"), InputKind::text, SectionKind::service, {}},
        {Key::serviceTime, QT_TRANSLATE_NOOP3("Mivra", "Service time", "Claim field — hora"), InputKind::text, SectionKind::service, {}},
        {Key::meridiem, QT_TRANSLATE_NOOP3("Mivra", "AM/PM", "Claim field — meridiem"), InputKind::text, SectionKind::service, {"AM", "PM"}},
        {Key::serviceShift, QT_TRANSLATE_NOOP3("Mivra", "Shift", "Claim field — hora de servicio diurno/nocturno"), InputKind::text, SectionKind::service, {"Diurno", "Nocturno"}},
        {Key::centerType, QT_TRANSLATE_NOOP3("Mivra", "Center type", "Claim field — tipo de centro"), InputKind::text, SectionKind::service, {"Clínica", "Farmacia", "Centro de Diagnósticos", "Laboratorio", "Otros"}},
        {Key::provisionalDiagnosis, QT_TRANSLATE_NOOP3("Mivra", "Provisional diagnosis", "Claim field — probable/initial diagnosis"), InputKind::multiline, SectionKind::service, {}},
        {Key::diagnosis, QT_TRANSLATE_NOOP3("Mivra", "Diagnosis", "Field"), InputKind::multiline, SectionKind::service, {}},
        {Key::diagnosisCode, QT_TRANSLATE_NOOP3("Mivra", "Diagnosis code", "Claim field — CIE code"), InputKind::text, SectionKind::service, {}},
        {Key::procedure, QT_TRANSLATE_NOOP3("Mivra", "Procedure", "Claim field — the performed procedure, standalone (no table)"), InputKind::multiline, SectionKind::service, {}},
        {Key::procedureCode, QT_TRANSLATE_NOOP3("Mivra", "Procedure code (CUP)", "Claim field — Código Único de Procedimiento"), InputKind::text, SectionKind::service, {}},
        {Key::conditionOrigin, QT_TRANSLATE_NOOP3("Mivra", "Condition origin", "Claim field — origen del padecimiento"), InputKind::text, SectionKind::service, {}},
        {Key::callingDoctorName, QT_TRANSLATE_NOOP3("Mivra", "Calling doctor", "Claim field — médico que realizó la llamada"), InputKind::text, SectionKind::service, {}},
        {Key::callingDoctorSpecialty, QT_TRANSLATE_NOOP3("Mivra", "Calling doctor specialty", "Claim field"), InputKind::text, SectionKind::service, {}},
        {Key::specialistCallTime, QT_TRANSLATE_NOOP3("Mivra", "Specialist called at", "Claim field — hora de llamada"), InputKind::text, SectionKind::service, {}},
        {Key::specialistArrivalTime, QT_TRANSLATE_NOOP3("Mivra", "Specialist arrived at", "Claim field — hora de llegada"), InputKind::text, SectionKind::service, {}},
        {Key::observations, QT_TRANSLATE_NOOP3("Mivra", "Observations", "Claim field"), InputKind::multiline, SectionKind::service, {}},
        {Key::hospitalized, QT_TRANSLATE_NOOP3("Mivra", "Hospitalized", "Claim field — paciente hospitalizado"), InputKind::toggle, SectionKind::hospitalization, {}},
        {Key::admissionDate, QT_TRANSLATE_NOOP3("Mivra", "Admission", "Claim field — fecha de ingreso"), InputKind::date, SectionKind::hospitalization, {}},
        {Key::dischargeDate, QT_TRANSLATE_NOOP3("Mivra", "Discharge", "Claim field — fecha de alta"), InputKind::date, SectionKind::hospitalization, {}},
        {Key::totalDays, QT_TRANSLATE_NOOP3("Mivra", "Total days", "Claim field — días de internamiento"), InputKind::text, SectionKind::hospitalization, {}},
        {Key::roomNumber, QT_TRANSLATE_NOOP3("Mivra", "Room no.", "Claim field — habitación"), InputKind::text, SectionKind::hospitalization, {}},
        {Key::roomRate, QT_TRANSLATE_NOOP3("Mivra", "Room rate", "Claim field — valor habitación"), InputKind::amount, SectionKind::hospitalization, {}},
        {Key::surgeryDate, QT_TRANSLATE_NOOP3("Mivra", "Surgery date", "Claim field — fecha cirugía"), InputKind::date, SectionKind::hospitalization, {}},
        {Key::wardAdmission, QT_TRANSLATE_NOOP3("Mivra", "Ward admission", "Claim field — ingreso en sala"), InputKind::text, SectionKind::hospitalization, {}},
        {Key::dischargeState, QT_TRANSLATE_NOOP3("Mivra", "Discharge state", "Claim field — estado de salida"), InputKind::text, SectionKind::hospitalization, {"Recuperado", "Alta a Petición", "Referido", "Fallecido", "Hospitalizado"}},
        {Key::totalExpenses, QT_TRANSLATE_NOOP3("Mivra", "Total expenses", "Claim field — total gastos incurridos"), InputKind::amount, SectionKind::amounts, {}},
        {Key::authorizedAmount, QT_TRANSLATE_NOOP3("Mivra", "Total authorized", "Claim field — total autorizado"), InputKind::amount, SectionKind::amounts, {}},
        {Key::patientAmount, QT_TRANSLATE_NOOP3("Mivra", "Patient pays", "Claim field — copago/diferencia a pagar"), InputKind::amount, SectionKind::amounts, {}},
        {Key::unitPrice, QT_TRANSLATE_NOOP3("Mivra", "Unit price total", "Claim field — total precio unitario"), InputKind::amount, SectionKind::amounts, {}},
        {Key::invoiceNumber, QT_TRANSLATE_NOOP3("Mivra", "Invoice no.", "Claim field — factura no."), InputKind::text, SectionKind::provider, {}},
        {Key::naf, QT_TRANSLATE_NOOP3("Mivra", "NAF", "Claim field — SeNaSa's billing authorization number"), InputKind::text, SectionKind::provider, {}},
        {Key::doctorCode, QT_TRANSLATE_NOOP3("Mivra", "Doctor's code", "Claim field — the doctor's own código with the insurer, prefilled from Settings; edits stay on this claim"), InputKind::text, SectionKind::provider, {}},
        {Key::doctorEmail, QT_TRANSLATE_NOOP3("Mivra", "Doctor email", "Claim field"), InputKind::text, SectionKind::provider, {}},
        {Key::doctorMobile, QT_TRANSLATE_NOOP3("Mivra", "Doctor mobile", "Claim field"), InputKind::text, SectionKind::provider, {}},
        {Key::processedBy, QT_TRANSLATE_NOOP3("Mivra", "Processed by", "Claim field — procesado por"), InputKind::text, SectionKind::provider, {}},
        {Key::payTo, QT_TRANSLATE_NOOP3("Mivra", "Pay to", "Claim field — pagar a"), InputKind::text, SectionKind::provider, {"Médico", "Clínica", "Laboratorio", "Farmacia"}},
        {Key::payToName, QT_TRANSLATE_NOOP3("Mivra", "Pay-to name", "Claim field"), InputKind::text, SectionKind::provider, {}},
        {Key::payToCode, QT_TRANSLATE_NOOP3("Mivra", "Pay-to code", "Claim field"), InputKind::text, SectionKind::provider, {}},
    };
    return rows;
}

// One distinct checkbox option of a form, merged from the boxes that print it. It is internal to
// the lookups here; options() passes on value and label and leaves out the words.
struct Choice {
    // The first piece of the box's option text in the template's own spelling. It is what callers
    // get back as the chosen option, so it must not be replaced by the tidied label.
    QString value;
    QString label;
    // All pieces of the option text, the value included, so that visitTypeOption() can match a box
    // by an alternative word and still return its value.
    QStringList words;
};

// Both sides go through the same folding, so neither the visit type words nor the template's
// wording has to be stored folded.
bool foldedEqual(const QString &a, const QString &b)
{
    return FoldedQuery::fold(a) == FoldedQuery::fold(b);
}

// An option text may hold alternatives separated by bars: "consulta|ambulatorio" gives two pieces,
// "|otros|" gives one. Empty text, or bars alone, gives an empty list, which the caller has to
// check before taking the first piece. Spaces around a bar stay in the pieces.
QStringList optionPieces(const QString &option)
{
    return option.split(u'|', Qt::SkipEmptyParts);
}

// Rows of boxes whose tops lie within 0.6 of the taller box's height of the row's first box,
// each row left to right. `boxes` must already be sorted by y.
QList<const FieldBox *> readingOrder(QList<const FieldBox *> boxes)
{
    QList<const FieldBox *> ordered;
    QList<const FieldBox *> row;
    const auto flush = [&] {
        // Stable, so boxes with the same x keep the order from top to bottom in which they came.
        std::stable_sort(row.begin(), row.end(), [](const FieldBox *a, const FieldBox *b) { return a->x < b->x; });
        ordered.append(row);
        row.clear();
    };
    for (const FieldBox *box : boxes) {
        if (!row.isEmpty()) {
            const FieldBox *first = row.first();
            // The comparison is with the row's first box, not the previous one, so a slowly
            // descending line of boxes cannot grow into one endless row. With heights of 10 the
            // limit is 6: tops at 100 and 105 share a row, while 110 is 10 away from 100 and
            // starts the next, though only 5 below its neighbour.
            if (std::abs(box->y - first->y) > 0.6 * std::max(box->h, first->h))
                flush();
        }
        row.append(box);
    }
    // A row is otherwise closed only by the box that starts the next one, so the last row has to
    // be closed here.
    if (!row.isEmpty())
        flush();
    return ordered;
}

// Collects the options printed for one key, in reading order and without repeats. The result is
// empty when the key has no checkbox with an option text, which callers take as a sign to use
// another source.
QList<Choice> checkboxChoices(ClaimFieldKey key, const InsurerFormTemplate &formTemplate)
{
    QList<const FieldBox *> boxes;
    for (const FieldBox &box : formTemplate.fields) {
        // The pointers refer to elements of the template's own list, which is not changed during
        // the call, so they stay valid until the choices have been copied out.
        if (box.key == key && box.type == BoxType::checkbox && box.option)
            boxes.append(&box);
    }
    // readingOrder() needs its input sorted by y; boxes at the same height keep their template
    // order.
    std::stable_sort(boxes.begin(), boxes.end(), [](const FieldBox *a, const FieldBox *b) { return a->y < b->y; });
    QList<Choice> choices;
    for (const FieldBox *box : readingOrder(boxes)) {
        const QStringList pieces = optionPieces(*box->option);
        if (pieces.isEmpty())
            continue;
        const QString value = pieces.first();
        // Repeats are found by lower case alone, not by folding: "Otros" and "OTROS" become one
        // choice, while two spellings that differ in an accent stay two. The first box in reading
        // order wins, and the words of a later repeat are dropped with it.
        const bool taken = std::any_of(choices.cbegin(), choices.cend(), [&](const Choice &choice) {
            return choice.value.toLower() == value.toLower();
        });
        if (!taken)
            choices.append({value, normalizedOptionLabel(value), pieces});
    }
    return choices;
}

} // namespace

// Translated on each call, unlike the labels in specs(). The switch has no default, so a compiler
// can warn when a new section lacks a title; a value outside the enumeration gives an empty
// string.
QString title(SectionKind kind)
{
    switch (kind) {
    case SectionKind::policy: return QCoreApplication::translate("Mivra", "Membership & authorization", "Claim editor section");
    case SectionKind::service: return QCoreApplication::translate("Mivra", "Service", "Claim editor section");
    case SectionKind::hospitalization: return QCoreApplication::translate("Mivra", "Hospitalization", "Claim editor section");
    case SectionKind::amounts: return QCoreApplication::translate("Mivra", "Amounts", "Claim editor section");
    case SectionKind::provider: return QCoreApplication::translate("Mivra", "Provider details", "Claim editor section");
    }
    return {};
}

const QList<std::pair<ClaimFieldKey, Spec>> &specs()
{
    // Built on the first call and kept for the life of the process, so the labels stay in the
    // language active at that moment. Translators must therefore be installed before anything asks
    // for the catalogue.
    static const QList<std::pair<ClaimFieldKey, Spec>> table = [] {
        QList<std::pair<ClaimFieldKey, Spec>> result;
        for (const SpecRow &row : specRows()) {
            Spec spec{row.label.translated(), row.kind, row.section, std::nullopt};
            if (!row.choices.isEmpty()) {
                QList<Option> choices;
                // The same text serves as value and label: these choices are form wording and are
                // not translated, even when the field's own label is.
                for (const char *choice : row.choices)
                    choices.append({QString::fromUtf8(choice), QString::fromUtf8(choice)});
                spec.staticOptions = choices;
            }
            result.append({row.key, spec});
        }
        return result;
    }();
    return table;
}

// The same entries as specs(), for lookup by key. A hash has no dependable order, so code that
// needs the catalogue's order has to walk specs() instead.
const QHash<ClaimFieldKey, Spec> &specsByKey()
{
    static const QHash<ClaimFieldKey, Spec> table = [] {
        QHash<ClaimFieldKey, Spec> result;
        for (const auto &[key, spec] : specs())
            result.insert(key, spec);
        return result;
    }();
    return table;
}

// Headers for the line item table. Some keys, such as unitPrice and authorizedAmount, also stand
// in specs() with a different label, because there they describe a field of the whole claim and
// here a cell of one row. The keys must match the cases of lineItemField(): a key missing here is
// left out by lineItemColumns(), and one missing there has no text to read or write.
const QHash<ClaimFieldKey, ColumnDefinition> &lineItemColumnDefinitions()
{
    static const QHash<ClaimFieldKey, ColumnDefinition> table = [] {
        // The translation macro expands to a braced pair of text and comment, which has no type of
        // its own; the TranslatableText parameter gives it one. Like the labels in specs(), the
        // headers are translated once.
        const auto header = [](TranslatableText text) { return text.translated(); };
        return QHash<ClaimFieldKey, ColumnDefinition>{
            {Key::code, {header(QT_TRANSLATE_NOOP3("Mivra", "Code", "Line item column header")), true}},
            {Key::rowAuthorization, {header(QT_TRANSLATE_NOOP3("Mivra", "Authorization", "Line item column header")), true}},
            {Key::rowDate, {header(QT_TRANSLATE_NOOP3("Mivra", "Date", "Line item column header")), true}},
            {Key::description, {header(QT_TRANSLATE_NOOP3("Mivra", "Procedure", "Line item column header")), false}},
            {Key::quantity, {header(QT_TRANSLATE_NOOP3("Mivra", "Qty", "Line item column header")), true}},
            {Key::unitPrice, {header(QT_TRANSLATE_NOOP3("Mivra", "Unit price", "Line item column header")), true}},
            {Key::totalExpenses, {header(QT_TRANSLATE_NOOP3("Mivra", "Total", "Line item column header")), true}},
            {Key::notCovered, {header(QT_TRANSLATE_NOOP3("Mivra", "Not covered", "Line item column header")), true}},
            {Key::claimedAmount, {header(QT_TRANSLATE_NOOP3("Mivra", "Amount", "Line item column header")), true}},
            {Key::authorizedAmount, {header(QT_TRANSLATE_NOOP3("Mivra", "Authorized", "Line item column header")), true}},
            {Key::patientAmount, {header(QT_TRANSLATE_NOOP3("Mivra", "Copago", "Line item column header")), true}},
        };
    }();
    return table;
}

// Proper spelling for known option texts. Keys must be lower case, since normalizedOptionLabel()
// lowers its input before looking here. They are written without accents, so that "CIRUGIA" can
// become "Cirugía"; no general rule could put the accent back. Run-together forms such as
// "altaapeticion" need their own entry for the same reason.
const QHash<QString, QString> &optionLabels()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("consulta"), QStringLiteral("Consulta")},
        {QStringLiteral("ambulatorio"), QStringLiteral("Ambulatorio")},
        {QStringLiteral("procedimiento ambulatorio"), QStringLiteral("Procedimiento Ambulatorio")},
        {QStringLiteral("emergencia"), QStringLiteral("Emergencia")},
        {QStringLiteral("internamiento"), QStringLiteral("Internamiento")},
        {QStringLiteral("hospitalizacion"), QStringLiteral("Hospitalización")},
        {QStringLiteral("farmacia"), QStringLiteral("Farmacia")},
        {QStringLiteral("laboratorio"), QStringLiteral("Laboratorio")},
        {QStringLiteral("laboratorios"), QStringLiteral("Laboratorios")},
        {QStringLiteral("rayos x"), QStringLiteral("Rayos X")},
        {QStringLiteral("cirugia"), QStringLiteral("Cirugía")},
        {QStringLiteral("ekg"), QStringLiteral("EKG")},
        {QStringLiteral("ekg-ecg"), QStringLiteral("EKG-ECG")},
        {QStringLiteral("biopsia"), QStringLiteral("Biopsia")},
        {QStringLiteral("dental"), QStringLiteral("Dental")},
        {QStringLiteral("honorarios"), QStringLiteral("Honorarios")},
        {QStringLiteral("consulta especialista"), QStringLiteral("Consulta Especialista")},
        {QStringLiteral("estudio de diagnosticos"), QStringLiteral("Estudio de Diagnósticos")},
        {QStringLiteral("pruebas especiales"), QStringLiteral("Pruebas Especiales")},
        {QStringLiteral("inter consulta"), QStringLiteral("Inter Consulta")},
        {QStringLiteral("patologia"), QStringLiteral("Patología")},
        {QStringLiteral("procedimiento qx"), QStringLiteral("Procedimiento Qx")},
        {QStringLiteral("procedimiento dx"), QStringLiteral("Procedimiento Dx")},
        {QStringLiteral("total laboratorios"), QStringLiteral("Total Laboratorios")},
        {QStringLiteral("atencion medica"), QStringLiteral("Atención Médica")},
        {QStringLiteral("otros"), QStringLiteral("Otros")},
        {QStringLiteral("otras"), QStringLiteral("Otras")},
        {QStringLiteral("otro"), QStringLiteral("Otro")},
        {QStringLiteral("recuperado"), QStringLiteral("Recuperado")},
        {QStringLiteral("altaapeticion"), QStringLiteral("Alta a Petición")},
        {QStringLiteral("referido"), QStringLiteral("Referido")},
        {QStringLiteral("fallecido"), QStringLiteral("Fallecido")},
        {QStringLiteral("hospitalizado"), QStringLiteral("Hospitalizado")},
        {QStringLiteral("cedula"), QStringLiteral("Cédula")},
        {QStringLiteral("pasaporte"), QStringLiteral("Pasaporte")},
        {QStringLiteral("titular"), QStringLiteral("Titular")},
        {QStringLiteral("dependiente"), QStringLiteral("Dependiente")},
        {QStringLiteral("diurno"), QStringLiteral("Diurno")},
        {QStringLiteral("nocturno"), QStringLiteral("Nocturno")},
        {QStringLiteral("am"), QStringLiteral("AM")},
        {QStringLiteral("pm"), QStringLiteral("PM")},
        {QStringLiteral("clinica"), QStringLiteral("Clínica")},
        {QStringLiteral("centro de diagnosticos"), QStringLiteral("Centro de Diagnósticos")},
        {QStringLiteral("centrodiagnosticos"), QStringLiteral("Centro de Diagnósticos")},
        {QStringLiteral("pdss"), QStringLiteral("PDSS")},
        {QStringLiteral("complementario"), QStringLiteral("Complementario")},
        {QStringLiteral("pmp"), QStringLiteral("PMP")},
        {QStringLiteral("basico"), QStringLiteral("Básico")},
        {QStringLiteral("voluntario"), QStringLiteral("Voluntario")},
        {QStringLiteral("contributivo"), QStringLiteral("Contributivo")},
        {QStringLiteral("subsidiado"), QStringLiteral("Subsidiado")},
        {QStringLiteral("medico"), QStringLiteral("Médico")},
        {QStringLiteral("si"), QStringLiteral("Sí")},
        {QStringLiteral("no"), QStringLiteral("No")},
    };
    return table;
}

// Words to look for on a form, the preferred one first. No list is empty, which visitTypeOption()
// relies on when it takes the first word. Two types share "ambulatorio", so a form that prints
// only that option gives the same answer for a consultation and an outpatient procedure.
const QList<QString> &visitTypeWords(VisitType type)
{
    // Static because the function returns references, which have to outlive the call.
    static const QList<QString> consultation{QStringLiteral("consulta"), QStringLiteral("ambulatorio")};
    static const QList<QString> procedure{QStringLiteral("procedimiento ambulatorio"), QStringLiteral("ambulatorio")};
    static const QList<QString> emergency{QStringLiteral("emergencia")};
    switch (type) {
    case VisitType::consultation: return consultation;
    case VisitType::outpatientProcedure: return procedure;
    case VisitType::emergency: return emergency;
    }
    return consultation;
}

// These keys all belong to the policy section of the catalogue, but they are not the whole of it:
// the authorization number, its date and the employer, for example, are not in the list.
const QList<ClaimFieldKey> &patientDefaultKeys()
{
    static const QList<ClaimFieldKey> keys{Key::identificationType, Key::memberRole, Key::relationship,
                                           Key::policyHolderName,   Key::policyNumber, Key::plan,
                                           Key::patientCode,        Key::regime,     Key::clinicalRecordNumber};
    return keys;
}

// Looks the text up in optionLabels() first and capitalizes word by word only when it is unknown
// there. "RAYOS X" comes from the table, while an unlisted "SALA DE PARTO" becomes "Sala De
// Parto". Accents already in the text are kept, so "CLÍNICA" misses the unaccented key and still
// ends as "Clínica".
QString normalizedOptionLabel(const QString &text)
{
    const auto found = optionLabels().constFind(text.toLower());
    if (found != optionLabels().constEnd())
        return *found;
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar &character : result) {
        if (character.isSpace()) {
            startOfWord = true;
        } else if (startOfWord) {
            // Only white space starts a new word. A hyphen does not, so "EKG-ECG" would come out
            // as "Ekg-ecg" without its table entry, and a leading bracket uses up the capital:
            // "(OTROS)" gives "(otros)".
            character = character.toUpper();
            startOfWord = false;
        }
    }
    return result;
}

// The choices the form itself prints for a key. An empty list means it prints none, not that the
// field is unavailable; editorSections() then turns to the catalogue's own choices.
QList<Option> options(ClaimFieldKey key, const InsurerFormTemplate &formTemplate)
{
    QList<Option> result;
    for (const Choice &choice : checkboxChoices(key, formTemplate))
        result.append({choice.value, choice.label});
    return result;
}

// Gives each key one position, counted from 0 in reading order, however many boxes it has. A key
// with only other kinds of box, such as table cells, is absent from the result, so callers need a
// default for it.
QHash<ClaimFieldKey, int> fieldOrder(const InsurerFormTemplate &formTemplate)
{
    QHash<ClaimFieldKey, const FieldBox *> anchors;
    for (const FieldBox &box : formTemplate.fields) {
        if (box.type != BoxType::text && box.type != BoxType::checkbox && box.type != BoxType::combDigits)
            continue;
        const FieldBox *current = anchors.value(box.key, nullptr);
        // The topmost box stands for the key, and the leftmost of those at the same height. Both
        // comparisons are strict, so of two boxes at exactly the same place the first in the
        // template stays.
        if (!current || box.y < current->y || (box.y == current->y && box.x < current->x))
            anchors.insert(box.key, &box);
    }
    // A hash returns its values in an order that can differ between runs. The boxes are elements
    // of one contiguous list, so sorting their addresses brings back the template order.
    QList<const FieldBox *> boxes = anchors.values();
    // Template order first, so that full ties keep it through the stable sorts.
    std::sort(boxes.begin(), boxes.end());
    // This order goes by exact height; readingOrder() then evens out small differences. With
    // heights of 10, a box at x 50, y 100 comes before one at x 10, y 104 here, but both fall in
    // one row and the second ends up with position 0.
    std::stable_sort(boxes.begin(), boxes.end(), [](const FieldBox *a, const FieldBox *b) {
        return a->y < b->y || (a->y == b->y && a->x < b->x);
    });
    QHash<ClaimFieldKey, int> order;
    int position = 0;
    for (const FieldBox *box : readingOrder(boxes))
        order.insert(box->key, position++);
    return order;
}

// Builds the editor's layout for one form: catalogue fields that the template has, grouped by
// section and put in reading order. A template key without a catalogue row gets no field here, and
// a template without boxes gives no sections.
QList<EditorSection> editorSections(const InsurerFormTemplate &formTemplate)
{
    if (formTemplate.fields.isEmpty())
        return {};
    const QSet<ClaimFieldKey> formKeys = formTemplate.fieldKeys();
    const bool hasHospitalized = formKeys.contains(Key::hospitalized);
    const QHash<ClaimFieldKey, int> order = fieldOrder(formTemplate);

    // Carries the two sort keys beside the field, so that they do not become part of the
    // EditorField handed out.
    struct Sortable {
        EditorField field;
        int position;
        int catalogueRow;
    };
    QHash<SectionKind, QList<Sortable>> grouped;
    int catalogueRow = 0;
    for (const auto &[key, spec] : specs()) {
        // Counted before the key is checked, so the number is the row's place in the catalogue
        // whether or not earlier rows are on this form.
        const int row = catalogueRow++;
        if (!formKeys.contains(key))
            continue;
        EditorField field{key, spec, std::nullopt, false};
        const QList<Option> formOptions = options(key, formTemplate);
        // Choices printed on the form replace the catalogue's completely; the two are never
        // merged. If the form prints only "Contributivo" for the regime, "Subsidiado" is not
        // offered. With neither source the options stay unset.
        field.options = formOptions.isEmpty() ? spec.staticOptions : std::optional<QList<Option>>(formOptions);
        // Set only when the form has the hospitalized field as well; otherwise the other fields of
        // the section would depend on a value that this form gives no way to enter. The field
        // itself is excluded so that it does not depend on itself.
        field.requiresHospitalized = spec.section == SectionKind::hospitalization && hasHospitalized &&
                                     key != Key::hospitalized;
        // Reading positions start at 0, so -1 puts the hospitalized field ahead of the fields that
        // depend on it, wherever the form prints it. A key without a position goes last.
        const int position = key == Key::hospitalized ? -1 : order.value(key, INT_MAX);
        grouped[spec.section].append({field, position, row});
    }
    QList<EditorSection> sections;
    // Sections follow the enumeration's order, because the hash they were grouped in has none to
    // rely on.
    for (const SectionKind kind : allCases<SectionKind>()) {
        QList<Sortable> fields = grouped.value(kind);
        if (fields.isEmpty())
            continue;
        // The sort is not stable, so the catalogue row is compared as well. Without it, several
        // fields at INT_MAX could come out in varying order.
        std::sort(fields.begin(), fields.end(), [](const Sortable &a, const Sortable &b) {
            return a.position != b.position ? a.position < b.position : a.catalogueRow < b.catalogueRow;
        });
        EditorSection section{kind, {}};
        for (const Sortable &sortable : fields)
            section.fields.append(sortable.field);
        sections.append(section);
    }
    return sections;
}

// Derives the table's columns from the cells of row 0 alone, since further rows would only repeat
// the keys. The result runs from left to right and is empty when the form has no such cells.
QList<TableColumn> lineItemColumns(const InsurerFormTemplate &formTemplate)
{
    QList<std::pair<double, ClaimFieldKey>> leftmost;
    for (const FieldBox &box : formTemplate.fields) {
        if (box.type != BoxType::tableCell || box.row != 0)
            continue;
        // A key can have more than one cell in the row; its smallest x decides. Cells for code at
        // 20, description at 80 and code at 10 give code at 10, then description at 80.
        auto existing = std::find_if(leftmost.begin(), leftmost.end(), [&](const auto &entry) { return entry.second == box.key; });
        if (existing == leftmost.end())
            leftmost.append({box.x, box.key});
        else
            existing->first = std::min(existing->first, box.x);
    }
    std::stable_sort(leftmost.begin(), leftmost.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TableColumn> columns;
    for (const auto &[x, key] : leftmost) {
        const auto definition = lineItemColumnDefinitions().constFind(key);
        // A table cell whose key has no definition is passed over, so adding a column takes an
        // entry in lineItemColumnDefinitions() too.
        if (definition != lineItemColumnDefinitions().constEnd())
            columns.append({key, definition->header, definition->isNumeric});
    }
    return columns;
}

// Translates a visit type into the form's own wording, or gives nothing when the form has no place
// or no matching option for it.
std::optional<QString> visitTypeOption(VisitType type, const InsurerFormTemplate &formTemplate)
{
    const QList<Choice> choices = checkboxChoices(Key::visitType, formTemplate);
    if (choices.isEmpty()) {
        // Without checkbox options the field can still be on the form, for instance as a text box;
        // it then gets the preferred word as a label, such as "Procedimiento Ambulatorio" for an
        // outpatient procedure.
        if (formTemplate.fieldKeys().contains(Key::visitType))
            return normalizedOptionLabel(visitTypeWords(type).first());
        return std::nullopt;
    }
    // The words form the outer loop so that preference beats position: for a consultation, a
    // "Consulta" box is chosen even when "Ambulatorio" is printed before it.
    for (const QString &word : visitTypeWords(type)) {
        for (const Choice &choice : choices) {
            for (const QString &choiceWord : choice.words) {
                // The match may be on any alternative, but the answer is the choice's value. For
                // an option text "AMB|ambulatorio" the result is "AMB".
                if (foldedEqual(word, choiceWord))
                    return choice.value;
            }
        }
    }
    return std::nullopt;
}

// The one mapping from column keys to members, used for writing and, through lineItemText() and
// isLineItemColumn(), for reading and testing. The pointer leads into the given item and is valid
// only as long as that item lives; a key that is not a column gives null.
QString *lineItemField(ClaimLineItem &item, ClaimFieldKey key)
{
    switch (key) {
    case Key::code: return &item.code;
    case Key::description: return &item.itemDescription;
    case Key::quantity: return &item.quantity;
    case Key::unitPrice: return &item.unitPrice;
    case Key::claimedAmount: return &item.claimedAmount;
    case Key::authorizedAmount: return &item.authorizedAmount;
    case Key::patientAmount: return &item.patientAmount;
    case Key::totalExpenses: return &item.totalExpenses;
    case Key::notCovered: return &item.notCovered;
    case Key::rowDate: return &item.rowDate;
    case Key::rowAuthorization: return &item.rowAuthorization;
    default: return nullptr;
    }
}

std::optional<QString> lineItemText(const ClaimLineItem &item, ClaimFieldKey key)
{
    // lineItemField() needs an item it may change, so a const item is copied first, and the text
    // is copied out before that copy goes away. An empty cell gives an empty string; only a key
    // that is no column gives nothing.
    ClaimLineItem copy = item;
    if (const QString *field = lineItemField(copy, key))
        return *field;
    return std::nullopt;
}

bool isLineItemColumn(ClaimFieldKey key)
{
    // Asking lineItemField() with an empty item avoids a second list of column keys that could
    // drift from the switch. Only the pointer's presence counts, never the text behind it.
    ClaimLineItem probe;
    return lineItemField(probe, key) != nullptr;
}

} // namespace mivra::ClaimFieldCatalog
