/*
 * Turns a failed Qt file operation into a FileError that is returned, not thrown, so the throw
 * stays with the caller.
 */
#include "Files/FileFailure.h"

#include <QFileDevice>
#include <QFileInfo>

namespace mivra::FileFailure {

FileError reading(const QFileDevice &file)
{
    // Tested before the reported error, so a missing path or a dangling link is named as missing.
    if (!QFileInfo::exists(file.fileName()))
        return FileError(FileError::Code::fileReadNoSuchFile);
    if (file.error() == QFileDevice::PermissionsError)
        return FileError(FileError::Code::fileReadNoPermission);
    return FileError(FileError::Code::fileReadUnknown);
}

FileError writing(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return FileError(FileError::Code::fileWriteNoPermission);
    // Qt sets ResourceError when a write meets a full disk.
    case QFileDevice::ResourceError:
        return FileError(FileError::Code::fileWriteOutOfSpace);
    default:
        return FileError(FileError::Code::fileWriteUnknown);
    }
}

} // namespace mivra::FileFailure
