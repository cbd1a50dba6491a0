/*
 * Looks up the libarchive functions at run time and sets the thread's character set for entry
 * names. load fills the table of function pointers from one NativeLibrary, and require turns a
 * null result into an exception carrying load's reason, so its callers get a reference they need
 * not test. ArchiveUtf8Names does not depend on that table: it swaps the thread's locale when
 * built and puts the old one back when destroyed.
 */
#include "Archive/ArchiveLibrary.h"

#include "Native/NativeLibrary.h"

namespace mivra {

const ArchiveLibrary *ArchiveLibrary::load(QString *error)
{
    return loadFunctionsOnce<ArchiveLibrary>(error, [](ArchiveLibrary &f) {
        NativeLibrary archive(QStringLiteral("archive"), soVersion);
        // A function added here needs its field in ArchiveLibrary too, and the quoted name must
        // match that field: the compiler checks the pointer's type but not the text.
        archive.resolve(f.archive_free, "archive_free")
            .resolve(f.archive_read_data, "archive_read_data")
            .resolve(f.archive_read_new, "archive_read_new")
            .resolve(f.archive_read_next_header, "archive_read_next_header")
            .resolve(f.archive_read_open, "archive_read_open")
            .resolve(f.archive_read_support_filter_zstd, "archive_read_support_filter_zstd")
            .resolve(f.archive_read_support_format_tar, "archive_read_support_format_tar")
            .resolve(f.archive_write_add_filter_zstd, "archive_write_add_filter_zstd")
            .resolve(f.archive_write_close, "archive_write_close")
            .resolve(f.archive_write_data, "archive_write_data")
            .resolve(f.archive_write_header, "archive_write_header")
            .resolve(f.archive_write_new, "archive_write_new")
            .resolve(f.archive_write_open2, "archive_write_open2")
            .resolve(f.archive_write_set_bytes_in_last_block, "archive_write_set_bytes_in_last_block")
            .resolve(f.archive_write_set_filter_option, "archive_write_set_filter_option")
            .resolve(f.archive_write_set_format_pax_restricted, "archive_write_set_format_pax_restricted")
            .resolve(f.archive_entry_filetype, "archive_entry_filetype")
            .resolve(f.archive_entry_free, "archive_entry_free")
            .resolve(f.archive_entry_hardlink, "archive_entry_hardlink")
            .resolve(f.archive_entry_new, "archive_entry_new")
            .resolve(f.archive_entry_pathname, "archive_entry_pathname")
            .resolve(f.archive_entry_pathname_utf8, "archive_entry_pathname_utf8")
            .resolve(f.archive_entry_perm, "archive_entry_perm")
            .resolve(f.archive_entry_set_filetype, "archive_entry_set_filetype")
            .resolve(f.archive_entry_set_pathname_utf8, "archive_entry_set_pathname_utf8")
            .resolve(f.archive_entry_set_perm, "archive_entry_set_perm")
            .resolve(f.archive_entry_set_size, "archive_entry_set_size")
            .resolve(f.archive_entry_size, "archive_entry_size")
            .resolve(f.archive_entry_size_is_set, "archive_entry_size_is_set")
            .resolve(f.archive_entry_symlink, "archive_entry_symlink");
        // Asked for only after the last lookup, so that a function not found can be reported as
        // well as a library that did not load.
        return archive.error();
    });
}

const ArchiveLibrary &ArchiveLibrary::require()
{
    QString reason;
    const ArchiveLibrary *library = load(&reason);
    if (!library)
        throw LibraryUnavailable(QStringLiteral("libarchive"), reason);
    return *library;
}

namespace {

// Made once, kept for the process: a locale whose character set is UTF-8 and all else C's.
locale_t utf8Names()
{
    // newlocale gives null when it fails, and the static keeps that result too, so it is not tried
    // again.
    static const locale_t names = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return names;
}

} // namespace

ArchiveUtf8Names::ArchiveUtf8Names()
{
    // uselocale changes the calling thread alone and returns the locale it had, so a null
    // m_previous means nothing was switched. The guard must end on the thread that made it, and
    // nested guards in reverse order.
    if (const locale_t names = utf8Names())
        m_previous = uselocale(names);
}

ArchiveUtf8Names::~ArchiveUtf8Names()
{
    if (m_previous)
        uselocale(m_previous);
}

} // namespace mivra
