/*
 * Supplies one invented claim as constant text, in the two shapes the form renderer's Content
 * takes: a hash of single fields and a list of hashes, one per table row. Both tables are
 * function-local statics, built on the first call and handed out by const reference afterwards, so
 * callers share one copy and cannot change it. The two tables belong together: the amounts among
 * the single fields are the sums of the same keys over the rows. Everything is already formatted
 * text, so dates, times and amounts carry their separators here.
 */
#include "ClaimForms/InsurerFormSampleFill.h"

namespace mivra::InsurerFormSampleFill {

using Key = ClaimFieldKey;

// The entries agree with one another and should be edited as a set. A birth date of 14/03/1985
// gives age 41 on the claim date 20/07/2026; admission on 15/07 and discharge on 18/07 give the 3
// total days, with the surgery on 16/07 between them. The policy holder repeats the patient's name
// and identification number, and the payee repeats the doctor's name and code.
const InsurerFormRenderer::Values &values()
{
    // C++ guarantees that a local static is initialised once even when several threads arrive
    // together, which matters because rendering may run on any thread. If a key were listed twice,
    // the hash would keep the later entry without complaint. Signature, stamp and
    // affiliateSignature have no text here.
    static const InsurerFormRenderer::Values table{
        {Key::authorizationNumber, QStringLiteral("AUT-482913")},
        {Key::authorizedBy, QStringLiteral("Lic. Marisol Peña")},
        {Key::authorizationDate, QStringLiteral("15/07/2026")},
        {Key::claimDate, QStringLiteral("20/07/2026")},
        {Key::serviceDate, QStringLiteral("18/07/2026")},
        {Key::serviceTime, QStringLiteral("10:30")},
        {Key::meridiem, QStringLiteral("am")},
        {Key::fiscalReceiptNumber, QStringLiteral("B0100000522")},
        {Key::naf, QStringLiteral("NAF-77120")},
        {Key::processedBy, QStringLiteral("Lic. Ramón Almonte")},
        {Key::patientName, QStringLiteral("Rosa Elena Batista Ureña")},
        {Key::patientFirstName, QStringLiteral("Rosa Elena")},
        {Key::patientLastName, QStringLiteral("Batista Ureña")},
        {Key::patientCode, QStringLiteral("PAC-3321")},
        {Key::memberId, QStringLiteral("CARNET-190244")},
        {Key::identificationNumber, QStringLiteral("001-1234567-8")},
        {Key::identificationType, QStringLiteral("cedula")},
        {Key::socialSecurityNumber, QStringLiteral("NSS-4455661")},
        {Key::birthDate, QStringLiteral("14/03/1985")},
        {Key::age, QStringLiteral("41")},
        {Key::sex, QStringLiteral("M")},
        {Key::phone, QStringLiteral("809-555-0101")},
        {Key::mobile, QStringLiteral("829-555-0202")},
        {Key::email, QStringLiteral("rosa.batista@example.com")},
        {Key::address, QStringLiteral("Calle El Sol #12, Los Prados")},
        {Key::city, QStringLiteral("Santo Domingo")},
        {Key::neighborhood, QStringLiteral("Los Prados")},
        {Key::employer, QStringLiteral("Ferretería El Martillo, S.R.L.")},
        {Key::employerPhone, QStringLiteral("809-555-0505")},
        {Key::policyNumber, QStringLiteral("POL-88421")},
        {Key::plan, QStringLiteral("PDSS")},
        {Key::regime, QStringLiteral("Contributivo")},
        {Key::memberRole, QStringLiteral("titular")},
        {Key::relationship, QStringLiteral("Cónyuge")},
        {Key::policyHolderName, QStringLiteral("Rosa Elena Batista Ureña")},
        {Key::policyHolderIdentification, QStringLiteral("001-1234567-8")},
        {Key::clinicalRecordNumber, QStringLiteral("EXP-2024-118")},
        {Key::providerName, QStringLiteral("Centro Médico Las Palmas")},
        {Key::providerCode, QStringLiteral("PSS-0042")},
        {Key::providerTaxId, QStringLiteral("1-30-12345-6")},
        {Key::doctorName, QStringLiteral("Dra. Carmen Lucía Féliz")},
        {Key::doctorCode, QStringLiteral("MED-778")},
        {Key::doctorIdentification, QStringLiteral("402-7654321-0")},
        {Key::doctorPhone, QStringLiteral("809-555-0303")},
        {Key::doctorMobile, QStringLiteral("849-555-0404")},
        {Key::doctorEmail, QStringLiteral("dra.feliz@example.com")},
        {Key::specialty, QStringLiteral("Ginecología")},
        {Key::centerType, QStringLiteral("clinica")},
        {Key::callingDoctorName, QStringLiteral("Dr. Héctor Manuel Castillo")},
        {Key::callingDoctorSpecialty, QStringLiteral("Cardiología")},
        {Key::specialistCallTime, QStringLiteral("09:45")},
        {Key::specialistArrivalTime, QStringLiteral("10:15")},
        {Key::payTo, QStringLiteral("medico")},
        {Key::payToName, QStringLiteral("Dra. Carmen Lucía Féliz")},
        {Key::payToCode, QStringLiteral("MED-778")},
        {Key::visitType, QStringLiteral("Consulta")},
        {Key::visitTypeOther, QString()},
        {Key::claimKind, QStringLiteral("medico")},
        {Key::conditionOrigin, QStringLiteral("Enfermedad general")},
        {Key::diagnosis, QStringLiteral("Hipertensión arterial primaria")},
        {Key::provisionalDiagnosis, QStringLiteral("Cefalea tensional")},
        {Key::diagnosisCode, QStringLiteral("I10")},
        {Key::procedure, QStringLiteral("Consulta de cardiología con electrocardiograma")},
        {Key::procedureCode, QStringLiteral("8902")},
        {Key::hospitalized, QStringLiteral("no")},
        {Key::admissionDate, QStringLiteral("15/07/2026")},
        {Key::dischargeDate, QStringLiteral("18/07/2026")},
        {Key::totalDays, QStringLiteral("3")},
        {Key::roomNumber, QStringLiteral("204-B")},
        {Key::roomRate, QStringLiteral("1,800.00")},
        {Key::surgeryDate, QStringLiteral("16/07/2026")},
        {Key::wardAdmission, QStringLiteral("Sí")},
        {Key::dischargeState, QStringLiteral("recuperado")},
        {Key::serviceShift, QStringLiteral("diurno")},
        {Key::observations, QStringLiteral("Paciente estable al egreso")},
        {Key::claimedAmount, QStringLiteral("3,250.00")},
        {Key::authorizedAmount, QStringLiteral("2,900.00")},
        {Key::patientAmount, QStringLiteral("350.00")},
        {Key::totalExpenses, QStringLiteral("3,600.00")},
        {Key::unitPrice, QStringLiteral("3,250.00")},
        {Key::countConsultations, QStringLiteral("12")},
        {Key::countAmbulatoryProcedures, QStringLiteral("4")},
        {Key::countHospitalizations, QStringLiteral("1")},
        {Key::countEmergencies, QStringLiteral("2")},
    };
    // The reference stays valid until static destruction at program exit. A caller that wants to
    // alter a value takes a copy, which QHash shares until the first write, so the table itself
    // stays as it is.
    return table;
}

// The position in the list is the row number: the first entry fills row 0, the second row 1. Keys
// such as unitPrice and claimedAmount also occur in values(), where they stand for the whole
// claim, while here they belong to one row.
const QList<InsurerFormRenderer::Values> &lineItems()
{
    // In each row claimed equals authorized plus patient amount, and total expenses equals claimed
    // plus patient amount: 1,350 + 150 = 1,500 and 1,500 + 150 = 1,650. Across both rows claimed
    // is 1,500 + 1,750 = 3,250, authorized 2,900, patient 350 and total 3,600, the figures in
    // values(). Changing an amount here means changing its sum there. The long descriptions give
    // line wrapping and font fitting something to work on.
    static const QList<InsurerFormRenderer::Values> rows{
        {
            {Key::description, QStringLiteral("Consulta ginecológica de seguimiento con evaluación del control prenatal y "
                                              "suplementos de hierro y ácido fólico")},
            {Key::code, QStringLiteral("89.01")},
            {Key::quantity, QStringLiteral("1")},
            {Key::unitPrice, QStringLiteral("1,500.00")},
            {Key::claimedAmount, QStringLiteral("1,500.00")},
            {Key::authorizedAmount, QStringLiteral("1,350.00")},
            {Key::patientAmount, QStringLiteral("150.00")},
            {Key::totalExpenses, QStringLiteral("1,650.00")},
            {Key::notCovered, QStringLiteral("0.00")},
        },
        {
            {Key::description,
             QStringLiteral("Sonografía transvaginal con doppler color para evaluación de flujo sanguíneo en el primer "
                            "trimestre del embarazo, medición de longitud cervical, revisión de latidos cardíacos "
                            "fetales y doppler de arterias uterinas con índice de pulsatilidad")},
            {Key::code, QStringLiteral("88.78")},
            {Key::quantity, QStringLiteral("1")},
            {Key::unitPrice, QStringLiteral("1,750.00")},
            {Key::claimedAmount, QStringLiteral("1,750.00")},
            {Key::authorizedAmount, QStringLiteral("1,550.00")},
            {Key::patientAmount, QStringLiteral("200.00")},
            {Key::totalExpenses, QStringLiteral("1,950.00")},
            {Key::notCovered, QStringLiteral("0.00")},
        },
    };
    // Just indices 0 and 1 exist. A template's lineItemRowCount() may be higher, so code that
    // walks the template's rows has to check this list's size before indexing.
    return rows;
}

} // namespace mivra::InsurerFormSampleFill
