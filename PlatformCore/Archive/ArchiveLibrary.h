#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <QString>

#include <locale.h>

namespace mivra {

// The libarchive functions the practice archive's writer and reader call, looked up the first
// time an archive is written or opened. Linked into the application, libarchive and the
// compression and XML libraries it pulls in would load at every start, for work that runs at the
// daily backup, an export or an import.
struct ArchiveLibrary {
    // The SONAME's number: libarchive 3 has shipped as libarchive.so.13 throughout.
    static constexpr int soVersion = 13;

    decltype(&::archive_free) archive_free = nullptr;
    decltype(&::archive_read_data) archive_read_data = nullptr;
    decltype(&::archive_read_new) archive_read_new = nullptr;
    decltype(&::archive_read_next_header) archive_read_next_header = nullptr;
    decltype(&::archive_read_open) archive_read_open = nullptr;
    decltype(&::archive_read_support_filter_zstd) archive_read_support_filter_zstd = nullptr;
    decltype(&::archive_read_support_format_tar) archive_read_support_format_tar = nullptr;
    decltype(&::archive_write_add_filter_zstd) archive_write_add_filter_zstd = nullptr;
    decltype(&::archive_write_close) archive_write_close = nullptr;
    decltype(&::archive_write_data) archive_write_data = nullptr;
    decltype(&::archive_write_header) archive_write_header = nullptr;
    decltype(&::archive_write_new) archive_write_new = nullptr;
    decltype(&::archive_write_open2) archive_write_open2 = nullptr;
    decltype(&::archive_write_set_bytes_in_last_block) archive_write_set_bytes_in_last_block = nullptr;
    decltype(&::archive_write_set_filter_option) archive_write_set_filter_option = nullptr;
    decltype(&::archive_write_set_format_pax_restricted) archive_write_set_format_pax_restricted = nullptr;
    decltype(&::archive_entry_filetype) archive_entry_filetype = nullptr;
    decltype(&::archive_entry_free) archive_entry_free = nullptr;
    decltype(&::archive_entry_hardlink) archive_entry_hardlink = nullptr;
    decltype(&::archive_entry_new) archive_entry_new = nullptr;
    decltype(&::archive_entry_pathname) archive_entry_pathname = nullptr;
    decltype(&::archive_entry_pathname_utf8) archive_entry_pathname_utf8 = nullptr;
    decltype(&::archive_entry_perm) archive_entry_perm = nullptr;
    decltype(&::archive_entry_set_filetype) archive_entry_set_filetype = nullptr;
    decltype(&::archive_entry_set_pathname_utf8) archive_entry_set_pathname_utf8 = nullptr;
    decltype(&::archive_entry_set_perm) archive_entry_set_perm = nullptr;
    decltype(&::archive_entry_set_size) archive_entry_set_size = nullptr;
    decltype(&::archive_entry_size) archive_entry_size = nullptr;
    decltype(&::archive_entry_size_is_set) archive_entry_size_is_set = nullptr;
    decltype(&::archive_entry_symlink) archive_entry_symlink = nullptr;

    // Loaded once per process by the SONAME above; null when it cannot be loaded or lacks a
    // function, with the reason in `error`. Thread-safe.
    static const ArchiveLibrary *load(QString *error = nullptr);
    // The loaded library; throws LibraryUnavailable ("LibraryUnavailable.libarchive") naming
    // what is missing when it cannot be loaded.
    static const ArchiveLibrary &require();
};

// While one lives, the thread converts entry names as in C.UTF-8. libarchive converts an entry's
// name through the thread's character set (LC_CTYPE); in the C locale (a session whose locale is
// not installed) a name outside ASCII does not convert: a long one then crashes the pax writer,
// which formats its error with a null name, and a reader warns and loses its UTF-8 form. Names here
// are UTF-8 whatever the session's locale, as Qt's file names are. Where the system has no C.UTF-8
// the thread is left as it was.
class ArchiveUtf8Names
{
public:
    ArchiveUtf8Names();
    ~ArchiveUtf8Names();
    ArchiveUtf8Names(const ArchiveUtf8Names &) = delete;
    ArchiveUtf8Names &operator=(const ArchiveUtf8Names &) = delete;

private:
    locale_t m_previous = nullptr;
};

} // namespace mivra
