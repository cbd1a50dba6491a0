// Preloaded into the application by scripts/startup-order: notes each page of the executable's code
// that the process runs, at full speed (a profiler slows the start so much that work racing the
// first frame, such as a database read and the rows it fills, happens after it there).
//
// The code pages are made inaccessible at load; the first jump into one faults, the handler writes
// the page's address (relative to the executable's start) to STARTUP_PAGES_LOG and lets the code
// run from then on. STARTUP_PAGES_FROM and STARTUP_PAGES_TO (hexadecimal addresses relative to the
// executable's start) bound the code.
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static char *executableStart;
static char *codeBegin;
static char *codeEnd;
static int logFile = -1;

static void notePage(int signal, siginfo_t *info, void *context)
{
    (void)context;
    char *address = (char *)info->si_addr;
    if (address < codeBegin || address >= codeEnd) {
        // Not ours: the fault is a real one, and faults again with the default action.
        struct sigaction standard = {.sa_handler = SIG_DFL};
        sigaction(signal, &standard, NULL);
        return;
    }
    char *page = (char *)((unsigned long)address & ~4095UL);
    mprotect(page, 4096, PROT_READ | PROT_EXEC);
    // Only async-signal-safe calls here: the hexadecimal number is written by hand.
    char line[24];
    int length = 0;
    char digits[20];
    int count = 0;
    unsigned long offset = (unsigned long)(page - executableStart);
    do {
        digits[count++] = "0123456789abcdef"[offset & 15];
        offset >>= 4;
    } while (offset);
    while (count)
        line[length++] = digits[--count];
    line[length++] = '\n';
    if (write(logFile, line, length) < 0) {
        // Nothing to do: the page is only left out of the list.
    }
}

__attribute__((constructor)) static void protectCode(void)
{
    const char *from = getenv("STARTUP_PAGES_FROM");
    const char *to = getenv("STARTUP_PAGES_TO");
    const char *log = getenv("STARTUP_PAGES_LOG");
    if (!from || !to || !log)
        return;
    // The programs the application starts itself are not watched.
    unsetenv("LD_PRELOAD");

    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return;
    executable[length] = '\0';
    FILE *maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return;
    char line[8192];
    while (fgets(line, sizeof line, maps)) {
        unsigned long begin, end, offset;
        char path[4096] = "";
        if (sscanf(line, "%lx-%lx %*s %lx %*s %*s %4095s", &begin, &end, &offset, path) == 4 && offset == 0
            && strcmp(path, executable) == 0) {
            executableStart = (char *)begin;
            break;
        }
    }
    fclose(maps);
    if (!executableStart)
        return;

    logFile = open(log, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (logFile < 0)
        return;
    codeBegin = executableStart + ((strtoul(from, NULL, 16) + 4095) & ~4095UL);
    codeEnd = executableStart + (strtoul(to, NULL, 16) & ~4095UL);
    struct sigaction handler = {.sa_sigaction = notePage, .sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESTART};
    sigaction(SIGSEGV, &handler, NULL);
    mprotect(codeBegin, codeEnd - codeBegin, PROT_NONE);
}
