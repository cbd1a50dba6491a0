#pragma once

#include <QString>

namespace mivra {

// An error that says in the current language what went wrong and what to do, for errors that
// know better than a generic case (AppError shows these texts for the errors it wraps).
class LocalizedError
{
public:
    virtual ~LocalizedError() = default;
    virtual QString errorDescription() const = 0;
    virtual QString recoverySuggestion() const = 0;
};

} // namespace mivra
