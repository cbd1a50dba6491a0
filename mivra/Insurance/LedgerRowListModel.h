#pragma once

#include "ClaimReports/Ledger.h"

#include <QAbstractListModel>
#include <QList>
#include <QLocale>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The rows of one settlement ledger table, as the table's cells show them: the insurer with its
// number of claims, the amounts claimed and paid ("—" when nothing was paid) and the next action
// with the tone of the row's bucket. GUI thread.
class LedgerRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettlementDeskPresenter")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RowIDRole = Qt::UserRole + 1,
        InsurerRole,
        ClaimCountTextRole,
        ClaimedTextRole,
        PaidTextRole,
        NextActionTitleRole,
        // "error", "accent" or "secondary"; a secondary action is drawn in regular weight.
        NextActionToneRole,
    };

    explicit LedgerRowListModel(QLocale locale = QLocale(), QObject *parent = nullptr);

    void setRows(const QList<LedgerRow> &rows);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QLocale m_locale;
    QList<LedgerRow> m_rows;
};

} // namespace mivra
