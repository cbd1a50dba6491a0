#pragma once

#include <QString>

#include <stdexcept>

namespace mivra {

// Stored or exchanged data that does not have the expected shape: an unknown enumeration text,
// a missing required key, a value of the wrong type. Carries what was wrong for the log.
class DecodingError : public std::runtime_error
{
public:
    explicit DecodingError(const QString &what);
};

} // namespace mivra
