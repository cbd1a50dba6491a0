// A library with thread-local data, opened with dlopen() by ThreadLocalLeakCheckTest as Qt opens
// its plugins. Its block is small, so that the allocator hands out many blocks of its size class
// and some begin 16 bytes into a page.
thread_local char perThread[48];

extern "C" __attribute__((visibility("default"))) char *touchPerThread()
{
    perThread[0] = 1;
    return perThread;
}
