#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace mivra {

// Base of our errors. Each carries a one-line description that can be logged safely, built only
// from type names, case names, numeric codes, coding-path keys and column names (never user data
// or secrets), and the error that caused it, if any: together they are the trace the log shows.
// what() returns the error's message, which is its safe description unless the error gives a
// fuller one (a library's reason, a mistyped word) meant for the one who handles it, not the log.
class TracedError : public std::exception
{
public:
    const char *what() const noexcept override;

    // The safe one-line description of this error alone (its cause is not included).
    const QString &safeDescription() const { return m_safeDescription; }

    // The error that caused this one; empty when there is none.
    const std::exception_ptr &underlying() const { return m_underlying; }

protected:
    explicit TracedError(QString safeDescription, std::exception_ptr underlying = {}, QByteArray message = {});

private:
    QString m_safeDescription;
    QByteArray m_what;
    std::exception_ptr m_underlying;
};

} // namespace mivra
