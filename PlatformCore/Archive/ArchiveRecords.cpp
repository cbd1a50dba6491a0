/*
 * Turns the records of a practice archive into JSON objects and back, with an export and an import
 * function for each kind of record. An export builds its object through the put overloads, which
 * leave out absent optional values; the import wraps the value in a Reader and fetches the members
 * by the same names. Each pair must change together: a member read in its required form has to be
 * written even when it is empty, or the archive cannot be read back. The calls share no state, and
 * an import that meets a malformed member throws instead of returning a partial record.
 */
#include "Archive/ArchiveRecords.h"

#include "Archive/ArchiveJson.h"
#include "Domain/EnumKeyedJson.h"
#include "Rows/RecordingRecord.h"

namespace mivra::ArchiveRecords {

using ArchiveJson::put;
using ArchiveJson::Reader;

namespace {

// The argument must be a string literal, from which QStringLiteral builds the QString at compile
// time.
#define MEMBER(name) QStringLiteral(name)

// Keys go in as the enumeration's stored text, which readTextMap turns back with fromText. An
// empty map gives an empty object, not an absent member, as the import asks for the object in its
// required form.
template <StoredEnumeration E>
QJsonObject textMap(const QMap<E, QString> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(toText(it.key()), it.value());
    return object;
}

// A key that fromText does not know, or a value that is not a string, refuses the whole map, so no
// entry is dropped silently. `name` serves the error text only; the bad key or value is not put in
// it.
template <StoredEnumeration E>
QMap<E, QString> readTextMap(const QJsonObject &object, const QString &name)
{
    QMap<E, QString> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto key = fromText<E>(it.key());
        if (!key || !it.value().isString())
            throw DecodingError(QStringLiteral("malformed map ") + name);
        map.insert(*key, it.value().toString());
    }
    return map;
}

// Maps keyed by an invoice field: a flat array of key, value, key, value...
template <typename V, typename Encode>
QJsonArray flatPairs(const QMap<InsuranceInvoiceFieldKey, V> &map, Encode encode)
{
    QJsonArray array;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Key first, then its value, in the map's key order: two entries give four elements, with
        // the keys at 0 and 2. readFlatPairs relies on this alternation.
        array.append(toText(it.key()));
        array.append(encode(it.value()));
    }
    return array;
}

// The inverse of flatPairs. `decode` returns an empty optional for an element it does not accept,
// which refuses the whole list. A key that appears twice is no error: insert replaces, so the
// later value stands.
template <typename V, typename Decode>
QMap<InsuranceInvoiceFieldKey, V> readFlatPairs(const QJsonArray &array, const QString &name, Decode decode)
{
    // An odd count means a key without its value. Four elements run the loop at i = 0 and i = 2;
    // with three, i = 2 would look for a value at 3, past the end.
    if (array.size() % 2 != 0)
        throw DecodingError(QStringLiteral("odd pair list ") + name);
    QMap<InsuranceInvoiceFieldKey, V> map;
    for (qsizetype i = 0; i < array.size(); i += 2) {
        const auto key = fromText<InsuranceInvoiceFieldKey>(array.at(i).toString());
        const auto value = decode(array.at(i + 1));
        // toString gives an empty text for an element that is not a string, so the type is tested
        // on its own and not left to fromText.
        if (!array.at(i).isString() || !key || !value)
            throw DecodingError(QStringLiteral("malformed pair list ") + name);
        map.insert(*key, *value);
    }
    return map;
}

// Absent and malformed are kept apart: a missing or null member gives an empty optional, while
// text that is not Base64 throws through Reader::fail.
std::optional<QByteArray> readBase64(const Reader &reader, const QString &name)
{
    if (!reader.has(name))
        return std::nullopt;
    // With this option a stray character is an error; by default Qt skips such characters and
    // would return altered bytes without notice.
    const auto decoded = QByteArray::fromBase64Encoding(reader.text(name).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        reader.fail(name);
    return *decoded;
}

// Shared by exportTimeline and exportTemplate, so that both write milestones in one form.
QJsonArray milestones(const QList<CustomTimelineDetails::Milestone> &list)
{
    return CustomTimelineDetails::Milestone::toJson(list);
}

} // namespace

