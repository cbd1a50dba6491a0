#pragma once

#include "Infrastructure/TracedError.h"

namespace mivra {

// A failure reported by SQLite: "SQLite error <code>: <message> - while executing `<sql>`".
// Statement arguments are never part of it.
class DatabaseError : public TracedError
{
public:
    // `message` is SQLite's own error text (may be empty); `sql` the statement's text when known.
    DatabaseError(int resultCode, const QString &message, const QString &sql = {},
                  std::exception_ptr underlying = {});

    int resultCode() const { return m_resultCode; }

    // The description text alone, for errors of the SQLite access layer that are not ours.
    static QString describe(int resultCode, const QString &message, const QString &sql);

private:
    int m_resultCode;
};

} // namespace mivra
