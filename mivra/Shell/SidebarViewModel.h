#pragma once

#include "Async/AsyncCall.h"
#include "Domain/PatientListItem.h"
#include "Shell/PatientListModel.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

class AppEvent;
class EventBus;
class PatientRepository;

// The main window's sidebar: the patient search (debounced), the eight most recently seen
// patients, the sidebar's selection and the mark on patients created a moment ago. Keeps itself
// current from the event bus. Repository calls run on the thread pool; a result that a newer
// load or search has overtaken is dropped, so the rows shown always answer the latest question.
// Main thread; the repository must be callable from any thread.
class SidebarViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main view model")

    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString selectedPatientId READ selectedPatientIdText WRITE setSelectedPatientIdText NOTIFY selectedPatientIdChanged)
    Q_PROPERTY(mivra::PatientListModel *patients READ patients CONSTANT)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY displayChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY displayChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)

public:
    struct Timings {
        int debounceMs = 300;
        int newlyAddedMarkMs = 2500;
    };
    static constexpr int recentLimit = 8;

    SidebarViewModel(std::shared_ptr<const PatientRepository> patients, EventBus &eventBus, Timings timings,
                     QObject *parent = nullptr);
    SidebarViewModel(std::shared_ptr<const PatientRepository> patients, EventBus &eventBus, QObject *parent = nullptr)
        : SidebarViewModel(std::move(patients), eventBus, Timings{}, parent)
    {
    }

    QString searchQuery() const { return m_searchQuery; }
    // Restarts the debounced search for the new text.
    void setSearchQuery(const QString &query);
    // The query holds more than spaces and tabs.
    bool isSearching() const;
    bool isLoading() const { return m_loadRunning || m_searchRunning; }
    std::optional<QUuid> selectedPatientId() const { return m_selectedPatientId; }
    void setSelectedPatientId(const std::optional<QUuid> &id);
    QString selectedPatientIdText() const;
    void setSelectedPatientIdText(const QString &id);
    PatientListModel *patients() { return &m_displayed; }
    const std::vector<PatientListItem> &recentPatients() const { return m_recent; }
    const std::vector<PatientListItem> &searchResults() const { return m_results; }
    const QSet<QUuid> &newlyAddedPatientIds() const { return m_newlyAdded; }
    // Only while the list would be empty and nothing is being searched.
    bool showsSpinner() const;
    // The empty-state line under the header, empty while rows are shown.
    QString emptyText() const;
    // Description and recovery suggestion of the last failure; empty when none is shown.
    QString errorMessage() const { return m_errorMessage; }

    // Selects the patient of the shown list's `row`, as a click on the row does, and answers the
    // patient's id for the window to open; empty for a row not shown.
    Q_INVOKABLE QString selectRow(int row);
    // The shown row an arrow key moves the keyboard to from `row` (-1: the search field above the
    // list), `step` rows down (up when negative): held at the last row; -1, the search field,
    // above the first row or while the list is empty.
    Q_INVOKABLE int rowAfterArrow(int row, int step) const;

    // Reloads the recent patients.
    void loadData();
    Q_INVOKABLE void reload() { loadData(); }
    // Searches for the text at once, without the debounce.
    void performSearch(const QString &text);
    void handleAppEvent(const AppEvent &event);
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void searchQueryChanged();
    void isLoadingChanged();
    void selectedPatientIdChanged();
    void displayChanged();
    void errorChanged();

private:
    void setLoadRunning(bool running);
    void setSearchRunning(bool running);
    // Loads and searches share isLoading: it changes only when neither or one of them runs.
    void setRunning(bool &flag, bool running);
    void showFailure(const QString &operation, const std::exception_ptr &error);
    void refreshDisplayed();
    // Starts the end of the marks that waited for the rows of a reload.
    void startMarksAwaitingLoad();

    std::shared_ptr<const PatientRepository> m_repository;
    const Timings m_timings;
    QString m_searchQuery;
    std::vector<PatientListItem> m_recent;
    std::vector<PatientListItem> m_results;
    std::optional<QUuid> m_selectedPatientId;
    QSet<QUuid> m_newlyAdded;
    // Patients created since the last reload: their mark lasts from when their rows are in.
    QList<QUuid> m_marksAwaitingLoad;
    QString m_errorMessage;
    PatientListModel m_displayed;
    QTimer m_debounce;
    QString m_pendingQuery;
    AsyncCall m_load{this};
    AsyncCall m_search{this};
    bool m_loadRunning = false;
    bool m_searchRunning = false;
};

} // namespace mivra
