/*
 * Turns typed text, bus events and row clicks into the rows of one list model. Recent patients and
 * search results are kept in separate lists, and refreshDisplayed shows whichever the query calls
 * for. Loads and searches go through an AsyncCall of their own, whose callbacks first clear the
 * running flag and then publish rows or an error. Typing reaches performSearch through the
 * single-shot timer, while an update or reload event searches again without that wait.
 */
#include "Shell/SidebarViewModel.h"

#include "Domain/Uuid.h"
#include "Shell/ErrorText.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/PatientRepository.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>

#include <algorithm>

#include <utility>

namespace mivra {

namespace {

// Space separators and the tab; line breaks are not trimmed.
bool isQuerySpace(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

// Moves both ends inwards, then cuts once: in "\t Ann Lee " begin stops at 2 and end at 9, which
// leaves the 7 characters "Ann Lee". In a blank text begin runs up to end and the result is empty.
QString trimmedQuery(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isQuerySpace(text[begin]))
        ++begin;
    while (end > begin && isQuerySpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

SidebarViewModel::SidebarViewModel(std::shared_ptr<const PatientRepository> patients, EventBus &eventBus,
                                   Timings timings, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(patients))
    , m_timings(timings)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(m_timings.debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { performSearch(m_pendingQuery); });
    eventBus.subscribe(this, [this](const AppEvent &event) { handleAppEvent(event); });
}

void SidebarViewModel::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    // Taken before the query changes, to notice below whether it went from blank to text or back.
    const bool wasSearching = isSearching();
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
    m_pendingQuery = query;
    m_debounce.start(); // every change restarts the wait
    // Crossing that border switches the list at once, without the debounce. From "a" to "ab" the
    // rows stay until the new search answers.
    if (wasSearching != isSearching())
        refreshDisplayed();
}

bool SidebarViewModel::isSearching() const
{
    return !trimmedQuery(m_searchQuery).isEmpty();
}

void SidebarViewModel::setSelectedPatientId(const std::optional<QUuid> &id)
{
    if (id == m_selectedPatientId)
        return;
    m_selectedPatientId = id;
    // The model learns the selection before the signal goes out, so a handler that looks at the
    // rows finds them up to date.
    m_displayed.setSelectedId(id);
    Q_EMIT selectedPatientIdChanged();
}

QString SidebarViewModel::selectedPatientIdText() const
{
    return m_selectedPatientId ? Uuid::toDatabaseText(*m_selectedPatientId) : QString();
}

void SidebarViewModel::setSelectedPatientIdText(const QString &id)
{
    setSelectedPatientId(Uuid::fromText(id));
}

QString SidebarViewModel::selectRow(int row)
{
    const std::vector<PatientListItem> &rows = m_displayed.items();
    if (row < 0 || std::size_t(row) >= rows.size())
        return {};
    // Copied out of the row, since a handler of the selection signal could replace the rows and
    // leave a reference into them dangling.
    const QUuid id = rows[std::size_t(row)].id;
    setSelectedPatientId(id);
    return Uuid::toDatabaseText(id);
}

int SidebarViewModel::rowAfterArrow(int row, int step) const
{
    const int last = m_displayed.rowCount() - 1;
    // With 3 rows last is 2: from row 2 one step down gives 3, held at 2, and from row 0 one step
    // up gives -1. An empty list makes both bounds -1, still a valid range for clamp.
    return std::clamp(row + step, -1, last);
}

bool SidebarViewModel::showsSpinner() const
{
    return isLoading() && m_displayed.rowCount() == 0 && !isSearching();
}

QString SidebarViewModel::emptyText() const
{
    if (m_displayed.rowCount() > 0)
        return {};
    if (isSearching())
        //: Sidebar empty state when the search field matches nobody
        return QCoreApplication::translate("SidebarView", "No patients match your search.");
    //: Sidebar empty state when there are no recent patients yet
    return QCoreApplication::translate("SidebarView", "Patients you've seen will appear here.");
}

void SidebarViewModel::loadData()
{
    setLoadRunning(true);
    // The work takes its own share of the repository and leaves this object's members alone,
    // because it runs off the main thread.
    m_load.run([repository = m_repository] { return repository->fetchLatestSeenListItems(recentLimit); },
               [this](const QList<PatientListItem> &recent) {
                   setLoadRunning(false);
                   m_recent.assign(recent.begin(), recent.end());
                   refreshDisplayed();
                   startMarksAwaitingLoad();
               },
               [this](const std::exception_ptr &error) {
                   setLoadRunning(false);
                   showFailure(QStringLiteral("loadData failed"), error);
                   // A failed load starts the countdown too; otherwise the new patients would stay
                   // marked until some later load came through.
                   startMarksAwaitingLoad();
               });
}

void SidebarViewModel::performSearch(const QString &text)
{
    const QString query = trimmedQuery(text);
    if (query.isEmpty()) {
        m_search.cancel(); // whatever runs now is outdated
        // Cleared here rather than left to the callback of the search just cancelled, so the
        // loading state cannot hang on it.
        setSearchRunning(false);
        m_results.clear();
        refreshDisplayed();
        return;
    }
    setSearchRunning(true);
    m_search.run([repository = m_repository, query] { return repository->search(query); },
                 [this](const QList<PatientListItem> &results) {
                     setSearchRunning(false);
                     m_results.assign(results.begin(), results.end());
                     refreshDisplayed();
                 },
                 [this](const std::exception_ptr &error) {
                     setSearchRunning(false);
                     // The earlier results stay in m_results; a failure only adds the message.
                     showFailure(QStringLiteral("performSearch failed"), error);
                 });
}

void SidebarViewModel::handleAppEvent(const AppEvent &event)
{
    switch (event.kind()) {
    case AppEvent::Kind::visitCreated:
    case AppEvent::Kind::visitUpdated:
    case AppEvent::Kind::visitDeleted:
        loadData();
        break;
    case AppEvent::Kind::patientCreated:
        if (const Patient *patient = event.patient()) {
            const QUuid id = patient->id;
            // The mark and the queue entry come before loadData, so the new row already appears
            // marked and the load's callback finds the id waiting.
            m_newlyAdded.insert(id);
            m_displayed.setNewlyAddedIds(m_newlyAdded);
            m_marksAwaitingLoad.append(id);
            loadData();
        }
        break;
    case AppEvent::Kind::patientDeleted:
        // A deleted patient leaves the results at once, not only when the text changes.
        if (const std::optional<QUuid> id = event.id()) {
            // Needed because loadData renews only the recent patients and never touches m_results.
            std::erase_if(m_results, [&](const PatientListItem &row) { return row.id == *id; });
            refreshDisplayed();
        }
        // Asked for again rather than pruned, so another patient can move up into the eight
        // places.
        loadData();
        break;
    case AppEvent::Kind::patientUpdated:
    case AppEvent::Kind::dataReloadRequested:
        loadData();
        // Changed data can alter which patients match, so a search in progress is repeated. The
        // raw query will do, as performSearch trims it.
        if (isSearching())
            performSearch(m_searchQuery);
        break;
    default:
        break;
    }
}

void SidebarViewModel::startMarksAwaitingLoad()
{
    // Empties the queue while taking it, so the next load does not start a second timer for the
    // same id.
    for (const QUuid &id : std::exchange(m_marksAwaitingLoad, {})) {
        // With this as the context object, Qt drops the callback if the view model is gone before
        // the time is up. By default the mark ends 2500 ms after the load has answered.
        QTimer::singleShot(m_timings.newlyAddedMarkMs, this, [this, id] {
            m_newlyAdded.remove(id);
            m_displayed.setNewlyAddedIds(m_newlyAdded);
        });
    }
}

void SidebarViewModel::clearError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorChanged();
}

void SidebarViewModel::showFailure(const QString &operation, const std::exception_ptr &error)
{
    // The log gets the operation's name and the error's description; the user sees only the text
    // made for the sidebar.
    ShellLog::error(QStringLiteral("database"), operation, error);
    m_errorMessage = databaseErrorText(error);
    Q_EMIT errorChanged(); // every failure shows, even one that reads like the last
}

void SidebarViewModel::refreshDisplayed()
{
    // Rows first, signal second: showsSpinner and emptyText are read again on displayChanged and
    // depend on the new row count.
    m_displayed.setItems(isSearching() ? m_results : m_recent);
    Q_EMIT displayChanged();
}

void SidebarViewModel::setLoadRunning(bool running)
{
    setRunning(m_loadRunning, running);
}

void SidebarViewModel::setSearchRunning(bool running)
{
    setRunning(m_searchRunning, running);
}

void SidebarViewModel::setRunning(bool &flag, bool running)
{
    // Compares the combined state, not the one flag. If a load ends while a search still runs,
    // isLoading stays true and nothing is emitted; the end of the search then emits both signals.
    const bool before = isLoading();
    flag = running;
    if (before != isLoading()) {
        Q_EMIT isLoadingChanged();
        // showsSpinner depends on isLoading as well, so it has to be read again even though the
        // rows are the same.
        Q_EMIT displayChanged();
    }
}

} // namespace mivra
