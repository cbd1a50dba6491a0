#pragma once

#include "Domain/PatientListItem.h"

#include <QAbstractListModel>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

namespace mivra {

// The patient rows the sidebar shows, each with its selection and newly-added marks. Main thread.
class PatientListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // lower-case id text
        NameRole,
        InitialsRole,
        CaptionRole, // last visit date (or "No visits yet") and the most recent insurer
        IsSelectedRole,
        IsNewlyAddedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<PatientListItem> &items() const { return m_items; }
    // Rows are replaced only when they differ, so unchanged reloads do not redraw the list; the
    // rows the list already shows are changed in place.
    void setItems(std::vector<PatientListItem> items);
    void setSelectedId(const std::optional<QUuid> &id);
    void setNewlyAddedIds(const QSet<QUuid> &ids);

    static QString initials(const QString &name);
    static QString caption(const PatientListItem &item);

private:
    void markChanged(int role);

    std::vector<PatientListItem> m_items;
    std::optional<QUuid> m_selectedId;
    QSet<QUuid> m_newlyAddedIds;
};

} // namespace mivra
