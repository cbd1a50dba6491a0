#pragma once

#include <QString>

namespace mivra {

// Whether a typed text holds nothing but spaces and tabs; a line break counts as content, as the
// follow-up forms count it.
inline bool isBlankText(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace mivra
