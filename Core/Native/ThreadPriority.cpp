/*
 * Sets the nice value of the calling thread alone, by its kernel thread id, and remembers it per
 * thread to spare repeated system calls.
 */
#include "Native/ThreadPriority.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace mivra::ThreadPriority {

void lowerCurrentThread(int niceness)
{
#ifdef Q_OS_LINUX
    thread_local int lowered = 0;
    if (lowered != niceness) {
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), niceness);
        lowered = niceness;
    }
#else
    Q_UNUSED(niceness);
#endif
}

} // namespace mivra::ThreadPriority
