#include "Archive/ArchiveImportError.h"

#include "Archive/ArchiveContentError.h"
#include "Crypto/ArchiveCipher.h"
#include "Infrastructure/FileError.h"

#include <QCoreApplication>

namespace mivra {

namespace {

QString caseName(ArchiveImportError::Case errorCase)
{
    switch (errorCase) {
    case ArchiveImportError::Case::unsupportedFormatVersion:
        return QStringLiteral("unsupportedFormatVersion");
    case ArchiveImportError::Case::invalidArchiveStructure:
        return QStringLiteral("invalidArchiveStructure");
    case ArchiveImportError::Case::checksumMismatch:
        return QStringLiteral("checksumMismatch");
    case ArchiveImportError::Case::archiveNotEncrypted:
        return QStringLiteral("archiveNotEncrypted");
    case ArchiveImportError::Case::interrupted:
        return QStringLiteral("interrupted");
    }
    return QStringLiteral("unknown");
}

QString sealText(ArchiveCipher::SealError::Code code)
{
    using Code = ArchiveCipher::SealError::Code;
    switch (code) {
    case Code::notAnArchive:
        break;
    case Code::unsupportedVersion:
        //: Import error for an archive sealed in a format this version cannot open
        return QCoreApplication::translate("Mivra", "This archive was created by a newer version of Mivra. Update the app, then try again.");
    case Code::wrongKey:
        //: Import error when the typed export code does not open the archive
        return QCoreApplication::translate("Mivra", "The export code does not open this archive. Check the 12 words and try again.");
    case Code::damagedHeader:
    case Code::damagedContent:
        //: Import error when the archive file was altered or damaged
        return QCoreApplication::translate("Mivra", "The archive file is damaged: part of it does not match what was exported.");
    case Code::truncated:
        //: Import error when the archive file ends early
        return QCoreApplication::translate("Mivra", "The archive file is incomplete: it ends before its last part. Copy it again from its source.");
    case Code::tooLarge:
        //: Export error when the practice is too large for one archive
        return QCoreApplication::translate("Mivra", "The practice is too large for one archive.");
    }
    return ArchiveImportError(ArchiveImportError::Case::archiveNotEncrypted).localizedDescription();
}

} // namespace

ArchiveImportError::ArchiveImportError(Case errorCase, qint64 version)
    : TracedError(QStringLiteral("ArchiveImportError.") + caseName(errorCase))
    , m_case(errorCase)
    , m_version(version)
{
}

QString ArchiveImportError::localizedDescription() const
{
    switch (m_case) {
    case Case::unsupportedFormatVersion:
        if (m_version > 4)
            //: Import error for a newer unsupported archive format
            return QCoreApplication::translate("Mivra", "This archive was created by a newer version of Mivra. Update the app, then try again.");
        //: Import error for an older unsupported archive format
        return QCoreApplication::translate("Mivra", "This archive uses an earlier format. Create a new export with the current version of Mivra, then try again.");
    case Case::invalidArchiveStructure:
        //: Import error for malformed archive
        return QCoreApplication::translate("Mivra", "The archive does not contain the expected directory structure.");
    case Case::checksumMismatch:
        //: Import error when SHA-256 checksum doesn't match
        return QCoreApplication::translate("Mivra", "The archive integrity check failed. The file may be corrupted or incomplete.");
    case Case::archiveNotEncrypted:
        //: Import error when a picked file isn't an encrypted archive
        return QCoreApplication::translate("Mivra", "This file isn't an encrypted Mivra export. Only encrypted exports created in Settings can be imported.");
    case Case::interrupted:
        //: Import error when Mivra quit (or was stopped) before the import finished; also shown at the next launch
        return QCoreApplication::translate("Mivra", "The archive import did not finish because Mivra closed while it ran. Nothing from the archive was kept: import it again.");
    }
    return {};
}

QString ArchiveImportError::describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ArchiveImportError &importError) {
        return importError.localizedDescription();
    } catch (const ArchiveCipher::SealError &sealError) {
        return sealText(sealError.code());
    } catch (const ArchiveContentError &contentError) {
        if (contentError.code() == ArchiveContentError::Code::entryTooLarge)
            //: Import error when the archive needs more disk space than is free
            return QCoreApplication::translate("Mivra", "There is not enough free disk space to open this archive.");
        //: Import error when an archive holds entries that could be unsafe to unpack
        return QCoreApplication::translate("Mivra", "The archive holds entries that Mivra does not unpack (links, devices or paths outside the archive). It was not imported.");
    } catch (const FileError &fileError) {
        if (fileError.code() == int(FileError::Code::fileWriteOutOfSpace))
            //: Archive error when the disk is full
            return QCoreApplication::translate("Mivra", "The disk is full. Free some space and try again.");
        //: Archive error when a file cannot be read or written
        return QCoreApplication::translate("Mivra", "A file could not be read or written. Check the folder and try again.");
    } catch (...) {
        //: Archive error for any other failure
        return QCoreApplication::translate("Mivra", "The operation could not be completed.");
    }
}

} // namespace mivra