// The type of each field picks the put overload, so making a field optional in Patient also makes
// its member optional in the file, and importPatient must then read it with an optional form.
QJsonObject exportPatient(const Patient &p)
{
    QJsonObject o;
    put(o, MEMBER("id"), p.id);
    put(o, MEMBER("name"), p.name);
    put(o, MEMBER("createdAt"), p.createdAt);
    put(o, MEMBER("updatedAt"), p.updatedAt);
    put(o, MEMBER("contactIdentifier"), p.contactIdentifier);
    put(o, MEMBER("memberId"), p.memberId);
    put(o, MEMBER("birthDate"), p.birthDate);
    put(o, MEMBER("sex"), p.sex);
    put(o, MEMBER("identificationNumber"), p.identificationNumber);
    put(o, MEMBER("socialSecurityNumber"), p.socialSecurityNumber);
    put(o, MEMBER("phone"), p.phone);
    put(o, MEMBER("mobile"), p.mobile);
    put(o, MEMBER("email"), p.email);
    put(o, MEMBER("address"), p.address);
    put(o, MEMBER("neighborhood"), p.neighborhood);
    put(o, MEMBER("city"), p.city);
    QJsonObject defaults;
    for (auto it = p.insuranceDefaults.cbegin(); it != p.insuranceDefaults.cend(); ++it)
        defaults.insert(it.key(), it.value());
    // Written even when there are no defaults: importPatient reads the object in its required form
    // and would throw without it.
    put(o, MEMBER("insuranceDefaults"), QJsonValue(defaults));
    return o;
}

// The id, the name, both timestamps and insuranceDefaults are required; the other members may be
// missing or null and then stay empty in the patient.
Patient importPatient(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("patient"));
    Patient p;
    p.id = r.uuid(MEMBER("id"));
    p.name = r.text(MEMBER("name"));
    p.createdAt = r.date(MEMBER("createdAt"));
    p.updatedAt = r.date(MEMBER("updatedAt"));
    p.contactIdentifier = r.optionalText(MEMBER("contactIdentifier"));
    p.memberId = r.optionalText(MEMBER("memberId"));
    p.birthDate = r.optionalDate(MEMBER("birthDate"));
    p.sex = r.optionalText(MEMBER("sex"));
    p.identificationNumber = r.optionalText(MEMBER("identificationNumber"));
    p.socialSecurityNumber = r.optionalText(MEMBER("socialSecurityNumber"));
    p.phone = r.optionalText(MEMBER("phone"));
    p.mobile = r.optionalText(MEMBER("mobile"));
    p.email = r.optionalText(MEMBER("email"));
    p.address = r.optionalText(MEMBER("address"));
    p.neighborhood = r.optionalText(MEMBER("neighborhood"));
    p.city = r.optionalText(MEMBER("city"));
    const QJsonObject defaults = r.object(MEMBER("insuranceDefaults"));
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        // One default that is not a string fails the whole patient. The error is raised for
        // insuranceDefaults, not for the key inside it.
        if (!it.value().isString())
            r.fail(MEMBER("insuranceDefaults"));
        p.insuranceDefaults.insert(it.key(), it.value().toString());
    }
    return p;
}

// The notes go out twice: as the rich form, from which importVisit rebuilds them, and as plain
// text, which it does not keep.
QJsonObject exportVisit(const Visit &v)
{
    QJsonObject o;
    put(o, MEMBER("id"), v.id);
    put(o, MEMBER("patientId"), v.patientId);
    put(o, MEMBER("date"), v.date);
    put(o, MEMBER("richNotesJSON"), v.richNotes.toStoredText());
    put(o, MEMBER("plainTextNotes"), v.plainNotes());
    put(o, MEMBER("createdAt"), v.createdAt);
    put(o, MEMBER("updatedAt"), v.updatedAt);
    put(o, MEMBER("visitType"), v.visitType);
    put(o, MEMBER("insurer"), v.insurer);
    return o;
}

Visit importVisit(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("visit"));
    Visit v;
    v.id = r.uuid(MEMBER("id"));
    v.patientId = r.uuid(MEMBER("patientId"));
    v.date = r.date(MEMBER("date"));
    v.richNotes = RichText::fromStoredText(r.text(MEMBER("richNotesJSON")));
    // Called for its check alone: a missing member or one that is not text throws. The value is
    // dropped because the notes come from richNotesJSON, so a change to the plain text in an
    // archive does not reach the visit.
    r.text(MEMBER("plainTextNotes"));
    v.createdAt = r.date(MEMBER("createdAt"));
    v.updatedAt = r.date(MEMBER("updatedAt"));
    v.visitType = r.enumeration<VisitType>(MEMBER("visitType"));
    // Optional covers absence only: a member that is present with an unknown insurer still throws,
    // since optionalEnumeration hands it on to enumeration.
    v.insurer = r.optionalEnumeration<Insurer>(MEMBER("insurer"));
    return v;
}

