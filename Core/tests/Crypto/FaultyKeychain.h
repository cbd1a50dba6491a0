#pragma once

#include "Keychain/InMemoryKeychain.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace mivra {

// An in-memory keychain whose reads or writes can be made to fail or to be slow.
class FaultyKeychain : public InMemoryKeychain
{
public:
    std::optional<KeychainStatus> readFailure;
    std::optional<KeychainStatus> writeFailure;
    std::chrono::milliseconds writeDelay{0};
    std::atomic<int> writes{0};

    KeychainReadResult read(const KeychainQuery &query) override
    {
        if (readFailure)
            return {*readFailure, {}};
        return InMemoryKeychain::read(query);
    }

    KeychainStatus write(const KeychainItem &item) override
    {
        ++writes;
        std::this_thread::sleep_for(writeDelay);
        if (writeFailure)
            return *writeFailure;
        return InMemoryKeychain::write(item);
    }
};

} // namespace mivra
