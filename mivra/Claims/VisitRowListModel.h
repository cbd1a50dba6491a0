#pragma once

#include "Domain/VisitListItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>

namespace mivra {

// Visit rows of the review sheet's visit matcher and recent-visits browser: the patient, a second
// line (a proposal's reason, or the visit's date and category) and, for the browser, the day the
// row is listed under and the visit's insurer.
class VisitRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the review sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { VisitIdRole = Qt::UserRole + 1, PatientNameRole, DetailRole, SectionRole, TrailingRole };

    struct Row {
        VisitListItem visit;
        QString detail;
        QString section;
        QString trailing;

        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    // Resets only when the rows differ.
    void setRows(QList<Row> rows);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

} // namespace mivra
