#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace mivra {

// Whether the doctor is working with the keyboard: the last press the application received was a
// key's, not a pointer's. The focus ring follows it, so that a control given the keyboard after a
// key press (a sheet closed with Escape, a button pressed with Space handing the focus back to
// what opened the page) is ringed like one reached with Tab, and one given it after a click is not.
// GUI thread; QML reaches the one instance as the singleton KeyboardUse.
class KeyboardUse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
public:
    static KeyboardUse *instance();
    static KeyboardUse *create(QQmlEngine *, QJSEngine *);

    bool isActive() const { return m_active; }
    // The reason to give a control the focus with now: one that shows its ring while the keyboard
    // is in use, the plain one otherwise.
    static Qt::FocusReason focusReason();

signals:
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardUse(QObject *parent);
    void setActive(bool active);

    bool m_active = false;
};

} // namespace mivra
