#pragma once

#include <QObject>

#include <optional>

namespace mivra {

// What the desktop says about appearance: whether it prefers a dark colour scheme and whether
// animations are on. Nothing while it has not said (no answer yet, no desktop service, no
// preference).
class DesktopAppearance : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<bool> prefersDark() const = 0;
    virtual std::optional<bool> animationsEnabled() const = 0;

signals:
    // Either answer changed.
    void changed();
};

} // namespace mivra
