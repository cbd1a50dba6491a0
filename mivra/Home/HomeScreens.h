#pragma once

#include "Domain/Clock.h"
#include "Home/HomeFeedViewModel.h"
#include "Home/PatientListViewModel.h"
#include "Home/PatientScheduleViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class ClinicalTimelineService;
class EventBus;
class InsuranceInvoiceRepository;
class MivraContainer;
class PatientRepository;
class ProviderProfileRepository;
class VisitRepository;
class VisitService;

// The top of the home screen: the greeting with the doctor's name from the provider profile,
// read each time the screen is shown. Main thread.
class HomeViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screens")

    Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)

public:
    HomeViewModel(std::shared_ptr<const ProviderProfileRepository> profiles, Clock clock, QObject *parent = nullptr);

    QString greeting() const { return m_greeting; }
    // Reads the doctor's name again; a failed read leaves the greeting without a name.
    Q_INVOKABLE void loadDoctorName();
    // Works the greeting out again for the present hour.
    Q_INVOKABLE void refreshGreeting();

Q_SIGNALS:
    void greetingChanged();

private:
    std::shared_ptr<const ProviderProfileRepository> m_profiles;
    Clock m_clock;
    std::optional<QString> m_doctorName;
    QString m_greeting;
    AsyncCall m_load{this};
};

// The models of the home screen, the agenda and the Patients directory, made from the services
// they use. The feed lives as long as this object (the main window); each screen asks for its
// own agenda, directory or header model when it is built, owned by the screen.
class HomeScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

    Q_PROPERTY(mivra::HomeFeedViewModel *feed READ feed CONSTANT)

public:
    struct Services {
        std::shared_ptr<const VisitRepository> visits;
        std::shared_ptr<const PatientRepository> patients;
        std::shared_ptr<const InsuranceInvoiceRepository> invoices;
        std::shared_ptr<const ProviderProfileRepository> profiles;
        std::shared_ptr<ClinicalTimelineService> timelines;
        std::shared_ptr<VisitService> visitService;
        EventBus *eventBus = nullptr;
        Clock clock;
    };

    static Services servicesFrom(const MivraContainer &container);

    explicit HomeScreens(Services services, QObject *parent = nullptr);

    HomeFeedViewModel *feed() { return &m_feed; }

    Q_INVOKABLE mivra::HomeViewModel *makeHome(QObject *owner);
    Q_INVOKABLE mivra::PatientScheduleViewModel *makeSchedule(QObject *owner);
    Q_INVOKABLE mivra::PatientListViewModel *makeDirectory(QObject *owner);

private:
    Services m_services;
    HomeFeedViewModel m_feed;
};

} // namespace mivra
