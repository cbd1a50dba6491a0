#pragma once

#include <QString>
#include <QStringList>

namespace mivra {

// This application's own shared modules: the code that calls a large C++ library (OpenCV, Exiv2,
// the PDF renderer) built apart and opened the first time its work is asked for, so the library
// and everything it pulls in stay out of every start. A module lies beside the executable and
// offers one C entry point returning its interface, an abstract class that lives as long as the
// process. The folder named by MIVRA_MODULE_DIR, when set, is searched first (the tests' build
// folder).
namespace NativeModule {

inline constexpr char folderVariable[] = "MIVRA_MODULE_DIR";

// The folders searched, in order.
QStringList searchFolders();

// What `entry` returned in the module `fileName` (e.g. "libmivra_documentgeometry.so"); nullptr
// with `error` naming the module, the files tried and why none would do. The module stays loaded.
const void *openEntry(const QString &fileName, const char *entry, QString *error);

// The interface a module offers, looked up once per process: nullptr with the reason when the
// module cannot be opened.
template <typename Interface>
struct Opened {
    const Interface *interface = nullptr;
    QString error;
};

template <typename Interface>
Opened<Interface> open(const QString &fileName, const char *entry)
{
    Opened<Interface> opened;
    opened.interface = static_cast<const Interface *>(openEntry(fileName, entry, &opened.error));
    return opened;
}

} // namespace NativeModule

} // namespace mivra
