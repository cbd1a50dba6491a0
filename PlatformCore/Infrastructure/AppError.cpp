/*
 * Turns a failure into the translated description and recovery suggestion that the doctor reads.
 * New errors come from the static factories, since the constructor is private; they store a case
 * and, where it applies, a wrapped exception or an import reason. Both texts are chosen from that
 * case when they are asked for, not when the error is made. Wrapped exceptions are opened by
 * rethrowing them, and one that describes itself replaces the general text for attachments and
 * patient names.
 */
#include "Infrastructure/AppError.h"

#include "Infrastructure/LocalizedError.h"
#include "Infrastructure/PrintfFormat.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace mivra {

namespace {

// The name goes to the base class as the second half of "AppError.<case>", so changing a string
// here changes the safe description too. The switch has no default label; the return after it
// serves a value outside the enum.
QString caseName(AppError::Case errorCase)
{
    switch (errorCase) {
    case AppError::Case::databaseError: return QStringLiteral("databaseError");
    case AppError::Case::importFailed: return QStringLiteral("importFailed");
    case AppError::Case::attachmentError: return QStringLiteral("attachmentError");
    case AppError::Case::patientNotFound: return QStringLiteral("patientNotFound");
    case AppError::Case::visitNotFound: return QStringLiteral("visitNotFound");
    case AppError::Case::invalidPatientName: return QStringLiteral("invalidPatientName");
    case AppError::Case::fileReadError: return QStringLiteral("fileReadError");
    }
    return QStringLiteral("unknown");
}

} // namespace

namespace {

// The texts an error that describes itself gives, if `error` is one.
template <typename Text>
std::optional<QString> ownText(const std::exception_ptr &error, Text text)
{
    // Rethrowing a null exception_ptr is undefined behaviour, and a name error may carry none, so
    // null counts as having no own text.
    if (!error)
        return std::nullopt;
    // An exception_ptr hides the type of what it holds; throwing it again lets the handlers below
    // select by type.
    try {
        std::rethrow_exception(error);
    } catch (const LocalizedError &described) {
        return text(described);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

AppError::AppError(Case errorCase, std::exception_ptr payload, QString importReason)
    : TracedError(QStringLiteral("AppError.") + caseName(errorCase), std::move(payload))
    , m_case(errorCase)
    , m_importReason(std::move(importReason))
{
}

AppError AppError::databaseError(std::exception_ptr error) { return AppError(Case::databaseError, std::move(error), {}); }
AppError AppError::importFailed(const QString &reason) { return AppError(Case::importFailed, nullptr, reason); }
AppError AppError::attachmentError(std::exception_ptr error) { return AppError(Case::attachmentError, std::move(error), {}); }
AppError AppError::patientNotFound() { return AppError(Case::patientNotFound, nullptr, {}); }
AppError AppError::visitNotFound() { return AppError(Case::visitNotFound, nullptr, {}); }
// Without a refusal the payload is null, and both texts fall back to the general ones about the
// patient name.
AppError AppError::invalidPatientName(std::exception_ptr refusal)
{
    return AppError(Case::invalidPatientName, std::move(refusal), {});
}
AppError AppError::fileReadError() { return AppError(Case::fileReadError, nullptr, {}); }

// Handlers are tried in order, so an AppError gives its translated description before the general
// handler could take what(). This method and errorDescription() call each other: for a
// databaseError wrapping patientNotFound, the inner "Patient not found" is read first and then
// handed to "Database error: %@". A null error gives an empty string.
QString AppError::localizedDescription(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const AppError &appError) {
        return appError.errorDescription();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        //: Fallback error description
        return QCoreApplication::translate("Mivra", "Unknown error");
    }
}

QString AppError::errorDescription() const
{
    switch (m_case) {
    case Case::databaseError: {
        //: Database error description
        const QString format = QCoreApplication::translate("Mivra", "Database error: %@");
        return PrintfFormat::fill(format, {localizedDescription(payloadError())});
    }
    case Case::importFailed: {
        //: Import error description
        const QString format = QCoreApplication::translate("Mivra", "Import failed: %@");
        return PrintfFormat::fill(format, {m_importReason});
    }
    case Case::attachmentError:
        // The payload's own text wins whenever the payload is a LocalizedError, even if that text
        // is empty, because the optional tells only whether the type matched.
        if (auto own = ownText(payloadError(), [](const LocalizedError &e) { return e.errorDescription(); }))
            return *own;
        //: Attachment error
        return QCoreApplication::translate("Mivra", "Could not add attachment");
    case Case::patientNotFound:
        //: Patient lookup error
        return QCoreApplication::translate("Mivra", "Patient not found");
    case Case::visitNotFound:
        //: Visit lookup error
        return QCoreApplication::translate("Mivra", "Visit not found");
    case Case::invalidPatientName:
        if (auto own = ownText(payloadError(), [](const LocalizedError &e) { return e.errorDescription(); }))
            return *own;
        //: Patient validation error
        return QCoreApplication::translate("Mivra", "Patient name cannot be empty");
    case Case::fileReadError:
        //: File reading error
        return QCoreApplication::translate("Mivra", "Could not read the selected file");
    }
    //: Fallback error description
    return QCoreApplication::translate("Mivra", "Unknown error");
}

// Only the attachment and patient name cases ask the payload, by the same test as in
// errorDescription(), so description and suggestion come from the same source. databaseError gives
// its fixed advice whatever it wraps.
QString AppError::recoverySuggestion() const
{
    switch (m_case) {
    case Case::databaseError:
        //: Database error recovery suggestion
        return QCoreApplication::translate("Mivra", "Try restarting the application. If the problem persists, contact support.");
    case Case::importFailed:
        //: Import error recovery suggestion
        return QCoreApplication::translate("Mivra", "Check the file format and try again.");
    case Case::attachmentError:
        if (auto own = ownText(payloadError(), [](const LocalizedError &e) { return e.recoverySuggestion(); }))
            return *own;
        //: Attachment error recovery suggestion
        return QCoreApplication::translate("Mivra", "Check that you have enough disk space and try again.");
    case Case::patientNotFound:
        //: Patient lookup recovery suggestion
        return QCoreApplication::translate("Mivra", "Please select a different patient from the sidebar.");
    case Case::visitNotFound:
        //: Generic error recovery suggestion
        return QCoreApplication::translate("Mivra", "Please try again.");
    case Case::invalidPatientName:
        if (auto own = ownText(payloadError(), [](const LocalizedError &e) { return e.recoverySuggestion(); }))
            return *own;
        //: Patient validation recovery suggestion
        return QCoreApplication::translate("Mivra", "Please enter a valid patient name.");
    case Case::fileReadError:
        //: File reading recovery suggestion
        return QCoreApplication::translate("Mivra", "Ensure the file exists and you have permission to read it.");
    }
    // Reached only for a value outside the enum; the description has a fallback text for that, the
    // suggestion stays empty.
    return {};
}

} // namespace mivra
