/*
 * Serves visit rows prepared by the caller to a view, role by role. The list is replaced whole
 * through setRows(), and the texts are passed on as given.
 */
#include "VisitRowListModel.h"

namespace mivra {

int VisitRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VisitRowListModel::data(const QModelIndex &index, int role) const
{
    // Guards the at() below against invalid or out-of-range indexes.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case VisitIdRole:
        return row.visit.id.toString(QUuid::WithoutBraces);
    case PatientNameRole:
    case Qt::DisplayRole:
        return row.visit.patientName;
    case DetailRole:
        return row.detail;
    case SectionRole:
        return row.section;
    case TrailingRole:
        return row.trailing;
    default:
        return {};
    }
}

QHash<int, QByteArray> VisitRowListModel::roleNames() const
{
    return {{VisitIdRole, "visitId"}, {PatientNameRole, "patientName"}, {DetailRole, "detail"},
            {SectionRole, "section"},
            {TrailingRole, "trailing"}};
}

void VisitRowListModel::setRows(QList<Row> rows)
{
    if (rows == m_rows)
        return;
    // Compared before the move, while m_rows still holds the old list; the signal waits until the
    // reset has ended, when views may query the model again.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace mivra
