/*
 * Turns a caught exception into the text a screen shows, after logging a safe description; only an
 * AppError fills the suggestion.
 */
#include "Async/ErrorState.h"

#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

namespace mivra {

ErrorState ErrorState::from(const std::exception_ptr &error)
{
    qCWarning(lcAppError).noquote() << "Call failed:" << SafeErrorDescription::describe(error);
    ErrorState state{AppError::localizedDescription(error), {}};
    try {
        // Rethrowing is how the type behind an exception_ptr is learned; the pointer must not be
        // null.
        std::rethrow_exception(error);
    } catch (const AppError &appError) {
        state.suggestion = appError.recoverySuggestion();
    } catch (...) {
        // Other errors carry no suggestion; their description is already taken.
    }
    return state;
}

} // namespace mivra
