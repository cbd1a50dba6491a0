#pragma once

#include "Domain/TracedError.h"

#include <QString>

#include <exception>

namespace mivra {

// A part the application cannot run without failed to build. The container throws it instead of
// ending the process; start-up catches it and decides what the doctor sees. The cause is kept for
// the log. Its safe description is "StartupError.<component>".
class StartupError : public TracedError
{
public:
    enum class Component {
        database,           // the database provider: opening, backing up or migrating
        fileStorageManager, // the file store: its folders or the device data key
    };

    StartupError(Component component, std::exception_ptr cause);

    Component component() const { return m_component; }

    // What failed, in words: "Failed to initialize database", "Failed to initialize FileStorageManager".
    QString statement() const;

private:
    Component m_component;
};

} // namespace mivra
