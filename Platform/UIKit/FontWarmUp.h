#pragma once

#include <QFont>

#include <atomic>
#include <functional>
#include <span>
#include <thread>

namespace mivra::UIKit {

// Reads the system's font list (fontconfig's configuration and every installed face) on a thread
// of its own, so the first window does not wait for it when it lays out its first text. Qt's font
// database is safe to fill from any thread; the window's thread simply waits on its lock if it
// asks before the list is read. Construct after the QGuiApplication, which it must not outlive:
// destruction waits for the thread.
class FontListLoader
{
public:
    FontListLoader();
    ~FontListLoader();
    FontListLoader(const FontListLoader &) = delete;
    FontListLoader &operator=(const FontListLoader &) = delete;

    // Whether the list has been read: until then, the first face opened on any thread waits for it.
    bool isRead() const { return m_read.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_read{false};
    std::thread m_thread;
};

// One face of the application's font: a pixel size in a weight.
struct FontFace {
    qreal pixelSize;
    QFont::Weight weight;
};

// Opens `faces` on the calling thread, whose font cache keeps them for its text. Calls `between`
// after each face, so a caller waiting on other work can serve it meanwhile. Faces not named here
// open the first time a text uses them, as any face does.
void openFaces(std::span<const FontFace> faces, const std::function<void()> &between);

} // namespace mivra::UIKit
