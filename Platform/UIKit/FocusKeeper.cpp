#include "UIKit/FocusKeeper.h"

#include "UIKit/KeyboardUse.h"

#include <QQuickItem>
#include <QTimer>

namespace mivra {

namespace {

constexpr qsizetype recentFocusKept = 16;

bool isShownAndEnabled(const QQuickItem *item)
{
    if (!item->isEnabled())
        return false;
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() <= 0.0)
            return false;
    }
    return true;
}

} // namespace

void FocusKeeper::setWindow(QQuickWindow *window)
{
    // Hears the keyboard from the first window on, before any key decides how a focus is shown.
    KeyboardUse::instance();
    if (m_window == window)
        return;
    disconnect(m_connection);
    m_window = window;
    m_recent.clear();
    if (m_window)
        m_connection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusChanged);
    Q_EMIT windowChanged();
}

bool FocusKeeper::isNowhere(const QQuickWindow *window, const QQuickItem *item)
{
    return !item || item == window->contentItem() || item->parentItem() == window->contentItem();
}

void FocusKeeper::focusChanged()
{
    if (!m_window)
        return;
    QQuickItem *item = m_window->activeFocusItem();
    if (!isNowhere(m_window, item)) {
        m_recent.removeAll(item);
        m_recent.removeAll(nullptr);
        m_recent.append(item);
        if (m_recent.size() > recentFocusKept)
            m_recent.removeFirst();
        return;
    }
    // A window that is not active has no focus to keep; a window that closes neither.
    if (!m_window->isActive() || !m_window->isVisible() || m_recovering || m_recent.isEmpty())
        return;
    m_recovering = true;
    // Once the change under way has finished (a popup's close, a page's swap).
    QTimer::singleShot(0, this, [this] {
        m_recovering = false;
        recover();
    });
}

void FocusKeeper::recover()
{
    if (!m_window || !m_window->isActive() || !isNowhere(m_window, m_window->activeFocusItem()))
        return;
    m_recent.removeAll(nullptr);
    for (qsizetype at = m_recent.size() - 1; at >= 0; --at) {
        QQuickItem *item = m_recent.at(at);
        if (item->window() == m_window && isShownAndEnabled(item)) {
            item->forceActiveFocus(KeyboardUse::focusReason());
            return;
        }
    }
    // None of them shows: the next control in the Tab order after the latest one still in the window.
    for (qsizetype at = m_recent.size() - 1; at >= 0; --at) {
        QQuickItem *item = m_recent.at(at);
        if (item->window() != m_window)
            continue;
        QQuickItem *next = item->nextItemInFocusChain(true);
        if (next && next != item && !isNowhere(m_window, next) && isShownAndEnabled(next)) {
            next->forceActiveFocus(KeyboardUse::focusReason());
            return;
        }
    }
}

} // namespace mivra
