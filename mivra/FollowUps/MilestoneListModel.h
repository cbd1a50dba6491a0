#pragma once

#include "Domain/Calendar.h"
#include "FollowUps/CustomTimelineDraft.h"

#include <QAbstractListModel>

#include <functional>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The milestone rows of the custom timeline form over its draft: offset, unit, the date the
// milestone falls on (from the draft's start), title and description. Edits write into the draft.
// GUI thread; owned by the form model, which tells it when the start date or the list changed.
class MilestoneListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the custom timeline form")

public:
    enum Role {
        OffsetTextRole = Qt::UserRole + 1,
        UnitLabelRole,
        SpineLabelRole,
        DateTextRole,
        TitleRole,
        DescriptionRole,
    };

    MilestoneListModel(CustomTimelineDraft &draft, const Calendar &calendar, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The offset a typed text gives: its digits, at least 0; the offset stays for a text
    // without a plain number.
    Q_INVOKABLE void setOffsetText(int row, const QString &text);
    Q_INVOKABLE void cycleUnit(int row);
    Q_INVOKABLE void setTitle(int row, const QString &title);
    Q_INVOKABLE void setDescription(int row, const QString &description);

    void append();
    void remove(int row);
    // Runs a change that may replace every milestone.
    void resetWith(const std::function<void()> &change);
    void startDateChanged();

Q_SIGNALS:
    void edited();

private:
    bool valid(int row) const { return row >= 0 && row < m_draft.milestones.size(); }
    void rowChanged(int row, const QList<int> &roles);

    CustomTimelineDraft &m_draft;
    const Calendar &m_calendar;
};

} // namespace mivra
