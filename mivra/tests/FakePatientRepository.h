/*
 * Gives the code under test a patient store whose answers and timing the test decides. The list
 * reads call the test's function directly, while a text search records its text, waits for as long
 * as that text is held, then builds its answer and counts it. hold() has to come before the search
 * it should stop, and release() after it, or the searching thread never returns. Saves, deletes,
 * observers and single-patient reads throw std::logic_error, so a test that strays into them fails
 * loudly.
 */
#pragma once

#include "Repositories/PatientRepository.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace mivra::test {

// A patient repository whose list and search answers the test sets, that counts the searches (and
// their answers) and can hold a search for one text until the test releases it (to finish searches
// out of order).
class FakePatientRepository : public PatientRepository
{
public:
    std::function<QList<PatientListItem>()> listItems = [] { return QList<PatientListItem>(); };
    std::function<QList<PatientListItem>(const QString &)> searchAnswer = [](const QString &) {
        return QList<PatientListItem>();
    };

    // Guards searches, heldText and holding, which the test and a searching thread both touch. The
    // members are mutable because search() is const in the interface yet records what it did.
    mutable std::mutex mutex;
    mutable std::condition_variable released;
    mutable QStringList searches;
    mutable std::atomic<int> answers{0};
    QString heldText;
    bool holding = false;

    void hold(const QString &text)
    {
        // One text is held at a time, so a second call replaces the first.
        const std::lock_guard lock(mutex);
        heldText = text;
        holding = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex);
            holding = false;
        }
        // Wakes all waiting searches, since more than one may wait for the same text.
        released.notify_all();
    }
    QStringList searchedTexts() const
    {
        const std::lock_guard lock(mutex);
        return searches;
    }

    QList<PatientListItem> fetchListItems() const override { return listItems(); }
    QList<PatientListItem> fetchLatestSeenListItems(qsizetype limit) const override
    {
        return latestSeen(listItems(), limit);
    }
    QList<PatientListItem> search(const QString &text) const override
    {
        std::unique_lock lock(mutex);
        // Recorded before the wait, so searchedTexts() already shows a search that is still held.
        searches << text;
        // Compares whole texts: with "an" held, a search for "ana" passes straight through.
        released.wait(lock, [&] { return !(holding && text == heldText); });
        // The answer is built outside the lock, so searches can overlap and the test can still
        // call hold() or release().
        lock.unlock();
        QList<PatientListItem> answer = searchAnswer(text);
        ++answers;
        return answer;
    }

    QList<Patient> fetchAll() const override { throw std::logic_error("unused"); }
    TolerantFetch<Patient> fetchAllTolerant() const override { throw std::logic_error("unused"); }
    std::optional<Patient> fetch(const QUuid &) const override { throw std::logic_error("unused"); }
    QList<Patient> fetchByName(const QString &) const override { throw std::logic_error("unused"); }
    QList<Patient> search(const QString &, qint64) const override { throw std::logic_error("unused"); }
    void save(const Patient &, bool) override { throw std::logic_error("unused"); }
    void update(const Patient &) override { throw std::logic_error("unused"); }
    void deletePatient(const QUuid &) override { throw std::logic_error("unused"); }
    RepositoryObservation observeListItems(const QString &, std::function<void(QList<PatientListItem>)>, QObject *,
                                           std::function<void()>) const override
    {
        throw std::logic_error("unused");
    }
    RepositoryObservation observe(const QUuid &, std::function<void(std::optional<Patient>)>, QObject *,
                                  std::function<void()>) const override
    {
        throw std::logic_error("unused");
    }
    RemovedFiles deleteWithDependants(const QUuid &) override { throw std::logic_error("unused"); }
    RemovedFiles deleteAllWithDependants() override { throw std::logic_error("unused"); }
    QList<Patient> fetchByIds(const QList<QUuid> &) const override { throw std::logic_error("unused"); }
    qint64 count() const override { return 0; }
    void deleteAll() override { throw std::logic_error("unused"); }
};

inline PatientListItem listItem(const QString &name, std::optional<QDateTime> lastVisit = std::nullopt)
{
    PatientListItem item;
    // A fresh id per call keeps two items of the same name apart.
    item.id = QUuid::createUuid();
    item.name = name;
    item.lastVisitDate = lastVisit;
    return item;
}

} // namespace mivra::test