// Carries visitId but no patientId, so the patient can be known only through the visit. The notes
// are written in the same two forms as in exportVisit.
QJsonObject exportRevision(const VisitRevision &v)
{
    QJsonObject o;
    put(o, MEMBER("id"), v.id);
    put(o, MEMBER("visitId"), v.visitId);
    put(o, MEMBER("date"), v.date);
    put(o, MEMBER("richNotesJSON"), v.richNotes.toStoredText());
    put(o, MEMBER("plainTextNotes"), v.plainText());
    put(o, MEMBER("createdAt"), v.createdAt);
    put(o, MEMBER("changeType"), v.changeType);
    return o;
}

VisitRevision importRevision(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("revision"));
    VisitRevision v;
    v.id = r.uuid(MEMBER("id"));
    v.visitId = r.uuid(MEMBER("visitId"));
    v.date = r.date(MEMBER("date"));
    v.richNotes = RichText::fromStoredText(r.text(MEMBER("richNotesJSON")));
    // Checked and dropped, as in importVisit.
    r.text(MEMBER("plainTextNotes"));
    v.createdAt = r.date(MEMBER("createdAt"));
    v.changeType = r.enumeration<VisitRevision::ChangeType>(MEMBER("changeType"));
    return v;
}

// filename is the name held in the attachment record, exportFilename the one the caller passes for
// the archive. Both are written, as neither can be worked out from the other here.
QJsonObject exportAttachment(const VisitAttachment &a, const QString &exportFilename)
{
    QJsonObject o;
    put(o, MEMBER("id"), a.id);
    put(o, MEMBER("visitId"), a.visitId);
    put(o, MEMBER("patientId"), a.patientId);
    put(o, MEMBER("filename"), a.filename);
    put(o, MEMBER("exportFilename"), exportFilename);
    put(o, MEMBER("fileSize"), a.fileSize);
    put(o, MEMBER("contentType"), a.contentType);
    put(o, MEMBER("createdAt"), a.createdAt);
    put(o, MEMBER("isInternal"), a.isInternal);
    put(o, MEMBER("kind"), a.kind);
    return o;
}

ExportAttachment importAttachment(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("attachment"));
    ExportAttachment out;
    // A reference into `out`, so that filling `a` fills the result; with a copy the returned
    // attachment would stay at its defaults.
    VisitAttachment &a = out.attachment;
    a.id = r.uuid(MEMBER("id"));
    a.visitId = r.uuid(MEMBER("visitId"));
    a.patientId = r.uuid(MEMBER("patientId"));
    a.filename = r.text(MEMBER("filename"));
    out.exportFilename = r.text(MEMBER("exportFilename"));
    a.fileSize = r.integer(MEMBER("fileSize"));
    a.contentType = r.text(MEMBER("contentType"));
    a.createdAt = r.date(MEMBER("createdAt"));
    a.isInternal = r.boolean(MEMBER("isInternal"));
    a.kind = r.enumeration<VisitAttachmentKind>(MEMBER("kind"));
    return out;
}

// storagePath is not written, though it decides below how the size goes out, and importRecording
// does not set it. The optional audio name has its own rule, tied to audioState.
QJsonObject exportRecording(const Recording &rec, ExportRecordingAudioState audioState,
                            const std::optional<QString> &exportFilename)
{
    QJsonObject o;
    put(o, MEMBER("id"), rec.id);
    put(o, MEMBER("patientId"), rec.patientId);
    put(o, MEMBER("targetType"), rec.targetType);
    put(o, MEMBER("targetId"), rec.targetId);
    put(o, MEMBER("capturedOnPlatform"), rec.capturedOnPlatform);
    put(o, MEMBER("status"), rec.status);
    put(o, MEMBER("startedAt"), rec.startedAt);
    put(o, MEMBER("endedAt"), rec.endedAt);
    // For any other audio state a name passed in is ignored. With included audio but an empty
    // exportFilename, put still leaves the member out.
    if (audioState == ExportRecordingAudioState::included)
        put(o, MEMBER("exportFilename"), exportFilename);
    put(o, MEMBER("audioState"), audioState);
    // A negative count marks audio left out of an earlier archive: without stored audio it
    // travels as its complement, with stored audio it reads as 0.
    const qint64 size = rec.storagePath ? std::max<qint64>(rec.fileSizeBytes, 0)
                                        : (rec.fileSizeBytes < 0 ? -rec.fileSizeBytes - 1 : rec.fileSizeBytes);
    // Without stored audio, -1001 goes out as 1000 and -1 as 0, while 1000 stays 1000; with stored
    // audio, -1001 goes out as 0. The extra one in the complement lets even a size of 0 carry the
    // mark, as -1.
    put(o, MEMBER("fileSizeBytes"), size);
    if (rec.transcriptContent) {
        put(o, MEMBER("transcriptContentJSON"), rec.transcriptContent->toStoredText());
        // The rich-text form drops the audio times; the segments keep them, as the database does.
        put(o, MEMBER("transcriptSegmentsJSON"), RecordingRecord::encodeTimedTranscript(*rec.transcriptContent));
    }
    // Written as empty text when there is no transcript, because importRecording reads this member
    // in its required form even then.
    put(o, MEMBER("transcriptPlainText"), rec.transcriptContent ? rec.transcriptContent->plainText() : QString());
    put(o, MEMBER("transcriptLanguage"), rec.transcriptLanguage);
    put(o, MEMBER("retentionOverride"), rec.retentionOverride);
    put(o, MEMBER("createdAt"), rec.createdAt);
    put(o, MEMBER("updatedAt"), rec.updatedAt);
    return o;
}

