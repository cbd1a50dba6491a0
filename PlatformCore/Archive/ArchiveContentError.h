#pragma once

#include "Domain/TracedError.h"

namespace mivra {

// An archive whose seal opens but whose content is refused: an entry that would land outside
// the extraction folder or is no plain file or folder, more bytes than the disk can hold, or a
// stream the tar and zstd readers cannot follow. Safe description "ArchiveContentError.<code>";
// it never carries an entry's path.
class ArchiveContentError : public TracedError
{
public:
    enum class Code {
        unsafeEntry,    // absolute path, "..", a link, a device, a special mode
        entryTooLarge,  // declared sizes beyond what the extraction may write
        duplicateEntry, // a file named twice
        malformed,      // the compressed tar stream is broken
        writeFailed,    // the extraction folder could not take a file
    };

    explicit ArchiveContentError(Code code, std::exception_ptr underlying = {});
    Code code() const noexcept { return m_code; }

private:
    Code m_code;
};

} // namespace mivra
