/*
 * Gives a start-up failure its two texts: the dotted description handed to TracedError and the
 * sentence from statement().
 */
#include "Container/StartupError.h"

namespace mivra {

namespace {

QString componentName(StartupError::Component component)
{
    switch (component) {
    case StartupError::Component::database:
        return QStringLiteral("database");
    case StartupError::Component::fileStorageManager:
        return QStringLiteral("fileStorageManager");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that warn
    // of unhandled enumerators will point here when one is added.
    return QStringLiteral("unknown");
}

} // namespace

StartupError::StartupError(Component component, std::exception_ptr cause)
    : TracedError(QStringLiteral("StartupError.") + componentName(component), std::move(cause))
    , m_component(component)
{
}

QString StartupError::statement() const
{
    switch (m_component) {
    case Component::database:
        return QStringLiteral("Failed to initialize database");
    case Component::fileStorageManager:
        return QStringLiteral("Failed to initialize FileStorageManager");
    }
    return QStringLiteral("Failed to initialize");
}

} // namespace mivra
