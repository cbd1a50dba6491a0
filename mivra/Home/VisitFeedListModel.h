#pragma once

#include "Domain/VisitClaimSlot.h"
#include "Domain/VisitFeedItem.h"

#include <QAbstractListModel>
#include <QDateTime>

#include <vector>

namespace mivra {

class HomeFeedViewModel;

// The rows of the home feed as drawn: the visits that pass the search and the day filter, newest
// first, each with its day (the section), its note preview and its claim badge. Rows are
// replaced by their longest common start and end, so a new visit on top or a page at the bottom
// inserts rows without rebuilding the list. Main thread.
class VisitFeedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        VisitIdRole = Qt::UserRole + 1,
        DayRole,           // ISO day of the visit, the section
        TimeTextRole,      // time of day in the locale's short form
        ProseRole,         // the note preview, or its placeholder
        ProseStateRole,    // "pending", "empty" or "text"
        PatientNameRole,
        IdentityDetailRole, // "34 F · Humano" and its shorter forms; empty when nothing is known
        BadgeTextRole,     // "Needs review", "Sent", "Rejected", "Paid" or empty
        BadgeToneRole,     // "warning", "secondary" or empty
        ShowsTopDividerRole,
        UpdatedAtRole,     // changes when the visit is saved again
        OpenLabelRole,     // "Open visit for <name>"
    };

    struct Row {
        VisitFeedItem item;
        QString day;
        bool showsTopDivider = false;

        bool operator==(const Row &) const = default;
    };

    explicit VisitFeedListModel(const HomeFeedViewModel &feed, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row> &rows() const { return m_rows; }
    void setRows(std::vector<Row> rows);
    // The claim slots, note texts or the locale changed: every row redraws.
    void refreshAll();
    int rowOf(const QUuid &visitId) const;

    struct Badge {
        QString text;
        QString tone; // "warning", "secondary" or empty
    };
    // A row's claim badge: review first, then the claim's state in the words the claims list uses.
    static Badge badgeOf(const std::optional<VisitClaimSlot> &slot);

    // "34 F · Humano": age and sex joined by a space, then the insurer after " · ".
    static QString identityDetail(const VisitFeedItem &item);

private:
    const HomeFeedViewModel &m_feed;
    std::vector<Row> m_rows;
};

} // namespace mivra