ExportRecording importRecording(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("recording"));
    ExportRecording out;
    Recording &rec = out.recording;
    rec.id = r.uuid(MEMBER("id"));
    rec.patientId = r.optionalUuid(MEMBER("patientId"));
    rec.targetType = r.optionalEnumeration<TargetType>(MEMBER("targetType"));
    rec.targetId = r.optionalUuid(MEMBER("targetId"));
    rec.capturedOnPlatform = r.enumeration<RecordingCapturePlatform>(MEMBER("capturedOnPlatform"));
    rec.status = r.enumeration<RecordingStatus>(MEMBER("status"));
    rec.startedAt = r.date(MEMBER("startedAt"));
    rec.endedAt = r.optionalDate(MEMBER("endedAt"));
    out.exportFilename = r.optionalText(MEMBER("exportFilename"));
    // Required, while exportFilename is optional, since the export writes the name for included
    // audio only.
    out.audioState = r.enumeration<ExportRecordingAudioState>(MEMBER("audioState"));
    // Comes back as written: the negative mark for audio left out is not rebuilt here, and
    // audioState is what tells the caller whether the audio was included.
    rec.fileSizeBytes = r.integer(MEMBER("fileSizeBytes"));
    // Archives made before the segments were written carry the rich-text form only.
    const auto segments = r.optionalText(MEMBER("transcriptSegmentsJSON"));
    // The segments win when decodeTimedRuns accepts them, as they keep the audio times. Segments
    // that are absent or do not decode fall back to the rich text, and with neither member the
    // transcript stays unset without an error.
    if (segments && RecordingRecord::decodeTimedRuns(*segments))
        rec.transcriptContent = RecordingRecord::decodeTimedTranscript(*segments);
    else if (const auto transcript = r.optionalText(MEMBER("transcriptContentJSON")))
        rec.transcriptContent = RichText::fromStoredText(*transcript);
    // Checked for presence and type, then dropped: the transcript is built from the members above.
    r.text(MEMBER("transcriptPlainText"));
    rec.transcriptLanguage = r.optionalText(MEMBER("transcriptLanguage"));
    rec.retentionOverride = r.optionalEnumeration<RetentionPolicy>(MEMBER("retentionOverride"));
    rec.createdAt = r.date(MEMBER("createdAt"));
    rec.updatedAt = r.date(MEMBER("updatedAt"));
    return out;
}

QJsonObject exportTimeline(const ClinicalTimeline &t)
{
    QJsonObject o;
    put(o, MEMBER("id"), t.id);
    put(o, MEMBER("patientId"), t.patientId);
    put(o, MEMBER("type"), t.type);
    put(o, MEMBER("referenceDate"), t.referenceDate);
    put(o, MEMBER("targetDate"), t.targetDate);
    put(o, MEMBER("completedAt"), t.completedAt);
    put(o, MEMBER("createdAt"), t.createdAt);
    put(o, MEMBER("updatedAt"), t.updatedAt);
    put(o, MEMBER("note"), t.note);
    put(o, MEMBER("customMode"), t.customMode);
    // An empty list is written as an empty array, since importTimeline requires the array even for
    // a timeline without milestones.
    put(o, MEMBER("customMilestones"), QJsonValue(milestones(t.customMilestones)));
    // Tested here because the rule must first become an object through toJson; the generic put for
    // optionals has no overload for the rule itself.
    if (t.customRecurrenceRule)
        put(o, MEMBER("customRecurrenceRule"), QJsonValue(t.customRecurrenceRule->toJson()));
    put(o, MEMBER("reminderCategory"), t.reminderCategory);
    return o;
}

