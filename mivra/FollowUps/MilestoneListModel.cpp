/*
 * Shows the milestones of a draft owned elsewhere as list rows and writes row edits back into it.
 * Nothing is cached: each read computes its text from the draft, so the rows stay right as long as
 * every change is announced. Edits to one row end in rowChanged(), which tells the views which
 * roles to reread and then emits edited(); append() and remove() emit it themselves. resetWith()
 * and startDateChanged() refresh the views without emitting edited().
 */
#include "FollowUps/MilestoneListModel.h"

#include <algorithm>

namespace mivra {

MilestoneListModel::MilestoneListModel(CustomTimelineDraft &draft, const Calendar &calendar, QObject *parent)
    : QAbstractListModel(parent)
    , m_draft(draft)
    , m_calendar(calendar)
{
}

int MilestoneListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_draft.milestones.size());
}

QVariant MilestoneListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return {};
    const MilestoneDraft &milestone = m_draft.milestones.at(index.row());
    switch (role) {
    case OffsetTextRole:
        return QString::number(milestone.offset);
    case UnitLabelRole:
        return CustomTimelineText::dateUnitLabel(milestone.unit);
    case SpineLabelRole:
        return CustomTimelineText::spineLabel(milestone.offset, milestone.unit);
    case DateTextRole: {
        // The date calculation belongs to the stored milestone type, so a temporary one is built
        // from id, offset and unit. Title and description stay empty because the date does not
        // need them.
        const CustomTimelineDetails::Milestone stored{milestone.id, milestone.offset, milestone.unit, {}, {}};
        return CustomTimelineText::mediumDate(stored.date(m_draft.startDate, m_calendar), m_calendar);
    }
    case TitleRole:
        return milestone.title;
    case DescriptionRole:
        return milestone.description;
    default:
        return {};
    }
}

QHash<int, QByteArray> MilestoneListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(OffsetTextRole, "offsetText");
    names.insert(UnitLabelRole, "unitLabel");
    names.insert(SpineLabelRole, "spineLabel");
    names.insert(DateTextRole, "dateText");
    names.insert(TitleRole, "title");
    names.insert(DescriptionRole, "description");
    return names;
}

void MilestoneListModel::setOffsetText(int row, const QString &text)
{
    if (!valid(row))
        return;
    MilestoneDraft &milestone = m_draft.milestones[row];
    // A text that yields no number falls back to the current offset, and the lower bound turns a
    // negative value into 0. The unit is left as it is.
    milestone.offset = std::max<qint64>(0, CustomTimelineText::typedWholeNumber(text).value_or(milestone.offset));
    rowChanged(row, {OffsetTextRole, SpineLabelRole, DateTextRole});
}

void MilestoneListModel::cycleUnit(int row)
{
    if (!valid(row))
        return;
    MilestoneDraft &milestone = m_draft.milestones[row];
    milestone.unit = CustomTimelineText::nextUnit(milestone.unit);
    rowChanged(row, {UnitLabelRole, SpineLabelRole, DateTextRole});
}

void MilestoneListModel::setTitle(int row, const QString &title)
{
    // Setting the same title again returns early, so it does not count as an edit.
    if (!valid(row) || m_draft.milestones.at(row).title == title)
        return;
    m_draft.milestones[row].title = title;
    rowChanged(row, {TitleRole});
}

void MilestoneListModel::setDescription(int row, const QString &description)
{
    if (!valid(row) || m_draft.milestones.at(row).description == description)
        return;
    m_draft.milestones[row].description = description;
    rowChanged(row, {DescriptionRole});
}

void MilestoneListModel::append()
{
    const int row = int(m_draft.milestones.size());
    // The new row's index is the old size: with 3 milestones it is row 3. Qt requires this call
    // before the list grows and endInsertRows() after it.
    beginInsertRows({}, row, row);
    m_draft.milestones.append(MilestoneDraft{});
    endInsertRows();
    Q_EMIT edited();
}

void MilestoneListModel::remove(int row)
{
    if (!valid(row))
        return;
    beginRemoveRows({}, row, row);
    m_draft.milestones.removeAt(row);
    endRemoveRows();
    Q_EMIT edited();
}

void MilestoneListModel::resetWith(const std::function<void()> &change)
{
    beginResetModel();
    change();
    endResetModel();
}

void MilestoneListModel::startDateChanged()
{
    // An empty list has no first or last row to name. Otherwise one signal covers every row, since
    // all their dates derive from the start date.
    if (!m_draft.milestones.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_draft.milestones.size()) - 1), {DateTextRole});
}

void MilestoneListModel::rowChanged(int row, const QList<int> &roles)
{
    Q_EMIT dataChanged(index(row), index(row), roles);
    Q_EMIT edited();
}

} // namespace mivra
