#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Readies a sheet or dialog for its destruction. Qt Quick (6.4) shows again each child of an item
// being destroyed, since an item without a parent counts as visible; with the accessibility bridge
// on, that tells the bridge of items whose parents are half gone, and the application crashes.
// Every item of the sheet hidden by itself first leaves nothing to show again. GUI thread.
class SheetTeardown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Hides every item of `sheet` (a Popup, its own items included, or an item) one by one. Call
    // it only right before the sheet is destroyed: bindings on their visibility are dropped.
    Q_INVOKABLE static void hideBeforeDestroying(QObject *sheet);
};

} // namespace mivra
