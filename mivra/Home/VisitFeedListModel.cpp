/*
 * Serves the home feed's rows to a Qt view and turns each new list of rows into small change
 * signals. setRows() compares the stored rows with the new ones and announces only what differs.
 * Note previews and claim slots are not part of a row: data() asks the feed for them at each call,
 * so a change in them leaves the rows equal and has to be announced through refreshAll().
 */
#include "Home/VisitFeedListModel.h"

#include "Home/HomeFeedViewModel.h"
#include "Domain/Uuid.h"
#include "InvoiceReading/PatientClaimHistory.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace mivra {

VisitFeedListModel::Badge VisitFeedListModel::badgeOf(const std::optional<VisitClaimSlot> &slot)
{
    if (!slot)
        return {};
    // Tested before the submission, so a slot that has both shows the review badge.
    if (slot->needsReview)
        //: Visit Home row claim badge: an invoice waits for the doctor's review
        return {QCoreApplication::translate("VisitFeedRow", "Needs review"), QStringLiteral("warning")};
    if (!slot->submission)
        return {};
    // The same word for a claim's state as its visit's files and the claims list use.
    return {claimLifecycleLabel(slot->submission), QStringLiteral("secondary")};
}

VisitFeedListModel::VisitFeedListModel(const HomeFeedViewModel &feed, QObject *parent)
    : QAbstractListModel(parent)
    , m_feed(feed)
{
}

int VisitFeedListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children, so a valid parent answers 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant VisitFeedListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, which keeps the subscript below within
    // m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[static_cast<size_t>(index.row())];
    const VisitFeedItem &item = row.item;
    switch (role) {
    case VisitIdRole:
        return Uuid::toDatabaseText(item.id);
    case DayRole:
        return row.day;
    case TimeTextRole:
        return QLocale().toString(item.date.toTimeZone(m_feed.calendar().timeZone()).time(), QLocale::ShortFormat);
    case ProseRole: {
        // No value means the note is not decoded yet, an empty string that it has no prose;
        // ProseStateRole draws the same line.
        const std::optional<QString> prose = m_feed.prose(item);
        if (!prose)
            //: Loading copy while Visit Home note prose decodes
            return QCoreApplication::translate("VisitFeedRow", "Visit note preview");
        if (prose->isEmpty())
            //: Visit Home row with no note prose
            return QCoreApplication::translate("VisitFeedRow", "No note drafted.");
        return *prose;
    }
    case ProseStateRole: {
        const std::optional<QString> prose = m_feed.prose(item);
        return !prose ? QStringLiteral("pending") : prose->isEmpty() ? QStringLiteral("empty") : QStringLiteral("text");
    }
    case PatientNameRole:
        return item.patientName;
    case IdentityDetailRole:
        return identityDetail(item);
    case BadgeTextRole:
        return badgeOf(m_feed.claimSlot(item.id)).text;
    case BadgeToneRole:
        return badgeOf(m_feed.claimSlot(item.id)).tone;
    case ShowsTopDividerRole:
        return row.showsTopDivider;
    case UpdatedAtRole:
        // Milliseconds are kept so that two saves within one second still give different texts.
        return item.updatedAt.toString(Qt::ISODateWithMs);
    case OpenLabelRole:
        //: Visit Home row chevron accessibility label
        return QCoreApplication::translate("VisitFeedRow", "Open visit for %1").arg(item.patientName);
    default:
        return {};
    }
}

QHash<int, QByteArray> VisitFeedListModel::roleNames() const
{
    return {
        {VisitIdRole, "visitId"},
        {DayRole, "day"},
        {TimeTextRole, "timeText"},
        {ProseRole, "prose"},
        {ProseStateRole, "proseState"},
        {PatientNameRole, "patientName"},
        {IdentityDetailRole, "identityDetail"},
        {BadgeTextRole, "badgeText"},
        {BadgeToneRole, "badgeTone"},
        {ShowsTopDividerRole, "showsTopDivider"},
        {UpdatedAtRole, "updatedAt"},
        {OpenLabelRole, "openLabel"},
    };
}

// With A B C stored and N A B C passed in, head is 0 and tail 3, so removed is 0 and inserted 1:
// one insertion at row 0.
void VisitFeedListModel::setRows(std::vector<Row> rows)
{
    // Keep the common start and end; replace what lies between.
    const size_t oldSize = m_rows.size();
    const size_t newSize = rows.size();
    size_t head = 0;
    while (head < oldSize && head < newSize && m_rows[head] == rows[head])
        ++head;
    size_t tail = 0;
    // The tail may not run into the head. Going from A to A A, head is 1 and nothing of the old
    // list is left for the tail; counting A twice would wrap the unsigned `removed` below zero.
    while (tail < oldSize - head && tail < newSize - head && m_rows[oldSize - 1 - tail] == rows[newSize - 1 - tail])
        ++tail;
    const size_t removed = oldSize - head - tail;
    const size_t inserted = newSize - head - tail;
    // Rows changed in place (same count, same visit) are updated rather than removed and inserted.
    size_t sameVisits = 0;
    // Matches by visit id alone. From A B C to A B' C, where B' is B saved again, one row lies
    // between and it is updated in place, so a view can keep its item.
    while (sameVisits < std::min(removed, inserted)
           && m_rows[head + sameVisits].item.id == rows[head + sameVisits].item.id)
        ++sameVisits;
    if (sameVisits > 0) {
        // The new values are stored before the signal, because views read data() while it is being
        // sent.
        for (size_t i = 0; i < sameVisits; ++i)
            m_rows[head + i] = rows[head + i];
        Q_EMIT dataChanged(index(static_cast<int>(head)), index(static_cast<int>(head + sameVisits - 1)));
        head += sameVisits;
    }
    const size_t removeCount = removed - sameVisits;
    const size_t insertCount = inserted - sameVisits;
    // Removal comes first and insertion uses the same head, so the positions in `rows` still match
    // those in m_rows. The begin and end calls must enclose the change to the vector; their last
    // row is inclusive, while the iterator ranges are half-open.
    if (removeCount > 0) {
        beginRemoveRows({}, static_cast<int>(head), static_cast<int>(head + removeCount - 1));
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(head),
                     m_rows.begin() + static_cast<std::ptrdiff_t>(head + removeCount));
        endRemoveRows();
    }
    if (insertCount > 0) {
        beginInsertRows({}, static_cast<int>(head), static_cast<int>(head + insertCount - 1));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(head),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head)),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head + insertCount)));
        endInsertRows();
    }
}

void VisitFeedListModel::refreshAll()
{
    // An empty list has no last row to name. Without a role list the signal covers every role.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

int VisitFeedListModel::rowOf(const QUuid &visitId) const
{
    // A linear search; -1 also stands for a visit that the search or day filter leaves out.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &row) { return row.item.id == visitId; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

QString VisitFeedListModel::identityDetail(const VisitFeedItem &item)
{
    QStringList demographics;
    // Presence is tested, not the number, so an age of 0 is written. Missing parts leave no stray
    // separator: age 34 and sex F without an insurer give "34 F".
    if (item.ageAtVisit)
        demographics << QString::number(*item.ageAtVisit);
    if (item.sex && !item.sex->isEmpty())
        demographics << *item.sex;
    QStringList parts;
    if (!demographics.isEmpty())
        parts << demographics.join(QLatin1Char(' '));
    if (item.insurer)
        parts << displayName(*item.insurer);
    return parts.join(QStringLiteral(" · "));
}

} // namespace mivra
