#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace mivra {

// Hands the keyboard to a control of a screen that appears. Where it goes is each screen model's
// rule, given as the object name of a control (the notes of a visit, the card that opened it);
// this finds that control among what the screen shows. GUI thread.
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Gives the keyboard to the first shown, enabled item under `within` (itself included) whose
    // object name is `name`. False, and nothing changes, when there is none.
    Q_INVOKABLE static bool giveTo(QQuickItem *within, const QString &name);
    // Gives the keyboard back to `item` (the control that opened a sheet or popup now gone) when
    // it still shows and takes input. False, and nothing changes, when it does not.
    Q_INVOKABLE static bool giveBack(QQuickItem *item);
};

} // namespace mivra
