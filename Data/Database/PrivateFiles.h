#pragma once

#include <QString>

namespace mivra {

// The database, its log and its copies hold patient data: files are created readable by the
// owner only (0600) and the folders made for them likewise (0700).
namespace PrivateFiles {

// Creates the folder and any missing parents, each new one with mode 0700. An existing folder is
// left as it is. Returns whether the folder exists afterwards.
bool makeFolder(const QString &path);

// Creates an empty file with mode 0600 when nothing exists at `path`; never truncates.
// Returns false when the file could not be created.
bool createFile(const QString &path);

} // namespace PrivateFiles
} // namespace mivra
