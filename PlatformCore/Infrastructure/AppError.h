#pragma once

#include "Domain/TracedError.h"

#include <QString>

#include <exception>

namespace mivra {

// The error a view model shows the doctor: one case with a localized description and recovery
// suggestion, both looked up in the current language on every access. The error it wraps, if
// any, is its cause for the log; the safe description is "AppError.<case>".
class AppError : public TracedError
{
public:
    enum class Case {
        databaseError,
        importFailed,
        attachmentError,
        patientNotFound,
        visitNotFound,
        invalidPatientName,
        fileReadError,
    };

    static AppError databaseError(std::exception_ptr error);
    static AppError importFailed(const QString &reason);
    static AppError attachmentError(std::exception_ptr error);
    static AppError patientNotFound();
    static AppError visitNotFound();
    // `refusal`, when given, is the service's refusal; a LocalizedError shows its own texts (a
    // name too long is not an empty one).
    static AppError invalidPatientName(std::exception_ptr refusal = nullptr);
    static AppError fileReadError();

    Case errorCase() const { return m_case; }
    // The wrapped error of databaseError, attachmentError and invalidPatientName; empty otherwise.
    const std::exception_ptr &payloadError() const { return underlying(); }
    // The text of importFailed; empty otherwise.
    const QString &importReason() const { return m_importReason; }

    QString errorDescription() const;
    QString recoverySuggestion() const;
    // Identifies the alert that shows the error: its description.
    QString id() const { return errorDescription(); }

    // The description a user-facing text shows for any error: an AppError's own description,
    // otherwise the error's message.
    static QString localizedDescription(const std::exception_ptr &error);

private:
    AppError(Case errorCase, std::exception_ptr payload, QString importReason);

    Case m_case;
    QString m_importReason;
};

} // namespace mivra
