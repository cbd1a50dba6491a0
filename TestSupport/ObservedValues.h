#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace mivra::test {

// Collects the values an observation delivers on its query threads and lets a test wait for them
// one by one. Keep it alive longer than the observation that feeds it.
template <typename T>
class ObservedValues
{
public:
    // The callback to hand to the observation.
    std::function<void(T)> sink()
    {
        return [this](T value) {
            {
                std::lock_guard lock(m_mutex);
                m_values.push_back(std::move(value));
            }
            m_arrived.notify_all();
        };
    }

    // The next value not taken yet, waiting for it; nothing when none arrives in time.
    std::optional<T> next(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, timeout, [this] { return m_values.size() > m_taken; }))
            return std::nullopt;
        return m_values[m_taken++];
    }

    // Takes values until one satisfies `condition` and answers it; nothing when none does in time.
    template <typename Condition>
    std::optional<T> nextMatching(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            std::optional<T> value = next(std::max(left, std::chrono::milliseconds(0)));
            if (!value || condition(*value))
                return value;
        }
    }

    // Whether no further value arrives within `quiet`.
    bool staysQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(100))
    {
        std::unique_lock lock(m_mutex);
        return !m_arrived.wait_for(lock, quiet, [this] { return m_values.size() > m_taken; });
    }

    std::vector<T> all() const
    {
        std::lock_guard lock(m_mutex);
        return m_values;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<T> m_values;
    std::size_t m_taken = 0;
};

} // namespace mivra::test
