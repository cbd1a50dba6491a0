/*
 * Lowers a worker thread's priority twice to the same nice value on Linux, then checks that the
 * value holds and the starting thread keeps its own.
 */
#include "Native/ThreadPriority.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace mivra {
namespace {

#ifdef Q_OS_LINUX
int niceOfThisThread()
{
    // Linux keeps nice values per thread, so a thread id works here.
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

// Only the calling thread yields: the one that started it keeps its priority.
TEST(ThreadPriorityTest, LowersTheCallingThreadOnly)
{
    const int before = niceOfThisThread();
    // 19 is the weakest nice value: 0 gives 5, 17 gives 19 instead of 22.
    const int wanted = std::min(before + 5, 19);
    int lowered = 0;
    int again = 0;
    std::thread worker([&] {
        ThreadPriority::lowerCurrentThread(wanted);
        lowered = niceOfThisThread();
        ThreadPriority::lowerCurrentThread(wanted);
        again = niceOfThisThread();
    });
    worker.join();
    EXPECT_EQ(lowered, wanted);
    EXPECT_EQ(again, wanted);
    EXPECT_EQ(niceOfThisThread(), before);
}
#endif

} // namespace
} // namespace mivra
