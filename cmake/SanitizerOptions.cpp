// Options that every sanitized program of this project starts with; ASAN_OPTIONS from the
// environment is read after them and still wins.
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
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
