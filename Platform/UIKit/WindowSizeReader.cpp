/*
 * Follows one window at a time through an event filter. Entering a scene chooses the window, and
 * each later resize or state change of it reads the frame size again and emits it.
 */
#include "UIKit/WindowSizeReader.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QWindow>

namespace mivra {

WindowSizeReader::WindowSizeReader(QQuickItem *parent)
    : QQuickItem(parent)
{
}

WindowSizeReader::~WindowSizeReader()
{
    stopObserving();
}

QWindow *WindowSizeReader::windowToWatch(QWindow *own)
{
    if (own && own->transientParent())
        return own->transientParent();
    if (own)
        return own;
    return QGuiApplication::focusWindow();
}

void WindowSizeReader::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Leaving a scene arrives here too, with a null window: the reader then turns to the focus
    // window, or keeps the one it has if there is none.
    if (QWindow *window = windowToWatch(value.window))
        observe(window);
}

void WindowSizeReader::observe(QWindow *window)
{
    if (window != m_observed) {
        stopObserving();
        m_observed = window;
        window->installEventFilter(this);
    }
    report();
}

void WindowSizeReader::stopObserving()
{
    if (m_observed)
        m_observed->removeEventFilter(this);
    m_observed = nullptr;
}

bool WindowSizeReader::eventFilter(QObject *watched, QEvent *event)
{
    // A full-screen change arrives as a window state change, besides the resize it brings.
    if (watched == m_observed && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        report();
    return QQuickItem::eventFilter(watched, event);
}

void WindowSizeReader::report()
{
    const QSizeF size = m_observed->frameGeometry().size();
    // The property's signal needs a new value; change is emitted on every report, even with the
    // same size.
    if (size != m_windowSize) {
        m_windowSize = size;
        emit windowSizeChanged();
    }
    emit change(size);
}

} // namespace mivra
