#pragma once

#include "Files/StoredPath.h"
#include "Domain/TracedError.h"

#include <QString>

#include <optional>

namespace mivra {

// The one way a relative path read from a row, a sync record or an archive becomes a location:
// only a path that stays inside its root folder is answered. Absolute paths, ".." components,
// NUL characters, paths naming the root itself and paths that leave the root through a symbolic
// link (also one that points nowhere yet) are refused and logged without the path's text.
namespace SafePath {

using Refusal = StoredPath::Refusal;

class UnsafePathError : public TracedError
{
public:
    explicit UnsafePathError(Refusal refusal);
    Refusal refusal() const { return m_refusal; }

private:
    Refusal m_refusal;
};

// "empty", "absolute", ...
using StoredPath::refusalText;

// Why the path would be refused under `root`; nothing when it is safe. Logs nothing.
using StoredPath::check;

// The location of `relativePath` under `root` ("." and empty components dropped), or nothing
// when it is refused (a warning is logged).
std::optional<QString> resolve(const QString &root, const QString &relativePath);

// As resolve(), but a refusal throws UnsafePathError.
QString resolveOrThrow(const QString &root, const QString &relativePath);

} // namespace SafePath
} // namespace mivra
