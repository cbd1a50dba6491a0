#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Readies a sheet, dialog or window for its destruction. Qt Quick (6.4) shows again each child of
// an item being destroyed, since an item without a parent counts as visible; with the
// accessibility bridge on and a screen reader listening, that tells the bridge of items whose
// parents are half gone, and the application crashes. Every item hidden by itself first leaves
// nothing to show again. Sheets made on demand are hosted by SheetLoader (Mivra.UI), which calls
// this before it lets one go; a window's items are hidden as it closes (AppWindows). GUI thread.
class SheetTeardown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Hides every item of `sheet` one by one: a Popup's items, a window's, an item and those under
    // it, and every item the object owns though none shows it (a closed popup's). Call it only
    // right before the sheet is destroyed: bindings on their visibility are dropped.
    Q_INVOKABLE static void hideBeforeDestroying(QObject *sheet);
};

} // namespace mivra
