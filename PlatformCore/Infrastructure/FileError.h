#pragma once

#include "Domain/TracedError.h"

namespace mivra {

// A file or coder failure, numbered with the codes of the classic file error domain so logs read
// the same on every platform: "CocoaError fileReadNoSuchFile (260)".
class FileError : public TracedError
{
public:
    enum class Code {
        fileNoSuchFile = 4,
        fileLocking = 255,
        fileReadUnknown = 256,
        fileReadNoPermission = 257,
        fileReadInvalidFileName = 258,
        fileReadCorruptFile = 259,
        fileReadNoSuchFile = 260,
        fileReadTooLarge = 263,
        fileWriteUnknown = 512,
        fileWriteNoPermission = 513,
        fileWriteInvalidFileName = 514,
        fileWriteFileExists = 516,
        fileWriteOutOfSpace = 640,
        fileWriteVolumeReadOnly = 642,
        coderReadCorrupt = 4864,
        coderValueNotFound = 4865,
        coderInvalidValue = 4866,
    };

    explicit FileError(Code code, std::exception_ptr underlying = {});
    // Any numeric code; one without a name describes itself as "code".
    explicit FileError(int code, std::exception_ptr underlying = {});

    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace mivra
