#pragma once

#include <QString>

#include <optional>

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

// The location of `relativePath` under `root` ("." and empty components dropped), or nothing when
// check() refuses it.
std::optional<QString> location(const QString &root, const QString &relativePath);

} // namespace StoredPath
} // namespace mivra
