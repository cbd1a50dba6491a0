#pragma once

#include "Sync/Engine/SyncError.h"

#include <gtest/gtest.h>

#include <functional>

namespace mivra::test {

// The code of the SyncError that `call` throws; a test failure when it throws none.
inline SyncError::Code failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SyncError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no SyncError";
    return SyncError::Code::rejected;
}

} // namespace mivra::test
