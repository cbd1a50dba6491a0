/*
 * Puts an editor view model on top of a practice database, with time and store outcomes under the
 * test's control. The fixture wraps the visit service from the sources in a forwarding layer and
 * gives that to the model, so writes can be made to fail or wait, while the repositories read past
 * the wrapper. A test typically opens a visit, changes it, advances the clock, settles, and then
 * checks the stored visit, the store counter or the recorded events.
 */
#pragma once

#include "PatientDetail/EditorViewModel.h"

#include "ScreenFixture.h"
#include "TestSupport/FixturePractice.h"
#include "ManualClock.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace mivra::test {

// The real visit service with failures and holds a test can switch on: the next N stores or
// creations fail, or a store waits until the test opens the gate.
class ControlledVisitService : public VisitService
{
public:
    explicit ControlledVisitService(std::shared_ptr<VisitService> real)
        : m_real(std::move(real))
    {
    }

    // Each failing store uses up one unit, so 2 makes the next two stores throw and the third
    // reach the real service.
    std::atomic<int> failingStores{0};
    std::atomic<int> failingCreations{0};
    // Counts attempts, not successes: a failing store is included, and a held one is added only
    // after its wait ends.
    std::atomic<int> stores{0};

    // The next store waits inside the service until release().
    void holdNextStore()
    {
        std::lock_guard lock(m_mutex);
        // The promise is the gate and the shared future is the ticket the next store picks up.
        // Calling release() before that store arrives is fine, because the ticket is then already
        // ready and the store passes straight through.
        m_gate = std::make_shared<std::promise<void>>();
        m_held = m_gate->get_future().share();
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        // Without a gate this does nothing. Resetting it afterwards keeps a second release() from
        // setting the same promise twice, which would throw.
        if (m_gate)
            m_gate->set_value();
        m_gate.reset();
    }

    Visit createVisit(const QUuid &patientId, const QDateTime &date, const RichText &richNotes,
                      const std::optional<Insurer> &insurer) override
    {
        if (failingCreations > 0) {
            --failingCreations;
            throw std::runtime_error("disk full");
        }
        return m_real->createVisit(patientId, date, richNotes, insurer);
    }
    Visit updateVisit(const Visit &visit, const std::optional<QDateTime> &date,
                      const std::optional<RichText> &richNotes) override
    {
        return m_real->updateVisit(visit, date, richNotes);
    }
    void deleteVisit(const QUuid &id) override { m_real->deleteVisit(id); }
    void addRevision(const Visit &visit, VisitRevision::ChangeType changeType) override
    {
        m_real->addRevision(visit, changeType);
    }
    QList<VisitRevision> revisions(const QUuid &visitId) override { return m_real->revisions(visitId); }
    void saveWithRevision(const Visit &visit, VisitRevision::ChangeType changeType) override
    {
        // Taking the ticket and clearing it under the lock makes the hold apply to one store only.
        // The wait happens after the lock is dropped; otherwise release() could not get the mutex
        // to open the gate.
        std::shared_future<void> held;
        {
            std::lock_guard lock(m_mutex);
            held = m_held;
            m_held = {};
        }
        if (held.valid())
            held.wait();
        ++stores;
        if (failingStores > 0) {
            --failingStores;
            throw std::runtime_error("database is locked");
        }
        m_real->saveWithRevision(visit, changeType);
    }
    void deleteRevision(const QUuid &id) override { m_real->deleteRevision(id); }
    void deleteRevisions(const QUuid &visitId) override { m_real->deleteRevisions(visitId); }
    Visit restore(const Visit &visit, const VisitRevision &revision) override { return m_real->restore(visit, revision); }
    std::optional<Visit> restoreReplacedNotes(const VisitRevision &kept) override { return m_real->restoreReplacedNotes(kept); }
    void keepCurrentNotes(const VisitRevision &kept) override { m_real->keepCurrentNotes(kept); }

private:
    std::shared_ptr<VisitService> m_real;
    std::mutex m_mutex;
    std::shared_ptr<std::promise<void>> m_gate;
    std::shared_future<void> m_held;
};

// The editor model over the fixture practice, with a manual clock that drives its delays.
class EditorTestFixture : public ::testing::Test
{
protected:
    // Declaration order matters from here on: the clock and sources need the practice, and
    // makeModel() reads the clock, sources and visit service, so the model must stay below them.
    FixturePractice practice;
    ManualClock clock{practice.now()};
    PatientDetailScreens::Sources sources = screenSources(practice.pool());
    std::shared_ptr<VisitRepository> visits = sources.editor.visits;
    std::shared_ptr<const PatientRepository> patients = sources.editor.patients;
    std::shared_ptr<PatientService> patientService = sources.editor.patientService;
    std::shared_ptr<ControlledVisitService> visitService = std::make_shared<ControlledVisitService>(sources.editor.visitService);
    std::unique_ptr<EditorViewModel> model = makeModel();
    QList<AppEvent::Kind> events;
    // The bus itself is the connection's context and the lambda captures this, so the destructor
    // has to disconnect.
    QMetaObject::Connection subscription = EventBus::shared().subscribe(
        &EventBus::shared(), [this](const AppEvent &event) { events.append(event.kind()); });

    ~EditorTestFixture() override { QObject::disconnect(subscription); }

    std::unique_ptr<EditorViewModel> makeModel()
    {
        // Works on a copy, so the sources keep the real service and further models can be built
        // over the same wrapper.
        EditorServices services = sources.editor;
        services.visitService = visitService;
        EditorViewModel::Options options;
        options.clock = clock.clock();
        options.timerDrive = DueTimer::Drive::manual;
        return std::make_unique<EditorViewModel>(std::move(services), EventBus::shared(), options);
    }

    // Waits until every write and load of the model has come back.
    void settle() { ASSERT_TRUE(waitUntil([this] { return !model->isBusy(); })); }

    void advance(int milliseconds)
    {
        // Time moves first, so that timers whose delay has now passed count as due when they are
        // fired by hand.
        clock.advance(std::chrono::milliseconds(milliseconds));
        model->fireDueTimers();
    }

    // The visit must exist, since the optional is dereferenced unchecked.
    Visit stored(const QUuid &visitId) const { return *visits->fetch(visitId); }

    void openVisit(const Visit &visit)
    {
        model->loadVisit(visit);
        settle();
        ASSERT_TRUE(model->state().isEditing(visit.id));
    }
};

} // namespace mivra::test
