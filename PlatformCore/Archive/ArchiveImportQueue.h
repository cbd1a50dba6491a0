#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace mivra {

// Hands what the import's reading thread has finished to the thread that writes it, holding at
// most `maxItems` items and `maxWeight` of their weight (bytes kept in memory) at once, so that a
// reader ahead of the writer waits instead of filling memory; one item is always let through. The
// reader ends with close() or fail(); the writer stops it early with cancel().
template<typename T>
class ArchiveImportQueue
{
public:
    ArchiveImportQueue(std::size_t maxItems, long long maxWeight)
        : m_maxItems(maxItems)
        , m_maxWeight(maxWeight)
    {
    }

    // Waits for room; false, and the item dropped, once the writer has cancelled.
    bool push(T item, long long weight)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            return m_cancelled || m_items.empty()
                   || (m_items.size() < m_maxItems && m_weight + weight <= m_maxWeight);
        });
        if (m_cancelled)
            return false;
        m_items.push_back({std::move(item), weight});
        m_weight += weight;
        m_changed.notify_all();
        return true;
    }

    // Nothing follows.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    // The reader failed: pop() throws `error` once the items before it are taken.
    void fail(std::exception_ptr error)
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
        m_closed = true;
        m_changed.notify_all();
    }

    // The writer gives up: a waiting or later push() returns false.
    void cancel()
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }

    // The next item, waiting for it; nothing once the reader closed; rethrows the reader's failure.
    std::optional<T> pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_items.empty() || m_closed; });
        if (m_items.empty()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return std::nullopt;
        }
        std::optional<T> item(std::move(m_items.front().first));
        m_weight -= m_items.front().second;
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<T, long long>> m_items;
    const std::size_t m_maxItems;
    const long long m_maxWeight;
    long long m_weight = 0;
    bool m_closed = false;
    bool m_cancelled = false;
    std::exception_ptr m_error;
};

} // namespace mivra
