#include "UIKit/OnceDrawn.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace mivra {

OnceDrawn::OnceDrawn(QObject *parent)
    : QObject(parent)
{
}

void OnceDrawn::componentComplete()
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (!item) {
        QTimer::singleShot(0, this, &OnceDrawn::tell);
        return;
    }
    // A screen made by a view (a stack, a loader) joins its window after it is complete.
    connect(item, &QQuickItem::windowChanged, this, &OnceDrawn::watch);
    watch(item->window());
}

void OnceDrawn::watch(QQuickWindow *window)
{
    if (m_told || !window || window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    // Emitted on the render thread where there is one: queued to this object's thread.
    connect(window, &QQuickWindow::frameSwapped, this, &OnceDrawn::tell, Qt::QueuedConnection);
    window->update(); // a window that has nothing new to draw would never swap
}

void OnceDrawn::tell()
{
    if (std::exchange(m_told, true))
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    Q_EMIT drawn();
}

} // namespace mivra
