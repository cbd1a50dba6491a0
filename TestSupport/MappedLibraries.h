#pragma once

#include <QStringList>

namespace mivra::test {

// The file names of the shared libraries a process has mapped ("libQt6Core.so.6", ...), read from
// /proc/<pid>/maps; 0 is this process.
QStringList mappedLibraries(qint64 pid = 0);

// Whether one of `libraries` starts with `prefix` ("libheif", "libmivra_imagemetadata").
bool containsLibrary(const QStringList &libraries, const QString &prefix);

} // namespace mivra::test
