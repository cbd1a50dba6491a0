/*
 * Turns claim lines into display text for a QML list. A new list replaces the old one whole in
 * setLines, and data formats the requested field on demand through the roles that roleNames
 * publishes.
 */
#include "Insurance/ClaimLineListModel.h"

#include "Domain/Uuid.h"
#include "Domain/VisitType.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/DateFormatting.h"

namespace mivra {

void ClaimLineListModel::setLines(const QList<ClaimLine> &lines)
{
    // An equal list causes no reset, so a view keeps its delegates and position when nothing
    // changed.
    if (m_lines == lines)
        return;
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int ClaimLineListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ClaimLineListModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows out of range and indexes with a parent, which the at() below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClaimLine &line = m_lines.at(index.row());
    const QString missing = QStringLiteral("—");
    switch (role) {
    case IdRole: return Uuid::toDatabaseText(line.id);
    case PatientNameRole:
        //: Missing patient name
        return line.patientName.value_or(tr("Unknown patient"));
    case DateTextRole: return DateFormatting::mediumDate(line.serviceDate);
    case VisitTypeTextRole: return line.visitType ? localizedName(*line.visitType) : missing;
    case AmountTextRole: return line.amount ? AppCurrency::format(*line.amount, 2) : missing;
    case CanCorrectRole: return !line.submissionStatus.has_value();
    }
    return {};
}

QHash<int, QByteArray> ClaimLineListModel::roleNames() const
{
    // QML delegates bind to these strings, so renaming one breaks them at run time, not at compile
    // time.
    return {{IdRole, "claimId"},
            {PatientNameRole, "patientName"},
            {DateTextRole, "dateText"},
            {VisitTypeTextRole, "visitTypeText"},
            {AmountTextRole, "amountText"},
            {CanCorrectRole, "canCorrect"}};
}

} // namespace mivra
