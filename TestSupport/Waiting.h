#pragma once

#include <chrono>
#include <functional>

namespace mivra::test {

// Processes this thread's events until `condition` holds or `timeout` passes; answers whether it
// holds. For results that arrive queued from another thread.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace mivra::test
