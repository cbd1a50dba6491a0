#pragma once

#include "Infrastructure/FileError.h"

class QFileDevice;

namespace mivra {

// The FileError of a failed read or write on a Qt file, by the reason the file reports.
namespace FileFailure {

// fileReadNoSuchFile, fileReadNoPermission or fileReadUnknown.
FileError reading(const QFileDevice &file);

// fileWriteNoPermission, fileWriteOutOfSpace or fileWriteUnknown.
FileError writing(const QFileDevice &file);

} // namespace FileFailure
} // namespace mivra
