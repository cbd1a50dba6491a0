#pragma once

#include <functional>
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

private:
    std::thread m_thread;
};

// Opens the faces of the kit's type scale (every size token in every weight the kit draws) on the
// calling thread, whose font cache keeps them for its text. Calls `between` after each face, so a
// caller waiting on other work can serve it meanwhile.
void openTypeScaleFaces(const std::function<void()> &between);

} // namespace mivra::UIKit
