#pragma once

#include "Repositories/ProviderProfileRepository.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <optional>
#include <stdexcept>

namespace mivra::test {

// A provider profile store in memory that records every save and fails on request. Any thread.
class FakeProfileRepository : public ProviderProfileRepository
{
public:
    std::optional<ProviderProfile> fetch() const override
    {
        while (holdFetches)
            QThread::msleep(5);
        QMutexLocker lock(&m_mutex);
        ++m_fetches;
        if (failFetch)
            throw std::runtime_error("the database is locked");
        return m_stored;
    }

    void save(const ProviderProfile &profile, bool) override
    {
        if (const int delay = saveDelayMs)
            QThread::msleep(delay);
        QMutexLocker lock(&m_mutex);
        if (failSave)
            throw std::runtime_error("the disk is full");
        m_stored = profile;
        m_saves.append(profile);
    }

    RepositoryObservation observe(std::function<void(std::optional<ProviderProfile>)>, QObject *,
                                  std::function<void()>) const override
    {
        return {};
    }

    void store(const ProviderProfile &profile)
    {
        QMutexLocker lock(&m_mutex);
        m_stored = profile;
    }
    std::optional<ProviderProfile> stored() const
    {
        QMutexLocker lock(&m_mutex);
        return m_stored;
    }
    QList<ProviderProfile> saves() const
    {
        QMutexLocker lock(&m_mutex);
        return m_saves;
    }
    int fetches() const
    {
        QMutexLocker lock(&m_mutex);
        return m_fetches;
    }

    std::atomic<bool> failFetch = false;
    std::atomic<bool> failSave = false;
    // Each save takes this long before it is stored.
    std::atomic<int> saveDelayMs = 0;
    // While set, every fetch waits (a slow disk): what the screen shows meanwhile can be read.
    std::atomic<bool> holdFetches = false;

private:
    mutable QMutex m_mutex;
    std::optional<ProviderProfile> m_stored;
    QList<ProviderProfile> m_saves;
    mutable int m_fetches = 0;
};

} // namespace mivra::test
