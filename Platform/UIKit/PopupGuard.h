#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Before a control or screen presents a popup or sheet, it closes the popups already open in that
// window and clears the window's focus item, so two presentations never stack and no field keeps
// editing under the new one. GUI thread.
class PopupGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Without a window, the window that has keyboard focus; nothing happens when there is none.
    // The popups that hold the presenting item stay open, so a popover can open its own (a date
    // editor its calendar). Returns how many popups it closed.
    Q_INVOKABLE static int closePopups(QQuickWindow *window = nullptr, QQuickItem *presenter = nullptr);
};

} // namespace mivra
