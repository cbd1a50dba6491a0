#pragma once

#include "Domain/TracedError.h"

#include <QString>

#include <exception>

namespace mivra {

// Why an archive import stopped before writing anything. Safe description
// "ArchiveImportError.<case>". `interrupted`: the application quit while the import ran.
class ArchiveImportError : public TracedError
{
public:
    enum class Case { unsupportedFormatVersion, invalidArchiveStructure, checksumMismatch, archiveNotEncrypted, interrupted };

    explicit ArchiveImportError(Case errorCase, qint64 version = 0);
    Case errorCase() const { return m_case; }
    qint64 version() const { return m_version; }

    QString localizedDescription() const;

    // What the doctor reads for any error of an export or import: this error's text, the
    // archive seal's and content's reasons, a full disk, otherwise a general failure.
    static QString describe(const std::exception_ptr &error);

private:
    Case m_case;
    qint64 m_version;
};

} // namespace mivra
