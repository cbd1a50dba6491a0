/*
 * Loads the open timelines, joins them to their patients, files them under urgency sections and
 * flattens those into list rows. The database work returns finished sections; the success callback
 * stores them and hands them to the row model. Opening a patient and completing a timeline look
 * the id up in the stored sections, copy what they need and start calls of their own; completion
 * ends in another load. Failures of these calls all end in the one error message.
 */
#include "Home/PatientScheduleViewModel.h"

#include "Clinical/AgendaScheduleDateResolver.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/ClinicalTimelineService.h"
#include "Clinical/VisitService.h"
#include "Domain/RichText.h"
#include "Domain/Uuid.h"
#include "Home/DatabaseCall.h"
#include "Home/RecencyText.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>

namespace mivra {

// Indexes the patients by id first, so each timeline finds its own by lookup. A patient with two
// open timelines gives two entries, and entries keep the order of the timelines, which
// groupByUrgency relies on for ties.
std::vector<ScheduledPatient> scheduledPatients(const QList<ClinicalTimeline> &openTimelines,
                                                const QList<Patient> &patients, const QDateTime &now,
                                                const Calendar &calendar, const ClinicalTimelineProviderRegistry &registry)
{
    QHash<QUuid, Patient> byId;
    for (const Patient &patient : patients)
        byId.insert(patient.id, patient);
    std::vector<ScheduledPatient> entries;
    for (const ClinicalTimeline &timeline : openTimelines) {
        const auto patient = byId.constFind(timeline.patientId);
        if (patient == byId.constEnd())
            continue;
        const std::optional<QDateTime> scheduleDate = AgendaScheduleDateResolver::scheduleDate(timeline, now);
        if (!scheduleDate)
            continue;
        // The values fill ScheduledPatient by position, so a field added or moved there must be
        // matched here. Days are counted from `now` to the schedule date: a date three days ago
        // gives -3.
        ScheduledPatient entry{*patient, timeline, QStringLiteral("—"), calendar.daysBetween(now, *scheduleDate),
                               *scheduleDate, std::nullopt};
        if (const auto provider = registry.provider(timeline.type)) {
            entry.progressLabel = provider->progressLabel(timeline, now);
            const QList<ClinicalMilestone> milestones = provider->clinicalMilestones(timeline, now);
            // One search per status lets a current milestone win wherever it stands: from
            // "upcoming, current" the second is taken. Milestones of another status are not
            // picked, and without a match nextMilestone stays empty.
            for (const ClinicalMilestone::Status wanted : {ClinicalMilestone::Status::current, ClinicalMilestone::Status::upcoming}) {
                const auto found = std::find_if(milestones.begin(), milestones.end(),
                                                [&](const ClinicalMilestone &milestone) { return milestone.status == wanted; });
                if (found != milestones.end()) {
                    entry.nextMilestone = *found;
                    break;
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Files entries by ScheduleText::urgency, the same call data() makes for SectionRole, so the
// section name a row reports agrees with the section it was put in.
std::vector<ScheduleSection> groupByUrgency(const std::vector<ScheduledPatient> &entries)
{
    // The sections come out in this order. An urgency missing from the array would have its
    // entries left out of the agenda.
    constexpr std::array order{ScheduleUrgency::overdue, ScheduleUrgency::thisWeek, ScheduleUrgency::thisMonth,
                               ScheduleUrgency::nextMonth, ScheduleUrgency::comingUp};
    std::vector<ScheduleSection> sections;
    for (const ScheduleUrgency urgency : order) {
        ScheduleSection section{urgency, {}};
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(section.patients),
                     [&](const ScheduledPatient &entry) { return ScheduleText::urgency(entry.daysUntilDue) == urgency; });
        if (section.patients.empty())
            continue;
        // Stability matters for equal days: 3, 1, 3 becomes 1, 3, 3 with the first 3 still ahead
        // of the second.
        std::stable_sort(section.patients.begin(), section.patients.end(),
                         [](const ScheduledPatient &a, const ScheduledPatient &b) { return a.daysUntilDue < b.daysUntilDue; });
        sections.push_back(std::move(section));
    }
    return sections;
}

// The list model

ScheduleListModel::ScheduleListModel(const ClinicalTimelineProviderRegistry &registry, QObject *parent)
    : QAbstractListModel(parent)
    , m_registry(registry)
{
}

int ScheduleListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant ScheduleListModel::data(const QModelIndex &index, int role) const
{
    // Guards the unchecked vector access below: an index of another model, a stale row or one with
    // a parent gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // m_entries and m_texts run in parallel, one text record for each entry at the same position.
    // setSections must change both together or this lookup would pair a patient with another's
    // texts.
    const size_t row = static_cast<size_t>(index.row());
    const ScheduledPatient &entry = m_entries[row];
    const Texts &texts = m_texts[row];
    switch (role) {
    case TimelineIdRole:
        return Uuid::toDatabaseText(entry.timeline.id);
    case SectionRole:
        return ScheduleText::urgencyName(ScheduleText::urgency(entry.daysUntilDue));
    case PatientNameRole:
        return entry.patient.name;
    case ProgressLabelRole:
        return entry.progressLabel;
    case SourceLabelRole:
        return texts.sourceLabel;
    case MilestoneRole:
        return entry.nextMilestone ? entry.nextMilestone->title : QString();
    case DueTextRole:
        return ScheduleText::dueText(entry.daysUntilDue);
    case DueToneRole:
        return ScheduleText::toneName(ScheduleText::dueTone(entry.daysUntilDue));
    case ScheduleDateTextRole:
        return texts.scheduleDate;
    case RecencyTextRole:
        return texts.recency;
    case DeactivateLabelRole:
        return texts.deactivateLabel;
    case AccessibilitySummaryRole:
        return QStringList{entry.patient.name, entry.progressLabel, ScheduleText::dueText(entry.daysUntilDue),
                           texts.scheduleDate, texts.recency}
            .join(QStringLiteral(", "));
    default:
        return {};
    }
}

QHash<int, QByteArray> ScheduleListModel::roleNames() const
{
    // QML reaches the roles by these strings, so a renamed one breaks its delegates without a
    // compile error. SectionRole goes out as "urgency".
    return {
        {TimelineIdRole, "timelineId"},
        {SectionRole, "urgency"},
        {PatientNameRole, "patientName"},
        {ProgressLabelRole, "progressLabel"},
        {SourceLabelRole, "sourceLabel"},
        {MilestoneRole, "milestone"},
        {DueTextRole, "dueText"},
        {DueToneRole, "dueTone"},
        {ScheduleDateTextRole, "scheduleDateText"},
        {RecencyTextRole, "recencyText"},
        {DeactivateLabelRole, "deactivateLabel"},
        {AccessibilitySummaryRole, "accessibilitySummary"},
    };
}

// Prepares the new rows and texts in full before touching the model, then compares timeline ids to
// choose between removing single rows and a full reset.
void ScheduleListModel::setSections(const std::vector<ScheduleSection> &sections, const QDateTime &now,
                                    const Calendar &calendar)
{
    std::vector<ScheduledPatient> entries;
    for (const ScheduleSection &section : sections)
        entries.insert(entries.end(), section.patients.begin(), section.patients.end());
    // The texts are worked out once per load, against the moment of the load.
    const QLocale locale;
    std::vector<Texts> texts;
    for (const ScheduledPatient &entry : entries) {
        Texts text;
        const auto provider = m_registry.provider(entry.timeline.type);
        if (provider)
            text.sourceLabel = provider->sourceLabel(entry.timeline.type).value_or(QString());
        // A timeline type without a provider still gets a usable action label, while its source
        // label stays empty.
        text.deactivateLabel = provider ? provider->deactivateActionTitle()
                                        //: Schedule row: complete timeline
                                        : QCoreApplication::translate("PatientScheduleView", "Mark complete");
        text.scheduleDate = RecencyText::shortVisitDate(entry.scheduleDate, now, calendar, locale);
        text.recency = RecencyText::visitRecencyCaption(entry.patient.lastVisitDate, now, calendar, locale);
        texts.push_back(std::move(text));
    }
    // Rows keep their place when the same timelines come back; a completed one is removed alone.
    std::vector<QUuid> oldIds;
    for (const ScheduledPatient &entry : m_entries)
        oldIds.push_back(entry.timeline.id);
    std::vector<QUuid> newIds;
    for (const ScheduledPatient &entry : entries)
        newIds.push_back(entry.timeline.id);
    std::vector<QUuid> withoutRemoved = oldIds;
    std::erase_if(withoutRemoved, [&](const QUuid &id) { return std::find(newIds.begin(), newIds.end(), id) == newIds.end(); });
    // Taken when at least one old row is gone and the remaining ones match the new list exactly.
    // Old a, b, c and new a, c qualify; new c, a or a, c, d do not.
    if (withoutRemoved == newIds && withoutRemoved.size() < oldIds.size()) {
        // Runs from the last row up so that a removal does not shift rows still to be visited: if
        // rows 1 and 3 go, 3 is erased first and 1 is still row 1.
        for (int row = static_cast<int>(oldIds.size()) - 1; row >= 0; --row) {
            if (std::find(newIds.begin(), newIds.end(), oldIds[static_cast<size_t>(row)]) != newIds.end())
                continue;
            // Each removal is announced separately, and both vectors shrink between the begin and
            // end calls, so a view sees them in step.
            beginRemoveRows({}, row, row);
            m_entries.erase(m_entries.begin() + row);
            m_texts.erase(m_texts.begin() + row);
            endRemoveRows();
        }
        // The surviving rows have the right ids but may carry old days and texts, so their content
        // is replaced and announced as changed. The row count is already equal here, so no insert
        // or remove signal is due. An empty list has no first index to report.
        m_entries = std::move(entries);
        m_texts = std::move(texts);
        if (!m_entries.empty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_entries.size()) - 1));
        return;
    }
    // Added or reordered rows come this way. The swap must stay between the two calls, because
    // views read the model afresh once the reset ends.
    beginResetModel();
    m_entries = std::move(entries);
    m_texts = std::move(texts);
    endResetModel();
}

// The view model

PatientScheduleViewModel::PatientScheduleViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_calendar(m_services.calendar ? *m_services.calendar : Calendar::current())
    , m_registry(m_services.registry ? *m_services.registry : ClinicalTimelineProviderRegistry::shared())
    , m_entries(m_registry)
{
}

// An animated load leaves isLoading alone at the start, but both outcomes clear it. An unanimated
// load overtaken by an animated one therefore does not leave the flag set.
void PatientScheduleViewModel::load(bool animated)
{
    if (!animated)
        setLoading(true);
    // One moment serves both the due days and the row texts, so they agree even if midnight passes
    // while the work runs.
    const QDateTime now = nowFrom(m_services.clock);
    // The work captures shared pointers and copies instead of `this`, which keeps the services
    // alive while it runs. The registry is captured by reference and must outlive the work.
    m_load.run(
        loggedDatabaseWork(QStringLiteral("PatientSchedule.load failed"),
                           [timelines = m_services.timelines, patients = m_services.patients, now,
                            calendar = m_calendar, &registry = m_registry] {
                               const QList<ClinicalTimeline> open = timelines->fetchAllOpen();
                               // With nothing open the patient query is skipped, and the empty
                               // result makes isEmpty true.
                               if (open.isEmpty())
                                   return std::vector<ScheduleSection>();
                               QList<QUuid> ids;
                               // A patient with several open timelines is asked for once.
                               for (const ClinicalTimeline &timeline : open) {
                                   if (!ids.contains(timeline.patientId))
                                       ids << timeline.patientId;
                               }
                               return groupByUrgency(
                                   scheduledPatients(open, patients->fetchByIds(ids), now, calendar, registry));
                           }),
        [this, now, animated](std::vector<ScheduleSection> sections) {
            // The sections and rows are in place before sectionsChanged, as listeners read isEmpty
            // and the rows in response. Loading ends last, so the progress does not give way to
            // old content.
            m_sections = std::move(sections);
            m_entries.setSections(m_sections, now, m_calendar);
            Q_EMIT sectionsChanged(animated);
            setLoading(false);
        },
        [this](ErrorState error) {
            // The sections and rows of the last successful load stay as they were.
            setLoading(false);
            showFailure(std::move(error));
        });
}

void PatientScheduleViewModel::selectPatient(const QString &timelineId)
{
    const ScheduledPatient *chosen = entry(timelineId);
    if (!chosen)
        return;
    // Copied out because `chosen` points into m_sections, which a finished load may replace while
    // this work runs.
    const QUuid patientId = chosen->patient.id;
    const QDateTime now = nowFrom(m_services.clock);
    m_select.run(
        loggedDatabaseWork(QStringLiteral("PatientSchedule.selectPatient failed"),
                           [visits = m_services.visits, visitService = m_services.visitService, patientId, now] {
                               // The first visit of the list is opened, so opening the newest one
                               // rests on the order the repository returns.
                               const QList<Visit> existing = visits->fetchByPatientId(patientId);
                               if (!existing.isEmpty())
                                   return existing.first();
                               // A patient without visits gets one created with the moment of the
                               // click and an empty text, so selecting can write to the database.
                               return visitService->createVisit(patientId, now, RichText(), std::nullopt);
                           }),
        // The window clicked in opens the visit, not every window.
        [this, window = QPointer<QWindow>(QGuiApplication::focusWindow())](Visit visit) {
            // The window was captured when the patient was selected, so a later change of focus
            // has no effect; the QPointer turns null if that window is destroyed meanwhile.
            // Without an event bus the visit is still found or created, but not announced.
            if (m_services.eventBus)
                m_services.eventBus->send(AppEvent::visitSelected(visit, window));
        },
        [this](ErrorState error) { showFailure(std::move(error)); });
}

// Changes no rows itself: after the timeline is marked, the reload brings a list without it and
// setSections removes the row. If marking fails, the row stays and the error shows. An id that is
// not listed does nothing.
void PatientScheduleViewModel::deactivateTimeline(const QString &timelineId)
{
    const ScheduledPatient *chosen = entry(timelineId);
    if (!chosen)
        return;
    m_complete.run(loggedDatabaseWork(QStringLiteral("PatientSchedule.deactivateTimeline failed"),
                                      [timelines = m_services.timelines, id = chosen->timeline.id] {
                                          timelines->markCompleted(id);
                                      }),
                   [this] { load(true); },
                   [this](ErrorState error) {
                       showFailure(std::move(error));
                   });
}

void PatientScheduleViewModel::clearError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorChanged();
}

// The names compared here must match those ScheduleText::urgencyName gives out through
// SectionRole. An unknown name falls through to the "coming up" title.
QString PatientScheduleViewModel::sectionTitle(const QString &urgency)
{
    if (urgency == QLatin1String("overdue"))
        return LocalizedStrings::scheduleOverdue();
    if (urgency == QLatin1String("thisWeek"))
        return LocalizedStrings::scheduleDueThisWeek();
    if (urgency == QLatin1String("thisMonth"))
        return LocalizedStrings::scheduleDueThisMonth();
    if (urgency == QLatin1String("nextMonth"))
        return LocalizedStrings::scheduleDueNextMonth();
    return LocalizedStrings::scheduleComingUp();
}

// The pointer leads into m_sections and holds only until a load replaces them, so callers must not
// keep it across asynchronous work. Null when the text is not a UUID or the timeline is not
// listed.
const ScheduledPatient *PatientScheduleViewModel::entry(const QString &timelineId) const
{
    const std::optional<QUuid> id = Uuid::fromText(timelineId);
    if (!id)
        return nullptr;
    for (const ScheduleSection &section : m_sections) {
        for (const ScheduledPatient &each : section.patients) {
            if (each.timeline.id == *id)
                return &each;
        }
    }
    return nullptr;
}

void PatientScheduleViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

// Replaces an earlier message and signals even when the text is the same, so a repeated failure is
// announced again.
void PatientScheduleViewModel::showFailure(ErrorState error)
{
    m_errorMessage = error.description;
    Q_EMIT errorChanged();
}

} // namespace mivra
