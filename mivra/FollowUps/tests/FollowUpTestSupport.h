/*
 * Gives the follow-up tests a practice whose stores can be told to fail or wait. Two repositories
 * derive from the SQLite ones and throw or block before handing the call on, so a failed call
 * leaves the database as it was. FollowUpPractice puts them on one pool, builds the real timeline
 * service over the timeline store, and supplies the fixed clock and calendar.
 */
#pragma once

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Domain/Calendar.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"
#include "Waiting.h"

#include <QTimeZone>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace mivra::test {

// The stored timelines, with stores that fail when a test asks: `failAtSave` counts down the
// saves and the one reaching 0 throws; `failingFetches` fails that many fetches. A test that holds
// `openFetchGate` keeps fetches of the open timelines waiting.
class FlakyTimelineRepository : public ClinicalTimelineRepositorySQLite
{
public:
    using ClinicalTimelineRepositorySQLite::ClinicalTimelineRepositorySQLite;
    using ClinicalTimelineRepositorySQLite::save;

    // A position, not a number of failures: at 2, the next save passes and the one after it
    // throws. It then rests at 0, which lets saves through.
    std::atomic<int> failAtSave{0};
    // Counts attempts, so a save that throws is included; updateDetails() isn't counted.
    std::atomic<int> saves{0};
    // Mutable because the const fetches count it down; atomic because calls may come from other
    // threads than the test's.
    mutable std::atomic<int> failingFetches{0};
    std::atomic<int> failingUpdates{0};

    void save(const ClinicalTimeline &timeline, bool touchingUpdatedAt) override
    {
        ++saves;
        if (failAtSave > 0 && --failAtSave == 0)
            throw std::runtime_error("disk I/O error");
        ClinicalTimelineRepositorySQLite::save(timeline, touchingUpdatedAt);
    }
    mutable std::mutex openFetchGate;

    QList<ClinicalTimeline> fetchByPatientId(const QUuid &patientId) const override
    {
        if (failingFetches > 0) {
            --failingFetches;
            throw std::runtime_error("database is locked");
        }
        return ClinicalTimelineRepositorySQLite::fetchByPatientId(patientId);
    }
    QList<ClinicalTimeline> fetchOpen(const QUuid &patientId) const override
    {
        // Held for the whole read. The thread that holds the gate must not call this itself, since
        // a std::mutex can't be locked twice by one thread. The other fetches don't pass through
        // here.
        const std::lock_guard pass(openFetchGate);
        return ClinicalTimelineRepositorySQLite::fetchOpen(patientId);
    }
    bool updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                       const std::optional<ReminderCategory> &reminderCategory) override
    {
        if (failingUpdates > 0) {
            --failingUpdates;
            throw std::runtime_error("disk I/O error");
        }
        return ClinicalTimelineRepositorySQLite::updateDetails(id, note, targetDate, reminderCategory);
    }
};

class FlakyTemplateRepository : public CustomTimelineTemplateRepositorySQLite
{
public:
    using CustomTimelineTemplateRepositorySQLite::CustomTimelineTemplateRepositorySQLite;
    // Unlike failAtSave, this is a number of failures starting with the next save: at 2, two saves
    // throw and the third is stored.
    std::atomic<int> failingSaves{0};
    mutable std::atomic<int> failingFetches{0};

    QList<CustomTimelineTemplate> fetchAll() const override
    {
        if (failingFetches > 0) {
            --failingFetches;
            throw std::runtime_error("database is locked");
        }
        return CustomTimelineTemplateRepositorySQLite::fetchAll();
    }

    void save(const CustomTimelineTemplate &timelineTemplate, bool touchingUpdatedAt) override
    {
        if (failingSaves > 0) {
            --failingSaves;
            throw std::runtime_error("disk I/O error");
        }
        CustomTimelineTemplateRepositorySQLite::save(timelineTemplate, touchingUpdatedAt);
    }
};

// The fixture practice with its follow-up stores, seen at the practice's fixed moment.
struct FollowUpPractice
{
    // Declared first because the stores below take its pool as they are built.
    FixturePractice practice;
    std::shared_ptr<FlakyTimelineRepository> timelines = std::make_shared<FlakyTimelineRepository>(practice.pool());
    std::shared_ptr<FlakyTemplateRepository> templates = std::make_shared<FlakyTemplateRepository>(practice.pool());
    // Shares the failing store, so a failure set on `timelines` also reaches what the service
    // does.
    std::shared_ptr<ClinicalTimelineServiceDefault> service = std::make_shared<ClinicalTimelineServiceDefault>(timelines);
    // A fixed time zone, so that day boundaries don't depend on the machine running the tests.
    Calendar calendar{QTimeZone("America/Santo_Domingo")};

    FollowUpPractice()
    {
        ClinicalTimelineProviderRegistry::shared().registerDefaultProviders();
        TranslationCatalogue::install(QLocale(QLocale::English)); // the English plural forms
    }

    QDateTime now() const { return practice.now(); }
    Clock clock() const
    {
        // Captures the moment by value, so the clock can outlive this practice and gives the same
        // answer at each call.
        return [now = practice.now()] { return now; };
    }
    // Goes through the failing store too: a failure still pending in failingFetches would be used
    // up here.
    QList<ClinicalTimeline> stored(const Patient &patient) const { return timelines->fetchByPatientId(patient.id); }
    QDateTime day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0) const
    {
        // The date and time must exist in the calendar's zone, because the result is dereferenced
        // unchecked.
        return *calendar.moment(QDate(year, month, dayOfMonth), QTime(hour, minute));
    }
};

} // namespace mivra::test
