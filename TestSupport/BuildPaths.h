#pragma once

#include <QString>

namespace mivra::test {

// Paths inside this checkout and inside its build folder. Compile definitions name files by their
// place relative to one of the two, the same in every clone, so that the compiler cache serves any
// clone; only BuildPaths.cpp, which CMake writes from BuildPaths.cpp.in, holds the two folders.
QString inSource(const QString &relative);
QString inBuild(const QString &relative);

} // namespace mivra::test
