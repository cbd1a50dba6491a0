#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <vector>

namespace mivra {

// The fingerprint of an archive's folder tree that its manifest carries: SHA-256 over every
// plain file's relative path (UTF-8) and then its bytes, files in the byte order of their NFC
// paths, hidden names and links left out. The same files under the same paths give the same 64
// lower-case hex digits wherever the tree lies.
namespace ArchiveChecksum {

// `excluded` holds whole relative paths ("manifest.json"). Throws FileError when the root cannot
// be listed or a file cannot be read. Files are read in pieces.
QString contentChecksum(const QString &root, const QSet<QString> &excluded);

// The files the checksum reads, in its order: each relative path's UTF-8 bytes. Throws FileError
// when the root cannot be listed.
std::vector<QByteArray> checksumOrder(const QString &root, const QSet<QString> &excluded);

} // namespace ArchiveChecksum
} // namespace mivra
