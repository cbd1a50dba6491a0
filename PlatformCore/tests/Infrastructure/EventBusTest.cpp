/*
 * Tests the shared EventBus and the AppEvent values it carries. send runs the callbacks of the
 * current subscribers before it returns and keeps nothing for later ones. A subscription is tied
 * to the QObject handed over with the callback and ends when that object is destroyed. As the
 * tests share one bus, their subscribers are locals that are gone when each test ends.
 */
#include "Infrastructure/EventBus.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace mivra;

namespace {

// A view model that subscribes itself, as screens do.
class Subscriber : public QObject
{
public:
    // The object passes itself as the owner of the subscription, so the captured this is not used
    // after its destruction. Only the kinds are recorded, in order of arrival.
    explicit Subscriber(EventBus &bus)
    {
        bus.subscribe(this, [this](const AppEvent &event) { received.push_back(event.kind()); });
    }
    std::vector<AppEvent::Kind> received;
};

TEST(EventBusTest, DeliversSynchronouslyInOrderToCurrentSubscribersOnly)
{
    EventBus &bus = EventBus::shared();
    bus.send(AppEvent::dataReloadRequested()); // nobody listens: lost

    Subscriber first(bus);
    bus.send(AppEvent::visitDeleted(QUuid::createUuid()));
    // The second one joins after visitDeleted was sent, so it must end with two events where the
    // first has three.
    Subscriber second(bus);
    bus.send(AppEvent::requestPatientSchedule());
    bus.send(AppEvent::requestCreateNewPatient());

    // The lists are read right after the sends and no event loop runs, so queued delivery would
    // leave them empty.
    EXPECT_EQ(first.received, (std::vector<AppEvent::Kind>{AppEvent::Kind::visitDeleted, AppEvent::Kind::requestPatientSchedule,
                                                           AppEvent::Kind::requestCreateNewPatient}));
    EXPECT_EQ(second.received, (std::vector<AppEvent::Kind>{AppEvent::Kind::requestPatientSchedule,
                                                            AppEvent::Kind::requestCreateNewPatient}));
}

TEST(EventBusTest, ADestroyedSubscriberIsNoLongerCalled)
{
    EventBus &bus = EventBus::shared();
    // The counter outlives its subscriber, so a call after the subscriber is gone shows in it.
    int callsOfTheDestroyed = 0;
    auto destroyed = std::make_unique<QObject>();
    bus.subscribe(destroyed.get(), [&callsOfTheDestroyed](const AppEvent &) { ++callsOfTheDestroyed; });
    // A second subscriber proves that the later event was really sent and that the loss of one
    // subscriber does not cut off the others.
    Subscriber live(bus);
    bus.send(AppEvent::requestPatientSchedule());

    destroyed.reset();
    bus.send(AppEvent::dataReloadRequested());

    EXPECT_EQ(callsOfTheDestroyed, 1);
    EXPECT_EQ(live.received, (std::vector<AppEvent::Kind>{AppEvent::Kind::requestPatientSchedule,
                                                          AppEvent::Kind::dataReloadRequested}));
}

TEST(EventBusTest, TheSharedBusIsOneObject)
{
    EXPECT_EQ(&EventBus::shared(), &EventBus::shared());
}

TEST(EventBusTest, EventsCarryTheirPayloads)
{
    const QUuid recording = QUuid::createUuid();
    const AppEvent withoutPatient = AppEvent::transcriptionCompleted(recording, std::nullopt);
    // ASSERT and not EXPECT, because the following lines dereference the pointer. Accessors for a
    // payload the event does not carry return null.
    ASSERT_NE(withoutPatient.transcription(), nullptr);
    EXPECT_EQ(withoutPatient.transcription()->recordingId, recording);
    EXPECT_EQ(withoutPatient.transcription()->patientId, std::nullopt);
    EXPECT_EQ(withoutPatient.visit(), nullptr);

    Visit visit;
    visit.id = QUuid::createUuid();
    const AppEvent updated = AppEvent::visitUpdated(visit);
    ASSERT_NE(updated.visit(), nullptr);
    EXPECT_EQ(updated.visit()->id, visit.id);
    // An update carries the whole visit, so the separate id stays empty.
    EXPECT_EQ(updated.id(), std::nullopt);

    const AppEvent failed = AppEvent::error(AppError::patientNotFound());
    ASSERT_NE(failed.appError(), nullptr);
    EXPECT_EQ(failed.appError()->errorCase(), AppError::Case::patientNotFound);
}

} // namespace
