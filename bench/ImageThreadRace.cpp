// How often the end of a QML engine wakes its image thread's event dispatcher after that thread
// has already freed it: engines load an image asynchronously and go, round after round, while
// busy threads share the cores. build/<dir>/bench/image_thread_race_bench <rounds> <busy threads>
// <plain|ended> [delay µs]: "plain" leaves the image thread to Qt's own clean-up, "ended" ends it
// first as the kit does. A delay holds the engine's thread for that long just before each wake-up
// it sends, as a busy core would at worst, which turns a rare crash into a likely one.
//
// The wake-ups are counted by standing in for three GLib calls (exported from this program, so Qt
// calls these): a thread's event dispatcher makes a context of its own and releases it as the
// thread ends, and a wake-up sent to a context its thread has released would have crashed; it is
// counted instead of sent.
#include "UIKit/ImageThreadEnd.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using GMainContext = struct _GMainContext;

namespace {

std::mutex contextsLock;
std::set<GMainContext *> threadContexts;
std::set<GMainContext *> releasedContexts;
std::atomic<long> wakeUps{0};
std::atomic<long> wakeUpsOfReleased{0};
std::atomic<int> wakeUpDelayMicroseconds{0};

bool onMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

template<typename Function>
Function glibFunction(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

class SquareProvider : public QQuickImageProvider
{
public:
    SquareProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &, QSize *size, const QSize &) override
    {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        *size = image.size();
        return image;
    }
};

} // namespace

extern "C" GMainContext *g_main_context_new()
{
    static const auto real = glibFunction<GMainContext *(*)()>("g_main_context_new");
    GMainContext *context = real();
    if (!onMainThread()) {
        const std::lock_guard lock(contextsLock);
        threadContexts.insert(context);
        releasedContexts.erase(context);
    }
    return context;
}

extern "C" void g_main_context_unref(GMainContext *context)
{
    static const auto real = glibFunction<void (*)(GMainContext *)>("g_main_context_unref");
    if (!onMainThread()) {
        const std::lock_guard lock(contextsLock);
        if (threadContexts.erase(context))
            releasedContexts.insert(context);
    }
    real(context);
}

extern "C" void g_main_context_wakeup(GMainContext *context)
{
    static const auto real = glibFunction<void (*)(GMainContext *)>("g_main_context_wakeup");
    if (onMainThread()) {
        ++wakeUps;
        if (const int delay = wakeUpDelayMicroseconds.load())
            usleep(delay);
        const std::lock_guard lock(contextsLock);
        if (releasedContexts.contains(context)) {
            ++wakeUpsOfReleased;
            return;
        }
    }
    real(context);
}

int main(int argc, char **argv)
{
    if (argc < 4 || (std::strcmp(argv[3], "plain") != 0 && std::strcmp(argv[3], "ended") != 0)) {
        std::fprintf(stderr, "usage: %s <rounds> <busy threads> <plain|ended> [delay µs]\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int busyThreads = std::atoi(argv[2]);
    const bool ended = std::strcmp(argv[3], "ended") == 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    wakeUpDelayMicroseconds = argc > 4 ? std::atoi(argv[4]) : 0;

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < busyThreads; ++i) {
        busy.emplace_back([&stop] {
            unsigned long spins = 0;
            while (!stop.load(std::memory_order_relaxed))
                spins = spins + 1;
            return spins;
        });
    }
    for (int round = 0; round < rounds; ++round) {
        auto engine = std::make_unique<QQmlEngine>();
        engine->addImageProvider(QStringLiteral("square"), new SquareProvider);
        if (ended)
            mivra::UIKit::endImageThreadWithEngine(*engine);
        QQmlComponent component(engine.get());
        // A new address each round, so that Qt's image cache never answers instead of the thread.
        component.setData("import QtQuick\nImage { asynchronous: true; source: \"image://square/"
                              + QByteArray::number(round) + "\" }\n",
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        if (!image) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        constexpr int readyStatus = 1;
        while (image->property("status").toInt() != readyStatus)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        image.reset();
        engine.reset();
    }
    stop = true;
    for (std::thread &thread : busy)
        thread.join();
    std::printf("rounds %d, %s, delay %d µs: %ld of %ld wake-ups went to a released dispatcher\n", rounds,
                ended ? "image thread ended first" : "Qt's clean-up alone", wakeUpDelayMicroseconds.load(),
                wakeUpsOfReleased.load(), wakeUps.load());
    return 0;
}
