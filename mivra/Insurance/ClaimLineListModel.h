#pragma once

#include "ClaimReports/ClaimLine.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Claims of a claim report as its rows show them: the blocked ones of the banner and the included
// invoices. Missing values read "Unknown patient" and "—".
class ClaimLineListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClaimReportController")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PatientNameRole,
        DateTextRole,
        VisitTypeTextRole,
        AmountTextRole,
        // Not yet submitted in a report: the patient can be changed and the claim sent back.
        CanCorrectRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setLines(const QList<ClaimLine> &lines);
    const QList<ClaimLine> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ClaimLine> m_lines;
};

} // namespace mivra
