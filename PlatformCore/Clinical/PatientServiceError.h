#pragma once

#include "Infrastructure/LocalizedError.h"

#include <QString>

#include <exception>
#include <string>

namespace mivra {

// A patient name the service refuses. Descriptions and suggestions are looked up in the current
// language on every access.
class PatientServiceError : public std::exception, public LocalizedError
{
public:
    enum class Code { emptyName, nameTooLong };

    static PatientServiceError emptyName();
    static PatientServiceError nameTooLong(qint64 max);

    Code code() const { return m_code; }
    // The limit of nameTooLong; 0 otherwise.
    qint64 max() const { return m_max; }

    QString errorDescription() const override;
    QString recoverySuggestion() const override;
    const char *what() const noexcept override;

    bool operator==(const PatientServiceError &other) const
    {
        return m_code == other.m_code && (m_code != Code::nameTooLong || m_max == other.m_max);
    }

private:
    PatientServiceError(Code code, qint64 max);

    Code m_code;
    qint64 m_max;
    std::string m_what;
};

} // namespace mivra
