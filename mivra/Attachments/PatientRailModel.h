#pragma once

#include "Attachments/TimelineRow.h"
#include "Domain/Clock.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace mivra {

class EditorViewModel;

// What the rail cards beside a patient's record show: one row per open follow-up of the editor
// model's patient (TimelineRow), the recordings summary and the finished claims summary. The
// cards load nothing: the follow-ups and recordings come from the editor model, the claim count
// from whoever places the claims card.
//
// GUI thread.
class PatientRailModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the attachment screens")

    // "12 notes", with " · with transcript" when any recording has one.
    Q_PROPERTY(QString recordingsSummary READ recordingsSummary NOTIFY recordingsChanged)
    // The patient's finished claims; negative when they could not be read.
    Q_PROPERTY(int claimCount READ claimCount WRITE setClaimCount NOTIFY claimCountChanged)
    Q_PROPERTY(QString claimsSummary READ claimsSummary NOTIFY claimCountChanged)

public:
    enum Role {
        TimelineIdRole = Qt::UserRole + 1,
        SymbolRole,
        TitleRole,
        CategoryPillRole,
        // "none", "badge" or "label".
        TrailingRole,
        TrailingTextRole,
        OverdueRole,
        // "none", "bar" or "date".
        SecondLineRole,
        FractionRole,
        TargetDateRole,
    };

    PatientRailModel(EditorViewModel &editor, Clock clock = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString recordingsSummary() const;
    int claimCount() const { return m_claimCount; }
    void setClaimCount(int count);
    QString claimsSummary() const;

    // The row was tapped: its follow-up is asked for.
    Q_INVOKABLE void select(int row);
    // Works the rows out again for the present moment (countdowns move at midnight).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void recordingsChanged();
    void claimCountChanged();
    void timelineSelected(const QString &timelineId);

private:
    EditorViewModel &m_editor;
    Clock m_clock;
    std::vector<std::pair<QString, TimelineRow>> m_rows;
    int m_claimCount = 0;
};

} // namespace mivra
