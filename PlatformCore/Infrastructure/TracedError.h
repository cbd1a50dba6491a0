#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace mivra {

// Base of our errors that can be logged safely: each carries a one-line description built only
// from type names, case names, numeric codes, coding-path keys and column names (never user
// data), and optionally the error that caused it. what() returns that same safe text.
class TracedError : public std::exception
{
public:
    const char *what() const noexcept override { return m_what.constData(); }

    // The safe one-line description of this error alone (its cause is not included).
    const QString &safeDescription() const { return m_safeDescription; }

    // The error that caused this one; empty when there is none.
    const std::exception_ptr &underlying() const { return m_underlying; }

protected:
    TracedError(QString safeDescription, std::exception_ptr underlying);

private:
    QString m_safeDescription;
    QByteArray m_what;
    std::exception_ptr m_underlying;
};

} // namespace mivra
