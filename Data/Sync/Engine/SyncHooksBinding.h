#pragma once

#include "Sync/MivraSyncHooks.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace mivra {

class SyncEngine;

// What the sync hooks take from the engine: its activity and account changes (forwarded as they
// happen, for as long as both exist) and the transfer phase of an attempt over its send and fetch.
namespace SyncHooksBinding {

void connect(SyncEngine &engine, MivraSyncHooks &hooks);

// The transfer over `engine`; `log` writes one diagnostic line (error level?, text) and
// `describeError` gives an error's text for the " failed: " lines.
MivraSyncHooks::Transfer transfer(std::shared_ptr<SyncEngine> engine, std::function<void(bool, const QString &)> log,
                                  std::function<QString(std::exception_ptr)> describeError);

// A stop() that cut a send or fetch short.
bool isCancellation(const std::exception_ptr &error);

} // namespace SyncHooksBinding
} // namespace mivra
