/*
 * Serves a list of follow-ups to QML as rows. Only the timelines are stored; texts, flags and
 * numbers come from EpisodePresenter and a few formatting helpers when a role is read. The list is
 * replaced as a whole through setTimelines(), and passing time announces nothing, so values that
 * depend on the clock move on only when a view reads them again.
 */
#include "FollowUps/EpisodeListModel.h"

#include "Clinical/FollowUpReminderNote.h"
#include "FollowUps/CustomTimelineDraft.h"
#include "FollowUps/EpisodePresenter.h"

#include <QCoreApplication>

namespace mivra {

EpisodeListModel::EpisodeListModel(Clock clock, Calendar calendar, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(std::move(clock))
    , m_calendar(std::move(calendar))
{
}

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_timelines.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_timelines.size())
        return {};
    const ClinicalTimeline &timeline = m_timelines.at(index.row());
    // Read anew for each call, so two roles of one row may be worked out at slightly different
    // moments.
    const QDateTime now = nowFrom(m_clock);
    switch (role) {
    case TitleRole:
        return EpisodePresenter::title(timeline);
    case ProgressLabelRole:
        return EpisodePresenter::progressLabel(timeline, now);
    case HasProgressRole:
        // Tells a follow-up without progress apart from one at the start, since ProgressRole gives
        // 0.0 for both.
        return EpisodePresenter::progress(timeline, now).has_value();
    case ProgressRole:
        return EpisodePresenter::progress(timeline, now).value_or(0.0);
    case PercentTextRole: {
        const std::optional<double> progress = EpisodePresenter::progress(timeline, now);
        return progress ? EpisodePresenter::percentText(*progress) : QString();
    }
    case NoteRole:
        return FollowUpReminderNote::truncatedOrNil(timeline.note).value_or(QString());
    case NextTextRole: {
        const std::optional<QDateTime> next = EpisodePresenter::nextDate(timeline, now);
        if (!next)
            return QString();
        //: Next date for an active episode
        return QCoreApplication::translate("FollowUps", "Next · %1").arg(CustomTimelineText::mediumDate(*next, m_calendar));
    }
    case StoppedEarlyRole:
        return EpisodePresenter::stoppedEarly(timeline);
    case CompletedTextRole:
        return timeline.completedAt ? CustomTimelineText::mediumDate(*timeline.completedAt, m_calendar) : QString();
    case PrimaryLabelRole:
        return EpisodePresenter::primaryMenuLabel(timeline);
    case CanOpenRole:
        // With true passed, reminders count as having a detail, so only a follow-up of unknown
        // kind answers false.
        return EpisodePresenter::detailRoute(timeline, true).has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    // Starts from the base names so that the standard roles stay available. QML delegates find the
    // values by these texts, so a renamed role must be renamed there too.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(TitleRole, "title");
    names.insert(ProgressLabelRole, "progressLabel");
    names.insert(HasProgressRole, "hasProgress");
    names.insert(ProgressRole, "progress");
    names.insert(PercentTextRole, "percentText");
    names.insert(NoteRole, "note");
    names.insert(NextTextRole, "nextText");
    names.insert(StoppedEarlyRole, "stoppedEarly");
    names.insert(CompletedTextRole, "completedText");
    names.insert(PrimaryLabelRole, "primaryLabel");
    names.insert(CanOpenRole, "canOpen");
    return names;
}

void EpisodeListModel::setTimelines(QList<ClinicalTimeline> timelines)
{
    // Compared before the move below overwrites the old list.
    const bool countChanges = timelines.size() != m_timelines.size();
    beginResetModel();
    m_timelines = std::move(timelines);
    endResetModel();
    // Emitted after the reset, so a listener reads the new count. A new list of the same length is
    // announced by the reset alone.
    if (countChanges)
        Q_EMIT countChanged();
}

std::optional<ClinicalTimeline> EpisodeListModel::at(int row) const
{
    if (row < 0 || row >= m_timelines.size())
        return std::nullopt;
    // A copy, which stays valid when the list is replaced later.
    return m_timelines.at(row);
}

} // namespace mivra
