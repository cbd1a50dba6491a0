#pragma once

#include "Infrastructure/AppError.h"
#include "Infrastructure/AppLogger.h"

#include <QString>

#include <exception>
#include <utility>

namespace mivra {

// Wraps a view model's database work for AsyncCall: a failure is written to the application log
// under "database" with the operation's message and reaches the screen as AppError's database
// error, whose description is what the alert shows.
template <typename Work>
auto loggedDatabaseWork(QString message, Work work)
{
    return [message = std::move(message), work = std::move(work)]() mutable {
        try {
            return work();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            AppLogger::shared().error(QStringLiteral("database"), message, error);
            throw AppError::databaseError(error);
        }
    };
}

} // namespace mivra
