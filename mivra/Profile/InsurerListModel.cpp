/*
 * Holds a flat list of insurer rows for QML and provides the sorting and searching of insurers by
 * display name. New rows arrive as a complete list, which is compared with the current one to
 * choose the smallest notification: none, changes to single rows, or a full reset. Views therefore
 * keep their delegates as long as the insurers and their order stay the same.
 */
#include "Profile/InsurerListModel.h"

#include <QCollator>

#include <algorithm>

namespace mivra {

int InsurerListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InsurerListModel::data(const QModelIndex &index, int role) const
{
    // An index outside the current rows gets an empty QVariant, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return toText(row.insurer);
    case NameRole:
    case Qt::DisplayRole:
        return displayName(row.insurer);
    case AcceptedRole:
        return row.accepted;
    case CodeRole:
        return row.code;
    }
    return {};
}

QHash<int, QByteArray> InsurerListModel::roleNames() const
{
    return {{KeyRole, "key"}, {NameRole, "name"}, {AcceptedRole, "accepted"}, {CodeRole, "code"}};
}

void InsurerListModel::setRows(QList<Row> rows)
{
    if (rows == m_rows)
        return;
    // Compares insurers position by position, so the same insurers in another order count as a
    // change and reset the list.
    const bool sameInsurers = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const Row &a, const Row &b) { return a.insurer == b.insurer; });
    if (sameInsurers) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == m_rows.at(i))
                continue;
            m_rows[i] = rows.at(i);
            // Sent after the row is stored, since views read the new values in response. Key and
            // name are left out because the insurer is the same.
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {AcceptedRole, CodeRole});
        }
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // Follows every reset, even one that leaves the number of rows as it was.
    Q_EMIT countChanged();
}

namespace InsurerOrdering {

QList<Insurer> byDisplayName(QList<Insurer> insurers)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The comparison must be strict (< 0, not <= 0), as the sort requires; names that compare
    // equal keep their given order.
    std::stable_sort(insurers.begin(), insurers.end(), [&collator](Insurer a, Insurer b) {
        return collator.compare(displayName(a), displayName(b)) < 0;
    });
    return insurers;
}

bool matches(Insurer insurer, const QString &trimmedSearch)
{
    return trimmedSearch.isEmpty() || displayName(insurer).contains(trimmedSearch, Qt::CaseInsensitive);
}

} // namespace InsurerOrdering

} // namespace mivra
