#pragma once

#include <QStringList>

namespace mivra {

// Whether speech in a locale can be transcribed on this machine.
struct TranscriptionSupport {
    enum class Kind {
        languageNotSupported, // requestedLocale is none of availableLocales
        supported,
        modelUnavailable, // no usable speech model is installed, whatever the locale
    };

    Kind kind = Kind::supported;
    QString requestedLocale;
    QStringList availableLocales;

    bool operator==(const TranscriptionSupport &) const = default;
};

} // namespace mivra
