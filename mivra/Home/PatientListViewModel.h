#pragma once

#include "Async/AsyncCall.h"
#include "Async/ErrorState.h"
#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Domain/PatientListItem.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

class AppEvent;
class EventBus;
class PatientRepository;

// The Patients directory's rows: every patient with initials and the caption of the last visit
// and insurer, in the repository's name order. Main thread.
class PatientDirectoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        InitialsRole,
        CaptionRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<PatientListItem> &items() const { return m_items; }
    // Replaces the rows only when they differ; captions are written against `now`, each when its
    // row is first drawn.
    void setItems(std::vector<PatientListItem> items, const QDateTime &now, const Calendar &calendar);

private:
    std::vector<PatientListItem> m_items;
    mutable std::vector<std::optional<QString>> m_captions;
    QDateTime m_now;
    std::optional<Calendar> m_calendar;
};

// The Patients directory: loads every patient and loads again on every change of patients or
// visits announced on the event bus. Each load carries a generation; an older load's result is
// dropped, and the list shows the newest answer.
class PatientListViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screens")

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int count READ count NOTIFY patientsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(mivra::PatientDirectoryModel *patients READ patients CONSTANT)

public:
    struct Services {
        std::shared_ptr<const PatientRepository> patients;
        EventBus *eventBus = nullptr;
        Clock clock;
        std::optional<Calendar> calendar;
    };

    explicit PatientListViewModel(Services services, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    int count() const { return m_rows.rowCount(); }
    QString errorMessage() const { return m_errorMessage; }
    PatientDirectoryModel *patients() { return &m_rows; }

    Q_INVOKABLE void load();
    void handleAppEvent(const AppEvent &event);
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void isLoadingChanged();
    void patientsChanged();
    void errorChanged();

private:
    void setLoading(bool loading);

    Services m_services;
    Calendar m_calendar;
    PatientDirectoryModel m_rows;
    bool m_isLoading = false;
    QString m_errorMessage;
    AsyncCall m_load{this};
};

} // namespace mivra
