#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace mivra {

// The rule by which a relative path read from a row, a sync record or an archive may become a
// location: only a path that stays inside its root folder. Absolute paths, ".." components, NUL
// characters, paths naming the root itself and paths that leave the root through a symbolic link
// (also one that points nowhere yet) are refused. Pure: logs nothing; the file store's SafePath
// adds the logging and the error every caller above the database uses.
namespace StoredPath {

enum class Refusal { empty, absolute, parentComponent, invalidCharacter, leavesRoot };

// "empty", "absolute", ...
QString refusalText(Refusal refusal);

// Why the path would be refused under `root`; nothing when it is safe.
std::optional<Refusal> check(const QString &root, const QString &relativePath);

// The location of `relativePath` under `root` ("." and empty components dropped), or why check()
// refuses it: the path is checked once. A component that is an identifier (a visit's folder) is
// spelled in upper case, as the file store names folders, unless something lies on disk at the
// path spelled as written or in lower case and not in upper case: rows from elsewhere may spell
// it in lower case, and such folders may already hold files.
std::variant<QString, Refusal> locate(const QString &root, const QString &relativePath);

// `relativePath` with "." and empty components dropped and every identifier in upper case: the
// one spelling of a stored file's path, whatever spelling a row carries.
QString canonical(const QString &relativePath);

// As locate(), without the reason: nothing when the path is refused.
std::optional<QString> location(const QString &root, const QString &relativePath);

} // namespace StoredPath
} // namespace mivra
