#pragma once

#include "Domain/Insurer.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Rows of insurers for the profile screens: the insurer's key and name, whether the practice
// accepts it, and the doctor's code at it. The owning view model sets the rows; QML only reads.
class InsurerListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profile view models")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, AcceptedRole, CodeRole };

    struct Row {
        Insurer insurer;
        bool accepted = false;
        QString code;
        friend bool operator==(const Row &, const Row &) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    // Rows whose insurers stay in place change in place (a text field bound to a code keeps its
    // focus); any other change resets the list.
    void setRows(QList<Row> rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// Insurer lists as the profile screens order and search them.
namespace InsurerOrdering {

// Ascending by display name, compared case-insensitively in the current locale; stable.
QList<Insurer> byDisplayName(QList<Insurer> insurers);
// Whether the display name holds the search text (already trimmed) without regard to letter
// case; accents count. An empty search matches every insurer.
bool matches(Insurer insurer, const QString &trimmedSearch);

} // namespace InsurerOrdering

} // namespace mivra
