#pragma once

#include "Domain/TracedError.h"

#include <QString>

namespace mivra {

// Stored or exchanged data that does not have the expected shape: an unknown enumeration text,
// a missing required key, a value of the wrong type. what() says what was wrong, which may quote
// the offending text, so the safe description is "DecodingError" alone.
class DecodingError : public TracedError
{
public:
    explicit DecodingError(const QString &what);
};

} // namespace mivra
