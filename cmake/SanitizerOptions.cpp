// Options and leak suppressions that every sanitized program of this project (the application,
// every test program, the tools) starts with; ASAN_OPTIONS and LSAN_OPTIONS from the environment
// are read after them and still win.
//
// intercept_tls_get_addr=0: the sanitizer runtime of clang 14 (and of GCC 12, the same code) takes
// any thread-local block of a dlopen()ed library that happens to begin 16 bytes into a page for one
// that starts with glibc 2.19's header, and reads AddressSanitizer's own chunk header in front of
// it as the block's place and size. The leak check at exit then scans that thread's blocks, its
// tracer reads an address that was never mapped, and a program whose tests all passed ends in
// "Tracer caught signal 11". Qt's plugins and QML modules are such libraries, so one run in many of
// a screen test failed that way. Without the interception these blocks are plain heap blocks,
// reached through the thread's own thread-local area, and the leak check still follows every
// pointer they hold.
//
// quarantine_size_mb=32: a freed block is kept from reuse until 32 MB more have been freed (256 by
// default), so a use after free is still caught for every block freed since. The default kept each
// sanitized application about 270 MB larger, walking through fresh pages the kernel has to fault in
// and clear: a desktop road's two executables took 15% more CPU, a third of it in the kernel, and
// the suite runs several such roads at once on two cores.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0:quarantine_size_mb=32";
}

// Blocks that system libraries keep for good. Each library is named rather than its function: it
// is built without frame pointers, so the fast unwinder sees only the library's frame that called
// malloc, never a caller of ours; and the frames of a library unloaded before the check read
// "<unknown module>", which nothing can name, so the loaded library that allocated is named.
// - libfontconfig, which Qt's font database opens: a 192-byte block, reported at the end of
//   programs whose tests all passed, on starved cores.
// - libx265, the HEVC encoder that writes HEIC photos: a buffer for the process's life.
// - libQt6Pdf (PDFium): a few allocations of a failed load, for the process's life (the print
//   process ends right after a claim it could not open).
// - libqxdgdesktopportal, Qt's platform theme for the desktop portal (a desktop's file chooser):
//   at its start it asks the portal for its file chooser's version and leaves the D-Bus call's
//   watcher behind when the process quits before the portal answered.
// (GLib's blocks that GIO keeps for each Secret Service item are left alone where the keychain
// searches, in SecretServiceKeychain.cpp, and nowhere else.)
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libx265.so\n"
           "leak:libQt6Pdf.so\n"
           "leak:libqxdgdesktopportal.so\n";
}
