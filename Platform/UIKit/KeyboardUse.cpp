/*
 * One event filter on the application object notes whether a key or a pointer was pressed last,
 * and focusReason() turns that into the reason other code passes when it moves the focus.
 */
#include "UIKit/KeyboardUse.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QKeyEvent>

namespace mivra {

KeyboardUse::KeyboardUse(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

KeyboardUse *KeyboardUse::instance()
{
    // Made on first use, so earlier presses go unnoticed; the application object must exist by
    // then and owns it as parent.
    static KeyboardUse *use = new KeyboardUse(qApp);
    return use;
}

KeyboardUse *KeyboardUse::create(QQmlEngine *, QJSEngine *)
{
    KeyboardUse *use = instance();
    // Otherwise the QML engine would own the singleton and could delete it while the static
    // pointer still refers to it.
    QJSEngine::setObjectOwnership(use, QJSEngine::CppOwnership);
    return use;
}

Qt::FocusReason KeyboardUse::focusReason()
{
    return instance()->isActive() ? Qt::ShortcutFocusReason : Qt::OtherFocusReason;
}

bool KeyboardUse::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A modifier alone (Ctrl held for a Ctrl+click) says nothing yet.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            setActive(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setActive(false);
        break;
    default:
        break;
    }
    // The event is only observed: the base filter returns false, so it still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void KeyboardUse::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

} // namespace mivra
