#pragma once

#include "Database/DatabaseObservation.h"
#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Recordings/RecordingDaySession.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class RecordingRepository;

// One day of a patient's recordings, earliest first: each shows its transcript or where it stands.
// The rows are the day's recordings as they were when the day was opened; they follow the store
// (status, transcript, removal) and the recording the transcription queue is working on. GUI thread.
class RecordingSessionDetailModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recordings browser")

    Q_PROPERTY(QString dayTitle READ dayTitle CONSTANT)
    Q_PROPERTY(bool isLiveNow READ isLiveNow NOTIFY isLiveNowChanged)
    Q_PROPERTY(bool showsSegmentHeaders READ showsSegmentHeaders NOTIFY countChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT)

public:
    // What a recording shows in place of a transcript.
    enum class Body { transcript, transcribing, failedRetryable, failed, waiting, noTranscriptSaved, expired };
    Q_ENUM(Body)

    enum Role {
        NumberRole = Qt::UserRole + 1, // 1 for the earliest recording of the day
        HeaderTextRole,                // "Recording 1"
        TimeTextRole,
        PlatformSymbolRole, // "laptopcomputer" or "iphone"
        BodyRole,           // Body's name
        TextRole,           // the transcript, or the status text
        RecordingIdRole,
    };

    struct Services {
        std::shared_ptr<const RecordingRepository> recordings;
        // Asks the transcription queue to try a failed recording again (the queue checks it).
        std::function<void(const QUuid &)> retry;
        QUuid localDeviceId;
        Clock clock;
        Calendar calendar = Calendar::current();
    };

    RecordingSessionDetailModel(Services services, const QUuid &patientId, const RecordingDaySession &session,
                                bool isLiveNow, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString dayTitle() const;
    static QString retryTitle();
    bool isLiveNow() const { return m_isLiveNow; }
    void setLiveNow(bool live);
    bool showsSegmentHeaders() const { return m_recordings.size() > 1; }

    // The queue's current recording; none when it transcribes nothing.
    void setProcessingRecordingId(std::optional<QUuid> id);
    // Read when a row is built.
    Body bodyOf(const Recording &recording) const;
    QString textOf(const Recording &recording, Body body) const;

    Q_INVOKABLE void retry(int row);

    const QList<Recording> &recordings() const { return m_recordings; }

Q_SIGNALS:
    void isLiveNowChanged();
    void countChanged();
    void backRequested();

private:
    void apply(const QList<Recording> &all);

    Services m_services;
    QUuid m_patientId;
    QDateTime m_day;
    QSet<QUuid> m_ids;
    QList<Recording> m_recordings;
    bool m_isLiveNow = false;
    std::optional<QUuid> m_processing;
    RepositoryObservation m_observation;
};

} // namespace mivra
