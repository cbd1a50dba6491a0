#pragma once

#include "Database/DatabaseObservation.h"
#include "Recordings/RecordingDaySession.h"
#include "Recordings/RecordingSessionDetailModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// A patient's recordings, one row per calendar day, the newest day first, each with its time span,
// its count and a chip saying how far the day's audio is transcribed. Follows the store; choosing
// a day opens its detail in place of the list. Writes nothing. GUI thread.
class RecordingsBrowserModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recording screens")

    Q_PROPERTY(QString patientName READ patientName CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rowsChanged)
    Q_PROPERTY(bool isRecordingThisPatient READ isRecordingThisPatient NOTIFY isRecordingThisPatientChanged)
    Q_PROPERTY(mivra::RecordingSessionDetailModel *detail READ detail NOTIFY detailChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // the day
        SubtitleRole,
        ChipTitleRole,
        ChipColorRole, // statusChipColor()
        DayRole,
    };

    RecordingsBrowserModel(RecordingSessionDetailModel::Services services, const QUuid &patientId,
                           const QString &patientName, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QUuid patientId() const { return m_patientId; }
    QString patientName() const { return m_patientName; }
    bool isLoading() const { return m_isLoading; }
    bool isEmpty() const { return m_days.isEmpty(); }
    const QList<RecordingDaySession> &days() const { return m_days; }

    bool isRecordingThisPatient() const { return m_isRecordingThisPatient; }
    // The patient being recorded (or whose start is pending); null when none.
    void setRecordingPatientId(const QUuid &patientId);
    void setProcessingRecordingId(std::optional<QUuid> id);

    RecordingSessionDetailModel *detail() const { return m_detail; }
    Q_INVOKABLE void openDay(int row);
    // Back from the detail: the list shows at once and is read again.
    Q_INVOKABLE void closeSessionDetail();

    // Groups a list of the patient's recordings into the rows.
    void group(const QList<Recording> &recordings);

Q_SIGNALS:
    void isLoadingChanged();
    void rowsChanged();
    void isRecordingThisPatientChanged();
    void detailChanged();
    void backRequested();

private:
    RecordingSessionDetailModel::Services m_services;
    QUuid m_patientId;
    QString m_patientName;
    bool m_isLoading = true;
    QList<RecordingDaySession> m_days;
    bool m_isRecordingThisPatient = false;
    std::optional<QUuid> m_processing;
    QPointer<RecordingSessionDetailModel> m_detail;
    RepositoryObservation m_observation;
    quint64 m_reloadGeneration = 0;
};

} // namespace mivra