ClinicalTimeline importTimeline(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("timeline"));
    ClinicalTimeline t;
    t.id = r.uuid(MEMBER("id"));
    t.patientId = r.uuid(MEMBER("patientId"));
    // Kept as plain text, so the value is not checked against a list of known types here, unlike
    // customMode below, where an unknown case throws.
    t.type = r.text(MEMBER("type"));
    t.referenceDate = r.date(MEMBER("referenceDate"));
    t.targetDate = r.optionalDate(MEMBER("targetDate"));
    t.completedAt = r.optionalDate(MEMBER("completedAt"));
    t.createdAt = r.date(MEMBER("createdAt"));
    t.updatedAt = r.date(MEMBER("updatedAt"));
    t.note = r.optionalText(MEMBER("note"));
    t.customMode = r.optionalEnumeration<CustomTimelineDetails::Mode>(MEMBER("customMode"));
    t.customMilestones = CustomTimelineDetails::Milestone::listFromJson(r.array(MEMBER("customMilestones")));
    // Reader::object is the required form and would throw for a timeline without a rule, so has
    // guards it. A null member counts as no rule too.
    if (r.has(MEMBER("customRecurrenceRule")))
        t.customRecurrenceRule =
            CustomTimelineDetails::RecurrenceRule::fromJson(r.object(MEMBER("customRecurrenceRule")));
    t.reminderCategory = r.optionalEnumeration<ReminderCategory>(MEMBER("reminderCategory"));
    return t;
}

// The text members are written even when empty, because importProviderProfile requires them; only
// the two images may be absent from the object.
QJsonObject exportProviderProfile(const ProviderProfile &p)
{
    QJsonObject o;
    put(o, MEMBER("id"), p.id);
    put(o, MEMBER("doctorName"), p.doctorName);
    put(o, MEMBER("specialty"), p.specialty);
    put(o, MEMBER("identificationNumber"), p.identificationNumber);
    put(o, MEMBER("taxRegistryId"), p.taxRegistryId);
    put(o, MEMBER("medicalLicenseNumber"), p.medicalLicenseNumber);
    put(o, MEMBER("healthProviderName"), p.healthProviderName);
    put(o, MEMBER("clinicPhone"), p.clinicPhone);
    put(o, MEMBER("fiscalReceiptNumber"), p.fiscalReceiptNumber);
    put(o, MEMBER("fiscalReceiptSequence"), p.fiscalReceiptSequence);
    // JSON has no binary type, so the images travel as Base64 text, a third larger than the bytes:
    // 30000 bytes become 40000 characters. readBase64 turns them back.
    if (p.signatureImageData)
        put(o, MEMBER("signatureImageData"), QString::fromLatin1(p.signatureImageData->toBase64()));
    if (p.stampImageData)
        put(o, MEMBER("stampImageData"), QString::fromLatin1(p.stampImageData->toBase64()));
    put(o, MEMBER("insurerProviderCodes"), QJsonValue(textMap(p.insurerProviderCodes)));
    put(o, MEMBER("insurerDoctorCodes"), QJsonValue(textMap(p.insurerDoctorCodes)));
    QJsonArray accepted;
    // An array and not a map, so the order of the list survives the round trip.
    for (Insurer insurer : p.acceptedInsurers)
        accepted.append(toText(insurer));
    put(o, MEMBER("acceptedInsurers"), QJsonValue(accepted));
    // The prices are text in the profile and stay text here: they are not parsed or rounded, and
    // put's check for finite numbers does not apply to them.
    put(o, MEMBER("visitTypePrices"), QJsonValue(textMap(p.visitTypePrices)));
    put(o, MEMBER("updatedAt"), p.updatedAt);
    return o;
}

