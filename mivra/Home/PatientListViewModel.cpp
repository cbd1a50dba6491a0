/*
 * Keeps the rows of the patient directory, read whole from the repository and read again when
 * patients or visits change. A load hands its result to the row model with the present time and
 * the calendar, and the row model chooses between doing nothing, redrawing in place and a full
 * reset. Captions are made when a view first asks for them and kept until the rows are replaced.
 */
#include "Home/PatientListViewModel.h"

#include "Domain/Uuid.h"
#include "Home/DatabaseCall.h"
#include "Home/PatientRowText.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/PatientRepository.h"

#include <QLocale>

namespace mivra {

int PatientDirectoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant PatientDirectoryModel::data(const QModelIndex &index, int role) const
{
    // Also turns away rows past the end, so the subscripts below stay within m_items and
    // m_captions, which setItems keeps at the same length.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const size_t row = static_cast<size_t>(index.row());
    const PatientListItem &item = m_items[row];
    switch (role) {
    case IdRole:
        return Uuid::toDatabaseText(item.id);
    case NameRole:
        return item.name;
    case InitialsRole:
        return PatientRowText::initials(item.name);
    case CaptionRole:
        if (!m_captions[row])
            m_captions[row] = PatientRowText::caption(item, m_now, *m_calendar, QLocale());
        return *m_captions[row];
    default:
        return {};
    }
}

QHash<int, QByteArray> PatientDirectoryModel::roleNames() const
{
    return {{IdRole, "patientId"}, {NameRole, "name"}, {InitialsRole, "initials"}, {CaptionRole, "caption"}};
}

void PatientDirectoryModel::setItems(std::vector<PatientListItem> items, const QDateTime &now, const Calendar &calendar)
{
    // Must be worked out before m_now and m_calendar are overwritten. Equal items loaded on 31
    // December and again on 1 January still get new captions, and the first call, with no calendar
    // yet, counts as a different year.
    const bool sameYear = m_calendar && m_calendar->dayOf(m_now).year() == calendar.dayOf(now).year();
    m_now = now;
    m_calendar = calendar;
    if (items == m_items && sameYear)
        return;
    if (items.size() == m_items.size()) {
        // Same count: redraw in place, so a reload keeps the list's position.
        m_items = std::move(items);
        m_captions.assign(m_items.size(), std::nullopt);
        // An empty list has no first or last index to report.
        if (!m_items.empty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_items.size()) - 1));
        return;
    }
    // A different count resets the whole model; the captions are resized inside the reset, so
    // views do not see the two vectors out of step.
    beginResetModel();
    m_items = std::move(items);
    m_captions.assign(m_items.size(), std::nullopt);
    endResetModel();
}

PatientListViewModel::PatientListViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_calendar(m_services.calendar ? *m_services.calendar : Calendar::current())
{
    if (m_services.eventBus)
        m_services.eventBus->subscribe(this, [this](const AppEvent &event) { handleAppEvent(event); });
}

void PatientListViewModel::load()
{
    setLoading(true);
    m_load.run(loggedDatabaseWork(QStringLiteral("PatientList load failed"),
                                  [patients = m_services.patients] { return patients->fetchListItems(); }),
               [this](QList<PatientListItem> items) {
                   // Taken before setItems replaces the rows. patientsChanged tells of a new count
                   // only; a changed name reaches views through the row model's own signals.
                   const int before = count();
                   m_rows.setItems({items.begin(), items.end()}, nowFrom(m_services.clock), m_calendar);
                   if (count() != before)
                       Q_EMIT patientsChanged();
                   setLoading(false);
               },
               [this](ErrorState error) {
                   // A failed load leaves the rows of the last good one in place.
                   setLoading(false);
                   m_errorMessage = error.description;
                   Q_EMIT errorChanged();
               });
}

void PatientListViewModel::handleAppEvent(const AppEvent &event)
{
    // There is no partial update: each of these events reads the full list again, and other kinds
    // are ignored.
    switch (event.kind()) {
    case AppEvent::Kind::visitCreated:
    case AppEvent::Kind::visitUpdated:
    case AppEvent::Kind::visitDeleted:
    case AppEvent::Kind::patientCreated:
    case AppEvent::Kind::patientUpdated:
    case AppEvent::Kind::patientDeleted:
    case AppEvent::Kind::dataReloadRequested:
        load();
        break;
    default:
        break;
    }
}

void PatientListViewModel::clearError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorChanged();
}

void PatientListViewModel::setLoading(bool loading)
{
    // A load started while another is running does not signal a second time.
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

} // namespace mivra
