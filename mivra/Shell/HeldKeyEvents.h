#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace mivra {

// The key events Qt's accessibility bridge holds while a screen reader listens: the bridge asks the
// accessibility registry about each key before the application sees it, keeps a copy until the
// registry answers, and frees none it still holds when the application ends. The keys that quit
// (Ctrl+Q, whose releases follow the press that quits) are held then.
//
// letGo(then) lets the bridge have its answers before `then` runs: from now on no further key from
// the window system reaches the bridge (the application is on its way out), and a call to the
// registry made after the bridge's last one answers after all of them. Without an accessibility
// bus `then` runs at once; a registry that does not answer within `bound` is not waited for.
// `then` is to end the event loop: the keys stay away from the bridge until the application ends.
// Main thread.
class HeldKeyEvents : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultBound{2000};

    // The connection's name is the bridge's own (one connection a name within the process).
    static void letGo(std::function<void()> then, const QString &connectionName = QStringLiteral("a11y"),
                      std::chrono::milliseconds bound = defaultBound);

    ~HeldKeyEvents() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HeldKeyEvents(std::function<void()> then);
    void answered();

    std::function<void()> m_then;
};

} // namespace mivra