ProviderProfile importProviderProfile(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("profile"));
    ProviderProfile p;
    p.id = r.uuid(MEMBER("id"));
    p.doctorName = r.text(MEMBER("doctorName"));
    p.specialty = r.text(MEMBER("specialty"));
    p.identificationNumber = r.text(MEMBER("identificationNumber"));
    p.taxRegistryId = r.text(MEMBER("taxRegistryId"));
    p.medicalLicenseNumber = r.text(MEMBER("medicalLicenseNumber"));
    p.healthProviderName = r.text(MEMBER("healthProviderName"));
    p.clinicPhone = r.text(MEMBER("clinicPhone"));
    p.fiscalReceiptNumber = r.text(MEMBER("fiscalReceiptNumber"));
    p.fiscalReceiptSequence = r.integer(MEMBER("fiscalReceiptSequence"));
    p.signatureImageData = readBase64(r, MEMBER("signatureImageData"));
    p.stampImageData = readBase64(r, MEMBER("stampImageData"));
    // The name is given twice: first to find the object, then for readTextMap to use in its own
    // error, as that function sees the object without the Reader.
    p.insurerProviderCodes = readTextMap<Insurer>(r.object(MEMBER("insurerProviderCodes")), MEMBER("insurerProviderCodes"));
    p.insurerDoctorCodes = readTextMap<Insurer>(r.object(MEMBER("insurerDoctorCodes")), MEMBER("insurerDoctorCodes"));
    for (const QJsonValue &insurer : r.array(MEMBER("acceptedInsurers"))) {
        const auto value = fromText<Insurer>(insurer.toString());
        // An unknown insurer fails the whole profile instead of being skipped, so the list cannot
        // come back shorter than it was written. Repeated insurers are kept, as append does not
        // look for duplicates.
        if (!insurer.isString() || !value)
            r.fail(MEMBER("acceptedInsurers"));
        p.acceptedInsurers.append(*value);
    }
    p.visitTypePrices = readTextMap<VisitType>(r.object(MEMBER("visitTypePrices")), MEMBER("visitTypePrices"));
    p.updatedAt = r.date(MEMBER("updatedAt"));
    return p;
}

// Writes the same shapes as exportTimeline, but under names without the custom prefix. The two
// sets of names are separate, so a rename in one does not carry over to the other.
QJsonObject exportTemplate(const CustomTimelineTemplate &t)
{
    QJsonObject o;
    put(o, MEMBER("id"), t.id);
    put(o, MEMBER("name"), t.name);
    put(o, MEMBER("mode"), t.mode);
    put(o, MEMBER("milestones"), QJsonValue(milestones(t.milestones)));
    if (t.recurrenceRule)
        put(o, MEMBER("recurrenceRule"), QJsonValue(t.recurrenceRule->toJson()));
    put(o, MEMBER("createdAt"), t.createdAt);
    put(o, MEMBER("updatedAt"), t.updatedAt);
    return o;
}

CustomTimelineTemplate importTemplate(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("template"));
    CustomTimelineTemplate t;
    t.id = r.uuid(MEMBER("id"));
    t.name = r.text(MEMBER("name"));
    // Required here, whereas a timeline's customMode may be absent.
    t.mode = r.enumeration<CustomTimelineDetails::Mode>(MEMBER("mode"));
    t.milestones = CustomTimelineDetails::Milestone::listFromJson(r.array(MEMBER("milestones")));
    // A missing or null rule leaves the template without one; a rule of the wrong type throws in
    // Reader::object.
    if (r.has(MEMBER("recurrenceRule")))
        t.recurrenceRule = CustomTimelineDetails::RecurrenceRule::fromJson(r.object(MEMBER("recurrenceRule")));
    t.createdAt = r.date(MEMBER("createdAt"));
    t.updatedAt = r.date(MEMBER("updatedAt"));
    return t;
}

QJsonObject exportClaimReport(const ClaimReport &c)
{
    QJsonObject o;
    put(o, MEMBER("id"), c.id);
    put(o, MEMBER("insurer"), c.insurer);
    put(o, MEMBER("periodStart"), c.periodStart);
    put(o, MEMBER("status"), c.status);
    // The cast picks the qint64 overload of put. Another integer type would convert equally well
    // to qint64, double or bool, and the call would be ambiguous.
    put(o, MEMBER("claimCount"), qint64(c.claimCount));
    // put throws for an infinite amount or one that is not a number, so such a report stops the
    // export instead of being written with a damaged figure.
    put(o, MEMBER("amountClaimed"), c.amountClaimed);
    put(o, MEMBER("amountPaid"), c.amountPaid);
    put(o, MEMBER("reconciliationNote"), c.reconciliationNote);
    put(o, MEMBER("dueDate"), c.dueDate);
    put(o, MEMBER("dueDateRule"), c.dueDateRule);
    put(o, MEMBER("sentAt"), c.sentAt);
    put(o, MEMBER("updatedAt"), c.updatedAt);
    return o;
}

