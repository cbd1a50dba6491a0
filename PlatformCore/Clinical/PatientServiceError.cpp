/*
 * Carries the reason a patient name was refused, together with the limit where one applies.
 * Instances come from the two factory functions, since the constructor is private. The user-facing
 * texts are translated when asked for, while what() returns a fixed identifier that does not
 * depend on the language.
 */
#include "Clinical/PatientServiceError.h"

#include "Infrastructure/PrintfFormat.h"

#include <QCoreApplication>

namespace mivra {

PatientServiceError::PatientServiceError(Code code, qint64 max)
    : m_code(code)
    , m_max(max)
    , m_what(code == Code::emptyName ? "PatientServiceError.emptyName" : "PatientServiceError.nameTooLong")
{
}

PatientServiceError PatientServiceError::emptyName()
{
    return PatientServiceError(Code::emptyName, 0);
}

PatientServiceError PatientServiceError::nameTooLong(qint64 max)
{
    return PatientServiceError(Code::nameTooLong, max);
}

// The number is filled in after translation, so a translator can place it anywhere in the
// sentence. A limit of 100 gives "Patient name cannot exceed 100 characters".
QString PatientServiceError::errorDescription() const
{
    if (m_code == Code::emptyName) {
        //: Patient validation error
        return QCoreApplication::translate("Mivra", "Patient name cannot be empty");
    }
    //: Patient validation error
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Patient name cannot exceed %lld characters"),
                              {m_max});
}

QString PatientServiceError::recoverySuggestion() const
{
    if (m_code == Code::emptyName) {
        //: Patient validation recovery suggestion
        return QCoreApplication::translate("Mivra", "Please enter a valid patient name.");
    }
    //: Patient validation recovery suggestion
    return PrintfFormat::fill(
        QCoreApplication::translate("Mivra", "Please use a shorter name (maximum %lld characters)."), {m_max});
}

// The pointer refers to the member string, so it is valid only as long as this exception object.
const char *PatientServiceError::what() const noexcept
{
    return m_what.c_str();
}

} // namespace mivra
