#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace mivra {

// The resource folder "PlatformCore_PlatformCore.bundle" of the services layer, which carries the
// insurer form templates ("InsurerForms"). Looked up once per process: first among the resources
// embedded in the executable (":/PlatformCore_PlatformCore.bundle", filled by the qrc files of the
// components that ship resources), then in the installed data folder ("<app>/../share/mivra"),
// then beside the executable.
class ModuleResourceBundle
{
public:
    static constexpr const char *bundleName = "PlatformCore_PlatformCore.bundle";

    // The bundle's folder. The first call looks it up; a missing bundle stops the process with
    // "unable to find bundle named PlatformCore_PlatformCore".
    static const QString &path();

    // A file or folder inside the bundle, such as "InsurerForms".
    static QString resource(const QString &name);

    // The folders searched, in order.
    static QStringList candidateFolders();

    // The first candidate folder that holds the bundle.
    static std::optional<QString> locate(const QStringList &candidateFolders);
};

} // namespace mivra
