/*
 * Presents one day's recordings as list rows and works out for each what to show while it has no
 * transcript. The constructor fixes the set of recording ids; after that the repository
 * observation feeds apply(), which replaces the rows but admits only those ids. bodyOf() combines
 * the stored status, the queue's current recording, the clock and this device's id into one state,
 * and textOf() words it. data() calls both on each read, so no derived state is stored.
 */
#include "Recordings/RecordingSessionDetailModel.h"

#include "Infrastructure/LocalizedStrings.h"
#include "Repositories/RecordingRepository.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include <algorithm>

namespace mivra {

RecordingSessionDetailModel::RecordingSessionDetailModel(Services services, const QUuid &patientId,
                                                         const RecordingDaySession &session, bool isLiveNow,
                                                         QObject *parent)
    : QAbstractListModel(parent)
    , m_services(std::move(services))
    , m_patientId(patientId)
    , m_day(session.day)
    , m_recordings(session.recordings)
    , m_isLiveNow(isLiveNow)
{
    // bodyOf() calls the clock without checking it, so an empty one is replaced here.
    if (!m_services.clock)
        m_services.clock = systemClock();
    // apply() filters by this set, so it is filled before the observation starts. Without a
    // repository the rows stay as the session gave them.
    for (const Recording &r : session.recordings)
        m_ids.insert(r.id);
    if (m_services.recordings)
        m_observation = m_services.recordings->observeByPatientId(
            m_patientId, [this](QList<Recording> all) { apply(all); }, this);
}

// A recording made later on the same day is left out because its id is not in the set, and a
// removed one disappears. A recording discarded while the day is open keeps its row, since the
// status is not tested here.
void RecordingSessionDetailModel::apply(const QList<Recording> &all)
{
    QList<Recording> kept;
    for (const Recording &r : all) {
        if (m_ids.contains(r.id))
            kept.append(r);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Recording &a, const Recording &b) { return a.startedAt < b.startedAt; });
    // Compared before m_recordings is overwritten, and signalled after the reset so that listeners
    // read the new rows. Going from 2 recordings to 1 emits countChanged(), and
    // showsSegmentHeaders() turns false.
    const bool countChanges = kept.size() != m_recordings.size();
    beginResetModel();
    m_recordings = kept;
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

int RecordingSessionDetailModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has a count of 0.
    return parent.isValid() ? 0 : int(m_recordings.size());
}

// The order of the tests is the precedence: a transcript wins over everything, then the queue's
// current recording, and only then status and deadline. For example, a failed recording within its
// window is failed or failedRetryable; past the window it skips that branch and ends as expired.
RecordingSessionDetailModel::Body RecordingSessionDetailModel::bodyOf(const Recording &r) const
{
    if (r.hasTranscript())
        return Body::transcript;
    if (m_processing && *m_processing == r.id)
        return Body::transcribing;
    const QDateTime now = m_services.clock();
    if (r.status == RecordingStatus::failed && !r.isPastAudioDeadline(now)) {
        // Only this device holds the audio a retry needs.
        if (r.deviceId == m_services.localDeviceId && r.storagePath)
            return Body::failedRetryable;
        // Captured elsewhere, or its audio is gone: nothing here will transcribe it.
        return Body::failed;
    }
    // Tested before the deadline, so a finished or discarded recording without a transcript does
    // not turn into expired as time passes.
    if (r.status == RecordingStatus::transcribed || r.status == RecordingStatus::discarded)
        return Body::noTranscriptSaved;
    if (r.isPastAudioDeadline(now))
        return Body::expired;
    // What remains is within its window and is neither failed, transcribed nor discarded.
    return Body::waiting;
}

QString RecordingSessionDetailModel::textOf(const Recording &r, Body body) const
{
    switch (body) {
    case Body::transcript:
        return r.transcriptPlainText();
    case Body::transcribing:
        return LocalizedStrings::transcribingAudio();
    // Both failures read the same; a view tells them apart through BodyRole.
    case Body::failedRetryable:
    case Body::failed:
        return LocalizedStrings::transcriptionFailed();
    case Body::noTranscriptSaved:
        //: Visit recording row: discarded without a transcript
        return QCoreApplication::translate("RecordingSessionDetail", "No transcript was saved for this recording.");
    case Body::expired:
        //: Visit recording row: expired before transcription
        return QCoreApplication::translate("RecordingSessionDetail",
                                           "No transcript \u2014 the audio expired before it was transcribed.");
    case Body::waiting:
        //: Visit recording row: queued for transcription
        return QCoreApplication::translate("RecordingSessionDetail", "Waiting to transcribe\u2026");
    }
    return {};
}

QVariant RecordingSessionDetailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_recordings.size())
        return {};
    const Recording &r = m_recordings.at(index.row());
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case HeaderTextRole:
        return LocalizedStrings::recordingSegmentHeader(index.row() + 1);
    case TimeTextRole:
        return QLocale().toString(r.startedAt.toTimeZone(m_services.calendar.timeZone()).time(), QLocale::ShortFormat);
    case PlatformSymbolRole:
        // Any platform other than macOS gets the phone symbol.
        return r.capturedOnPlatform == RecordingCapturePlatform::macOS ? QStringLiteral("laptopcomputer")
                                                                       : QStringLiteral("iphone");
    case BodyRole:
        // The enumerator's name goes out as a string, so renaming a Body value changes what the
        // views compare against.
        return QString::fromLatin1(QMetaEnum::fromType<Body>().valueToKey(int(bodyOf(r))));
    case TextRole:
        return textOf(r, bodyOf(r));
    case RecordingIdRole:
        return r.id.toString(QUuid::WithoutBraces);
    }
    return {};
}

QHash<int, QByteArray> RecordingSessionDetailModel::roleNames() const
{
    // Delegates use these names to reach the roles, so they have to change together with the
    // views.
    return {{NumberRole, "number"},         {HeaderTextRole, "headerText"}, {TimeTextRole, "timeText"},
            {PlatformSymbolRole, "platformSymbol"}, {BodyRole, "body"},       {TextRole, "text"},
            {RecordingIdRole, "recordingId"}};
}

QString RecordingSessionDetailModel::dayTitle() const
{
    // m_day is an instant, so its date depends on the zone: midnight at UTC+2 is 22:00 of the
    // previous day in UTC. The calendar here needs the zone by which the day was grouped.
    return QLocale().toString(m_day.toTimeZone(m_services.calendar.timeZone()).date(), QLocale::LongFormat);
}

QString RecordingSessionDetailModel::retryTitle()
{
    return LocalizedStrings::retryTranscription();
}

void RecordingSessionDetailModel::setLiveNow(bool live)
{
    if (m_isLiveNow == live)
        return;
    m_isLiveNow = live;
    Q_EMIT isLiveNowChanged();
}

void RecordingSessionDetailModel::setProcessingRecordingId(std::optional<QUuid> id)
{
    if (m_processing == id)
        return;
    // Two rows can change at once, the one that was being transcribed and the one that is now, so
    // the whole range is reported. An empty list is skipped because it has no first or last index.
    m_processing = id;
    if (!m_recordings.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_recordings.size()) - 1), {BodyRole, TextRole});
}

void RecordingSessionDetailModel::retry(int row)
{
    // The row number comes from the view and may be out of range, and the retry function may be
    // empty; either way nothing happens.
    if (row < 0 || row >= m_recordings.size() || !m_services.retry)
        return;
    // The id is passed on instead of the row, which may shift with the next update. The row itself
    // is not touched here; it changes when the store or the queue reports progress.
    m_services.retry(m_recordings.at(row).id);
}

} // namespace mivra
