#include "Shell/PatientListModel.h"

#include "Domain/Calendar.h"
#include "Domain/Uuid.h"
#include "Home/PatientRowText.h"

#include <QLocale>

#include <algorithm>

namespace mivra {

int PatientListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PatientListItem &item = m_items[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole:
        return Uuid::toDatabaseText(item.id);
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case InitialsRole:
        return initials(item.name);
    case CaptionRole:
        return caption(item);
    case IsSelectedRole:
        return m_selectedId == item.id;
    case IsNewlyAddedRole:
        return m_newlyAddedIds.contains(item.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> PatientListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "patientId");
    names.insert(NameRole, "name");
    names.insert(InitialsRole, "initials");
    names.insert(CaptionRole, "caption");
    names.insert(IsSelectedRole, "isSelected");
    names.insert(IsNewlyAddedRole, "isNewlyAdded");
    return names;
}

void PatientListModel::setItems(std::vector<PatientListItem> items)
{
    if (items == m_items)
        return;
    // Rows change in place and only the surplus goes or comes, never a reset: a reset that leaves
    // fewer rows than a row the list is still building ahead of the scroll makes Qt's list view
    // cancel that row by its old place, which it logs as a fault, and it rebuilds every row.
    const int oldCount = rowCount();
    const int newCount = static_cast<int>(items.size());
    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_items.erase(m_items.begin() + newCount, m_items.end());
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        m_items.insert(m_items.end(), items.begin() + oldCount, items.end());
        endInsertRows();
    }
    const int kept = std::min(oldCount, newCount);
    m_items = std::move(items);
    if (kept > 0)
        Q_EMIT dataChanged(index(0), index(kept - 1));
}

void PatientListModel::setSelectedId(const std::optional<QUuid> &id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    markChanged(IsSelectedRole);
}

void PatientListModel::setNewlyAddedIds(const QSet<QUuid> &ids)
{
    if (ids == m_newlyAddedIds)
        return;
    m_newlyAddedIds = ids;
    markChanged(IsNewlyAddedRole);
}

void PatientListModel::markChanged(int role)
{
    if (!m_items.empty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {role});
}

QString PatientListModel::initials(const QString &name)
{
    return PatientRowText::initials(name);
}

// The sidebar's rows are the Patients directory's: one rule for initials and caption.
QString PatientListModel::caption(const PatientListItem &item)
{
    return PatientRowText::caption(item, QDateTime::currentDateTimeUtc(), Calendar::current(), QLocale());
}

} // namespace mivra
