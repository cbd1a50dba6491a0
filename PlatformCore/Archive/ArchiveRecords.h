#pragma once

#include "Domain/ActionItem.h"
#include "Domain/ClaimReport.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/CustomTimelineTemplate.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/Patient.h"
#include "Domain/ProviderProfile.h"
#include "Domain/Recording.h"
#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"
#include "Domain/VisitRevision.h"

#include <QJsonArray>
#include <QJsonObject>

namespace mivra {

// Whether a recording's audio travels in the archive.
enum class ExportRecordingAudioState { included, leftOutByChoice, notAvailable, missing };

template <>
struct StoredCases<ExportRecordingAudioState> {
    static constexpr StoredCase<ExportRecordingAudioState> cases[] = {
        {ExportRecordingAudioState::included, u"included"},
        {ExportRecordingAudioState::leftOutByChoice, u"leftOutByChoice"},
        {ExportRecordingAudioState::notAvailable, u"notAvailable"},
        {ExportRecordingAudioState::missing, u"missing"},
    };
};

// A file record read back with the name of its copy inside the archive.
struct ExportAttachment {
    VisitAttachment attachment; // storagePath empty
    QString exportFilename;
};

struct ExportRecording {
    Recording recording; // deviceId, storagePath and retryCount empty
    std::optional<QString> exportFilename;
    ExportRecordingAudioState audioState = ExportRecordingAudioState::notAvailable;
};

struct ExportInsuranceInvoice {
    InsuranceInvoice invoice; // fileSize and storagePath empty
    QString exportFilename;
};

// The JSON records of a practice archive: each domain record written as its archive object and
// read back. Identifiers are the source's; the import replaces them. Decoders throw
// DecodingError (a whole file fails on its first bad record).
namespace ArchiveRecords {

QJsonObject exportPatient(const Patient &patient);
// visitCount 0 and the visit summary absent: the import recomputes them.
Patient importPatient(const QJsonValue &value);

QJsonObject exportVisit(const Visit &visit);
Visit importVisit(const QJsonValue &value);

QJsonObject exportRevision(const VisitRevision &revision);
VisitRevision importRevision(const QJsonValue &value);

QJsonObject exportAttachment(const VisitAttachment &attachment, const QString &exportFilename);
ExportAttachment importAttachment(const QJsonValue &value);

// The recording's audio state and, when included, the name of its copy; fileSizeBytes as the
// archive carries it (a negative marker of earlier left-out audio survives as its complement).
QJsonObject exportRecording(const Recording &recording, ExportRecordingAudioState audioState,
                            const std::optional<QString> &exportFilename);
ExportRecording importRecording(const QJsonValue &value);

QJsonObject exportTimeline(const ClinicalTimeline &timeline);
ClinicalTimeline importTimeline(const QJsonValue &value);

QJsonObject exportProviderProfile(const ProviderProfile &profile);
ProviderProfile importProviderProfile(const QJsonValue &value);

QJsonObject exportTemplate(const CustomTimelineTemplate &item);
CustomTimelineTemplate importTemplate(const QJsonValue &value);

QJsonObject exportClaimReport(const ClaimReport &report);
ClaimReport importClaimReport(const QJsonValue &value);

QJsonObject exportInvoice(const InsuranceInvoice &invoice, const QString &exportFilename);
ExportInsuranceInvoice importInvoice(const QJsonValue &value);

QJsonObject exportActionItem(const ActionItem &item);
ActionItem importActionItem(const QJsonValue &value);

// A record file's array decoded all or nothing.
template <typename Decode>
auto importList(const QJsonValue &value, Decode decode)
{
    if (!value.isArray())
        throw DecodingError(QStringLiteral("expected an array"));
    QList<decltype(decode(QJsonValue()))> out;
    for (const QJsonValue &element : value.toArray())
        out.append(decode(element));
    return out;
}

} // namespace ArchiveRecords
} // namespace mivra
