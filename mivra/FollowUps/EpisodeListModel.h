#pragma once

#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/Clock.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The follow-ups of one section of the tracking history (active cards or completed rows), with
// what each card or row shows worked out at the clock's moment when asked. GUI thread.
class EpisodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tracking history")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        ProgressLabelRole,
        HasProgressRole,
        ProgressRole,
        PercentTextRole,
        NoteRole,
        NextTextRole,
        StoppedEarlyRole,
        CompletedTextRole,
        PrimaryLabelRole,
        CanOpenRole,
    };

    EpisodeListModel(Clock clock, Calendar calendar, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setTimelines(QList<ClinicalTimeline> timelines);
    const QList<ClinicalTimeline> &timelines() const { return m_timelines; }
    std::optional<ClinicalTimeline> at(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    Clock m_clock;
    Calendar m_calendar;
    QList<ClinicalTimeline> m_timelines;
};

} // namespace mivra
