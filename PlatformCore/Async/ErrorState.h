#pragma once

#include <QString>

#include <exception>

namespace mivra {

// What a screen shows for a failed call: the error's localized description and, for our own
// user-facing errors, a recovery suggestion. Empty when there is no error.
struct ErrorState {
    QString description;
    QString suggestion;

    bool isEmpty() const { return description.isEmpty(); }
    bool operator==(const ErrorState &) const = default;

    // Logs the error's safe description and returns what the screen shows for it.
    static ErrorState from(const std::exception_ptr &error);
};

} // namespace mivra
