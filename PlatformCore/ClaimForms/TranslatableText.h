#pragma once

#include <QCoreApplication>
#include <QString>

namespace mivra {

// A text of a fixed table, marked for the translation tools with QT_TRANSLATE_NOOP3("Mivra", text,
// comment) (which expands to exactly these two members) and translated when it is shown.
struct TranslatableText {
    const char *source;
    const char *comment;

    QString translated() const { return QCoreApplication::translate("Mivra", source, comment); }
};

} // namespace mivra