ClaimReport importClaimReport(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("claim report"));
    ClaimReport c;
    c.id = r.uuid(MEMBER("id"));
    // Plain text here, not the Insurer enumeration that visits use, so an insurer name the
    // enumeration does not know is accepted.
    c.insurer = r.text(MEMBER("insurer"));
    c.periodStart = r.date(MEMBER("periodStart"));
    c.status = r.enumeration<ClaimReportStatus>(MEMBER("status"));
    c.claimCount = r.integer(MEMBER("claimCount"));
    c.amountClaimed = r.number(MEMBER("amountClaimed"));
    // Absent stays apart from zero: a report without this member has no paid amount, while 0 is a
    // paid amount of nothing.
    c.amountPaid = r.optionalNumber(MEMBER("amountPaid"));
    c.reconciliationNote = r.optionalText(MEMBER("reconciliationNote"));
    c.dueDate = r.optionalDate(MEMBER("dueDate"));
    c.dueDateRule = r.optionalText(MEMBER("dueDateRule"));
    c.sentAt = r.date(MEMBER("sentAt"));
    c.updatedAt = r.date(MEMBER("updatedAt"));
    return c;
}

// Holds the insurer twice: insurer is text, and insurerId is the enumeration case. They are
// written independently and either may be absent.
QJsonObject exportInvoice(const InsuranceInvoice &i, const QString &exportFilename)
{
    QJsonObject o;
    put(o, MEMBER("id"), i.id);
    put(o, MEMBER("filename"), i.filename);
    put(o, MEMBER("exportFilename"), exportFilename);
    put(o, MEMBER("contentType"), i.contentType);
    put(o, MEMBER("attachedAt"), i.attachedAt);
    put(o, MEMBER("status"), i.status);
    put(o, MEMBER("submissionStatus"), i.submissionStatus);
    put(o, MEMBER("claimReportId"), i.claimReportId);
    put(o, MEMBER("reviewAuthorizedAt"), i.reviewAuthorizedAt);
    put(o, MEMBER("linkedPatientId"), i.linkedPatientId);
    put(o, MEMBER("linkedVisitId"), i.linkedVisitId);
    put(o, MEMBER("insurer"), i.insurer);
    put(o, MEMBER("insurerId"), i.insurerId);
    put(o, MEMBER("patientName"), i.patientName);
    put(o, MEMBER("memberId"), i.memberId);
    put(o, MEMBER("serviceDate"), i.serviceDate);
    put(o, MEMBER("amountClaimed"), i.amountClaimed);
    put(o, MEMBER("visitType"), i.visitType);
    put(o, MEMBER("rawOCRText"), i.rawOCRText);
    put(o, MEMBER("formDataJSON"), i.formDataJSON);
    // flatPairs wraps each double in a QJsonValue itself, past the check that put makes for a
    // single number, so the check is made here. It runs before the list is built, and one bad
    // value stops the whole invoice.
    for (double confidence : i.fieldConfidence) {
        if (!std::isfinite(confidence))
            throw DecodingError(QStringLiteral("a number that is not finite cannot be written: fieldConfidence"));
    }
    // Both field maps are written even when empty, as importInvoice requires the arrays.
    put(o, MEMBER("fieldConfidence"), QJsonValue(flatPairs(i.fieldConfidence, [](double v) { return QJsonValue(v); })));
    put(o, MEMBER("fieldProvenance"),
        QJsonValue(flatPairs(i.fieldProvenance, [](FieldProvenance v) { return QJsonValue(toText(v)); })));
    put(o, MEMBER("updatedAt"), i.updatedAt);
    return o;
}

