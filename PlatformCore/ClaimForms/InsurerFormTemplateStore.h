#pragma once

#include "ClaimForms/InsurerFormTemplate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The insurer form templates shipped in the "InsurerForms" folder of the services' resource
// bundle, loaded once per process on first use (thread-safe) and looked up by insurer and kind.
// Files that cannot be read or decoded are skipped; nothing is logged or shown.
namespace InsurerFormTemplateStore {

// The "InsurerForms" folder of the resource bundle; nothing when the bundle has none.
const std::optional<QString> &folderURL();

// Every "*.json" file directly in the folder (exact lower-case extension), in file-name order
// (code points after canonical normalisation, so "10.json" before "2.json"), decoded.
QList<InsurerFormTemplate> loadAll(const QString &folder);

// loadAll() of folderURL(), once.
const QList<InsurerFormTemplate> &all();

// The table of a list under "<insurer>.<kind>"; the first of two templates with one key wins.
QHash<QString, InsurerFormTemplate> keyed(const QList<InsurerFormTemplate> &templates);
QString key(Insurer insurer, ClaimDocumentKind kind);

// The loaded template of that insurer and kind; no fallback to another kind or insurer.
std::optional<InsurerFormTemplate> templateFor(Insurer insurer, ClaimDocumentKind kind);

// The template's background file in the folder (not checked on disk); nothing without a folder.
std::optional<QString> backgroundURL(const InsurerFormTemplate &formTemplate);

} // namespace InsurerFormTemplateStore

} // namespace mivra
