/*
 * Wraps a caught exception as the application's database error and joins its description and any
 * suggestion into one alert text.
 */
#include "Shell/ErrorText.h"

#include "Infrastructure/AppError.h"

namespace mivra {

QString databaseErrorText(const std::exception_ptr &error)
{
    const AppError appError = AppError::databaseError(error);
    QString text = appError.errorDescription();
    if (const QString suggestion = appError.recoverySuggestion(); !suggestion.isEmpty())
        text += QStringLiteral("\n\n") + suggestion;
    return text;
}

} // namespace mivra
