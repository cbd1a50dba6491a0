/*
 * Turns the stored recordings of one patient into a list with one row per calendar day. Two paths
 * bring in recordings: the repository's observation, started in the constructor, and the
 * background read that closeSessionDetail starts. Both end in group, which either refreshes the
 * rows in place or resets the list. What is being recorded or processed is set from outside,
 * remembered here and passed on to the detail of the opened day, which this model creates and
 * drops.
 */
#include "Recordings/RecordingsBrowserModel.h"

#include "Infrastructure/DateFormatting.h"
#include "Repositories/RecordingRepository.h"

#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <QFutureWatcher>

namespace mivra {

RecordingsBrowserModel::RecordingsBrowserModel(RecordingSessionDetailModel::Services services, const QUuid &patientId,
                                               const QString &patientName, QObject *parent)
    : QAbstractListModel(parent)
    , m_services(std::move(services))
    , m_patientId(patientId)
    , m_patientName(patientName)
{
    // data() calls the clock for both chip roles without a check, and calling an empty
    // std::function throws.
    if (!m_services.clock)
        m_services.clock = systemClock();
    // Without a repository nothing is observed, and isLoading stays true until something else
    // calls group.
    if (m_services.recordings)
        m_observation = m_services.recordings->observeByPatientId(
            m_patientId, [this](QList<Recording> recordings) { group(recordings); }, this);
}

void RecordingsBrowserModel::group(const QList<Recording> &recordings)
{
    QList<RecordingDaySession> days = RecordingDaySession::groupByDay(recordings, m_services.calendar);
    // The same days (a status or a transcript changed): the rows stay and show the change, so a
    // row being clicked is not rebuilt under the pointer. Other days: the list is built anew.
    if (!m_days.isEmpty() && days == m_days) {
        // Stored before dataChanged goes out, because views answer that signal by reading the rows
        // again.
        m_days = std::move(days);
        Q_EMIT dataChanged(index(0), index(int(m_days.size()) - 1));
    } else {
        // The first list lands here too: with no old rows there is no range for dataChanged to
        // name.
        beginResetModel();
        m_days = std::move(days);
        endResetModel();
    }
    Q_EMIT rowsChanged();
    // The first list ends the loading state, even when it is empty.
    if (m_isLoading) {
        m_isLoading = false;
        Q_EMIT isLoadingChanged();
    }
}

int RecordingsBrowserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_days.size());
}

QVariant RecordingsBrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_days.size())
        return {};
    const RecordingDaySession &day = m_days.at(index.row());
    switch (role) {
    case TitleRole:
        return DateFormatting::mediumDate(day.day, QLocale(), m_services.calendar.timeZone());
    case SubtitleRole:
        return day.subtitle(QLocale(), m_services.calendar.timeZone());
    case ChipTitleRole:
        // Worked out at each read from the current time, since a pending recording turns into an
        // expired one merely by growing older.
        return statusChipTitle(day.statusChip(m_services.clock()));
    case ChipColorRole:
        return statusChipColor(day.statusChip(m_services.clock()));
    case DayRole:
        return day.day;
    }
    return {};
}

QHash<int, QByteArray> RecordingsBrowserModel::roleNames() const
{
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {ChipTitleRole, "chipTitle"},
            {ChipColorRole, "chipColor"}, {DayRole, "day"}};
}

void RecordingsBrowserModel::setRecordingPatientId(const QUuid &patientId)
{
    // A null id means that nobody is being recorded, so it never matches.
    const bool recording = !patientId.isNull() && patientId == m_patientId;
    if (m_detail)
        m_detail->setLiveNow(recording);
    if (recording == m_isRecordingThisPatient)
        return;
    m_isRecordingThisPatient = recording;
    Q_EMIT isRecordingThisPatientChanged();
}

void RecordingsBrowserModel::setProcessingRecordingId(std::optional<QUuid> id)
{
    m_processing = id;
    if (m_detail)
        m_detail->setProcessingRecordingId(id);
}

void RecordingsBrowserModel::openDay(int row)
{
    if (row < 0 || row >= m_days.size())
        return;
    if (m_detail)
        m_detail->deleteLater();
    m_detail = new RecordingSessionDetailModel(m_services, m_patientId, m_days.at(row), m_isRecordingThisPatient, this);
    // The id may have been set before this detail existed, and the constructor takes only the live
    // flag.
    m_detail->setProcessingRecordingId(m_processing);
    connect(m_detail, &RecordingSessionDetailModel::backRequested, this, &RecordingsBrowserModel::closeSessionDetail);
    Q_EMIT detailChanged();
}

void RecordingsBrowserModel::closeSessionDetail()
{
    if (m_detail) {
        // Not a plain delete: backRequested comes from the detail itself, whose code is still
        // running when this slot is called.
        m_detail->deleteLater();
        // The QPointer would clear itself only at the later deletion, but detail() must be null
        // when detailChanged is heard.
        m_detail = nullptr;
        Q_EMIT detailChanged();
    }
    if (!m_services.recordings)
        return;
    // A failed read keeps the rows the list shows: an empty list would tell the doctor the
    // patient has no recordings.
    const quint64 generation = ++m_reloadGeneration;
    auto *watcher = new QFutureWatcher<std::optional<QList<Recording>>>(this);
    // Connected before setFuture, so a read that ends at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const std::optional<QList<Recording>> result = watcher->result();
        // Two quick calls start reads 1 and 2; if read 1 ends last, 1 no longer equals the counter
        // and its older list is dropped.
        if (generation == m_reloadGeneration && result)
            group(*result);
    });
    // The worker gets its own copies of the repository handle and the id and touches no member of
    // the model.
    watcher->setFuture(QtConcurrent::run([recordings = m_services.recordings, id = m_patientId]()
                                             -> std::optional<QList<Recording>> {
        try {
            return recordings->fetchByPatientId(id);
        } catch (...) {
            // An exception left in the future would be thrown again by result() on the GUI thread.
            return std::nullopt;
        }
    }));
}

} // namespace mivra
