/*
 * Describes a file failure by code name and number. Both constructors end in the one taking an
 * int, so a named code and its plain number give the same text, and the number is stored unchanged
 * even when it has no name.
 */
#include "Infrastructure/FileError.h"

#include <utility>

namespace mivra {

namespace {

const char *codeName(int code)
{
    // The cast accepts any int because the enum's underlying type is int; values without a case
    // leave the switch and reach the fallback below.
    switch (FileError::Code(code)) {
    case FileError::Code::fileNoSuchFile: return "fileNoSuchFile";
    case FileError::Code::fileLocking: return "fileLocking";
    case FileError::Code::fileReadUnknown: return "fileReadUnknown";
    case FileError::Code::fileReadNoPermission: return "fileReadNoPermission";
    case FileError::Code::fileReadInvalidFileName: return "fileReadInvalidFileName";
    case FileError::Code::fileReadCorruptFile: return "fileReadCorruptFile";
    case FileError::Code::fileReadNoSuchFile: return "fileReadNoSuchFile";
    case FileError::Code::fileReadTooLarge: return "fileReadTooLarge";
    case FileError::Code::fileWriteUnknown: return "fileWriteUnknown";
    case FileError::Code::fileWriteNoPermission: return "fileWriteNoPermission";
    case FileError::Code::fileWriteInvalidFileName: return "fileWriteInvalidFileName";
    case FileError::Code::fileWriteFileExists: return "fileWriteFileExists";
    case FileError::Code::fileWriteOutOfSpace: return "fileWriteOutOfSpace";
    case FileError::Code::fileWriteVolumeReadOnly: return "fileWriteVolumeReadOnly";
    case FileError::Code::coderReadCorrupt: return "coderReadCorrupt";
    case FileError::Code::coderValueNotFound: return "coderValueNotFound";
    case FileError::Code::coderInvalidValue: return "coderInvalidValue";
    }
    return "code";
}

QString describeFileError(int code)
{
    // The name is filled in first and contains no percent sign, so the second arg() can only
    // replace %2. For example, 260 gives "CocoaError fileReadNoSuchFile (260)" and 999 gives
    // "CocoaError code (999)".
    return QStringLiteral("CocoaError %1 (%2)").arg(QLatin1String(codeName(code))).arg(code);
}

} // namespace

FileError::FileError(Code code, std::exception_ptr underlying)
    : FileError(int(code), std::move(underlying))
{
}

FileError::FileError(int code, std::exception_ptr underlying)
    : TracedError(describeFileError(code), std::move(underlying))
    , m_code(code)
{
}

} // namespace mivra
