#pragma once

#include <QString>
#include <QStringList>

namespace mivra {

// The practice's files are for the doctor's own account only: other users of the computer can
// neither list the application's folders nor read its files.
namespace PrivateStorage {

// From now on this process creates its files 0600 and its folders 0700.
void restrictNewFiles();

// Each existing folder becomes 0700 and each regular file directly in it 0600; folders that do
// not exist are left alone. Returns the paths it could not change.
QStringList tighten(const QStringList &folders);

// The application's folders: its data folder and the folder above it, its logs, its settings and
// its cache.
QStringList appFolders();

} // namespace PrivateStorage
} // namespace mivra
