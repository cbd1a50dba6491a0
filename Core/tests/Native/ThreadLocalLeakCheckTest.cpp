#include "BuildPaths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Threads that have each touched a library's thread-local data and stay alive until released.
class ThreadsHoldingThreadLocalData
{
public:
    ThreadsHoldingThreadLocalData(int count, char *(*touch)())
    {
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([this, touch] {
                touch();
                std::unique_lock lock(mutex);
                ++touched;
                changed.notify_all();
                changed.wait(lock, [this] { return released; });
            });
        }
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return touched == count; });
    }

    ~ThreadsHoldingThreadLocalData()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        for (std::thread &thread : threads)
            thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int touched = 0;
    bool released = false;
    std::vector<std::thread> threads;
};

} // namespace

// The leak check stops every thread and scans what each holds, its thread-local blocks of
// dlopen()ed libraries included. It runs at the end of every test program, while threads of Qt's
// plugins are alive; it must read only memory those blocks really occupy.
TEST(ThreadLocalLeakCheckTest, ALeakCheckScansThreadsHoldingALoadedLibrarysThreadLocalData)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs the leak checker of AddressSanitizer";
#else
    void *library = dlopen(QFile::encodeName(mivra::test::inBuild(QStringLiteral(MIVRA_THREAD_LOCAL_LIBRARY))).constData(),
                           RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto touch = reinterpret_cast<char *(*)()>(dlsym(library, "touchPerThread"));
    ASSERT_NE(touch, nullptr) << dlerror();
    {
        // Enough blocks that several start 16 bytes into a page.
        ThreadsHoldingThreadLocalData threads(300, touch);
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    }
    dlclose(library);
#endif
}