ExportInsuranceInvoice importInvoice(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("invoice"));
    ExportInsuranceInvoice out;
    // Fills the invoice inside `out` directly; exportFilename belongs to the wrapper, as it is the
    // archive's name for the file and not part of the invoice.
    InsuranceInvoice &i = out.invoice;
    i.id = r.uuid(MEMBER("id"));
    i.filename = r.text(MEMBER("filename"));
    out.exportFilename = r.text(MEMBER("exportFilename"));
    i.contentType = r.text(MEMBER("contentType"));
    i.attachedAt = r.date(MEMBER("attachedAt"));
    i.status = r.enumeration<InsuranceInvoiceStatus>(MEMBER("status"));
    i.submissionStatus = r.optionalEnumeration<InsuranceClaimSubmissionStatus>(MEMBER("submissionStatus"));
    i.claimReportId = r.optionalUuid(MEMBER("claimReportId"));
    i.reviewAuthorizedAt = r.optionalDate(MEMBER("reviewAuthorizedAt"));
    i.linkedPatientId = r.optionalUuid(MEMBER("linkedPatientId"));
    i.linkedVisitId = r.optionalUuid(MEMBER("linkedVisitId"));
    i.insurer = r.optionalText(MEMBER("insurer"));
    // An unknown case throws, while any text passes for insurer above. The two are not compared
    // with each other.
    i.insurerId = r.optionalEnumeration<Insurer>(MEMBER("insurerId"));
    i.patientName = r.optionalText(MEMBER("patientName"));
    i.memberId = r.optionalText(MEMBER("memberId"));
    i.serviceDate = r.optionalDate(MEMBER("serviceDate"));
    i.amountClaimed = r.optionalNumber(MEMBER("amountClaimed"));
    i.visitType = r.optionalEnumeration<VisitType>(MEMBER("visitType"));
    i.rawOCRText = r.optionalText(MEMBER("rawOCRText"));
    // Carried as text and not parsed here, so JSON that is malformed inside it does not fail the
    // import.
    i.formDataJSON = r.optionalText(MEMBER("formDataJSON"));
    i.fieldConfidence = readFlatPairs<double>(r.array(MEMBER("fieldConfidence")), MEMBER("fieldConfidence"),
                                              [](const QJsonValue &v) {
                                                  // A number written as text, such as "0.9", is not
                                                  // converted: it gives an empty optional and
                                                  // readFlatPairs refuses the list. Whole numbers
                                                  // pass, as isDouble holds for them too.
                                                  return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
                                              });
    i.fieldProvenance = readFlatPairs<FieldProvenance>(r.array(MEMBER("fieldProvenance")), MEMBER("fieldProvenance"),
                                                       [](const QJsonValue &v) {
                                                           // A wrong type and an unknown case both end as an
                                                           // empty optional, so readFlatPairs throws the same
                                                           // error for either.
                                                           return v.isString() ? fromText<FieldProvenance>(v.toString())
                                                                               : std::nullopt;
                                                       });
    i.updatedAt = r.date(MEMBER("updatedAt"));
    return out;
}

// The status and the times of completion, dismissal, snoozing and notice are written as they
// stand; none is derived from another, so the import gets back the same combination.
QJsonObject exportActionItem(const ActionItem &a)
{
    QJsonObject o;
    put(o, MEMBER("id"), a.id);
    put(o, MEMBER("kind"), a.kind);
    put(o, MEMBER("status"), a.status);
    put(o, MEMBER("patientId"), a.patientId);
    put(o, MEMBER("visitId"), a.visitId);
    put(o, MEMBER("targetType"), a.targetType);
    put(o, MEMBER("targetId"), a.targetId);
    put(o, MEMBER("dueAt"), a.dueAt);
    put(o, MEMBER("snoozedUntil"), a.snoozedUntil);
    put(o, MEMBER("notifiedAt"), a.notifiedAt);
    put(o, MEMBER("completedAt"), a.completedAt);
    put(o, MEMBER("dismissedAt"), a.dismissedAt);
    put(o, MEMBER("createdAt"), a.createdAt);
    put(o, MEMBER("updatedAt"), a.updatedAt);
    return o;
}

// The patient, the visit and the target are each optional, and an id is checked only for its form:
// whether the record it names exists is not looked at here.
ActionItem importActionItem(const QJsonValue &value)
{
    const Reader r(value, QStringLiteral("action item"));
    ActionItem a;
    a.id = r.uuid(MEMBER("id"));
    a.kind = r.enumeration<ActionItemKind>(MEMBER("kind"));
    a.status = r.enumeration<ActionItemStatus>(MEMBER("status"));
    a.patientId = r.optionalUuid(MEMBER("patientId"));
    a.visitId = r.optionalUuid(MEMBER("visitId"));
    a.targetType = r.optionalEnumeration<TargetType>(MEMBER("targetType"));
    a.targetId = r.optionalUuid(MEMBER("targetId"));
    // The one time besides createdAt and updatedAt that must be present; an item without it
    // throws.
    a.dueAt = r.date(MEMBER("dueAt"));
    a.snoozedUntil = r.optionalDate(MEMBER("snoozedUntil"));
    a.notifiedAt = r.optionalDate(MEMBER("notifiedAt"));
    a.completedAt = r.optionalDate(MEMBER("completedAt"));
    a.dismissedAt = r.optionalDate(MEMBER("dismissedAt"));
    a.createdAt = r.date(MEMBER("createdAt"));
    a.updatedAt = r.date(MEMBER("updatedAt"));
    return a;
}

} // namespace mivra::ArchiveRecords

#undef MEMBER
