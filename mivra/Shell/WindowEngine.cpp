#include "Shell/WindowEngine.h"

#include "UIKit/FontWarmUp.h"
#include "UIKit/UIKit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace mivra {

namespace {

QUrl windowUrl(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/Mivra/Shell/") + file);
}

// The loader thread hands each plugin's engine set-up to this thread and waits for it there.
void serveLoaderThread()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
}

// How long the loader may wait for an answer while this thread waits for other work.
constexpr std::chrono::microseconds loaderAnswerDelay(200);

} // namespace

WindowEngine::WindowEngine()
    : m_engine(std::make_unique<QQmlEngine>())
{
    UIKit::prepareEngine(*m_engine);
}

WindowEngine::~WindowEngine() = default;

void WindowEngine::preload(const QString &file, std::span<const UIKit::FontFace> faces,
                           std::function<bool()> isFontListRead)
{
    m_isFontListRead = std::move(isFontListRead);
    m_firstFrameFaces.assign(faces.begin(), faces.end());
    if (!m_components.contains(file))
        m_components[file] = std::make_unique<QQmlComponent>(m_engine.get(), windowUrl(file), QQmlComponent::Asynchronous);
}

void WindowEngine::runBeside(const std::function<void()> &work, const std::function<void()> &whileWaiting)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    openFirstFrameFaces();
    while (done.wait_for(loaderAnswerDelay) != std::future_status::ready) {
        serveLoaderThread();
        if (whileWaiting)
            whileWaiting();
    }
    worker.join();
    done.get();
}

QQmlComponent &WindowEngine::component(const QString &file)
{
    std::unique_ptr<QQmlComponent> &component = m_components[file];
    if (component && component->isLoading())
        openFirstFrameFaces();
    // A synchronous load of a file still loading in the background waits for that load.
    if (!component || component->isLoading())
        component = std::make_unique<QQmlComponent>(m_engine.get(), windowUrl(file));
    return *component;
}

// Until the loader is done this thread would only wait: it opens the faces the window's first
// frame will draw instead, answering the loader between them. Once. A face opened before the font
// list is read would hold this thread on the font database's lock while the loader waits for an
// answer: until then it answers the loader only.
void WindowEngine::openFirstFrameFaces()
{
    if (const std::function<bool()> isFontListRead = std::exchange(m_isFontListRead, {});
        isFontListRead && !m_firstFrameFaces.empty()) {
        while (!isFontListRead()) {
            serveLoaderThread();
            std::this_thread::sleep_for(loaderAnswerDelay);
        }
    }
    UIKit::openFaces(std::exchange(m_firstFrameFaces, {}), serveLoaderThread);
}

} // namespace mivra
