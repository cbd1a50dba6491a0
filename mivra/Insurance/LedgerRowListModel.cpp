/*
 * Turns ledger rows into the texts and tones that a table's cells show. setRows replaces the whole
 * list, and data() formats a cell from the stored row each time a view asks, using the locale
 * fixed at construction. Role names link the enum to what QML delegates read.
 */
#include "Insurance/LedgerRowListModel.h"

#include "Infrastructure/AppCurrency.h"

namespace mivra {

namespace {

// Overdue alone gives the error tone; a paid row falls out of the switch to the secondary tone, as
// would a value outside the enum.
QString tone(LedgerBucket bucket)
{
    switch (bucket) {
    case LedgerBucket::overdue:
        return QStringLiteral("error");
    case LedgerBucket::readyToSend:
    case LedgerBucket::awaitingPayment:
        return QStringLiteral("accent");
    case LedgerBucket::paid:
        break;
    }
    return QStringLiteral("secondary");
}

} // namespace

LedgerRowListModel::LedgerRowListModel(QLocale locale, QObject *parent)
    : QAbstractListModel(parent)
    , m_locale(std::move(locale))
{
}

void LedgerRowListModel::setRows(const QList<LedgerRow> &rows)
{
    // Equal rows leave the model untouched, because a reset makes views drop their delegates and
    // selection.
    if (rows == m_rows)
        return;
    // Compared before the assignment, while the old size is still known; the signal waits until
    // the reset has ended, so listeners read the new count.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int LedgerRowListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children: a valid parent is one of its rows, which must report 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LedgerRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LedgerRow &row = m_rows.at(index.row());
    switch (role) {
    case RowIDRole:
        return row.id();
    case InsurerRole:
    case Qt::DisplayRole:
        return row.insurer;
    case ClaimCountTextRole:
        //: Ledger row claim count
        return tr("%n claim(s)", nullptr, int(row.claimCount));
    case ClaimedTextRole:
        return AppCurrency::format(row.claimed, 2, m_locale);
    case PaidTextRole:
        // Only a missing amount shows the dash; a stored payment of 0 is formatted as an amount.
        return row.paid ? AppCurrency::format(*row.paid, 2, m_locale) : QStringLiteral("—");
    case NextActionTitleRole:
        return title(row.nextAction);
    case NextActionToneRole:
        return tone(row.bucket);
    default:
        return {};
    }
}

QHash<int, QByteArray> LedgerRowListModel::roleNames() const
{
    // Starts from the base names so that Qt's standard roles, such as display, stay available to
    // delegates.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RowIDRole, "rowID");
    names.insert(InsurerRole, "insurer");
    names.insert(ClaimCountTextRole, "claimCountText");
    names.insert(ClaimedTextRole, "claimedText");
    names.insert(PaidTextRole, "paidText");
    names.insert(NextActionTitleRole, "nextActionTitle");
    names.insert(NextActionToneRole, "nextActionTone");
    return names;
}

} // namespace mivra
