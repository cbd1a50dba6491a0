/*
 * Connects the models of the home screens to the services they use, and keeps the greeting text
 * current. The services are resolved from the container into a plain struct; the feed is built
 * from it once as a member, while the make functions build a new model on each call. The greeting
 * joins the clock's hour with a doctor's name read asynchronously, and both outcomes of that read
 * end in refreshGreeting.
 */
#include "Home/HomeScreens.h"

#include "Container/MivraContainer.h"
#include "Home/DatabaseCall.h"
#include "Home/HomeGreeting.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QTimeZone>

namespace mivra {

HomeViewModel::HomeViewModel(std::shared_ptr<const ProviderProfileRepository> profiles, Clock clock, QObject *parent)
    : QObject(parent)
    , m_profiles(std::move(profiles))
    , m_clock(std::move(clock))
{
    // Gives a greeting without a name at once, before the first read of the profile.
    refreshGreeting();
}

void HomeViewModel::loadDoctorName()
{
    // The work captures the repository pointer and not this, so members are touched only in the
    // two callbacks.
    m_load.run([profiles = m_profiles]() -> std::optional<QString> {
                   const std::optional<ProviderProfile> profile = profiles->fetch();
                   return profile ? std::optional<QString>(profile->doctorName) : std::nullopt;
               },
               [this](std::optional<QString> name) {
                   m_doctorName = std::move(name);
                   refreshGreeting();
               },
               [this](ErrorState) {
                   m_doctorName.reset();
                   refreshGreeting();
               });
}

void HomeViewModel::refreshGreeting()
{
    const QString greeting = homeGreeting(nowFrom(m_clock), QTimeZone::systemTimeZone(), m_doctorName);
    // A second call within the same part of the day, say at 9:00 and 10:00 with the same name,
    // emits nothing.
    if (greeting == m_greeting)
        return;
    m_greeting = greeting;
    Q_EMIT greetingChanged();
}

HomeScreens::Services HomeScreens::servicesFrom(const MivraContainer &container)
{
    // The values are matched by position, so their order must follow the fields of Services. The
    // event bus goes in as a raw pointer, which this struct does not keep alive.
    return Services{
        container.visitRepository().resolve(),
        container.patientRepository().resolve(),
        container.insuranceInvoiceRepository().resolve(),
        container.providerProfileRepository().resolve(),
        container.clinicalTimelineService().resolve(),
        container.visitService().resolve(),
        container.eventBus().resolve().get(),
        systemClock(),
    };
}

// The feed is built from m_services, as the parameter has been moved from by then; this relies on
// m_services being declared before m_feed.
HomeScreens::HomeScreens(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_feed(HomeFeedViewModel::Services{m_services.visits, m_services.invoices, m_services.eventBus, m_services.clock,
                                         std::nullopt},
             this)
{
}

HomeViewModel *HomeScreens::makeHome(QObject *owner)
{
    // The owner becomes the QObject parent and deletes the model with itself.
    return new HomeViewModel(m_services.profiles, m_services.clock, owner);
}

PatientScheduleViewModel *HomeScreens::makeSchedule(QObject *owner)
{
    return new PatientScheduleViewModel(
        PatientScheduleViewModel::Services{m_services.timelines, m_services.patients, m_services.visits,
                                           m_services.visitService, m_services.eventBus, m_services.clock,
                                           std::nullopt, nullptr},
        owner);
}

PatientListViewModel *HomeScreens::makeDirectory(QObject *owner)
{
    return new PatientListViewModel(
        PatientListViewModel::Services{m_services.patients, m_services.eventBus, m_services.clock, std::nullopt}, owner);
}

} // namespace mivra
